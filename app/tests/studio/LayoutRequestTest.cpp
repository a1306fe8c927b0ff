// The window's layout, asked again by the desks themselves through the
// view's one layout request, over a bare studio (no window): each gesture
// below does its own work and asks the layout (and the whole repaint where
// it leaves marks behind) once; with no one listening, the ask is a no-op
// and the gesture still does its work.
#include "BareStudioFixture.h"
#include "chat/DeckBindings.h"
#include "chat/ProducerDesk.h"
#include "ears/EarsBindings.h"
#include "ears/ReferencePlayer.h"
#include "factory/DeviceRowDesk.h"
#include "live/JamSession.h"
#include "rack/RackBindings.h"
#include "rack/RackDesk.h"
#include "roll/TuneBindings.h"
#include <cctype>

namespace mivodaw::test
{
namespace
{
// Counts what the window would be asked to do. The counters stay at zero until a test calls
// listenAsTheWindow, which is how the unheard half of the tests runs.
struct LayoutRequestFixture : BareStudioFixture
{
    int layouts = 0, repaints = 0;
    // The listener lives as long as this connection. Being a member of the derived fixture, it is
    // dropped before the base fixture's own members are destroyed.
    studio::Connection layoutHeard;

    // As the window listens: every ask lays out, some repaint too.
    void listenAsTheWindow()
    {
        layoutHeard = studio.viewState.layout.listen ([this] (bool repaintToo)
        {
            ++layouts;
            repaints += repaintToo ? 1 : 0;
        });
    }

    // Saves a small song to disk and opens it from there, for gestures that need a current song.
    // Loading alone is not enough: afterSongOpened is called as a separate step after it.
    void openSmallSong()
    {
        const auto file = root.getChildFile ("songs/demo.json");
        ASSERT_TRUE (saveSong (smallSong (2), file));
        ASSERT_TRUE (studio.songSession.loadSong (file));
        studio.songSession.afterSongOpened();
    }
};

// One row of the table. The counts cover everything run does, its set-up included, because the
// listener is already in place when run starts.
struct Gesture
{
    const char* name;
    // Binds its desk, makes the gesture and answers whether the gesture did its own work.
    std::function<bool (LayoutRequestFixture&)> run;
    int layouts, repaints;
};

// The table is a local static, built at the first call, so it is ready whenever test registration
// asks for its size or its names.
const std::vector<Gesture>& gestures()
{
    static const std::vector<Gesture> rows {
        { "the rack closed",
          [] (LayoutRequestFixture& f)
          {
              FxRackPanel panel { f.studio };
              rack::bindRack (panel, f.studio, f.actions, f.studio.hookRegistry, {});
              // The panel is marked open first, so that closing it has something to change. The
              // single ask in this row therefore covers both calls.
              f.studio.viewState.setPanel (studio::Panel::fxRack, true);
              panel.onClose();
              return ! f.studio.viewState.fxRackOpen;
          },
          1, 1 },
        { "the rack opened on the master",
          [] (LayoutRequestFixture& f)
          {
              FxRackPanel panel { f.studio };
              rack::RackDesk desk { panel, f.studio };
              desk.bind (f.actions, {});
              // Track -1 stands for the master, which the panel's kind confirms on the next line.
              desk.open (-1);
              return f.studio.viewState.fxRackOpen && panel.kind == FxRackPanel::Kind::master;
          },
          1, 0 },
        { "the proposal deck grew",
          [] (LayoutRequestFixture& f)
          {
              ProposalDeck deck { f.studio };
              chat::bindProposalDeck (deck, f.studio, f.actions, f.studio.hookRegistry);
              deck.onRelayout();
              // Growing leaves no state behind to look at, so the row checks that binding the deck
              // registered its five hooks. A hook added to the deck's binding changes this number.
              return f.studio.hookRegistry.bindings().size() == 5u;
          },
          1, 0 },
        { "the tune lab opened on the pointed track",
          [] (LayoutRequestFixture& f)
          {
              f.openSmallSong();
              TunePanel tune { f.studio, f.actions.tuneLab.state };
              roll::bindTune (tune, f.studio, f.actions, f.studio.hookRegistry);
              f.studio.currentSelection.pointedTrack = 1;
              roll::openTuneLab (tune, f.studio, f.actions);
              return f.actions.tuneLab.open && f.studio.viewState.tuneOpen;
          },
          1, 0 },
        { "the tune lab closed",
          [] (LayoutRequestFixture& f)
          {
              TunePanel tune { f.studio, f.actions.tuneLab.state };
              roll::bindTune (tune, f.studio, f.actions, f.studio.hookRegistry);
              f.studio.viewState.setPanel (studio::Panel::tune, true);
              tune.onClose();
              return ! f.studio.viewState.tuneOpen;
          },
          1, 1 },
        { "the reference deck grew",
          [] (LayoutRequestFixture& f)
          {
              ReferencePlayer reference { f.root };
              ears::bindReferencePlayer (reference, f.studio, f.actions, f.studio.hookRegistry);
              reference.onLayoutChanged();
              return (bool) f.studio.meterReaders.referenceSpectrum;
          },
          1, 0 },
        { "a file attached to the tray",
          [] (LayoutRequestFixture& f)
          {
              f.openSmallSong();
              // The desk is given references to the card index and the bay, so both are declared
              // before it and outlive it.
              studio::CardIndex<juce::Component> cards;
              ConnectorBay bay { f.studio };
              chat::ProducerDesk desk { f.studio, f.actions, cards, bay };
              AttachTray tray;
              desk.bindAttachTray (tray);
              const auto notes = f.root.getChildFile ("notes.txt");
              notes.replaceWithText ("the bridge wants air");
              desk.attachFiles ({ notes.getFullPathName() });
              // The inbox folder depends on the song's name, which is why this row opens a song
              // first.
              return attach::inboxFolder (f.root, f.studio.songSession.songName).getChildFile ("notes.txt").existsAsFile();
          },
          1, 0 },
        { "the device row folded",
          [] (LayoutRequestFixture& f)
          {
              FactoryPanel page { f.studio }, row { f.studio };
              factory::DeviceRowDesk desk { row, page, f.studio };
              desk.bind ({ [] (juce::Component&) {}, [] { return false; } });
              // Remembers the state before the toggle, so the row holds whichever way the device
              // row starts out.
              const bool folded = f.studio.viewState.deviceRowFolded;
              desk.toggleFold();
              return f.studio.viewState.deviceRowFolded != folded;
          },
          1, 0 },
        { "a jam take kept",
          [] (LayoutRequestFixture& f)
          {
              JamStrip strip;
              live::JamNotes notes;
              live::JamSession jam { f.studio, f.root, strip, notes };
              // This row does not write the take's file. What it checks is the name the agent is
              // given, which is the file name without folder or extension.
              jam.keepTake (f.root.getChildFile ("songs/jam_funk_1.json"));
              return f.studio.agent.verbs.keptJamTake == "jam_funk_1";
          },
          1, 0 },
    };
    return rows;
}

// The parameter is a row number in gestures() and whether a window listens.
struct LayoutAsked : LayoutRequestFixture, ::testing::WithParamInterface<std::tuple<size_t, bool>>
{
};
} // namespace

TEST_P (LayoutAsked, OnceByTheDeskThatChangedWhatTheLayoutPlaces)
{
    const auto& [row, heard] = GetParam();
    const auto& g = gestures()[row];
    if (heard)
        listenAsTheWindow();
    // Runs in both halves. With no listener the counts are zero in any case, so this is the check
    // that shows the gesture still works.
    EXPECT_TRUE (g.run (*this)) << g.name;
    EXPECT_EQ (layouts, heard ? g.layouts : 0) << g.name;
    EXPECT_EQ (repaints, heard ? g.repaints : 0) << g.name;
}

// A row's name in camel case, then whether a window listened to the request.
static std::string gestureName (const ::testing::TestParamInfo<std::tuple<size_t, bool>>& info)
{
    // GoogleTest accepts only letters, digits and underscores in these names, and they must be
    // unique. Spaces are dropped and the next letter is raised, so "the rack closed" with a
    // listener becomes "TheRackClosed_Heard".
    std::string name;
    bool upper = true;
    for (const char* c = gestures()[std::get<0> (info.param)].name; *c != 0; ++c)
    {
        // The cast matters because isalnum is undefined for negative values, which a plain char
        // can hold.
        if (! std::isalnum ((unsigned char) *c))
        {
            upper = true;
            continue;
        }
        name += upper ? (char) std::toupper ((unsigned char) *c) : *c;
        upper = false;
    }
    return name + (std::get<1> (info.param) ? "_Heard" : "_Unheard");
}

// Pairs each of the 9 rows with both listener states, which gives 18 tests. A new row in
// gestures() is picked up without a change here.
INSTANTIATE_TEST_SUITE_P (Desks, LayoutAsked, ::testing::Combine (::testing::Range<size_t> (0, gestures().size()), ::testing::Bool()), gestureName);

// The request itself: unheard, an ask does nothing; heard, each ask says
// whether it wants the repaint too; a listener gone hears nothing more.
TEST (LayoutRequest, AsksNothingUnheardAndTellsTheListenerWhetherToRepaint)
{
    studio::LayoutRequest request;
    request.relayout();
    request.relayoutAndRepaint();
    juce::StringArray asks;
    {
        // The connection needs a name to live until the end of the block. As an unnamed temporary
        // it would end at once and neither ask below would be heard.
        const auto heard = request.listen ([&asks] (bool repaintToo) { asks.add (repaintToo ? "layout, repaint" : "layout"); });
        request.relayout();
        request.relayoutAndRepaint();
    }
    // The connection has ended with the block, so this ask must add no third entry.
    request.relayout();
    EXPECT_EQ (asks, juce::StringArray ({ "layout", "layout, repaint" }));
}
} // namespace mivodaw::test

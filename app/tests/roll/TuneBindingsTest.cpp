// The tune panel bound over the services alone (no window): the lab follows
// the pointed track, TUNE reaches the lab's job (and its refusal the status
// line), and the close takes the lab out of the view.
#include "../studio/BareStudioFixture.h"
#include <algorithm>
#include "base/ActivitySink.h"
#include "roll/TuneBindings.h"

using namespace mivodaw;

namespace
{
struct TuneBindingFixture : test::BareStudioFixture
{
    TunePanel tune { studio, actions.tuneLab.state };
    juce::StringArray traced;
    int relayouts = 0, repaints = 0;
    studio::Connection layoutHeard;

    TuneBindingFixture()
    {
        activitySink().clearRecorded();
        actions.trace = [this] (const char* name) { traced.add (name); };
        layoutHeard = studio.viewState.layout.listen ([this] (bool repaintToo)
        {
            ++relayouts;
            repaints += repaintToo ? 1 : 0;
        });
        roll::bindTune (tune, studio, actions, studio.hookRegistry);
    }

    void open (const Song& s)
    {
        const auto f = root.getChildFile ("songs/demo.json");
        ASSERT_TRUE (saveSong (s, f));
        ASSERT_TRUE (studio.songSession.loadSong (f));
        studio.songSession.afterSongOpened();
    }
};
} // namespace

TEST_F (TuneBindingFixture, TheLabFollowsThePointedTrackAndTheCloseLeavesTheView)
{
    open (test::smallSong (2));
    juce::StringArray bound;
    for (const auto& b : studio.hookRegistry.bindings())
        bound.add (b.hook);
    EXPECT_EQ (bound.joinIntoString (","), "tune.onTune,tune.onLive,tune.onHear,tune.onClose");

    studio.currentSelection.pointedTrack = 1;
    ASSERT_TRUE (actions.tuneLab.openLab());
    EXPECT_EQ (actions.tuneLab.state.trackName, "T1");
    studio.viewState.setPanel (studio::Panel::tune, true);

    // TUNE on a track without an audio clip: the lab's refusal on the status line.
    tune.onTune ("hard", 1.0f, false, {}, false);
    EXPECT_TRUE (traced.contains ("tuneAction"));
    EXPECT_EQ (statuses[statuses.size() - 1], "tune lab: this track has no audio clip");

    // The close cross: the lab closes, the view loses it, the window lays itself out.
    tune.onClose();
    EXPECT_FALSE (actions.tuneLab.open);
    EXPECT_FALSE (studio.viewState.tuneOpen);
    EXPECT_EQ (relayouts, 1);
    EXPECT_EQ (repaints, 1);
}

// The panel's own tick: the running sweep steps on only while the panel
// shows and the lab runs, and wraps at the end of its turn.
TEST_F (TuneBindingFixture, TheRunningSweepStepsOnThePanelsOwnDutyOnlyWhileShownAndRunning)
{
    roll::addTuneDuty (studio.pulse, tune);
    ASSERT_EQ (studio.pulse.entries().size(), 1u);
    EXPECT_EQ (studio.pulse.entries()[0].name, "tune panel");
    struct Case
    {
        bool shown, running;
        float from, after;
    };
    for (const auto& c : std::vector<Case> { { false, true, 0.5f, 0.5f }, { true, false, 0.5f, 0.5f }, { true, true, 0.5f, 0.53f },
                                             { true, true, 0.99f, 0.02f } })
    {
        SCOPED_TRACE (juce::String ((int) c.shown) + juce::String ((int) c.running) + " " + juce::String (c.from));
        tune.setVisible (c.shown);
        tune.state.running = c.running;
        tune.state.phase = c.from;
        studio.pulse.tick();
        EXPECT_NEAR (tune.state.phase, c.after, 1.0e-5f);
    }
}

// The Edit menu's Tune Lab item is the tune panel's own: disabled until a
// track is selected, then it opens the lab on the pointed track and the
// panel in the view, and the window seats it.
TEST_F (TuneBindingFixture, TheTuneLabMenuItemOpensTheLabOnceATrackIsSelected)
{
    open (test::smallSong (2));
    auto& table = studio.commandTable;
    studio::addDefaultMenus (table);
    roll::registerTuneMenu (table, tune, studio, actions);
    const auto* item = table.findMenuEntry ("edit.tuneLab");
    ASSERT_NE (item, nullptr);

    studio.currentSelection.selectedTrack = -1;
    EXPECT_FALSE (table.menuEntryEnabled (*item));
    studio.currentSelection.selectedTrack = 1;
    studio.currentSelection.pointedTrack = 1;
    ASSERT_TRUE (table.menuEntryEnabled (*item));
    table.menuEntryAction (*item)();
    EXPECT_TRUE (actions.tuneLab.open);
    EXPECT_EQ (actions.tuneLab.state.trackName, "T1");
    EXPECT_TRUE (studio.viewState.tuneOpen);
    EXPECT_EQ (relayouts, 1); // the window seats it
}

// The window binds the panel with one call: its hooks listed as the roll's,
// its Edit menu item live, and its tick in the pulse at its place in the order.
namespace
{
struct TuneOneCallFixture : test::BareStudioFixture
{
    TunePanel tune { studio, actions.tuneLab.state };
};
} // namespace

TEST_F (TuneOneCallFixture, TheOneCallBindsTheHooksTheMenuItemAndTheTick)
{
    roll::bindTunePanel (tune, studio, actions);

    juce::StringArray hooks;
    for (const auto& b : studio.hookRegistry.bindings())
    {
        hooks.add (b.hook);
        EXPECT_EQ (b.folder, "roll") << b.hook;
    }
    for (const char* name : { "tune.onTune", "tune.onLive", "tune.onHear" })
        EXPECT_TRUE (hooks.contains (name)) << name;

    const auto* item = studio.commandTable.findMenuEntry ("edit.tuneLab");
    ASSERT_NE (item, nullptr);
    const Song song = test::smallSong (2);
    const auto file = root.getChildFile ("songs/demo.json");
    ASSERT_TRUE (saveSong (song, file));
    ASSERT_TRUE (studio.songSession.loadSong (file));
    studio.songSession.afterSongOpened();
    studio.currentSelection.selectedTrack = 1;
    studio.currentSelection.pointedTrack = 1;
    ASSERT_TRUE (studio.commandTable.menuEntryEnabled (*item));
    studio.commandTable.menuEntryAction (*item)();
    EXPECT_TRUE (actions.tuneLab.open);
    EXPECT_TRUE (studio.viewState.tuneOpen);

    const auto& entries = studio.pulse.entries();
    const auto at = std::find_if (entries.begin(), entries.end(), [] (const auto& e) { return e.name == "tune panel"; });
    ASSERT_NE (at, entries.end());
    EXPECT_EQ (at->rank, studio::Pulse::order().indexOf ("tune panel"));
    tune.setVisible (true);
    tune.state.running = true;
    tune.state.phase = 0.5f;
    studio.pulse.tick();
    EXPECT_NEAR (tune.state.phase, 0.53f, 1.0e-5f);
}

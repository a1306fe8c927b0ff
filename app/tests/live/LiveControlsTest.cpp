// What live play reaches of other panels, bound over the services alone (no
// window): each panel fills its own part of the window's operations and a
// controller's gesture lands on it - the header's REC and Loop clicked, the
// jam's vibe box stepped, the grid's scene stepped within its columns, the
// mixer desks' learn light on the armed strip (both desks, gone with the
// learn), the header's grid snap reaching the piano roll's grid, and the jam
// reading and showing the header's jam column (the live deck's BAND fader
// with it).
#include "header/HeaderBar.h"
#include "lanes/LanesBindings.h"
#include "lanes/LiveGrid.h"
#include "live/LiveBindings.h"
#include "live/LiveDesk.h"
#include "mixer/MixerBindings.h"
#include "roll/PianoRollEditor.h"
#include "roll/RollBindings.h"
#include "song/SongFile.h"
#include "studio/HeaderRules.h"
#include "LiveTestSupport.h"
#include "../studio/BareStudioFixture.h"

namespace mivodaw::test
{
namespace
{
struct LiveControlsFixture : BareStudioFixture
{
    // The order of these members matters: live and bar are built from the window, and bar from the
    // seats too, so those are declared first and destroyed after them.
    juce::Component window;
    live::LivePlay live { studio, window };
    FakePorts ports;
    header::HeaderLayout seats;
    header::HeaderBar bar { studio, actions, window, seats };
    MixerPanel page { studio, false }, dock { studio, true };
    LiveGrid grid { studio };
    PianoRollEditor roll;
    int recClicks = 0, loopClicks = 0;

    LiveControlsFixture()
    {
        studio.engine.createEngine (studio.paths, true);
        auto song = smallSong (3);
        // Six slots per track give the grid six scene columns, which is why scene.next at index 5
        // has nowhere to go in the cases below.
        for (auto& t : song.tracks)
            t.slots.resize (6);
        const auto f = root.getChildFile ("songs/controls.json");
        saveSong (song, f);
        EXPECT_TRUE (studio.songSession.loadSong (f));
        studio.songSession.afterSongOpened();

        ports.hub = &live.hub;
        live::bindLivePlay (live, ports, studio, actions, window);
        bar.bindTransport();
        bar.bindJamColumn();
        bar.bindProducerControls(); // the snap box with them
        // Set after bindTransport, so these counters are the handlers in place when a test clicks
        // a button.
        bar.recButton.onClick = [this] { ++recClicks; };
        bar.loopButton.onClick = [this] { ++loopClicks; };
        mixer::bindMixer (page, dock, studio, actions, studio.hookRegistry, {});
        lanes::bindLiveGrid (grid, studio, actions, studio.hookRegistry, root);
        roll::bindPianoRoll (roll, studio, actions, studio.hookRegistry);
    }

    ~LiveControlsFixture() override
    {
        // Posted calls may still refer to the members, so they run here, before any member is
        // destroyed. The engine may have no edit, hence the check.
        drainPosted();
        if (auto* e = studio.engine.getEdit())
            e->getTransport().stop (false, false);
    }
};
} // namespace

TEST_F (LiveControlsFixture, AControllersGestureLandsOnThePanelThatOwnsIt)
{
    auto& vibe = bar.toolbar.jamVibeBox;
    // With a single item the step would wrap onto itself and the first vibe row could not reach
    // index 1.
    ASSERT_GT (vibe.getNumItems(), 1);
    // before puts the panel in a known state and may be null, look reads the panel back as text,
    // and after is that text once the action has run.
    struct Case
    {
        const char* action;
        std::function<void()> before;
        std::function<juce::String()> look;
        const char* after;
    };
    const auto onOff = [] (const juce::Button& b) { return juce::String (b.getToggleState() ? "on" : "off"); };
    // The rows run in order in one fixture and the click counts carry over: the second record row
    // starts from the "on 1" the first one left and ends at "off 2". The vibe wraps from the last
    // item to 0, while the scene stops at the last column, 5.
    const std::vector<Case> cases {
        { "transport.record", [&] { bar.recButton.setToggleState (false, juce::dontSendNotification); },
          [&] { return onOff (bar.recButton) + " " + juce::String (recClicks); }, "on 1" },
        { "transport.record", nullptr, [&] { return onOff (bar.recButton) + " " + juce::String (recClicks); }, "off 2" },
        { "transport.loop", nullptr, [&] { return onOff (bar.loopButton) + " " + juce::String (loopClicks); }, "on 1" },
        { "jam.vibe.next", [&] { vibe.setSelectedItemIndex (0, juce::dontSendNotification); },
          [&] { return juce::String (vibe.getSelectedItemIndex()); }, "1" },
        { "jam.vibe.next", [&] { vibe.setSelectedItemIndex (vibe.getNumItems() - 1, juce::dontSendNotification); },
          [&] { return juce::String (vibe.getSelectedItemIndex()); }, "0" },
        { "scene.next", [&] { grid.currentScene = 2; }, [&] { return juce::String (grid.currentScene); }, "3" },
        { "scene.prev", [&] { grid.currentScene = 2; }, [&] { return juce::String (grid.currentScene); }, "1" },
        { "scene.next", [&] { grid.currentScene = 5; }, [&] { return juce::String (grid.currentScene); }, "5" },
    };
    for (const auto& c : cases)
    {
        if (c.before)
            c.before();
        live.dispatchControllerAction (c.action, 1.0f);
        EXPECT_EQ (c.look(), c.after) << c.action;
    }
}

TEST_F (LiveControlsFixture, LearnLightsTheArmedStripOnBothDesksUntilItIsDone)
{
    // The second argument asks for the strip's pan. Each desk keeps its own learnStrip and
    // learnPan, so both are checked.
    actions.armMidiLearnAction (1, true);
    for (auto* desk : { &page, &dock })
    {
        EXPECT_EQ (desk->learnStrip, 1);
        EXPECT_TRUE (desk->learnPan);
    }
    live.midiLearned (10, 0.5f);
    ASSERT_EQ (studio.songSession.song.midiMap.size(), 1u);
    for (auto* desk : { &page, &dock })
        EXPECT_EQ (desk->learnStrip, -1) << "the light goes with the learn";

    actions.armMidiLearnAction (2, false);
    EXPECT_EQ (dock.learnStrip, 2);
    EXPECT_FALSE (dock.learnPan);
    live.cancelLearn();
    EXPECT_EQ (page.learnStrip, -1);
}

TEST_F (LiveControlsFixture, TheHeadersGridSnapIsTheRollsGrid)
{
    for (int id = 1; id <= bar.snapBox.getNumItems(); ++id)
    {
        // The synchronous notice runs the box's change handler inside this call, so the roll and
        // the knob are already up to date below. Box ids start at 1 and the knob at 0, hence id -
        // 1.
        bar.snapBox.setSelectedId (id, juce::sendNotificationSync);
        EXPECT_DOUBLE_EQ (roll.grid, studio::snapBeatsForId (id)) << bar.snapBox.getItemText (id - 1);
        EXPECT_EQ ((int) bar.gridKnob.getValue(), id - 1) << "the knob follows too";
    }
}
TEST_F (LiveControlsFixture, TheJamReadsAndShowsTheHeadersColumn)
{
    JamStrip strip;
    live::JamSession jam { studio, root, strip, live.jam };
    live::RoomLog roomLog;
    live::bindJamSession (jam, roomLog, studio, actions, root, nullptr);
    auto& t = bar.toolbar;

    // The boxes are set without a notice, so the jam can pass only by reading them at the moment
    // it is asked, not from a copy kept by a change handler.
    t.jamGenreBox.setText ("funk", juce::dontSendNotification);
    t.genreBox.setText ("soul", juce::dontSendNotification);
    EXPECT_EQ (jam.genreBoxText(), "funk");
    EXPECT_EQ (jam.songGenreBoxText(), "soul");
    t.bandLevelSlider.setValue (0.7, juce::dontSendNotification);
    EXPECT_DOUBLE_EQ (jam.bandLevel(), 0.7);
    t.micButton.setToggleState (true, juce::dontSendNotification);
    EXPECT_TRUE (jam.micSeatOn());
    t.micButton.setToggleState (false, juce::dontSendNotification);

    // The band's vibe reaches the box without a notice, and the box is what the exchange reads.
    ASSERT_GT (t.jamVibeBox.getNumItems(), 2);
    int vibeNotices = 0;
    t.jamVibeBox.onChange = [&] { ++vibeNotices; };
    // The vibe is passed in lower case and must still find its item; vibeShown then returns the
    // box's own spelling.
    jam.exchange.showVibe (t.jamVibeBox.getItemText (2).toLowerCase());
    EXPECT_EQ (t.jamVibeBox.getSelectedItemIndex(), 2);
    EXPECT_EQ (jam.exchange.vibeShown(), t.jamVibeBox.getItemText (2));
    EXPECT_EQ (vibeNotices, 0);

    // The controller's jam button runs the jam; its states show on the JAM button.
    live.dispatchControllerAction ("jam.toggle", 1.0f);
    // Three presses walk the button through its states: the first starts the sound check and shows
    // STOP, the second asks for the end, and the third, pressed while still ending, drops the jam.
    EXPECT_EQ (t.jamButton.getButtonText(), "STOP");
    EXPECT_TRUE (lastStatus().startsWith ("sound check... (")) << lastStatus();
    live.dispatchControllerAction ("jam.toggle", 1.0f);
    EXPECT_EQ (t.jamButton.getButtonText(), "ENDING");
    live.dispatchControllerAction ("jam.toggle", 1.0f);
    EXPECT_EQ (t.jamButton.getButtonText(), "JAM");
    EXPECT_EQ (lastStatus(), "jam discarded");
}
TEST_F (LiveControlsFixture, TheDecksBandFaderIsTheHeadersBandLevel)
{
    live::LiveDeck deck;
    live::bindLiveDeck (deck, studio, actions, studio.hookRegistry, {});
    double heard = -1.0;
    auto& slider = bar.toolbar.bandLevelSlider;
    slider.onValueChange = [&] { heard = slider.getValue(); };
    deck.setBandLevel (1.2);
    EXPECT_DOUBLE_EQ (slider.getValue(), 1.2);
    EXPECT_DOUBLE_EQ (heard, 1.2) << "as a drag of the slider: its change is heard";
    // Moved silently from the header's side, the slider still gives the deck its new value, so
    // bandAmount has to read the slider when called and not a level of the deck's own.
    slider.setValue (0.4, juce::dontSendNotification);
    EXPECT_DOUBLE_EQ (deck.bandAmount(), 0.4);
}
} // namespace mivodaw::test

// A mapped controller's actions in the whole window (null device):
// "transport.record" does what a click on REC does, the scene actions step
// the live grid's scene one at a time within its columns and relight the
// pads once, and any other name does nothing.
#include "MainWindowTestSupport.h"
#include "lanes/PadLights.h"

using namespace mivodaw;

namespace
{
// The pad controller: a relight sends every scene's pad in scene order, so
// each note for the first pad starts one; what each pad shows is its last
// velocity.
struct PadRecorder : lanes::PadOutput
{
    int relights = 0;
    std::vector<int> shown; // by scene
    void sendMessageNow (const juce::MidiMessage& m) override
    {
        const int scene = m.getNoteNumber() - 36;
        if (! m.isNoteOn (true) || scene < 0)
            return;
        relights += scene == 0 ? 1 : 0;
        if (scene >= (int) shown.size())
            shown.resize ((size_t) scene + 1, -1);
        shown[(size_t) scene] = m.getVelocity();
    }
};

struct ControllerWindow : test::WindowFixture
{
    std::unique_ptr<MainComponent> w;
    PadRecorder* pads = nullptr;
    void SetUp() override
    {
        w = openWindow();
        w->setSize (1400, 900);
        ASSERT_FALSE (w->session.song.tracks.empty());
        auto recorder = std::make_unique<PadRecorder>();
        pads = recorder.get();
        w->laneStack.binder.padOutput = std::move (recorder);
    }
    void TearDown() override
    {
        if (w != nullptr && w->headerBar.recButton.getToggleState())
            w->headerBar.recButton.setToggleState (false, juce::sendNotificationSync);
        if (w != nullptr && w->engineLink.isPlaying())
            w->stopPlayback();
        w.reset();
    }
    juce::String status() const { return w->headerBar.statusLabel.getText(); }
    // What every scene's pad should show now.
    std::vector<int> padsNow() const
    {
        return lanes::padVelocities (w->session.song, w->liveGrid.song, lanes::slotsPlayingIn (w->engineLink.getEdit()));
    }
    int instrumentLane() const
    {
        for (int i = 0; i < (int) w->session.song.tracks.size(); ++i)
            if (w->session.song.tracks[(size_t) i].sourceKind != "audio")
                return i;
        return -1;
    }
};
} // namespace

TEST_F (ControllerWindow, TransportRecordDoesWhatAClickOnRecDoes)
{
    const int lane = instrumentLane();
    ASSERT_GE (lane, 0);
    // What the window shows after each press: the button, the arming, the
    // engine and the status line.
    const auto pressAndLook = [&] (const std::function<void()>& press)
    {
        w->headerBar.statusLabel.setText ({}, juce::dontSendNotification);
        press();
        EXPECT_TRUE (pumpUntil ([&] { return status().isNotEmpty(); }, 5000));
        return juce::String (w->headerBar.recButton.getToggleState() ? "on" : "off") + (w->takeDesk.recordArmed ? " armed" : "")
               + (w->engineLink.isRecording() ? " recording" : "") + " | " + status().upToFirstOccurrenceOf ("|", false, false).trim();
    };
    const auto session = [&] (const std::function<void()>& press)
    {
        juce::StringArray seen;
        w->laneStack.binder.selection.laneSelection.clear();
        seen.add (pressAndLook (press));
        w->laneStack.binder.selection.laneSelection = { lane };
        w->rollTrackIndex = lane;
        seen.add (pressAndLook (press));
        seen.add (pressAndLook (press));
        return seen;
    };

    const auto byController = session ([&] { w->dispatchControllerAction ("transport.record"); });
    const auto laneName = w->session.song.tracks[(size_t) lane].name;
    juce::StringArray expected;
    expected.add ("off | select an instrument lane first (click its header)");
    expected.add ("on armed recording | REC on '" + laneName + "'");
    expected.add ("off | record stopped");
    EXPECT_EQ (byController, expected);
    const auto byClick = session ([&] { w->headerBar.recButton.triggerClick(); });
    EXPECT_EQ (byClick, byController);
}

TEST_F (ControllerWindow, SceneActionsStepTheGridsSceneWithinItsColumns)
{
    struct Case
    {
        int columns;       // slots a track holds (the grid shows at least 4 scenes)
        int from;          // the grid's current scene (-1: none launched yet)
        const char* action;
        int to;            // the current scene afterwards
        bool relights;
    } cases[] = {
        { 6, -1, "scene.next", 1, true },
        { 6, -1, "scene.prev", 0, true },
        { 6, 2, "scene.next", 3, true },
        { 6, 2, "scene.prev", 1, true },
        { 6, 5, "scene.next", 5, true },  // the last column holds
        { 6, 0, "scene.prev", 0, true },  // the first too
        { 0, 3, "scene.next", 3, true },  // no slots: four columns
        { 0, 2, "scene.next", 3, true },
        { 6, 3, "scene.nex", 3, false },  // not an action
        { 6, 3, "", 3, false },
        { 6, 3, "SCENE.NEXT", 3, false },
    };
    for (const auto& c : cases)
    {
        for (auto& t : w->session.song.tracks)
            t.slots.resize ((size_t) c.columns);
        w->liveGrid.currentScene = c.from;
        *pads = {};
        const bool rec = w->headerBar.recButton.getToggleState();
        w->dispatchControllerAction (c.action);
        const auto what = juce::String (c.action) + " from " + juce::String (c.from) + " of " + juce::String (c.columns);
        EXPECT_EQ (w->liveGrid.currentScene, c.to) << what;
        EXPECT_EQ (pads->relights, c.relights ? 1 : 0) << what;
        if (c.relights)
        {
            EXPECT_EQ (pads->shown, padsNow()) << what << ": every scene pad lit again";
        }
        EXPECT_EQ (w->headerBar.recButton.getToggleState(), rec) << what;
    }
}

// However a scene is launched (the controller's actions, a pad of the pad
// grid, the grid's own scene header), the pads are relit once, after the
// launch, with what they should show.
TEST_F (ControllerWindow, EachSceneLaunchRelightsThePadsOnce)
{
    for (auto& t : w->session.song.tracks)
        t.slots.assign (6, {});
    w->session.song.tracks[0].slots[2].filled = true;
    struct Case
    {
        const char* what;
        int from;
        std::function<void()> launch;
        int to;
    };
    const std::vector<Case> cases {
        { "scene.next", 1, [&] { w->dispatchControllerAction ("scene.next"); }, 2 },
        { "scene.prev", 3, [&] { w->dispatchControllerAction ("scene.prev"); }, 2 },
        { "a pad of the pad grid", 0, [&] { w->padGrid.onLaunch (2); }, 2 },
        { "the grid's scene header", 4, [&] { w->liveGrid.launchScene (2); }, 2 },
    };
    for (const auto& c : cases)
    {
        w->liveGrid.currentScene = c.from;
        *pads = {};
        c.launch();
        EXPECT_EQ (w->liveGrid.currentScene, c.to) << c.what;
        EXPECT_EQ (pads->relights, 1) << c.what;
        const auto shouldShow = padsNow();
        EXPECT_EQ (pads->shown, shouldShow) << c.what;
        EXPECT_EQ (shouldShow.size() > 2 ? shouldShow[2] : -1, 13) << c.what << ": the filled scene's pad is lit";
    }
}

// A mapped controller's actions in the whole window (null device):
// "transport.record" does what a click on REC does, the scene actions step
// the live grid's scene one at a time within its columns and relight the
// pads, and any other name does nothing.
#include "MainWindowTestSupport.h"
#include "lanes/PadLights.h"

using namespace mivodaw;

namespace
{
struct PadRecorder : lanes::PadOutput
{
    int* notes;
    explicit PadRecorder (int* n) : notes (n) {}
    void sendMessageNow (const juce::MidiMessage& m) override { *notes += m.isNoteOn (true) ? 1 : 0; }
};

struct ControllerWindow : test::WindowFixture
{
    std::unique_ptr<MainComponent> w;
    int padNotes = 0;
    void SetUp() override
    {
        w = openWindow();
        w->setSize (1400, 900);
        ASSERT_FALSE (w->session.song.tracks.empty());
        w->laneBinder.padOutput = std::make_unique<PadRecorder> (&padNotes);
    }
    void TearDown() override
    {
        if (w != nullptr && w->recButton.getToggleState())
            w->recButton.setToggleState (false, juce::sendNotificationSync);
        if (w != nullptr && w->engineLink.isPlaying())
            w->stopPlayback();
        w.reset();
    }
    juce::String status() const { return w->statusLabel.getText(); }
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
        w->statusLabel.setText ({}, juce::dontSendNotification);
        press();
        EXPECT_TRUE (pumpUntil ([&] { return status().isNotEmpty(); }, 5000));
        return juce::String (w->recButton.getToggleState() ? "on" : "off") + (w->recordArmed ? " armed" : "")
               + (w->engineLink.isRecording() ? " recording" : "") + " | " + status().upToFirstOccurrenceOf ("|", false, false).trim();
    };
    const auto session = [&] (const std::function<void()>& press)
    {
        juce::StringArray seen;
        w->laneBinder.selection.laneSelection.clear();
        seen.add (pressAndLook (press));
        w->laneBinder.selection.laneSelection = { lane };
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
    const auto byClick = session ([&] { w->recButton.triggerClick(); });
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
        padNotes = 0;
        const bool rec = w->recButton.getToggleState();
        w->dispatchControllerAction (c.action);
        const auto what = juce::String (c.action) + " from " + juce::String (c.from) + " of " + juce::String (c.columns);
        EXPECT_EQ (w->liveGrid.currentScene, c.to) << what;
        if (c.relights)
            EXPECT_GE (padNotes, 4) << what << ": every scene pad lit again";
        else
            EXPECT_EQ (padNotes, 0) << what;
        EXPECT_EQ (w->recButton.getToggleState(), rec) << what;
    }
}

// The REC button in the whole window (null device): refused without a
// selected lane, armed on the selected lane and stopped again; "Rebuild
// Engine From Song" builds a new edit from the song.
#include "MainWindowTestSupport.h"

using namespace mivodaw;

namespace
{
// Opens a fresh window for each test and insists on at least one track, since the tests index into
// the song's tracks.
struct RecordWindow : test::WindowFixture
{
    std::unique_ptr<MainComponent> w;
    void SetUp() override
    {
        w = openWindow();
        w->setSize (1400, 900);
        ASSERT_FALSE (w->session.song.tracks.empty());
    }
    void TearDown() override
    {
        // A test that stops early on a failed ASSERT can leave REC on, so it is switched off while
        // the window still exists. The null check covers a SetUp that never got its window.
        if (w != nullptr && w->headerBar.recButton.getToggleState())
            w->headerBar.recButton.setToggleState (false, juce::sendNotificationSync);
        w.reset();
    }
    juce::String status() const { return w->headerBar.statusLabel.getText(); }
};
} // namespace

TEST_F (RecordWindow, RecNeedsASelectedLaneThenArmsAndStops)
{
    w->laneStack.binder.selection.laneSelection.clear();
    // The synchronous notification runs the button's listeners before the call returns, so the
    // state can be checked without pumping messages.
    w->headerBar.recButton.setToggleState (true, juce::sendNotificationSync);
    // A refused press also puts the toggle back to off.
    EXPECT_FALSE (w->headerBar.recButton.getToggleState());
    EXPECT_FALSE (w->takeDesk.recordArmed);
    EXPECT_EQ (status(), "select an instrument lane first (click its header)");

    // Finds the first track that is not audio: with kinds "audio", "synth" the loop ends with lane
    // 1. If there is none, lane stays -1 and the assertion stops the test before it becomes a huge
    // index.
    int lane = -1;
    for (int i = 0; i < (int) w->session.song.tracks.size() && lane < 0; ++i)
        if (w->session.song.tracks[(size_t) i].sourceKind != "audio")
            lane = i;
    ASSERT_GE (lane, 0);
    w->laneStack.binder.selection.laneSelection = { lane };
    w->rollTrackIndex = lane;
    const auto notesBefore = w->session.song.tracks[(size_t) lane].notes.size();
    w->headerBar.recButton.setToggleState (true, juce::sendNotificationSync);
    EXPECT_TRUE (w->takeDesk.recordArmed);
    EXPECT_TRUE (w->engineLink.isRecording());
    // Only the start of the status is compared; the text after the bar is left open.
    EXPECT_TRUE (status().startsWith ("REC on '" + w->session.song.tracks[(size_t) lane].name + "'  |  ")) << status();
    EXPECT_EQ (w->takeDesk.laneRecorder->armedRecordTrack, lane);

    w->headerBar.recButton.setToggleState (false, juce::sendNotificationSync);
    EXPECT_FALSE (w->takeDesk.recordArmed);
    EXPECT_FALSE (w->engineLink.isRecording());
    EXPECT_EQ (status(), "record stopped"); // nothing was played
    // -1 means that no track is armed.
    EXPECT_EQ (w->takeDesk.laneRecorder->armedRecordTrack, -1);
    EXPECT_EQ (w->session.song.tracks[(size_t) lane].notes.size(), notesBefore);
}

TEST_F (RecordWindow, RebuildEngineFromSongMakesANewEdit)
{
    int rebuilt = 0;
    struct Watch : studio::EngineLink::Listener
    {
        int* count;
        explicit Watch (int* c) : count (c) {}
        void editRebuilt() override { ++*count; }
    } watch (&rebuilt);
    w->engineLink.addListener (&watch);
    const auto* item = w->studio.commandTable.findMenuEntry ("settings.rebuild");
    ASSERT_NE (item, nullptr);
    EXPECT_EQ (item->caption, "Rebuild Engine From Song");
    EXPECT_EQ (item->menu, "Settings");
    ASSERT_TRUE (w->studio.commandTable.menuEntryEnabled (*item) && item->action);
    item->action();
    w->engineLink.removeListener (&watch);
    // Exactly one rebuild, already done when the action returns, as nothing is pumped in between.
    EXPECT_EQ (rebuilt, 1);
    EXPECT_EQ (status(), "engine rebuilt");
    EXPECT_EQ (w->engineLink.getEngineSong().tracks.size(), w->session.song.tracks.size());
}

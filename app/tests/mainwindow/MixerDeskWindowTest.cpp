// The mixer page and the dock in the whole window: the desk reads the
// window's lanes, sets the song through the operations and the lane header
// follows (a strip and its lane header show one value), its knob sets come from the live edit, the strip
// actions repaint what they name, MIDI learn marks the strip, and the dock
// has the page's hooks but none of its editing ones. Pictures go to
// MIVODAW_SHOT_DIR when it is set.
#include "MainWindowTestSupport.h"
#include "base/UiSettings.h"
#include "bridge/BridgeRoutines.h"

using namespace mivodaw;
using test::shoot;
using test::WindowFixture;

namespace
{
struct DeskWindow : WindowFixture
{
    std::unique_ptr<MainComponent> w;

    void open()
    {
        w = openWindow();
        w->setSize (1920, 1080);
        w->views.mixerViewButton.setToggleState (true, juce::sendNotificationSync);
        ASSERT_TRUE (w->views.mixerPanel.isVisible());
        ASSERT_GT (w->lanes.size(), 2);
    }
    MixerPanel& page() { return w->views.mixerPanel; }
    const Song& song() { return w->session.song; }
};
} // namespace

TEST_F (DeskWindow, TheDeskReadsTheLanesAndActsThroughTheirOwnOperations)
{
    open();
    auto& m = page();
    const int tracks = (int) song().tracks.size(), buses = (int) song().buses.size();
    ASSERT_TRUE (m.laneCount);
    EXPECT_EQ (m.laneCount(), w->lanes.size());
    EXPECT_EQ (m.drawnTracks(), tracks);
    w->lanes[1]->levelDb = -7.5f;
    EXPECT_FLOAT_EQ (m.laneLevelDb (1), -7.5f);
    EXPECT_FLOAT_EQ (m.laneLevelDb (w->lanes.size()), -100.0f) << "a row past the lanes is silent";

    // Level and pan: the song, the lane's own control and the live fader.
    m.onLaneGain (0, -6.0);
    EXPECT_DOUBLE_EQ (song().tracks[0].gainDb, -6.0);
    EXPECT_DOUBLE_EQ (w->lanes[0]->volumeSlider.getValue(), -6.0);
    EXPECT_NEAR (w->engineLink.trackVolumeAt (0)->getVolumeDb(), (float) trackFaderDb (song(), song().tracks[0]), 1e-4);
    m.onLanePan (1, -0.4);
    EXPECT_DOUBLE_EQ (song().tracks[1].pan, -0.4);
    EXPECT_DOUBLE_EQ (w->lanes[1]->panSlider.getValue(), -0.4);
    EXPECT_NEAR (w->engineLink.trackVolumeAt (1)->getPan(), -0.4f, 1e-5);

    // Mute and solo of a track and of a bus row: the lane's key and the engine's sets.
    m.onLaneMute (2, true);
    EXPECT_TRUE (w->lanes[2]->muteButton.getToggleState());
    EXPECT_EQ (w->engineLink.mutedTracks.count (2), 1u);
    m.onLaneSolo (0, true);
    EXPECT_TRUE (w->lanes[0]->soloButton.getToggleState());
    EXPECT_EQ (w->engineLink.soloedTracks.count (0), 1u);
    if (buses > 0)
    {
        m.onLaneMute (tracks, true);
        EXPECT_EQ (w->engineLink.mutedTracks.count (tracks), 1u) << "the bus row";
        EXPECT_GE (m.busLane (0), 0);
    }

    // Colour and delete, as the lane's menu does them.
    m.onLaneColour (0, "#7aa2f7");
    EXPECT_EQ (song().tracks[0].color, "#7aa2f7");
    const auto last = song().tracks.back().name;
    m.onLaneDelete (tracks - 1);
    ASSERT_TRUE (pumpUntil ([&] { return (int) song().tracks.size() == tracks - 1; }, 5000));
    EXPECT_NE (song().tracks.back().name, last);

    // A row outside the lanes changes nothing.
    const auto before = songToText (song());
    for (const int row : { -1, 999 })
    {
        m.onLaneGain (row, 3.0);
        m.onLanePan (row, 1.0);
        m.onLaneMute (row, true);
        m.onLaneSolo (row, true);
        m.onLaneColour (row, "#ff0000");
        m.onLaneDelete (row);
    }
    EXPECT_EQ (songToText (song()), before);
}

TEST_F (DeskWindow, TheKnobSetsComeFromTheLiveEditAndTheDeskIsPainted)
{
    open();
    auto& m = page();
    m.timerCallback(); // a tick picks the knob sets
    ASSERT_EQ (m.knobRowA.size(), song().tracks.size());
    int filled = 0;
    for (const auto& set : m.knobRowA)
        filled += set.count > 0 ? 1 : 0;
    EXPECT_GT (filled, 0) << "the instruments' parameters";
    EXPECT_EQ (m.pluginAt (0, -1), w->engineLink.trackPluginAt (0, -1));
    ASSERT_NE (m.pluginAt (0, -1), nullptr);

    // A rebuild drops the sets and picks them again from the new edit.
    w->engineLink.rebuildEngine (song());
    ASSERT_EQ (m.knobRowA.size(), song().tracks.size());
    for (const auto& set : m.knobRowA)
        for (int k = 0; k < set.count; ++k)
            EXPECT_TRUE (set.params[(size_t) k].isLive());

    const auto picture = shoot (m, "mixer_page_1920.png");
    EXPECT_GT (m.faceBakes, 0);
    EXPECT_FALSE (m.hullKey.isEmpty());
    EXPECT_EQ (picture.getWidth(), m.getWidth());
}

TEST_F (DeskWindow, StripActionsRepaintWhatTheyNameAndMidiLearnMarksTheStrip)
{
    open();
    auto* recorder = new test::RepaintRecorder(); // the page owns it
    page().setCachedComponentImage (recorder);
    w->actions.setStripGainWithGroupsAction (0, -3.0);
    EXPECT_GT (recorder->wholes, 0) << "the factory port's gain repaints the mixer page";
    EXPECT_DOUBLE_EQ (song().tracks[0].gainDb, -3.0);
    const int wholes = recorder->wholes;
    w->actions.setStripPanAction (0, 0.2);
    EXPECT_EQ (recorder->wholes, wholes);
    page().setCachedComponentImage (nullptr);

    page().onMidiLearn (1, true);
    EXPECT_EQ (page().learnStrip, 1);
    EXPECT_TRUE (page().learnPan);
    EXPECT_TRUE (w->actions.learnWaiting());
    const auto esc = juce::KeyPress (juce::KeyPress::escapeKey);
    w->keyPressed (esc);
    EXPECT_EQ (page().learnStrip, -1) << "Escape cancels the wait and its mark";
}

TEST_F (DeskWindow, TheDockSharesThePageLanesButNotItsEditingHooks)
{
    open();
    auto& d = w->views.mixDockPanel;
    EXPECT_TRUE (d.laneCount && d.laneLevelDb && d.onLaneGain && d.onLaneMute && d.onMasterGain && d.masterLevel && d.pluginAt
                 && d.onParamEdited && d.onOpenRack && d.onRename && d.onHint && d.referenceTrace && d.masterPeaks
                 && d.onScopeModeChanged && d.onProducerContextToggled);
    EXPECT_FALSE (d.onMidiLearn || d.onOpenFace || d.onGestureStart || d.onSendGestureStart || d.onSendsChanged
                  || d.onAddReturnBus || d.onSignalToggled);
    EXPECT_FALSE (d.signalOpen);
    EXPECT_EQ (d.laneCount(), page().laneCount());

    // The scope switch of either desk moves both and is kept.
    d.onScopeModeChanged (1);
    EXPECT_EQ (page().masterScopeMode, 1);
    EXPECT_EQ (d.masterScopeMode, 1);
    EXPECT_TRUE (getUiFlag ("mixImage", false));

    w->views.mixerViewButton.setToggleState (false, juce::sendNotificationSync);
    w->setSize (1600, 1400);
    ASSERT_TRUE (d.isVisible());
    d.timerCallback();
    shoot (d, "mixer_dock.png");
    EXPECT_EQ (d.knobRowA.size(), song().tracks.size());
}

// The same value on every surface: a track's level, pan, mute and solo set
// through each surface in turn (the lane header, a mixer strip, the dock, a
// strip without its lane, the inspector, the factory's pots, the device
// port), and every other surface shows it once the song's notice is heard.
// The lane header keeps its own controls, so it is the one that must follow;
// the desks, the inspector and the factory read the song and the sets.
#include "MainWindowTestSupport.h"

using namespace mivodaw;
using test::WindowFixture;

namespace
{
struct Surface
{
    const char* name;
    std::function<void (MainComponent&, int track, double dB)> gain;
    std::function<void (MainComponent&, int track, double pan)> pan;
    std::function<void (MainComponent&, int track, bool on)> mute, solo;
};

// The toggles of a surface that only toggles, pressed when the state differs.
bool muted (MainComponent& w, int t) { return w.engineLink.mutedTracks.count (t) > 0; }
bool soloed (MainComponent& w, int t) { return w.engineLink.soloedTracks.count (t) > 0; }
} // namespace

TEST_F (WindowFixture, TheSameValueShowsOnEverySurfaceWhicheverSetIt)
{
    using W = MainComponent;
    const std::vector<Surface> surfaces {
        { "lane header",
          [] (W& w, int t, double dB) { w.lanes[t]->volumeSlider.setValue (dB, juce::sendNotificationSync); },
          [] (W& w, int t, double p) { w.lanes[t]->panSlider.setValue (p, juce::sendNotificationSync); },
          [] (W& w, int t, bool on) { w.lanes[t]->muteButton.setToggleState (on, juce::sendNotificationSync); },
          [] (W& w, int t, bool on) { w.lanes[t]->soloButton.setToggleState (on, juce::sendNotificationSync); } },
        { "mixer strip",
          [] (W& w, int t, double dB) { w.views.mixerPanel.onLaneGain (t, dB); },
          [] (W& w, int t, double p) { w.views.mixerPanel.onLanePan (t, p); },
          [] (W& w, int t, bool on) { w.views.mixerPanel.onLaneMute (t, on); },
          [] (W& w, int t, bool on) { w.views.mixerPanel.onLaneSolo (t, on); } },
        { "dock strip",
          [] (W& w, int t, double dB) { w.views.mixDockPanel.onLaneGain (t, dB); },
          [] (W& w, int t, double p) { w.views.mixDockPanel.onLanePan (t, p); },
          [] (W& w, int t, bool on) { w.views.mixDockPanel.onLaneMute (t, on); },
          [] (W& w, int t, bool on) { w.views.mixDockPanel.onLaneSolo (t, on); } },
        { "strip without its lane",
          [] (W& w, int t, double dB) { w.views.mixerPanel.onTrackGain (t, dB); },
          [] (W& w, int t, double p) { w.views.mixerPanel.onTrackPan (t, p); }, {}, {} },
        { "inspector",
          [] (W& w, int t, double dB) { w.inspectorPanel.setGainDb (t, dB); },
          [] (W& w, int t, double p) { w.inspectorPanel.setPan (t, p); },
          [] (W& w, int t, bool on) { if (muted (w, t) != on) w.inspectorPanel.toggleMuteSolo (t, 0); },
          [] (W& w, int t, bool on) { if (soloed (w, t) != on) w.inspectorPanel.toggleMuteSolo (t, 1); } },
        { "factory pots",
          [] (W& w, int t, double dB) { w.factoryPanel.setTrackGain (t, dB); },
          [] (W& w, int t, double p) { w.factoryPanel.setTrackPan (t, p); }, {}, {} },
        { "device port",
          [] (W& w, int t, double dB) { w.factoryPort.onStripGain (t, dB); }, {},
          [] (W& w, int t, bool on) { if (muted (w, t) != on) w.factoryPort.onToggleMute (t); },
          [] (W& w, int t, bool on) { if (soloed (w, t) != on) w.factoryPort.onToggleSolo (t); } },
    };

    auto w = openWindow();
    w->setSize (1920, 1080);
    constexpr int t = 1;
    ASSERT_GT (w->lanes.size(), t);
    ASSERT_GT ((int) w->session.song.tracks.size(), t);
    const auto& track = w->session.song.tracks[(size_t) t];
    double gain = track.gainDb, pan = track.pan;
    bool mute = muted (*w, t), solo = soloed (*w, t);

    for (size_t k = 0; k < surfaces.size(); ++k)
    {
        const auto& s = surfaces[k];
        SCOPED_TRACE (s.name);
        ASSERT_TRUE (s.gain) << "every surface sets the level";
        // Values on the lane controls' steps (0.1 dB, 0.01 of pan), new each time.
        gain = -3.0 - (double) k;
        s.gain (*w, t, gain);
        if (s.pan)
            s.pan (*w, t, pan = -0.5 + 0.1 * (double) k);
        if (s.mute)
            s.mute (*w, t, mute = ! mute);
        if (s.solo)
            s.solo (*w, t, solo = ! solo);

        // The song and the engine's sets: what the desks, the inspector, the
        // factory and the port draw from.
        EXPECT_NEAR (track.gainDb, gain, 1e-9);
        EXPECT_NEAR (track.pan, pan, 1e-9);
        EXPECT_EQ (muted (*w, t), mute);
        EXPECT_EQ (track.muted, mute);
        EXPECT_EQ (soloed (*w, t), solo);
        for (auto* desk : { &w->views.mixerPanel, &w->views.mixDockPanel })
        {
            EXPECT_EQ (desk->song, &w->session.song);
            EXPECT_EQ (desk->stripFlags (t), (mute ? 1 : 0) | (solo ? 2 : 0));
        }
        ASSERT_TRUE (w->inspectorPanel.getSong);
        EXPECT_EQ (w->inspectorPanel.getSong(), &w->session.song);
        EXPECT_NEAR (w->engineLink.trackVolumeAt (t)->getPan(), (float) pan, 1e-5);

        // The lane header, which keeps controls of its own.
        auto& lane = *w->lanes[t];
        EXPECT_NEAR (lane.volumeSlider.getValue(), gain, 1e-9);
        EXPECT_NEAR (lane.panSlider.getValue(), pan, 1e-9);
        EXPECT_EQ (lane.muteButton.getToggleState(), mute);
        EXPECT_EQ (lane.soloButton.getToggleState(), solo);
    }
}

// A bus's level from its mixer strip: the song's bus and the bus row's
// slider (the row's copy of the bus with it); its M and S: the sets at the
// bus's place after the tracks, and the row's buttons.
TEST_F (WindowFixture, ABusStripAndItsRowShowTheSameLevelMuteAndSolo)
{
    auto w = openWindow();
    w->setSize (1920, 1080);
    auto& desk = w->views.mixerPanel;
    if (w->session.song.buses.empty())
    {
        auto withBus = w->session.song;
        SongBus verb;
        verb.id = "verb";
        withBus.buses.push_back (verb);
        w->session.commit (withBus, "a return bus");
    }
    const auto& song = w->session.song;
    const int row = desk.busLane (0), set = (int) song.tracks.size();
    ASSERT_GE (row, 0);
    ASSERT_LT (row, w->lanes.size());
    desk.onLaneGain (row, -7.5);
    EXPECT_DOUBLE_EQ (song.buses[0].gainDb, -7.5);
    EXPECT_DOUBLE_EQ (w->lanes[row]->volumeSlider.getValue(), -7.5);
    ASSERT_TRUE (w->lanes[row]->trackSource);
    EXPECT_DOUBLE_EQ (w->lanes[row]->trackSource()->gainDb, -7.5);
    desk.onLaneMute (row, true);
    desk.onLaneSolo (row, true);
    EXPECT_EQ (w->engineLink.mutedTracks.count (set), 1u);
    EXPECT_EQ (w->engineLink.soloedTracks.count (set), 1u);
    EXPECT_TRUE (w->lanes[row]->muteButton.getToggleState());
    EXPECT_TRUE (w->lanes[row]->soloButton.getToggleState());
    EXPECT_EQ (desk.stripFlags (set), 3);
}

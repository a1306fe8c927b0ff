// The lane binder over real services: rows wired by kind, the refusals while
// the take is heard, fader levels with group trims, heights.
#include "../studio/StudioTestSupport.h"
#include "bridge/BridgeRoutines.h"
#include "mainwindow/LaneBinder.h"
#include "song/SongFile.h"

using namespace mivodaw;
using test::ScopedEnv;

namespace
{
// Runs a lane binder against a real studio without opening an audio device, recording what it
// sends out through its callbacks. Tests load a song, set the take fields directly, call rebuild()
// and then fire the callbacks of the resulting lanes. Member order matters: the environment
// variable is set before the studio exists, and the binder, which refers to studio, lanes and
// window, is built after them and destroyed before them.
struct BinderFixture : ::testing::Test
{
    ScopedEnv nullAudio { "MIVODAW_NULL_AUDIO", "1" };
    juce::File root = test::makeProjectRoot();
    test::FakeClock clock;
    studio::Studio studio { base::ProjectPaths { root } };
    juce::Component window;
    juce::OwnedArray<TrackLane> lanes;
    mainwindow::LaneBinder binder { studio, lanes, window };
    juce::String status;
    int layouts = 0;

    BinderFixture()
    {
        studio.engine.createEngine (studio.paths, true);
        binder.setStatus = [this] (const juce::String& s) { status = s; };
        binder.layoutWindow = [this] { ++layouts; };
        window.setBounds (0, 0, 1200, 600);
    }

    // Goes through a file on disk so the session takes its normal load path. A failed ASSERT here
    // only leaves this helper, so the calling test would carry on.
    void openSong (const Song& s)
    {
        const auto f = root.getChildFile ("songs/demo.json");
        saveSong (s, f);
        ASSERT_TRUE (studio.songSession.loadSong (f));
        studio.songSession.afterSongOpened();
    }
};
} // namespace

TEST_F (BinderFixture, AuditioningRefusesEditsWithTheStandMessage)
{
    auto s = test::smallSong (3);
    openSong (s);
    studio.takes.takeSong = test::smallSong (3);
    studio.takes.hasPendingTake = true;
    // The take fields must be set before rebuild(), which wires the lanes according to them.
    studio.takes.auditioningTake = true;
    binder.rebuild();
    ASSERT_EQ (lanes.size(), 3);
    auto& lane = *lanes[1];
    const auto before = studio.songSession.song.tracks[1].gainDb;
    std::vector<std::function<void()>> refused {
        [&] { lane.onAccentEdit (1.0); }, [&] { lane.onItemDropped ("CRATE", "x", 0); },
        [&] { lane.onDeleteTrack(); }, [&] { lane.onRename ("x"); }, [&] { lane.onDuplicateLoopBars(); },
        [&] { lane.onClearLoopNotes(); }, [&] { lane.onVolume (-6); }, [&] { lane.onPan (0.5); },
        [&] { lane.onOpenRoll(); }, [&] { lane.onDuplicateTrack(); }, [&] { lane.onMoveTrack (1); },
        [&] { lane.onSelectAllNotes(); }
    };
    for (size_t k = 0; k < refused.size(); ++k)
    {
        // Cleared each round so that every callback has to produce the message itself; a leftover
        // from the previous one would otherwise pass.
        status.clear();
        refused[k]();
        EXPECT_EQ (status, "this is the TAKE preview - KEEP to apply it, then edit") << k;
    }
    EXPECT_DOUBLE_EQ (studio.songSession.song.tracks[1].gainDb, before);
    EXPECT_DOUBLE_EQ (studio.songSession.song.tracks[1].pan, 0.0);
    EXPECT_FALSE (lane.fillSoundMenu);
    EXPECT_FALSE (lane.fillSelectionMenu);
}

TEST_F (BinderFixture, TakeLayersAnswerWithTheLayerMessage)
{
    openSong (test::smallSong (3));
    studio.takes.takeSong = test::smallSong (5);
    studio.takes.hasPendingTake = true;
    binder.rebuild();
    // Three song tracks against five in the take: lanes 3 and 4 stand for layers the song doesn't
    // have yet.
    ASSERT_EQ (lanes.size(), 5);
    EXPECT_TRUE (lanes[4]->track->notes.empty());
    lanes[4]->onVolume (-3);
    EXPECT_EQ (status, "this layer arrives with the take - KEEP to make it real");
    EXPECT_EQ (mainwindow::LaneBinder::layerMessage (false),
               "the agent is still composing this layer - it lands with the proposal");
    // A plain click on a layer's body selects nothing.
    lanes[4]->onLaneClicked (false);
    EXPECT_EQ (binder.selection.selectedTrack, -1);
}

TEST_F (BinderFixture, VolumeKeepsGroupTrimsAndHeightsClamp)
{
    auto s = test::smallSong (2);
    SongGroup g;
    g.name = "G";
    g.tracks = { "T1" };
    g.gainDb = -4;
    s.groups = { g };
    SongBus bus;
    bus.id = "verb";
    s.buses = { bus };
    openSong (s);
    binder.rebuild();
    // Two track lanes, then the bus row, so lanes[2] addresses buses[0].
    ASSERT_EQ (lanes.size(), 3);
    lanes[1]->onVolume (-2.0);
    EXPECT_DOUBLE_EQ (studio.songSession.song.tracks[1].gainDb, -2.0);
    EXPECT_EQ (studio.songSession.saveCountdown, 30);
    auto tracks = audio::getAudioTracks (*studio.engine.getEdit());
    // The song keeps the fader value alone, while the engine gets fader plus group trim: -2 + -4 =
    // -6 dB.
    EXPECT_NEAR (tracks[1]->getVolumePlugin()->getVolumeDb(), -6.0, 1e-3);
    lanes[2]->onVolume (-9.0);
    EXPECT_DOUBLE_EQ (studio.songSession.song.buses[0].gainDb, -9.0);

    // Heights are held to 22..320: 500 becomes 320, 10 becomes 22, and 100 passes unchanged.
    for (auto [h, expect] : { std::pair { 500, 320 }, { 10, 22 }, { 100, 100 } })
    {
        lanes[0]->onHeightChanged (h);
        EXPECT_EQ (binder.laneHeights.at ("T0"), expect);
    }
    // Zero is not clamped to 22; it removes the stored height, so the map has no entry for the
    // track.
    lanes[0]->onHeightChanged (0);
    EXPECT_EQ (binder.laneHeights.count ("T0"), 0u);
    // Three heights and the reset make four layouts; the volume changes above must not cause one.
    EXPECT_EQ (layouts, 4 + 1); // each height, plus the rebuild's layout

    // Stale indices: no change, no crash.
    binder.laneVolumeAction (99, 3.0);
    binder.lanePanAction (-1, 0.2);
    binder.busRowVolumeAction (7, 1.0);
    binder.laneHeightAction (42, 100);
}

TEST_F (BinderFixture, MeterOfALanePastTheEngineTracksReadsMinus100)
{
    openSong (test::smallSong (2));
    binder.rebuild();
    for (auto* lane : lanes)
        EXPECT_TRUE (lane->isAttached());
    studio.takes.takeSong = test::smallSong (4);
    studio.takes.hasPendingTake = true;
    studio.takes.auditioningTake = true; // heard, but the engine still has two tracks
    binder.rebuild();
    ASSERT_EQ (lanes.size(), 4);
    // Lane 3 has no engine track to meter, so it stays detached and its level rests at -100 dB.
    EXPECT_FALSE (lanes[3]->isAttached());
    EXPECT_FLOAT_EQ (lanes[3]->levelDb, -100.0f);
}

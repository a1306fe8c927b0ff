// The flip panel's own tick over the services alone (no window): what it
// shows follows the selection, the solos, the loop and the song; the held
// peak holds, falls and latches the clip lamp; the panel turns between its
// faces only while it shows.
#include "factory/PortFeed.h"
#include "../studio/BareStudioFixture.h"

namespace mivodaw::test
{
TEST (PortFeed, FlipPeakHolds36TicksThenFallsAndOverStays)
{
    ::factory::FlipPeak p;
    p.step (-6.0f);
    for (int i = 0; i < 36; ++i)
        p.step (-40.0f);
    EXPECT_EQ (p.peakDb, -6.0f);
    p.step (-40.0f);
    EXPECT_NEAR (p.peakDb, -6.45f, 1e-5f);
    p.step (-40.0f);
    EXPECT_NEAR (p.peakDb, -6.9f, 1e-5f);
    EXPECT_FALSE (p.over);
    p.step (-0.1f);
    EXPECT_TRUE (p.over);
    for (int i = 0; i < 400; ++i)
        p.step (-100.0f);
    EXPECT_TRUE (p.over);
    EXPECT_EQ (p.peakDb, -100.0f);
}

TEST_F (BareStudioFixture, TheFlipPanelFollowsTheSelectionTheSongAndItsOutputOnItsOwnTick)
{
    auto s = smallSong (3);
    s.bpm = 97.0;
    const auto f = root.getChildFile ("songs/port.json");
    ASSERT_TRUE (saveSong (s, f));
    ASSERT_TRUE (studio.songSession.loadSong (f));

    FactoryPort port;
    float level = -6.0f;
    const ::factory::PortFeedSeams seams { [] { return 48.0; }, [&level] { return level; } };

    studio.currentSelection.pointedTrack = 2;
    studio.currentSelection.laneSelection = { 0, 2 };
    studio.engine.soloedTracks = { 1 };
    studio.engine.loopStart = 4.0;
    studio.engine.loopEnd = 8.0;
    port.screenDirty = false;
    ::factory::feedPort (port, studio, seams);
    EXPECT_EQ (port.selectedTrack, 2);
    EXPECT_EQ (port.selectedTracks, (std::set<int> { 0, 2 }));
    EXPECT_EQ (port.soloTracks, (std::set<int> { 1 }));
    EXPECT_EQ (port.loopStart, 4.0);
    EXPECT_EQ (port.loopEnd, 8.0);
    EXPECT_EQ (port.song, &studio.songSession.song);
    EXPECT_EQ (port.takeNotes, nullptr);
    EXPECT_EQ (port.state, 0);
    EXPECT_EQ (port.songLengthBeats, 48.0);
    EXPECT_EQ (port.bpm, 97.0);
    EXPECT_EQ (port.songName, "port");
    EXPECT_FALSE (port.playing);
    EXPECT_EQ (port.playheadBeat, -1.0);
    EXPECT_TRUE (port.screenDirty);
    EXPECT_EQ (port.levelHistory[0], -6.0f);
    EXPECT_EQ (port.peakHoldDb, -6.0f);

    // Nothing moved: the kept screen stays; a new pointed track marks it again.
    port.screenDirty = false;
    ::factory::feedPort (port, studio, seams);
    EXPECT_FALSE (port.screenDirty);
    EXPECT_EQ (port.levelHistoryIndex, 2);
    studio.currentSelection.pointedTrack = 1;
    ::factory::feedPort (port, studio, seams);
    EXPECT_TRUE (port.screenDirty);

    // A level over the top latches the clip lamp.
    level = -0.1f;
    ::factory::feedPort (port, studio, seams);
    EXPECT_TRUE (port.clipLatched);

    // Hidden, it does not turn; shown, it turns towards its back a step a tick.
    port.flipTarget = true;
    port.setVisible (false);
    ::factory::feedPort (port, studio, seams);
    EXPECT_EQ (port.flipProgress, 0.0f);
    port.setVisible (true);
    ::factory::feedPort (port, studio, seams);
    EXPECT_NEAR (port.flipProgress, 0.11f, 1.0e-6f);
    EXPECT_NEAR (port.sweepPhase, 0.0035f, 1.0e-6f);
}
} // namespace mivodaw::test

// The ears' panels bound over the services alone (no window): the strips'
// and the deck's lines reach the status line, the deck's height change runs
// its owner's layout, the hear strip's bar lines stand where the song
// heard puts them (the take's while it is auditioned), and the take review's
// sketch reaches the strip through the stand.
#include "ears/EarsBindings.h"
#include "ears/HearStrip.h"
#include "ears/HearStripPulse.h"
#include "studio/ServiceWatches.h"
#include "ears/ReferencePlayer.h"
#include "ears/RoundStrip.h"
#include "song/SongFile.h"
#include "../studio/BareStudioFixture.h"

namespace mivodaw::test
{
namespace
{
struct EarsBindingsFixture : BareStudioFixture
{
    RoundStrip round { root };
    ReferencePlayer reference { root };
    HearStrip hear;
    int relayouts = 0;
    studio::Connection layoutHeard;

    EarsBindingsFixture()
    {
        ears::bindRoundStrip (round, studio, actions, studio.hookRegistry);
        layoutHeard = studio.viewState.layout.listen ([this] (bool) { ++relayouts; });
        ears::bindReferencePlayer (reference, studio, actions, studio.hookRegistry);
        ears::bindHearStrip (hear, studio, actions, studio.hookRegistry);
    }
};
} // namespace

TEST_F (EarsBindingsFixture, TheHooksReachTheStatusLineTheLayoutAndTheSongHeard)
{
    round.onStatus ("round 3: ruling engraved");
    reference.onStatus ("reference: 2 bars longer than the mix");
    EXPECT_EQ (statuses, juce::StringArray ({ "round 3: ruling engraved", "reference: 2 bars longer than the mix" }));
    EXPECT_EQ (studio.statusLine.text(), "reference: 2 bars longer than the mix");

    reference.onLayoutChanged();
    EXPECT_EQ (relayouts, 1);

    reference.onMuteMix (true);
    EXPECT_TRUE (studio.engine.masterMuted);

    // The song in 4/4, the take in 3/4: two whole bars are 8 beats of the
    // song, 6 of the take once it is auditioned, and 8 again after.
    studio.songSession.song = smallSong();
    auto take = smallSong();
    take.meterMap = { SongMeterPoint { 0.0, 3, 4 } };
    studio.takes.takeSong = take;
    EXPECT_DOUBLE_EQ (hear.beatOfBar (2), 8.0);
    studio.takes.auditioningTake = true;
    EXPECT_DOUBLE_EQ (hear.beatOfBar (2), 6.0);
    studio.takes.auditioningTake = false;
    EXPECT_DOUBLE_EQ (hear.beatOfBar (2), 8.0);

    // Every hook of the three is one row of the registry.
    juce::StringArray rows;
    for (const auto& b : studio.hookRegistry.bindings())
        rows.add (b.hook);
    for (const char* hook : { "round.onPlay", "round.onStatus", "reference.onPlayFile", "reference.onSeek", "reference.onLayoutChanged",
                              "hear.onSeekBeat", "hear.onSeekFraction", "hear.secondsToBeats", "hear.beatOfBar" })
        EXPECT_TRUE (rows.contains (hook)) << hook;
}
// A song opened puts the strip on the song, not a take, under the song's
// name; a scratch song has no render to hear, so nothing is asked for.
TEST_F (EarsBindingsFixture, AnOpenedSongPutsTheStripOnTheSong)
{
    ears::bindSongRender (hear, studio, root);
    studio.takes.hearStripSource = 2;
    const auto f = root.getChildFile ("songs/_scratch.json");
    ASSERT_TRUE (saveSong (smallSong (1), f));
    ASSERT_TRUE (studio.songSession.loadSong (f));
    EXPECT_EQ (hear.caption, "_scratch");
    EXPECT_EQ (studio.takes.hearStripSource, 0);
    EXPECT_EQ (hear.pendingAudio, juce::File());
    EXPECT_EQ (hear.pendingSong, juce::File());
}
// The take review reaches the strip through the stand's hear feed: a take's
// sketch shows whole, under its title; a take render that is not on disk
// asks for nothing.
TEST_F (EarsBindingsFixture, TheStandsHearFeedReachesTheStrip)
{
    ears::bindSongRender (hear, studio, root);
    studio::TakeSketch sketch;
    sketch.levels.assign (studio::TakeSketch::bands, std::vector<int> (4, 3));
    sketch.onsets = { 9, 0, 5, 0 };
    sketch.seconds = 2.0;
    sketch.bpm = 96.0;
    sketch.title = "take sketch";
    studio.takes.hearFeed.sketch (sketch);
    EXPECT_EQ (hear.grid, sketch.levels);
    EXPECT_EQ (hear.onsets, sketch.onsets);
    EXPECT_EQ (hear.caption, "take sketch");
    EXPECT_DOUBLE_EQ (hear.tempo, 96.0);

    studio.takes.hearFeed.hear (root.getChildFile ("songs/missing.wav"), 120.0, "take render");
    EXPECT_EQ (hear.caption, "take sketch");
    EXPECT_EQ (hear.pendingAudio, juce::File());
}
// On the engine's side of the pulse the hear strip takes the song's length
// and the playhead as a fraction of it while playing, none while stopped.
TEST_F (EarsBindingsFixture, TheHearStripFollowsTheSongLengthAndThePlayhead)
{
    studio.engine.createEngine (studio.paths, true);
    const auto file = root.getChildFile ("songs/hear.json");
    ASSERT_TRUE (saveSong (smallSong (2), file));
    ASSERT_TRUE (studio.songSession.loadSong (file));
    studio.songSession.afterSongOpened();
    auto& engine = studio.engine;
    ASSERT_NE (engine.getEdit(), nullptr);
    studio::ServiceWatches watches { studio, actions };
    ears::followPlayhead (watches, hear, engine, [] { return 32.0; });

    engine.getEdit()->getTransport().setPosition (4.0); // beat 8 at 120
    engine.startPlayback();
    watches.engineSideSteps (1);
    EXPECT_EQ (hear.songLengthBeats, 32.0);
    EXPECT_NEAR (hear.playhead, engine.playheadBeat() / 32.0, 0.02);
    EXPECT_GT (hear.playhead, 0.2);

    engine.getEdit()->getTransport().stop (false, false);
    watches.engineSideSteps (2);
    EXPECT_LT (hear.playhead, 0.0);
    engine.getEdit()->getTransport().stop (false, false);
}

} // namespace mivodaw::test

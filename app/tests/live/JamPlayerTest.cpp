// The band's player rendered offline: phrases back to back on the exact
// sample, tails under the next phrase, punches with their crossfade, the
// busy lock, the gain and the soft knee, and the files it refuses.
#include "TestSupport.h"
#include "Support/ForgedAudio.h"
#include "live/JamPlayer.h"
#include <gtest/gtest.h>
#include <cmath>
#include <functional>

namespace mivodaw::test
{
namespace
{
// A 32-bit float WAV whose sample i on channel c is f (c, i).
juce::File writeWav (const juce::File& file, int channels, double rate, int frames,
                     const std::function<float (int, int)>& f)
{
    juce::AudioBuffer<float> b (channels, frames);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < frames; ++i)
            b.setSample (c, i, f (c, i));
    // A FileOutputStream on an existing file starts at its end, so the old file has to go first or
    // the new WAV would be written after its bytes.
    file.deleteFile();
    juce::WavAudioFormat wav;
    // The writer owns the stream. It is destroyed as the function returns, which completes the
    // header and closes the file, so the caller can load it straight away. 32 bits makes JUCE
    // store floats, which the 1e-6 comparisons rely on.
    std::unique_ptr<juce::AudioFormatWriter> w (
        wav.createWriterFor (new juce::FileOutputStream (file), rate, (unsigned) channels, 32, {}, 0));
    EXPECT_NE (w, nullptr);
    if (w != nullptr)
        w->writeFromAudioSampleBuffer (b, 0, frames);
    return file;
}

// A constant level makes each source recognisable in the mix: with files at 0.1 and 0.2, an output
// of 0.3 means both sound at once, and 0.2 means the second alone.
juce::File level (const juce::File& dir, const juce::String& name, int frames, float v, int channels = 2,
                  double rate = 44100.0)
{
    return writeWav (dir.getChildFile (name), channels, rate, frames, [v] (int, int) { return v; });
}

struct Offline
{
    JamPlayer player { nullptr };
    Offline() { player.offline = true; }

    // Renders `total` samples in blocks of `block` into one stereo buffer.
    juce::AudioBuffer<float> render (int total, int block = 512)
    {
        // The buffer's contents are not initialised, so a test that expects silence also needs the
        // player to write zeros itself.
        juce::AudioBuffer<float> out (2, total);
        // The last block is cut to what remains: 80000 samples in blocks of 512 are 156 full
        // blocks and one of 128.
        for (int at = 0; at < total; at += block)
            player.getNextAudioBlock (juce::AudioSourceChannelInfo (&out, at, juce::jmin (block, total - at)));
        return out;
    }
};

struct JamPlayerTest : ::testing::Test
{
    // Declared before the player, so the folder object outlives it when the fixture is torn down.
    juce::File dir = makeTempFolder ("jamplayer");
    Offline o;
};
} // namespace

TEST_F (JamPlayerTest, PhrasesFollowOnTheirNominalLengthsWithTheOverhangUnderTheNext)
{
    // The second argument is the phrase's length in seconds. 0.5 s is 22050 of the 44100 samples,
    // so the other 22050 ring on under the next phrase. The 0.0 below stands for the whole file,
    // which puts the end at 22050 + 44100 = 66150.
    ASSERT_TRUE (o.player.loadFile (level (dir, "a.wav", 44100, 0.1f), 0.5));
    ASSERT_TRUE (o.player.loadFile (level (dir, "b.wav", 44100, 0.2f), 0.0));
    EXPECT_TRUE (o.player.attached.load());
    // 80000 runs past the end at 66150, so the same render also shows the silence after the last
    // phrase and the finished flag.
    const auto out = o.render (80000);
    EXPECT_NEAR (out.getSample (0, 22049), 0.1f, 1e-6);
    EXPECT_NEAR (out.getSample (1, 22050), 0.3f, 1e-6); // the second phrase over the first's tail
    EXPECT_NEAR (out.getSample (0, 44099), 0.3f, 1e-6);
    EXPECT_NEAR (out.getSample (0, 44100), 0.2f, 1e-6); // the tail has rung out
    EXPECT_NEAR (out.getSample (1, 66149), 0.2f, 1e-6);
    EXPECT_EQ (out.getSample (0, 66150), 0.0f);
    EXPECT_TRUE (o.player.finished.load());
}

TEST_F (JamPlayerTest, ABlockIsSplitExactlyAtAPhraseBoundary)
{
    ASSERT_TRUE (o.player.loadFile (level (dir, "a.wav", 300, 0.1f), 0.0));
    ASSERT_TRUE (o.player.loadFile (level (dir, "b.wav", 1000, 0.3f), 0.0));
    // One single block holds the boundary: samples 0 to 299 come from the first file and the
    // remaining 212 from the second.
    const auto out = o.render (512, 512);
    EXPECT_NEAR (out.getSample (0, 299), 0.1f, 1e-6);
    EXPECT_NEAR (out.getSample (0, 300), 0.3f, 1e-6);
    EXPECT_NEAR (out.getSample (1, 511), 0.3f, 1e-6);
    // The position counts from the start of the current phrase, not of the queue: 512 - 300 = 212.
    const auto head = o.player.playhead();
    EXPECT_EQ (head.current, 1);
    EXPECT_EQ (head.position, 212);
    EXPECT_FALSE (o.player.finished.load());
}

TEST_F (JamPlayerTest, APunchCrossfadesInAndTheNextPhraseStartsOnTime)
{
    ASSERT_TRUE (o.player.loadFile (level (dir, "a.wav", 88200, 0.1f), 0.0));
    ASSERT_TRUE (o.player.loadFile (level (dir, "b.wav", 10000, 0.3f), 0.0));
    // The 0.5 is a fraction of the target phrase, not seconds: half of 88200 is sample 44100. The
    // punch is 44100 long and so fills the phrase exactly to its end.
    ASSERT_TRUE (o.player.loadPhrase (0, level (dir, "p.wav", 44100, 0.5f), 0.5, 0.0));
    // The 768-sample fade is longer than either block size, so it must carry on across block
    // edges. Blocks of 97 also put the punch point in the middle of a block, and the output has to
    // be the same for both.
    for (int block : { 512, 97 })
    {
        SCOPED_TRACE (block);
        const auto out = o.render (90000, block);
        EXPECT_NEAR (out.getSample (0, 44099), 0.1f, 1e-6);
        for (int i : { 0, 1, 383, 767 })
        {
            // The fade is linear, with weights that add up to one. At i = 383, w is about 0.4987
            // and the mix is 0.1 + 0.4 * 0.4987, about 0.2995. At i = 0 the old phrase is still
            // heard alone.
            const float w = (float) i / 768.0f;
            EXPECT_NEAR (out.getSample (0, 44100 + i), w * 0.5f + (1.0f - w) * 0.1f, 1e-5) << i;
        }
        EXPECT_NEAR (out.getSample (1, 44100 + 768), 0.5f, 1e-6);
        EXPECT_NEAR (out.getSample (0, 88199), 0.5f, 1e-6);
        EXPECT_NEAR (out.getSample (0, 88200), 0.3f, 1e-6);
        // The render stopped inside the second phrase, which would last until 98200. Stopping and
        // loading again gives the next block size the same starting state.
        o.player.stop();
        ASSERT_TRUE (o.player.loadFile (dir.getChildFile ("a.wav"), 0.0));
        ASSERT_TRUE (o.player.loadFile (dir.getChildFile ("b.wav"), 0.0));
        ASSERT_TRUE (o.player.loadPhrase (0, dir.getChildFile ("p.wav"), 0.5, 0.0));
    }
}

TEST_F (JamPlayerTest, ALatePunchEntersPartWayWithinATenthOfASecond)
{
    const auto a = level (dir, "a.wav", 88200, 0.1f);
    const auto b = level (dir, "b.wav", 88200, 0.2f);
    const auto p = level (dir, "p.wav", 44100, 0.5f);
    struct Case
    {
        double lateSeconds;
        bool accepted;
    };
    // The two cases lie on either side of a tenth of a second. The punch point is sample 44100;
    // 0.05 s late means asking at 46305, 0.15 s late at 50715.
    for (const auto c : { Case { 0.05, true }, Case { 0.15, false } })
    {
        SCOPED_TRACE (c.lateSeconds);
        o.player.stop();
        ASSERT_TRUE (o.player.loadFile (a, 0.0));
        ASSERT_TRUE (o.player.loadFile (b, 0.0));
        o.render (44100 + (int) std::round (c.lateSeconds * 44100.0), 441);
        EXPECT_EQ (o.player.loadPhrase (0, p, 0.5, 0.0), c.accepted);
        // Sample 1000 lies beyond the 768-sample fade, so an accepted punch is heard alone at 0.5
        // and a refused one leaves the phrase at 0.1.
        const auto out = o.render (2000);
        // Accepted, the punch enters at once, already 50 ms into its own time.
        EXPECT_NEAR (out.getSample (0, 1000), c.accepted ? 0.5f : 0.1f, 1e-6);
    }
    // The refused case left the player at 50715 + 2000 = 52715. Another 88200 samples take it into
    // the second phrase, so phrase 0 can no longer be punched, however late the point asked for.
    o.render (88200);
    EXPECT_FALSE (o.player.loadPhrase (0, p, 0.9, 0.0)) << "that phrase is over";
    EXPECT_FALSE (o.player.loadPhrase (2, p, 0.0, 0.0)) << "no such phrase";
    EXPECT_FALSE (o.player.loadPhrase (-1, p, 0.0, 0.0));
}

TEST_F (JamPlayerTest, ASecondPunchReplacesTheFirst)
{
    ASSERT_TRUE (o.player.loadFile (level (dir, "a.wav", 88200, 0.1f), 0.0));
    ASSERT_TRUE (o.player.loadPhrase (0, level (dir, "p.wav", 44100, 0.5f), 0.5, 0.0));
    // This punch enters at a quarter, sample 22050, and ends at 32050, before the first punch's
    // point at 44100 is reached.
    ASSERT_TRUE (o.player.loadPhrase (0, level (dir, "q.wav", 10000, 0.7f), 0.25, 0.0));
    const auto out = o.render (60000);
    EXPECT_NEAR (out.getSample (0, 22049), 0.1f, 1e-6);
    EXPECT_NEAR (out.getSample (0, 22050 + 800), 0.7f, 1e-6);
    // A surviving first punch would give 0.5 here and a phrase that resumed would give 0.1. Zero
    // shows that neither comes back once the second punch has ended.
    EXPECT_NEAR (out.getSample (0, 44100 + 800), 0.0f, 1e-6) << "the punch replaced the rest of its phrase";
}

TEST_F (JamPlayerTest, ABusyLockGivesASilentBlockThatDoesNotAdvance)
{
    ASSERT_TRUE (o.player.loadFile (level (dir, "a.wav", 4096, 0.4f), 0.0));
    {
        // The lock is held on the same thread that asks for the block, and a SpinLock is not
        // re-entrant. The player must therefore only try the lock; waiting for it would hang the
        // test.
        const juce::SpinLock::ScopedLockType held (o.player.lock);
        juce::AudioBuffer<float> out (2, 512);
        out.clear();
        // A stray sample shows that the player wipes the block, and does not merely leave it as it
        // was.
        out.setSample (0, 7, 1.0f);
        o.player.getNextAudioBlock (juce::AudioSourceChannelInfo (&out, 0, 512));
        EXPECT_EQ (out.getMagnitude (0, 512), 0.0f);
    }
    // Nothing of the phrase is lost to the silent block: the next render begins at its first
    // sample.
    EXPECT_EQ (o.player.playhead().position, 0);
    const auto out = o.render (512);
    EXPECT_NEAR (out.getSample (0, 0), 0.4f, 1e-6);
    EXPECT_EQ (o.player.playhead().position, 512);
}

TEST_F (JamPlayerTest, GainAndTheSoftKneeKeepTheBandUnderFullScale)
{
    const auto sine = writeWav (dir.getChildFile ("sine.wav"), 2, 44100.0, 44100,
                                [] (int, int i) { return (float) std::sin (i * 0.0627); });
    ASSERT_TRUE (o.player.loadFile (sine, 0.0));
    // The sine peaks at 1.5 after this gain. The knee maps that to 0.9 + 0.1 * tanh ((1.5 - 0.9) /
    // 0.1), just under 1.0, hence the two bounds below.
    o.player.gain.store (1.5f);
    const auto loud = o.render (44100);
    EXPECT_LE (loud.getMagnitude (0, 44100), 1.0f);
    EXPECT_GT (loud.getMagnitude (0, 44100), 0.99f);

    o.player.stop();
    // The gain is set back so that the levels below reach the knee as they were written.
    o.player.gain.store (1.0f);
    ASSERT_TRUE (o.player.loadFile (level (dir, "k.wav", 1024, 0.95f), 0.0));
    const auto knee = o.render (1024);
    // 0.95 is 0.05 over the 0.9 threshold, which is 0.5 of the 0.1 left above it: 0.9 + 0.1 * tanh
    // (0.5) is about 0.9462.
    EXPECT_NEAR (knee.getSample (0, 10), 0.9f + 0.1f * std::tanh (0.5f), 1e-6);
    o.player.stop();
    ASSERT_TRUE (o.player.loadFile (level (dir, "s.wav", 1024, -0.5f), 0.0));
    EXPECT_NEAR (o.render (1024).getSample (1, 10), -0.5f, 1e-6) << "within 0.9 passes unchanged";
}

TEST_F (JamPlayerTest, StopSilencesAndTheNextPhrasePlaysFromItsFirstSample)
{
    // Each sample has its own value, so the output tells which position was played. The ramp
    // starts at 1/16384 and not at zero, so its first sample differs from silence, and it ends at
    // 0.5, below the knee.
    const auto ramp = writeWav (dir.getChildFile ("ramp.wav"), 2, 44100.0, 8192,
                                [] (int, int i) { return (float) (i + 1) / 16384.0f; });
    ASSERT_TRUE (o.player.loadFile (ramp, 0.0));
    o.render (3000);
    o.player.stop();
    EXPECT_FALSE (o.player.attached.load());
    EXPECT_EQ (o.render (512).getMagnitude (0, 512), 0.0f);
    EXPECT_TRUE (o.player.playhead().lengths.empty());
    ASSERT_TRUE (o.player.loadFile (ramp, 0.0));
    EXPECT_TRUE (o.player.attached.load());
    // Had the old position of 3000 survived the stop, this would read 3001/16384, about 0.183.
    EXPECT_NEAR (o.render (512).getSample (0, 0), 1.0f / 16384.0f, 1e-7);
}

TEST_F (JamPlayerTest, LoadingFillsBothChannelsAndTakesTheGivenLength)
{
    ASSERT_TRUE (o.player.loadFile (writeWav (dir.getChildFile ("mono.wav"), 1, 48000.0, 48000,
                                              [] (int, int) { return 0.25f; }),
                                    0.5));
    // A millionth of a second is 0.048 samples at 48 kHz. The length is held to at least one
    // sample, so a phrase never has zero length.
    ASSERT_TRUE (o.player.loadFile (dir.getChildFile ("mono.wav"), 1.0e-6));
    // Nine seconds is more than the file holds, so the length is capped at its 48000 samples.
    ASSERT_TRUE (o.player.loadFile (dir.getChildFile ("mono.wav"), 9.0));
    EXPECT_EQ (o.player.getFileRate(), 48000.0);
    EXPECT_EQ (o.player.getDeviceRate(), 48000.0);
    const auto head = o.player.playhead();
    EXPECT_EQ (head.lengths, (std::vector<int> { 24000, 1, 48000 }));
    const auto out = o.render (100);
    EXPECT_NEAR (out.getSample (0, 50), 0.25f, 1e-6);
    EXPECT_NEAR (out.getSample (1, 50), 0.25f, 1e-6);
}

TEST_F (JamPlayerTest, FilesThatCannotBePhrasesAreRefusedAndTheQueueKept)
{
    ASSERT_TRUE (o.player.loadFile (level (dir, "ok.wav", 1000, 0.1f), 0.0));
    dir.getChildFile ("text.wav").replaceWithText ("not audio at all");
    forged::writeForged (dir.getChildFile ("wide.wav"), forged::wav (2000, 44100, 100, 100));
    // The cast comes before the shift because 1 << 40 does not fit an int.
    forged::writeForged (dir.getChildFile ("huge.wav"), forged::rf64 ((juce::uint64) 1 << 40, 4096));
    // 121 seconds of audio, more than a phrase may have. One channel at 8 kHz keeps the file on
    // disk small.
    level (dir, "long.wav", 8000 * 121, 0.1f, 1, 8000.0);
    level (dir, "empty.wav", 0, 0.1f);
    // missing.wav is never written, and empty.wav has a proper header but no samples. Phrase 0 has
    // not begun to play, so a refused punch is down to the file and not to the timing.
    for (const auto* name : { "missing.wav", "text.wav", "wide.wav", "huge.wav", "long.wav", "empty.wav" })
    {
        EXPECT_FALSE (o.player.loadFile (dir.getChildFile (name), 0.0)) << name;
        EXPECT_FALSE (o.player.loadPhrase (0, dir.getChildFile (name), 0.5, 0.0)) << name;
    }
    EXPECT_EQ (o.player.playhead().lengths, (std::vector<int> { 1000 }));
}

TEST_F (JamPlayerTest, EndingTheJamKeepsOnlyThePhrasePlaying)
{
    for (const auto* name : { "a.wav", "b.wav", "c.wav" })
        ASSERT_TRUE (o.player.loadFile (level (dir, name, 4410, 0.1f), 0.0));
    // This punch belongs to the phrase that is about to be cut, so it must go with it.
    ASSERT_TRUE (o.player.loadPhrase (2, level (dir, "p.wav", 1000, 0.6f), 0.5, 0.0));
    // 5000 samples pass the first phrase's 4410, which leaves the player 590 samples into the
    // second.
    o.render (5000);
    o.player.trimAfterCurrent();
    // The phrase already played stays in the list, so the index of the current one does not shift.
    EXPECT_EQ (o.player.playhead().lengths, (std::vector<int> { 4410, 4410 }));
    const auto out = o.render (9000);
    // The second phrase has 4410 - 590 = 3820 samples left; from there on the output is exactly
    // zero.
    EXPECT_EQ (out.getMagnitude (0, 3820, 5000), 0.0f) << "nothing after the phrase that was playing";
    EXPECT_TRUE (o.player.finished.load());
}

TEST_F (JamPlayerTest, TheRenderNeitherAllocatesNorFreesAcrossPhrasesTailsAndPunches)
{
    // 0.4 s is 17640 samples of 30000, so each file leaves a tail of 12360 under what follows. The
    // last tail ends at 4 * 17640 + 12360 = 82920, inside the 100000 rendered below.
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE (o.player.loadFile (level (dir, "a" + juce::String (i) + ".wav", 30000, 0.1f), 0.4));
    ASSERT_TRUE (o.player.loadPhrase (1, level (dir, "p.wav", 20000, 0.5f), 0.5, 0.3));
    juce::AudioBuffer<float> out (2, 512);
    resetCountedAllocations();
    // Counting starts only after the files are loaded and the buffer is made, and stops before the
    // checks, so nothing but the render calls is counted.
    setCountAllocationsOnThisThread (true);
    for (int at = 0; at < 100000; at += 512)
        o.player.getNextAudioBlock (juce::AudioSourceChannelInfo (&out, 0, 512));
    setCountAllocationsOnThisThread (false);
    EXPECT_EQ (countedAllocations(), 0);
    EXPECT_TRUE (o.player.finished.load());
    o.player.collect(); // the punch, let go of by the render, goes here on the message thread
}
} // namespace mivodaw::test

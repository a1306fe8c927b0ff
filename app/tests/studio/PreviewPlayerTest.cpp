// The preview player: its teardown keeps the audio thread off what it frees
// (the callback leaves first, the file is closed last), and its gain, seek,
// fraction and peaks; the window's preview operations without and with one.
#include "StudioTestSupport.h"
#include "studio/PreviewPlayer.h"
#include "studio/PreviewRules.h"
#include "studio/WindowActions.h"

using namespace mivodaw;
using namespace mivodaw::studio;
using mivodaw::test::ScopedEnv;

namespace
{
// A stereo WAV of `seconds` at 44.1 kHz, left 0.5 and right 0.25.
juce::File writeWav (const juce::File& folder, const juce::String& name, double seconds, float left = 0.5f, float right = 0.25f)
{
    const auto f = folder.getChildFile (name);
    // A JUCE FileOutputStream opens an existing file at its end, so without this a second call
    // with the same name would append a new WAV behind the old one.
    f.deleteFile();
    // The length is cut to whole samples: 0.1 s gives 4,410 and 0.5 s gives 22,050.
    juce::AudioBuffer<float> buffer (2, (int) (44100 * seconds));
    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        buffer.setSample (0, i, left);
        buffer.setSample (1, i, right);
    }
    juce::WavAudioFormat wav;
    // The writer owns the stream. Both are destroyed as the function returns, which completes the
    // WAV header and flushes the data before a caller opens the file.
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (new juce::FileOutputStream (f), 44100.0, 2, 16, {}, 0));
    writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples());
    return f;
}

// The channels differ in size and sign, so a test can tell left from right and see that a peak is
// a magnitude: -0.8 has to read as 0.8.
struct ConstantSource : juce::AudioSource
{
    void prepareToPlay (int, double) override {}
    void releaseResources() override {}
    void getNextAudioBlock (const juce::AudioSourceChannelInfo& info) override
    {
        info.buffer->clear (info.startSample, info.numSamples);
        const float values[] = { -0.8f, 0.3f };
        // The bound follows the buffer, so a mono block gets the left value and channel 1 is not
        // touched.
        for (int ch = 0; ch < std::min (2, info.buffer->getNumChannels()); ++ch)
            for (int i = info.startSample; i < info.startSample + info.numSamples; ++i)
                info.buffer->setSample (ch, i, values[ch]);
    }
};
} // namespace

TEST (PreviewPlayer, TeardownTakesTheCallbackAwayBeforeTheFileGoes)
{
    const auto folder = test::makeTempFolder ("preview");
    const auto wav = writeWav (folder, "ref.wav", 0.5);

    juce::StringArray steps;
    // A plain pointer to the player being torn down. The remove hook runs from inside reset(),
    // when the smart pointer no longer gives the old object, so the hook has to reach the members
    // through this one.
    PreviewPlayer* raw = nullptr;
    auto add = [&] (juce::AudioIODeviceCallback*) { steps.add ("add"); };
    auto remove = [&] (juce::AudioIODeviceCallback* c)
    {
        // At this moment the audio thread could still be inside the callback:
        // the transport and the file must still be there.
        steps.add (juce::String ("remove") + (c == &raw->sourcePlayer ? " player" : " other")
                   + (raw->readerSource != nullptr ? " file-open" : " file-gone")
                   + (raw->transport.getTotalLength() > 0 ? " source-set" : " source-clear"));
    };
    {
        PreviewPlayerPtr player (new PreviewPlayer (add, remove));
        raw = player.get();
        ASSERT_TRUE (player->play (wav, false, 0.0));
        EXPECT_TRUE (player->isPlaying());
        player.reset();
    }
    // One "add" although the player was both built and played: the callback is registered by the
    // constructor, not by play.
    EXPECT_EQ (steps.joinIntoString (", "), "add, remove player file-open source-set");

    // Replacing the player tears the old one down the same way.
    steps.clear();
    PreviewPlayerPtr first (new PreviewPlayer (add, remove));
    raw = first.get();
    first->play (wav, false, 0.0);
    // The new player is built before reset() lets the old one go, hence two adds before the
    // remove. During that remove, raw still has to point at the old player.
    first.reset (new PreviewPlayer (add, remove));
    EXPECT_EQ (steps.joinIntoString (", "), "add, add, remove player file-open source-set");
    // The second player is torn down at the end of the test, and its remove hook reads raw, which
    // would otherwise still hold the address of the player already deleted.
    raw = first.get();
}

TEST (PreviewPlayer, GainSeekFractionAndFilesThatDoNotOpen)
{
    const auto folder = test::makeTempFolder ("preview");
    const auto wav = writeWav (folder, "ref.wav", 1.0);
    // Empty hooks: the player works with no device to register with, and the test looks at its
    // transport directly.
    PreviewPlayerPtr player (new PreviewPlayer ({}, {}));

    // Nothing open: neutral answers, seeks do nothing.
    EXPECT_EQ (player->fraction(), 0.0);
    player->seek (0.5);
    EXPECT_EQ (player->transport.getCurrentPosition(), 0.0);

    ASSERT_TRUE (player->play (wav, false, 0.0));
    struct Case
    {
        // The gain is 10^(dB / 20), so -6 dB gives 0.501. From -100 dB down it is exactly 0, which
        // the -120 row shows as well.
        double dB, gain;
    } gains[] = { { -6.0, 0.501 }, { 0.0, 1.0 }, { -100.0, 0.0 }, { -120.0, 0.0 } };
    for (const auto& c : gains)
    {
        player->setGainDb (c.dB);
        EXPECT_NEAR (player->transport.getGain(), c.gain, 0.001) << c.dB;
    }
    // This relies on the order of the rows above: the last one, -120 dB, left the gain at 0, and
    // that is the value which has to survive.
    player->setGainDb (std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ (player->transport.getGain(), 0.0f) << "a value that is no number changes nothing";

    // The file lasts one second, so positions and fractions have the same numbers here. A seek is
    // held within the file: 1.5 lands on 1.0 and -0.2 on 0.
    player->seek (1.5);
    EXPECT_NEAR (player->transport.getCurrentPosition(), 1.0, 0.001);
    EXPECT_NEAR (player->fraction(), 1.0, 0.001);
    player->seek (-0.2);
    EXPECT_NEAR (player->transport.getCurrentPosition(), 0.0, 0.001);
    player->seek (0.25);
    EXPECT_NEAR (player->fraction(), 0.25, 0.001);
    player->stop();
    EXPECT_FALSE (player->isPlaying());
    EXPECT_NEAR (player->fraction(), 0.25, 0.001) << "a stop keeps the place";
    // Playing starts again so that the first failing file below meets an open one and has
    // something to close.
    ASSERT_TRUE (player->play (wav, false, 0.0));

    // A missing file and a file of noise do not open, and leave nothing playing.
    const auto noise = folder.getChildFile ("noise.wav");
    // The text starts with the RIFF tag but no valid WAV data follows, so neither the name nor the
    // first four bytes are enough to open it.
    noise.replaceWithText ("RIFF this is not audio");
    for (const auto& f : { folder.getChildFile ("missing.wav"), noise })
    {
        EXPECT_FALSE (player->play (f, false, 0.0)) << f.getFileName();
        EXPECT_FALSE (player->isPlaying());
        EXPECT_EQ (player->readerSource, nullptr);
        EXPECT_EQ (player->fraction(), 0.0);
    }
}

TEST (PreviewPlayer, TheTapKeepsEachChannelsLastPeak)
{
    ConstantSource source;
    PreviewPlayer::PeakTap tap (source);
    // The tap has a usable rate before any device has prepared it.
    EXPECT_EQ (tap.rate, 44100.0);
    EXPECT_EQ (tap.peaks[0].load(), 0.0f);
    tap.prepareToPlay (64, 48000.0);
    EXPECT_EQ (tap.rate, 48000.0);
    EXPECT_TRUE (tap.running);
    juce::AudioBuffer<float> buffer (2, 64);
    tap.getNextAudioBlock (juce::AudioSourceChannelInfo (buffer));
    EXPECT_FLOAT_EQ (tap.peaks[0].load(), 0.8f);
    EXPECT_FLOAT_EQ (tap.peaks[1].load(), 0.3f);

    // A mono block leaves the right peak at 0.
    tap.releaseResources();
    EXPECT_FALSE (tap.running);
    juce::AudioBuffer<float> mono (1, 64);
    tap.getNextAudioBlock (juce::AudioSourceChannelInfo (mono));
    EXPECT_FLOAT_EQ (tap.peaks[0].load(), 0.8f);
    // This channel read 0.3 before, so the zero comes with the release and not from the mono
    // block: on a running tap a mono block leaves the right peak as it was, as the 0.7 in
    // TheTapsPeakFallsTwelveDecibelsASecond shows.
    EXPECT_FLOAT_EQ (tap.peaks[1].load(), 0.0f);
}

// A player pulled by hand: prepared as a device would (44.1 kHz, 512-sample
// blocks), so a file's first quarter second is read ahead before play returns.
struct HandPulled
{
    PreviewPlayerPtr player { new PreviewPlayer ({}, {}) };
    juce::AudioBuffer<float> block { 2, 512 };
    // The preparation has to come before play, and it goes through the tap because that is also
    // where pull() takes its blocks.
    HandPulled() { player->peakTap.prepareToPlay (512, 44100.0); }
    // The destructor body runs before the members are destroyed, so the player is still there to
    // be released.
    ~HandPulled() { player->peakTap.releaseResources(); }
    // One block through the tap; its smallest and largest magnitude on the left.
    std::pair<float, float> pull()
    {
        // Samples of the previous block must not pass for new output: what the player does not
        // write reads as silence.
        block.clear();
        player->peakTap.getNextAudioBlock (juce::AudioSourceChannelInfo (block));
        const auto r = block.findMinMax (0, 0, 512);
        // This holds for a signal that keeps one sign, as the constant files do. At a steady 0.25
        // the pair is (0.25, 0.25); a single zero sample in the block makes it (0, 0.25), which is
        // how a gap shows.
        return { std::min (std::abs (r.getStart()), std::abs (r.getEnd())), std::max (std::abs (r.getStart()), std::abs (r.getEnd())) };
    }
};

TEST (PreviewPlayer, LevelsInDecibelsLoopingAndTheEnd)
{
    const auto folder = test::makeTempFolder ("preview");
    const auto wav = writeWav (folder, "quarter.wav", 0.1, 0.25f, 0.25f);
    struct Case
    {
        // The file plays at 0.25, so -99.9 dB gives 0.25 x 1.01e-5, about 2.5e-6, and 6 dB gives
        // 0.25 x 1.995, about 0.499. At -100 dB the slack is 0: the output must be exactly silent.
        double dB;
        float peak;  // of the played block
        float slack;
    } cases[] = { { -100.0, 0.0f, 0.0f }, { -99.9, 2.5e-6f, 1e-6f }, { 0.0, 0.25f, 1e-3f }, { 6.0, 0.499f, 2e-3f } };
    for (const auto& c : cases)
    {
        // Each level gets a new player, so no gain carries over from the row before.
        HandPulled h;
        ASSERT_TRUE (h.player->play (wav, false, c.dB));
        h.pull(); // the transport ramps its first block from the last gain
        const auto [lo, hi] = h.pull();
        EXPECT_NEAR (hi, c.peak, c.slack) << c.dB;
        if (c.dB > -100.0)
        {
            EXPECT_GT (lo, 0.0f) << c.dB << ": -99.9 dB is quiet, not silent";
        }
    }

    // Looping: 4,410 samples of file, 20 blocks of 512 with no gap at the seams.
    HandPulled looping;
    ASSERT_TRUE (looping.player->play (wav, true, 0.0));
    // Twenty blocks are 10,240 samples, a little over two passes of the file, so two seams are
    // crossed. The smallest magnitude is checked because one missing sample at a seam would pull
    // it to 0.
    for (int b = 0; b < 20; ++b)
        EXPECT_GT (looping.pull().first, 0.24f) << "block " << b;
    EXPECT_TRUE (looping.player->isPlaying());

    // Once: the transport stops at the end, and the tap's peak falls.
    HandPulled once;
    ASSERT_TRUE (once.player->play (wav, false, 0.0));
    // The file ends within the ninth block (4,410 / 512 = 8.6); the rest are pulled past the end.
    for (int b = 0; b < 12; ++b)
        once.pull();
    EXPECT_FALSE (once.player->isPlaying());
    const float held = once.player->levels().first;
    // A block lasts 11.6 ms, which at 12 dB a second is a fall of about 0.14 dB, so the test asks
    // only for less and not for a given value.
    once.pull();
    EXPECT_LT (once.player->levels().first, held);
}

TEST (PreviewPlayer, AFileThatDoesNotOpenStopsThePreviousOne)
{
    const auto folder = test::makeTempFolder ("preview");
    const auto wav = writeWav (folder, "ref.wav", 0.5);
    const auto text = folder.getChildFile ("render.wav");
    text.replaceWithText ("rendered fine, see log\n");
    HandPulled h;
    // Looping, so the sound would go on for good if the failed play did not stop it.
    ASSERT_TRUE (h.player->play (wav, true, 0.0));
    EXPECT_GT (h.pull().second, 0.4f);
    EXPECT_FALSE (h.player->play (text, true, 0.0));
    EXPECT_FALSE (h.player->isPlaying());
    EXPECT_EQ (h.player->readerSource, nullptr);
    EXPECT_EQ (h.pull().second, 0.0f);
}

TEST (PreviewPlayer, PlayingAllocatesNothingOnTheAudioThread)
{
    const auto folder = test::makeTempFolder ("preview");
    const auto wav = writeWav (folder, "ref.wav", 1.0);
    HandPulled h;
    ASSERT_TRUE (h.player->play (wav, true, 0.0));
    h.pull(); // the first block may settle the resampler
    test::resetCountedAllocations();
    // Counting is on for this thread only and just around the pulls. Here the test thread does the
    // audio thread's work, and opening the file and the test's own checks stay out of the count.
    test::setCountAllocationsOnThisThread (true);
    for (int b = 0; b < 40; ++b)
        h.pull();
    test::setCountAllocationsOnThisThread (false);
    EXPECT_EQ (test::countedAllocations(), 0);
}

TEST (PreviewPlayer, TheTapsPeakFallsTwelveDecibelsASecond)
{
    struct Burst : juce::AudioSource
    {
        bool loud = true;
        void prepareToPlay (int, double) override {}
        void releaseResources() override {}
        void getNextAudioBlock (const juce::AudioSourceChannelInfo& info) override
        {
            info.buffer->clear (info.startSample, info.numSamples); // marks the buffer clear
            // A single sample of -1 on the left is enough: the peak takes the largest magnitude in
            // the block, not an average.
            if (loud)
                info.buffer->setSample (0, info.startSample, -1.0f);
        }
    } burst;
    PreviewPlayer::PeakTap tap (burst);
    tap.prepareToPlay (512, 48000.0);
    juce::AudioBuffer<float> stereo (2, 512);
    tap.getNextAudioBlock (juce::AudioSourceChannelInfo (stereo));
    EXPECT_FLOAT_EQ (tap.peaks[0].load(), 1.0f) << "a full-scale block sets the peak at once";
    burst.loud = false;
    // The division gives 93 whole blocks, or 0.992 s. That is a fall of 11.9 dB to about 0.254,
    // which the tolerance of 0.005 allows for.
    for (int b = 0; b < 48000 / 512; ++b)
        tap.getNextAudioBlock (juce::AudioSourceChannelInfo (stereo));
    EXPECT_NEAR (tap.peaks[0].load(), 0.25f, 0.005f) << "about -12 dB one second later";

    // The source never writes to the right channel, so its peak is set by hand to have a value
    // that could be lost.
    tap.peaks[1].exchange (0.7f);
    juce::AudioBuffer<float> mono (1, 512);
    tap.getNextAudioBlock (juce::AudioSourceChannelInfo (mono));
    EXPECT_FLOAT_EQ (tap.peaks[1].load(), 0.7f) << "a mono block leaves the right peak";
    tap.prepareToPlay (512, 0.0);
    EXPECT_EQ (tap.rate, 44100.0) << "a rate that is not above 0";
}

TEST (PreviewPlayer, WindowOperationsAnswerNeutrallyUntilTheFirstAudition)
{
    // Declared first and so destroyed last: the setting is in place before the studio is built and
    // until it is gone.
    ScopedEnv nullAudio { "MIVODAW_NULL_AUDIO", "1" };
    const auto root = test::makeProjectRoot();
    Studio studio { base::ProjectPaths { root } };
    WindowActions actions { studio };
    studio.engine.createEngine (studio.paths, true);

    EXPECT_EQ (actions.previewFractionAction(), 0.0);
    EXPECT_FALSE (actions.previewPlayingAction());
    EXPECT_EQ (actions.previewLevelsAction(), std::make_pair (0.0f, 0.0f));
    actions.previewGainAction (-6.0);
    actions.previewSeekAction (0.5);
    // Asking, setting a gain and seeking must not build a player; the first audition does.
    EXPECT_EQ (actions.previewPlayer, nullptr);

    const auto wav = writeWav (root, "ref.wav", 1.0);
    // The reference's hook: a level in dB, looping.
    actions.auditionSampleAction (wav, -3.0);
    ASSERT_NE (actions.previewPlayer, nullptr);
    EXPECT_EQ (actions.ensurePreviewPlayer(), actions.previewPlayer.get()) << "one player for every user";
    EXPECT_TRUE (actions.previewPlayingAction());
    // -3 dB is 10^(-3 / 20) = 0.708.
    EXPECT_NEAR (actions.previewPlayer->transport.getGain(), 0.708f, 0.001f);
    EXPECT_TRUE (actions.previewPlayer->readerSource->isLooping());
    actions.auditionSampleAction (wav, 0.0);
    EXPECT_NEAR (actions.previewPlayer->transport.getGain(), 1.0f, 1e-6f) << "0 dB is unity, not silence";
    actions.previewGainAction (-6.0);
    EXPECT_NEAR (actions.previewPlayer->transport.getGain(), 0.501f, 0.001f);

    // Set by hand, so that the false below can only come from the end of the audition.
    studio.engine.masterMuted = true;
    actions.endAuditionAction();
    EXPECT_FALSE (actions.previewPlayingAction());
    EXPECT_FALSE (studio.engine.masterMuted);
    actions.previewPlayer.reset();
}

TEST (PreviewRules, TheReferenceCurveNeedsTheRecordAndItsBands)
{
    std::array<float, 72> bands {};
    // A band is drawn at (dB + 72) / 72, held between 0 and 1: -30 gives 0.583, while -80 lies
    // below the range and 0 is its top.
    bands.fill (-30.0f);
    bands[0] = -80.0f;
    bands[1] = 0.0f;
    std::array<float, 72> out {};
    // No drawn value can be -1, so a band that was not written can be told from one drawn at the
    // bottom.
    out.fill (-1.0f);

    // No record file, no measured bands, nowhere to write: nothing drawn, nothing filled.
    EXPECT_FALSE (referenceCurve (false, true, bands.data(), true, -20.0, -8.0, out.data()));
    EXPECT_FALSE (referenceCurve (true, false, bands.data(), true, -20.0, -8.0, out.data()));
    EXPECT_FALSE (referenceCurve (true, true, bands.data(), true, -20.0, -8.0, nullptr));
    EXPECT_EQ (out[5], -1.0f);

    struct Case
    {
        // With matching on, the bands move by mix minus record: -8 - (-20) = +12, so band 0 goes
        // from -80 to -68 and draws at 4 / 72, and band 1 would pass the top and stays at 1. A mix
        // of 999 is replaced by -14, which gives +6 and still leaves band 0 below the range. With
        // matching off or a record of 999 nothing moves.
        bool match;
        double record, mix;
        float band0, band1, band5;
    } cases[] = {
        { true, -20.0, -8.0, 4.0f / 72.0f, 1.0f, (float) ((-30.0 + 12.0 + 72.0) / 72.0) }, // +12 dB, clamped
        { true, -20.0, 999.0, 0.0f, 1.0f, (float) ((-30.0 + 6.0 + 72.0) / 72.0) }, // target -14
        { false, -20.0, -8.0, 0.0f, 1.0f, (float) ((-30.0 + 72.0) / 72.0) },       // matching off
        { true, 999.0, -8.0, 0.0f, 1.0f, (float) ((-30.0 + 72.0) / 72.0) },        // record not measured
    };
    for (const auto& c : cases)
    {
        ASSERT_TRUE (referenceCurve (true, true, bands.data(), c.match, c.record, c.mix, out.data()));
        EXPECT_FLOAT_EQ (out[0], c.band0) << "-80 dB draws at the bottom unless raised";
        EXPECT_FLOAT_EQ (out[1], c.band1);
        // Band 5 is one of the -30 bands. It stays inside the range in every row, so it shows the
        // shift itself without clamping.
        EXPECT_NEAR (out[5], c.band5, 1e-6f);
    }
}

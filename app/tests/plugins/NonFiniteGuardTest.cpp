// The host's guard against a voice or an effect that computes non-finite
// samples, or runs away with finite ones past +60 dBFS: the bad piece is
// silenced before it is mixed, the design's state is cleared, the event is
// counted, and one line is printed from the message thread. An effect fed such
// a piece passes silence for it. The rest of the track, the other tracks and
// the master play on.
#include "EnginePluginSupport.h"
#include "plugins/FaustFxCore.h"
#include "plugins/FaustFxPlugin.h"
#include "plugins/FaustInstrumentCore.h"
#include "plugins/FaustInstrumentPlugin.h"
#include <gtest/gtest.h>

using namespace mivodaw;
using namespace mivodaw::plugins;
using namespace mivodaw::test;

namespace
{
FaustDesignSource voiceSource (test::TestVoiceConfig config)
{
    return [config] (const std::string& name)
    {
        FaustDspBuild b;
        if (! name.empty())
        {
            b.dsp.reset (new test::TestVoice (config));
            b.builtIn = true;
        }
        return b;
    };
}

bool allFiniteIn (const juce::AudioBuffer<float>& b)
{
    for (int c = 0; c < b.getNumChannels(); ++c)
        for (int i = 0; i < b.getNumSamples(); ++i)
            if (! std::isfinite (b.getSample (c, i)))
                return false;
    return true;
}

int countLines (const std::string& text, const std::string& needle)
{
    int n = 0;
    for (size_t at = text.find (needle); at != std::string::npos; at = text.find (needle, at + 1))
        ++n;
    return n;
}

const std::string guardLine = ": voice produced non-finite or runaway samples - silenced and reset\n";
} // namespace

TEST (NonFiniteGuard, TheFiniteTestReadsBitsAndCatchesEveryKind)
{
    float a[37] {}, b[5] {};
    float* channels[2] = { a, b };
    EXPECT_TRUE (allFinite (channels, 2, 5));
    for (float bad : { std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::quiet_NaN(),
                       std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                       std::numeric_limits<float>::signaling_NaN() })
        for (int at : { 0, 16, 36 })
        {
            a[at] = bad;
            EXPECT_FALSE (allFinite (channels, 1, 37)) << at;
            EXPECT_TRUE (allFinite (channels, 1, at)) << "samples before it are not read";
            a[at] = 0.0f;
        }
    a[3] = std::numeric_limits<float>::max();
    a[4] = std::numeric_limits<float>::denorm_min();
    a[5] = -std::numeric_limits<float>::max();
    EXPECT_TRUE (allFinite (channels, 2, 5));
}

// The level test: every value up to the bound in magnitude passes; a value
// past it, an infinity or a NaN anywhere is caught.
TEST (NonFiniteGuard, TheLevelTestCatchesEveryValuePastTheBound)
{
    EXPECT_EQ (runawayLevel, 1000.0f); // +60 dBFS
    struct Row
    {
        float value;
        bool within;
    };
    const Row rows[] = { { 0.0f, true },
                         { 999.99f, true },
                         { 1000.0f, true },
                         { -1000.0f, true },
                         { std::nextafter (1000.0f, 2000.0f), false },
                         { -1000.5f, false },
                         { 1.0e30f, false },
                         { -std::numeric_limits<float>::max(), false },
                         { std::numeric_limits<float>::infinity(), false },
                         { std::numeric_limits<float>::quiet_NaN(), false },
                         { std::numeric_limits<float>::denorm_min(), true } };
    float a[37] {}, b[5] {};
    float* channels[2] = { a, b };
    for (const auto& r : rows)
        for (int at : { 0, 16, 36 })
        {
            SCOPED_TRACE (juce::String (r.value) + " at " + juce::String (at));
            a[at] = r.value;
            EXPECT_EQ (withinRunawayLevel (channels, 1, 37), r.within);
            EXPECT_TRUE (withinRunawayLevel (channels, 1, at)) << "samples before it are not read";
            a[at] = 0.0f;
            b[at % 5] = r.value;
            EXPECT_EQ (withinRunawayLevel (channels, 2, 5), r.within) << "the second channel";
            b[at % 5] = 0.0f;
        }
}

// One voice of a pool blows up (non-finite, or finite past the bound): its
// segment is silenced and its state cleared; it goes on with its note, the
// other voices never stop, and the voice's next note plays.
TEST (NonFiniteGuard, AVoiceThatTurnsNonFiniteIsSilencedAndResetAlone)
{
    for (float runawayGain : { 0.0f, 1.0e5f, 2500.0f })
    {
        SCOPED_TRACE (runawayGain);
        test::TestVoiceConfig config;
        config.nanAfterGatedSamples = 1200; // in the third block
        config.faultyInstance = 0;          // the prototype: the first slot a note takes
        config.runawayGain = runawayGain;
        FaustInstrumentCore core;
        core.setDesignSource (voiceSource (config));
        FaustInstrumentSettings s;
        s.dspName = "blowup";
        s.voiceCount = 4;
        core.setSettings (s);
        core.initialise (48000.0, 512);
        ASSERT_EQ (core.getNumSlots(), 4);

        juce::AudioBuffer<float> out (2, 512);
        auto block = [&] (std::initializer_list<juce::MidiMessage> midi)
        {
            out.clear();
            core.beginBlock();
            for (const auto& m : midi)
                core.addMidi (m, 0.0);
            EXPECT_TRUE (core.processBlock (out, 0, 512, true, true));
            EXPECT_TRUE (allFiniteIn (out));
        };

        block ({ juce::MidiMessage::noteOn (1, 69, 1.0f) }); // slot 0, the faulty voice: 440 Hz
        block ({ juce::MidiMessage::noteOn (1, 81, 1.0f) }); // slot 1: 880 Hz
        EXPECT_EQ (core.getSlotState (0).note, 69);
        EXPECT_EQ (core.getSlotState (1).note, 81);
        const float bothBefore = out.getRMSLevel (0, 0, 512);

        block ({}); // slot 0 passes its 1200th gated sample here
        EXPECT_EQ (core.getRunawayCount(), 1u);
        EXPECT_NEAR (out.getRMSLevel (0, 0, 512), 1.0f / std::sqrt (2.0f), 0.02f); // slot 1 alone
        EXPECT_NEAR (zeroCrossingHz (out.getReadPointer (0), 512, 48000.0), 880.0, 100.0);

        block ({}); // cleared: both sound again
        EXPECT_NEAR (out.getRMSLevel (0, 0, 512), bothBefore, 0.05f);
        EXPECT_EQ (core.getRunawayCount(), 1u); // it blows up once

        block ({ juce::MidiMessage::noteOff (1, 69) });
        for (int i = 0; i < 30; ++i) // rings out, then is free again
            block ({});
        block ({ juce::MidiMessage::noteOn (1, 57, 1.0f) });
        EXPECT_EQ (core.getSlotState (0).note, 57); // the faulty voice's next note
        block ({ juce::MidiMessage::noteOff (1, 81) });
        for (int i = 0; i < 30; ++i)
            block ({});
        EXPECT_NEAR (out.getRMSLevel (0, 0, 512), 1.0f / std::sqrt (2.0f), 0.02f);
        EXPECT_NEAR (zeroCrossingHz (out.getReadPointer (0), 512, 48000.0), 220.0, 100.0);
        EXPECT_EQ (core.getRunawayCount(), 1u);
    }
}

// An effect whose output turns non-finite passes silence for that piece and
// starts again from a cleared state; a finite effect is never touched.
TEST (NonFiniteGuard, AnEffectThatTurnsNonFiniteIsSilencedAndCleared)
{
    FaustFxCore fx;
    fx.setDesignSource ([] (const std::string&)
    {
        FaustDspBuild b;
        b.dsp.reset (new test::TestEffect ({}));
        b.builtIn = true;
        return b;
    });
    fx.setDspName ("fx_test");
    fx.initialise (48000.0, 512);
    juce::AudioBuffer<float> io (2, 512);
    auto fill = [&] { for (int c = 0; c < 2; ++c) for (int i = 0; i < 512; ++i) io.setSample (c, i, 0.25f); };

    fill();
    ASSERT_TRUE (fx.processBlock (io, 0, 512, true));
    EXPECT_FLOAT_EQ (io.getSample (1, 100), 0.25f);
    EXPECT_EQ (fx.getRunawayCount(), 0u);

    fx.setParameterByName ("gain", std::numeric_limits<float>::infinity()); // 0.25 x inf
    fill();
    ASSERT_TRUE (fx.processBlock (io, 0, 512, true));
    EXPECT_TRUE (allFiniteIn (io));
    EXPECT_EQ (io.getMagnitude (0, 512), 0.0f);
    EXPECT_EQ (fx.getRunawayCount(), 1u);

    // non-finite input is caught the same way, one count per computed piece
    fx.setParameterByName ("gain", 1.0f);
    fill();
    io.setSample (0, 7, std::numeric_limits<float>::quiet_NaN());
    ASSERT_TRUE (fx.processBlock (io, 0, 512, true));
    EXPECT_TRUE (allFiniteIn (io));
    EXPECT_EQ (fx.getRunawayCount(), 2u);

    // An output past the bound (600 x 2) is silenced too, and a piece fed in
    // past it passes as silence whatever the effect would make of it (here
    // half of it, well below the bound).
    auto fillWith = [&] (float v) { for (int c = 0; c < 2; ++c) for (int i = 0; i < 512; ++i) io.setSample (c, i, v); };
    fx.setParameterByName ("gain", 2.0f);
    fillWith (600.0f);
    ASSERT_TRUE (fx.processBlock (io, 0, 512, true));
    EXPECT_EQ (io.getMagnitude (0, 512), 0.0f);
    EXPECT_EQ (fx.getRunawayCount(), 3u);
    fx.setParameterByName ("gain", 0.5f);
    fillWith (1500.0f);
    io.setSample (1, 300, 4000.0f);
    ASSERT_TRUE (fx.processBlock (io, 0, 512, true));
    EXPECT_EQ (io.getMagnitude (0, 512), 0.0f);
    EXPECT_EQ (fx.getRunawayCount(), 4u);
    fillWith (0.25f);
    ASSERT_TRUE (fx.processBlock (io, 0, 512, true));
    EXPECT_FLOAT_EQ (io.getSample (0, 100), 0.125f) << "the next piece passes as before";
    EXPECT_EQ (fx.getRunawayCount(), 4u);
    // A piece at the bound passes.
    fx.setParameterByName ("gain", 1.0f);
    fillWith (-1000.0f);
    ASSERT_TRUE (fx.processBlock (io, 0, 512, true));
    EXPECT_FLOAT_EQ (io.getSample (1, 511), -1000.0f);
    EXPECT_EQ (fx.getRunawayCount(), 4u);
}

// The guard on the audio path allocates nothing, NaN, runaway or not.
TEST (NonFiniteGuard, TheGuardAllocatesNothing)
{
    for (float runawayGain : { 0.0f, 1.0e6f })
    {
        test::TestVoiceConfig config;
        config.nanAfterGatedSamples = 700;
        config.runawayGain = runawayGain;
        FaustInstrumentCore core;
        core.setDesignSource (voiceSource (config));
        FaustInstrumentSettings s;
        s.dspName = "blowup";
        core.setSettings (s);
        core.initialise (48000.0, 512);
        juce::AudioBuffer<float> out (2, 512);
        const auto on = juce::MidiMessage::noteOn (1, 60, 1.0f);
        test::resetCountedAllocations();
        test::setCountAllocationsOnThisThread (true);
        for (int b = 0; b < 6; ++b)
        {
            out.clear();
            core.beginBlock();
            if (b == 0)
                core.addMidi (on, 0.0);
            core.processBlock (out, 0, 512, true, true);
        }
        test::setCountAllocationsOnThisThread (false);
        EXPECT_EQ (test::countedAllocations(), 0);
        EXPECT_EQ (core.getRunawayCount(), 1u);
    }
}

// ---------------------------------------------------------------------------
// Through the engine

// A track whose design blows up on one voice, beside a clean track: the master
// stays finite, the clean track's stem is bit-identical to a render without
// the faulty track, the faulty track's other voices and the faulty voice's
// later note sound, and one line is printed.
TEST_F (PluginEngineFixture, ANonFiniteVoiceNeverReachesTheOtherTracksOrTheMaster)
{
    constexpr double rate = 44100.0;
    auto buildEdit = [&] (bool withFaultyTrack)
    {
        makeEdit(); // 120 bpm: a beat lasts 0.5 s
        if (withFaultyTrack)
        {
            test::TestVoiceConfig config;
            config.nanAfterGatedSamples = static_cast<long long> (0.25 * rate);
            auto faulty = insert<FaustInstrumentPlugin> (track (0), "faustInstrument", { { "dsp", "blowup" }, { "voices", 4 } }, 0);
            faulty->getCore().setDesignSource (voiceSource (config));
            addNotes (track (0), { { 60, 0.0, 2.0 }, { 64, 0.0, 2.0 }, { 67, 0.0, 2.0 }, { 72, 3.0, 1.0 } }, 2.5);
        }
        // the clean track keeps its place (and so its noise seed) either way
        track (1);
        insert<FaustInstrumentPlugin> (track (1), "faustInstrument", { { "dsp", "pad_warm" } }, 0);
        addNotes (track (1), { { 48, 0.0, 4.0 }, { 55, 1.0, 3.0 } }, 2.5);
    };
    auto renderTracks = [&] (juce::Array<audio::EditItemID> tracks)
    {
        audio::Renderer::Parameters p (*edit);
        p.time = { 0.0, 2.2 };
        p.sampleRateForAudio = rate;
        p.tracksToDo = tracks;
        juce::AudioBuffer<float> out;
        const auto result = audio::Renderer::renderToBuffer (p, out);
        EXPECT_TRUE (result.wasOk()) << result.getErrorMessage();
        return out;
    };

    test::StderrCapture err;
    buildEdit (true);
    auto* faulty = dynamic_cast<FaustInstrumentPlugin*> (track (0).pluginList[0]);
    ASSERT_NE (faulty, nullptr);

    const auto mix = renderTracks ({});
    ASSERT_GT (mix.getNumSamples(), 0);
    EXPECT_TRUE (allFiniteIn (mix));
    EXPECT_GT (mix.getRMSLevel (0, 0, mix.getNumSamples()), 0.05f);
    EXPECT_EQ (faulty->getCore().getRunawayCount(), 1u);

    const auto faultyStem = renderTracks ({ track (0).itemID });
    EXPECT_TRUE (allFiniteIn (faultyStem));
    auto rms = [&] (double from, double to)
    { return faultyStem.getRMSLevel (0, static_cast<int> (from * rate), static_cast<int> ((to - from) * rate)); };
    const float threeNotesBefore = rms (0.05, 0.24);
    EXPECT_GT (threeNotesBefore, 0.3f);
    EXPECT_NEAR (rms (0.30, 0.95), threeNotesBefore, 0.1f * threeNotesBefore); // all three sound on
    EXPECT_NEAR (rms (1.6, 1.95), 0.787f / std::sqrt (2.0f), 0.03f);          // the later note, on the faulty voice
    EXPECT_NEAR (fundamentalHz (faultyStem.getReadPointer (0, static_cast<int> (1.6 * rate)), 8192, rate), 523.25, 3.0);

    const auto cleanStem = renderTracks ({ track (1).itemID });
    buildEdit (false);
    const auto cleanAlone = renderTracks ({ track (1).itemID });
    ASSERT_EQ (cleanStem.getNumSamples(), cleanAlone.getNumSamples());
    EXPECT_GT (cleanAlone.getRMSLevel (0, 0, cleanAlone.getNumSamples()), 0.01f);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < cleanAlone.getNumSamples(); ++i)
            ASSERT_EQ (cleanStem.getSample (c, i), cleanAlone.getSample (c, i)) << "channel " << c << " sample " << i;
    edit.reset();

    // The faulty plug-in was deleted with its edit: its line went out once,
    // though it blew up in two renders.
    EXPECT_EQ (countLines (err.text(), "[faust] blowup" + guardLine), 1) << err.text();
}

// While the program runs, the line comes from the message thread's poll, at
// most once a second however often the voice blows up.
TEST_F (PluginEngineFixture, TheGuardLineComesFromTheMessageThreadAtMostOnceASecond)
{
    test::TestVoiceConfig config;
    config.nanAfterGatedSamples = 2000;
    config.faultyInstance = -1; // each render builds the design anew, and it blows up again
    makeEdit();
    auto faulty = insert<FaustInstrumentPlugin> (track (0), "faustInstrument", { { "dsp", "blowup" }, { "voices", 1 } }, 0);
    faulty->getCore().setDesignSource (voiceSource (config));
    addNotes (track (0), { { 60, 0.0, 4.0 } }, 2.0);

    test::StderrCapture err;
    render (2.0);
    EXPECT_EQ (faulty->getCore().getRunawayCount(), 1u);
    EXPECT_TRUE (waitFor ([&] { return countLines (err.sofar(), guardLine) == 1; }));
    render (2.0); // blows up again in the next render (a fresh build)
    EXPECT_EQ (faulty->getCore().getRunawayCount(), 2u);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (300);
    EXPECT_EQ (countLines (err.sofar(), guardLine), 1) << "not within the same second";
    EXPECT_TRUE (waitFor ([&] { return countLines (err.sofar(), guardLine) == 2; }));
    EXPECT_EQ (countLines (err.text(), "[faust] blowup" + guardLine), 2) << err.text();
}

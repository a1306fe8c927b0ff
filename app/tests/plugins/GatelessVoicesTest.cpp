// Designs without a "gate" control (and without any of the other controls
// notes drive) played hard: notes back to back at one sample, a note-on and
// its note-off at one sample, many notes in one block, with sample-accurate
// timing on and off. The host must never write through a missing zone.
#include "EnginePluginSupport.h"
#include "Support/GatelessVoices.h"
#include "plugins/FaustDesignRegistry.h"
#include "plugins/FaustInstrumentCore.h"
#include "plugins/FaustInstrumentPlugin.h"
#include <gtest/gtest.h>

using namespace mivodaw;
using namespace mivodaw::plugins;
using namespace mivodaw::test;

namespace
{
constexpr double rate = 48000.0;

juce::MidiMessage gateOn (int note, int vel = 100) { return juce::MidiMessage::noteOn (1, note, static_cast<juce::uint8> (vel)); }
juce::MidiMessage gateOff (int note) { return juce::MidiMessage::noteOff (1, note); }

struct Timed
{
    int offset;
    juce::MidiMessage message;
};

// The three ways notes meet at one sample, as blocks of MIDI.
struct Scenario
{
    const char* name;
    std::vector<std::vector<Timed>> blocks;
};

std::vector<Scenario> scenarios()
{
    std::vector<Timed> many;
    for (int i = 0; i < 40; ++i)
    {
        many.push_back ({ i * 11, gateOn (40 + i % 30) });
        if (i % 2 == 1)
            many.push_back ({ i * 11 + 3, gateOff (40 + (i - 1) % 30) });
    }
    return {
        { "back to back, other pitch", { { { 0, gateOn (60) } }, { { 100, gateOff (60) }, { 100, gateOn (62) } }, { { 200, gateOff (62) } }, {} } },
        { "back to back, same pitch", { { { 0, gateOn (60) } }, { { 100, gateOff (60) }, { 100, gateOn (60) } }, { { 50, gateOff (60) } }, {} } },
        { "on and off in one sample", { { { 64, gateOn (67) }, { 64, gateOff (67) }, { 64, gateOn (67) } }, { { 0, gateOff (67) } }, {} } },
        { "many notes in one block", { many, { { 0, gateOn (72) }, { 0, gateOff (72) } }, {} } },
    };
}

FaustDesignSource gatelessSource (GatelessVoiceConfig config)
{
    return [config] (const std::string& name)
    {
        FaustDspBuild b;
        if (! name.empty())
        {
            b.dsp.reset (new GatelessVoice (config));
            b.builtIn = true;
        }
        return b;
    };
}


} // namespace

// Core level: every gateless shape, every scenario, sample-accurate timing on
// and off. The blocks render, stay finite, and the voice sounds.
TEST (GatelessVoices, NotesMeetingAtOneSampleNeverWriteThroughAMissingGate)
{
    GatelessVoiceConfig noGate;
    GatelessVoiceConfig bare;
    bare.hasFreq = bare.hasGain = false;
    bare.name = "bare_tone";
    GatelessVoiceConfig legatoOnly;
    legatoOnly.hasLegato = true;
    legatoOnly.outputs = 2;
    const std::vector<std::pair<const char*, GatelessVoiceConfig>> voices {
        { "freq and gain, no gate", noGate }, { "no control at all", bare }, { "legato, no gate, stereo", legatoOnly }
    };

    for (const char* accurate : { "1", "0" })
    {
        ScopedEnv env ("MIVODAW_SAMPLE_ACCURATE", accurate);
        for (const auto& [voiceName, config] : voices)
            for (const auto& scenario : scenarios())
            {
                SCOPED_TRACE (std::string (voiceName) + " / " + scenario.name + " / sample accurate " + accurate);
                FaustInstrumentCore core;
                core.setDesignSource (gatelessSource (config));
                FaustInstrumentSettings s;
                s.dspName = "gateless";
                core.setSettings (s);
                core.initialise (rate, 512);
                ASSERT_TRUE (core.hasPrototype());
                EXPECT_EQ (core.getNumClones(), 0); // no gate: no pool

                juce::AudioBuffer<float> out (2, 512);
                float loudest = 0.0f;
                for (const auto& midi : scenario.blocks)
                {
                    out.clear();
                    core.beginBlock();
                    for (const auto& t : midi)
                        core.addMidi (t.message, t.offset / rate);
                    ASSERT_TRUE (core.processBlock (out, 0, 512, true, true));
                    for (int c = 0; c < 2; ++c)
                        for (int i = 0; i < 512; ++i)
                            ASSERT_TRUE (std::isfinite (out.getSample (c, i)));
                    loudest = std::max (loudest, out.getMagnitude (0, 0, 512));
                }
                EXPECT_GT (loudest, 0.05f);
            }
    }
}

// The host's retrigger gap (a slot whose gate just dropped renders a few
// samples before its next note) is kept for a gateless design: the samples
// still come, only the write to the missing gate is skipped.
TEST (GatelessVoices, TheRetriggerGapStillRendersForAGatelessDesign)
{
    FaustInstrumentCore core;
    core.setDesignSource (gatelessSource ({}));
    FaustInstrumentSettings s;
    s.dspName = "gateless";
    core.setSettings (s);
    core.initialise (rate, 512);

    juce::AudioBuffer<float> out (1, 512);
    out.clear();
    core.beginBlock();
    core.addMidi (gateOn (69), 0.0);
    core.addMidi (gateOff (69), 100 / rate);
    core.addMidi (gateOn (81), 100 / rate);
    ASSERT_TRUE (core.processBlock (out, 0, 512, true, true));
    EXPECT_EQ (core.getSlotState (0).note, 81);
    EXPECT_FLOAT_EQ (core.getSlotZoneValue (0, "freq"), 880.0f);
    // the gap rendered at the old pitch, then the new one sounds
    EXPECT_GT (out.getMagnitude (0, 100, 8), 0.0f);
    EXPECT_GT (out.getMagnitude (0, 200, 300), 0.05f);
}

// ---------------------------------------------------------------------------
// Through the engine: every registered design and a run-time compiled source
// without a gate.

namespace
{
std::vector<std::string> everyDesignAndAGatelessSource()
{
    auto names = faust::builtInDesignNames();
    names.push_back ("jit_gateless");
    return names;
}

std::string testNameOf (const ::testing::TestParamInfo<std::string>& info)
{
    auto n = info.param;
    for (auto& ch : n)
        if (! std::isalnum (static_cast<unsigned char> (ch)))
            ch = '_';
    return n;
}

class EveryDesignNotesAtOneSample : public PluginEngineFixture, public ::testing::WithParamInterface<std::string>
{
};
} // namespace

TEST_P (EveryDesignNotesAtOneSample, RendersFiniteAudioThroughTheEngine)
{
    ScopedEnv root ("MIVODAW_ROOT", fixturesFolder().getChildFile ("plugins/root").getFullPathName().toRawUTF8());
    for (const char* accurate : { "1", "0" })
    {
        SCOPED_TRACE (std::string ("sample accurate ") + accurate);
        ScopedEnv env ("MIVODAW_SAMPLE_ACCURATE", accurate);
        makeEdit(); // 120 bpm: a beat lasts 0.5 s
        auto voice = insert<FaustInstrumentPlugin> (track (0), "faustInstrument", { { "dsp", juce::String (GetParam()) } }, 0);
        ASSERT_NE (voice, nullptr);

        auto clip = track (0).insertMIDIClip ({ 0.0, 2.0 });
        auto& seq = clip->getSequence();
        seq.addNote (60, 0.0, 0.5, 100, 0, nullptr); // back to back, other pitch
        seq.addNote (62, 0.5, 0.5, 100, 0, nullptr);
        seq.addNote (64, 1.0, 0.5, 100, 0, nullptr); // back to back, same pitch
        seq.addNote (64, 1.5, 0.5, 100, 0, nullptr);
        seq.addNote (67, 2.0, 0.0, 100, 0, nullptr); // on and off at one sample
        seq.addNote (67, 2.0, 0.25, 90, 0, nullptr);
        for (int i = 0; i < 24; ++i)                  // many notes inside one block
            seq.addNote (40 + i, 2.5 + i * 0.0004, 0.1 + (i % 3) * 0.0004, 80, 0, nullptr);

        const auto out = render (2.0, rate);
        ASSERT_EQ (out.getNumSamples(), static_cast<int> (2.0 * rate));
        for (int c = 0; c < out.getNumChannels(); ++c)
            for (int i = 0; i < out.getNumSamples(); ++i)
                ASSERT_TRUE (std::isfinite (out.getSample (c, i))) << "channel " << c << " sample " << i;
        if (GetParam() == "jit_gateless")
        {
            EXPECT_GT (out.getRMSLevel (0, 0, out.getNumSamples()), 0.02f);
        }
        edit.reset();
    }
}

INSTANTIATE_TEST_SUITE_P (Designs, EveryDesignNotesAtOneSample, ::testing::ValuesIn (everyDesignAndAGatelessSource()), testNameOf);

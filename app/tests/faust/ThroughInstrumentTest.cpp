// The synth designs played through the Faust instrument's voice engine: MIDI
// notes in, the design's voice modes from its metadata, the pitch out.
#include "DesignProbe.h"

#include "faust/synths/SynthDesigns.h"
#include "plugins/FaustInstrumentCore.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace mivodaw;
using namespace mivodaw::plugins;

namespace
{
// A name outside the synth list comes back with no dsp and builtIn still false, which is why the
// first test below asserts hasPrototype() before anything else.
FaustDesignSource synthSource()
{
    return [] (const std::string& name) {
        FaustDspBuild b;
        for (const auto& e : faust::synthDesigns())
            if (name == e.name)
            {
                b.dsp.reset (e.create());
                b.builtIn = true;
            }
        return b;
    };
}

// The design source is installed before the settings name a design, and both are in place before
// initialise. The left channel piles up over successive render calls, so sample offsets in the
// tests count from the first block ever rendered.
struct Instrument
{
    explicit Instrument (const char* design)
    {
        core.setDesignSource (synthSource());
        FaustInstrumentSettings s;
        s.dspName = design;
        core.setSettings (s);
        core.initialise (48000.0, 512);
    }

    // Renders blocks of 512; the MIDI goes into the first block.
    void render (int blocks, std::initializer_list<juce::MidiMessage> midi = {})
    {
        juce::AudioBuffer<float> buffer (2, 512);
        for (int b = 0; b < blocks; ++b)
        {
            buffer.clear();
            core.beginBlock();
            if (b == 0)
                for (const auto& m : midi)
                    core.addMidi (m, 0.0);
            // A failed ASSERT in a helper leaves the helper, not the test that called it, so the
            // checks after render still run, on a shorter recording.
            ASSERT_TRUE (core.processBlock (buffer, 0, 512, true, true));
            left.insert (left.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + 512);
        }
    }

    FaustInstrumentCore core;
    std::vector<float> left;
};

// Equal temperament around note 69: note 45 lies 24 semitones below it, so 440 / 4 = 110 Hz.
double hzOf (int note) { return 440.0 * std::pow (2.0, (note - 69) / 12.0); }
} // namespace

TEST (ThroughInstrument, Acid303PlaysItsNoteMonophonically)
{
    Instrument i ("acid303");
    ASSERT_TRUE (i.core.hasPrototype());
    EXPECT_TRUE (i.core.isPrototypeBuiltIn());
    EXPECT_TRUE (i.core.getModes().mono);
    EXPECT_EQ (i.core.getNumClones(), 0);
    i.render (100, { juce::MidiMessage::noteOn (1, 45, (juce::uint8) 100) });
    // Analysis starts at sample 9600, 0.2 s in, past the attack. The search range of 7 % either
    // way is wider than a semitone (about 6 %), so a voice one note off would be found and then
    // fail the 0.1 % tolerance.
    EXPECT_NEAR (test::peakFrequency (i.left, 9600, i.left.size(), 48000, hzOf (45) * 0.93, hzOf (45) * 1.07), hzOf (45),
                 hzOf (45) * 1.0e-3);
}

TEST (ThroughInstrument, SupersawPlaysAChordOnItsVoicePool)
{
    Instrument i ("supersaw");
    EXPECT_FALSE (i.core.getModes().mono);
    EXPECT_EQ (i.core.getNumClones(), 11);
    i.render (100, { juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), juce::MidiMessage::noteOn (1, 64, (juce::uint8) 100),
                     juce::MidiMessage::noteOn (1, 67, (juce::uint8) 100) });
    for (int note : { 60, 64, 67 })
    {
        const double hz = hzOf (note);
        EXPECT_GT (test::amplitudeAt (i.left, 9600, i.left.size(), 48000, hz), 0.02) << note;
    }
    // Nothing at a note that was not played.
    EXPECT_LT (test::amplitudeAt (i.left, 9600, i.left.size(), 48000, hzOf (62)), 0.005);
}

TEST (ThroughInstrument, VoiceModesComeFromTheDesignsMetadata)
{
    Instrument slide ("sub_808_slide");
    EXPECT_TRUE (slide.core.getModes().mono);
    EXPECT_TRUE (slide.core.getModes().legato);
    Instrument drop ("subdrop");
    EXPECT_TRUE (drop.core.getModes().oneShot);
    Instrument sine ("test_sine"); // no gate: no pool; any note plays its fixed tone
    EXPECT_EQ (sine.core.getNumClones(), 0);
    sine.render (50, { juce::MidiMessage::noteOn (1, 30, (juce::uint8) 100) });
    // Note 30 would be 46.2 Hz, so a peak at 440 Hz shows that the tone ignores the note.
    EXPECT_NEAR (test::peakFrequency (sine.left, 4800, sine.left.size(), 48000, 400, 480), 440.0, 0.05);
}

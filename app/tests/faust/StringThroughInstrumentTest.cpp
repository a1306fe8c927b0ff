// The string designs played through the Faust instrument's voice engine: a
// plucked string's voice rings on after its note-off until it is silent and
// is freed then; a bowed voice releases; a chord takes three voices.
#include "StringProbe.h"

#include "faust/strings/StringDesigns.h"
#include "plugins/FaustInstrumentCore.h"

#include <gtest/gtest.h>

using namespace mivodaw;
using namespace mivodaw::plugins;

namespace
{
struct StringInstrument
{
    explicit StringInstrument (const char* design)
    {
        core.setDesignSource ([] (const std::string& name) {
            FaustDspBuild b;
            for (const auto& e : faust::stringDesigns())
                if (name == e.name)
                {
                    b.dsp.reset (e.create());
                    b.builtIn = true;
                }
            return b;
        });
        FaustInstrumentSettings s;
        s.dspName = design;
        core.setSettings (s);
        core.initialise (48000.0, 512);
    }

    // Renders one block of 512 with the MIDI at its start; keeps the left channel.
    void block (std::initializer_list<juce::MidiMessage> midi = {})
    {
        juce::AudioBuffer<float> buffer (2, 512);
        buffer.clear();
        core.beginBlock();
        for (const auto& m : midi)
            core.addMidi (m, 0.0);
        ASSERT_TRUE (core.processBlock (buffer, 0, 512, true, true));
        left.insert (left.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + 512);
    }

    int slotsWith (bool (*test) (const VoiceState&)) const
    {
        int n = 0;
        for (int slot = 0; slot < core.getNumSlots(); ++slot)
            n += test (core.getSlotState (slot)) ? 1 : 0;
        return n;
    }

    FaustInstrumentCore core;
    std::vector<float> left;
};

bool holding (const VoiceState& s) { return s.note >= 0; }
bool ringing (const VoiceState& s) { return s.note < 0 && s.releasing; }
} // namespace

TEST (StringThroughInstrument, APluckedVoiceRingsOnAfterItsNoteOffUntilItIsFreed)
{
    StringInstrument i ("nylon_guitar");
    EXPECT_FALSE (i.core.getModes().mono);
    i.block ({ juce::MidiMessage::noteOn (1, 57, (juce::uint8) 110) });
    for (int b = 0; b < 46; ++b)
        i.block();
    ASSERT_EQ (i.slotsWith (holding), 1);
    i.block ({ juce::MidiMessage::noteOff (1, 57) });
    EXPECT_EQ (i.slotsWith (ringing), 1);

    // Ring on, block by block, until the host frees the voice.
    int blocksRinging = 0;
    while (i.slotsWith (ringing) > 0 && blocksRinging < 48000)
    {
        i.block();
        ++blocksRinging;
    }
    EXPECT_EQ (i.slotsWith (ringing), 0);
    EXPECT_GT (blocksRinging * 512, 48000 * 2); // seconds of ring after the note
    const size_t freed = i.left.size();
    EXPECT_GT (test::peakAbs (i.left, 48 * 512, 60 * 512), 0.01f);
    for (int b = 0; b < 20; ++b)
        i.block();
    EXPECT_EQ (test::peakAbs (i.left, freed, i.left.size()), 0.0f);
}

TEST (StringThroughInstrument, ABowedVoiceReleasesAtItsNoteOff)
{
    StringInstrument i ("erhu");
    i.block ({ juce::MidiMessage::noteOn (1, 62, (juce::uint8) 100) });
    for (int b = 0; b < 40; ++b)
        i.block();
    i.block ({ juce::MidiMessage::noteOff (1, 62) });
    const size_t off = i.left.size() - 512;
    // The release is 0.2 s; the output is exactly 0 after it, and the voice
    // is freed once the host has seen enough silent blocks.
    for (int b = 0; b < 60; ++b)
        i.block();
    EXPECT_GT (test::peakAbs (i.left, off, off + 2400), 0.01f);
    EXPECT_EQ (test::peakAbs (i.left, off + 9600 + 512, i.left.size()), 0.0f);
    EXPECT_EQ (i.slotsWith (ringing), 0);
}

TEST (StringThroughInstrument, AChordOnTheDiscoStringsTakesThreeVoices)
{
    StringInstrument i ("strings_disco");
    i.block ({ juce::MidiMessage::noteOn (1, 57, (juce::uint8) 100), juce::MidiMessage::noteOn (1, 61, (juce::uint8) 100),
               juce::MidiMessage::noteOn (1, 64, (juce::uint8) 100) });
    for (int b = 0; b < 90; ++b)
        i.block();
    EXPECT_EQ (i.slotsWith (holding), 3);
    for (int note : { 57, 61, 64 })
        EXPECT_GT (test::amplitudeAt (i.left, 12000, i.left.size(), 48000, 440.0 * std::pow (2.0, (note - 69) / 12.0)), 0.005)
            << note;
}

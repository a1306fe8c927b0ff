#pragma once
// The voice of the tests' stand-in synths: one sine per held MIDI note,
// played from a block's MIDI. A note-on sets the note's gain (velocity times
// a scale) and restarts its phase at 0, a note-off silences the note,
// all-notes-off every note; the block is rendered in pieces cut at each
// message's time. A synth supplies a note's sample from its gain and phase;
// the sum over the sounding notes is added to every channel where it is not
// zero (a silent block leaves the buffer marked clear).
#include "audioengine/Plugin.h"
#include <array>
#include <cmath>

namespace mivodaw::test
{
class SineVoices
{
public:
    void prepare (double rate)
    {
        sampleRate = rate;
        gains.fill (0.0f);
        phases.fill (0.0);
    }

    // sampleOf (gain, phase) -> the note's sample; gain * sin (phase) is a plain sine.
    template <typename SampleOf>
    void render (const audio::PluginRenderContext& rc, float velocityScale, SampleOf&& sampleOf)
    {
        if (rc.destBuffer == nullptr)
            return;

        int pos = 0;
        auto renderTo = [&] (int end)
        {
            for (int i = pos; i < end; ++i)
            {
                float v = 0.0f;

                for (size_t note = 0; note < 128; ++note)
                {
                    if (gains[note] <= 0.0f)
                        continue;

                    v += sampleOf (gains[note], phases[note]);
                    phases[note] += juce::MathConstants<double>::twoPi * juce::MidiMessage::getMidiNoteInHertz ((int) note) / sampleRate;
                }

                if (v != 0.0f)
                    for (int ch = 0; ch < rc.destBuffer->getNumChannels(); ++ch)
                        rc.destBuffer->addSample (ch, rc.bufferStartSample + i, v);
            }

            pos = end;
        };

        if (rc.bufferForMidiMessages != nullptr)
        {
            for (auto& m : *rc.bufferForMidiMessages)
            {
                renderTo (juce::jlimit (pos, rc.bufferNumSamples, (int) std::llround (m.getTimeStamp() * sampleRate)));

                if (m.isNoteOn())
                {
                    gains[(size_t) m.getNoteNumber()] = m.getFloatVelocity() * velocityScale;
                    phases[(size_t) m.getNoteNumber()] = 0.0;
                }
                else if (m.isNoteOff())
                {
                    gains[(size_t) m.getNoteNumber()] = 0.0f;
                }
                else if (m.isAllNotesOff())
                {
                    gains.fill (0.0f);
                }
            }
        }

        renderTo (rc.bufferNumSamples);
    }

    int numSounding() const
    {
        int n = 0;

        for (auto g : gains)
            if (g > 0.0f)
                ++n;

        return n;
    }

    double getSampleRate() const noexcept { return sampleRate; }

private:
    double sampleRate = 44100.0;
    std::array<float, 128> gains {};
    std::array<double, 128> phases {};
};
} // namespace mivodaw::test

#pragma once
// The metronome and the count-in.
//
// Click settings are properties of the edit (Edit::clickTrackEnabled,
// clickTrackRecordingOnly, clickTrackEmphasiseBars, clickTrackGain); the
// count-in mode is the engine property "countInMode" (Edit::setCountInMode).
//
// The click sounds on every beat of the time signature (its denominator's
// note) while the transport plays, or only while it records when
// "recording only" is set; with "emphasise bars" the first beat of each bar
// is higher and the others softer. Its gain is linear (0..1). It is added
// to the output after the master chain and volume, sample-accurate, and is not
// part of offline renders unless asked for (Renderer::Parameters::includeClick).
//
// Count-in modes: 0 none, 1 one bar, 2 two bars, 3 two beats, 4 one beat; a
// bar counts as many beats as the numerator of the time signature where
// recording starts (two bars in 4/4 are 8 beats, in 6/8 12). A recording with
// a count-in starts playback that many beats early with the click sounding,
// whatever the click settings, and records from the original position.
#include "TempoSequence.h"
#include <juce_audio_basics/juce_audio_basics.h>

namespace mivodaw::audio
{
enum class CountIn
{
    none = 0,
    oneBar = 1,
    twoBar = 2,
    twoBeat = 3,
    oneBeat = 4
};

// Count-in beats of a mode for a time signature numerator.
int getNumCountInBeats (CountIn, int numerator) noexcept;

// Makes the click sounds and plays them (engine internal; the audio thread
// only, after prepare on the message thread).
class ClickGenerator : public juce::ReferenceCountedObject
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<ClickGenerator>;

    explicit ClickGenerator (double sampleRate);

    double getSampleRate() const noexcept { return sampleRate; }

    // Adds the clicks of engine beats in [startBeat, endBeat) to the buffer
    // (samples 0..numSamples from edit sample startSample), and the tail of
    // a click that began earlier.
    void process (juce::AudioBuffer<float>&, int numSamples, std::int64_t startSample, double startBeat, double endBeat,
                  const TempoTable&, bool soundNewClicks, bool emphasiseBars, float gain) noexcept;

    void reset() noexcept { playing = -1; }

private:
    const double sampleRate;
    juce::AudioBuffer<float> barClick, beatClick;
    const juce::AudioBuffer<float>* current = nullptr;
    int playing = -1; // position in the current click, -1 when none
    float currentGain = 1.0f;
};
} // namespace mivodaw::audio

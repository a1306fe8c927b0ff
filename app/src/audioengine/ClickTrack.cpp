/*
 * Renders two short sine bursts when the generator is built, mixes them into audio blocks on the
 * beats, and turns count-in modes into a number of beats. process walks a block from beat to beat,
 * playing out the earlier click before it switches to the next. A click cut off by the block's end
 * carries on in the following call through current, playing and currentGain, so calls have to come
 * in playback order, with reset() to drop a tail.
 */
#include "ClickTrack.h"
#include <cmath>

namespace mivodaw::audio
{
int getNumCountInBeats (CountIn mode, int numerator) noexcept
{
    numerator = juce::jmax (1, numerator);

    switch (mode)
    {
        case CountIn::oneBar:  return numerator;
        case CountIn::twoBar:  return 2 * numerator;
        case CountIn::twoBeat: return 2;
        case CountIn::oneBeat: return 1;
        case CountIn::none:
        default:               return 0;
    }
}

namespace
{
void makeClick (juce::AudioBuffer<float>& b, double sr, double hz, double seconds)
{
    // At 48 kHz, 0.05 s gives 2400 samples; the fade-in below covers the first 24 of them.
    const int n = (int) (seconds * sr);
    b.setSize (1, n);

    for (int i = 0; i < n; ++i)
    {
        const double t = i / sr;
        const double env = std::exp (-t * 90.0) * juce::jmin (1.0, i / (0.0005 * sr)); // a soft edge, then a fast decay
        b.setSample (0, i, (float) (env * std::sin (juce::MathConstants<double>::twoPi * hz * t)));
    }
}
} // namespace

ClickGenerator::ClickGenerator (double sr) : sampleRate (sr)
{
    makeClick (barClick, sr, 1760.0, 0.05);
    makeClick (beatClick, sr, 1320.0, 0.05);
}

void ClickGenerator::process (juce::AudioBuffer<float>& out, int numSamples, std::int64_t startSample, double startBeat, double endBeat,
                              const TempoTable& tempo, bool soundNewClicks, bool emphasiseBars, float gain) noexcept
{
    // Mixes only samples from..to of the block, so a new beat cuts the old click short instead of
    // overlapping it.
    auto play = [&] (int from, int to)
    {
        if (current == nullptr || playing < 0 || from >= to)
            return;

        const int n = juce::jmin (to - from, current->getNumSamples() - playing);

        if (n > 0)
            for (int ch = 0; ch < juce::jmin (2, out.getNumChannels()); ++ch)
                out.addFrom (ch, from, *current, 0, playing, n, currentGain);

        playing += juce::jmax (0, n);

        if (playing >= current->getNumSamples())
            playing = -1;
    };

    int pos = 0;

    if (soundNewClicks)
    {
        // The tolerance keeps a beat that rounding put just before the block: a start of
        // 4.0000000001 still yields beat 4.
        for (double b = std::ceil (startBeat - 1.0e-9); b < endBeat; b += 1.0)
        {
            const auto at = (int) juce::jlimit ((std::int64_t) 0, (std::int64_t) numSamples,
                                                timeToSample (tempo.toTime (b), sampleRate) - startSample);
            play (pos, at);
            pos = at;

            const bool barStart = std::abs (tempo.getBarStartAtOrBefore (b) - b) < 1.0e-6;
            current = (emphasiseBars && barStart) ? &barClick : &beatClick;
            currentGain = gain * ((emphasiseBars && ! barStart) ? 0.6f : 1.0f);
            playing = 0;
        }
    }

    play (pos, numSamples);
}
} // namespace mivodaw::audio

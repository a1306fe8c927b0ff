/*
 * Estimates pitch by comparing the newest stretch of signal with earlier copies of itself. feed
 * fills the half-rate ring; detect unrolls it into x, scores every lag in range, picks a dip and
 * refines it to a fraction of a sample. reset must run first, because detect's scratch is empty
 * until then.
 */
#include "PitchDetector.h"
#include <cmath>

namespace mivodaw::plugins
{
void PitchDetector::reset (double rate)
{
    sampleRate = rate > 0.0 ? rate : 44100.0;
    const double fd = sampleRate / 2.0;
    // The lags cover about 60 to 1300 Hz: at 44100 Hz, fd is 22050 and they run from 16 to 367.
    // The cap of 3326 keeps lmax + window + 1 at 4095, within the ring.
    lmax = juce::jmin (static_cast<int> (fd / 60.0), 3326);
    lmin = juce::jmax (static_cast<int> (fd / 1300.0), 2);
    history.assign (ringSize, 0.0f);
    historyWrite = 0;
    normalisedDifference.assign (static_cast<size_t> (juce::jmax (lmax, 0) + 1), 1.0);
    x.assign (static_cast<size_t> (juce::jmin (lmax + window + 1, ringSize - 1)), 0.0f);
}

void PitchDetector::feed (const juce::AudioBuffer<float>& buffer, int start, int n) noexcept
{
    const int channels = buffer.getNumChannels();
    if (channels < 1)
        return;
    const float* a = buffer.getReadPointer (0, start);
    const float* b = buffer.getReadPointer (juce::jmin (1, channels - 1), start);
    for (int i = 0; i < n; i += 2)
    {
        history[static_cast<size_t> (historyWrite)] = channels > 1 ? 0.5f * (a[i] + b[i]) : a[i];
        historyWrite = (historyWrite + 1) % ringSize;
    }
}

float PitchDetector::detect (float& confidence) noexcept
{
    confidence = 0.0f;
    const int take = static_cast<int> (x.size());
    // historyWrite points at the oldest sample; adding ringSize keeps the index from going
    // negative before the modulo.
    for (int i = 0; i < take; ++i)
        x[static_cast<size_t> (i)] = history[static_cast<size_t> ((historyWrite - take + i + ringSize) % ringSize)];
    const float* w = x.data() + take - window; // the analysis window

    double energy = 0.0;
    for (int i = 0; i < window; ++i)
        energy += static_cast<double> (w[i]) * w[i];
    // An RMS below 0.0001 (-80 dB re full scale) counts as silence and gives no pitch.
    if (std::sqrt (energy / window) < 0.0001)
        return 0.0f;

    std::fill (normalisedDifference.begin(), normalisedDifference.end(), 1.0);
    if (lmin > lmax)
        return 0.0f;

    double running = 0.0, best = 1.0e9;
    int bestLag = -1;
    for (int lag = lmin; lag <= lmax; ++lag)
    {
        double d = 0.0;
        for (int i = 0; i < window; ++i)
        {
            const float diff = w[i - lag] - w[i];
            d += static_cast<double> (diff) * diff;
        }
        running += d;
        // Dividing by the running mean of the differences stops short lags from winning just
        // because neighbouring samples are alike. At the first lag, v equals the lag itself when d
        // is not tiny, for example 16.
        const double v = lag * d / juce::jmax (running, 1.0e-12);
        normalisedDifference[static_cast<size_t> (lag)] = v;
        if (v < best)
        {
            best = v;
            bestLag = lag;
        }
    }
    if (bestLag < 0 || best > 0.35)
        return 0.0f;

    // A signal also repeats at multiples of its period, so the best lag may lie an octave or more
    // too low. The first local dip under the threshold wins instead: a best of 0.2 allows 0.27, a
    // best of 0.02 allows 0.1.
    const double threshold = juce::jmax (1.35 * best, 0.1);
    int chosen = bestLag;
    for (int k = lmin + 1; k < bestLag; ++k)
    {
        const double v = normalisedDifference[static_cast<size_t> (k)];
        if (v < threshold && v <= normalisedDifference[static_cast<size_t> (k - 1)] && v <= normalisedDifference[static_cast<size_t> (k + 1)])
        {
            chosen = k;
            break;
        }
    }

    double period = chosen;
    if (chosen > lmin && chosen < lmax)
    {
        // A parabola through the three points finds the dip between lags: a = 0.3, c = 0.05, b =
        // 0.1 moves the period up by 0.33. A nearly flat curve keeps the whole lag, avoiding a
        // division by almost zero.
        const double a = normalisedDifference[static_cast<size_t> (chosen - 1)];
        const double b = normalisedDifference[static_cast<size_t> (chosen + 1)];
        const double c = normalisedDifference[static_cast<size_t> (chosen)];
        const double denom = a + b - 2.0 * c;
        if (std::abs (denom) > 1.0e-12)
            period = chosen + 0.5 * (a - b) / denom;
    }
    // Confidence comes from the deepest dip, even if an earlier one was chosen, and is at least
    // about 0.65 here.
    confidence = static_cast<float> (1.0 - best);
    // The period counts half-rate samples, so 100 at 44100 Hz gives 220.5 Hz.
    return static_cast<float> ((sampleRate / 2.0) / period);
}
} // namespace mivodaw::plugins

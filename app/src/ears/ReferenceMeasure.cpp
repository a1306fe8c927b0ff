/*
 * Reads the audio once, chunk by chunk, and takes a spectrum, a peak envelope and a gated loudness
 * from the same buffer. measureAudio derives the filters, block length and band edges from the
 * sample rate, then gathers band decibels, column peaks and filtered block energies. Filter state
 * and the open block carry over between chunks, so chunks must be read in order, while a spectrum
 * frame stays inside one chunk. The sums become loudness and band levels only after the loop.
 */
#include "ears/ReferenceMeasure.h"
#include "theme/SpectrumAnalysis.h"
#include <cmath>
#include <complex>

namespace mivodaw::ears
{
float bandCentreHz (int band) { return 30.0f * std::pow (600.0f, (float) band / 71.0f); }

std::pair<Biquad, Biquad> kWeightingFor (double fs)
{
    Biquad shelf, highPass;
    {
        // An angle per sample, so the corner stays at the same frequency at any rate. The shelf
        // passes DC at gain 1 and lifts the top by A squared, about 1.58 or 4 dB.
        const double w0 = 10568.157157295256 / fs;
        const double A = 1.2589140960092773;
        const double alpha = std::sin (w0) / 1.4143504739108392;
        const double c = std::cos (w0);
        const double k = 2.2440268233773653 * alpha;
        const double a0 = (A + 1) - (A - 1) * c + k;
        shelf.b0 = A * ((A + 1) + (A - 1) * c + k) / a0;
        shelf.b1 = -2 * A * ((A - 1) + (A + 1) * c) / a0;
        shelf.b2 = A * ((A + 1) + (A - 1) * c - k) / a0;
        shelf.a1 = 2 * ((A - 1) - (A + 1) * c) / a0;
        shelf.a2 = ((A + 1) - (A - 1) * c - k) / a0;
    }
    {
        const double w0 = 239.6122302906118 / fs;
        const double alpha = std::sin (w0) / 1.0006540746477546;
        const double c = std::cos (w0);
        const double a0 = 1 + alpha;
        // The three b terms sum to zero, so a constant offset adds no lasting energy.
        highPass.b0 = (1 + c) / 2 / a0;
        highPass.b1 = -(1 + c) / a0;
        highPass.b2 = highPass.b0;
        highPass.a1 = -2 * c / a0;
        highPass.a2 = (1 - alpha) / a0;
    }
    return { shelf, highPass };
}

int loudnessBlockLength (double fs) { return std::max (1, (int) std::lround (fs * 0.1)); }

std::array<int, referenceBandCount + 1> spectrumBandEdges (double fs)
{
    std::array<int, referenceBandCount + 1> edges {};
    const float binWidth = (float) fs * 0.00048828125f;
    const auto toBin = [binWidth] (float hz) { return juce::jlimit (1, 1024, (int) std::floor (hz / binWidth)); };
    edges[0] = toBin (bandCentreHz (0) / 1.06f);
    for (int k = 1; k < referenceBandCount; ++k)
        edges[(size_t) k] = toBin (std::sqrt (bandCentreHz (k - 1) * bandCentreHz (k)));
    edges[referenceBandCount] = toBin (1.06f * bandCentreHz (referenceBandCount - 1));
    // At 48 kHz a bin is 23.4 Hz wide, so the first three edges all fall on bin 1; working upward
    // from the corrected edge makes them 1, 2, 3. The cap wins over the rise, so at low rates
    // several top edges can stay at 1024.
    for (int k = 0; k < referenceBandCount; ++k)
        edges[(size_t) k + 1] = std::min (1024, std::max (edges[(size_t) k + 1], edges[(size_t) k] + 1));
    return edges;
}

float gatedLoudness (const std::vector<std::vector<double>>& ms)
{
    if (ms.empty())
        return unmeasuredLufs;
    const size_t n = ms[0].size();
    // Four blocks make one window; leaving here also keeps the unsigned n - 3 from wrapping.
    if (n <= 3)
        return unmeasuredLufs;
    std::vector<double> power, loudness;
    power.reserve (n - 3);
    loudness.reserve (n - 3);
    // Windows overlap by three blocks: ten blocks give seven windows. Channel powers are added,
    // not averaged, so the same signal on two channels reads about 3 dB louder than on one.
    for (size_t i = 0; i + 3 < n; ++i)
    {
        double g = 0.0;
        for (const auto& channel : ms)
            if (i + 3 < channel.size())
                g += (channel[i] + channel[i + 1] + channel[i + 2] + channel[i + 3]) * 0.25;
        power.push_back (g);
        loudness.push_back (10.0 * std::log10 (std::max (g, 1.0e-20)) - 0.691);
    }
    double sum = 0.0;
    int count = 0;
    for (size_t i = 0; i < power.size(); ++i)
        if (loudness[i] > -70.0)
        {
            sum += power[i];
            ++count;
        }
    if (count == 0)
        return unmeasuredLufs;
    const double m = sum / count;
    // The relative gate lies 10 dB under the loudness of the mean power, not under the mean of the
    // decibels: a mean of 0.01 is -20.691, so a window must exceed -30.691.
    const double threshold = m > 1.0e-20 ? 10.0 * std::log10 (m) - 0.691 - 10.0 : -210.691;
    sum = 0.0;
    count = 0;
    for (size_t i = 0; i < power.size(); ++i)
        if (loudness[i] > threshold)
        {
            sum += power[i];
            ++count;
        }
    if (count == 0)
        return unmeasuredLufs;
    return (float) (10.0 * std::log10 (std::max (sum / count, 1.0e-20)) - 0.691);
}

namespace
{
struct RefKWeightState
{
    double s1 = 0, s2 = 0;
    double run (const Biquad& q, double x)
    {
        const double y = q.b0 * x + s1;
        // Takes the old s2, so this must run before s2 is overwritten.
        s1 = q.b1 * x - q.a1 * y + s2;
        s2 = q.b2 * x - q.a2 * y;
        return y;
    }
};
} // namespace

Measurement measureAudio (juce::AudioFormatReader& reader, const std::function<bool()>& shouldStop)
{
    Measurement m;
    const juce::int64 length = reader.lengthInSamples;
    const double fs = reader.sampleRate;
    if (length < 1 || ! (fs > 0.0) || reader.numChannels < 1)
        return m;
    const int channels = (int) std::min (2u, reader.numChannels);
    m.waveform.assign ((size_t) waveformColumns, 0.0f);

    const auto [shelf, highPass] = kWeightingFor (fs);
    RefKWeightState shelfState[2], highPassState[2];
    const int blockLength = loudnessBlockLength (fs);
    double blockSum[2] = { 0.0, 0.0 };
    int inBlock = 0;
    std::vector<std::vector<double>> blockMeanSquares ((size_t) channels);
    for (auto& list : blockMeanSquares)
        list.reserve ((size_t) (length / blockLength + 1));

    const auto edges = spectrumBandEdges (fs);
    std::array<float, spectrumFrameSize> window {};
    for (int i = 0; i < spectrumFrameSize; ++i)
        window[(size_t) i] = 0.5f - 0.5f * std::cos (2.0f * juce::MathConstants<float>::pi * (float) i / 2047.0f);
    std::array<double, referenceBandCount> bandSums {};
    int frames = 0;
    std::vector<std::complex<float>> fft ((size_t) spectrumFrameSize);

    juce::AudioBuffer<float> buffer (channels, measureChunkSamples);
    std::vector<float> mono ((size_t) measureChunkSamples);

    // The envelope's column changes only every length / 640 samples: the
    // division runs once per column, in 64 bits (hours of audio at any rate).
    juce::int64 column = 0, nextColumnAt = 0;
    // Rounds up to the first sample that falls in column c: with 1,000 samples, column 1 starts at
    // sample 2. Column 640 gives the length itself, so the last column is never left.
    const auto columnStart = [length] (juce::int64 c) { return (c * length + waveformColumns - 1) / waveformColumns; };

    for (juce::int64 p = 0; p < length; p += measureChunkSamples)
    {
        if (shouldStop && shouldStop())
        {
            m.stopped = true;
            return m;
        }
        const int n = (int) std::min<juce::int64> (measureChunkSamples, length - p);
        // A failed read ends the loop but keeps what was measured so far; the columns not reached
        // stay 0.
        if (! reader.read (buffer.getArrayOfWritePointers(), channels, p, n))
            break;
        const float* left = buffer.getReadPointer (0);
        const float* right = buffer.getReadPointer (channels - 1);
        const float share = 1.0f / (float) channels;
        for (int i = 0; i < n; ++i)
            mono[(size_t) i] = channels == 2 ? left[i] * share + right[i] * share : left[i];

        // The hop divides the chunk length, so a full chunk holds eight frames and their spacing
        // continues across chunks. A chunk under 2,048 samples adds none.
        for (int offset = 0; n >= spectrumFrameSize && offset + spectrumFrameSize <= n; offset += spectrumFrameHop)
        {
            float energy = 0.0f;
            for (int i = 0; i < spectrumFrameSize; ++i)
            {
                const float x = window[(size_t) i] * mono[(size_t) (offset + i)];
                fft[(size_t) i] = { x, 0.0f };
                energy += x * x;
            }
            // Near-silent frames are not counted, so pauses don't pull the averages down; if no
            // frame counts, the bands stay invalid.
            if (energy < 1.0e-6f)
                continue;
            fftInPlace (fft);
            for (int k = 0; k < referenceBandCount; ++k)
            {
                const int from = edges[(size_t) k], to = std::max (edges[(size_t) k + 1], from + 1);
                double s = 0.0;
                for (int bin = from; bin < to; ++bin)
                    s += (double) std::norm (fft[(size_t) bin]);
                // A full-scale sine centred on a bin has a magnitude near 512 under this window,
                // which comes to 1, or 0 dB, in a one-bin band. Wider bands average power over
                // their bins.
                const double amplitude = 2.0 * std::sqrt (s / (to - from)) / 1024.0;
                bandSums[(size_t) k] += 20.0 * std::log10 (std::max (amplitude, 1.0e-7));
            }
            ++frames;
        }

        for (int i = 0; i < n; ++i)
        {
            const juce::int64 index = p + i;
            if (index >= nextColumnAt)
            {
                column = juce::jlimit<juce::int64> (0, waveformColumns - 1, index * waveformColumns / length);
                nextColumnAt = columnStart (column + 1);
            }
            float& peak = m.waveform[(size_t) column];
            for (int c = 0; c < channels; ++c)
            {
                const float x = buffer.getReadPointer (c)[i];
                peak = std::max (peak, std::abs (x));
                const double y = highPassState[c].run (highPass, shelfState[c].run (shelf, (double) x));
                blockSum[c] += y * y;
            }
            // Blocks run across chunk borders. An unfinished one at the end is dropped, so its
            // samples count for the envelope but not for the loudness.
            if (++inBlock == blockLength)
            {
                for (int c = 0; c < channels; ++c)
                {
                    blockMeanSquares[(size_t) c].push_back (blockSum[c] / blockLength);
                    blockSum[c] = 0.0;
                }
                inBlock = 0;
            }
        }
    }

    // Catches a stop raised during the last chunk, since the loop asks only before a read.
    if (shouldStop && shouldStop())
    {
        m.stopped = true;
        return m;
    }
    m.lufs = gatedLoudness (blockMeanSquares);
    if (frames > 0)
    {
        for (int k = 0; k < referenceBandCount; ++k)
            m.bands[(size_t) k] = (float) (bandSums[(size_t) k] / frames);
        m.bandsValid = true;
    }
    return m;
}
} // namespace mivodaw::ears

// The spectrum's transform, band edges, analysis and decay.
#include "theme/SpectrumAnalysis.h"
#include <gtest/gtest.h>
#include <cmath>
#include <functional>
#include <random>

using namespace mivodaw;

TEST (SpectrumAnalysis, FftEqualsANaiveDft)
{
    // Lengths one after another on the same thread: each stage of each length
    // reads its own factors, whichever length came before.
    for (const int N : { 2048, 2, 4, 8, 64, 1024, 8192, 2048 })
    {
        std::mt19937 rng ((unsigned) (7 + N));
        std::uniform_real_distribution<float> u (-1.0f, 1.0f);
        std::vector<std::complex<float>> x ((size_t) N);
        for (auto& v : x)
            v = { u (rng), u (rng) };
        auto y = x;
        fftInPlace (y);

        double worst = 0.0;
        for (int k = 0; k < N; k += (N > 64 ? 37 : 1))
        {
            std::complex<double> sum;
            for (int n = 0; n < N; ++n)
                sum += std::complex<double> (x[(size_t) n]) * std::polar (1.0, -2.0 * M_PI * k * n / N);
            worst = std::max (worst, std::abs (sum - std::complex<double> (y[(size_t) k])));
        }
        EXPECT_LT (worst, 2e-3 * std::sqrt (N / 2048.0) + 1e-5) << "length " << N;
    }

    std::vector<std::complex<float>> one { { 3.0f, 1.0f } }, none;
    fftInPlace (one);
    fftInPlace (none);
    EXPECT_EQ (one[0], std::complex<float> (3.0f, 1.0f));
}

TEST (SpectrumAnalysis, BandEdgesAt44100AndARateChange)
{
    SpectrumAnalyser s;
    std::vector<float> ring (1 << 20, 0.0f), mono;
    for (size_t i = 0; i < ring.size(); ++i)
        ring[i] = 0.1f * (float) std::sin (0.01 * (double) (i / 2));
    SpectrumRing r { ring.data(), (int) ring.size(), 8192, 44100.0, true };
    analyseSpectrum (s, r, mono);
    EXPECT_EQ (s.binRate, 44100.0);
    EXPECT_EQ (s.binEdge[0], 1) << "30/1.06 Hz is below one bin: band 0 starts at bin 1";
    EXPECT_EQ (s.binEdge[1], 2);
    for (int g = 1; g <= 72; ++g)
        EXPECT_TRUE (s.binEdge[g] > s.binEdge[g - 1] || s.binEdge[g] == 1024) << g;
    EXPECT_LE (s.binEdge[72], 1024);
    EXPECT_EQ (mono.size(), 2048u);

    const int before = s.binEdge[40];
    r.sampleRate = 48000.0;
    analyseSpectrum (s, r, mono);
    EXPECT_EQ (s.binRate, 48000.0);
    EXPECT_NE (s.binEdge[40], before);

    r.sampleRate = 900.0; // 1000 Hz or less counts as 44.1 kHz
    analyseSpectrum (s, r, mono);
    EXPECT_EQ (s.sampleRate, 44100.0);
}

namespace
{
// A sine on both channels centred on `bin`, at `amplitude`, for a ring whose
// newest 2048 frames end at the write index.
float bandTargetForSine (double amplitude, int& bandOut)
{
    SpectrumAnalyser s;
    std::vector<float> ring (1 << 20, 0.0f), mono;
    SpectrumRing r { ring.data(), (int) ring.size(), 0, 44100.0, true };
    rebuildBandEdges (s);
    // Find a band that owns exactly one bin and put the sine on it.
    int band = -1;
    for (int b = 0; b < 72 && band < 0; ++b)
        if (s.binEdge[b + 1] - s.binEdge[b] == 1 && s.binEdge[b] > 4)
            band = b;
    const int bin = s.binEdge[band];
    r.writeIndex = 2 * 2048;
    for (int k = 0; k < 2048; ++k)
    {
        const float v = (float) (amplitude * std::cos (2.0 * M_PI * bin * k / 2048.0));
        ring[(size_t) (2 * k)] = ring[(size_t) (2 * k + 1)] = v;
    }
    // One step moves 65% of the way; the target comes from the peak.
    analyseSpectrum (s, r, mono);
    bandOut = band;
    return s.peaks[band];
}
} // namespace

// The bands come out of a transform half the frame's length (the frame is
// real); they read as the bands of the whole frame's own transform, to well
// within what a drawn pixel resolves, for each kind of signal and rate.
TEST (SpectrumAnalysis, BandsEqualThoseOfTheFullLengthTransform)
{
    struct Case
    {
        const char* name;
        double rate;
        std::function<float (int)> frame; // sample n of the left and right channels
    } cases[] = {
        { "noise", 44100.0, [rng = std::mt19937 (11)] (int) mutable { return std::uniform_real_distribution<float> (-0.7f, 0.7f) (rng); } },
        { "low sine", 44100.0, [] (int n) { return 0.5f * (float) std::sin (2.0 * M_PI * 41.0 * n / 44100.0); } },
        { "high sine, 48 kHz", 48000.0, [] (int n) { return 0.3f * (float) std::sin (2.0 * M_PI * 17000.0 * n / 48000.0); } },
        { "Nyquist and DC", 22050.0, [] (int n) { return 0.2f + ((n / 2) % 2 == 0 ? 0.25f : -0.25f); } },
        { "quiet chord", 44100.0, [] (int n)
          {
              double v = 0.0;
              for (const double hz : { 220.0, 277.18, 329.63, 2637.0 })
                  v += 0.002 * std::sin (2.0 * M_PI * hz * (n / 2) / 44100.0);
              return (float) v;
          } },
    };
    for (auto& c : cases)
    {
        std::vector<float> ring (1 << 20, 0.0f), mono;
        for (int n = 0; n < 2 * 4096; ++n)
            ring[(size_t) n] = c.frame (n);
        SpectrumRing r { ring.data(), (int) ring.size(), 2 * 4096, c.rate, true };
        SpectrumAnalyser s;
        analyseSpectrum (s, r, mono);

        // The same step the long way: the whole windowed frame transformed.
        SpectrumAnalyser ref;
        ref.sampleRate = c.rate;
        rebuildBandEdges (ref);
        std::vector<std::complex<float>> x (2048);
        for (int k = 0; k < 2048; ++k)
            x[(size_t) k] = { mono[(size_t) k] * ref.window[k], 0.0f };
        fftInPlace (x);
        for (int b = 0; b < 72; ++b)
        {
            const int lo = ref.binEdge[b], hi = std::max (lo + 1, ref.binEdge[b + 1]);
            double power = 0.0;
            for (int k = lo; k < hi; ++k)
                power += std::norm (x[(size_t) k]);
            const float v = spectrumTarget (2.0 * std::sqrt (power / (hi - lo)) / 1024.0);
            EXPECT_NEAR (s.levels[b], 0.65f * v, 2e-5f) << c.name << ", band " << b;
            EXPECT_NEAR (s.peaks[b], v, 3e-5f) << c.name << ", band " << b;
        }
        EXPECT_TRUE (s.ready) << c.name;
    }
}

TEST (SpectrumAnalysis, AUnitSineAloneInItsBandReadsFullScale)
{
    struct Case
    {
        double db;
        float target;
    } cases[] = { { 0.0, 1.0f }, { -36.0, 0.5f }, { -72.0, 0.0f } };
    for (const auto& c : cases)
    {
        int band = 0;
        EXPECT_NEAR (bandTargetForSine (std::pow (10.0, c.db / 20.0), band), c.target, 0.01f) << c.db << " dB, band " << band;
    }
    EXPECT_EQ (spectrumTarget (0.0), 0.0f);
    EXPECT_EQ (spectrumTarget (std::nan ("")), 0.0f);
    EXPECT_EQ (spectrumTarget (10.0), 1.0f);
}

// The target skips the logarithm where the clamp decides; around both ends
// of the range and across it, it is the clamped formula.
TEST (SpectrumAnalysis, TheTargetIsTheClampedFormulaAroundBothEnds)
{
    const auto formula = [] (double a) { return (float) juce::jlimit (0.0, 1.0, (20.0 * std::log10 (a) + 72.0) / 72.0); };
    std::vector<double> amplitudes { 2.5118e-4, 2.51188643e-4, std::pow (10.0, -3.6), std::nextafter (1.0, 0.0), 1.0, 1.0000001 };
    for (double db = -140.0; db <= 20.0; db += 0.01)
        amplitudes.push_back (std::pow (10.0, db / 20.0));
    for (const double a : amplitudes)
        EXPECT_EQ (spectrumTarget (a), a > 1e-7 ? formula (a) : 0.0f) << a;
}

TEST (SpectrumAnalysis, SilenceAndAnUnpreparedTapDecayInTwentySteps)
{
    for (const bool prepared : { true, false })
    {
        SpectrumAnalyser s;
        for (int b = 0; b < 72; ++b)
            s.levels[b] = s.peaks[b] = 1.0f;
        s.ready = true;
        std::vector<float> ring (1 << 20, 0.0f), mono;
        SpectrumRing r { ring.data(), (int) ring.size(), 12345, 44100.0, prepared };
        for (int i = 0; i < 19; ++i)
            analyseSpectrum (s, r, mono);
        EXPECT_TRUE (s.ready);
        EXPECT_GT (s.levels[10], 0.0f);
        analyseSpectrum (s, r, mono);
        EXPECT_NEAR (s.levels[10], 0.0f, 1e-5f);
        EXPECT_FALSE (s.ready);
        EXPECT_NEAR (s.peaks[10], 1.0f - 20 * 0.012f, 1e-4f);
    }
}

TEST (SpectrumAnalysis, BallisticsRiseFastFallSlowPeaksHold)
{
    SpectrumAnalyser s;
    std::vector<float> ring (1 << 20), mono;
    std::mt19937 rng (3);
    std::uniform_real_distribution<float> u (-0.5f, 0.5f);
    for (auto& v : ring)
        v = u (rng);
    SpectrumRing r { ring.data(), (int) ring.size(), 4096, 48000.0, true };
    analyseSpectrum (s, r, mono);
    const float first = s.levels[50];
    EXPECT_GT (first, 0.2f);
    EXPECT_FLOAT_EQ (s.peaks[50] * 0.65f, first) << "one step goes 65% of the way up from 0";
    for (auto& v : ring)
        v *= 1e-3f; // 60 dB down
    analyseSpectrum (s, r, mono);
    // 60 dB lower the target is 0: the level falls 14% of the way there.
    EXPECT_FLOAT_EQ (s.levels[50], 0.86f * first);
    EXPECT_FLOAT_EQ (s.peaks[50], first / 0.65f - 0.012f) << "the peak holds and falls 0.012";

    ring.assign (ring.size(), std::numeric_limits<float>::quiet_NaN());
    analyseSpectrum (s, r, mono);  // NaN energy counts as silence: no NaN in the bands
    for (int b = 0; b < 72; ++b)
        ASSERT_TRUE (std::isfinite (s.levels[b]) && std::isfinite (s.peaks[b]));
}

// An engine at rest writes nothing into the tap's ring: once a step found its
// newest frame silent, the steps over the same ring, write index and rate
// only decay, without reading a sample. Any of the three moving reads again,
// and so does a step after a frame that was not silent.
TEST (SpectrumAnalysis, ASilentRingThatDoesNotMoveIsReadOnce)
{
    struct Case
    {
        const char* what;
        int moveBy;
        double rate;
        bool otherRing;
    } cases[] = { { "the write index moved", 256, 44100.0, false },
                  { "the rate changed", 0, 48000.0, false },
                  { "another ring", 0, 44100.0, true } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        SpectrumAnalyser s;
        SpectrumQuiet quiet;
        std::vector<float> ring (1 << 20, 0.0f), other (1 << 20), mono;
        SpectrumRing r { ring.data(), (int) ring.size(), 8192, 44100.0, true };
        analyseSpectrum (s, r, mono, &quiet);
        EXPECT_EQ (quiet.writeIndex, 8192);

        // Sound behind an index that did not move is never read.
        std::mt19937 rng (5);
        std::uniform_real_distribution<float> u (-0.5f, 0.5f);
        for (auto* v : { &ring, &other })
            for (auto& x : *v)
                x = u (rng);
        analyseSpectrum (s, r, mono, &quiet);
        EXPECT_EQ (s.levels[50], 0.0f);
        EXPECT_FALSE (s.ready);

        r.writeIndex += c.moveBy;
        r.sampleRate = c.rate;
        if (c.otherRing)
            r.ring = other.data();
        analyseSpectrum (s, r, mono, &quiet);
        EXPECT_GT (s.levels[50], 0.2f);
        EXPECT_TRUE (s.ready);
        EXPECT_EQ (quiet.ring, nullptr) << "a frame with sound clears the memory";

        // The same frame again is read again: it was not silent.
        const float once = s.levels[50];
        analyseSpectrum (s, r, mono, &quiet);
        EXPECT_GT (s.levels[50], once);
    }
}

#include "theme/SpectrumAnalysis.h"
#include <algorithm>
#include <array>
#include <cmath>

namespace mivodaw
{
void fftInPlace (std::vector<std::complex<float>>& x) { fftInPlace (x.data(), x.size()); }

void fftInPlace (std::complex<float>* x, size_t n)
{
    if (n < 2)
        return;

    for (size_t i = 1, j = 0; i < n; ++i)
    {
        size_t bit = n >> 1;
        for (; (j & bit) != 0; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap (x[i], x[j]);
    }

    // The twiddles of every stage, made once per length and thread and laid
    // out stage after stage: stage L's e^(-2 pi i k / L), k < L / 2, stand
    // at L / 2 + k, so a stage reads its factors in order rather than every
    // (n / L)-th of one table. Each is the value of angle j = k n / L of the
    // length's own table, made the same way (no rounding carried along).
    thread_local std::vector<std::complex<float>> twiddles;
    thread_local size_t twiddlesFor = 0;
    if (twiddlesFor != n)
    {
        twiddles.assign (n, {});
        for (size_t half = 1; half < n; half <<= 1)
            for (size_t k = 0; k < half; ++k)
            {
                const size_t j = k * (n / (2 * half));
                const double angle = -2.0 * juce::MathConstants<double>::pi * (double) j / (double) n;
                twiddles[half + k] = { (float) std::cos (angle), (float) std::sin (angle) };
            }
        twiddlesFor = n;
    }

    // The first stage's factor is 1: sums and differences alone.
    for (size_t k = 0; k < n; k += 2)
    {
        const auto u = x[k], t = x[k + 1];
        x[k] = u + t;
        x[k + 1] = u - t;
    }
    for (size_t half = 2; half < n; half <<= 1)
    {
        const auto* w = twiddles.data() + half;
        for (size_t block = 0; block < n; block += 2 * half)
        {
            auto* a = x + block;
            auto* b = a + half;
            for (size_t k = 0; k < half; ++k)
            {
                // The product written out: the same sums as the complex
                // operator's, without its check for a product that came out
                // NaN (none does from finite samples).
                const float wr = w[k].real(), wi = w[k].imag(), vr = b[k].real(), vi = b[k].imag();
                const float tr = wr * vr - wi * vi, ti = wr * vi + wi * vr;
                const float ur = a[k].real(), ui = a[k].imag();
                a[k] = { ur + tr, ui + ti };
                b[k] = { ur - tr, ui - ti };
            }
        }
    }
}

void rebuildBandEdges (SpectrumAnalyser& s)
{
    constexpr int bands = SpectrumAnalyser::numBands, nyquist = SpectrumAnalyser::fftSize / 2;
    const double d = s.sampleRate / SpectrumAnalyser::fftSize;
    for (int g = 0; g <= bands; ++g)
    {
        const double edge = g == 0       ? s.bandHz[0] / 1.06
                            : g == bands ? s.bandHz[bands - 1] * 1.06
                                         : std::sqrt ((double) s.bandHz[g - 1] * s.bandHz[g]);
        s.binEdge[g] = juce::jlimit (1, nyquist, (int) std::floor (edge / d));
    }
    for (int g = 1; g <= bands; ++g)
        s.binEdge[g] = std::min (nyquist, std::max (s.binEdge[g], s.binEdge[g - 1] + 1));
    s.binRate = s.sampleRate;
}

void decaySpectrum (SpectrumAnalyser& s)
{
    bool any = false;
    for (int b = 0; b < SpectrumAnalyser::numBands; ++b)
    {
        s.levels[b] = std::max (0.0f, s.levels[b] - 0.05f);
        s.peaks[b] = std::max (0.0f, s.peaks[b] - 0.012f);
        any = any || s.levels[b] > 0.01f;
    }
    if (! any)
        s.ready = false;
}

void clearSpectrum (SpectrumAnalyser& s)
{
    std::fill (std::begin (s.levels), std::end (s.levels), 0.0f);
    std::fill (std::begin (s.peaks), std::end (s.peaks), 0.0f);
    s.ready = false;
}

float spectrumTarget (double a)
{
    if (! (a > 1e-7))
        return 0.0f;
    // Where the clamp decides, no logarithm: below -72 dB (10^-3.6 is
    // 2.51188643e-4; the bound stays under it) the target is 0, at 0 dB and
    // above it is 1.
    if (a < 2.5118e-4)
        return 0.0f;
    if (a >= 1.0)
        return 1.0f;
    return (float) juce::jlimit (0.0, 1.0, (20.0 * std::log10 (a) + 72.0) / 72.0);
}

void analyseSpectrum (SpectrumAnalyser& s, const SpectrumRing& r, std::vector<float>& mono, SpectrumQuiet* quiet)
{
    constexpr int N = SpectrumAnalyser::fftSize;
    if (! r.prepared || r.ring == nullptr || r.size < 2 * N)
    {
        decaySpectrum (s);
        return;
    }
    if (quiet != nullptr && quiet->ring == r.ring && quiet->writeIndex == r.writeIndex && quiet->sampleRate == r.sampleRate)
    {
        decaySpectrum (s); // the same silent frame as last time
        return;
    }
    if ((int) mono.size() < N)
        mono.resize ((size_t) N);

    const int mask = r.size - 1;
    const int w = r.writeIndex;
    for (int k = 0; k < N; ++k)
    {
        const int i = (w - 2 * N + 2 * k) & mask;
        mono[(size_t) k] = 0.5f * (r.ring[i] + r.ring[(i + 1) & mask]);
    }

    s.sampleRate = r.sampleRate > 1000.0 ? r.sampleRate : 44100.0;
    if (s.sampleRate != s.binRate)
        rebuildBandEdges (s);

    if ((int) s.fftBuffer.size() != N)
        s.fftBuffer.assign ((size_t) N, {});
    // The frame is real: its even samples go in as real parts and its odd
    // ones as imaginary parts of a transform half as long, which the bins
    // are then split out of (the same bins for half the work).
    constexpr int H = N / 2;
    auto* z = s.fftBuffer.data();
    double energy = 0.0;
    for (int k = 0; k < H; ++k)
    {
        const float a = mono[(size_t) (2 * k)] * s.window[2 * k], b = mono[(size_t) (2 * k + 1)] * s.window[2 * k + 1];
        z[k] = { a, b };
        energy += (double) a * a;
        energy += (double) b * b;
    }
    if (! (energy >= 1e-9))
    {
        if (quiet != nullptr)
            *quiet = { r.ring, r.writeIndex, r.sampleRate };
        decaySpectrum (s);
        return;
    }
    if (quiet != nullptr)
        *quiet = {};

    fftInPlace (z, (size_t) H);
    // e^(-2 pi i k / N) for the bins up to the Nyquist one, made once.
    static const auto twiddles = []
    {
        std::array<std::complex<float>, H + 1> t;
        for (int k = 0; k <= H; ++k)
            t[(size_t) k] = std::polar (1.0f, (float) (-2.0 * juce::MathConstants<double>::pi * k / N));
        return t;
    }();
    // Bin k's power from the half-length transform: even + w odd, with
    // even = (zk + conj zm) / 2 and odd = -i (zk - conj zm) / 2, in real
    // arithmetic (the complex operators' products, less their NaN checks).
    const auto binPower = [z] (int k)
    {
        const auto zk = z[k & (H - 1)], zm = z[(H - k) & (H - 1)];
        const float er = 0.5f * (zk.real() + zm.real()), ei = 0.5f * (zk.imag() - zm.imag());
        const float dr = zk.real() - zm.real(), di = zk.imag() + zm.imag();
        const float orr = 0.5f * di, oi = -0.5f * dr;
        const auto w = twiddles[(size_t) k];
        const float re = er + (w.real() * orr - w.imag() * oi), im = ei + (w.real() * oi + w.imag() * orr);
        return re * re + im * im;
    };
    for (int b = 0; b < SpectrumAnalyser::numBands; ++b)
    {
        const int lo = s.binEdge[b], hi = std::max (lo + 1, s.binEdge[b + 1]);
        double power = 0.0;
        for (int k = lo; k < hi; ++k)
            power += binPower (k);
        const double a = 2.0 * std::sqrt (power / (hi - lo)) / 1024.0;
        const float v = spectrumTarget (a);
        s.levels[b] += (v > s.levels[b] ? 0.65f : 0.14f) * (v - s.levels[b]);
        s.peaks[b] = v > s.peaks[b] ? v : std::max (0.0f, s.peaks[b] - 0.012f);
    }
    s.ready = true;
}
} // namespace mivodaw

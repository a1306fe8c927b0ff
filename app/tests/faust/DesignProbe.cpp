/*
 * Builds synth designs by name, drives them offline and measures the audio they produce. A Voice
 * creates or adopts a design, initialises it, then maps its control labels to the design's own
 * float zones, so set() writes straight into memory that the next render() reads. Rendered samples
 * pile up in left and right, and the measuring functions take such a vector with a half-open index
 * range from..to, which lets a caller skip an attack or settle time.
 */
#include "DesignProbe.h"

#include "faust/synths/SynthDesigns.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace mivodaw::test
{
// Returns the first entry when a key was declared more than once. A missing key gives an empty
// string, so use has() to tell it from a key declared with an empty value.
std::string RecordingMeta::value (const std::string& key) const
{
    for (const auto& [k, v] : entries)
        if (k == key)
            return v;
    return {};
}

bool RecordingMeta::has (const std::string& key) const
{
    for (const auto& e : entries)
        if (e.first == key)
            return true;
    return false;
}

std::unique_ptr<dsp> createSynth (const std::string& designName)
{
    for (const auto& entry : mivodaw::faust::synthDesigns())
        if (designName == entry.name)
            return std::unique_ptr<dsp> (entry.create());
    return nullptr;
}

Voice::Voice (const std::string& designName, int sampleRate)
    : instance (createSynth (designName))
{
    if (instance == nullptr)
        throw std::runtime_error ("no synth design named " + designName);
    instance->init (sampleRate);
    bindZones();
}

// Takes ownership of d. With callInit false only instanceInit() runs, which leaves out classInit()
// and so relies on the tables shared by the class being set up already.
Voice::Voice (dsp* d, int sampleRate, bool callInit)
    : instance (d)
{
    if (callInit)
        instance->init (sampleRate);
    else
        instance->instanceInit (sampleRate);
    bindZones();
}

// Only buttons and horizontal sliders reach ui.controls, so other widgets can't be set by label.
// If a label repeats, the last zone wins.
void Voice::bindZones()
{
    RecordingUI ui;
    instance->buildUserInterface (&ui);
    for (const auto& c : ui.controls)
        zones[c.label] = c.zone;
}

void Voice::set (const std::string& label, float value)
{
    auto it = zones.find (label);
    if (it == zones.end())
        throw std::runtime_error ("no control " + label);
    *it->second = value;
}

float Voice::get (const std::string& label) const
{
    auto it = zones.find (label);
    if (it == zones.end())
        throw std::runtime_error ("no control " + label);
    return *it->second;
}

void Voice::render (int count, int blockSize)
{
    std::vector<float> l ((size_t) blockSize), r ((size_t) blockSize);
    while (count > 0)
    {
        // The last block may be short: 100 samples in blocks of 64 render as 64 and then 36.
        const int n = std::min (count, blockSize);
        float* outs[2] = { l.data(), r.data() };
        instance->compute (n, nullptr, outs);
        left.insert (left.end(), l.begin(), l.begin() + n);
        right.insert (right.end(), r.begin(), r.begin() + n);
        count -= n;
    }
}

double zeroCrossingFrequency (const std::vector<float>& x, size_t from, size_t to, double sampleRate)
{
    double first = -1, last = -1;
    int crossings = 0;
    for (size_t i = from + 1; i < to; ++i)
    {
        if (x[i - 1] <= 0.0f && x[i] > 0.0f)
        {
            // Interpolates the crossing between two samples: values -1 and 3 place it 0.25 of a
            // sample after the first.
            const double t = (double) (i - 1) + (double) -x[i - 1] / ((double) x[i] - (double) x[i - 1]);
            if (first < 0)
                first = t;
            else
                ++crossings;
            last = t;
        }
    }
    if (crossings < 1)
        return 0.0;
    // The first crossing only starts the clock, so crossings counts whole periods. Crossings at
    // 10, 110 and 210 give 2 periods in 200 samples, or 480 Hz at 48000.
    return sampleRate * crossings / (last - first);
}

namespace
{
double dftMagnitude (const std::vector<float>& x, size_t from, size_t to, double sampleRate, double hz)
{
    // Hann-windowed single-bin DFT; the window and the bin's phasor advance by
    // complex rotation rather than a cosine and sine per sample.
    const size_t n = to - from;
    const double w = 2.0 * M_PI * hz / sampleRate, v = 2.0 * M_PI / (double) (n - 1);
    const double cw = std::cos (w), sw = std::sin (w), cv = std::cos (v), sv = std::sin (v);
    double re = 0, im = 0;
    double pr = 1, pi = 0; // e^{-i w k}
    double hr = 1, hi = 0; // e^{i v k}, for the window 0.5 - 0.5 cos(v k)
    for (size_t k = 0; k < n; ++k)
    {
        const double sample = (0.5 - 0.5 * hr) * (double) x[from + k];
        re += sample * pr;
        im += sample * pi;
        // Both new parts need the old pr and pi, hence the temporaries.
        const double npr = pr * cw + pi * sw, npi = pi * cw - pr * sw;
        pr = npr;
        pi = npi;
        const double nhr = hr * cv - hi * sv, nhi = hi * cv + hr * sv;
        hr = nhr;
        hi = nhi;
    }
    return std::sqrt (re * re + im * im);
}
} // namespace

double peakFrequency (const std::vector<float>& x, size_t from, size_t to, double sampleRate, double minHz, double maxHz)
{
    const double n = (double) (to - from);
    // A quarter of the DFT bin spacing, so a narrow peak can't fall between grid points: 48000
    // samples at 48000 Hz give 0.25 Hz.
    double step = sampleRate / n / 4.0;
    double best = minHz, bestMag = -1;
    for (double f = minHz; f <= maxHz; f += step)
    {
        const double m = dftMagnitude (x, from, to, sampleRate, f);
        if (m > bestMag)
        {
            bestMag = m;
            best = f;
        }
    }
    // Golden-section style refinement around the best grid point.
    double lo = best - step, hi = best + step;
    // Each pass drops a third of the bracket, so 40 passes shrink it by about ten million. The
    // result can lie up to one step outside minHz..maxHz.
    for (int it = 0; it < 40; ++it)
    {
        const double a = lo + (hi - lo) / 3.0, b = hi - (hi - lo) / 3.0;
        if (dftMagnitude (x, from, to, sampleRate, a) < dftMagnitude (x, from, to, sampleRate, b))
            lo = a;
        else
            hi = b;
    }
    return 0.5 * (lo + hi);
}

double amplitudeAt (const std::vector<float>& x, size_t from, size_t to, double sampleRate, double hz)
{
    // A Hann window has a coherent gain of 0.5; a sine of amplitude A gives
    // A * N / 4 at its own frequency.
    return dftMagnitude (x, from, to, sampleRate, hz) * 4.0 / (double) (to - from);
}

// Sums in double to limit rounding over long ranges; an empty range gives 0.
double rms (const std::vector<float>& x, size_t from, size_t to)
{
    double s = 0;
    for (size_t i = from; i < to; ++i)
        s += (double) x[i] * x[i];
    return to > from ? std::sqrt (s / (double) (to - from)) : 0.0;
}

float peakAbs (const std::vector<float>& x, size_t from, size_t to)
{
    float p = 0;
    for (size_t i = from; i < to; ++i)
        p = std::max (p, std::fabs (x[i]));
    return p;
}
} // namespace mivodaw::test

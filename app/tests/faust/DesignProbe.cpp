#include "DesignProbe.h"

#include "faust/synths/SynthDesigns.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace mivodaw::test
{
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

Voice::Voice (dsp* d, int sampleRate, bool callInit)
    : instance (d)
{
    if (callInit)
        instance->init (sampleRate);
    else
        instance->instanceInit (sampleRate);
    bindZones();
}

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
    return sampleRate * crossings / (last - first);
}

namespace
{
double dftMagnitude (const std::vector<float>& x, size_t from, size_t to, double sampleRate, double hz)
{
    const size_t n = to - from;
    double re = 0, im = 0;
    const double w = 2.0 * M_PI * hz / sampleRate;
    for (size_t i = 0; i < n; ++i)
    {
        const double window = 0.5 - 0.5 * std::cos (2.0 * M_PI * (double) i / (double) (n - 1));
        const double v = window * (double) x[from + i];
        re += v * std::cos (w * (double) i);
        im -= v * std::sin (w * (double) i);
    }
    return std::sqrt (re * re + im * im);
}
} // namespace

double peakFrequency (const std::vector<float>& x, size_t from, size_t to, double sampleRate, double minHz, double maxHz)
{
    const double n = (double) (to - from);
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

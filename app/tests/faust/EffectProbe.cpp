/*
 * Builds effect designs by name, runs them offline in blocks and generates the test signals fed to
 * them. An Effect owns its dsp, initialises it, then walks its user interface once to map control
 * labels to the float zones inside the design; set and get go through that map. Processing appends
 * to left and right while the design keeps its state, so successive calls form one continuous
 * stream. Clearing the output drops the recorded samples but does not reset the design.
 */
#include "EffectProbe.h"

#include "DesignProbe.h"
#include "faust/effects/EffectDesigns.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <stdexcept>

namespace mivodaw::test
{
std::unique_ptr<dsp> createEffect (const std::string& designName)
{
    for (const auto& entry : mivodaw::faust::effectDesigns())
        if (designName == entry.name)
            return std::unique_ptr<dsp> (entry.create());
    return nullptr;
}

Effect::Effect (const std::string& designName, int sampleRate)
    : instance (createEffect (designName))
{
    // An unknown name becomes an exception here, before init would dereference the null pointer.
    if (instance == nullptr)
        throw std::runtime_error ("no effect design named " + designName);
    instance->init (sampleRate);
    bindZones();
}

Effect::Effect (dsp* d, int sampleRate, bool callInit)
    : instance (d)
{
    // By Faust convention init also runs classInit, which fills the tables shared by a class;
    // instanceInit prepares this instance alone and relies on those tables being filled already.
    if (callInit)
        instance->init (sampleRate);
    else
        instance->instanceInit (sampleRate);
    bindZones();
}

// The zones point into the dsp on the heap, so they stay valid when an Effect is moved. If two
// controls share a label, declared lists both but the map keeps the later one.
void Effect::bindZones()
{
    EffectUI ui;
    instance->buildUserInterface (&ui);
    declared = ui.controls;
    for (const auto& c : ui.controls)
        zones[c.label] = c.zone;
}

// Writes straight into the design's zone without clamping to the declared min and max.
void Effect::set (const std::string& label, float value)
{
    auto it = zones.find (label);
    if (it == zones.end())
        throw std::runtime_error ("no control " + label);
    *it->second = value;
}

float Effect::get (const std::string& label) const
{
    auto it = zones.find (label);
    if (it == zones.end())
        throw std::runtime_error ("no control " + label);
    return *it->second;
}

void Effect::process (const std::vector<float>& inL, const std::vector<float>& inR, int blockSize)
{
    const size_t n = std::min (inL.size(), inR.size());
    // blockSize must be positive, because the loop advances by the length of the block.
    std::vector<float> l ((size_t) blockSize), r ((size_t) blockSize), a ((size_t) blockSize), b ((size_t) blockSize);
    for (size_t at = 0; at < n;)
    {
        // The last block may be shorter: 100 samples at a blockSize of 64 run as 64 and then 36.
        const int len = (int) std::min ((size_t) blockSize, n - at);
        std::copy (inL.begin() + (long) at, inL.begin() + (long) at + len, a.begin());
        std::copy (inR.begin() + (long) at, inR.begin() + (long) at + len, b.begin());
        float* ins[2] = { a.data(), b.data() };
        float* outs[2] = { l.data(), r.data() };
        instance->compute (len, ins, outs);
        left.insert (left.end(), l.begin(), l.begin() + len);
        right.insert (right.end(), r.begin(), r.begin() + len);
        at += (size_t) len;
    }
}

void Effect::silence (int count, int blockSize)
{
    // The response to the silence is appended to left and right too, so clear the output after a
    // warm-up if later indices should start at 0.
    const std::vector<float> zero ((size_t) count, 0.0f);
    process (zero, zero, blockSize);
}

std::vector<float> sineWave (int count, double hz, double sampleRate, double amplitude, double phase)
{
    std::vector<float> x ((size_t) count);
    for (int i = 0; i < count; ++i)
        x[(size_t) i] = (float) (amplitude * std::sin (2.0 * M_PI * hz * i / sampleRate + phase));
    return x;
}

std::vector<float> whiteNoise (int count, unsigned seed, float amplitude)
{
    std::mt19937 rng (seed);
    std::uniform_real_distribution<float> dist (-amplitude, amplitude);
    std::vector<float> x ((size_t) count);
    for (auto& v : x)
        v = dist (rng);
    return x;
}

std::vector<float> sineSweep (int count, double f0, double f1, double sampleRate, double amplitude)
{
    std::vector<float> x ((size_t) count);
    // The frequency at time t is f0 * exp (k * t / duration), and the phase below is its integral.
    // A sweep from 20 to 20000 Hz passes 632 Hz halfway. Both frequencies must be positive and
    // must differ, as k is a divisor.
    const double k = std::log (f1 / f0);
    const double duration = count / sampleRate;
    for (int i = 0; i < count; ++i)
    {
        const double t = i / sampleRate;
        const double phase = 2.0 * M_PI * f0 * duration / k * (std::exp (t / duration * k) - 1.0);
        x[(size_t) i] = (float) (amplitude * std::sin (phase));
    }
    return x;
}

std::vector<float> impulseAt (int count, int at, float value)
{
    std::vector<float> x ((size_t) count, 0.0f);
    // A position outside the signal leaves it all zero.
    if (at >= 0 && at < count)
        x[(size_t) at] = value;
    return x;
}

std::vector<float> constant (int count, float value) { return std::vector<float> ((size_t) count, value); }

std::vector<float> concat (std::vector<float> a, const std::vector<float>& b)
{
    a.insert (a.end(), b.begin(), b.end());
    return a;
}

double gainAt (const std::vector<float>& out, size_t from, size_t to, double sampleRate, double hz, double inputAmplitude)
{
    return amplitudeAt (out, from, to, sampleRate, hz) / inputAmplitude;
}

// The floor keeps a gain of 0 finite: it reads as -600 dB.
double toDb (double gain) { return 20.0 * std::log10 (std::max (gain, 1.0e-30)); }
} // namespace mivodaw::test

/*
 * Renders a stereo flanger from two short circular lines read at positions swept by one shared
 * oscillator phase. classInit has to fill the wave tables and computeConstants the rate factors
 * before render runs. Each sample is written with feedback from the previous read, then the phase
 * advances, both lines are read and the results are mixed with the input. The sample counter
 * indexes both lines, and clearState resets it together with them.
 */
#include "faust/effects/fx_flanger.h"

#include "faust/blocks/Oscillators.h"
#include "faust/blocks/Tables.h"

#include <algorithm>
#include <cmath>

namespace fg_fx_flanger
{
namespace blocks = mivodaw::faust::blocks;

namespace
{
constexpr mivodaw::faust::MetaEntry metadataTable[] = {
    { "basics.lib/name", "Faust Basic Element Library" },
    { "basics.lib/version", "1.12.0" },
    { "compile_options", "-lang cpp -ct 1 -cn FxFlanger -es 1 -mcd 16 -mdd 1024 -mdy 33 -single -ftz 0" },
    { "delays.lib/name", "Faust Delay Library" },
    { "delays.lib/version", "1.1.0" },
    { "filename", "fx_flanger.dsp" },
    { "maths.lib/name", "Faust Math Library" },
    { "maths.lib/version", "2.7.0" },
    { "name", "fx_flanger" },
    { "oscillators.lib/name", "Faust Oscillator Library" },
    { "oscillators.lib/version", "1.5.0" },
    { "phaflangers.lib/name", "Faust Phaser and Flanger Library" },
    { "phaflangers.lib/version", "1.1.0" },
    { "platform.lib/name", "Generic Platform Library" },
    { "platform.lib/version", "1.3.0" },
};

// Linear read between the samples D0 and D0 + 1 back (D0 = floor (delay)).
template <int Size>
inline float readFractional (const float (&line)[Size], std::uint32_t n, float delay) noexcept
{
    // A delay of 100.25 yields 0.75 of the sample 100 back plus 0.25 of the one 101 back. Size
    // must be a power of two for the mask to work; the unsigned subtraction may then wrap below
    // zero and still find the right slot.
    const float whole = std::floor (delay);
    const float f = delay - whole;
    const auto d0 = static_cast<std::uint32_t> (static_cast<int> (whole));
    constexpr std::uint32_t mask = Size - 1;
    return (1.0f - f) * line[(n - d0) & mask] + f * line[(n - d0 - 1u) & mask];
}
} // namespace

std::span<const mivodaw::faust::MetaEntry> FxFlanger::metadataEntries() { return metadataTable; }

void FxFlanger::classInit()
{
    blocks::ensureSineTable();
    blocks::ensureCarrierTables();
}

void FxFlanger::computeConstants()
{
    samplesPerMs = 0.001f * fs;
    invFs = 1.0f / fs;
}

void FxFlanger::clearState() { state = {}; }

void FxFlanger::render (int count, float* const* inputs, float* left, float* right)
{
    const float* sine = blocks::sineTable();
    const float* cosine = blocks::carrierCosine();
    const float increment = zones[C::rate] * invFs;
    const float feedback = zones[C::feedback];
    const float wet = zones[C::mix] * 0.5f;
    const float dry = 1.0f - zones[C::mix];
    // The sine spans -1 to 1, so (value + 1) * 4.5 covers 0 to 9 ms at full depth. With the fixed
    // 1 ms that is 10 ms, or 1920 samples at 192 kHz, which fits the 2048-sample right line; a
    // longer sweep needs larger lines.
    const float sweep = 4.5f * zones[C::depth];
    const float* inL = inputs[0];
    const float* inR = inputs[1];

    State& s = state;
    for (int i = 0; i < count; ++i)
    {
        const std::uint32_t n = s.counter;
        const float xL = inL[i], xR = inR[i];
        // The masks here must match the array sizes in State.
        s.lineL[n & 4095u] = feedback * s.previousL - xL;
        s.lineR[n & 2047u] = feedback * s.previousR - xR;
        // running is handed over before it is set to 1, which is how the first sample after a
        // clear differs from later ones.
        s.phase = blocks::advancePhase (s.phase, increment, s.running);
        s.running = 1.0f;

        const float valueL = blocks::sineRead (sine, s.phase);
        // The clamp keeps the index inside the table should the phase round up to 1. At phase 0
        // and depth 0.75 the left delay is 4.375 ms and the right 7.75 ms.
        const float valueR = cosine[std::clamp (static_cast<int> (65536.0f * s.phase), 0, 65535)];
        const float yL = readFractional (s.lineL, n, ((valueL + 1.0f) * sweep + 1.0f) * samplesPerMs);
        const float yR = readFractional (s.lineR, n, ((valueR + 1.0f) * sweep + 1.0f) * samplesPerMs);
        // At mix 0.5 this comes to 0.75 of the input plus 0.25 of the delayed signal.
        left[i] = (yL + xL) * wet + xL * dry;
        right[i] = (yR + xR) * wet + xR * dry;
        s.previousL = yL;
        s.previousR = yR;
        s.counter = n + 1;
    }
}
} // namespace fg_fx_flanger

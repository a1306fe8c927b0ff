/*
 * Mixes seven detuned saws to left and right with mirrored pan weights, adds the same sine an
 * octave below to both, then filters and saturates each channel separately. The envelope and the
 * filter coefficients are shared, so the channels differ only through the saw mix and the memories
 * it feeds. classInit and computeConstants supply the tables and the rate-dependent numbers before
 * render runs. Control-derived values are worked out afresh in each call, while the cutoff glides
 * sample by sample.
 */
#include "faust/synths/supersaw_fat.h"

#include "faust/blocks/BankQuad.h"

namespace fg_supersaw_fat
{
namespace blocks = mivodaw::faust::blocks;

namespace
{
constexpr mivodaw::faust::MetaEntry metadataTable[] = {
    { "basics.lib/name", "Faust Basic Element Library" },
    { "basics.lib/tabulateNd", "Copyright (C) 2023 Bart Brouns <bart@magnetophon.nl>" },
    { "basics.lib/version", "1.12.0" },
    { "compile_options", "-lang cpp -ct 1 -cn SupersawFat -es 1 -mcd 16 -mdd 1024 -mdy 33 -single -ftz 0" },
    { "envelopes.lib/adsr:author", "Yann Orlarey and Andrey Bundin" },
    { "envelopes.lib/author", "GRAME" },
    { "envelopes.lib/copyright", "GRAME" },
    { "envelopes.lib/license", "LGPL with exception" },
    { "envelopes.lib/name", "Faust Envelope Library" },
    { "envelopes.lib/version", "1.3.0" },
    { "filename", "supersaw_fat.dsp" },
    { "filters.lib/fir:author", "Julius O. Smith III" },
    { "filters.lib/fir:copyright", "Copyright (C) 2003-2019 by Julius O. Smith III <jos@ccrma.stanford.edu>" },
    { "filters.lib/fir:license", "MIT-style STK-4.3 license" },
    { "filters.lib/iir:author", "Julius O. Smith III" },
    { "filters.lib/iir:copyright", "Copyright (C) 2003-2019 by Julius O. Smith III <jos@ccrma.stanford.edu>" },
    { "filters.lib/iir:license", "MIT-style STK-4.3 license" },
    { "filters.lib/lowpass0_highpass1", "MIT-style STK-4.3 license" },
    { "filters.lib/lowpass0_highpass1:author", "Julius O. Smith III" },
    { "filters.lib/name", "Faust Filters Library" },
    { "filters.lib/resonlp:author", "Julius O. Smith III" },
    { "filters.lib/resonlp:copyright", "Copyright (C) 2003-2019 by Julius O. Smith III <jos@ccrma.stanford.edu>" },
    { "filters.lib/resonlp:license", "MIT-style STK-4.3 license" },
    { "filters.lib/tf2:author", "Julius O. Smith III" },
    { "filters.lib/tf2:copyright", "Copyright (C) 2003-2019 by Julius O. Smith III <jos@ccrma.stanford.edu>" },
    { "filters.lib/tf2:license", "MIT-style STK-4.3 license" },
    { "filters.lib/tf2s:author", "Julius O. Smith III" },
    { "filters.lib/tf2s:copyright", "Copyright (C) 2003-2019 by Julius O. Smith III <jos@ccrma.stanford.edu>" },
    { "filters.lib/tf2s:license", "MIT-style STK-4.3 license" },
    { "filters.lib/version", "1.3.0" },
    { "interpolators.lib/interpolate_cubic:author", "Stéphane Letz" },
    { "interpolators.lib/interpolate_cubic:licence", "MIT" },
    { "interpolators.lib/name", "Faust Interpolator Library" },
    { "interpolators.lib/version", "1.3.0" },
    { "maths.lib/author", "GRAME" },
    { "maths.lib/copyright", "GRAME" },
    { "maths.lib/license", "LGPL with exception" },
    { "maths.lib/name", "Faust Math Library" },
    { "maths.lib/version", "2.7.0" },
    { "name", "supersaw_fat" },
    { "oscillators.lib/lf_sawpos:author", "Bart Brouns, revised by Stéphane Letz" },
    { "oscillators.lib/lf_sawpos:licence", "STK-4.3" },
    { "oscillators.lib/name", "Faust Oscillator Library" },
    { "oscillators.lib/version", "1.5.0" },
    { "platform.lib/name", "Generic Platform Library" },
    { "platform.lib/version", "1.3.0" },
    { "signals.lib/name", "Faust Signal Routing Library" },
    { "signals.lib/version", "1.5.0" },
};

// (2/pi) times each voice's pan weight, voices m = 3 .. -3.
constexpr float weightL[7] = { 0.09549297f, 0.12732396f, 0.19098593f, 0.63661975f, 0.31830987f, 0.44563383f, 0.5729578f };
// The left weights in reverse, so the pair m and -m swap sides: voice 0, the highest, has 0.15 of
// the full weight on the left and 0.9 on the right, and voice 6 the opposite. The centre voice is
// equal in both, and the two rows have the same total.
constexpr float weightR[7] = { 0.5729578f, 0.44563383f, 0.31830987f, 0.63661975f, 0.19098593f, 0.12732396f, 0.09549297f };
} // namespace

std::span<const mivodaw::faust::MetaEntry> SupersawFat::metadataEntries() { return metadataTable; }

void SupersawFat::classInit()
{
    // The saws read the bank and the sub reads the sine table; render fetches both pointers
    // without building anything itself.
    blocks::ensureSawBank();
    blocks::ensureSineTable();
}

void SupersawFat::computeConstants()
{
    // Gain and pole add up to 1, so the smoothed cutoff settles on the target itself. The time
    // constant is 1 / 44.1 s, about 23 ms, at whatever rate.
    smoothGain = 44.1f / fs;
    smoothPole = 1.0f - 44.1f / fs;
    piOverRate = blocks::pi / fs;
    // Attack, decay and release are fixed times in this design, so their steps depend on the rate
    // alone and can be prepared here.
    releaseStep = 1.0f / blocks::samplesOf (0.22f, fs);
    attackLength = blocks::samplesOf (0.012f, fs);
    attackStep = 1.0f / attackLength;
    decaySlope = 0.2f / blocks::samplesOf (0.25f, fs);
    nyquist = 0.5f * fs;
    invRate = 1.0f / fs;
    // Half a cycle per period of freq: with freq at 110 the sub runs at 55 Hz.
    halfOverRate = 0.5f / fs;
}

void SupersawFat::clearState() { state = {}; }

void SupersawFat::render (int count, float* const*, float* left, float* right)
{
    const float* saw = blocks::sawBank();
    const float* sine = blocks::sineTable();
    const float cutoffTarget = zones[C::cutoff];
    const float freq = zones[C::freq];
    const float gate = zones[C::gate];
    const bool gateIsOff = gate == 0.0f;
    const float spread = zones[C::spread];
    const float sub = zones[C::sub];

    // The outermost voices lie 3.3 percent from the centre at spread 1: 227.26 and 212.74 Hz
    // around 220. At spread 0 all seven multipliers are exactly 1.
    const std::array<float, 7> multiplier { 1.0f + 0.033f * spread, 1.0f + 0.022f * spread, 1.0f + 0.011f * spread, 1.0f,
                                            1.0f - 0.011f * spread, 1.0f - 0.022f * spread, 1.0f - 0.033f * spread };
    blocks::BankQuad low, high; // voices 0-3 and 4-6
    std::array<float, 7> increment {};
    for (size_t v = 0; v < 7; ++v)
    {
        const float hz = freq * multiplier[v];
        (v < 4 ? low : high).setLevels ((int) (v % 4), blocks::chooseBankLevels (hz, nyquist));
        increment[v] = hz * invRate;
    }
    const float subIncrement = freq * halfOverRate;
    const blocks::AdsrShape amp { attackLength, attackStep, decaySlope, 0.8f, releaseStep };
    const float drive = 0.16f * zones[C::gain];

    State s = state;
    float running = s.started != 0 ? 1.0f : 0.0f;
    // No cutoff in use is negative, so this forces the coefficients to be computed on the first
    // sample of each call; k is local and holds nothing useful before that.
    float lastCutoff = -1.0f;
    blocks::SectionCoefficients k;
    for (int i = 0; i < count; ++i)
    {
        s.gate.step (gate, gateIsOff);
        const float env = blocks::adsr (s.gate, amp);
        s.cutoff = smoothPole * s.cutoff + smoothGain * cutoffTarget;
        // The tangent is costly, so it is taken only while the smoothed value still moves. Once
        // rounding stops the glide, the coefficients are reused.
        if (s.cutoff != lastCutoff)
        {
            k = blocks::sectionCoefficients (1.0f / std::tan (piOverRate * s.cutoff), 0.90909094f);
            lastCutoff = s.cutoff;
        }
        s.subPhase = blocks::advancePhase (s.subPhase, subIncrement, running);
        const float subTone = sub * blocks::sineRead (sine, s.subPhase);
        for (size_t v = 0; v < 7; ++v)
            s.phases[v] = blocks::advancePhase (s.phases[v], increment[v], running);
        // Set only after the sub and all seven saws have advanced, so that they all hold still
        // together on the first sample after a clear.
        running = 1.0f;
        std::array<float, 8> read;
        low.read (saw, s.phases.data(), read.data());
        high.read (saw, s.phases.data() + 4, read.data() + 4);
        // Summed in mirrored pairs, so that with identical voices (spread 0)
        // both channels are the same to the last bit.
        const auto mix = [&read] (const float* w) {
            return ((w[0] * read[0] + w[6] * read[6]) + (w[1] * read[1] + w[5] * read[5]))
                   + ((w[2] * read[2] + w[4] * read[4]) + w[3] * read[3]);
        };
        // The raw saw reads are falling, so subtracting the mix turns them into rising saws; the
        // sub keeps its own sign.
        const float xl = subTone - mix (weightL);
        const float xr = subTone - mix (weightR);
        // The envelope is folded into the scale handed to the filters, so one product serves both
        // channels and the saw mix enters them at full level.
        const float scale = env * k.invA0;
        // The coefficients are common, but each channel needs its own filter memory because the
        // inputs differ.
        const float yl = s.filterL.lowpass (xl, k, scale);
        const float yr = s.filterR.lowpass (xr, k, scale);
        // gain acts through drive, ahead of the saturator, so it sets how hard the stage is pushed
        // as well as the loudness; the 0.5 behind it is a fixed output level.
        left[i] = 0.5f * s.saturatorL.process (drive * yl);
        right[i] = 0.5f * s.saturatorR.process (drive * yr);
    }
    s.started = 1;
    // Stores the phases, filter memories and smoothed cutoff together, so the next call goes on
    // from the last sample without a step.
    state = s;
}
} // namespace fg_supersaw_fat

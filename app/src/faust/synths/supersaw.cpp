/*
 * Sums seven table-read saws, scales the sum by the envelope and passes it through a one-pole and
 * then a second-order low-pass, with the same sample going to both channels. render first asks
 * prepareBlock for the values that hold for the whole call, then hands them to renderQuads or
 * renderOctets. Both renderers start from a local copy of state and store it at the end, so either
 * can carry on from the other. classInit and computeConstants have to run before the first render.
 */
#include "faust/synths/supersaw.h"

#include "faust/blocks/BankQuad.h"

#include <algorithm>
#include <bit>

namespace fg_supersaw
{
namespace blocks = mivodaw::faust::blocks;

namespace
{
constexpr mivodaw::faust::MetaEntry metadataTable[] = {
    { "basics.lib/name", "Faust Basic Element Library" },
    { "basics.lib/tabulateNd", "Copyright (C) 2023 Bart Brouns <bart@magnetophon.nl>" },
    { "basics.lib/version", "1.12.0" },
    { "compile_options", "-lang cpp -ct 1 -cn Supersaw -es 1 -mcd 16 -mdd 1024 -mdy 33 -single -ftz 0" },
    { "envelopes.lib/adsr:author", "Yann Orlarey and Andrey Bundin" },
    { "envelopes.lib/author", "GRAME" },
    { "envelopes.lib/copyright", "GRAME" },
    { "envelopes.lib/license", "LGPL with exception" },
    { "envelopes.lib/name", "Faust Envelope Library" },
    { "envelopes.lib/version", "1.3.0" },
    { "filename", "supersaw.dsp" },
    { "filters.lib/fir:author", "Julius O. Smith III" },
    { "filters.lib/fir:copyright", "Copyright (C) 2003-2019 by Julius O. Smith III <jos@ccrma.stanford.edu>" },
    { "filters.lib/fir:license", "MIT-style STK-4.3 license" },
    { "filters.lib/iir:author", "Julius O. Smith III" },
    { "filters.lib/iir:copyright", "Copyright (C) 2003-2019 by Julius O. Smith III <jos@ccrma.stanford.edu>" },
    { "filters.lib/iir:license", "MIT-style STK-4.3 license" },
    { "filters.lib/lowpass0_highpass1", "MIT-style STK-4.3 license" },
    { "filters.lib/lowpass0_highpass1:author", "Julius O. Smith III" },
    { "filters.lib/lowpass:author", "Julius O. Smith III" },
    { "filters.lib/lowpass:copyright", "Copyright (C) 2003-2019 by Julius O. Smith III <jos@ccrma.stanford.edu>" },
    { "filters.lib/lowpass:license", "MIT-style STK-4.3 license" },
    { "filters.lib/name", "Faust Filters Library" },
    { "filters.lib/tf1:author", "Julius O. Smith III" },
    { "filters.lib/tf1:copyright", "Copyright (C) 2003-2019 by Julius O. Smith III <jos@ccrma.stanford.edu>" },
    { "filters.lib/tf1:license", "MIT-style STK-4.3 license" },
    { "filters.lib/tf1s:author", "Julius O. Smith III" },
    { "filters.lib/tf1s:copyright", "Copyright (C) 2003-2019 by Julius O. Smith III <jos@ccrma.stanford.edu>" },
    { "filters.lib/tf1s:license", "MIT-style STK-4.3 license" },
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
    { "name", "supersaw" },
    { "oscillators.lib/lf_sawpos:author", "Bart Brouns, revised by Stéphane Letz" },
    { "oscillators.lib/lf_sawpos:licence", "STK-4.3" },
    { "oscillators.lib/name", "Faust Oscillator Library" },
    { "oscillators.lib/version", "1.5.0" },
    { "platform.lib/name", "Generic Platform Library" },
    { "platform.lib/version", "1.3.0" },
};
} // namespace

std::span<const mivodaw::faust::MetaEntry> Supersaw::metadataEntries() { return metadataTable; }

void Supersaw::classInit() { blocks::ensureSawBank(); }

void Supersaw::computeConstants()
{
    // prepareBlock compares controls only, so a new rate would go unnoticed without this and the
    // old increments and coefficients would stay in use.
    blockReady = false; // the rate has moved
    piOverRate = blocks::pi / fs;
    // The slope that takes the envelope from 1 down to its 0.8 sustain in 0.2 s, about 0.2 / 9600
    // per sample at 48000 Hz.
    decaySlope = 0.2f / blocks::samplesOf (0.2f, fs);
    nyquist = 0.5f * fs;
    invRate = 1.0f / fs;
}

// The cached block is left alone: it depends on the controls and the rate, not on what has been
// played.
void Supersaw::clearState() { state = {}; }

const Supersaw::Block& Supersaw::prepareBlock()
{
    Block& b = block;
    // The gate is refreshed ahead of the early return below, so a note on or off reaches the
    // renderers even when the rest of the block is reused.
    b.gate = zones[C::gate];
    b.gateIsOff = b.gate == 0.0f;

    // Compared bit for bit: the values are a function of the bits.
    std::array<std::uint32_t, controls.size()> now;
    // The gate's slot is held at 0 so that playing notes does not count as a change. Comparing
    // bits also means that a NaN equals itself and does not force a recalculation on each call.
    for (size_t i = 0; i < now.size(); ++i)
        now[i] = i == (size_t) C::gate ? 0u : std::bit_cast<std::uint32_t> (zones[i]);
    // blockReady covers the first call, when blockControls is still all zeros and describes no
    // computed block.
    if (blockReady && now == blockControls)
        return b;
    blockControls = now;
    blockReady = true;
#if MIVODAW_WIDE_LANES_AVAILABLE
    // The eight-lane reader still holds the previous levels; renderOctets reloads them when it
    // next runs.
    octetStale = true;
#endif

    b.saw = blocks::sawBank();
    const float detune = zones[C::detune];
    const float freq = zones[C::freq];

    // Neighbouring voices are detune * freq apart: at 220 Hz and 0.02 they run from 233.2 down to
    // 206.8 Hz in steps of 4.4. At the control's top of 0.1 the lowest is still 0.7 * freq, so no
    // frequency turns negative.
    const std::array<float, 7> hz { (3.0f * detune + 1.0f) * freq, (2.0f * detune + 1.0f) * freq, (detune + 1.0f) * freq, freq,
                                    (1.0f - detune) * freq,        (1.0f - 2.0f * detune) * freq, (1.0f - 3.0f * detune) * freq };
    for (size_t v = 0; v < 7; ++v)
    {
        // Each voice picks levels from its own frequency, since the detuned ones may need a
        // different table from the centre voice. Entry 7 is not written, so the idle lane keeps an
        // increment of 0.
        b.levels[v] = blocks::chooseBankLevels (hz[v], nyquist);
        b.increment[v] = hz[v] * invRate;
    }
    const float attackLength = blocks::samplesOf (zones[C::attack], fs);
    // The release is floored at one sample, which keeps the division finite; 0.3 s at 48000 Hz
    // gives a step of 1 / 14400.
    b.amp = { attackLength, 1.0f / attackLength, decaySlope, 0.8f, 1.0f / std::max (1.0f, zones[C::release] * fs) };
    // The mean of seven rising saws: -2/(7 pi) per raw read.
    b.sumScale = -0.09094568f * zones[C::gain];
    // The bilinear transform's prewarped cutoff, shared by both filter sections: 7000 Hz at 48000
    // Hz gives about 2.03. It needs a cutoff below half the rate, which the control's top of 12000
    // meets at rates above 24000 Hz.
    const float c = 1.0f / std::tan (piOverRate * zones[C::cutoff]);
    b.firstOrder = blocks::onePoleCoefficients (c);
    b.secondOrder = blocks::sectionCoefficients (c, 1.0f);
    // The section's normalisation and the fixed output level are folded into one factor, sparing a
    // multiplication per sample.
    b.outputScale = 0.869f * b.secondOrder.invA0;
    return b;
}

void Supersaw::render (int count, float* const*, float* left, float* right)
{
    // The reference points at the member block, so the values stay put for as long as the renderer
    // uses them.
    const Block& b = prepareBlock();
    if (blocks::hasWideLanes())
        renderOctets (b, count, left, right);
    else
        renderQuads (b, count, left, right);
}

void Supersaw::renderQuads (const Block& b, int count, float* left, float* right)
{
    blocks::BankQuad low, high; // voices 0-3 and 4-6
    for (size_t v = 0; v < 7; ++v)
        (v < 4 ? low : high).setLevels ((int) (v % 4), b.levels[v]);

    State s = state;
    // Zero only for the first sample after a clear, so the voices sound their starting phases
    // before they begin to move.
    float running = s.started != 0 ? 1.0f : 0.0f;
    for (int i = 0; i < count; ++i)
    {
        s.gate.step (b.gate, b.gateIsOff);
        const float env = blocks::adsr (s.gate, b.amp);
        for (size_t v = 0; v < 7; ++v)
            s.phases[v] = blocks::advancePhase (s.phases[v], b.increment[v], running);
        running = 1.0f;
        std::array<float, 8> read;
        // Each reader handles four lanes, so eight values come back; the last belongs to no voice
        // and the sum below stops short of it.
        low.read (b.saw, s.phases.data(), read.data());
        high.read (b.saw, s.phases.data() + 4, read.data() + 4);
        float sum = 0.0f;
        for (size_t v = 0; v < 7; ++v)
            sum += read[v];
        const float x = env * b.sumScale * sum;
        const float y = s.second.lowpass (s.first.lowpass (x, b.firstOrder), b.secondOrder, b.outputScale);
        left[i] = y;
        right[i] = y;
    }
    s.started = 1;
    state = s;
}

#if MIVODAW_WIDE_LANES_AVAILABLE
namespace
{
// The eight rows (one sample's eight lanes each) as eight columns (one lane's
// eight samples each).
MIVODAW_WIDE_LANES void transpose (__m256 (&r)[8]) noexcept
{
    // Three rounds: unpacking interleaves neighbouring rows, shuffling gathers four rows within
    // each 128-bit half, and the permutes join the low halves (0x20) into columns 0 to 3 and the
    // high halves (0x31) into columns 4 to 7. Row 5, lane 2 thus ends up in r[2], lane 5.
    const __m256 t0 = _mm256_unpacklo_ps (r[0], r[1]), t1 = _mm256_unpackhi_ps (r[0], r[1]);
    const __m256 t2 = _mm256_unpacklo_ps (r[2], r[3]), t3 = _mm256_unpackhi_ps (r[2], r[3]);
    const __m256 t4 = _mm256_unpacklo_ps (r[4], r[5]), t5 = _mm256_unpackhi_ps (r[4], r[5]);
    const __m256 t6 = _mm256_unpacklo_ps (r[6], r[7]), t7 = _mm256_unpackhi_ps (r[6], r[7]);
    const __m256 u0 = _mm256_shuffle_ps (t0, t2, _MM_SHUFFLE (1, 0, 1, 0)), u1 = _mm256_shuffle_ps (t0, t2, _MM_SHUFFLE (3, 2, 3, 2));
    const __m256 u2 = _mm256_shuffle_ps (t1, t3, _MM_SHUFFLE (1, 0, 1, 0)), u3 = _mm256_shuffle_ps (t1, t3, _MM_SHUFFLE (3, 2, 3, 2));
    const __m256 u4 = _mm256_shuffle_ps (t4, t6, _MM_SHUFFLE (1, 0, 1, 0)), u5 = _mm256_shuffle_ps (t4, t6, _MM_SHUFFLE (3, 2, 3, 2));
    const __m256 u6 = _mm256_shuffle_ps (t5, t7, _MM_SHUFFLE (1, 0, 1, 0)), u7 = _mm256_shuffle_ps (t5, t7, _MM_SHUFFLE (3, 2, 3, 2));
    r[0] = _mm256_permute2f128_ps (u0, u4, 0x20);
    r[1] = _mm256_permute2f128_ps (u1, u5, 0x20);
    r[2] = _mm256_permute2f128_ps (u2, u6, 0x20);
    r[3] = _mm256_permute2f128_ps (u3, u7, 0x20);
    r[4] = _mm256_permute2f128_ps (u0, u4, 0x31);
    r[5] = _mm256_permute2f128_ps (u1, u5, 0x31);
    r[6] = _mm256_permute2f128_ps (u2, u6, 0x31);
    r[7] = _mm256_permute2f128_ps (u3, u7, 0x31);
}
} // namespace
#endif

// The quads' loop with the seven phases and reads in one register each: the
// same operations lane by lane, so the same samples bit for bit. Eight
// samples' reads at a time are turned into eight registers of one voice each,
// so the seven-voice sum (still voice 0 first) and the scaling run for the
// eight samples at once; only the filters then go sample by sample.
MIVODAW_WIDE_LANES void Supersaw::renderOctets (const Block& b, int count, float* left, float* right)
{
#if MIVODAW_WIDE_LANES_AVAILABLE
    auto& bank = octet;
    if (octetStale)
    {
        for (size_t v = 0; v < 7; ++v)
            bank.setLevels ((int) v, b.levels[v]);
        octetStale = false;
    }

    State s = state;
    const __m256 increment = _mm256_loadu_ps (b.increment.data());
    const __m256 sumScale = _mm256_set1_ps (b.sumScale);
    __m256 phases = _mm256_loadu_ps (s.phases.data());
    __m256 running = _mm256_set1_ps (s.started != 0 ? 1.0f : 0.0f);
    // The aligned load and store used on these arrays require 32-byte alignment; the phases and
    // increments use the unaligned forms instead.
    alignas (32) float env[8], x[8];
    for (int start = 0; start < count; start += 8)
    {
        // A call's length need not be a multiple of eight: a count of 20 runs as 8, 8 and 4.
        const int n = std::min (8, count - start);
        __m256 r[8];
        for (int k = 0; k < 8; ++k)
        {
            // Padding for a short last group. The gate counters and phases must not move here, or
            // the next call would start up to seven samples too far on.
            if (k >= n)
            {
                r[k] = _mm256_setzero_ps();
                env[k] = 0.0f;
                continue;
            }
            s.gate.step (b.gate, b.gateIsOff);
            env[k] = blocks::adsr (s.gate, b.amp);
            // frac (phase + increment * running), as advancePhase does it.
            const __m256 p = _mm256_add_ps (phases, _mm256_mul_ps (increment, running));
            phases = _mm256_sub_ps (p, _mm256_floor_ps (p));
            running = _mm256_set1_ps (1.0f);
            r[k] = bank.read (b.saw, phases);
        }
        transpose (r);
        // Adding to zero looks idle but mirrors the quads' sum, which starts at 0.0f: a first read
        // of -0.0 becomes +0.0 in both. The unused eighth column is left out.
        __m256 sum = _mm256_add_ps (_mm256_setzero_ps(), r[0]);
        for (size_t v = 1; v < 7; ++v)
            sum = _mm256_add_ps (sum, r[v]);
        // env * sumScale * sum, left to right.
        _mm256_store_ps (x, _mm256_mul_ps (_mm256_mul_ps (_mm256_load_ps (env), sumScale), sum));
        // Each filter output depends on the one before, so this part cannot run in lanes. Stopping
        // at n keeps the padding out of the filter memories and the writes within count.
        for (int k = 0; k < n; ++k)
        {
            const float y = s.second.lowpass (s.first.lowpass (x[k], b.firstOrder), b.secondOrder, b.outputScale);
            left[start + k] = y;
            right[start + k] = y;
        }
    }
    // The phases lived in a register during the loop, so they have to go back into s before s is
    // stored.
    _mm256_storeu_ps (s.phases.data(), phases);
    s.started = 1;
    state = s;
#else
    renderQuads (b, count, left, right);
#endif
}
} // namespace fg_supersaw

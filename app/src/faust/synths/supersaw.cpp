#include "faust/synths/supersaw.h"

#include "faust/blocks/BankOctet.h"
#include "faust/blocks/BankQuad.h"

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
    piOverRate = blocks::pi / fs;
    decaySlope = 0.2f / blocks::samplesOf (0.2f, fs);
    nyquist = 0.5f * fs;
    invRate = 1.0f / fs;
}

void Supersaw::clearState() { state = {}; }

struct Supersaw::Block
{
    const float* saw = nullptr;
    float gate = 0.0f;
    bool gateIsOff = true;
    std::array<float, 8> increment {}; // the seven voices and an idle lane
    std::array<blocks::BankLevels, 8> levels {};
    blocks::AdsrShape amp;
    float sumScale = 0.0f;
    blocks::OnePoleCoefficients firstOrder;
    blocks::SectionCoefficients secondOrder;
    float outputScale = 1.0f;
};

Supersaw::Block Supersaw::prepareBlock() const
{
    Block b;
    b.saw = blocks::sawBank();
    const float detune = zones[C::detune];
    const float freq = zones[C::freq];
    b.gate = zones[C::gate];
    b.gateIsOff = b.gate == 0.0f;

    const std::array<float, 7> hz { (3.0f * detune + 1.0f) * freq, (2.0f * detune + 1.0f) * freq, (detune + 1.0f) * freq, freq,
                                    (1.0f - detune) * freq,        (1.0f - 2.0f * detune) * freq, (1.0f - 3.0f * detune) * freq };
    for (size_t v = 0; v < 7; ++v)
    {
        b.levels[v] = blocks::chooseBankLevels (hz[v], nyquist);
        b.increment[v] = hz[v] * invRate;
    }
    const float attackLength = blocks::samplesOf (zones[C::attack], fs);
    b.amp = { attackLength, 1.0f / attackLength, decaySlope, 0.8f, 1.0f / std::max (1.0f, zones[C::release] * fs) };
    // The mean of seven rising saws: -2/(7 pi) per raw read.
    b.sumScale = -0.09094568f * zones[C::gain];
    const float c = 1.0f / std::tan (piOverRate * zones[C::cutoff]);
    b.firstOrder = blocks::onePoleCoefficients (c);
    b.secondOrder = blocks::sectionCoefficients (c, 1.0f);
    b.outputScale = 0.869f * b.secondOrder.invA0;
    return b;
}

void Supersaw::render (int count, float* const*, float* left, float* right)
{
    const auto b = prepareBlock();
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
    float running = s.started != 0 ? 1.0f : 0.0f;
    for (int i = 0; i < count; ++i)
    {
        s.gate.step (b.gate, b.gateIsOff);
        const float env = blocks::adsr (s.gate, b.amp);
        for (size_t v = 0; v < 7; ++v)
            s.phases[v] = blocks::advancePhase (s.phases[v], b.increment[v], running);
        running = 1.0f;
        std::array<float, 8> read;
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

// The quads' loop with the seven phases and reads in one register each: the
// same operations lane by lane, so the same samples bit for bit.
MIVODAW_WIDE_LANES void Supersaw::renderOctets (const Block& b, int count, float* left, float* right)
{
#if MIVODAW_WIDE_LANES_AVAILABLE
    blocks::BankOctet bank;
    for (size_t v = 0; v < 7; ++v)
        bank.setLevels ((int) v, b.levels[v]);

    State s = state;
    const __m256 increment = _mm256_loadu_ps (b.increment.data());
    __m256 phases = _mm256_loadu_ps (s.phases.data());
    __m256 running = _mm256_set1_ps (s.started != 0 ? 1.0f : 0.0f);
    alignas (32) float read[8];
    for (int i = 0; i < count; ++i)
    {
        s.gate.step (b.gate, b.gateIsOff);
        const float env = blocks::adsr (s.gate, b.amp);
        // frac (phase + increment * running), as advancePhase does it.
        const __m256 x = _mm256_add_ps (phases, _mm256_mul_ps (increment, running));
        phases = _mm256_sub_ps (x, _mm256_floor_ps (x));
        running = _mm256_set1_ps (1.0f);
        _mm256_store_ps (read, bank.read (b.saw, phases));
        float sum = 0.0f;
        for (size_t v = 0; v < 7; ++v)
            sum += read[v];
        const float y = s.second.lowpass (s.first.lowpass (env * b.sumScale * sum, b.firstOrder), b.secondOrder, b.outputScale);
        left[i] = y;
        right[i] = y;
    }
    _mm256_storeu_ps (s.phases.data(), phases);
    s.started = 1;
    state = s;
#else
    renderQuads (b, count, left, right);
#endif
}
} // namespace fg_supersaw

/*
 * Generates a steady sine from a shared table and copies it to both outputs. classInit must have
 * prepared the table and computeConstants the phase step before render runs. The phase is carried
 * in state from block to block, so the tone continues without a jump at block boundaries.
 */
#include "faust/synths/test_sine.h"

#include "faust/blocks/Oscillators.h"

namespace fg_test_sine
{
namespace blocks = mivodaw::faust::blocks;

namespace
{
constexpr mivodaw::faust::MetaEntry metadataTable[] = {
    { "basics.lib/name", "Faust Basic Element Library" },
    { "basics.lib/tabulateNd", "Copyright (C) 2023 Bart Brouns <bart@magnetophon.nl>" },
    { "basics.lib/version", "1.12.0" },
    { "compile_options", "-lang cpp -ct 1 -cn TestSine -es 1 -mcd 16 -mdd 1024 -mdy 33 -single -ftz 0" },
    { "filename", "test_sine.dsp" },
    { "maths.lib/author", "GRAME" },
    { "maths.lib/copyright", "GRAME" },
    { "maths.lib/license", "LGPL with exception" },
    { "maths.lib/name", "Faust Math Library" },
    { "maths.lib/version", "2.7.0" },
    { "name", "test_sine" },
    { "oscillators.lib/name", "Faust Oscillator Library" },
    { "oscillators.lib/version", "1.5.0" },
    { "platform.lib/name", "Generic Platform Library" },
    { "platform.lib/version", "1.3.0" },
};
} // namespace

std::span<const mivodaw::faust::MetaEntry> TestSine::metadataEntries() { return metadataTable; }

void TestSine::classInit() { blocks::ensureSineTable(); }

// Cycles per sample: at 48 kHz this is about 0.00917, or one period in roughly 109 samples. It
// must be recomputed whenever fs changes, or the pitch shifts.
void TestSine::computeConstants() { increment = 440.0f / fs; }

void TestSine::clearState() { state = {}; }

void TestSine::render (int count, float* const*, float* left, float* right)
{
    const float* table = blocks::sineTable();
    State s = state;
    // running is 0 for the first sample after clearState and 1 from then on.
    float running = s.started != 0 ? 1.0f : 0.0f;
    for (int i = 0; i < count; ++i)
    {
        s.phase = blocks::advancePhase (s.phase, increment, running);
        running = 1.0f;
        const float y = 0.2f * blocks::sineRead (table, s.phase);
        left[i] = y;
        right[i] = y;
    }
    s.started = 1;
    state = s;
}
} // namespace fg_test_sine

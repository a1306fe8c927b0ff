// Detune ratios as a table: each stacked design's voices show up as spectral
// peaks at the frequencies their detune rule gives.
#include "DesignProbe.h"

#include "faust/synths/supersaw_jp.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace mivodaw::test;

namespace
{
struct DetuneCase
{
    // Doubles as the test's name in the suite, so each design may appear in the table just once.
    const char* design;
    std::vector<std::pair<const char*, float>> settings;
    // May be listed in any order, since the test sorts a copy before it searches.
    std::vector<double> partials; // Hz
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in DetuneCase's own
// namespace; without it a failure would print the struct's raw bytes.
void PrintTo (const DetuneCase& c, std::ostream* os) { *os << c.design; }

class DetuneRatio : public ::testing::TestWithParam<DetuneCase>
{
};

std::vector<double> scaled (double f, std::initializer_list<double> ratios)
{
    std::vector<double> out;
    for (double r : ratios)
        out.push_back (f * r);
    return out;
}
} // namespace

TEST_P (DetuneRatio, EachVoiceSoundsAtItsRatio)
{
    const auto& c = GetParam();
    const int rate = 48000;
    // The controls are set before the gate opens, so the note starts with its detune already in
    // force.
    Voice v (c.design, rate);
    for (const auto& [label, value] : c.settings)
        v.set (label, value);
    v.set ("gate", 1.0f);
    // The product is formed first: 48000 * 5 / 2 is 120000 samples, or 2.5 s, whereas 5 / 2 * rate
    // would truncate to 2 s. The first half second is left out of the search, which leaves 2 s to
    // measure.
    v.render (rate * 5 / 2, 256);
    auto sorted = c.partials;
    std::sort (sorted.begin(), sorted.end());
    // Ascending order makes entries i - 1 and i + 1 the nearest voices. For supersaw the 900 Hz
    // voice is sought from 875 to 925 Hz, so the windows meet but do not overlap and one strong
    // peak cannot stand in for two voices.
    for (size_t i = 0; i < sorted.size(); ++i)
    {
        // Search halfway to the neighbours.
        const double lo = i == 0 ? sorted[i] * 0.98 : 0.5 * (sorted[i - 1] + sorted[i]);
        // The outermost voices have a neighbour on one side only, so their outer edge is 2 % away:
        // 1150 Hz is sought up to 1173 Hz.
        const double hi = i + 1 == sorted.size() ? sorted[i] * 1.02 : 0.5 * (sorted[i] + sorted[i + 1]);
        EXPECT_NEAR (peakFrequency (v.left, (size_t) rate / 2, v.left.size(), rate, lo, hi), sorted[i], 0.2) << sorted[i];
    }
}

INSTANTIATE_TEST_SUITE_P (
    Synths, DetuneRatio,
    ::testing::Values (
        DetuneCase { "reese", { { "freq", 1000.0f }, { "detune", 0.05f }, { "cutoff", 12000.0f } },
                     scaled (1000, { 1.1, 0.95, 1.05, 1.0 }) },
        DetuneCase { "supersaw", { { "freq", 1000.0f }, { "detune", 0.05f }, { "cutoff", 12000.0f } },
                     scaled (1000, { 1.15, 1.1, 1.05, 1.0, 0.95, 0.9, 0.85 }) },
        DetuneCase { "supersaw_fat", { { "freq", 1000.0f }, { "spread", 1.0f }, { "sub", 0.0f } },
                     scaled (1000, { 1.033, 1.022, 1.011, 1.0, 0.989, 0.978, 0.967 }) },
        DetuneCase { "supersaw_jp", { { "freq", 1000.0f }, { "detune", 1.0f }, { "mix", 1.0f } },
                     [] {
                         // The spread comes from the design's own curve, taken at the same detune
                         // of 1 that the row sets; the two values must change together. The lambda
                         // is called on the spot to give this row a local variable.
                         const double p = fg_supersaw_jp::SupersawJp::detuneCurve (1.0f);
                         // The offsets are not mirrored around 1: the outermost pair is
                         // +0.10745242 and -0.11002313 times p, so the lower side cannot be
                         // derived from the upper.
                         return scaled (1000, { 1 + 0.10745242 * p, 1 + 0.06216538 * p, 1 + 0.01991221 * p, 1.0,
                                                1 - 0.01952356 * p, 1 - 0.06288439 * p, 1 - 0.11002313 * p });
                     }() },
        DetuneCase { "pad_warm", { { "freq", 1000.0f }, { "spread", 25.0f }, { "warmth", 0.0f }, { "gain", 1.0f } },
                     scaled (1000, { std::pow (2.0, 25.0 / 1200), 1.0, std::pow (2.0, -25.0 / 1200) }) },
        DetuneCase { "pad_evolve", { { "freq", 1000.0f }, { "evolve_depth", 0.0f } },
                     scaled (1000, { std::pow (2.0, 7.0 / 1200), std::pow (2.0, -7.0 / 1200) }) },
        DetuneCase { "pad_motion", { { "freq", 500.0f }, { "detune", 0.02f }, { "depth", 4000.0f } },
                     scaled (500, { 2.02, 0.98, 1.02, 1.0 }) },
        DetuneCase { "vox_pad", { { "freq", 1000.0f }, { "tone", 8000.0f } }, scaled (1000, { 1.004, 1.0, 0.996 }) },
        DetuneCase { "wobble", { { "freq", 1000.0f }, { "base", 2000.0f }, { "res", 1.0f } }, scaled (1000, { 1.01, 1.0 }) },
        DetuneCase { "bass_warm", { { "freq", 1000.0f }, { "drift", 0.0f }, { "cutoff", 12000.0f } }, scaled (1000, { 1.006, 1.0 }) }),
    [] (const auto& info) { return std::string (info.param.design); });

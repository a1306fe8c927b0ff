// Envelope lengths as a table: in every design whose envelope is the last
// factor of its output, the note falls to exact silence n(release) samples
// after the gate falls (subdrop: 2 ms attack and 2.2 x fall after the
// rising edge, whatever the gate does).
#include "DesignProbe.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace mivodaw::test;

namespace
{
struct LengthCase
{
    const char* design;
    int rate;
    std::vector<std::pair<const char*, float>> settings;
    double seconds; // from the gate's fall (or rise, for one-shots) to silence
    bool fromRise = false;
};

void PrintTo (const LengthCase& c, std::ostream* os) { *os << c.design << " at " << c.rate; }

class EnvelopeLength : public ::testing::TestWithParam<LengthCase>
{
};
} // namespace

TEST_P (EnvelopeLength, TheNoteEndsInExactSilenceAfterItsRelease)
{
    const auto& c = GetParam();
    Voice v (c.design, c.rate);
    for (const auto& [label, value] : c.settings)
        v.set (label, value);
    v.set ("gate", 1.0f);
    const int held = c.fromRise ? 64 : c.rate / 2;
    v.render (held, 64);
    v.set ("gate", 0.0f);
    v.render ((int) (c.seconds * c.rate) + c.rate / 4, 64);

    // Counted from the first sample with the gate down (or the rising edge),
    // which is sample 1 of the count; the stored reciprocal of the length may
    // leave a last tiny step one sample later.
    const double length = std::max (1.0, c.seconds * c.rate);
    const size_t start = c.fromRise ? 0 : (size_t) held;
    const size_t silentFrom = start + (size_t) std::ceil (length) - 1 + 1;
    EXPECT_EQ (peakAbs (v.left, silentFrom, v.left.size()), 0.0f);
    EXPECT_EQ (peakAbs (v.right, silentFrom, v.right.size()), 0.0f);
    // ...and still sounding during the last tenth before that.
    EXPECT_GT (peakAbs (v.left, silentFrom - (size_t) (length / 10), silentFrom), 0.0f);
}

INSTANTIATE_TEST_SUITE_P (
    Synths, EnvelopeLength,
    ::testing::Values (
        LengthCase { "sine_siren", 48000, { { "bite", 0.3f } }, 0.06 },
        LengthCase { "sine_siren", 44100, { { "bite", 0.3f } }, 0.06 },
        LengthCase { "sub_808_slide", 48000, { { "decay", 3.0f } }, 0.18 },
        LengthCase { "sub_clean", 48000, { { "release", 0.3f } }, 0.3 },
        LengthCase { "additive_harm", 96000, { { "release", 0.25f } }, 0.25 },
        LengthCase { "phase_distortion", 48000, { { "release", 0.5f } }, 0.5 },
        LengthCase { "fm2op", 48000, { { "amp_sustain", 1.0f } }, 0.3 },
        LengthCase { "lead_legato", 48000, { { "release", 0.1f } }, 0.1 },
        LengthCase { "pad_warm", 44100, { { "attack", 0.05f }, { "release", 0.4f } }, 0.4 },
        LengthCase { "pad_motion", 48000, { { "drift", 0.0f } }, 1.2 },
        LengthCase { "pad_evolve", 48000, { { "attack", 0.1f }, { "release", 0.5f } }, 0.5 },
        LengthCase { "supersaw_jp", 48000, { { "release", 0.2f } }, 0.2 },
        LengthCase { "subdrop", 48000, { { "fall", 0.4f } }, 0.002 + 2.2 * 0.4, true }),
    [] (const auto& info) { return std::string (info.param.design) + "_" + std::to_string (info.param.rate); });

// A held note's fundamental sits at the "freq" control, measured on the
// rendered output, for a spread of designs, notes and rates.
#include "DesignProbe.h"

#include <gtest/gtest.h>

using namespace mivodaw::test;

namespace
{
// One row of the table. tolerance is a fraction of hz, so 1.0e-3 at 55 Hz accepts an error of
// 0.055 Hz either way.
struct PitchCase
{
    const char* design;
    int rate;
    float hz;
    std::vector<std::pair<const char*, float>> settings;
    double tolerance; // relative
};

// GoogleTest finds this through argument-dependent lookup, so it has to stay in the same namespace
// as PitchCase; without it a failing row prints as raw bytes.
void PrintTo (const PitchCase& c, std::ostream* os) { *os << c.design << " " << c.hz << " Hz at " << c.rate; }

class HeldPitch : public ::testing::TestWithParam<PitchCase>
{
};
} // namespace

TEST_P (HeldPitch, FundamentalMatchesFreq)
{
    const auto& c = GetParam();
    Voice v (c.design, c.rate);
    // The row's settings follow freq and come before the gate, so the note starts with every
    // control already in place.
    v.set ("freq", c.hz);
    for (const auto& [label, value] : c.settings)
        v.set (label, value);
    v.set ("gate", 1.0f);
    // 1.3 seconds in integer arithmetic: 57330 samples at 44100.
    v.render (c.rate * 13 / 10, 256);
    // The first 0.3 s is left out so that attack and pitch movement at the start do not blur the
    // peak. One full second remains: samples 13230 to 57330 at 44100.
    const size_t from = (size_t) c.rate * 3 / 10, to = v.left.size();
    // The search covers 7 percent either side, 409.2 to 470.8 Hz for 440, which keeps the octave
    // and other harmonics out.
    const double measured = peakFrequency (v.left, from, to, c.rate, c.hz * 0.93, c.hz * 1.07);
    EXPECT_NEAR (measured, c.hz, c.hz * c.tolerance);
}

// Rows set controls such as vibrato, detune or glide to 0 where they would move or split the peak.
// The generated name cuts hz to an integer (261.63 gives wt_morph_261_48000), so two rows of one
// design and rate need different whole hertz values.
INSTANTIATE_TEST_SUITE_P (
    Synths, HeldPitch,
    ::testing::Values (
        PitchCase { "sine_siren", 48000, 220.0f, { { "glide", 0.0f } }, 1.0e-4 },
        PitchCase { "sine_siren", 96000, 1000.0f, { { "glide", 0.0f } }, 1.0e-4 },
        PitchCase { "sub_808_slide", 44100, 55.0f, { { "decay", 3.0f } }, 1.0e-3 },
        PitchCase { "sub_clean", 48000, 41.2f, { { "drift", 0.0f } }, 1.0e-3 },
        PitchCase { "additive_harm", 48000, 261.63f, {}, 1.0e-4 },
        PitchCase { "phase_distortion", 48000, 440.0f, {}, 1.0e-4 },
        PitchCase { "acid303", 48000, 55.0f, {}, 1.0e-3 },
        PitchCase { "acid303", 44100, 110.0f, { { "slide", 0.05f } }, 1.0e-3 },
        PitchCase { "acid303_slide", 48000, 98.0f, {}, 1.0e-3 },
        PitchCase { "acid_devilfish", 48000, 110.0f, {}, 4.0e-3 },
        PitchCase { "reese", 48000, 55.0f, { { "detune", 0.0f } }, 1.0e-3 },
        PitchCase { "chip_bass", 48000, 110.0f, { { "decay", 3.0f } }, 1.0e-3 },
        PitchCase { "chiptune_pulse", 44100, 440.0f, { { "vibrato", 0.0f } }, 1.0e-4 },
        PitchCase { "fm2op", 48000, 220.0f, {}, 1.0e-4 },
        PitchCase { "fm2op", 96000, 2000.0f, { { "ratio", 2.0f } }, 1.0e-4 },
        PitchCase { "formant_vox", 48000, 180.0f, { { "vibrato", 0.0f } }, 1.0e-4 },
        PitchCase { "lead_legato", 48000, 330.0f, { { "vibrato", 0.0f } }, 1.0e-4 },
        PitchCase { "pad_warm", 48000, 220.0f, { { "spread", 0.0f } }, 1.0e-4 },
        PitchCase { "pad_motion", 44100, 110.0f, { { "detune", 0.0f } }, 1.0e-4 },
        PitchCase { "supersaw", 48000, 440.0f, { { "detune", 0.0f } }, 1.0e-4 },
        PitchCase { "supersaw_fat", 96000, 220.0f, { { "spread", 0.0f } }, 1.0e-4 },
        PitchCase { "supersaw_jp", 48000, 330.0f, { { "detune", 0.0f } }, 1.0e-3 },
        PitchCase { "wt_morph", 48000, 261.63f, {}, 1.0e-4 },
        PitchCase { "wt_morph", 192000, 1000.0f, { { "wave", 2.0f } }, 1.0e-4 }),
    [] (const auto& info) { return std::string (info.param.design) + "_" + std::to_string ((int) info.param.hz) + "_" + std::to_string (info.param.rate); });

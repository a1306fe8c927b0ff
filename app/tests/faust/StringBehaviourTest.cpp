// What every string design does with the gate and the level: the plucked
// strings ring on through the falling edge, the driven guitars darken, the
// harp, harpsichord and upright bass fade quickly, the bowed and ensemble
// voices release; gain 0 is silence; a new pluck adds to the ringing string.
#include "StringProbe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace mivodaw::test;

namespace
{
enum class Release
{
    ringsOn,  // the falling edge changes nothing
    darkens,  // the loop lowpass drops: the tail dies much faster
    fades,    // the envelope's short release
    releases, // the ADSR's release to exact silence (or the filters' tail)
};

struct ReleaseRow
{
    const char* design;
    Release kind;
    double silentAfter = 0.0; // seconds after the falling edge (fades and releases)
    const char* setting = nullptr; // one control set away from its default
    float value = 0.0f;
};

const ReleaseRow releaseTable[] = {
    { "banjo", Release::ringsOn, 0 },
    { "clean_chime_guitar", Release::ringsOn, 0 },
    { "erhu", Release::releases, 0.2 },
    { "fiddle", Release::releases, 0.15 },
    // Driven hard, the stages hold the muted tail's level up for a while;
    // without drive the darkened loop shows at once.
    { "fuzz_guitar", Release::darkens, 0, "drive", 0.0f },
    { "guitar_grit", Release::darkens, 0, "drive", 0.0f },
    { "harp", Release::fades, 0.2 },
    { "harpsichord", Release::fades, 0.06 },
    { "highgain_guitar", Release::darkens, 0, "drive", 0.0f },
    { "nylon_guitar", Release::ringsOn, 0 },
    { "oud", Release::ringsOn, 0 },
    { "pluck", Release::ringsOn, 0 },
    { "pluck2", Release::ringsOn, 0 },
    { "pm_string", Release::ringsOn, 0 },
    { "saz", Release::ringsOn, 0 },
    { "sitar", Release::ringsOn, 0 },
    { "strings_disco", Release::releases, 0.5 + 0.0235 }, // the chorus taps sound 23 ms + lush later
    { "strings_stacc", Release::releases, 0.09, "decay", 0.6f }, // released before its decay has ended
    { "tanpura_drone", Release::ringsOn, 0 },
    { "tumbi", Release::ringsOn, 0 },
    { "upright_bass", Release::fades, 0.06 },
};

void PrintTo (const ReleaseRow& row, std::ostream* os) { *os << row.design; }

class StringRelease : public ::testing::TestWithParam<ReleaseRow>
{
};

std::vector<float> heldOrReleased (const ReleaseRow& row, int releaseAt, int total)
{
    auto v = stringVoice (row.design, 48000);
    if (row.setting != nullptr)
        v.set (row.setting, row.value);
    v.set ("gate", 1.0f);
    if (releaseAt < total)
    {
        v.render (releaseAt, 64);
        v.set ("gate", 0.0f);
        v.render (total - releaseAt, 64);
    }
    else
        v.render (total, 64);
    return v.left;
}
} // namespace

TEST_P (StringRelease, TheFallingEdgeDoesWhatTheDesignSays)
{
    const auto& row = GetParam();
    const int releaseAt = 4800, total = 48000;
    const auto held = heldOrReleased (row, total, total);
    const auto released = heldOrReleased (row, releaseAt, total);
    ASSERT_GT (peakAbs (held, 0, releaseAt), 1.0e-3f);

    switch (row.kind)
    {
        case Release::ringsOn:
            EXPECT_EQ (std::memcmp (held.data(), released.data(), held.size() * sizeof (float)), 0);
            break;
        case Release::darkens:
        {
            // Half a second after the release the muted note is far below
            // the held one.
            const double heldTail = rms (held, 36000, 48000), releasedTail = rms (released, 36000, 48000);
            EXPECT_LT (releasedTail, 0.2 * heldTail);
            EXPECT_GT (rms (released, releaseAt, releaseAt + 480), 0.0) << "the release is a damping, not a cut";
            break;
        }
        case Release::fades:
        case Release::releases:
        {
            const int silentFrom = releaseAt + (int) ((row.silentAfter + 0.02) * 48000);
            const float before = peakAbs (released, releaseAt - 2400, releaseAt);
            EXPECT_LT (peakAbs (released, silentFrom, total), 1.0e-3f * before);
            EXPECT_GT (peakAbs (held, silentFrom, total), 1.0e-2f * before) << "held, the note goes on";
            break;
        }
    }
}

INSTANTIATE_TEST_SUITE_P (AllStrings, StringRelease, ::testing::ValuesIn (releaseTable),
                          [] (const auto& info) { return std::string (info.param.design); });

TEST (StringLevel, GainZeroIsExactSilenceForEveryDesign)
{
    for (const auto& name : stringFamilyNames())
    {
        auto v = stringVoice (name, 48000);
        setControls (v, { { "gain", 0.0f }, { "gate", 1.0f } });
        v.render (9600, 128);
        v.set ("gate", 0.0f);
        v.render (4800, 128);
        v.set ("gate", 1.0f);
        v.render (4800, 128);
        EXPECT_EQ (peakAbs (v.left, 0, v.left.size()), 0.0f) << name;
    }
}

// A new pluck adds its burst to whatever still rings: for the linear string
// models the twice-plucked voice is the sum of a voice plucked only at the
// start and one plucked only the second time (the noise runs on every sample,
// so both bursts draw the same values).
TEST (StringPluck, ASecondPluckAddsToTheRingingString)
{
    for (const char* design : { "banjo", "clean_chime_guitar", "nylon_guitar", "oud", "pm_string", "saz", "tumbi" })
    {
        const int first = 9600, gap = 2400, rest = 19200;
        auto render = [&] (bool pluckFirst, bool pluckAgain) {
            auto v = stringVoice (design, 48000);
            v.set ("gate", pluckFirst ? 1.0f : 0.0f);
            v.render (first, 64);
            v.set ("gate", 0.0f);
            v.render (gap, 64);
            v.set ("gate", pluckAgain ? 1.0f : 0.0f);
            v.render (rest, 64);
            return v.left;
        };
        const auto both = render (true, true), firstOnly = render (true, false), secondOnly = render (false, true);
        float worst = 0.0f;
        for (size_t i = 0; i < both.size(); ++i)
            worst = std::max (worst, std::fabs (both[i] - (firstOnly[i] + secondOnly[i])));
        EXPECT_LT (worst, 1.0e-5f * peakAbs (both, 0, both.size())) << design;
        EXPECT_GT (rms (firstOnly, first + gap, first + gap + 2400), 0.05 * rms (firstOnly, 0, first)) << design;
    }
}

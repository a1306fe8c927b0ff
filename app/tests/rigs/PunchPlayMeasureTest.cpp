// The punch-play rig's measures over synthetic sample lists: a hard switch,
// a crossfaded join, a punch that never sounds, short lists and the tail
// windows.
#include "rigs/PunchPlayMeasure.h"
#include <gtest/gtest.h>

namespace mivodaw
{
namespace
{
// 89088 samples of 0.5, then from `at` on -0.5, reached over `fade` samples (0: at once).
std::vector<float> punched (int at, int fade)
{
    std::vector<float> s (89088, 0.5f);
    for (int i = at; i < (int) s.size(); ++i)
    {
        const float t = fade > 0 ? std::min (1.0f, (float) (i - at + 1) / (float) fade) : 1.0f;
        s[(size_t) i] = 0.5f - t;
    }
    return s;
}
} // namespace

TEST (PunchPlayMeasures, TellAHardSwitchFromASmoothJoinAndAMissingPunch)
{
    struct Case
    {
        const char* what;
        std::vector<float> samples;
        double pre, post, maxStep;
        int crossAt;
    };
    const Case cases[] = {
        { "hard switch", punched (44100, 0), 0.5, -0.5, 1.0, 44100 },
        { "crossfaded over 768", punched (44100, 768), 0.5, -0.5, 1.0 / 768.0, 44100 + 384 },
        { "no punch", std::vector<float> (89088, 0.5f), 0.5, 0.5, 0.0, -1 },
        { "nothing pulled", {}, 0.0, 0.0, 0.0, -1 },
    };
    for (const auto& c : cases)
    {
        const auto m = measurePunch (c.samples);
        EXPECT_NEAR (m.pre, c.pre, 1e-6) << c.what;
        EXPECT_NEAR (m.post, c.post, 1e-6) << c.what;
        EXPECT_NEAR (m.maxStep, c.maxStep, 1e-6) << c.what;
        EXPECT_EQ (m.crossAt, c.crossAt) << c.what;
    }
    // The printed step of a hard switch.
    EXPECT_EQ (juce::String::formatted ("%.5f", measurePunch (punched (44100, 0)).maxStep), "1.00000");
    // A step past sample 88000 is not looked at.
    auto late = std::vector<float> (89088, 0.5f);
    late[88500] = -0.5f;
    EXPECT_EQ (measurePunch (late).maxStep, 0.0);
    EXPECT_EQ (measurePunch (late).crossAt, 88500);
}

TEST (PunchPlayMeasures, TailWindowsKeepTheirDivisorsWhenTheSamplesEndEarly)
{
    // 1 s at 0.25 (the head at half gain), then 0.375 (tail + next), then 0.25.
    std::vector<float> b (89088, 0.25f);
    for (size_t i = 44100; i < 66150; ++i)
        b[i] = 0.375f;
    const auto m = measureTail (b);
    EXPECT_NEAR (m.head, 0.25, 1e-6);
    EXPECT_NEAR (m.mix, 0.375, 1e-6);
    EXPECT_NEAR (m.after, 0.25, 1e-6);

    const auto cut = measureTail (std::vector<float> (50000, 1.0f));
    EXPECT_NEAR (cut.head, 1.0, 1e-9);
    EXPECT_NEAR (cut.mix, (50000.0 - 46305.0) / 17640.0, 1e-9);
    EXPECT_EQ (cut.after, 0.0);
}
} // namespace mivodaw

// The rack's hardware painters on images: the cable's sag and sprite bakes,
// the hex nut's reach, the inner shadow's depth, the shelf curve.
#include "theme/FilterCurves.h"
#include "theme/Goniometer.h"
#include "theme/PatchCable.h"
#include "theme/RackHardware.h"
#include "theme/SheetStore.h"
#include <gtest/gtest.h>

namespace
{
// Gives the lowest row in the column with alpha above 200, or -1 if there is none. The scan goes
// on to the bottom, so a later hit replaces an earlier one, and faint pixels such as soft edges
// don't count.
int opaqueBelow (const juce::Image& image, int column)
{
    int lowest = -1;
    for (int y = 0; y < image.getHeight(); ++y)
        if (image.getPixelAt (column, y).getAlpha() > 200)
            lowest = y;
    return lowest;
}
} // namespace

// The values fit 8 plus slack times the horizontal span: 8 + 0.55 x 100 = 63. 8 + 200 is cut to
// 120, and 8 - 50 is raised to 6. A purely vertical span of 100 adds just 6, which makes 14.
TEST (PatchCable, SagFollowsSpanAndSlackWithinItsLimits)
{
    EXPECT_FLOAT_EQ (theme::cableSag ({ 0, 0 }, { 100, 0 }, 0.55f), 63.0f);
    EXPECT_FLOAT_EQ (theme::cableSag ({ 0, 0 }, { 100, 0 }, 2.0f), 120.0f);
    EXPECT_FLOAT_EQ (theme::cableSag ({ 0, 0 }, { 0, 100 }, 0.55f), 14.0f);
    EXPECT_FLOAT_EQ (theme::cableSag ({ 0, 0 }, { 0, 0 }, 0.0f), 8.0f);
    EXPECT_FLOAT_EQ (theme::cableSag ({ 0, 0 }, { 1, 0 }, -50.0f), 6.0f);
}

TEST (PatchCable, OneBakePerKeyAndTheLeadHangsBelowItsEnds)
{
    theme::sheetStoreClearForTesting();
    juce::Image image (juce::Image::ARGB, 240, 160, true);
    juce::Graphics g (image);
    // Misses are compared with this starting value, so the test does not depend on the counter
    // being 0.
    const auto misses = theme::sheetStoreMisses();
    theme::drawPatchCable (g, juce::Colours::orange, { 40, 30 }, { 200, 30 }, 3.0f, 0.18f);
    EXPECT_EQ (theme::sheetStoreMisses(), misses + 1);
    theme::drawPatchCable (g, juce::Colours::orange, { 40, 30 }, { 200, 30 }, 3.0f, 0.18f);
    EXPECT_EQ (theme::sheetStoreMisses(), misses + 1) << "the same cable is not rendered again";
    theme::drawPatchCable (g, juce::Colours::orange, { 40, 30 }, { 201, 30 }, 3.0f, 0.18f);
    EXPECT_EQ (theme::sheetStoreMisses(), misses + 2) << "a pixel's move is a new picture";
    EXPECT_NE (theme::patchCableKey (juce::Colours::orange, { 40, 30 }, { 200, 30 }, 3, 0.18f, 32),
               theme::patchCableKey (juce::Colours::red, { 40, 30 }, { 200, 30 }, 3, 0.18f, 32));
    // The middle of the lead hangs about 0.75 of the sag below the ends (a cubic with both controls at the sag).
    const float sag = theme::cableSag ({ 40, 30 }, { 200, 30 }, 0.18f);
    const int lowest = opaqueBelow (image, 120);
    // Column 120 is midway between the ends. The sag is 8 + 0.18 x 160 = 36.8, so the lead's lower
    // edge is expected near 30 + 27.6 + 1.5 = 59.1. The tolerance also covers the third cable,
    // which ends one pixel further right.
    EXPECT_NEAR ((float) lowest, 30.0f + 0.75f * sag + 1.5f, 3.0f);

    // A cable too large for a sprite is stroked: no bake.
    juce::Image big (juce::Image::ARGB, 1200, 400, true);
    juce::Graphics gb (big);
    const auto before = theme::sheetStoreMisses();
    theme::drawPatchCable (gb, juce::Colours::green, { 0, 10 }, { 1100, 300 }, 3.0f, 0.5f);
    EXPECT_EQ (theme::sheetStoreMisses(), before);
    // The lower end is at y 300, so an opaque pixel below that shows the stroked lead hanging
    // under both ends.
    EXPECT_GT (opaqueBelow (big, 550), 300);
}

TEST (RackHardware, NutShadowAndShelf)
{
    juce::Image image (juce::Image::ARGB, 40, 40, true);
    {
        // The Graphics ends with this block, so the drawing is complete before the pixels are
        // read.
        juce::Graphics g (image);
        theme::drawHexBolt (g, 20.0f, 20.0f, 4.2f);
    }
    EXPECT_GT (image.getPixelAt (20 + 5, 20).getAlpha(), 0) << "the nut reaches 6.51 px";
    EXPECT_EQ (image.getPixelAt (20 + 9, 20).getAlpha(), 0);
    const auto bore = image.getPixelAt (20, 20);
    EXPECT_LT (bore.getBrightness(), 0.1f) << "a dark bore";

    EXPECT_FLOAT_EQ (theme::innerShadowDepth (20, 14), 4.0f);
    // Fits 0.16 of the shorter side, 0.16 x 60 = 9.6, with a floor of 4: for 20 x 14 the product
    // is only 2.24.
    EXPECT_FLOAT_EQ (theme::innerShadowDepth (100, 60), 9.6f);

    // With false the gain acts below the corner frequency, with true above it. The tolerance
    // widens to 0.6 dB at 19 kHz, little more than an octave above the 8 kHz corner, where the
    // shelf need not be quite level yet.
    EXPECT_NEAR (mivodaw::biquadMagnitudeDb (false, 6.0f, 250.0f, 20.0f), 6.0f, 0.1f);
    EXPECT_NEAR (mivodaw::biquadMagnitudeDb (false, 6.0f, 250.0f, 15000.0f), 0.0f, 0.1f);
    EXPECT_NEAR (mivodaw::biquadMagnitudeDb (true, -6.0f, 8000.0f, 19000.0f), -6.0f, 0.6f);
    // Corners of 5 and 10 Hz give the same curve, so very low frequencies are raised to a common
    // minimum.
    EXPECT_NEAR (mivodaw::biquadMagnitudeDb (true, 3.0f, 5.0f, 1000.0f), mivodaw::biquadMagnitudeDb (true, 3.0f, 10.0f, 1000.0f), 1e-5f);
}

TEST (Goniometer, CorrelationOfMonoAndOppositeSignals)
{
    std::vector<float> l (512), r (512);
    for (int i = 0; i < 512; ++i)
        l[(size_t) i] = std::sin ((float) i * 0.05f);
    r = l;
    EXPECT_NEAR (theme::stereoCorrelation (l.data(), r.data(), 512), 1.0, 1e-9);
    for (auto& v : r)
        v = -v;
    EXPECT_NEAR (theme::stereoCorrelation (l.data(), r.data(), 512), -1.0, 1e-9);
    std::fill (r.begin(), r.end(), 0.0f);
    // A silent channel has no energy to divide by; the result must be exactly 0, not NaN.
    EXPECT_EQ (theme::stereoCorrelation (l.data(), r.data(), 512), 0.0);
}

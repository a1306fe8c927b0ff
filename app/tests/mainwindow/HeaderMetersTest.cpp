// The header's output meter, CPU meter and XRUN chip: decisions by number,
// painters into an image.
#include "mainwindow/HeaderMeters.h"
#include "theme/Palette.h"
#include "theme/Spectrum.h"
#include <gtest/gtest.h>

using namespace mainwindow;

TEST (HeaderMeters, MeterKindColoursAndReadout)
{
    // The switch sits exactly at 60 px wide: one pixel less gives the bar meter, which the painter
    // test below checks in pixels.
    EXPECT_FALSE (isVuMeter (59));
    EXPECT_TRUE (isVuMeter (60));

    // A level exactly on a boundary takes the calmer colour: -1.4 is pink but -1.5 already yellow,
    // and -8.0 is green.
    struct Case
    {
        float db;
        juce::Colour hot;
    } cases[] = { { -1.4f, theme::pink }, { -5.0f, theme::yellow }, { -10.0f, theme::green2 }, { -1.5f, theme::yellow },
                  { -8.0f, theme::green2 } };
    for (const auto& c : cases)
        EXPECT_EQ (barHotColour (c.db), c.hot) << c.db;

    // Anything at or under -99 dB reads as silence; other levels are rounded to one decimal.
    EXPECT_EQ (levelReadout (-99.0f), "-inf");
    EXPECT_EQ (levelReadout (-150.0f), "-inf");
    EXPECT_EQ (levelReadout (-3.24f), "-3.2 dB");
}

TEST (HeaderMeters, NeedleAngleAndPins)
{
    // From 0 to 1 the needle sweeps linearly, (v - 0.5) * 100 degrees, then pins at 52 either
    // side: 1.02 just reaches the pin and 1.5 stays there. NaN rests on the low pin.
    struct Case
    {
        float v, degrees;
    } cases[] = { { 0.0f, -50.0f }, { 0.5f, 0.0f }, { 1.0f, 50.0f }, { 1.02f, 52.0f }, { 1.5f, 52.0f }, { -0.5f, -52.0f },
                  { std::nanf (""), -52.0f } };
    for (const auto& c : cases)
        EXPECT_NEAR (needleAngleDegrees (c.v), c.degrees, 1e-4f) << c.v;
}

TEST (HeaderMeters, CpuSegments)
{
    // The load is not truncated to sixths: 0.76 * 6 = 4.56 lights five, while 0.75 still lights
    // four. Overload stops at six; negative and NaN loads light none.
    struct Case
    {
        double load;
        int lit;
    } cases[] = { { 0.0, 0 }, { 0.086, 0 }, { 0.087, 1 }, { 0.5867, 4 }, { 0.70, 4 }, { 0.75, 4 }, { 0.76, 5 }, { 1.0, 6 }, { 7.0, 6 },
                  { -1.0, 0 }, { std::nan (""), 0 } };
    for (const auto& c : cases)
        EXPECT_EQ (cpuSegmentsLit (c.load), c.lit) << c.load;
}

TEST (HeaderMeters, ChipFaces)
{
    // A running burst wins and shows its own count, not the total of 13. At now == until it has
    // expired, so a high CPU load shows next, even in a narrow window. The total needs 1640 px,
    // and an unknown count of -1 reads as 0.
    struct Case
    {
        int burst;
        juce::uint32 now, until;
        double cpu;
        int xruns, width;
        ChipFace::Kind kind;
        const char* text;
    } cases[] = {
        { 3, 100, 8100, 0.2, 13, 1280, ChipFace::xrun, "XRUN 3" },
        { 3, 8100, 8100, 0.9, 13, 1280, ChipFace::cpu, "CPU 90%" },
        { 3, 8100, 8100, 0.2, 13, 1640, ChipFace::total, "XR 13" },
        { 0, 100, 8100, 0.2, -1, 1640, ChipFace::total, "XR 0" },
        { 0, 100, 8100, 0.2, 13, 1639, ChipFace::none, "" },
    };
    for (const auto& c : cases)
    {
        const auto f = chipFace (c.burst, c.now, c.until, c.cpu, c.xruns, c.width);
        EXPECT_EQ (f.kind, c.kind) << c.text;
        EXPECT_EQ (f.text, c.text);
    }
    // A zero total is drawn fainter than a real count.
    EXPECT_EQ (chipFace (0, 0, 0, 0.0, 0, 1700).colour.getAlpha(), theme::textFaint.withAlpha (0.4f).getAlpha());
    EXPECT_EQ (chipFace (0, 0, 0, 0.0, 2, 1700).colour.getAlpha(), theme::textFaint.withAlpha (0.85f).getAlpha());
}

namespace
{
juce::Image paintMeter (int w, int h, const OutputMeterView& v)
{
    // The image starts transparent, so the margin around the meter never counts as cream.
    juce::Image image (juce::Image::ARGB, w + 40, h + 20, true);
    juce::Graphics g (image);
    paintOutputMeter (g, { 20, 10, w, h }, v);
    return image;
}

// Bright cream face pixels: the VU meter's face, absent from the bar meter.
int creamPixels (const juce::Image& image)
{
    int n = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (const auto c = image.getPixelAt (x, y); c.getBrightness() > 0.75f && c.getSaturation() < 0.3f && c.getAlpha() > 200)
                ++n;
    return n;
}
} // namespace

TEST (HeaderMeters, PaintersDrawTheRightMeter)
{
    mivodaw::SpectrumAnalyser spectrum;
    for (int b = 0; b < 72; ++b)
        spectrum.levels[b] = spectrum.peaks[b] = 0.5f;
    spectrum.ready = true;
    OutputMeterView v;
    v.masterLevelDb = -6.0f;
    v.vuNeedle = 1.5f;
    v.spectrum = &spectrum;
    EXPECT_LT (creamPixels (paintMeter (59, 44, v)), 50);
    EXPECT_GT (creamPixels (paintMeter (60, 44, v)), 500);
    EXPECT_GT (creamPixels (paintMeter (120, 44, v)), 1000);

    v.deadOutput = true;
    EXPECT_LT (creamPixels (paintMeter (120, 44, v)), 50);

    juce::Image image (juce::Image::ARGB, 40, 60, true);
    {
        // The inner scope ends the Graphics before any pixel is read. Empty areas must be
        // accepted, since the layout hands them out for hidden parts.
        juce::Graphics g (image);
        paintCpuMeter (g, { 0, 0, 20, 50 }, 0.70);
        paintEarsChip (g, {}, chipFace (3, 0, 100, 0.0, 0, 2000));
        paintOutputMeter (g, {}, v);
    }
    // Segment middles, counted up from the bottom inside a 2 px border: 46 / 6 px each, so y = 22
    // for the fourth and y = 6 for the sixth.
    const auto green = image.getPixelAt (10, 50 - 2 - (int) (3.5f * 46.0f / 6.0f));
    const auto dimPink = image.getPixelAt (10, 50 - 2 - (int) (5.5f * 46.0f / 6.0f));
    EXPECT_GT (green.getGreen(), dimPink.getRed()) << "fourth segment lit, sixth dim";
}

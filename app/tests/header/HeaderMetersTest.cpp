// The header's output meter, CPU meter and XRUN chip: decisions by number,
// painters into an image.
#include "../theme/ThemeTestSupport.h"
#include "header/HeaderMeters.h"
#include "header/OutputMeter.h"
#include "theme/StatusLed.h"
#include "theme/Palette.h"
#include "theme/Spectrum.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <vector>

using namespace header;

TEST (HeaderMeters, MeterKindColoursAndReadout)
{
    EXPECT_FALSE (isVuMeter (59));
    EXPECT_TRUE (isVuMeter (60));

    struct Case
    {
        float db;
        juce::Colour hot;
    } cases[] = { { -1.4f, theme::pink }, { -5.0f, theme::yellow }, { -10.0f, theme::green2 }, { -1.5f, theme::yellow },
                  { -8.0f, theme::green2 } };
    for (const auto& c : cases)
        EXPECT_EQ (barHotColour (c.db), c.hot) << c.db;

    EXPECT_EQ (levelReadout (-99.0f), "-inf");
    EXPECT_EQ (levelReadout (-150.0f), "-inf");
    EXPECT_EQ (levelReadout (-3.24f), "-3.2 dB");
}

// The spectrum is drawn by a VU face (60 px and wider) or by a page with a
// master scope; a bar meter, or no meter at all, draws none.
TEST (HeaderMeters, TheSpectrumShowsOnAVuFaceOrAScopePage)
{
    struct Case
    {
        juce::Rectangle<int> meter;
        bool page, shown;
    } cases[] = {
        { { 900, 34, 59, 60 }, false, false }, { { 900, 34, 60, 60 }, false, true }, { { 900, 34, 160, 60 }, false, true },
        { {}, false, false },                   { { 900, 34, 59, 60 }, true, true },  { {}, true, true },
        { { 900, 34, 60, 0 }, false, false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (spectrumOnShow (c.meter, c.page), c.shown) << c.meter.toString() << " page " << c.page;
}

TEST (HeaderMeters, NeedleAngleAndPins)
{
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
    EXPECT_EQ (chipFace (0, 0, 0, 0.0, 0, 1700).colour.getAlpha(), theme::textFaint.withAlpha (0.4f).getAlpha());
    EXPECT_EQ (chipFace (0, 0, 0, 0.0, 2, 1700).colour.getAlpha(), theme::textFaint.withAlpha (0.85f).getAlpha());
}

namespace
{
juce::Image paintMeter (int w, int h, const OutputMeterView& v)
{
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
        juce::Graphics g (image);
        paintCpuMeter (g, { 0, 0, 20, 50 }, 0.70);
        paintEarsChip (g, {}, chipFace (3, 0, 100, 0.0, 0, 2000));
        paintOutputMeter (g, {}, v);
    }
    const auto green = image.getPixelAt (10, 50 - 2 - (int) (3.5f * 46.0f / 6.0f));
    const auto dimPink = image.getPixelAt (10, 50 - 2 - (int) (5.5f * 46.0f / 6.0f));
    EXPECT_GT (green.getGreen(), dimPink.getRed()) << "fourth segment lit, sixth dim";
}

// What one tick asks to repaint of a VU meter covers every pixel that moved:
// the old picture, repainted only in the asked areas (each cleared first, as
// the window's peer does), matches a fresh picture of the new state; a tick
// where nothing moved asks nothing.
TEST (HeaderMeters, TickRepaintsCoverEveryPixelThatMoves)
{
    const bool still = theme::stillFrames;
    theme::stillFrames = true; // lamps show their state at once
    const juce::Rectangle<int> area (30, 14, 176, 56);
    struct State
    {
        float needle = 0.4f, level = -12.0f, peak = -20.0f, band = 0.5f;
        bool ready = true;
    };
    struct Case
    {
        const char* name;
        State from, to;
        int asks;        // how many areas the tick asks
        int afterMs = 33; // the tick's time after the picture was painted
    } cases[] = {
        { "nothing moved", {}, {}, 0 },
        { "needle up", {}, { 0.47f }, 1 },
        { "needle pinned past the scale", {}, { 1.5f }, 1 },
        { "readout", {}, { 0.4f, -6.0f }, 1 },
        { "bands", {}, { 0.4f, -12.0f, -20.0f, 0.8f }, 1 },
        { "spectrum fades out", {}, { 0.4f, -12.0f, -20.0f, 0.5f, false }, 1 },
        { "peak lamp on", {}, { 0.4f, -12.0f, -1.0f }, 1 },
        { "everything", {}, { 0.9f, -2.0f, -0.5f, 0.2f }, 4 },
        { "peak lamp off", { 0.4f, -12.0f, -1.0f }, {}, 1 },
        // A lamp that stopped fading is drawn only where a repaint reaches it.
        { "needle up beside a lamp lit long ago", { 0.4f, -12.0f, -1.0f }, { 0.47f, -12.0f, -1.0f }, 1, 900 },
        { "needle past the lamp lit long ago", { 0.9f, -12.0f, -1.0f }, { 1.5f, -12.0f, -1.0f }, 1, 900 },
        { "bands under a lamp lit long ago", { 0.4f, -12.0f, -1.0f }, { 0.4f, -12.0f, -1.0f, 0.8f }, 1, 900 },
        { "readout beside a lamp lit long ago", { 0.4f, -12.0f, -1.0f }, { 0.4f, -6.0f, -1.0f }, 1, 900 },
    };
    auto setUp = [] (OutputMeter& m, mivodaw::SpectrumAnalyser& s, const State& st)
    {
        m.vuNeedlePainted = st.needle;
        m.levelPaintedDb = st.level;
        m.peakHoldDb[0] = m.peakHoldDb[1] = st.peak;
        s.ready = st.ready;
        for (int i = 0; i < mivodaw::SpectrumAnalyser::numBands; ++i)
        {
            s.levels[i] = st.band * (0.5f + 0.5f * std::sin ((float) i * 0.3f));
            s.peaks[i] = std::min (1.0f, s.levels[i] + 0.1f);
        }
    };
    auto paint = [&] (juce::Image& image, const OutputMeter& m, const mivodaw::SpectrumAnalyser& s, const juce::RectangleList<int>* only)
    {
        OutputMeterView v;
        v.vuNeedle = m.vuNeedlePainted;
        v.masterLevelDb = m.levelPaintedDb;
        v.peakHoldDb[0] = m.peakHoldDb[0];
        v.peakHoldDb[1] = m.peakHoldDb[1];
        v.spectrum = &s;
        if (only != nullptr)
            for (const auto& r : *only)
                image.clear (r);
        juce::LowLevelGraphicsSoftwareRenderer context (image, {}, only != nullptr ? *only : juce::RectangleList<int> (image.getBounds()));
        juce::Graphics g (context);
        paintOutputMeter (g, area, v);
    };
    for (const auto& c : cases)
    {
        OutputMeter m;
        mivodaw::SpectrumAnalyser s;
        setUp (m, s, c.from);
        meterRepaintAreas (m, area, s, false, true, m.vuNeedlePainted, m.levelPaintedDb, 1000); // what shows now
        juce::Image old (juce::Image::ARGB, 240, 90, true);
        paint (old, m, s, nullptr);

        const float needleBefore = m.vuNeedlePainted, levelBefore = m.levelPaintedDb;
        setUp (m, s, c.to);
        const auto asked = meterRepaintAreas (m, area, s, false, true, needleBefore, levelBefore, 1000 + (juce::uint32) c.afterMs);
        EXPECT_EQ (asked.count, c.asks) << c.name;
        juce::RectangleList<int> region;
        for (int i = 0; i < asked.count; ++i)
        {
            EXPECT_TRUE (area.expanded (8).contains (asked.areas[i])) << c.name << " " << asked.areas[i].toString();
            region.add (asked.areas[i]);
        }
        paint (old, m, s, &region);
        juce::Image fresh (juce::Image::ARGB, 240, 90, true);
        paint (fresh, m, s, nullptr);

        // A path the repaint's edge cuts through is antialiased a level
        // differently in the edge column (the renderer's clipping), no more.
        int differing = 0;
        for (int y = 0; y < fresh.getHeight(); ++y)
            for (int x = 0; x < fresh.getWidth(); ++x)
            {
                const auto a = old.getPixelAt (x, y), b = fresh.getPixelAt (x, y);
                const int most = std::max ({ std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                                             std::abs (a.getBlue() - b.getBlue()), std::abs (a.getAlpha() - b.getAlpha()) });
                if (most > 3)
                {
                    ++differing;
                    ADD_FAILURE() << c.name << " at " << x << "," << y << ": " << a.toDisplayString (true) << " against " << b.toDisplayString (true);
                }
            }
        EXPECT_EQ (differing, 0) << c.name;
    }
    theme::stillFrames = still;
}

// The layers under the needle kept as one picture draw what the layers drawn
// one by one draw, over the same backdrop, through a run of states (the
// picture baked again when the bands or what lies under it change, kept
// when only the needle, the readout or the lamp moved), whole and as the
// tick's repaints.
TEST (HeaderMeters, TheKeptPictureUnderTheNeedleDrawsWhatTheLayersDraw)
{
    const bool still = theme::stillFrames;
    theme::stillFrames = true;
    const juce::Rectangle<int> area (30, 14, 176, 56);
    int stamp = 1;
    // An opaque backdrop that differs by place, so a picture copied to the wrong place shows.
    auto drawUnder = [&stamp] (juce::Graphics& g)
    {
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff203040).withRotatedHue (0.1f * (float) stamp), 0.0f, 0.0f,
                                                 juce::Colour (0xff605040), 240.0f, 90.0f, false));
        g.fillRect (0, 0, 240, 90);
    };
    struct State
    {
        float needle, level, peak, band;
        bool ready;
        int stamp;
    } states[] = { { 0.4f, -12.0f, -20.0f, 0.5f, true, 1 },  { 0.47f, -12.0f, -20.0f, 0.5f, true, 1 }, { 0.47f, -6.0f, -20.0f, 0.8f, true, 1 },
                   { 1.5f, -6.0f, -1.0f, 0.8f, true, 1 },    { 1.5f, -6.0f, -1.0f, 0.8f, true, 2 },   { 0.2f, -30.0f, -1.0f, 0.3f, false, 2 },
                   { 0.2f, -30.0f, -40.0f, 0.3f, true, 2 },  { -0.5f, -99.0f, -40.0f, 0.0f, true, 2 } };
    OutputMeter m;
    mivodaw::SpectrumAnalyser s;
    auto setUp = [&] (const State& st)
    {
        m.vuNeedlePainted = st.needle;
        m.levelPaintedDb = st.level;
        m.peakHoldDb[0] = m.peakHoldDb[1] = st.peak;
        s.ready = st.ready;
        for (int i = 0; i < mivodaw::SpectrumAnalyser::numBands; ++i)
        {
            s.levels[i] = st.band * (0.5f + 0.5f * std::sin ((float) i * 0.3f));
            s.peaks[i] = std::min (1.0f, s.levels[i] + 0.1f);
        }
        stamp = st.stamp;
    };
    auto paint = [&] (juce::Image& image, VuUnderPicture* kept, const juce::RectangleList<int>& region)
    {
        OutputMeterView v;
        v.vuNeedle = m.vuNeedlePainted;
        v.masterLevelDb = m.levelPaintedDb;
        v.peakHoldDb[0] = m.peakHoldDb[0];
        v.peakHoldDb[1] = m.peakHoldDb[1];
        v.spectrum = &s;
        juce::LowLevelGraphicsSoftwareRenderer context (image, {}, region);
        juce::Graphics g (context);
        drawUnder (g);
        if (kept != nullptr)
            paintOutputMeter (g, area, v, *kept, drawUnder, (std::uint64_t) stamp);
        else
            paintOutputMeter (g, area, v);
    };
    auto differing = [] (const juce::Image& a, const juce::Image& b, int tolerance)
    {
        int n = 0;
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
            {
                const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
                n += std::max ({ std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()), std::abs (p.getBlue() - q.getBlue()),
                                 std::abs (p.getAlpha() - q.getAlpha()) }) > tolerance ? 1 : 0;
            }
        return n;
    };
    VuUnderPicture kept;
    const juce::RectangleList<int> all (juce::Rectangle<int> (0, 0, 240, 90));
    juce::Image shown (juce::Image::ARGB, 240, 90, true);
    setUp (states[0]);
    meterRepaintAreas (m, area, s, false, true, m.vuNeedlePainted, m.levelPaintedDb, 1000);
    paint (shown, &kept, all);
    int bakes = kept.bakes;
    for (const auto& st : states)
    {
        const float needleBefore = m.vuNeedlePainted, levelBefore = m.levelPaintedDb;
        const bool bandsMoved = st.band != 2.0f * s.levels[0], readyMoved = st.ready != s.ready, stampMoved = st.stamp != stamp;
        setUp (st);
        const auto asked = meterRepaintAreas (m, area, s, false, true, needleBefore, levelBefore, 1000);
        juce::RectangleList<int> region;
        for (int i = 0; i < asked.count; ++i)
            region.add (asked.areas[i]);
        if (stampMoved)
            region.add (all.getBounds()); // what lies under it changed: the window repaints it whole
        paint (shown, &kept, region);
        juce::Image fresh (juce::Image::ARGB, 240, 90, true), freshKept (juce::Image::ARGB, 240, 90, true);
        paint (fresh, nullptr, all);
        VuUnderPicture firstPicture;
        paint (freshKept, &firstPicture, all);
        EXPECT_EQ (differing (freshKept, fresh, 0), 0) << "state " << (&st - states);
        EXPECT_EQ (differing (shown, fresh, 3), 0) << "state " << (&st - states);
        // Baked again exactly when the bands or the backdrop moved (and only when the trace shows).
        const bool rebake = stampMoved || readyMoved || (bandsMoved && st.ready);
        if (asked.count > 0 || stampMoved)
        {
            EXPECT_EQ (kept.bakes - bakes, rebake ? 1 : 0) << "state " << (&st - states);
        }
        bakes = kept.bakes;
    }
    theme::stillFrames = still;
}

// The caption's texts drawn from kept pictures show what the texts drawn through
// the renderer show (within a rounding step where two glyphs share a pixel), for
// the readouts a playing meter steps through, the narrow and the dead meter's
// "OUT", painted whole and as the needle's repaint that takes in the caption
// row; a readout shown again after a dozen others (its picture let go) as well.
TEST (HeaderMeters, TheCaptionDrawnFromItsPicturesShowsWhatItsTextsShow)
{
    const bool still = theme::stillFrames;
    theme::stillFrames = true;
    struct Case
    {
        const char* what;
        int width;
        float level;
        bool dead;
    };
    std::vector<Case> cases { { "silent", 176, -100.0f, false }, { "loud", 176, -0.3f, false }, { "narrow VU", 80, -12.0f, false },
                              { "bar", 50, -6.0f, false }, { "dead", 176, -20.0f, true } };
    for (int i = 0; i < 14; ++i)
        cases.push_back ({ "stepping", 176, -30.0f + 0.7f * (float) i, false });
    cases.push_back ({ "the first readout again", 176, -30.0f, false });
    mivodaw::SpectrumAnalyser s;
    auto paint = [&] (const Case& c, const juce::RectangleList<int>& region, bool pictures)
    {
        const juce::Rectangle<int> area (30, 14, c.width, 56);
        juce::Image image (juce::Image::ARGB, 240, 90, true);
        OutputMeterView v;
        v.vuNeedle = 0.55f;
        v.masterLevelDb = c.level;
        v.deadOutput = c.dead;
        v.spectrum = &s;
        captionPicturesOn = pictures;
        {
            juce::LowLevelGraphicsSoftwareRenderer context (image, {}, region);
            juce::Graphics g (context);
            g.setGradientFill (juce::ColourGradient (juce::Colour (0xff203040), 0.0f, 0.0f, juce::Colour (0xff605040), 240.0f, 90.0f, false));
            g.fillRect (0, 0, 240, 90);
            g.setColour (juce::Colours::white.withAlpha (0.3f)); // whatever colour a caller's context was left with
            paintOutputMeter (g, area, v);
        }
        captionPicturesOn = true;
        return image;
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.what) + " " + juce::String (c.level));
        const juce::Rectangle<int> area (30, 14, c.width, 56);
        const auto needle = vuNeedleArea (vuFaceOf (area), 0.55f);
        for (const auto& region : { juce::RectangleList<int> (juce::Rectangle<int> (0, 0, 240, 90)), juce::RectangleList<int> (needle),
                                    juce::RectangleList<int> (meterCaptionArea (area)) })
        {
            const auto texts = paint (c, region, false), pictures = paint (c, region, true), again = paint (c, region, true);
            int differing = 0;
            for (int y = 0; y < 90; ++y)
                for (int x = 0; x < 240; ++x)
                {
                    const auto p = texts.getPixelAt (x, y), q = pictures.getPixelAt (x, y), r = again.getPixelAt (x, y);
                    const int d = std::max ({ std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()),
                                              std::abs (p.getBlue() - q.getBlue()), std::abs (p.getAlpha() - q.getAlpha()) });
                    differing += d > 1 || q != r ? 1 : 0;
                }
            EXPECT_EQ (differing, 0);
        }
    }
    theme::stillFrames = still;
}

// The bar face drawn from its kept columns and its rim's picture shows what
// the segments filled one by one show (within a rounding step or two of the
// pictures' blending), over a backdrop, painted whole and as the tick's
// repaint, for levels at silence, mid, clip, where the hot colour turns and
// on both sides of the edges where one more segment lights.
TEST (HeaderMeters, TheBarFromItsPicturesShowsWhatItsSegmentsShow)
{
    const bool still = theme::stillFrames;
    theme::stillFrames = true;
    mivodaw::SpectrumAnalyser s;
    for (const auto& area : { juce::Rectangle<int> (30, 14, 44, 56), juce::Rectangle<int> (31, 9, 24, 41) })
    {
        const int segments = std::max (1, (int) ((float) (area.getHeight() - 10) / 3.0f));
        std::vector<float> levels { -100.0f, -48.0f, -24.0f, -8.0f, -7.9f, -1.5f, -1.4f, 0.0f, 6.0f };
        for (const int k : { 1, 2, segments / 2, segments - 1, segments })
            for (const float side : { -0.01f, 0.01f })
                levels.push_back (48.0f * ((float) k - 0.15f) / (float) segments - 48.0f + side);
        for (const float level : levels)
        {
            SCOPED_TRACE (area.toString() + " at " + juce::String (level) + " dB");
            auto paint = [&] (const juce::RectangleList<int>& region, bool pictures)
            {
                juce::Image image (juce::Image::ARGB, 120, 90, true);
                OutputMeterView v;
                v.masterLevelDb = level;
                v.spectrum = &s;
                barPicturesOn = pictures;
                {
                    juce::LowLevelGraphicsSoftwareRenderer context (image, {}, region);
                    juce::Graphics g (context);
                    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff203040), 0.0f, 0.0f, juce::Colour (0xff605040), 120.0f, 90.0f, false));
                    g.fillRect (0, 0, 120, 90);
                    paintOutputMeter (g, area, v);
                }
                barPicturesOn = true;
                return image;
            };
            for (const auto& region : { juce::RectangleList<int> (juce::Rectangle<int> (0, 0, 120, 90)), juce::RectangleList<int> (area.expanded (5)) })
            {
                const auto segmentsFilled = paint (region, false), pictures = paint (region, true), again = paint (region, true);
                int most = 0, changed = 0;
                for (int y = 0; y < 90; ++y)
                    for (int x = 0; x < 120; ++x)
                    {
                        const auto p = segmentsFilled.getPixelAt (x, y), q = pictures.getPixelAt (x, y);
                        most = std::max ({ most, std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()),
                                           std::abs (p.getBlue() - q.getBlue()), std::abs (p.getAlpha() - q.getAlpha()) });
                        changed += q != again.getPixelAt (x, y) ? 1 : 0;
                    }
                EXPECT_LE (most, 2);
                EXPECT_EQ (changed, 0) << "the kept pictures' second paint";
            }
        }
    }
    theme::stillFrames = still;
}

// A bar meter repaints whole when its level moves; a face that goes dead or
// live repaints whole once.
TEST (HeaderMeters, BarMeterAndDeadOutputRepaintWhole)
{
    mivodaw::SpectrumAnalyser s;
    OutputMeter m;
    const juce::Rectangle<int> bar (10, 10, 40, 50), vu (10, 10, 120, 50);
    auto asked = meterRepaintAreas (m, bar, s, false, true, 0.0f, -100.0f, 5);
    ASSERT_EQ (asked.count, 1);
    EXPECT_EQ (asked.areas[0], bar.expanded (5));
    EXPECT_EQ (meterRepaintAreas (m, bar, s, false, false, 0.0f, -100.0f, 5).count, 0);
    asked = meterRepaintAreas (m, vu, s, true, false, 0.0f, -100.0f, 5);
    ASSERT_EQ (asked.count, 1);
    EXPECT_EQ (asked.areas[0], vu.expanded (5));
    EXPECT_EQ (meterRepaintAreas (m, vu, s, true, false, 0.0f, -100.0f, 5).count, 0);
    EXPECT_EQ (meterRepaintAreas (m, vu, s, false, false, 0.0f, -100.0f, 5).count, 1);
}

// A playing bar meter asks for a repaint only when its look changes: a level
// that moves within one look draws the very pixels already shown (scanned in
// small steps from below the floor to over the top, where segments light, the
// glow steps and the hot colour turns), and a level of a new look is asked for.
TEST (HeaderMeters, ABarRepaintsOnlyWhenItsLookChanges)
{
    const bool still = theme::stillFrames;
    theme::stillFrames = true;
    mivodaw::SpectrumAnalyser s;
    for (const auto& area : { juce::Rectangle<int> (30, 14, 44, 56), juce::Rectangle<int> (31, 9, 24, 41) })
    {
        SCOPED_TRACE (area.toString());
        auto paint = [&] (float level)
        {
            juce::Image image (juce::Image::ARGB, 120, 90, true);
            OutputMeterView v;
            v.masterLevelDb = level;
            v.spectrum = &s;
            juce::Graphics g (image);
            paintOutputMeter (g, area, v);
            return image;
        };
        OutputMeter m;
        m.levelPaintedDb = -70.0f;
        meterRepaintAreas (m, area, s, false, true, 0.0f, -100.0f, 5); // what shows now
        auto shown = paint (m.levelPaintedDb);
        int asks = 0, silentMoves = 0;
        for (float level = -70.0f; level <= 8.0f; level += 0.05f)
        {
            const float before = m.levelPaintedDb;
            m.levelPaintedDb = level;
            const auto asked = meterRepaintAreas (m, area, s, false, true, 0.0f, before, 5);
            const auto now = paint (level);
            if (asked.count == 0)
            {
                ++silentMoves;
                ASSERT_TRUE (mivodaw::test::samePixels (shown, now)) << "unasked at " << level << " dB";
            }
            else
            {
                ++asks;
                ASSERT_EQ (asked.count, 1);
                EXPECT_EQ (asked.areas[0], area.expanded (5));
                shown = now;
            }
        }
        // The scan crosses every segment's edge (each a new look) and stays put far more often.
        const int segments = std::max (1, (int) ((float) (area.getHeight() - 10) / 3.0f));
        EXPECT_GE (asks, segments);
        EXPECT_GT (silentMoves, asks);
    }
    // Going dead and live again repaints whole, and what it shows then is the look asked for.
    OutputMeter m;
    const juce::Rectangle<int> bar (10, 10, 40, 50);
    m.levelPaintedDb = -12.0f;
    EXPECT_EQ (meterRepaintAreas (m, bar, s, false, true, 0.0f, -100.0f, 5).count, 1);
    EXPECT_EQ (meterRepaintAreas (m, bar, s, true, false, 0.0f, -12.0f, 5).count, 1);
    EXPECT_EQ (meterRepaintAreas (m, bar, s, false, false, 0.0f, -12.0f, 5).count, 1);
    EXPECT_EQ (meterRepaintAreas (m, bar, s, false, true, 0.0f, -12.0f, 5).count, 0);
    theme::stillFrames = still;
}

// A bar face with a kept picture lays its whole reach from one opaque picture
// a look (what lies under it, the bar and its caption), so the window paints
// nothing under it: over its reach that shows what the layers painted one
// over the other show, painted whole and as the tick's repaint, for levels
// along the bar and after what lies under it changed; it draws nothing
// outside its reach, and a level of a look it showed bakes nothing.
TEST (HeaderMeters, TheBarFromItsKeptLooksShowsWhatTheLayersShow)
{
    const bool still = theme::stillFrames;
    theme::stillFrames = true;
    const juce::Rectangle<int> area (40, 16, 26, 56);
    const auto reach = vuUnderPictureArea (area);
    int stamp = 1;
    auto drawUnder = [&stamp] (juce::Graphics& g)
    {
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff203040).withRotatedHue (0.1f * (float) stamp), 0.0f, 0.0f,
                                                 juce::Colour (0xff605040), 120.0f, 90.0f, false));
        g.fillRect (0, 0, 120, 90);
    };
    mivodaw::SpectrumAnalyser s;
    VuUnderPicture kept;
    auto paint = [&] (float level, bool fromKept, const juce::RectangleList<int>& region)
    {
        juce::Image image (juce::Image::ARGB, 120, 90, true);
        OutputMeterView v;
        v.masterLevelDb = level;
        v.spectrum = &s;
        juce::LowLevelGraphicsSoftwareRenderer context (image, {}, region);
        juce::Graphics g (context);
        if (fromKept)
            paintOutputMeter (g, area, v, kept, drawUnder, (std::uint64_t) stamp);
        else
        {
            drawUnder (g);
            paintOutputMeter (g, area, v);
        }
        return image;
    };
    struct Step
    {
        float level;
        int stamp;
    };
    const Step steps[] { { -100.0f, 1 }, { -30.0f, 1 }, { -12.0f, 1 }, { -7.9f, 1 }, { -1.0f, 1 }, { 6.0f, 1 }, { -12.0f, 2 }, { -40.0f, 2 } };
    ASSERT_TRUE (meterCoversItsReach (area, {}, 1.0f));
    for (const auto& step : steps)
    {
        SCOPED_TRACE (juce::String (step.level) + " dB under " + juce::String (step.stamp));
        stamp = step.stamp;
        for (const auto& region : { juce::RectangleList<int> (juce::Rectangle<int> (0, 0, 120, 90)), juce::RectangleList<int> (area.expanded (5)) })
        {
            const auto layers = paint (step.level, false, region), fromKept = paint (step.level, true, region);
            int differing = 0, outside = 0;
            for (int y = 0; y < 90; ++y)
                for (int x = 0; x < 120; ++x)
                {
                    const auto p = layers.getPixelAt (x, y), q = fromKept.getPixelAt (x, y);
                    if (! reach.contains (x, y))
                        outside += q.getAlpha() != 0 ? 1 : 0;
                    else if (region.containsPoint ({ x, y }))
                        differing += p != q ? 1 : 0;
                }
            EXPECT_EQ (differing, 0);
            EXPECT_EQ (outside, 0);
        }
    }
    const int bakes = kept.barBakes;
    paint (-12.0f, true, juce::RectangleList<int> (area.expanded (5)));
    EXPECT_EQ (kept.barBakes, bakes) << "a look it showed";
    stamp = 3;
    paint (-12.0f, true, juce::RectangleList<int> (area.expanded (5)));
    EXPECT_EQ (kept.barBakes, bakes + 1) << "what lies under it changed";
    // A dead output or another display scale: the layers as before, over what the caller painted.
    OutputMeterView dead;
    dead.deadOutput = true;
    EXPECT_FALSE (meterCoversItsReach (area, dead, 1.0f));
    EXPECT_FALSE (meterCoversItsReach (area, {}, 2.0f));
    theme::stillFrames = still;
}

// The CPU meter drawn from its kept picture shows what its screen and six
// segments filled straight show (within a rounding step or two of the
// picture's blending), over a backdrop, painted whole and as a repaint that
// only grazes it (the output meter's caption beside it), at loads from idle
// to overload; each lit count looks different and the picture's second paint
// is the same.
TEST (HeaderMeters, TheCpuMeterFromItsPictureShowsWhatItsSegmentsShow)
{
    const juce::Rectangle<int> area (30, 20, 10, 50);
    auto paint = [&] (double load, const juce::RectangleList<int>& region, bool pictures)
    {
        juce::Image image (juce::Image::ARGB, 80, 90, true);
        cpuPicturesOn = pictures;
        {
            juce::LowLevelGraphicsSoftwareRenderer context (image, {}, region);
            juce::Graphics g (context);
            g.setGradientFill (juce::ColourGradient (juce::Colour (0xff203040), 0.0f, 0.0f, juce::Colour (0xff605040), 80.0f, 90.0f, false));
            g.fillRect (0, 0, 80, 90);
            g.setColour (juce::Colours::white.withAlpha (0.3f)); // whatever colour a caller's context was left with
            paintCpuMeter (g, area, load);
        }
        cpuPicturesOn = true;
        return image;
    };
    juce::Image previous;
    int previousLit = -1;
    for (const double load : { 0.0, 0.2, 0.5, 0.75, 0.95, 1.3 })
    {
        SCOPED_TRACE (load);
        for (const auto& region : { juce::RectangleList<int> (juce::Rectangle<int> (0, 0, 80, 90)),
                                    juce::RectangleList<int> (juce::Rectangle<int> (area.getRight() + 2, 60, 40, 9)),
                                    juce::RectangleList<int> (juce::Rectangle<int> (area.getX() - 3, 30, 8, 8)) })
        {
            const auto straight = paint (load, region, false), pictures = paint (load, region, true), again = paint (load, region, true);
            int most = 0, changed = 0;
            for (int y = 0; y < 90; ++y)
                for (int x = 0; x < 80; ++x)
                {
                    const auto p = straight.getPixelAt (x, y), q = pictures.getPixelAt (x, y);
                    most = std::max ({ most, std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()),
                                       std::abs (p.getBlue() - q.getBlue()), std::abs (p.getAlpha() - q.getAlpha()) });
                    changed += q != again.getPixelAt (x, y) ? 1 : 0;
                }
            EXPECT_LE (most, 2);
            EXPECT_EQ (changed, 0) << "the kept picture's second paint";
        }
        const auto whole = paint (load, juce::RectangleList<int> (juce::Rectangle<int> (0, 0, 80, 90)), true);
        if (previous.isValid() && cpuSegmentsLit (load) != previousLit)
        {
            EXPECT_FALSE (mivodaw::test::samePixels (previous, whole)) << "a new lit count shows";
        }
        previous = whole;
        previousLit = cpuSegmentsLit (load);
    }
}

// The readout's text follows the level from paint to paint (it is made again
// only when the level moves): each level shows its own text, and a level shown
// again shows what it showed before.
TEST (HeaderMeters, TheReadoutFollowsEveryMoveOfTheLevel)
{
    const juce::Rectangle<int> area (30, 14, 180, 56);
    auto caption = [&] (float db)
    {
        juce::Image image (juce::Image::ARGB, 240, 90, true);
        OutputMeterView v;
        v.masterLevelDb = db;
        juce::LowLevelGraphicsSoftwareRenderer context (image, {}, juce::RectangleList<int> (meterCaptionArea (area)));
        juce::Graphics g (context);
        paintOutputMeter (g, area, v);
        return image;
    };
    const auto first = caption (-12.0f), moved = caption (-3.4f), same = caption (-3.4f), back = caption (-12.0f), silent = caption (-120.0f);
    EXPECT_FALSE (mivodaw::test::samePixels (first, moved));
    EXPECT_TRUE (mivodaw::test::samePixels (moved, same));
    EXPECT_TRUE (mivodaw::test::samePixels (first, back));
    EXPECT_FALSE (mivodaw::test::samePixels (back, silent)) << "\"-inf\"";
}

/*
 * Checks what the user sees of the spectrum and the status strip, along with the paint timer's
 * idle state. Most strip tests call layoutStatusStrip, which turns a StatusStripInfo into text
 * cells, dividers and meter areas without a canvas, so colours and positions can be compared
 * directly. Drawing is then judged by reading pixels back, often at places taken from that same
 * layout. The cached picture is held against a direct drawing of the same info, so a value left
 * out of its key shows up as a stale image.
 */
#include "ThemeTestSupport.h"
#include "theme/PaintTiming.h"
#include "theme/Palette.h"
#include "theme/Spectrum.h"
#include "theme/StatusStrip.h"
#include "theme/Fonts.h"
#include <cmath>

using mivodaw::test::Canvas;
using mivodaw::test::countOpaque;

TEST (Spectrum, BandsAndWindow)
{
    mivodaw::SpectrumAnalyser a;
    EXPECT_FLOAT_EQ (a.bandHz[0], 30.0f);
    // The bands are spaced by a constant ratio from 30 to 18000 Hz: band i sits at 30 x 600^(i /
    // 71), which gives about 702.5 Hz for i = 35.
    EXPECT_NEAR (a.bandHz[35], 702.5f, 0.5f);
    EXPECT_NEAR (a.bandHz[71], 18000.0f, 0.01f);
    int low = 0, mid = 0;
    for (float hz : a.bandHz)
    {
        low += hz < 200.0f ? 1 : 0;
        mid += hz >= 200.0f && hz < 3000.0f ? 1 : 0;
    }
    // 22 bands below 200 Hz and 30 from there up to 3000 Hz leave 20 of the 72 for the highs.
    EXPECT_EQ (low, 22);
    EXPECT_EQ (mid, 30);
    EXPECT_EQ (a.window[0], 0.0f);
    EXPECT_NEAR (a.window[2047], 0.0f, 1e-6);
    // The window is zero at both ends, indices 0 and 2047, so its top falls between 1023 and 1024
    // and neither sample reaches exactly 1.
    EXPECT_NEAR (a.window[1024], 0.9999994f, 1e-6);
    EXPECT_EQ (a.fftBuffer.size(), 2048u);
    EXPECT_FALSE (a.ready);
    EXPECT_EQ (a.sampleRate, 44100.0);
    // The levels and the peaks lie next to each other in memory, so one pointer serves as an array
    // of 144 floats with the peaks starting at 72.
    EXPECT_EQ (a.levelsAndPeaks() + 72, a.peaks);
}

TEST (Spectrum, TracesNeedRoomAndFollowIntensity)
{
    // Same arrangement as levelsAndPeaks(): 72 levels followed by 72 peaks.
    float lp[144];
    for (int i = 0; i < 144; ++i)
        lp[i] = 0.5f;
    Canvas narrow (20, 20), zero (100, 60), full (100, 60);
    // An area 7 wide or 3 high is too small for a trace. All three calls share one canvas, so a
    // single count at the end covers them.
    theme::drawFilledTrace (lp, narrow.g, theme::accent, { 0, 0, 7, 20 }, 1.0f);
    theme::drawFilledTrace (lp, narrow.g, theme::accent, { 0, 0, 20, 3 }, 1.0f);
    theme::drawTraceWithLabel (narrow.g, lp, theme::accent, { 0, 0, 7, 20 });
    EXPECT_EQ (countOpaque (narrow.image, narrow.image.getBounds()), 0);
    theme::drawFilledTrace (lp, zero.g, theme::accent, { 0, 0, 100, 60 }, 0.0f);
    EXPECT_EQ (countOpaque (zero.image, zero.image.getBounds()), 0);
    theme::drawFilledTrace (lp, full.g, theme::accent, { 0, 0, 100, 60 }, 1.0f);
    // A level of 0.5 in a height of 60 puts the curve near y = 30: y = 45 is in the fill and y =
    // 10 is well above it.
    EXPECT_GT (full.at (50, 45).getAlpha(), 0);  // filled under the level
    EXPECT_EQ (full.at (50, 10).getAlpha(), 0);  // nothing above it
}

TEST (PaintTiming, OffWithoutTheSwitch)
{
    // The rest only holds when the variable is absent from the environment of the test run, so the
    // test stops here if it is set.
    ASSERT_EQ (std::getenv ("MIVODAW_PERF_PAINT"), nullptr);
    EXPECT_FALSE (theme::paintTimingEnabled());
    const theme::PaintTimer t ("pot.paint");
    // A timer made while timing is off keeps 0 as its start, and handing it to notePaintTime adds
    // no entry to the statistics.
    EXPECT_EQ (t.startTicks, 0);
    theme::notePaintTime (t);
    EXPECT_TRUE (theme::paintStats().empty());
}

namespace
{
// Counts exact matches, for a value whose rounding may produce either of two texts.
int labelCount (const theme::StatusStripLayout& l, const juce::String& text)
{
    int n = 0;
    for (const auto& t : l.texts)
        n += t.text == text ? 1 : 0;
    return n;
}

// Returns the first cell with exactly this text, or nullptr. The pointer leads into l.texts, so it
// must be looked up again after the layout is assigned anew.
const theme::StatusStripLayout::Text* find (const theme::StatusStripLayout& l, const juce::String& text)
{
    for (const auto& t : l.texts)
        if (t.text == text)
            return &t;
    return nullptr;
}
} // namespace

TEST (StatusStrip, CpuAndDiskThresholds)
{
    theme::StatusStripInfo info;
    info.cpuLoad = 0.84f;
    auto l = theme::layoutStatusStrip ({ 0, 0, 900, 22 }, info);
    EXPECT_EQ (l.cpuHigh, theme::orange);
    // An ASSERT, because the next line dereferences the result.
    ASSERT_NE (find (l, "84%"), nullptr);
    EXPECT_EQ (find (l, "84%")->colour, theme::text);

    // The threshold includes 0.85 itself: the upper meter colour and the number both turn pink
    // together.
    info.cpuLoad = 0.85f;
    l = theme::layoutStatusStrip ({ 0, 0, 900, 22 }, info);
    EXPECT_EQ (l.cpuHigh, theme::pink);
    EXPECT_EQ (find (l, "85%")->colour, theme::pink);

    info.diskPercent = 91;
    l = theme::layoutStatusStrip ({ 0, 0, 900, 22 }, info);
    EXPECT_EQ (find (l, "91%")->colour, theme::text);
    EXPECT_EQ (l.diskHigh, theme::textDim.brighter (0.3f));
    // Disk changes at 92, also inclusive. Unlike the CPU meter, which is orange below its
    // threshold, the disk meter is dim until then.
    info.diskPercent = 92;
    l = theme::layoutStatusStrip ({ 0, 0, 900, 22 }, info);
    EXPECT_EQ (find (l, "92%")->colour, theme::orange);
    EXPECT_EQ (l.diskHigh, theme::orange);

    // A negative load is not clamped in the text.
    info.cpuLoad = -0.1f;
    l = theme::layoutStatusStrip ({ 0, 0, 900, 22 }, info);
    EXPECT_NE (find (l, "-10%"), nullptr);
}

TEST (StatusStrip, StartUpValuesShowOnlyCpuMidiAndXrun)
{
    theme::StatusStripInfo info; // ramGb 0, diskPercent -1, no rate
    auto l = theme::layoutStatusStrip ({ 0, 0, 900, 22 }, info);
    juce::StringArray texts;
    for (const auto& t : l.texts)
        texts.add (t.text);
    // The XRUN label stands alone while the count is zero; its number appears as a cell of its own
    // further down, once xruns is 2.
    EXPECT_EQ (texts, juce::StringArray ({ "CPU", "0%", "MIDI IN", "XRUN" }));
    EXPECT_TRUE (l.screen.isEmpty());
    EXPECT_TRUE (l.diskMeter.isEmpty());
    EXPECT_EQ (l.dividers.size(), 1u); // the one before the MIDI lamp

    info.rateText = "48k";
    info.latencyText = "5.3 ms";
    info.xruns = 2;
    info.ramGb = 1.25f;
    l = theme::layoutStatusStrip ({ 0, 0, 900, 22 }, info);
    // Rate and memory have values now, while diskPercent is still -1.
    EXPECT_EQ (l.dividers.size(), 3u);
    EXPECT_EQ (l.screenText, "48k  5.3 ms");
    EXPECT_FLOAT_EQ (l.screen.getHeight(), 14.0f);
    // 1.25 lies exactly between the two texts, so either rounding is accepted, but just one of
    // them may appear.
    EXPECT_EQ (labelCount (l, "1.2 GB") + labelCount (l, "1.3 GB"), 1);
    ASSERT_NE (find (l, "2"), nullptr);
    EXPECT_EQ (find (l, "2")->colour, theme::orange);
}

TEST (StatusStrip, MeterLightsFifteenSegmentsAtMost)
{
    theme::StatusStripInfo info;
    info.cpuLoad = 0.5f; // (int) 7.65 = 7 segments
    Canvas c (400, 22);
    theme::drawStatusStrip (c.g, { 0, 0, 400, 22 }, info);
    const auto l = theme::layoutStatusStrip ({ 0, 0, 400, 22 }, info);
    const int y = juce::roundToInt (l.cpuMeter.getCentreY());
    // Segments start half a pixel into the meter and repeat every 3 pixels; another 0.6 lands
    // inside the segment and not in the gap. For i = 6 the offset is 0.5 + 18 + 0.6 = 19.1.
    auto seg = [&] (int i) { return c.at (juce::roundToInt (l.cpuMeter.getX() + 0.5f + 3.0f * (float) i + 0.6f), y).getBrightness(); };
    // Seven lit segments are numbers 0 to 6, so number 7 is the first dark one.
    EXPECT_GT (seg (6), 0.5f);
    EXPECT_LT (seg (7), 0.3f);
}

TEST (StatusStrip, NarrowBarsCollapseTheLaterCells)
{
    theme::StatusStripInfo info;
    info.rateText = "48k";
    info.ramGb = 2.0f;
    const auto l = theme::layoutStatusStrip ({ 0, 0, 120, 22 }, info);
    const auto* xrun = find (l, "XRUN");
    ASSERT_NE (xrun, nullptr);
    // A cell without room stays in the list with width 0, so a lookup by text still finds it. No
    // text passes x = 110, which is 10 pixels short of the strip's end.
    EXPECT_EQ (xrun->area.getWidth(), 0);
    for (const auto& t : l.texts)
        EXPECT_LE (t.area.getRight(), 110);
}

TEST (StatusStrip, ThePictureIsTheStripAndIsBakedAgainWhenWhatItShowsChanges)
{
    theme::StatusStripInfo info;
    info.cpuLoad = 0.3f;
    info.ramGb = 1.2f;
    info.diskPercent = 40;
    info.rateText = "48k";
    info.latencyText = "5.3 ms";
    info.songName = "demo_track";
    info.rtText = "RT";
    const juce::Rectangle<int> area (20, 10, 700, 22);
    // The reference: the same info drawn straight to a canvas, with no cache involved.
    auto direct = [&area] (const theme::StatusStripInfo& i)
    {
        Canvas c (760, 40);
        theme::drawStatusStrip (c.g, area, i);
        return c.image;
    };
    // Takes the worst red, green or blue difference over the strip's area; alpha is not compared.
    auto largestDifference = [&area] (const juce::Image& a, const juce::Image& b)
    {
        int most = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
            {
                const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
                most = std::max ({ most, std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()), std::abs (p.getBlue() - q.getBlue()) });
            }
        return most;
    };
    // One picture lives through all the steps, since whether a step bakes depends on what the step
    // before it left in the cache.
    theme::StatusStripPicture picture;
    struct Change
    {
        const char* what;
        std::function<void (theme::StatusStripInfo&)> apply;
        bool bakes;
    };
    // The changes pile up on one info. Each alters a single field, so a field missing from the key
    // would fail under its own name, and the two empty steps show that an unchanged strip is
    // reused.
    const std::vector<Change> changes {
        { "first paint", [] (theme::StatusStripInfo&) {}, true },
        { "nothing", [] (theme::StatusStripInfo&) {}, false },
        { "cpu", [] (theme::StatusStripInfo& i) { i.cpuLoad = 0.9f; }, true },
        { "memory", [] (theme::StatusStripInfo& i) { i.ramGb = 3.5f; }, true },
        { "disk", [] (theme::StatusStripInfo& i) { i.diskPercent = 93; }, true },
        { "rate", [] (theme::StatusStripInfo& i) { i.rateText = "44.1k"; }, true },
        { "latency", [] (theme::StatusStripInfo& i) { i.latencyText = "11.6 ms"; }, true },
        { "xruns", [] (theme::StatusStripInfo& i) { i.xruns = 3; }, true },
        { "MIDI lamp", [] (theme::StatusStripInfo& i) { i.midiActive = true; }, true },
        { "song", [] (theme::StatusStripInfo& i) { i.songName = "other"; }, true },
        { "real-time badge", [] (theme::StatusStripInfo& i) { i.rtText = ""; }, true },
        { "nothing again", [] (theme::StatusStripInfo&) {}, false },
    };
    for (const auto& change : changes)
    {
        change.apply (info);
        const int before = picture.bakes;
        Canvas c (760, 40);
        picture.draw (c.g, area, info);
        EXPECT_EQ (picture.bakes - before, change.bakes ? 1 : 0) << change.what;
        // Checked after reused paints too. One step per colour channel is allowed between the
        // cached and the direct drawing.
        EXPECT_LE (largestDifference (c.image, direct (info)), 1) << change.what;
    }
}

// The window's status line in the strip's free middle (when the header has no
// room for it): clear of the lamps on the left and of the song name and the
// real-time badge on the right, and drawn there.
TEST (StatusStrip, TheStatusLineFitsBetweenTheLampsAndTheSongName)
{
    theme::StatusStripInfo info;
    info.cpuLoad = 0.2f;
    info.ramGb = 1.5f;
    info.diskPercent = 77;
    info.rateText = "44k · 512";
    info.latencyText = "11.6 ms";
    info.songName = "a rather long song name";
    info.rtText = "NO RT";
    info.statusText = "WELCOME - press Enter to hear your first track in ~15s (or type any genre: trap, dnb, amapiano, 128 more)";
    for (const int width : { 1200, 1580, 3820 })
    {
        SCOPED_TRACE (width);
        const juce::Rectangle<int> strip (10, 0, width, 20);
        const auto l = theme::layoutStatusStrip (strip, info);
        ASSERT_GE (l.statusArea.getWidth(), 300);
        // Each text cell in the layout, the lamps' labels included, must end at least 14 pixels
        // before the status area.
        for (const auto& t : l.texts)
            EXPECT_LE (t.area.getRight() + 14, l.statusArea.getX()) << t.text;
        const int songWidth = (int) std::ceil (theme::textWidth (theme::monoFontPlain (8.0f), info.songName + "   24-bit"));
        const int badgeWidth = (int) std::ceil (theme::textWidth (theme::labelFont (6.5f), info.rtText));
        // Rebuilds the right-hand side from the strip's end inwards: a margin of 10, the badge, a
        // gap of 26, then the song name with its suffix. The status area must stop 14 pixels
        // before all that.
        EXPECT_LE (l.statusArea.getRight() + 14, strip.getRight() - 10 - songWidth - 26 - badgeWidth);

        juce::Image image (juce::Image::ARGB, strip.getRight(), 20, true);
        {
            // The inner scope ends the Graphics object before the pixels are read.
            juce::Graphics g (image);
            theme::drawStatusStrip (g, strip, info);
        }
        // Counts bright pixels only, so the dark background of the strip does not pass for text.
        int lit = 0;
        for (int y = 0; y < 20; ++y)
            for (int x = l.statusArea.getX(); x < l.statusArea.getRight(); ++x)
                lit += image.getPixelAt (x, y).getPerceivedBrightness() > 0.4f ? 1 : 0;
        EXPECT_GT (lit, 200) << "the status text is drawn";
    }
    info.statusText.clear();
    // The status line has to be part of the key, or the cached strip would go on showing the old
    // one. The lambda edits a copy, so the two infos differ in that text alone.
    EXPECT_NE (theme::StatusStripPicture::keyFor ({ 0, 0, 900, 20 }, info, 1.0f),
               theme::StatusStripPicture::keyFor ({ 0, 0, 900, 20 }, [&] { auto i = info; i.statusText = "x"; return i; }(), 1.0f));
}

// The system layout's numbers (the content column, bar widths from rhythm,
// line breaking with the balance of a short last line, the stretch, shared
// columns across staves, staves hidden in later systems, vertical places,
// staff headers, head boxes, ties) and the fit to the desk, on the page too
// (its "[score] " line only when the fit runs, the focus filter).
#include "ScorePageTestSupport.h"
#include "score/SystemLayout.h"

using namespace mivodaw;
using mivodaw::test::engraved;
using mivodaw::test::N;
using mivodaw::test::scoreSong;
using mivodaw::test::scoreTrack;
using mivodaw::test::PageFixture;

namespace
{
ScoreLayout layoutOf (const EngravedScore& e, float S, int width, bool printing = false, bool take = false)
{
    const auto M = measureScore (e.staves, e.barCount, e.lyricItems);
    LayoutInput in { e.staves, e.barCount, e.keyFifths, true, e.lyricStaff, ! e.lyricItems.empty(), S, width, 900, printing, take };
    return layoutSystems (in, M);
}

SongTrack notesEvery (const juce::String& name, double step, double length, int bars, int pitch = 72, double from = 0.0)
{
    auto t = scoreTrack (name, {});
    for (double b = from; b < bars * 4.0 - 1e-9; b += step)
        t.notes.push_back ({ b, length, pitch, 0.8, 1.0, {} });
    return t;
}
} // namespace

TEST (ScoreLayout, TheContentColumnFollowsTheViewWidth)
{
    struct Case
    {
        int width;
        bool printing;
        float pageWidth, pageLeft, contentLeft, lineWidth;
    };
    const Case cases[] = { { 1000, false, 972, 14, 78, 882 },  { 2000, false, 1380, 310, 374, 1290 }, { 1190, true, 1020, 85, 149, 930 },
                           { 1200, false, 1124, 38, 102, 1034 }, { 100, false, 320, 2, 66, 240 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.width);
        ScoreLayout L;
        layoutColumn (L, c.width, c.printing);
        EXPECT_FLOAT_EQ (L.pageWidth, c.pageWidth);
        EXPECT_FLOAT_EQ (L.pageLeft, c.pageLeft);
        EXPECT_FLOAT_EQ (L.contentLeft, c.contentLeft);
        EXPECT_FLOAT_EQ (L.lineWidth, c.lineWidth);
    }
}

TEST (ScoreLayout, BarsAreAsWideAsTheirRhythmAndLinesBreakBalanced)
{
    // Four quarters at S 5: 5 + 4 x 26.25 + 6 = 116; the first bar's time signature adds 16.
    const auto quarters = engraved (scoreSong ({ notesEvery ("Lead", 1.0, 1.0, 2) }, 2.0));
    const auto M = measureScore (quarters.staves, quarters.barCount, {});
    EXPECT_NEAR (M.bars[0].widthInSpaces * 5.0, 132.0, 1e-9);
    EXPECT_NEAR (M.bars[1].widthInSpaces * 5.0, 116.0, 1e-9);
    const auto wide = layoutOf (quarters, 5.0f, 2000); // one short last line: natural widths
    ASSERT_EQ (wide.systems.size(), 1u);
    EXPECT_NEAR (wide.measures[1].width, 116.0f, 1e-3);
    EXPECT_EQ (wide.measures[1].columnBeats, (std::vector<double> { 0, 1, 2, 3 }));
    EXPECT_NEAR (wide.measures[1].columnX[1] - wide.measures[1].columnX[0], 26.25f, 1e-3);

    // Ten bars of whole notes that fit eight to a line: 8 + 2 greedy, 5 + 5 balanced.
    const auto wholes = engraved (scoreSong ({ notesEvery ("Lead", 4.0, 4.0, 10) }, 10.0));
    const auto L = layoutOf (wholes, 5.0f, 562);
    ASSERT_EQ (L.systems.size(), 2u);
    EXPECT_EQ (L.systems[0].barCount, 5);
    EXPECT_EQ (L.systems[1].barCount, 5);
    // The first line is stretched up to 1.6; the short last one keeps its natural widths.
    const auto W = measureScore (wholes.staves, wholes.barCount, {});
    EXPECT_NEAR (L.measures[0].width, 1.6f * (float) W.bars[0].widthInSpaces * 5.0f, 1e-3);
    EXPECT_NEAR (L.measures[7].width, (float) W.bars[7].widthInSpaces * 5.0f, 1e-3);
    for (int b = 0; b < 10; ++b)
        EXPECT_EQ (L.measures[(size_t) b].system, b < 5 ? 0 : 1);
    EXPECT_FLOAT_EQ (L.measures[5].x, L.contentLeft + 4.8f * 5.0f); // after the clef and the margin
}

TEST (ScoreLayout, StavesShareColumnsAndEmptyStavesLeaveLaterSystems)
{
    const auto song = scoreSong ({ notesEvery ("Lead", 2.0, 2.0, 8), notesEvery ("Keys", 1.0, 1.0, 1, 60) }, 8.0);
    const auto e = engraved (song);
    const auto L = layoutOf (e, 5.0f, 562);
    ASSERT_GE (L.systems.size(), 2u);
    EXPECT_EQ (L.measures[0].columnBeats, (std::vector<double> { 0, 1, 2, 3 }));
    // The halves of the lead and the quarters of the keys that start together stand at one x.
    float leadX = -1, keysX = -1;
    for (const auto& h : L.heads)
        if (h.bar == 0 && e.staves[(size_t) h.staff].bars[0].voices[0][(size_t) h.event].start == 2.0)
            (h.staff == 0 ? leadX : keysX) = h.box.getX();
    EXPECT_GT (leadX, 0.0f);
    EXPECT_FLOAT_EQ (leadX, keysX);
    // The keys play only in bar 1: shown in the first system, not in the second.
    EXPECT_GE (L.systems[0].staffTops[1], 0.0f);
    EXPECT_FLOAT_EQ (L.systems[1].staffTops[1], -1.0f);
    EXPECT_GE (L.systems[1].staffTops[0], 0.0f);
    for (const auto& h : L.headers)
        EXPECT_FALSE (h.system == 1 && h.staff == 1);

    // When no staff has notes in a system, it shows them all.
    const auto quiet = engraved (scoreSong ({ notesEvery ("Lead", 4.0, 4.0, 1), notesEvery ("Keys", 4.0, 4.0, 1, 60) }, 12.0));
    const auto Q = layoutOf (quiet, 5.0f, 562);
    ASSERT_GE (Q.systems.size(), 2u);
    EXPECT_GE (Q.systems.back().staffTops[0], 0.0f);
    EXPECT_GE (Q.systems.back().staffTops[1], 0.0f);
}

TEST (ScoreLayout, VerticalPlacesHeadersHeadBoxesAndTies)
{
    // A note over the bar line (tied), a rest, then a note.
    auto song = scoreSong ({ scoreTrack ("Lead", { { 3.5, 1, 71 }, { 6, 1, 71 } }) }, 2.0);
    const auto e = engraved (song);
    for (bool take : { false, true })
    {
        SCOPED_TRACE (take ? "take on the stand" : "song");
        const auto L = layoutOf (e, 5.0f, 1000, false, take);
        ASSERT_EQ (L.systems.size(), 1u);
        const float top = take ? 146.0f : 132.0f;
        EXPECT_FLOAT_EQ (L.systems[0].y, top);
        const float staffTop = top + 2.6f * 5.0f + 3.0f * 5.0f; // the least room above, and the marks' room
        EXPECT_FLOAT_EQ (L.systems[0].staffTops[0], staffTop);
        EXPECT_NEAR (L.totalHeight, top + L.systems[0].height + 3.6 * 5 + 56, 1e-3);
        ASSERT_EQ (L.headers.size(), 1u);
        EXPECT_EQ (L.headers[0].box, juce::Rectangle<float> (20.0f, staffTop - 3.0f, 52.0f, 15.0f));
        EXPECT_EQ (L.headers[0].mute, juce::Rectangle<float> (22.0f, staffTop + 13.5f, 12.0f, 12.0f));
        EXPECT_EQ (L.headers[0].solo, juce::Rectangle<float> (37.0f, staffTop + 13.5f, 12.0f, 12.0f));
        // B4 (position 4) starting at 3.5 in bar 1: its box around the middle line.
        ASSERT_EQ (L.heads.size(), 3u);
        const auto& h = L.heads[0];
        const int column = 3; // onsets 0, 2, 3 (the rests) and 3.5
        EXPECT_EQ (h.box, juce::Rectangle<float> (L.measures[0].columnX[(size_t) column] - 1.0f, staffTop + 2.0f * 5.0f - 3.75f, 8.25f, 7.5f));
        EXPECT_EQ (h.track, 0);
        EXPECT_EQ (h.note, 0);
        // One tie: from the eighth in bar 1 to the eighth that begins bar 2.
        ASSERT_EQ (L.ties.size(), 1u);
        EXPECT_EQ (L.ties[0].fromBar, 0);
        EXPECT_EQ (L.ties[0].toBar, 1);
        EXPECT_EQ (L.ties[0].toEvent, 0);
    }
    // Nothing to lay out: no systems and a height of 0.
    const auto none = layoutOf (engraved (scoreSong ({}, 4.0)), 5.0f, 1000);
    EXPECT_FALSE (none.laidOut);
    EXPECT_EQ (none.totalHeight, 0.0);
    EXPECT_TRUE (none.systems.empty());
}

TEST (ScoreFit, TheLargestStaffSpaceThatFitsTheView)
{
    struct Case
    {
        const char* name;
        std::function<double (float)> height;
        int component;
        float chosen;
        int tries;
    };
    const Case cases[] = {
        { "fits at 10", [] (float) { return 100.0; }, 900, 10.0f, 1 },
        { "fits from 6.4", [] (float S) { return S > 6.41f ? 2000.0 : 100.0; }, 900, 6.4f, 10 },
        { "never fits: 5", [] (float) { return 1e9; }, 900, 5.0f, 18 },
        { "96 high: a view of 40", [] (float S) { return S > 3.3f ? 40.0 : 38.4; }, 96, 3.2f, 18 },
        { "500 high accepts 426.24", [] (float S) { return S > 9.0f ? 426.25 : 426.24; }, 500, 8.8f, 4 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto f = score::fitStaffSpace (c.height, c.component);
        EXPECT_NEAR (f.staffSpace, c.chosen, 1e-5);
        EXPECT_EQ (f.tries, c.tries);
    }
    EXPECT_EQ (score::fitStaffSpace ([] (float) { return 0.0; }, 96).viewHeight, 40);
    EXPECT_EQ (score::fitStaffSpace ([] (float) { return 0.0; }, 500).viewHeight, 444);
}

TEST_F (PageFixture, TheFitRunsWhenItsInputsChangeAndSaysSoUnderTheSnapshotSwitch)
{
    test::ScopedEnv on ("MIVODAW_SNAPSHOT", "1");
    testing::internal::CaptureStdout();
    paintPage();
    paintPage(); // nothing changed: no fit
    page->setSize (1440, 600);
    paintPage();
    page->clickChip (402); // a zoom releases FIT: no fit
    paintPage();
    const auto out = juce::String (testing::internal::GetCapturedStdout());
    juce::StringArray lines;
    lines.addLines (out.trim());
    ASSERT_EQ (lines.size(), 2) << out;
    for (const auto& l : lines)
        EXPECT_TRUE (l.startsWith ("[score] fit=1 S=")) << l;
    EXPECT_TRUE (lines[0].endsWith ("viewH=844"));
    EXPECT_TRUE (lines[1].endsWith ("viewH=544"));
    EXPECT_FALSE (page->fitToDesk);
}

TEST_F (PageFixture, TheFitKeepsTheScoreInsideTheView)
{
    paintPage();
    EXPECT_TRUE (page->fitToDesk);
    EXPECT_LE (page->totalHeight, 0.96 * (900 - 56));
    // The next larger staff space would not fit (unless the largest was taken).
    const float S = page->staffSpace;
    ASSERT_LT (S, 10.0f);
    LayoutInput in { page->staves, page->barCount, page->scoreKey.fifths, true, page->lyricStaff, false, S + 0.4f, 1440, 900, false, false };
    EXPECT_GT (layoutSystems (in, page->metrics).totalHeight, 0.96 * (900 - 56));
}

TEST_F (PageFixture, TheFocusShowsOneStaffAndLetsGoWhenItsStaffIsGone)
{
    struct Case
    {
        const char* name;
        int focus;
        bool mergeKit;
        int staves, focusAfter;
    };
    const Case cases[] = {
        { "a melodic track", 3, true, 1, 3 },  // the demo song's Bass
        { "the kit staff", -1, true, 1, -1 },
        { "a drum track merged into the kit", 1, true, 4, -2 },
        { "the kit staff without KIT", -1, false, 6, -2 },
        { "no such track", 99, true, 4, -2 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        page->focusStaff = c.focus;
        page->mergeKitStaff = c.mergeKit;
        page->layoutDirty = true;
        page->updateLayout();
        EXPECT_EQ ((int) page->staves.size(), c.staves);
        EXPECT_EQ (page->focusStaff, c.focusAfter);
    }
}

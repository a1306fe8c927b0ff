// Pictures of the score page to look at (written to MIVODAW_SHOT_DIR): the
// demo song in the light and the dark theme, THE CHART (and its chord
// editor open), and the demo song
// exported as a PDF whose pages a PDF reader turns back into staff lines.
#include "ScorePageTestSupport.h"

using namespace mivodaw;
using mivodaw::test::PageFixture;

TEST_F (PageFixture, TheDemoSongOnTheStandInBothThemesAndAsTheChart)
{
    const auto light = test::shoot (*page, "score_page.png");
    EXPECT_EQ (page->staves.size(), 4u); // Bass, Pad, Lead and the kit
    page->clickChip (404);
    const auto dark = test::shoot (*page, "score_page_dark.png");
    page->clickChip (404);
    page->clickChip (406);
    const auto chart = test::shoot (*page, "score_chart.png");
    EXPECT_FALSE (test::samePixels (light, dark));
    EXPECT_FALSE (test::samePixels (light, chart));

    // The chord editor open on the second section's row.
    ASSERT_GE (page->harmonyRowHits.size(), 2u);
    page->beginHarmonyEdit (1, page->harmonyRowHits[1].bounds);
    EXPECT_FALSE (test::samePixels (chart, test::shoot (*page, "score_chart_editing.png")));
    page->cancelInlineEdit();
}

// The demo song being written on: a selection with its action chips and a
// ghost note under the mouse; then step entry with its cursor.
TEST_F (PageFixture, WritingOnTheDemoSong)
{
    page->fitToDesk = false;
    test::shoot (*page, "score_editing_before.png"); // lays the page out
    ASSERT_FALSE (page->noteHeadHits.empty());
    // The first two heads of the first staff selected.
    for (const auto& h : page->noteHeadHits)
        if (h.staff == 0 && page->selection.size() < 2)
            page->selection[noteRefKey ({ h.track, h.note })] = { h.track, h.note };
    const auto& sys = page->systems[0];
    const auto& bar = page->measureLayouts[2];
    page->lastMousePos = { bar.x + 0.5f * bar.width, sys.staffTops[1] + 2.0f * page->staffSpace };
    page->insertTarget = page->insertTargetAt (page->lastMousePos);
    EXPECT_TRUE (page->insertTarget.valid);
    const auto image = test::shoot (*page, "score_editing.png");
    EXPECT_EQ (image.getWidth(), 1440);
    EXPECT_FALSE (page->selectionActions.empty());

    page->stepMode = true;
    page->stepTrack = page->staves[0].track;
    page->stepCursorBeat = 6.0;
    page->insertTarget = {};
    EXPECT_FALSE (test::samePixels (image, test::shoot (*page, "score_editing_step.png")));
}

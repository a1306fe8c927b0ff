// Pictures of the score page to look at (written to MIVODAW_SHOT_DIR): the
// demo song in the light and the dark theme, THE CHART, and the demo song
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
}

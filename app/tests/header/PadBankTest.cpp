// The pad bank's arrows bound by the header over the services alone (no
// window): each press steps the pad page within the scenes of the song the
// live grid shows, eight scenes a page, and stops at either end; a song with
// more scenes (a take heard in its place) gives more pages.
#include "header/HeaderBar.h"
#include "../studio/BareStudioFixture.h"

namespace mivodaw::test
{
namespace
{
struct PadBankFixture : BareStudioFixture
{
    juce::Component window;
    header::HeaderLayout seats;
    header::HeaderBar bar { studio, actions, window, seats };
    Song shown = smallSong (1);

    PadBankFixture()
    {
        actions.liveGridHooks.shownSong = [this]() -> const Song* { return &shown; };
        bar.bindPadBank();
    }
    void scenes (int n)
    {
        shown.scenes.clear();
        for (int i = 0; i < n; ++i)
            shown.scenes.add ("S" + juce::String (i + 1));
    }
};
} // namespace

TEST_F (PadBankFixture, TheArrowsStepThePageWithinTheShownSongsScenes)
{
    auto& t = bar.toolbar;
    struct Case
    {
        int scenes;
        juce::TextButton* arrow;
        int page; // after the press
    } cases[] = {
        { 20, &t.padBankNextButton, 1 },
        { 20, &t.padBankNextButton, 2 },
        { 20, &t.padBankNextButton, 2 }, // 20 scenes: three pages, the last one kept
        { 20, &t.padBankPrevButton, 1 },
        { 20, &t.padBankPrevButton, 0 },
        { 20, &t.padBankPrevButton, 0 },
        { 8, &t.padBankNextButton, 0 },  // one page only
        { 30, &t.padBankNextButton, 1 }, // the take heard has more scenes
        { 30, &t.padBankNextButton, 2 },
        { 30, &t.padBankNextButton, 3 },
        { 12, &t.padBankPrevButton, 0 }, // back on a shorter song: from within its last page
    };
    int step = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (step++);
        scenes (c.scenes);
        ASSERT_TRUE (c.arrow->onClick != nullptr);
        c.arrow->onClick();
        EXPECT_EQ (t.padPage, c.page);
    }
}
} // namespace mivodaw::test

// The pad grid: its geometry and pages, the badge and the wheel, presses that
// launch at once, the tick that follows the playing scene, and its picture.
#include "TestSupport.h"
#include "live/PadGrid.h"
#include "Support/FakeClocks.h"
#include "theme/Palette.h"
#include <gtest/gtest.h>

using namespace mivodaw;

namespace
{
// A pad grid whose callbacks read and write plain fields, so a test can change the scenes between
// calls. The callbacks capture this object's address, so it must not be copied or moved after it
// is built.
struct Pads
{
    PadGrid grid;
    int count = 8, playing = -1;
    std::vector<int> launched;
    juce::StringArray names;

    Pads (int w, int h)
    {
        grid.sceneCount = [this] { return count; };
        grid.playingScene = [this] { return playing; };
        // Scenes past the end of the names get a numbered name from one: index 4 with four names
        // is "Scene 5".
        grid.sceneName = [this] (int i) { return i < names.size() ? names[i] : "Scene " + juce::String (i + 1); };
        grid.onLaunch = [this] (int i) { launched.push_back (i); };
        grid.setBounds (0, 0, w, h);
    }
    // Both the event's component and its origin are the grid, so the point is in the grid's own
    // coordinates.
    juce::MouseEvent at (juce::Point<float> p, bool down = true)
    {
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p,
                                 down ? juce::ModifierKeys::leftButtonModifier : juce::ModifierKeys(), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                 &grid, &grid, juce::Time::getCurrentTime(), p, juce::Time::getCurrentTime(), 1, false);
    }
    void wheel (float dx, float dy)
    {
        juce::MouseWheelDetails d { dx, dy, false, false, false };
        grid.mouseWheelMove (at ({ 10.0f, 10.0f }, false), d);
    }
    // The image starts fully transparent, so a pixel with alpha 0 is one that the grid did not
    // paint. The checks for the gap and for the empty state rely on this.
    juce::Image picture()
    {
        juce::Image image (juce::Image::ARGB, grid.getWidth(), grid.getHeight(), true);
        juce::Graphics g (image);
        grid.paintEntireComponent (g, false);
        return image;
    }
};
} // namespace

// A page's pads split the width by whole-number division: 300 / 8 = 37, which uses 296 pixels and
// leaves 4. Twelve scenes put four on the second page, 800 / 4 = 200 each. The page is held within
// range, so 5 becomes 1 and -3 becomes 0. With no scenes there is still one page, and the width is
// not divided by zero.
TEST (PadGridModel, PagesOfEightShareTheWidthInWholePixels)
{
    struct Case
    {
        int count, page, width;
        int pages, shownPage, first, end, padWidth;
    } cases[] = {
        { 8, 0, 300, 1, 0, 0, 8, 37 },    // 4 px left at the right edge
        { 12, 1, 800, 2, 1, 8, 12, 200 }, // the second page: four quarter-width pads
        { 12, 5, 800, 2, 1, 8, 12, 200 }, // a page past the end shows the last
        { 4, 0, 800, 1, 0, 0, 4, 200 },
        { 0, 0, 800, 1, 0, 0, 0, 800 },
        { 17, 2, 800, 3, 2, 16, 17, 800 },
        { 9, -3, 90, 2, 0, 0, 8, 11 },
    };
    for (const auto& c : cases)
    {
        const auto L = live::padLayout (c.count, c.page, c.width, 60);
        EXPECT_EQ (L.pages, c.pages) << c.count;
        EXPECT_EQ (L.page, c.shownPage) << c.count;
        EXPECT_EQ (L.first, c.first) << c.count;
        EXPECT_EQ (L.end, c.end) << c.count;
        EXPECT_EQ (L.padWidth, c.padWidth) << c.count;
    }

    const auto L = live::padLayout (8, 0, 300, 60);
    // Pad 7 starts at 7 * 37 = 259 and is drawn 3 pixels in on each side, so 31 wide and 54 high.
    // The second argument is the pressed state, which moves the pad down by 1.6 pixels.
    EXPECT_EQ (L.padBounds (7, false), (juce::Rectangle<float> (7 * 37 + 3, 3, 31, 54)));
    EXPECT_FLOAT_EQ (L.padBounds (7, true).getY() - L.padBounds (7, false).getY(), 1.6f);
    EXPECT_EQ (L.sceneAt (0), 0);
    EXPECT_EQ (L.sceneAt (36), 0);
    EXPECT_EQ (L.sceneAt (37), 1);
    EXPECT_EQ (L.sceneAt (295), 7);
    EXPECT_EQ (L.sceneAt (296), -1) << "the four pixels at the right are no pad";
    EXPECT_EQ (L.sceneAt (-1), -1);
    // Pad 2's cell starts at 74 and is 37 wide; the area reaches 4 pixels past it on each side,
    // hence 70, -4, 45 and 68.
    EXPECT_EQ (L.redrawArea (2), (juce::Rectangle<int> (70, -4, 45, 68)));
    EXPECT_FALSE (L.hasBadge());

    const auto twelve = live::padLayout (12, 1, 800, 60);
    EXPECT_TRUE (twelve.hasBadge());
    EXPECT_EQ (twelve.badgeText(), "2/2");
    // The badge covers x 760 to 795 and y 2 to 15. Its right and bottom edges lie outside, so 796
    // and 16 miss it.
    EXPECT_EQ (twelve.badge(), (juce::Rectangle<int> (760, 2, 36, 14)));
    EXPECT_TRUE (twelve.onBadge (760, 2));
    EXPECT_FALSE (twelve.onBadge (796, 8));
    EXPECT_FALSE (twelve.onBadge (770, 16));
    // 650 / 200 is the fourth pad on the page, and the page starts at scene 8: 8 + 3 = 11.
    EXPECT_EQ (twelve.sceneAt (650), 11);
}

// The page follows the playing scene when that scene changes, not on each tick, so a user can turn
// to another page while scene 10 keeps playing. Scene 10 is on page 10 / 8 = 1. Without a change,
// just the playing pad is repainted, and nothing at all when its pad is not on the page shown.
TEST (PadGridModel, TheTickFollowsThePlayingScene)
{
    using R = live::PadTick::Repaint;
    struct Case
    {
        int playing, count, lastPlaying, lastCount, page;
        R repaint;
        int newPage;
    } cases[] = {
        { 10, 12, -1, 12, 0, R::all, 1 },      // scene 10 starts: its page
        { 3, 6, -1, 6, 0, R::all, 0 },
        { -1, 12, 10, 12, 1, R::all, 1 },      // stopped: the page stays
        { 10, 12, 10, 12, 1, R::playingPad, 1 },
        { 10, 12, 10, 12, 0, R::nothing, 0 },  // its pad is on another page
        { 2, 9, 2, 12, 0, R::all, 0 },         // the count changed
        { -1, 4, -1, 4, 0, R::nothing, 0 },
    };
    for (const auto& c : cases)
    {
        const auto t = live::padTick (c.playing, c.count, c.lastPlaying, c.lastCount, c.page);
        EXPECT_EQ ((int) t.repaint, (int) c.repaint) << c.playing << " of " << c.count;
        EXPECT_EQ (t.page, c.newPage) << c.playing << " of " << c.count;
    }
}

// Pads are 300 / 8 = 37 pixels wide, so x = 40 is pad 1 and x = 80 is pad 2. The launch belongs to
// the press; the release clears the sunken state wherever the mouse ends up.
TEST (PadGrid, APressLaunchesAtOnceAndSinksUntilRelease)
{
    Pads p (300, 60);
    p.grid.mouseDown (p.at ({ 40.0f, 20.0f }));
    EXPECT_EQ (p.launched, std::vector<int> ({ 1 }));
    EXPECT_EQ (p.grid.pressedIndex, 1);
    p.grid.mouseUp (p.at ({ 200.0f, 20.0f })); // dragged off: still one launch
    EXPECT_EQ (p.launched, std::vector<int> ({ 1 }));
    EXPECT_EQ (p.grid.pressedIndex, -1);
    p.grid.mouseDown (p.at ({ 298.0f, 20.0f })); // the leftover strip
    EXPECT_EQ (p.launched.size(), 1u);

    // Hover marks the pad under the mouse, leaving clears it.
    p.grid.mouseMove (p.at ({ 80.0f, 20.0f }, false));
    EXPECT_EQ (p.grid.hoverIndex, 2);
    p.grid.mouseExit (p.at ({ 80.0f, 20.0f }, false));
    EXPECT_EQ (p.grid.hoverIndex, -1);
}

TEST (PadGrid, TheBadgeAndTheWheelTurnPagesAndTheTickFollowsThePlayingScene)
{
    Pads p (800, 60);
    p.count = 12;
    // The point also lies over the eighth pad, which covers x 700 to 799. The badge must be tested
    // first, or this press would launch scene 7.
    p.grid.mouseDown (p.at ({ 770.0f, 8.0f })); // the badge
    EXPECT_EQ (p.grid.page, 1);
    EXPECT_TRUE (p.launched.empty());
    p.grid.mouseDown (p.at ({ 770.0f, 8.0f }));
    EXPECT_EQ (p.grid.page, 0) << "back to the first page: 1/2";
    EXPECT_EQ (p.grid.layout().badgeText(), "1/2");

    // The wheel stops at the ends, whereas the badge goes round from the last page to the first. A
    // negative vertical turn goes forward.
    p.wheel (0.0f, -1.0f);
    EXPECT_EQ (p.grid.page, 1);
    p.wheel (0.0f, -1.0f);
    EXPECT_EQ (p.grid.page, 1) << "the last page holds";
    p.wheel (0.5f, 0.0f);
    EXPECT_EQ (p.grid.page, 0) << "a horizontal turn goes back";

    // This tick takes in the current scene and count, so the next one sees a single change, from
    // no scene to scene 10.
    p.grid.timerCallback(); // first tick: remembers
    p.playing = 10;
    p.grid.timerCallback();
    EXPECT_EQ (p.grid.page, 1);
    EXPECT_EQ (p.grid.lastPlaying, 10);

    // Eight scenes: no badge, the wheel does nothing.
    Pads eight (800, 60);
    eight.wheel (0.0f, -1.0f);
    EXPECT_EQ (eight.grid.page, 0);
}

TEST (PadGrid, ThePictureShowsEveryPadThePlayingGlowAndTheEmptyState)
{
    test::FakeClock clock;
    Pads p (800, 64);
    p.count = 12;
    p.names = { "Intro", "Verse", "Build", "Drop" };
    p.playing = 2;
    const auto image = p.picture();
    // The playing pad's body is the violet gradient; the others are dark.
    const auto playingPad = image.getPixelAt (2 * 100 + 50, 50);
    EXPECT_GT (playingPad.getBlue(), 120) << playingPad.toString();
    const auto other = image.getPixelAt (5 * 100 + 50, 50);
    EXPECT_LT (other.getBrightness(), 0.45f) << other.toString();
    // x = 501 falls within the 3 pixels by which the sixth pad is drawn in from its cell's edge.
    EXPECT_EQ (image.getPixelAt (5 * 100 + 1, 30).getAlpha(), 0) << "the gap between pads stays clear";
    EXPECT_EQ (p.grid.layout().badgeText(), "1/2");
    // With MIVODAW_SHOT_DIR set the picture is kept there, to look at.
    if (const auto dir = juce::SystemStats::getEnvironmentVariable ("MIVODAW_SHOT_DIR", {}); dir.isNotEmpty())
    {
        const auto file = juce::File (dir).getChildFile ("pad_grid.png");
        // FileOutputStream writes on from the end of an existing file, so an old picture has to go
        // first.
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat().writeImageToStream (image, out);
    }

    p.count = 0;
    const auto empty = p.picture();
    // Counts the painted pixels along the middle row: with no pads there, anything lit belongs to
    // the empty state.
    int lit = 0;
    for (int x = 0; x < empty.getWidth(); ++x)
        lit += empty.getPixelAt (x, 32).getAlpha() > 0 ? 1 : 0;
    EXPECT_GT (lit, 20) << "the empty state's line";
}

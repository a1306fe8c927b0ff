// The view switch: segments, the current view, tooltips and painting.
#include "header/ViewSwitch.h"
#include <gtest/gtest.h>

TEST (ViewSwitch, SegmentsUnderThePointer)
{
    // The width is 360 and there are six segments of 60 each, so 59.9 is still segment 0, 60
    // starts segment 1 and 299 falls in segment 4. Positions outside the widget are held to the
    // nearest end: -40 gives 0, and 360, which would divide out to 6, gives 5.
    struct Case
    {
        float x;
        int segment;
    } cases[] = { { -40.0f, 0 }, { 0.0f, 0 }, { 59.9f, 0 }, { 60.0f, 1 }, { 299.0f, 4 }, { 300.0f, 5 }, { 360.0f, 5 }, { 9999.0f, 5 } };
    for (const auto& c : cases)
        EXPECT_EQ (ViewSwitch::segmentAt (c.x, 360.0f), c.segment) << c.x;
    // A widget with no width yet answers segment 0.
    EXPECT_EQ (ViewSwitch::segmentAt (10.0f, 0.0f), 0);
}

TEST (ViewSwitch, CurrentViewStageWinsThenPagesInOrder)
{
    // The flags are ranked stage, factory, score, live, mixer, and the first one set decides: with
    // factory, score, live and mixer all on, the answer is 5. With none set it is 1.
    struct Case
    {
        bool stage, factory, score, live, mixer;
        int view;
    } cases[] = {
        { false, false, false, false, false, 1 }, { true, false, false, false, true, 0 }, { true, true, true, true, true, 0 },
        { false, true, true, true, true, 5 },     { false, false, true, true, true, 2 }, { false, false, false, true, true, 4 },
        { false, false, false, false, true, 3 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (ViewSwitch::viewIndexFor (c.stage, c.factory, c.score, c.live, c.mixer), c.view);
}

TEST (ViewSwitch, ClicksHoverTooltipsAndPainting)
{
    ViewSwitch v;
    v.setSize (360, 30);
    std::vector<int> picks;
    const auto event = [&] (float x) {
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { x, 10.0f }, {}, 0.0f, 0.0f, 0.0f, 0.0f,
                                 0.0f, &v, &v, juce::Time(), { x, 10.0f }, juce::Time(), 1, false);
    };
    v.mouseDown (event (360.0f)); // no callback: ignored
    v.onPick = [&] (int i) { picks.push_back (i); };
    v.mouseDown (event (360.0f));
    v.mouseDown (event (-5.0f));
    EXPECT_EQ (picks, (std::vector<int> { 5, 0 }));

    EXPECT_EQ (v.getTooltip(), "");
    v.mouseMove (event (70.0f));
    EXPECT_EQ (v.hoverIndex, 1);
    EXPECT_EQ (v.getTooltip(), "ARRANGE - the timeline canvas  -  F5");
    v.mouseExit (event (400.0f));
    EXPECT_EQ (v.hoverIndex, -1);
    EXPECT_EQ (v.getTooltip(), "");

    v.timerCallback();
    EXPECT_EQ (v.shownIndex, 0) << "no callback: the timer takes 0";
    // One past the last of the six segments is 6, so 7 matches none; the timer stores it as given,
    // without clamping.
    int current = 7;
    v.currentIndex = [&] { return current; };
    v.timerCallback();
    EXPECT_EQ (v.shownIndex, 7);

    // Index 7 draws no segment as current: no accent bar on any segment.
    const auto barPixels = [&] (int segment) {
        juce::Image image (juce::Image::ARGB, 360, 30, true);
        juce::Graphics g (image);
        v.paint (g);
        // Integer sums put segment 3 at x = 1 + 179 + 29 = 209, its middle, and y = 5.
        const int x = 1 + segment * 358 / 6 + 358 / 12, y = 1 + 2 + 2;
        return image.getPixelAt (x, y);
    };
    const auto none = barPixels (3);
    // No timer tick follows, so shownIndex is still 7: the bar lights only if paint asks
    // currentIndex itself.
    current = 3;
    const auto lit = barPixels (3);
    EXPECT_GT (lit.getBrightness(), none.getBrightness() + 0.2f);
}

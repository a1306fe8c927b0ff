// The family header: its trim drag and readout, where its toggle and trim
// sit, what its click does, and that each flag shows in its picture.
#include "lanes/GroupBar.h"
#include <gtest/gtest.h>

namespace
{
juce::Image pictureOf (GroupBar& bar)
{
    juce::Image image (juce::Image::ARGB, bar.getWidth(), bar.getHeight(), true);
    juce::Graphics g (image);
    bar.paintEntireComponent (g, false);
    return image;
}

bool samePicture (const juce::Image& a, const juce::Image& b)
{
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return true;
}

juce::MouseEvent pressAt (GroupBar& bar, juce::Point<float> p, juce::ModifierKeys mods = {})
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    return juce::MouseEvent (source, p, mods, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &bar, &bar, juce::Time(), p, juce::Time(), 1, false);
}
} // namespace

TEST (GroupBar, TrimDragAndReadout)
{
    struct Case
    {
        double start;
        int dy;
        double expected;
    };
    for (const auto& c : { Case { 0.0, -15, 1.5 }, Case { 0.0, 30, -3.0 }, Case { 23.0, -100, 24.0 }, Case { -20.0, 100, -24.0 } })
        EXPECT_DOUBLE_EQ (GroupBar::trimForDrag (c.start, c.dy), c.expected) << c.start << " " << c.dy;
    EXPECT_EQ (GroupBar::trimText (1.5), "+1.5 dB");
    EXPECT_EQ (GroupBar::trimText (-3.0), "-3.0 dB");
    EXPECT_EQ (GroupBar::trimText (-0.01), "0.0 dB");
    EXPECT_EQ (GroupBar::trimText (24.0), "+24.0 dB");
}

TEST (GroupBar, AClickFoldsAndTheTrimDragsWithoutFolding)
{
    GroupBar bar;
    bar.setBounds (0, 0, 400, 18);
    int toggles = 0;
    std::vector<double> trims;
    int ends = 0;
    bar.onToggleFold = [&] { ++toggles; };
    bar.onTrim = [&] (double dB) { trims.push_back (dB); };
    bar.onTrimEnded = [&] { ++ends; };

    EXPECT_TRUE (bar.trimArea().isEmpty()) << "a family of names has no trim";
    bar.mouseDown (pressAt (bar, { 200.0f, 9.0f }));
    EXPECT_EQ (toggles, 1);
    bar.mouseDown (pressAt (bar, { 200.0f, 9.0f }, juce::ModifierKeys::rightButtonModifier));
    EXPECT_EQ (toggles, 1) << "the right button does not fold";

    bar.hasTrim = true;
    ASSERT_FALSE (bar.trimArea().isEmpty());
    EXPECT_EQ (bar.trimArea().getRight(), 400);
    const auto onTrim = bar.trimArea().getCentre().toFloat();
    bar.mouseDown (pressAt (bar, onTrim));
    EXPECT_EQ (toggles, 1) << "pressing the trim does not fold";
    bar.mouseUp (pressAt (bar, onTrim));
    EXPECT_EQ (ends, 1);
    EXPECT_TRUE (trims.empty());
}

TEST (GroupBar, EveryFlagShowsInThePicture)
{
    GroupBar bar;
    bar.setBounds (0, 0, 420, 18);
    bar.key = "kit";
    const auto plain = pictureOf (bar);
    for (bool GroupBar::*flag : { &GroupBar::folded, &GroupBar::allMuted, &GroupBar::anySoloed, &GroupBar::touched })
    {
        bar.*flag = true;
        EXPECT_FALSE (samePicture (plain, pictureOf (bar)));
        bar.*flag = false;
    }
    EXPECT_TRUE (samePicture (plain, pictureOf (bar)));
}

// The rack card's pictures: the EARS strip (the loudness bar's lit segments,
// the clip lamp's box), the state's outline and mark, and the height rule's
// wrapping at the narrowest card.
#include "../theme/ThemeTestSupport.h"
#include "chat/TakeRack.h"
#include "rack/RackCard.h"
#include "theme/Palette.h"
#include <gtest/gtest.h>

using namespace mivodaw;

namespace
{
juce::Image paintCard (RackCard& card, int w, int h)
{
    card.setSize (w, h);
    test::Canvas c (w, h, 1.0f, juce::Colours::black);
    card.paint (c.g);
    if (const auto dir = juce::SystemStats::getEnvironmentVariable ("MIVODAW_SHOT_DIR", {}); dir.isNotEmpty())
    {
        const auto file = juce::File (dir).getChildFile ("rack_card_" + juce::String (card.state.state) + "_" + juce::String (w) + ".png");
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat().writeImageToStream (c.image, out);
    }
    return c.image;
}

// Bright pixels (any channel above 150) inside an area.
int bright (const juce::Image& image, juce::Rectangle<int> area)
{
    int n = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto c = image.getPixelAt (x, y);
            n += std::max ({ c.getRed(), c.getGreen(), c.getBlue() }) > 150 ? 1 : 0;
        }
    return n;
}

studio::RackCardState::Row item (int kind, const juce::String& label, const juce::String& d1 = {})
{
    studio::RackCardState::Row r;
    r.kind = kind;
    r.label = label;
    r.value1 = d1;
    return r;
}
} // namespace

TEST (RackCardPicture, TheLoudnessBarLightsItsShareOfSegments)
{
    // At 400 px the bar is x 183..235 (52 px: 17 segments), y 30..44.
    const juce::Rectangle<int> bar (183, 30, 52, 14);
    RackCard card;
    const auto none = bright (paintCard (card, 400, 120), bar);
    card.state.lufs = -14.0;
    const auto some = bright (paintCard (card, 400, 120), bar);
    card.state.lufs = -8.0;
    const auto all = bright (paintCard (card, 400, 120), bar);
    card.state.lufs = -30.0;
    const auto floor = bright (paintCard (card, 400, 120), bar);
    EXPECT_EQ (none, floor) << "-30 LUFS lights nothing, as unmeasured";
    EXPECT_GT (some, none);
    EXPECT_GT (all, some);
    // -14 LUFS: 12 of 17 segments, so the 13th segment's column stays dark.
    card.state.lufs = -14.0;
    const auto image = paintCard (card, 400, 120);
    EXPECT_GT (bright (image, { 183 + 3 * 11, 32, 3, 10 }), 0) << "segment 12";
    EXPECT_EQ (bright (image, { 183 + 3 * 12, 32, 3, 10 }), 0) << "segment 13";
}

TEST (RackCardPicture, TheStateColoursTheOutlineAndMarksTheHeader)
{
    RackCard card;
    card.state.state = 2;
    auto kept = paintCard (card, 300, 90);
    const auto edge = kept.getPixelAt (150, 0);
    EXPECT_GT (edge.getGreen(), edge.getRed()) << "green outline";
    EXPECT_GT (bright (kept, { 300 - 10 - 18, 0, 18, 26 }), 0) << "the check mark";
    card.state.state = 3;
    auto passed = paintCard (card, 300, 90);
    const auto pink = passed.getPixelAt (150, 0);
    EXPECT_GT (pink.getRed(), pink.getGreen()) << "pink outline";
    card.state.state = 0;
    auto pending = paintCard (card, 300, 90);
    EXPECT_EQ (bright (pending, { 300 - 10 - 18, 4, 18, 18 }), 0) << "no mark while pending";

    // Three clipped samples widen the clip box and light a pink lamp at its left.
    card.state.clipped = 3;
    auto clipped = paintCard (card, 400, 120);
    // Clip box 40 px wide ends 5 px before the dBTP box (x 267): 222..262, lamp at 231.
    const auto lamp = clipped.getPixelAt (231, 37);
    EXPECT_GT (lamp.getRed(), lamp.getBlue());
}

TEST (RackCardPicture, ANarrowCardWrapsEveryItemThatWouldCrossItsEdge)
{
    studio::RackCardState state;
    studio::RackCardState::Section row { "MASTER", theme::accent, {} };
    for (auto* name : { "comp", "limiter", "eq" })
        row.rows.push_back (item (0, name));
    state.sections.push_back (row);
    // 140 px: each 118 px module on its own line (28 px + 6 apart); 600 px: one line.
    EXPECT_EQ (chat::cardRowsHeight (state, 600), 56 + 17 + 28 + 10 + 2);
    EXPECT_EQ (chat::cardRowsHeight (state, 140), 56 + 17 + 3 * 28 + 2 * 6 + 10 + 2);
    state.sections[0].rows[1].value1 = "-1 dB";
    EXPECT_EQ (chat::cardRowsHeight (state, 600), 56 + 17 + 46 + 10 + 2) << "details make a module 46 px";
    EXPECT_EQ (chat::cardRowsHeight ({}, 600), 58);

    RackCard card;
    card.state = state;
    card.state.state = 2;
    paintCard (card, 140, chat::cardRowsHeight (state, 140));
}

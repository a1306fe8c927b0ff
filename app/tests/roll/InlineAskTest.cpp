// Asking about the selected notes: the count, the status texts and where the
// ask box opens (beside the roll's selection, above the block's earliest
// note on its lane, or in the middle of the window).
#include "roll/RollTestSupport.h"
#include "studio/InlineAsk.h"

using namespace mivodaw;
using namespace mivodaw::test;

TEST (InlineAsk, CountTextsAndPlaces)
{
    auto song = rollSong (4, { { rollNote (2, 1, 60), rollNote (1, 1, 62) }, { rollNote (0.5, 1, 64) } });
    std::map<int, studio::IndexSet<std::size_t>> block;
    studio::InlineAskInput in;
    in.song = &song;
    in.block = &block;
    in.laneCount = 2;
    in.windowWidth = 1200;
    in.windowHeight = 800;
    std::vector<std::pair<int, std::optional<double>>> asked;
    in.laneAt = [&asked] (int lane, std::optional<double> beat)
    {
        asked.emplace_back (lane, beat);
        return juce::Point<int> (beat ? (int) (100 + *beat * 40) : 600, 200 + lane * 80);
    };
    // Nothing selected: only the status line.
    auto ask = studio::inlineAskFor (in);
    EXPECT_FALSE (ask.open);
    EXPECT_EQ (ask.status, "select notes first - then Cmd+Enter asks about them");
    // The roll shows one selected note: beside the roll's corner.
    in.rollVisible = true;
    in.rollSelected = 1;
    in.rollTopLeft = { 10, 300 };
    ask = studio::inlineAskFor (in);
    EXPECT_TRUE (ask.open);
    EXPECT_EQ (ask.status, "ask about 1 note - enter sends, esc cancels");
    EXPECT_EQ (ask.bounds, juce::Rectangle<int> (66, 334, 400, 30));
    // The block's notes: above the earliest selected note of all tracks, on
    // the lane of the block's first track; stale indices skipped.
    in.rollVisible = false;
    block[0] = { 0, 1, 7 };
    block[1] = { 0 };
    ask = studio::inlineAskFor (in);
    EXPECT_EQ (ask.status, "ask about 4 notes - enter sends, esc cancels");
    ASSERT_FALSE (asked.empty());
    EXPECT_EQ (asked.back().first, 0);
    EXPECT_EQ (asked.back().second, std::optional<double> (0.5));
    EXPECT_EQ (ask.bounds, juce::Rectangle<int> (120, 167, 400, 30));
    // Near the edges: x held within 56..width - 410, y at 60 or above the bottom.
    in.laneAt = [] (int, std::optional<double>) { return juce::Point<int> (2000, 20); };
    EXPECT_EQ (studio::inlineAskFor (in).bounds.getPosition(), juce::Point<int> (790, 60));
    in.laneAt = [] (int, std::optional<double>) { return juce::Point<int> (3, 5000); };
    EXPECT_EQ (studio::inlineAskFor (in).bounds.getPosition(), juce::Point<int> (56, 680));
    // Only stale notes on the first lane: the lane's own middle.
    block = { { 0, { 9 } } };
    asked.clear();
    in.laneAt = [&asked] (int lane, std::optional<double> beat)
    {
        asked.emplace_back (lane, beat);
        return juce::Point<int> (600, 200);
    };
    studio::inlineAskFor (in);
    ASSERT_EQ (asked.size(), 1u);
    EXPECT_FALSE (asked[0].second.has_value());
    // A first track that names no lane: the middle of the window.
    block = { { 5, { 0 } } };
    EXPECT_EQ (studio::inlineAskFor (in).bounds, juce::Rectangle<int> (400, 118, 400, 30));
}

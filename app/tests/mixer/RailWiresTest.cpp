// The cables from the action rails' cards to the flip panel, and the patch
// field keeping each cable's motion by its key.
#include "mixer/RailWires.h"
#include <gtest/gtest.h>

using namespace mivodaw::mixer;
using F = juce::Rectangle<float>;
using P = juce::Point<float>;

namespace
{
FlipEnds ends()
{
    FlipEnds e;
    e.strips = { { "Bass", F (600, 700, 20, 100) }, { "Keys", F (640, 700, 20, 100) } };
    e.colours = { { "Bass", juce::Colours::red } };
    e.master = { 900, 720 };
    e.panelTop = 690;
    e.fieldWidth = 1600;
    e.promptColour = juce::Colours::blue;
    return e;
}

RailCardView card (float y, const char* target, int state = -1, int kind = 0)
{
    return { F (100, y, 200, 60), state, target, kind, state < 0, false };
}
} // namespace

TEST (RailWires, CandidatesFromTheLastCardBackOnlyWhereTheirAnchorShows)
{
    RailView rail { F (100, 10, 200, 600), F (100, 10, 200, 600), {} };
    rail.cards = {
        card (20, "Bass"),              // anchor at 68: shown
        card (-40, "Bass"),             // anchor 8: less than 4 px below the visible top (14)
        card (100, "Bass", 0),          // settled without a verdict: nothing to wire
        card (180, "Bass", 2),          // 2 alone: nothing to wire
        card (260, "Bass", 3, 6),       // a kind that is never wired
        card (560, "Bass"),             // anchor at 608: shown
        card (600, "Bass"),             // anchor 648: below the visible area
    };
    std::vector<PatchCable> wires;
    collectRailWires (rail, true, ends(), wires);
    ASSERT_EQ (wires.size(), 2u);
    // Visited from the last card: the card at 560 first.
    EXPECT_EQ (wires[0].from, P (104, 608));
    EXPECT_EQ (wires[0].key, "L:Bass:0:0");
    EXPECT_EQ (wires[1].from, P (104, 68));
    EXPECT_EQ (wires[1].key, "L:Bass:0:1");
    // The second wire to the same strip sits 3 px lower.
    EXPECT_EQ (wires[0].to, P (602.5f, 750));
    EXPECT_EQ (wires[1].to, P (602.5f, 753));
    // Out to the left, 6 px further for each wire before it, never under 12.
    EXPECT_EQ (wires[0].waypoints, (std::vector<P> { P (84, 608), P (84, 750) }));
    EXPECT_EQ (wires[1].waypoints, (std::vector<P> { P (78, 68), P (78, 753) }));
    EXPECT_EQ (wires[0].fromDir, P (-1, 0));
    EXPECT_EQ (wires[0].toDir, P (-1, 0));
    EXPECT_EQ (wires[0].colour, juce::Colours::red);

    // At most five candidates on the first rail, four on the second.
    RailView many { F (100, 10, 200, 600), F (100, 10, 200, 600), {} };
    for (int i = 0; i < 8; ++i)
        many.cards.push_back (card (20.0f + 70.0f * (float) i, "Keys"));
    wires.clear();
    collectRailWires (many, true, ends(), wires);
    EXPECT_EQ (wires.size(), 5u);
    wires.clear();
    many.bounds = many.visible = F (1000, 10, 200, 600);
    for (auto& c : many.cards)
        c.bounds.setX (1000);
    collectRailWires (many, false, ends(), wires);
    EXPECT_EQ (wires.size(), 4u);
}

TEST (RailWires, SecondRailGoesOverThePanelMasterWiresSpreadAndUnknownTargetsGetNone)
{
    RailView rail { F (1000, 10, 200, 600), F (1000, 10, 200, 600), {} };
    rail.cards = { card (20, "master"), card (100, "nobody"), card (180, "master", 1), card (260, "Keys", -1, 3) };
    for (auto& c : rail.cards)
        c.bounds.setX (1000);
    auto e = ends();
    e.streaming = true;
    std::vector<PatchCable> wires;
    collectRailWires (rail, false, e, wires);
    ASSERT_EQ (wires.size(), 3u);
    // From the card's right edge, out to the right, over the panel, down to the end.
    EXPECT_EQ (wires[0].from, P (1196, 308));
    EXPECT_EQ (wires[0].to, P (642.5f, 750));
    EXPECT_EQ (wires[0].waypoints, (std::vector<P> { P (1216, 308), P (1216, 682), P (642.5f, 682) }));
    EXPECT_EQ (wires[0].fromDir, P (1, 0));
    EXPECT_EQ (wires[0].toDir, P (0, -1));
    EXPECT_EQ (wires[0].key, "R:Keys:3:0");
    EXPECT_EQ (wires[0].colour, juce::Colours::blue); // a track without a colour of its own
    EXPECT_EQ (wires[0].flow, 0.45f);                      // pulsing while the take streams
    EXPECT_FALSE (wires[0].thin);
    // Two wires to the master, 9 px apart about its point; the settled one is marked.
    EXPECT_EQ (wires[1].to, P (895.5f, 720));
    EXPECT_EQ (wires[1].flow, 0.0f);
    EXPECT_TRUE (wires[1].thin);
    EXPECT_EQ (wires[2].to, P (904.5f, 720));
    EXPECT_EQ (wires[2].waypoints[0].x, 1228.0f);
    // Never past 10 px before the field's right edge.
    e.fieldWidth = 1220;
    wires.clear();
    collectRailWires (rail, false, e, wires);
    EXPECT_EQ (wires[2].waypoints[0].x, 1210.0f);
}

TEST (RailWires, PatchFieldKeepsMotionByKey)
{
    PatchField field;
    PatchCable a;
    a.key = "L:Bass:0:0";
    a.to = { 100, 100 };
    field.setCables ({ a });
    ASSERT_EQ (field.cables.size(), 1u);
    EXPECT_EQ (field.cables[0].wobble, 8.0f);
    const float phase = field.cables[0].seed;
    EXPECT_FLOAT_EQ (phase, (float) (std::llabs ((long long) juce::String ("L:Bass:0:0").hashCode()) % 628) * 0.01f);

    field.cables[0].wobble = 1.0f;
    a.to = { 110, 100 }; // moved 10 px: kept as it was
    field.setCables ({ a });
    EXPECT_EQ (field.cables[0].wobble, 1.0f);
    EXPECT_EQ (field.cables[0].seed, phase);
    a.to = { 130, 100 }; // 20 px: stirred
    field.setCables ({ a });
    EXPECT_EQ (field.cables[0].wobble, 5.0f);
    field.setCables ({});
    EXPECT_TRUE (field.cables.empty());
}

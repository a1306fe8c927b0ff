// The lanes as the ghost glass sees them (the lane stack's sight, as the
// desk's lanes): a lane's rectangle moved into the glass's coordinates,
// shown only while visible and of some height, touched as the take says.
#include "lanes/LanesBindings.h"
#include "takes/TakeDesk.h"
#include <gtest/gtest.h>

using namespace mivodaw;

TEST (GhostLanes, EachLaneIsSeenInTheGlasssCoordinatesAndShowsOnlyWithHeight)
{
    juce::Component window, glass, shown, hidden, flat;
    window.setBounds (0, 0, 800, 600);
    glass.setBounds (100, 50, 600, 500);
    for (auto* c : { &glass, &shown, &hidden, &flat })
        window.addAndMakeVisible (c);
    shown.setBounds (120, 80, 300, 40);
    hidden.setBounds (120, 120, 300, 40);
    hidden.setVisible (false);
    flat.setBounds (120, 160, 300, 0);

    const struct
    {
        const char* lane;
        juce::Rectangle<int> bounds;
        bool shown, touched;
    } cases[] = {
        { "a lane on screen the take touches", { 20, 30, 300, 40 }, true, true },
        { "a hidden lane", { 20, 70, 300, 40 }, false, false },
        { "a lane of no height the take touches", { 20, 110, 300, 0 }, false, true },
    };
    const auto seen = takes::TakeDesk::ghostLanesOf (lanes::lanesSeenBy (glass, window, { &shown, &hidden, &flat }, [] (int i) { return i != 1; }));
    ASSERT_EQ (seen.size(), std::size (cases));
    for (size_t i = 0; i < seen.size(); ++i)
    {
        SCOPED_TRACE (cases[i].lane);
        EXPECT_EQ (seen[i].bounds, cases[i].bounds);
        EXPECT_EQ (seen[i].shown, cases[i].shown);
        EXPECT_EQ (seen[i].touched, cases[i].touched);
        EXPECT_TRUE (seen[i].name.isEmpty());
    }
    // Without a way to tell, no lane is touched.
    EXPECT_FALSE (lanes::lanesSeenBy (glass, window, { &shown }, {})[0].touched);
}

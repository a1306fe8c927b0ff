#pragma once
// Three lanes on screen for the ghost glass, as the lane stack's door tells
// them: 50 px tall, 60 px apart, all shown; the take touches the first and
// the third.
#include "studio/WindowActions.h"
#include <vector>

namespace mivodaw::test
{
inline std::vector<studio::WindowActions::LaneDoors::Sight> threeLanesOnScreen (const juce::Component&)
{
    std::vector<studio::WindowActions::LaneDoors::Sight> lanes;
    for (int i = 0; i < 3; ++i)
        lanes.push_back ({ { 0, 20 + 60 * i, 900, 50 }, true, i != 1 });
    return lanes;
}
} // namespace mivodaw::test

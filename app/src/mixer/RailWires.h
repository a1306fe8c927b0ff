#pragma once
// The cables the patch field draws from the action rails' cards to the flip
// panel: which cards are wired, where each cable starts, turns and ends and
// which way it leaves its jacks, its colour, its pulses (a live card's while
// a take streams), whether it is thin (a card neither live nor the user's)
// and its key. A plain function of the rails' cards and the flip panel's
// strips, all in patch-field coordinates.
#include "mixer/PatchField.h"
#include <map>

namespace mivodaw::mixer
{
struct RailCardView
{
    juce::Rectangle<float> bounds; // patch-field coordinates
    int state = 0;                 // negative: pulsing; 2 alone: nothing to wire
    juce::String target;           // a track's name or "master"
    int kind = 0;
    bool pulsing = false;
    bool ownFlag = false;
};

struct RailView
{
    juce::Rectangle<float> bounds;  // the rail
    juce::Rectangle<float> visible; // its visible area
    std::vector<RailCardView> cards;
};

struct FlipEnds
{
    std::map<juce::String, juce::Rectangle<float>> strips; // by track name
    std::map<juce::String, juce::Colour> colours;          // by track name
    juce::Point<float> master;
    float panelTop = 0.0f;
    float fieldWidth = 0.0f;
    juce::Colour promptColour;
    bool streaming = false; // the agent streams a take: pulsing cards' wires glow
};

// Appends one rail's cables: the first rail's cards reach out to the left,
// the second's over the top of the flip panel.
void collectRailWires (const RailView& rail, bool firstRail, const FlipEnds& ends, std::vector<PatchCable>& out);

// The area a cable is repainted in: the span of its points, grown by 32 px
// left, right and above and by 86 px below (where it sags and glows).
juce::Rectangle<int> wireRepaintArea (juce::Point<float> start, juce::Point<float> end,
                                      const std::vector<juce::Point<float>>& corners);
} // namespace mivodaw::mixer

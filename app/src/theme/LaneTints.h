#pragma once
// Lane plates and drag images. plateColoursFor picks a lane background pair
// (top, bottom) by the first sound family whose words occur in the text (the
// lane passes the track's source reference, a space and its name).
// makeDragImage draws the pill that follows the pointer in a drag.
#include <juce_gui_basics/juce_gui_basics.h>

namespace theme
{
std::pair<juce::Colour, juce::Colour> plateColoursFor (const juce::String& text);

// A pill of the label in the colour, 64..240 x 24 logical px at scale 2.
juce::ScaledImage makeDragImage (const juce::String& label, juce::Colour colour);
} // namespace theme

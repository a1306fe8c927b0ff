#include "theme/TrackColour.h"

namespace mivodaw
{
juce::Colour trackColour (const juce::String& color, int index)
{
    if (color.isNotEmpty())
        // fromString keeps only the last eight hex digits: "ff" + six digits is
        // opaque, eight digits keep their own alpha.
        return juce::Colour::fromString ("ff" + color.removeCharacters ("#"));

    // A negative index has no meaning for a track position; fold it into range.
    const int i = ((index % 10) + 10) % 10;
    return juce::Colour (defaultTrackColours[(size_t) i]);
}
} // namespace mivodaw

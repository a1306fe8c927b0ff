#pragma once
// Lane colours: a track's own colour text, else the default palette by index.
#include <juce_graphics/juce_graphics.h>
#include <array>

namespace mivodaw
{
inline constexpr std::array<juce::uint32, 10> defaultTrackColours {
    0xff7aa2f7, 0xff81c995, 0xfff8b48a, 0xffe8837b, 0xffc792ea,
    0xff6cd9d3, 0xfff2d97f, 0xff8bd45f, 0xffef8fb7, 0xff9aa7ff
};

// The colour of a track from its colour text ("#rrggbb" opaque, "#aarrggbb"
// keeps its alpha; empty means unset) and its position among the tracks.
juce::Colour trackColour (const juce::String& color, int index);

// The same for any track record with a `color` text field.
template <typename Track>
    requires requires (const Track& t) { juce::String (t.color); }
juce::Colour trackColour (const Track& track, int index)
{
    return trackColour (juce::String (track.color), index);
}
} // namespace mivodaw

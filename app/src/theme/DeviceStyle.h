#pragma once
// The look of a device (an instrument or an effect named by its plug-in id,
// Faust design or voice name) and the "money" parameter score, both pure
// functions of names so no table of known devices is needed.
#include <juce_graphics/juce_graphics.h>
#include <vector>

namespace mivodaw
{
struct DeviceStyle
{
    juce::Colour colour;     // accent colour of the device
    juce::Colour darkColour; // darker companion (plates, shadows)
    juce::String category;   // eq, dynamics, sampler, utility, effect, drum, bass, pad, keys or voice
    juce::Colour tint;       // owner tint of a face window; transparent black means none
};

// The style of a device name: colours from its sound category, a category word
// from the first matching rule. Never fails; an empty name is a "voice".
DeviceStyle deviceStyleFor (const juce::String& name);

// How much a parameter is the one a user reaches for first on a device of this
// category: 100, 90, 80 ... for the first, second ... word of the category's
// list that the lower-cased name contains; 0 when none.
int mainParamScore (const juce::String& category, const juce::String& parameterName);

// The category word of a song track: the device category of its source,
// refined for plain voices by words of the track name and source.
juce::String trackStyleFor (const juce::String& trackName, const juce::String& sourceRef);

// The one ranking of a device's parameters, shared by every panel that shows
// a device's best knobs: indices into `names`, highest mainParamScore for the
// category first, equal scores in the device's own order (so a device whose
// names all score 0 keeps its order and its first parameter is the main one).
std::vector<int> rankParameters (const juce::String& category, const juce::StringArray& names);

// The category an effect entry ranks by: deviceStyleFor of its id (its type
// when the id is empty), a plain "voice" read as "effect". An instrument
// ranks by trackStyleFor.
juce::String effectRankCategory (const juce::String& id, const juce::String& type);
} // namespace mivodaw

namespace faces
{
// The device faces keep their style under this name.
using Skin = mivodaw::DeviceStyle;
} // namespace faces

#pragma once
// The plain rules of the device faces, apart from their components: how a
// hosted plug-in's parameters fall into groups and where the groups and knobs
// of its vault face go, how a Faust face picks its money knob, files its other
// knobs into sections and sizes and places them, how a level becomes a point
// of a face's meter, and how large a face's window is. Message thread.
#include <juce_graphics/juce_graphics.h>
#include <vector>

namespace factory::faceRules
{
//==============================================================================
// Vault faces (hosted plug-ins).

// A parameter's group key (upper case) and the length of the name's prefix it
// takes: the first word, or the first two when the first is shorter than 3
// characters and the name has 3 words or more; "GLOBAL" (prefix 0) for a name
// of fewer than two words.
struct GroupKey
{
    juce::String key;
    int prefixLength = 0;
};
GroupKey vaultGroupKey (const juce::String& parameterName);

struct VaultGroup
{
    juce::String title;
    std::vector<int> parameters; // indices into the names, in order
    bool open = true;
};
struct VaultPlan
{
    std::vector<VaultGroup> groups;  // in order of first appearance
    juce::StringArray labels;        // per parameter: its name without the group's prefix
};
// The groups of a plug-in's parameters: a key only one parameter has goes to
// "GLOBAL"; with more than 40 parameters every group from the third starts closed.
VaultPlan vaultPlan (const juce::StringArray& parameterNames);

struct VaultLayout
{
    std::vector<juce::Rectangle<int>> headers;    // per group
    std::vector<juce::Rectangle<int>> knobs;      // per parameter; empty for a closed group's
    juce::Point<int> size;
};
constexpr int vaultWidth = 468;
VaultLayout vaultLayout (const VaultPlan&, int parameterCount);

//==============================================================================
// Faust faces.

// The section of a knob by the words of its name ("ENVELOPE" first ...
// "CHARACTER" when none matches).
juce::String faustSectionFor (const juce::String& parameterName);
const juce::StringArray& faustSectionOrder();

struct FaustPlan
{
    int moneyKnob = -1;                              // index into the names, or -1
    std::vector<std::pair<juce::String, std::vector<int>>> sections; // in the fixed order, non-empty only
    juce::Point<int> size;
};
constexpr int faustWidth = 394, faustMoneyAmong = 24;
// The money knob (the earliest best positive score of the category among the
// first 24 knobs), the sections and the built size.
FaustPlan faustPlan (const juce::String& category, const juce::StringArray& parameterNames);

struct FaustLayout
{
    juce::Rectangle<int> money;
    std::vector<juce::Rectangle<int>> knobs; // per parameter (the money knob's is `money`)
};
// Where the knobs go in a face of the given size (rows shrink from the bottom
// when it is shorter than built; knobs keep their height).
FaustLayout faustLayout (const FaustPlan&, int parameterCount, int width, int height);

//==============================================================================
// Both.

// A level in dB as a point of the face's meter history: -54 dB .. 0 dB as 0 .. 1.
float meterPoint (float levelDb);

// The window of a face: 34 units of title bar, at least 330 wide; a face
// taller than 760 scrolls in a window 794 high with a 10 unit bar.
struct ChromeSize
{
    juce::Point<int> size;
    bool scrolls = false;
};
constexpr int chromeBar = 34, chromeMinWidth = 330, chromeTallest = 760, chromeScrollBar = 10;
ChromeSize chromeSizeFor (int faceWidth, int faceHeight);
} // namespace factory::faceRules

#pragma once
// Which three parameters of a plug-in sit on a strip's knobs: each name is
// scored by the sound category's keywords (mainParamScore: 100, 90, 80 ... for
// the first, second ... keyword the lower-cased name contains, 0 for none;
// a sampler scores nothing), the best three kept in a stable order, so equal
// scores keep the engine's order and a plug-in of three or more parameters
// always fills the three knobs.
#include <juce_core/juce_core.h>
#include <vector>

namespace mivodaw::mixer
{
// Indices into `names`, best first, at most three.
std::vector<int> pickKnobs (const juce::String& category, const juce::StringArray& names);
} // namespace mivodaw::mixer

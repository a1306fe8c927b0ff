/*
 * Cuts the ranked parameter names to at most three indices, keeping fewer when the ranking itself
 * is shorter.
 */
#include "mixer/KnobPicker.h"
#include "theme/DeviceStyle.h"
#include <algorithm>

namespace mivodaw::mixer
{
std::vector<int> pickKnobs (const juce::String& category, const juce::StringArray& names)
{
    auto picked = rankParameters (category, names);
    picked.resize (std::min<size_t> (3, picked.size()));
    return picked;
}
} // namespace mivodaw::mixer

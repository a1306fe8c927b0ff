#include "mixer/KnobPicker.h"
#include "theme/DeviceStyle.h"
#include <algorithm>

namespace mivodaw::mixer
{
std::vector<int> pickKnobs (const juce::String& category, const juce::StringArray& names)
{
    std::vector<std::pair<int, int>> scored; // score, index
    scored.reserve ((size_t) names.size());
    for (int i = 0; i < names.size(); ++i)
        scored.emplace_back (mainParamScore (category, names[i]), i);
    const auto n = std::min<size_t> (3, scored.size());
    std::stable_sort (scored.begin(), scored.end(), [] (const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<int> picked;
    for (size_t k = 0; k < n; ++k)
        picked.push_back (scored[k].second);
    return picked;
}
} // namespace mivodaw::mixer

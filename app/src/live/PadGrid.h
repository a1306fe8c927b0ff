#pragma once
// The performance view's pad grid: one pad per scene, in pages of 8. Until
// the live-play issue builds it, it is present with the four hooks the window
// fills and its page index.
#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>

namespace mivodaw
{
class PadGrid : public juce::Component
{
public:
    PadGrid() = default;

    std::function<int()> sceneCount;                 // at least 4
    std::function<juce::String (int scene)> sceneName;
    std::function<int()> lastLaunchedScene;          // -1 before any launch
    std::function<void (int scene)> launchScene;

    int page = 0; // pages of 8 scenes

private:
    JUCE_DECLARE_NON_COPYABLE (PadGrid)
};
} // namespace mivodaw

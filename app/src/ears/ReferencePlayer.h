#pragma once
// The reference player at the foot of the agent column: a record to compare
// the mix against. Until the reference-listening issue builds it, it holds
// what the layout and the reference curve read and the twelve hooks the window
// fills, in their order.
#include <juce_gui_basics/juce_gui_basics.h>
#include <array>
#include <functional>

namespace mivodaw
{
class ReferencePlayer : public juce::Component
{
public:
    explicit ReferencePlayer (const juce::File& projectRoot) : root (projectRoot) {}

    std::function<void (const juce::File& file, double gainDb)> playFile;
    std::function<void()> stop;
    std::function<void (double gainDb)> previewGain;
    std::function<void (bool on)> masterMute;
    std::function<double()> playbackFraction;
    std::function<bool()> isPlaying;
    std::function<juce::File()> mixFile;
    std::function<std::pair<float, float>()> levels;
    std::function<void (const juce::String&)> statusText;
    std::function<void (const juce::String&)> sendToAgent;
    std::function<void()> relayout;
    std::function<void (double fraction)> seek;

    // The record: its file, its 72 band levels (dB) once measured, the
    // loudness of the record and of the mix (900 and above: not measured) and
    // the match switch.
    juce::File referenceFile;
    std::array<float, 72> bandsDb {};
    bool bandsMeasured = false;
    double referenceLufs = 999.0, mixLufs = 999.0;
    bool matchOn = false;

    bool loaded() const { return referenceFile.existsAsFile(); }
    // 44 empty, 104 loaded, 152 with the comparison rows (both measured).
    int heightWanted() const { return ! loaded() ? 44 : (referenceLufs < 900.0 && mixLufs < 900.0 ? 152 : 104); }

    const juce::File root;

private:
    JUCE_DECLARE_NON_COPYABLE (ReferencePlayer)
};
} // namespace mivodaw

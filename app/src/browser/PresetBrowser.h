#pragma once
// The preset rail ("Sounds"): the factory sounds of library.json, searched
// by a box and dragged onto lanes. Until the browser issue builds its list,
// search and drag, it holds the entries the window fills it with, its search
// box, and the hooks the window binds: choosing a preset, auditioning one,
// using a preset's source, and the refresh the window runs to fill it.
#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>
#include <vector>

namespace mivodaw
{
class PresetBrowser : public juce::Component
{
public:
    PresetBrowser();

    struct Entry
    {
        juce::String plugin, name, category;
    };
    std::vector<Entry> entries;
    juce::TextEditor searchBox;

    static constexpr const char* searchHint = "search 4,366 sounds... (dark pad, BASS, Surge)";

    std::function<void (const Entry&)> onPresetChosen;
    std::function<void (const Entry&)> onAudition;
    std::function<void (const juce::String& kind, const juce::String& reference)> onUseSource;
    // Fills the entries again (the window reads library.json).
    std::function<void()> refresh;

    void resized() override;
    void paint (juce::Graphics&) override;

private:
    JUCE_DECLARE_NON_COPYABLE (PresetBrowser)
};
} // namespace mivodaw

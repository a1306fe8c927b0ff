#pragma once
// The preset rail ("Sounds"): the factory presets of library.json
// (browser/PresetModel) under a search box and a count strip, in a scrolling
// list of groups. A click hears a preset, a double-click applies it to the
// selected track, a right-click offers both and a new track, a drag carries
// "PRESETS\n<plug-in>|<preset>" to a lane. The rail never touches the song:
// its hooks do. Message thread.
#include "browser/PresetModel.h"
#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>

namespace mivodaw
{
class PresetBrowser : public juce::Component
{
public:
    PresetBrowser();

    using Entry = browser::PresetEntry;
    browser::PresetModel model;
    juce::TextEditor searchBox;
    juce::Viewport viewport;
    juce::Rectangle<int> headerArea;

    static constexpr const char* searchHint = "search 4,366 sounds... (dark pad, BASS, Surge)";

    std::function<void (const Entry&)> onPresetChosen; // apply to the selected track
    std::function<void (const Entry&)> onAudition;
    std::function<void (const Entry&)> onApplyNew;     // a new track playing it
    std::function<void (const juce::String& kind, const juce::String& reference)> onUseSource;
    // Fills the entries again (the window reads library.json).
    std::function<void()> refresh;

    // The rows again for the search text; sizes and repaints.
    void refreshRows();
    // Loads any library file (the entries replaced), then refreshes.
    void loadVstPresets (const juce::File& file);

    class Content : public juce::Component
    {
    public:
        explicit Content (PresetBrowser& b) : browser (b) {}
        void paint (juce::Graphics&) override;
        void mouseDown (const juce::MouseEvent&) override;
        void mouseMove (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;
        void mouseDoubleClick (const juce::MouseEvent&) override;
        void mouseDrag (const juce::MouseEvent&) override;
        int hoverIndex = -1;

    private:
        PresetBrowser& browser;
    } content { *this };

    void resized() override;
    void paint (juce::Graphics&) override;

private:
    JUCE_DECLARE_NON_COPYABLE (PresetBrowser)
};
} // namespace mivodaw

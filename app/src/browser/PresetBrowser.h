#pragma once
// The preset rail ("Sounds"): the built-in instruments and the presets of
// library.json (browser/PresetModel) under a search box and a count strip,
// in a scrolling list of groups. A click hears a sound, a double-click gives
// it to the selected track, a right-click offers both and a new track, a drag
// carries it to a lane: "PRESETS\n<plug-in>|<preset>" for a preset, the
// browser rail's own "INSTRUMENTS\n<name>" for a built-in instrument, which
// is assigned and added as that rail's row is. The rail never touches the
// song: its hooks do. Message thread.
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

    // "search 4,366 sounds... (dark pad, BASS, Surge)": the count of what the rail holds.
    static juce::String searchHintFor (int sounds);

    std::function<void (const Entry&)> onPresetChosen; // apply to the selected track
    std::function<void (const Entry&)> onAudition;
    std::function<void (const Entry&)> onApplyNew;     // a new track playing it
    std::function<void (const juce::String& kind, const juce::String& reference)> onUseSource;
    // A built-in instrument's entry, as the browser rail's row: double-clicked
    // (the selected track plays it) and added as a new track.
    std::function<void (const juce::String& section, const juce::String& name)> onRailItemDoubleClicked, onRailItemToTracks;
    // Fills the entries again (the window reads library.json).
    std::function<void()> refresh;

    // The rows again for the search text; sizes and repaints.
    void refreshRows();
    // Holds these sounds (the entries replaced): the search hint counts
    // them, the rows follow.
    void setSounds (std::vector<Entry>);
    int soundCount() const { return (int) model.entries.size(); }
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
    // Double-click and the menu's apply items, by what the entry is.
    void applyToSelected (const Entry&);
    void applyOnNewTrack (const Entry&);
    JUCE_DECLARE_NON_COPYABLE (PresetBrowser)
};
} // namespace mivodaw

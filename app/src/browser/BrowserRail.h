#pragma once
// The browser rail ("Files"): the library lists (crate loops, kits, grooves,
// extracted audio, projects) at the left of the arrangement. Until the
// library issue builds its other lists and gestures, it holds its rows (the
// project rows with their "120 - Am" labels among them) and the row the user
// points at (the ask's context and the pins read them), describes a row
// dragged out as two lines (section, then id), and has the hooks the window
// binds.
#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>
#include <map>
#include <vector>

class BrowserRail : public juce::Component
{
public:
    BrowserRail() = default;

    struct Row
    {
        juce::String section, id; // section "GROOVES", "LIBRARY", "PROJECTS", "CRATE" ...
    };
    std::vector<Row> rows;
    int pointedRow = -1; // -1: none

    // The projects, newest first, and their labels by name; the open song's
    // name. `filled`: the rail's lists have been read once (later scans of the
    // songs folder refresh the projects too).
    juce::StringArray projects;
    std::map<juce::String, juce::String> projectLabels;
    juce::String currentSong;
    bool filled = false;

    // The PROJECTS rows again from `projects` (after the other sections' rows).
    void rebuildRows();

    // The pointed row, or none (also for an index past the rows).
    const Row* pointed() const
    {
        return juce::isPositiveAndBelow (pointedRow, (int) rows.size()) ? &rows[(size_t) pointedRow] : nullptr;
    }

    // What a drag of a row carries: its section and id on two lines.
    static juce::String dragDescription (const Row& row) { return row.section + "\n" + row.id; }

    std::function<void (const juce::String& section, const juce::String& item)> onItemDoubleClicked;
    std::function<void (const juce::String& section, const juce::String& item)> onItemToTracks;
    std::function<void (const juce::String& item)> onCrateToScene;
    std::function<juce::String (const juce::String& item)> itemHint;
    std::function<void (const juce::String& text)> onDescribe;

    void paint (juce::Graphics&) override;

private:
    JUCE_DECLARE_NON_COPYABLE (BrowserRail)
};

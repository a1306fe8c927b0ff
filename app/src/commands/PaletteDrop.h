#pragma once
// The command palette's drop-down list over the prompt box: the rows the
// prompt's text matches ("/" commands, or "@" mention targets to pin), the
// row Enter runs, the row under the mouse. A click on a row calls the
// window's row-click callback. Rows start at y 24 and are 26 px high.
#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>
#include <vector>

class PaletteDrop : public juce::Component
{
public:
    PaletteDrop();

    struct Row
    {
        juce::String label, keyText, section;
        bool enabled = true;
        std::vector<juce::Range<int>> matched; // letters of the label the query matched (drawn bold)
    };
    std::vector<Row> rows;
    int selectedRow = 0;
    int hoverRow = -1;
    int verbCount = 0;

    std::function<void (int row)> onRowClick;

    static constexpr int firstRowY = 24, rowHeight = 26;
    // The palette's height for a number of rows.
    static int heightFor (int rowCount) { return 43 + rowHeight * rowCount; }
    // The row under a y position: (y - 24) / 26, truncated toward zero; -1
    // above y -1 or past the last row.
    int rowAt (int y) const;

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;

private:
    JUCE_DECLARE_NON_COPYABLE (PaletteDrop)
};

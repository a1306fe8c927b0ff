#pragma once
// The browser rail ("Files"): a filter box over the library's rows
// (browser/RailModel), painted in a scrolling list. A click selects (and the
// owner hears what can be heard), a double-click activates, a right-click
// opens the row's menu, a drag carries "<section>\n<name>" to a lane or the
// canvas, and Enter in the filter box asks for a described sound. The rail
// never touches the song, the engine or files: its hooks do. Message thread.
#include "browser/RailModel.h"
#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>

class BrowserRail : public juce::Component
{
public:
    BrowserRail();

    mivodaw::browser::RailModel model;
    bool filled = false; // the rail's lists have been read once

    // The rows again from the lists and the filter box; repaints.
    void rebuildRows();

    // The describe self-check: two answer rows for "warm analog bass" show
    // under one DESCRIBE header, edited words drop them, then they are put
    // back. "[describe] header=1 rows=2 cleared=1 ok=1" when all held.
    juce::String describeSelfCheck();

    // The selected row (the ask's context and the pins read it), or none.
    const mivodaw::browser::RailItem* selectedRow() const { return model.selected(); }

    std::function<void (const juce::String& section, const juce::String& item)> onItemDoubleClicked; // activate
    std::function<void (const juce::String& section, const juce::String& item)> onItemToTracks;      // add as new
    std::function<void (const juce::String& item)> onCrateToScene;                                    // to launcher
    std::function<void (const mivodaw::browser::RailItem& row)> onSelect;
    std::function<juce::String (const juce::String& item)> itemHint; // a project row's tooltip
    std::function<void (const juce::String& text)> onDescribe;

    juce::TextEditor filterBox;
    juce::Viewport viewport;

    class Content : public juce::Component, public juce::TooltipClient
    {
    public:
        explicit Content (BrowserRail& r) : rail (r) {}
        void paint (juce::Graphics&) override;
        void mouseDown (const juce::MouseEvent&) override;
        void mouseMove (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;
        void mouseDoubleClick (const juce::MouseEvent&) override;
        void mouseDrag (const juce::MouseEvent&) override;
        juce::String getTooltip() override;
        int hoverIndex = -1;

    private:
        void showMenu (int row);
        BrowserRail& rail;
    } content { *this };

    void resized() override;
    void paint (juce::Graphics&) override;

private:
    JUCE_DECLARE_NON_COPYABLE (BrowserRail)
};

#pragma once
// The context tray beside the prompt: "PRODUCER SEES" and one chip per pin
// the next ask carries (manual pins first, with a cross that unpins them),
// or "whole song" when nothing is pinned. Dropping a library row, a groove
// or a "CTX" drag on it pins that item. The window keeps the pins and hands
// the merged list over; the tray only draws and forwards.
#include "studio/AgentControls.h"
#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>

class ContextTray : public juce::Component, public juce::DragAndDropTarget
{
public:
    ContextTray();

    // The merged list: each manual pin as "pin:" + pin, then the automatic ones.
    juce::StringArray shownPins;
    bool dragHover = false;
    // Where the manual pins' chips were last painted, in manual-pin order.
    juce::Array<juce::Rectangle<int>> unpinAreas;

    std::function<void (const juce::String& key, const juce::String& value)> onDrop;
    std::function<void (int manualIndex)> onUnpin;
    // The track's own colour; empty for an index without one.
    std::function<std::optional<juce::Colour> (int trackIndex)> trackColour;

    // Stores the list and repaints when it differs; answers whether it did.
    bool setShownPins (const juce::StringArray& merged);

    // The chip colour of one shown entry.
    juce::Colour chipColour (const mivodaw::PinChip&) const;

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;

    bool isInterestedInDragSource (const SourceDetails&) override;
    void itemDragEnter (const SourceDetails&) override;
    void itemDragExit (const SourceDetails&) override;
    void itemDropped (const SourceDetails&) override;

private:
    JUCE_DECLARE_NON_COPYABLE (ContextTray)
};

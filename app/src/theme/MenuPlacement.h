#pragma once
// Every pop-up menu opens inside the window it belongs to. JUCE keeps a menu
// on the display; a menu aimed at a whole panel, or opened near the window's
// edge, would then hang outside the window. The look and feel notes what
// each menu is aimed at as the menu is made, finds the window on the desktop
// that owns that target (or that holds the aimed-at point) once the menu has
// its place, and moves the menu inside that window's area; a keeper puts it
// back there when the menu moves itself again (its wheel, a re-layout).
// A menu shown as a child of a component is left as JUCE places it.
// Message thread.
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <vector>

namespace theme
{
// The menu's box moved inside `area`: unchanged when it lies inside; a menu
// wider or taller than the area keeps its left or top edge on the area's.
juce::Rectangle<int> placeMenuInside (juce::Rectangle<int> menu, juce::Rectangle<int> area);

class MenuPlacement
{
public:
    MenuPlacement();
    ~MenuPlacement();

    // As a menu window is made: what it is aimed at.
    void aim (const juce::PopupMenu::Options&);
    // Once it has its place: moved inside the owning window, and kept there.
    void place (juce::Component& menuWindow);

    // The window on the desktop a menu aimed this way belongs to; null when
    // none is on the desktop.
    static juce::Component* owningWindow (juce::Component* target, juce::Rectangle<int> targetScreenArea,
                                          const juce::Component* menuWindow);

private:
    struct Keeper;
    juce::Component::SafePointer<juce::Component> aimedAt;
    juce::Rectangle<int> aimedArea;
    std::vector<std::unique_ptr<Keeper>> keepers;
    void forget (Keeper*);
};
} // namespace theme

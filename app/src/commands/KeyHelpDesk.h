#pragma once
// The key help over the window: it opens over a frosted picture of the
// window and fades in, closes on any key (the key path's first step) or its
// menu item again, and its two View menu items are registered here. The
// window paints it last (commands/KeyHelpOverlay) while the view has it
// open. Message thread.
#include "studio/KeySteps.h"
#include "studio/PanelContext.h"
#include "theme/Backdrops.h"
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

namespace mivodaw::commands
{
class KeyHelpDesk
{
public:
    // `frost`: where the window's frosted picture goes (the help paints over it).
    KeyHelpDesk (studio::PanelContext&, juce::Component& window, theme::FrostImages& frost);

    // "view.everyGesture" opens it, "view.gestureMap" flips it (ticked while open).
    void registerMenus();
    // The key path's first step (any key closes the open help) and "?" or F1 opening it.
    void bindKeySteps (studio::WindowKeySteps&);
    // Both: its menu items and its steps.
    void bind (studio::WindowKeySteps&);
    void open();
    void close();
    void toggle();

    juce::uint32 openedAt = 0; // the fade-in's start (theme's clock)

private:
    studio::PanelContext& context;
    juce::Component& window;
    theme::FrostImages& frost;
    std::shared_ptr<bool> alive = std::make_shared<bool> (true); // the fade's later repaints' hold on this
};
} // namespace mivodaw::commands

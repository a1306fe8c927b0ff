/*
 * Opens, closes and flips the key help by setting the view's help flag and repainting the window,
 * which does the actual painting. Menu items and key steps both lead to the same open, close and
 * toggle calls. The flag in the view is the one record of whether the help is up, so the menu's
 * tick and the key path agree.
 */
#include "commands/KeyHelpDesk.h"
#include "commands/KeyHelpOverlay.h"
#include "theme/FrostPicture.h"
#include "theme/UiClock.h"

namespace mivodaw::commands
{
KeyHelpDesk::KeyHelpDesk (studio::PanelContext& c, juce::Component& w, theme::FrostImages& f) : context (c), window (w), frost (f) {}

void KeyHelpDesk::registerMenus()
{
    auto& table = context.commands();
    const auto bind = [&table] (const char* id, std::function<void()> action, std::function<bool()> ticked = {})
    {
        // The call stays outside the assertion because jassert does not evaluate its argument in a
        // release build, which would leave the menu item unbound.
        const bool known = table.bindMenu (id, std::move (action), {}, std::move (ticked), {});
        jassert (known);
        juce::ignoreUnused (known);
    };
    bind ("view.everyGesture", [this] { open(); });
    bind ("view.gestureMap", [this] { toggle(); }, [this] { return context.view().helpShown; });
}

void KeyHelpDesk::bindKeySteps (studio::WindowKeySteps& s)
{
    s.helpShown = [this] { return context.view().helpShown; };
    s.closeHelp = [this] { close(); };
    s.openHelp = [this] { open(); };
}

void KeyHelpDesk::bind (studio::WindowKeySteps& s)
{
    registerMenus();
    bindKeySteps (s);
}

void KeyHelpDesk::open()
{
    theme::frostPictureOf (window, frost);
    context.view().setPanel (studio::Panel::help, true);
    // Start of the fade. The last repaint comes at 160 ms, past the 150 ms at which keyHelpOpacity
    // reaches 1, so the fade ends fully opaque.
    openedAt = theme::nowMs();
    window.repaint();
    // The fade-in: five repaints, each a no-op once the window or the help is gone.
    for (int ms : { 30, 60, 90, 120, 160 })
        juce::Timer::callAfterDelay (ms, [this, held = std::weak_ptr<bool> (alive), safe = juce::Component::SafePointer<juce::Component> (&window)]
        {
            if (! held.expired() && safe != nullptr && context.view().helpShown)
                safe->repaint();
        });
}

void KeyHelpDesk::close()
{
    context.view().setPanel (studio::Panel::help, false);
    window.repaint();
}

void KeyHelpDesk::toggle()
{
    if (context.view().helpShown)
        close();
    else
        open();
}
} // namespace mivodaw::commands

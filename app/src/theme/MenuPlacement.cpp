/*
 * Moves pop-up menu windows inside the window that owns them and holds them there. The look and
 * feel first calls aim, which stores the menu's target, then place, which uses up that target,
 * finds the owner and creates a Keeper. Each Keeper listens to its menu window and asks
 * MenuPlacement to delete it when that window is destroyed.
 */
#include "theme/MenuPlacement.h"
#include "theme/MivoLookAndFeel.h"

namespace theme
{
juce::Rectangle<int> placeMenuInside (juce::Rectangle<int> menu, juce::Rectangle<int> area)
{
    if (area.isEmpty())
        return menu;
    // The oversize case is split off because jlimit needs its lower limit to be no greater than
    // its upper one. With an area from 0 to 800, a 300 px menu at 700 moves to 500.
    const int x = menu.getWidth() >= area.getWidth() ? area.getX() : juce::jlimit (area.getX(), area.getRight() - menu.getWidth(), menu.getX());
    const int y = menu.getHeight() >= area.getHeight() ? area.getY()
                                                        : juce::jlimit (area.getY(), area.getBottom() - menu.getHeight(), menu.getY());
    return menu.withPosition (x, y);
}

namespace
{
bool isTemporaryWindow (const juce::Component& c)
{
    const auto* peer = c.getPeer();
    return peer != nullptr && (peer->getStyleFlags() & juce::ComponentPeer::windowIsTemporary) != 0;
}

// The owning window's area in the menu window's own coordinates.
juce::Rectangle<int> areaFor (const juce::Component& menuWindow, const juce::Component& owner)
{
    // Screen bounds are in units of the global scale, while the menu window may have a desktop
    // scale of its own. With a global factor of 1 and a menu factor of 1.5, an owner 1200 wide
    // becomes 800 menu units.
    const float global = juce::Desktop::getInstance().getGlobalScaleFactor();
    const float scale = global > 0.0f ? menuWindow.getDesktopScaleFactor() / global : 1.0f;
    const auto area = owner.getScreenBounds().toFloat();
    return (scale > 0.0f ? area / scale : area).getSmallestIntegerContainer();
}
} // namespace

// Listens to one menu window and keeps it inside its owner's area.
struct MenuPlacement::Keeper : juce::ComponentListener
{
    Keeper (MenuPlacement& p, juce::Component& m, juce::Component& o) : placement (p), menu (&m), owner (&o) { m.addComponentListener (this); }
    ~Keeper() override
    {
        if (menu != nullptr)
            menu->removeComponentListener (this);
    }

    void keep()
    {
        if (menu == nullptr || owner == nullptr)
            return;
        // Moving the menu calls back into keep through the listener. The second pass finds the
        // position already right, so the comparison ends the recursion.
        const auto placed = placeMenuInside (menu->getBounds(), areaFor (*menu, *owner));
        if (placed != menu->getBounds())
            menu->setTopLeftPosition (placed.getPosition());
    }
    void componentMovedOrResized (juce::Component&, bool, bool) override { keep(); }
    void componentBeingDeleted (juce::Component& c) override
    {
        c.removeComponentListener (this);
        // Cleared first so that the destructor, which runs inside forget, does not touch the dying
        // window.
        menu = nullptr;
        placement.forget (this); // deletes this keeper: nothing may follow
    }

    MenuPlacement& placement;
    juce::Component::SafePointer<juce::Component> menu, owner;
};

// Both are defined here, where Keeper is a complete type, because the vector of unique_ptr has to
// be able to delete it.
MenuPlacement::MenuPlacement() = default;
MenuPlacement::~MenuPlacement() = default;

void MenuPlacement::aim (const juce::PopupMenu::Options& options)
{
    aimedAt = options.getTargetComponent();
    aimedArea = options.getTargetScreenArea();
}

juce::Component* MenuPlacement::owningWindow (juce::Component* target, juce::Rectangle<int> targetScreenArea,
                                              const juce::Component* menuWindow)
{
    if (target != nullptr)
    {
        auto* top = target->getTopLevelComponent();
        // A given target settles the matter: if its top-level window is temporary or off the
        // desktop, the result is null and the point search below is not tried.
        return top != nullptr && top->isOnDesktop() && ! isTemporaryWindow (*top) ? top : nullptr;
    }
    auto& desktop = juce::Desktop::getInstance();
    const auto point = targetScreenArea.getCentre();
    for (int i = desktop.getNumComponents(); --i >= 0;) // the front-most last
        if (auto* c = desktop.getComponent (i);
            c != nullptr && c != menuWindow && c->isVisible() && ! isTemporaryWindow (*c) && c->getScreenBounds().contains (point))
            return c;
    return nullptr;
}

void MenuPlacement::place (juce::Component& menuWindow)
{
    const auto target = aimedAt;
    // The target is used once, so a later menu cannot inherit it.
    aimedAt = nullptr;
    if (menuWindow.getParentComponent() != nullptr)
        return; // shown inside a component: already inside it
    auto* owner = owningWindow (target.getComponent(), aimedArea, &menuWindow);
    if (owner == nullptr)
        return;
    keepers.push_back (std::make_unique<Keeper> (*this, menuWindow, *owner));
    // The menu took its position before the keeper began listening, so the first correction has to
    // be made by hand.
    keepers.back()->keep();
}

void MenuPlacement::forget (Keeper* keeper)
{
    for (auto it = keepers.begin(); it != keepers.end(); ++it)
        if (it->get() == keeper)
        {
            // Erasing destroys the keeper and invalidates the iterator, hence the immediate
            // return.
            keepers.erase (it);
            return;
        }
}
} // namespace theme

//==============================================================================
juce::Component* MivoLookAndFeel::getParentComponentForMenuOptions (const juce::PopupMenu::Options& options)
{
    menuPlacement.aim (options);
    return juce::LookAndFeel_V4::getParentComponentForMenuOptions (options);
}

void MivoLookAndFeel::preparePopupMenuWindow (juce::Component& menuWindow)
{
    // The base class prepares the window first; placement then works on the result.
    juce::LookAndFeel_V4::preparePopupMenuWindow (menuWindow);
    menuPlacement.place (menuWindow);
}

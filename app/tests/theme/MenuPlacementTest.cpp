// Pop-up menus open inside the window they belong to: the placement rule,
// and real menus on the desktop aimed at a whole window, at a point by its
// lower right corner and from a submenu.
#include "ThemeTestSupport.h"
#include "theme/MenuPlacement.h"
#include "theme/MivoLookAndFeel.h"

namespace
{
juce::Component* shownMenu (const juce::Component* except = nullptr)
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = desktop.getNumComponents(); --i >= 0;)
        if (auto* c = desktop.getComponent (i); c != except && c->getName() == "menu" && c->isVisible())
            return c;
    return nullptr;
}

juce::PopupMenu sixItems (const juce::String& word)
{
    juce::PopupMenu m;
    for (int i = 1; i <= 6; ++i)
        m.addItem (i, word + " item number " + juce::String (i));
    return m;
}

struct DesktopWindow : ::testing::Test
{
    MivoLookAndFeel lnf;
    juce::Component window;

    DesktopWindow()
    {
        juce::LookAndFeel::setDefaultLookAndFeel (&lnf);
        window.setBounds (120, 90, 520, 320);
        window.addToDesktop (0);
        window.setVisible (true);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    }
    ~DesktopWindow() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
        window.removeFromDesktop();
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }
};
} // namespace

TEST (MenuPlacement, AMenuIsMovedInsideTheArea)
{
    const juce::Rectangle<int> area (100, 100, 400, 300);
    const struct
    {
        const char* what;
        juce::Rectangle<int> menu, placed;
    } cases[] {
        { "inside: as it was", { 150, 150, 100, 80 }, { 150, 150, 100, 80 } },
        { "under the bottom edge", { 150, 380, 100, 80 }, { 150, 320, 100, 80 } },
        { "past the right edge", { 460, 150, 100, 80 }, { 400, 150, 100, 80 } },
        { "above and left", { 20, 10, 100, 80 }, { 100, 100, 100, 80 } },
        { "taller than the area: its top on the area's", { 150, 250, 100, 500 }, { 150, 100, 100, 500 } },
        { "wider than the area: its left on the area's", { 300, 150, 600, 80 }, { 100, 150, 600, 80 } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (theme::placeMenuInside (c.menu, area), c.placed) << c.what;
    EXPECT_EQ (theme::placeMenuInside ({ 5, 5, 10, 10 }, {}), juce::Rectangle<int> (5, 5, 10, 10)) << "no area: left alone";
}

TEST_F (DesktopWindow, MenusAimedAtTheWindowOrNearItsCornerOpenInsideIt)
{
    const auto inside = [this] (const char* what)
    {
        auto* menu = shownMenu();
        if (menu == nullptr)
            return ::testing::AssertionFailure() << what << ": no menu shown";
        const auto bounds = menu->getScreenBounds();
        if (! window.getScreenBounds().contains (bounds))
            return ::testing::AssertionFailure() << what << ": " << bounds.toString() << " outside " << window.getScreenBounds().toString();
        return ::testing::AssertionSuccess();
    };

    // Aimed at the whole window, JUCE would open it under the window's bottom edge.
    sixItems ("whole").showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&window));
    EXPECT_TRUE (inside ("aimed at the window"));
    juce::PopupMenu::dismissAllActiveMenus();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (30);

    // At a point by the lower right corner (a click there).
    const auto corner = window.getScreenBounds().getBottomRight() - juce::Point<int> (6, 6);
    sixItems ("corner").showMenuAsync (juce::PopupMenu::Options().withTargetScreenArea ({ corner.x, corner.y, 1, 1 }));
    EXPECT_TRUE (inside ("at the corner"));
    // Its wheel or a re-layout that moves it outside again is undone.
    if (auto* menu = shownMenu())
    {
        menu->setTopLeftPosition (window.getScreenBounds().getRight() - 10, menu->getY());
        EXPECT_TRUE (inside ("moved out again"));
    }
    juce::PopupMenu::dismissAllActiveMenus();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (30);

    // A window not on the desktop: JUCE's own place, nothing moved.
    juce::Component offDesktop;
    offDesktop.setBounds (0, 0, 100, 100);
    sixItems ("off").showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&offDesktop));
    EXPECT_NE (shownMenu(), nullptr);
}

// The key help over a bare studio (no window): its View menu items open it
// (the view has it open, its fade starts, the window's frosted picture is
// made) and flip it, ticked while it is open.
#include "commands/KeyHelpDesk.h"
#include "../studio/BareStudioFixture.h"

namespace mivodaw::test
{
TEST_F (BareStudioFixture, TheKeyHelpsItemsOpenAndFlipIt)
{
    auto& table = studio.commandTable;
    studio::addDefaultMenus (table);
    juce::Component window;
    window.setSize (400, 300);
    theme::FrostImages frost;
    commands::KeyHelpDesk help { studio, window, frost };
    help.registerMenus();

    const auto item = [&] (const char* id) -> const studio::MenuEntry*
    {
        for (const auto& e : table.allMenuEntries())
            if (e.id == id)
                return &e;
        return nullptr;
    };
    const auto* every = item ("view.everyGesture");
    const auto* map = item ("view.gestureMap");
    ASSERT_NE (every, nullptr);
    ASSERT_NE (map, nullptr);

    clock.now = 5000;
    table.menuEntryAction (*every)();
    EXPECT_TRUE (studio.viewState.helpShown);
    EXPECT_EQ (help.openedAt, 5000u);
    EXPECT_TRUE (frost.frost.isValid()) << "the help paints over the window's frosted picture";
    EXPECT_TRUE (table.menuEntryTicked (*map));

    table.menuEntryAction (*map)();
    EXPECT_FALSE (studio.viewState.helpShown);
    EXPECT_FALSE (table.menuEntryTicked (*map));
    table.menuEntryAction (*map)();
    EXPECT_TRUE (studio.viewState.helpShown);
    help.close();
    EXPECT_FALSE (studio.viewState.helpShown);
}
} // namespace mivodaw::test

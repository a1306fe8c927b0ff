// The settings plate bound over a bare studio (no window): its rows are the
// Settings menu's rows in the menu's order (the dialect row by its caption
// alone); a row runs the menu item's own action and its lamp follows at the
// next refresh; the keycap opens the plate with fresh rows and fades it in
// once, a second click only refreshes, the close hides it.
#include "commands/ProgramMenus.h"
#include "commands/SettingsDesk.h"
#include "../studio/BareStudioFixture.h"
#include "studio/KeyMap.h"
#include "theme/Palette.h"

namespace mivodaw::test
{
namespace
{
struct SettingsDeskFixture : BareStudioFixture
{
    juce::Component window;
    SettingsVault vault { studio };
    commands::SettingsDesk desk { studio, vault };
    commands::ProgramMenus program { studio, actions };
    juce::TextButton keycap { "ROOM" };

    SettingsDeskFixture()
    {
        auto& table = studio.commandTable;
        studio::addDefaultMenus (table);
        program.registerMenus (window, [] (juce::Component&) {});
        program.registerKeys (window);
        program.registerFileItems (studio.paths);
        studio::registerKeymapMenu (table, [] (const juce::String&) {}, [] (const juce::String&) {});
        desk.bind (keycap);
    }

    ~SettingsDeskFixture() override { juce::Desktop::getInstance().getAnimator().cancelAllAnimations (false); }

    int rowNamed (const juce::String& start)
    {
        for (size_t i = 0; i < vault.items.size(); ++i)
            if (vault.items[i].label.startsWith (start))
                return (int) i;
        return -1;
    }
};
} // namespace

TEST_F (SettingsDeskFixture, ThePlatesRowsAreTheSettingsMenusRowsInItsOrder)
{
    const auto rows = desk.rows();
    const auto menu = desk.menuRows();
    ASSERT_FALSE (rows.empty());
    ASSERT_EQ ((int) rows.size(), menu.size());
    int headers = 0, subMenus = 0;
    for (size_t i = 0; i < rows.size(); ++i)
    {
        const auto& row = rows[i];
        SCOPED_TRACE (row.label);
        headers += row.isHeader ? 1 : 0;
        subMenus += row.hasMenu ? 1 : 0;
        if (row.label == "Keymap dialect")
            EXPECT_TRUE (menu[(int) i].startsWith (row.label)) << menu[(int) i]; // the menu adds the dialect
        else
            EXPECT_EQ (row.label, menu[(int) i]);
    }
    EXPECT_EQ (headers, 4); // THE ROOM, SYNC, ENGINE, SUPPORT
    EXPECT_GE (subMenus, 3);
    EXPECT_EQ (rows.front().label, "THE ROOM");
    EXPECT_EQ (rows.back().label, "About MIVO DAW");
}

TEST_F (SettingsDeskFixture, ARowRunsTheMenuItemsOwnActionAndItsLampFollows)
{
    vault.refresh();
    const auto row = rowNamed ("Colour-safe palette");
    ASSERT_GE (row, 0);
    const bool safe = theme::colourSafe;
    EXPECT_EQ (vault.items[(size_t) row].lit, safe);
    ASSERT_TRUE (vault.items[(size_t) row].action);
    vault.items[(size_t) row].action();
    EXPECT_NE (theme::colourSafe, safe);
    vault.refresh();
    EXPECT_EQ (vault.items[(size_t) row].lit, ! safe);
    ASSERT_TRUE (studio.commandTable.run ("settings.colourSafe")); // the key flips it back: the lamp follows it too
    vault.refresh();
    EXPECT_EQ (theme::colourSafe, safe);
    EXPECT_EQ (vault.items[(size_t) row].lit, safe);
}

TEST_F (SettingsDeskFixture, TheKeycapOpensThePlateFadingItInOnceAndTheCloseHidesIt)
{
    EXPECT_EQ (keycap.getComponentID(), "keycap");
    ASSERT_FALSE (vault.isVisible());
    keycap.onClick();
    EXPECT_TRUE (vault.isVisible());
    EXPECT_EQ (desk.fadeCount, 1);
    EXPECT_EQ (vault.rows, desk.menuRows());
    EXPECT_EQ (vault.items.size(), desk.rows().size()); // shown: the rows recorded

    vault.rows.clear();
    keycap.onClick(); // already open: fresh rows, no second fade
    EXPECT_EQ (desk.fadeCount, 1);
    EXPECT_EQ (vault.rows, desk.menuRows());

    vault.onClose();
    EXPECT_FALSE (vault.isVisible());
    keycap.onClick();
    EXPECT_EQ (desk.fadeCount, 2);

    // Another overlay opens through the same fade.
    juce::Component bay;
    desk.fadeIn (bay);
    EXPECT_TRUE (bay.isVisible());
    EXPECT_EQ (desk.fadeCount, 3);
    juce::Desktop::getInstance().getAnimator().cancelAnimation (&bay, false);
}
} // namespace mivodaw::test

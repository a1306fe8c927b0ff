// The key map's own Settings item over the services alone (no window): its
// sub-menu lists the dialects with the current one ticked, a pick stores the
// dialect and says so, and the item's caption then names it.
#include "BareStudioFixture.h"
#include "studio/KeyMap.h"

namespace mivodaw::test
{
TEST_F (BareStudioFixture, TheKeymapsOwnMenuItemSwitchesTheDialectAndItsCaptionFollows)
{
    auto& table = studio.commandTable;
    studio::addDefaultMenus (table);
    juce::StringArray logged;
    studio::registerKeymapMenu (table, [&logged] (const juce::String& line) { logged.add (line); },
                                [this] (const juce::String& text) { studio.statusLine.set (text); });

    const auto* item = table.findMenuEntry ("settings.dialect");
    ASSERT_NE (item, nullptr);
    EXPECT_EQ (table.captionOf (*item), "Keymap dialect");
    const auto ticks = [&]
    {
        juce::StringArray t;
        for (const auto& line : table.listFor ("dialects"))
            t.add (juce::String (line.ticked ? "*" : "") + line.caption);
        return t.joinIntoString ("|");
    };
    EXPECT_EQ (ticks(), "*Fresh (canonical)|FL Studio|Ableton Live|Logic Pro|Pro Tools|Cubase");

    for (const auto& line : table.listFor ("dialects"))
        if (line.caption == "FL Studio")
            line.action();
    EXPECT_TRUE (lastStatus().startsWith ("keymap dialect -> fl")) << lastStatus();
    EXPECT_TRUE (studio::userKeymapFile().existsAsFile());
    EXPECT_TRUE (studio::userKeymapFile().isAChildOf (home));
    EXPECT_NE (table.captionOf (*item), "Keymap dialect");
    EXPECT_TRUE (table.captionOf (*item).startsWith ("Keymap dialect  ("));
    EXPECT_EQ (ticks(), "Fresh (canonical)|*FL Studio|Ableton Live|Logic Pro|Pro Tools|Cubase");
}
} // namespace mivodaw::test

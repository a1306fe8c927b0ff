// The palette's drop-down bound over the services alone (no window): a click
// on a row runs that row through the operation Enter uses, so the row's
// command acts (here: its line on the status line), and the hook is listed
// as bound in commands/.
#include "commands/PaletteBindings.h"
#include "../studio/BareStudioFixture.h"

namespace mivodaw::test
{
TEST_F (BareStudioFixture, AClickOnAPaletteRowRunsThatRowsCommand)
{
    PaletteDrop drop;
    drop.setBounds (0, 0, 400, PaletteDrop::heightFor (3));
    const juce::StringArray ids { "view.score", "transport.panic", "keys.typing" };
    for (const auto& id : ids)
        drop.rows.push_back ({ id, {}, {}, true, {} });
    for (const auto& id : ids)
        studio.commandTable.bind (id, [this, id] { studio.statusLine.set ("ran " + id); });
    // The window's operation for a row: the "/" side runs the row's command.
    actions.prompt.askSelection = [this, ids] (int row) { studio.commandTable.run (ids[row]); };
    commands::bindPalette (drop, actions, studio.hookRegistry);

    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto t = juce::Time::getCurrentTime();
    const juce::Point<float> p (40.0f, (float) (PaletteDrop::firstRowY + PaletteDrop::rowHeight + 5));
    drop.mouseDown (juce::MouseEvent (source, p, juce::ModifierKeys::leftButtonModifier, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &drop, &drop, t,
                                      p, t, 1, false));
    EXPECT_EQ (lastStatus(), "ran transport.panic");

    ASSERT_EQ (studio.hookRegistry.bindings().size(), 1u);
    const auto& row = studio.hookRegistry.bindings()[0];
    EXPECT_EQ (row.hook, "palette.onRowClick");
    EXPECT_EQ (row.operation, "paletteAskSelectionAction");
    EXPECT_EQ (row.folder, "commands");
}
} // namespace mivodaw::test

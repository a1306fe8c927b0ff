// The command palette's "/" side over a bare studio (no window): a query
// shows its ranked rows in the drop over the prompt, a row runs its command
// (the prompt cleared, the drop gone, the help on the status line and in the
// log), an unavailable one only says so, and a query without rows says so.
#include "commands/Palette.h"
#include "commands/PaletteDesk.h"
#include "../studio/BareStudioFixture.h"
#include "base/ActivitySink.h"

namespace mivodaw::test
{
TEST_F (BareStudioFixture, ThePaletteShowsAQuerysRowsAndRunsOne)
{
    auto& table = studio.commandTable;
    studio::addDefaultMenus (table);
    int ran = 0;
    bool available = true;
    // The panic's record, bound to a counter (its own action is musical typing's).
    ASSERT_TRUE (table.bind ("transport.panic", [&] { ++ran; }, [&] { return available; }));
    const juce::String help = table.find ("transport.panic")->help;

    juce::Component window;
    window.setSize (1200, 800);
    juce::TextEditor prompt;
    window.addAndMakeVisible (prompt);
    prompt.setBounds (100, 700, 600, 40);
    PaletteDrop drop;
    window.addChildComponent (drop);
    commands::PaletteDesk desk { studio, drop, prompt, window };
    int mentionsLeft = 0, afterRuns = 0;
    actions.panelLinks.setPromptText = [&] (const juce::String& text) { prompt.setText (text, false); };
    actions.panelLinks.leaveMentions = [&] { ++mentionsLeft; };
    actions.panelLinks.freshLedger = [&] { ++afterRuns; };
    desk.bind (actions);

    const auto query = [&] (const juce::String& text)
    {
        prompt.setText (text, false);
        desk.show (text);
    };

    query ("/midi panic");
    EXPECT_EQ (mentionsLeft, 1);
    ASSERT_FALSE (drop.rows.empty());
    EXPECT_EQ (drop.rows[0].label, help);
    EXPECT_TRUE (drop.isVisible());

    // Unavailable: only said; nothing ran, the drop stays.
    available = false;
    desk.runRow (0);
    EXPECT_EQ (ran, 0);
    EXPECT_EQ (lastStatus(), help + " - not available right now (needs its context open)");
    EXPECT_TRUE (drop.isVisible());

    available = true;
    activitySink().clearRecorded();
    desk.runRow (0);
    EXPECT_EQ (ran, 1);
    EXPECT_EQ (afterRuns, 1);
    EXPECT_EQ (lastStatus(), help);
    EXPECT_TRUE (activitySink().recordedTexts().contains ("[palette] " + help));
    EXPECT_TRUE (prompt.getText().isEmpty());
    EXPECT_FALSE (drop.isVisible());
    EXPECT_TRUE (desk.hits.empty());

    // A query nothing matches: no rows, and Enter says so.
    query ("/qqzzxx");
    EXPECT_TRUE (drop.rows.empty());
    desk.runRow (0);
    EXPECT_EQ (lastStatus(), commands::noPaletteMatch ("/qqzzxx"));
    EXPECT_EQ (ran, 1);
}
} // namespace mivodaw::test

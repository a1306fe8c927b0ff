// The prompt box's history keys bound to a prompt, the palette's drop and
// the badge (no window): up recalls the asks newest first with the badge
// over the box, down walks back to the draft kept as it was, and while the
// palette shows the arrows move its selection instead.
#include "commands/PromptHistoryDesk.h"
#include <gtest/gtest.h>

namespace mivodaw::test
{
TEST (PromptHistoryDesk, UpRecallsTheAsksDownReturnsToTheDraftAndThePaletteTakesTheArrows)
{
    juce::Component window;
    window.setSize (1000, 700);
    juce::TextEditor prompt;
    juce::Label badge;
    PaletteDrop drop;
    window.addAndMakeVisible (prompt);
    window.addChildComponent (badge);
    window.addChildComponent (drop);
    prompt.setBounds (100, 600, 600, 40);
    commands::PromptHistoryDesk desk { prompt, drop, badge };

    desk.remember ("make it darker");
    desk.remember ("add a hat");
    EXPECT_FALSE (badge.isVisible());
    prompt.setText ("dra", false);
    prompt.setCaretPosition (0);
    const auto key = [&] (int code) { return desk.keyPressed (juce::KeyPress (code), &prompt); };

    const struct
    {
        int code;
        const char* text;
        bool badgeShown;
    } steps[] = { { juce::KeyPress::upKey, "add a hat", true },
                  { juce::KeyPress::upKey, "make it darker", true },
                  { juce::KeyPress::downKey, "add a hat", true },
                  { juce::KeyPress::downKey, "dra", false } };
    for (const auto& s : steps)
    {
        SCOPED_TRACE (s.text);
        EXPECT_TRUE (key (s.code));
        EXPECT_EQ (prompt.getText(), s.text);
        EXPECT_EQ (badge.isVisible(), s.badgeShown);
        EXPECT_FALSE (desk.recalling);
    }
    EXPECT_EQ (desk.history.index(), -1);

    // While the palette shows, the arrows move its selection; the text stays.
    drop.rows = { { "one", {}, {}, true, {} }, { "two", {}, {}, true, {} } };
    drop.selectedRow = 0;
    drop.setVisible (true);
    EXPECT_TRUE (key (juce::KeyPress::downKey));
    EXPECT_EQ (drop.selectedRow, 1);
    EXPECT_EQ (prompt.getText(), "dra");
}
} // namespace mivodaw::test

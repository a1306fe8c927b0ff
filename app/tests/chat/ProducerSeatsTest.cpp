// The producer's side bound over a bare studio as the window seats it, with
// no window code: the talkback over the command palette's drop lists a "/"
// query's commands and runs the one Enter picks, lists an "@" word's targets
// and pins the one clicked into what every ask carries; the agent-mode key
// brings the stage up and down; copying the block is offered only while the
// talkback does not hold the keys, the roll is not on show and a block is held.
#include "ProducerDeskFixture.h"
#include "chat/StageRails.h"
#include "commands/PaletteDesk.h"
#include "commands/PromptHistoryDesk.h"

using namespace mivodaw;
using test::ProducerDeskFixture;

namespace
{
// The prompt row's children in a window, the palette and the history over them.
struct PromptRow
{
    explicit PromptRow (studio::Studio& studio)
    {
        window.setSize (1200, 800);
        window.addAndMakeVisible (box);
        box.setBounds (100, 700, 600, 40);
        window.addChildComponent (badge);
        window.addChildComponent (drop);
        drop.setAlwaysOnTop (true);
        palette = std::make_unique<commands::PaletteDesk> (studio, drop, box, window);
    }
    juce::Component window;
    GrowPromptBox box;
    juce::Label badge;
    PaletteDrop drop;
    commands::PromptHistoryDesk history { box, drop, badge };
    std::unique_ptr<commands::PaletteDesk> palette;
};
} // namespace

TEST_F (ProducerDeskFixture, TheTalkbackOverThePaletteRunsACommandAndPinsAMentionIntoTheAsk)
{
    ASSERT_NO_FATAL_FAILURE (openSmallSong()); // tracks T0 and T1
    const auto ipc = root.getChildFile ("agent/ipc");
    ASSERT_TRUE (ipc.createDirectory());
    studio.agent.requests.exchangeDir = ipc;
    auto& table = studio.commandTable;
    studio::addDefaultMenus (table);
    int panics = 0;
    ASSERT_TRUE (table.bind ("transport.panic", [&panics] { ++panics; }));
    const auto panicHelp = table.find ("transport.panic")->help;

    HeaderControls h;
    bindHeader (h); // the tray's pins ride every ask
    PromptRow row (studio);
    auto& palette = *row.palette;
    palette.bind (actions); // the prompt's side through the links the desk filled
    desk.bindPrompt (row.box, &h.lab, { palette.promptList (row.history), &palette.mentions });
    ASSERT_TRUE (row.box.onTextChange != nullptr);
    const auto type = [&row] (const juce::String& text)
    {
        row.box.setText (text, false);
        row.box.onTextChange(); // as the editor's change message calls it
    };

    struct Case
    {
        const char* text;
        bool listed;           // the drop over the box is up
        const char* firstRow;  // its first row's label
        bool mentions;         // the desk lists the "@" targets
    };
    for (const auto& c : std::vector<Case> { { "/midi panic", true, nullptr, false },
                                             { "make @T1", true, "@T1", true },
                                             { "make it louder", false, nullptr, false } })
    {
        type (c.text);
        EXPECT_EQ (row.drop.isVisible(), c.listed) << c.text;
        EXPECT_EQ (desk.mentionMode, c.mentions) << c.text;
        if (c.listed)
        {
            ASSERT_FALSE (row.drop.rows.empty()) << c.text;
            EXPECT_EQ (row.drop.rows[0].label, c.firstRow != nullptr ? juce::String (c.firstRow) : panicHelp) << c.text;
        }
    }

    // Enter over a "/" query runs the command the drop picks; no ask goes out.
    type ("/midi panic");
    ASSERT_TRUE (row.box.onReturnKey != nullptr);
    row.box.onReturnKey();
    EXPECT_EQ (panics, 1);
    EXPECT_TRUE (row.box.getText().isEmpty());
    EXPECT_FALSE (row.drop.isVisible());
    EXPECT_FALSE (ipc.getChildFile ("request.json").existsAsFile());

    // A click on a listed "@" target completes the word, closes the drop and
    // pins the track into what the ask carries.
    type ("make @T");
    ASSERT_TRUE (row.drop.isVisible());
    actions.paletteAskSelectionAction (1);
    EXPECT_EQ (row.box.getText(), "make @T1 ");
    EXPECT_FALSE (row.drop.isVisible());
    EXPECT_TRUE (studio.askContext.snapshot().pins.contains ("track|T1"));
    EXPECT_EQ (lastStatus(), "@T1 pinned - the producer sees it");

    row.box.onReturnKey();
    const auto request = ipc.getChildFile ("request.json");
    ASSERT_TRUE (request.existsAsFile());
    const auto sent = juce::JSON::parse (request);
    EXPECT_EQ (sent["type"].toString(), "prompt");
    EXPECT_EQ (sent["text"].toString(), "make @T1");
    EXPECT_TRUE (request.loadFileAsString().contains ("T1"));
}

TEST_F (ProducerDeskFixture, TheAgentModeKeyBringsTheStageUpAndDown)
{
    studio::RailCards railCards { studio };
    ActionRail first { 0 }, second { 1 };
    bool chainSelected = false;
    chat::StageRails rails { studio, railCards, first, second, chainSelected };
    int notices = 0;
    const auto heard = studio.viewState.listen ([&notices] (const studio::ViewChange& c) { notices += c.has (studio::ViewChange::panels) ? 1 : 0; });

    // Without the window's stage the key flips the view's stage switch alone.
    rails.bindAgentModeKey ({});
    for (const bool expected : { true, false, true })
    {
        ASSERT_TRUE (studio.commandTable.run ("view.agentMode"));
        EXPECT_EQ (studio.viewState.stageShown, expected);
    }
    EXPECT_EQ (notices, 3);

    // The window's stage is asked for the other side of what shows now.
    juce::Array<bool> asked;
    rails.bindAgentModeKey ([&] (bool on)
    {
        asked.add (on);
        studio.viewState.setPanel (studio::Panel::stage, on);
    });
    ASSERT_TRUE (studio.commandTable.run ("view.agentMode"));
    ASSERT_TRUE (studio.commandTable.run ("view.agentMode"));
    EXPECT_EQ (asked, juce::Array<bool> ({ false, true }));
    EXPECT_TRUE (studio.viewState.stageShown);
}

TEST_F (ProducerDeskFixture, CopyingTheBlockIsOfferedOnlyWhileTheTalkbackLetsTheKeysGo)
{
    ASSERT_NO_FATAL_FAILURE (openSmallSong());
    juce::Component window;
    window.setSize (800, 400);
    GrowPromptBox box;
    juce::TextEditor other;
    window.addAndMakeVisible (box);
    window.addAndMakeVisible (other);
    box.setBounds (0, 0, 400, 40);
    other.setBounds (0, 50, 400, 40);
    juce::ToggleButton lab;
    desk.bindPrompt (box, &lab, {});
    window.addToDesktop (0);
    window.setVisible (true);

    auto& selection = studio.currentSelection;
    int checked = 0;
    struct Case
    {
        const char* what;
        bool promptFocused, rollShown, blockHeld;
        bool copies;
    };
    for (const auto& c : std::vector<Case> { { "a block, the keys elsewhere", false, false, true, true },
                                             { "no block", false, false, false, false },
                                             { "the roll on show", false, true, true, false },
                                             { "the talkback holds the keys", true, false, true, false } })
    {
        selection.noteSelection.clear();
        if (c.blockHeld)
            selection.noteSelection[0] = { 0 };
        studio.viewState.roll.shown = c.rollShown;
        (c.promptFocused ? static_cast<juce::Component&> (box) : other).grabKeyboardFocus();
        const bool focused = box.hasKeyboardFocus (true);
        if (focused != c.promptFocused)
        {
            // A display that hands no keyboard focus out: the case cannot be set up here.
            continue;
        }
        EXPECT_EQ (desk.canCopyBlock(), c.copies) << c.what;
        ++checked;
    }
    EXPECT_GE (checked, 3); // every case but the talkback's own needs no keyboard focus handed out
    window.removeFromDesktop();
}

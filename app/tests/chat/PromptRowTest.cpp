// The prompt row over a bare studio (no window): the talkback bound by the
// producer's desk, the palette's list over it (commands/PaletteDesk) and the
// prompt history (commands/PromptHistoryDesk), joined as the window joins
// them. Typing fills the list with the ranked commands for a "/" query and
// with the song's "@" targets for an "@" word, and empties it otherwise;
// Enter pins a listed target, runs a listed command, or writes the ask into
// the exchange folder; typing after a recall from the history ends the recall.
#include "ProducerDeskFixture.h"

using namespace mivodaw;

namespace
{
struct PromptRowFixture : test::PromptRowDeskFixture
{
    juce::File ipc = root.getChildFile ("agent/ipc");

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE (openSmallSong()); // tracks T0 and T1
        ASSERT_TRUE (ipc.createDirectory());
        studio.agent.requests.exchangeDir = ipc;
        studio::addDefaultMenus (studio.commandTable);

        window.setSize (1200, 800);
        window.addAndMakeVisible (box);
        box.setBounds (100, 700, 600, 40);
        window.addChildComponent (drop);
        window.addChildComponent (badge);

        bindHeader (header); // the tray shows the pins
        desk.bindPrompt (box, &header.lab, { palette.promptList (history) }); // the window's join
        palette.mentions = [this] { return desk.listMentions() ? &desk.mentionHits : nullptr; };
        palette.bind (actions); // the prompt's side through the links the desk filled
    }

    // A keystroke that leaves the box holding `text`.
    void type (const juce::String& text)
    {
        box.setText (text, false);
        ASSERT_TRUE (box.onTextChange != nullptr);
        box.onTextChange();
    }

    juce::StringArray listedLabels() const
    {
        juce::StringArray labels;
        for (const auto& row : drop.rows)
            labels.add (row.label);
        return labels;
    }
};
} // namespace

TEST_F (PromptRowFixture, TypingFillsThePalettesListWithCommandsOrTheSongsTargets)
{
    const auto panicHelp = studio.commandTable.find ("transport.panic")->help;
    struct Case
    {
        const char* text;
        bool shown;
        juce::StringArray first; // the list's first labels, in order
        const char* firstSection;
    };
    for (const auto& c : std::vector<Case> { { "make @T1", true, { "@T1" }, "TRACK" },
                                             { "make @", true, { "@T0", "@T1" }, "TRACK" },
                                             { "warm up the @mas", true, { "@master" }, "MASTER" },
                                             { "/midi panic", true, { panicHelp }, nullptr },
                                             { "make it louder", false, {}, nullptr },
                                             { "make @T1 louder", false, {}, nullptr } })
    {
        SCOPED_TRACE (c.text);
        type (c.text);
        EXPECT_EQ (drop.isVisible(), c.shown);
        if (! c.shown)
            continue;
        auto labels = listedLabels();
        labels.removeRange (c.first.size(), labels.size());
        EXPECT_EQ (labels, c.first);
        EXPECT_EQ (drop.selectedRow, 0);
        if (c.firstSection != nullptr)
        {
            EXPECT_EQ (drop.rows[0].section, c.firstSection);
            EXPECT_EQ (drop.verbCount, (int) drop.rows.size()); // every mention row is a pick
            EXPECT_TRUE (palette.hits.empty());
        }
        else
        {
            EXPECT_FALSE (palette.hits.empty()); // the ranked commands Enter runs
            EXPECT_FALSE (desk.mentionMode);
        }
    }
}

TEST_F (PromptRowFixture, EnterPinsAListedTargetRunsAListedCommandOrSendsTheAsk)
{
    int panics = 0;
    ASSERT_TRUE (studio.commandTable.bind ("transport.panic", [&panics] { ++panics; }));
    const auto request = ipc.getChildFile ("request.json");

    // A listed "@" target: Enter completes the word and pins it; nothing is sent.
    type ("make @T1");
    ASSERT_TRUE (drop.isVisible());
    box.onReturnKey();
    EXPECT_EQ (box.getText(), "make @T1 ");
    EXPECT_EQ (desk.manualPins, juce::StringArray { "track|T1" });
    EXPECT_FALSE (drop.isVisible());
    EXPECT_FALSE (request.existsAsFile());

    // A listed command: Enter runs it, the box empties, the status line says what ran.
    type ("/midi panic");
    ASSERT_TRUE (drop.isVisible());
    box.onReturnKey();
    EXPECT_EQ (panics, 1);
    EXPECT_TRUE (box.getText().isEmpty());
    EXPECT_FALSE (drop.isVisible());
    EXPECT_EQ (lastStatus(), studio.commandTable.find ("transport.panic")->help);
    EXPECT_FALSE (request.existsAsFile());

    // Plain words: Enter writes the ask into the exchange folder.
    type ("make the bass darker");
    EXPECT_FALSE (drop.isVisible());
    box.onReturnKey();
    const auto sent = juce::JSON::parse (request);
    EXPECT_EQ (sent["type"].toString(), "prompt");
    EXPECT_EQ (sent["text"].toString(), "make the bass darker");
}

TEST_F (PromptRowFixture, TypingAfterARecallEndsItAndAReplayedConversationRefillsTheHistory)
{
    history.refill ({ "add a hat", "make it darker" });
    EXPECT_FALSE (badge.isVisible());
    ASSERT_TRUE (history.keyPressed (juce::KeyPress (juce::KeyPress::upKey), &box));
    EXPECT_EQ (box.getText(), "make it darker");
    EXPECT_TRUE (history.history.browsing());
    EXPECT_TRUE (badge.isVisible());

    type ("make it darker still");
    EXPECT_FALSE (history.history.browsing());
    EXPECT_FALSE (badge.isVisible());
}

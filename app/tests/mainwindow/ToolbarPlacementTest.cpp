// The layout pass places the toolbar controls: the agent column's verb and
// prompt rows, the take buttons in the deck and the live view's columns, at
// the rectangles of the layout functions, without overlaps, at the common
// window sizes.
#include "MainWindowTestSupport.h"
#include "takes/TakeReview.h"
#include "theme/Fonts.h"

using namespace mivodaw;
using namespace mivodaw::test;
using R = juce::Rectangle<int>;

namespace
{
struct Placed
{
    const char* name;
    juce::Component* c;
};

// Every pair of visible, non-empty controls in the list that overlap.
juce::StringArray overlaps (const std::vector<Placed>& list)
{
    juce::StringArray out;
    for (size_t i = 0; i < list.size(); ++i)
        for (size_t j = i + 1; j < list.size(); ++j)
        {
            const auto* a = list[i].c;
            const auto* b = list[j].c;
            if (a->isVisible() && b->isVisible() && ! a->getBounds().isEmpty() && ! b->getBounds().isEmpty()
                && a->getBounds().intersects (b->getBounds()))
                out.add (juce::String (list[i].name) + " " + a->getBounds().toString() + " x " + list[j].name + " "
                         + b->getBounds().toString());
        }
    return out;
}

const R windowSizes[] = { { 0, 0, 1280, 800 }, { 0, 0, 1400, 900 }, { 0, 0, 1920, 1080 }, { 0, 0, 1639, 899 } };
} // namespace

// The default window on the stage with History open and the deck comparing a
// record: the short column keeps the ask and the deck apart, the deck showing
// its loaded form; with History closed it comes back to its tall form.
TEST_F (WindowFixture, AShortStageColumnLeavesRowsOutInsteadOfStackingThem)
{
    auto w = openWindow();
    auto& t = w->headerBar.toolbar;
    w->setSize (1220, 720);
    w->headerBar.agentButton.setToggleState (true, juce::dontSendNotification);
    const auto record = root.getChildFile ("ref.wav");
    record.replaceWithText ("x");
    w->referencePlayer.referenceFile = record;
    w->referencePlayer.refBandsValid = w->referencePlayer.mixBandsValid = true;
    w->viewState.stageShown = true;
    w->stageBlend = 1.0f;
    struct Case
    {
        bool history;
        int deckHeight;
        bool verbs;
    } cases[] = { { true, 104, false }, { false, 152, true } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.history);
        w->viewState.historyOpen = c.history;
        w->resized();
        EXPECT_EQ (w->referencePlayer.getHeight(), c.deckHeight - 4);
        EXPECT_EQ (w->referencePlayer.toAgentButton.isVisible(), c.deckHeight == 152) << "the comparison rows need the tall deck";
        EXPECT_TRUE (w->promptBox.isVisible() && t.sendButton.isVisible());
        EXPECT_EQ (t.makeButton.isVisible(), c.verbs);
        EXPECT_EQ (w->contextTray.isVisible(), c.verbs);
        const std::vector<Placed> column {
            { "chat", &w->chatPanel },         { "prompt", &w->promptBox },        { "send", &t.sendButton },
            { "attach", &t.attachButton },     { "genre", &t.genreBox },           { "make", &t.makeButton },
            { "context", &w->contextTray },    { "reference", &w->referencePlayer }, { "voice", &w->voiceMicButton },
            { "history", &w->historyPanel },
        };
        EXPECT_TRUE (overlaps (column).isEmpty()) << overlaps (column).joinIntoString ("\n");
    }
}

TEST_F (WindowFixture, AgentColumnRowsSitWhereTheLayoutSaysWithoutOverlap)
{
    auto w = openWindow();
    auto& t = w->headerBar.toolbar;
    for (const auto& size : windowSizes)
    {
        SCOPED_TRACE (size.toString().toStdString());
        w->setBounds (size);
        w->headerBar.agentButton.setToggleState (true, juce::dontSendNotification);
        w->resized();
        const auto& B = w->bodyLayout;
        const std::pair<juce::Component*, R> expected[] {
            { &t.sendButton, B.sendButton },     { &t.attachButton, B.attachButton }, { &t.genreBox, B.genreBox },
            { &t.makeButton, B.makeButton },     { &t.humButton, B.humButton },       { &t.producerMenuButton, B.producerMenuButton },
            { &t.bringSongButton, B.bringSongButton }, { &t.finishButton, B.finishButton },
        };
        for (const auto& [c, r] : expected)
        {
            EXPECT_TRUE (c->isVisible());
            EXPECT_EQ (c->getBounds(), r);
            EXPECT_TRUE (r.isEmpty() || B.dropVeilRect.contains (r)) << r.toString();
        }
        // The producer menu reaches these; they take no room in the column.
        for (auto* c : std::initializer_list<juce::Component*> { &t.modelBox, &t.labButton, &t.crateButton, &t.chatsButton,
                                                                 &t.seedButton, &t.restyleButton })
            EXPECT_FALSE (c->isVisible());
        for (auto* b : t.verbButtons)
            EXPECT_FALSE (b->isVisible());
        for (auto* b : t.colorButtons)
            EXPECT_FALSE (b->isVisible());

        const std::vector<Placed> column {
            { "chat", &w->chatPanel },         { "socket", &w->headerBar.portalFoot },       { "send", &t.sendButton },
            { "attach", &t.attachButton },     { "genre", &t.genreBox },           { "make", &t.makeButton },
            { "hum", &t.humButton },           { "song", &t.bringSongButton },     { "finish", &t.finishButton },
            { "menu", &t.producerMenuButton }, { "reference", &w->referencePlayer }, { "voice", &w->voiceMicButton },
        };
        EXPECT_TRUE (overlaps (column).isEmpty()) << overlaps (column).joinIntoString ("\n");

        // Lab on: the chips flow at the column's top, above the chat.
        t.labButton.setToggleState (true, juce::dontSendNotification);
        w->resized();
        std::vector<Placed> chips { { "chat", &w->chatPanel } };
        for (auto* chip : t.labChips)
        {
            EXPECT_TRUE (chip->isVisible());
            EXPECT_TRUE (B.dropVeilRect.contains (chip->getBounds())) << chip->getBounds().toString();
            chips.push_back ({ "chip", chip });
        }
        EXPECT_TRUE (overlaps (chips).isEmpty()) << overlaps (chips).joinIntoString ("\n");
        t.labButton.setToggleState (false, juce::dontSendNotification);

        // Agent off: the whole composer goes.
        w->headerBar.agentButton.setToggleState (false, juce::dontSendNotification);
        w->resized();
        for (const auto& [c, r] : expected)
            EXPECT_FALSE (c->isVisible());
        for (auto* chip : t.labChips)
            EXPECT_FALSE (chip->isVisible());
    }
}

TEST_F (WindowFixture, TakeButtonsShowInTheDeckOnly)
{
    auto w = openWindow();
    auto& t = w->headerBar.toolbar;
    w->setBounds (0, 0, 1400, 900);
    w->resized();
    for (auto* b : { &t.keepButton, &t.passButton, &t.auditionButton, &t.explainButton })
        EXPECT_FALSE (b->isVisible());

    // The deck as the review shows it for a take on the stand.
    w->takeDesk.ownReview->deck.shown = w->takeDesk.ownReview->deck.auditionShown = true;
    w->proposalDeck.state = 1;
    w->resized();
    const auto deck = w->proposalDeck.getBounds();
    ASSERT_FALSE (deck.isEmpty());
    std::vector<Placed> row;
    for (auto* b : { &t.keepButton, &t.passButton, &t.auditionButton, &t.explainButton })
    {
        EXPECT_TRUE (b->isVisible());
        EXPECT_TRUE (deck.contains (b->getBounds())) << b->getBounds().toString();
        row.push_back ({ "take", b });
    }
    EXPECT_TRUE (overlaps (row).isEmpty()) << overlaps (row).joinIntoString ("\n");
}

TEST_F (WindowFixture, LiveColumnsSitWhereTheLayoutSaysWithoutOverlap)
{
    auto w = openWindow();
    auto& t = w->headerBar.toolbar;
    w->views.liveViewButton.setToggleState (true, juce::dontSendNotification);
    w->toggleLiveViewAction();
    ASSERT_TRUE (w->liveGrid.isVisible());
    for (const auto& size : windowSizes)
    {
        SCOPED_TRACE (size.toString().toStdString());
        w->setBounds (size);
        w->resized();
        const auto& L = w->views.area;
        ASSERT_TRUE (L.liveControlsShown);
        const std::pair<juce::Component*, R> expected[] {
            { &t.jamGenreBox, L.jamGenreBox }, { &t.jamVibeBox, L.jamVibeBox },         { &t.jamButton, L.jamButton },
            { &t.micButton, L.micButton },     { &t.bandLevelSlider, L.bandLevelSlider }, { &t.stopAllButton, L.stopAllButton },
        };
        for (const auto& [c, r] : expected)
        {
            EXPECT_TRUE (c->isVisible());
            EXPECT_EQ (c->getBounds(), r);
        }
        EXPECT_FALSE (t.toSongButton.isVisible()) << "no kept jam take";
        const std::vector<Placed> live {
            { "grid", &w->liveGrid },    { "genre", &t.jamGenreBox }, { "vibe", &t.jamVibeBox },
            { "jam", &t.jamButton },     { "mic", &t.micButton },     { "band", &t.bandLevelSlider },
            { "stop", &t.stopAllButton }, { "prev", &t.padBankPrevButton }, { "next", &t.padBankNextButton },
        };
        EXPECT_TRUE (overlaps (live).isEmpty()) << overlaps (live).joinIntoString ("\n");
    }

    // Back on the arrangement the live columns go.
    w->views.liveViewButton.setToggleState (false, juce::dontSendNotification);
    w->toggleLiveViewAction();
    for (auto* c : std::initializer_list<juce::Component*> { &t.jamGenreBox, &t.jamButton, &t.micButton, &t.stopAllButton,
                                                             &t.bandLevelSlider })
        EXPECT_FALSE (c->isVisible());
}

TEST_F (WindowFixture, TheClickKnobShowsTheMetronomeLevelInTheWideHeader)
{
    auto w = openWindow();
    w->engineLink.click.gain = 0.35f;
    w->setBounds (0, 0, 1699, 900);
    w->resized();
    EXPECT_FALSE (w->headerBar.clickKnob.isVisible());
    w->setBounds (0, 0, 1700, 900);
    w->resized();
    EXPECT_TRUE (w->headerBar.clickKnob.isVisible());
    EXPECT_NEAR (w->headerBar.clickKnob.getValue(), 0.35, 1e-6);
    EXPECT_NEAR (w->engineLink.click.gain, 0.35f, 1e-6f) << "showing the level changes nothing";
}

// The talkback's box sits in the prompt row between the attach button and the
// mic, above the reference player (and the socket row where it shows); one
// line of text gives the 50-px row, three lines the 58-px cap. The error
// toasts stand on its top edge. Without the Agent toggle it is hidden.
TEST_F (WindowFixture, ThePromptBoxSitsInThePromptRowAtEveryWindowSize)
{
    auto w = openWindow();
    auto& box = w->promptBox;

    const struct
    {
        R window;
        const char* text;
        int rowHeight;   // pH
        int socketRow;   // 46 where the socket row shows
    } cases[] {
        { { 0, 0, 1280, 800 }, "one line", 50, 0 },
        { { 0, 0, 1400, 900 }, "one line", 50, 0 },
        { { 0, 0, 1639, 899 }, "a\nb\nc", 58, 0 },
        { { 0, 0, 1640, 900 }, "one line", 50, 46 },
        { { 0, 0, 1920, 1080 }, "a\nb\nc", 58, 46 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.window.toString().toStdString() + " " + c.text);
        box.setText (c.text, false);
        w->setBounds (c.window);
        w->headerBar.agentButton.setToggleState (true, juce::dontSendNotification);
        w->resized();
        w->resized(); // the box's text height follows its new size; the row settles on the second pass
        const auto column = w->dropVeilRect;
        ASSERT_EQ (column.getWidth(), 330);
        // The row follows the box's own text height, 50 px at least, 58 at most.
        const int rowHeight = juce::jlimit (50, 58, box.getTextHeight() + 22);
        if (c.rowHeight == 58)
            EXPECT_EQ (rowHeight, 58);
        else
            EXPECT_LE (rowHeight, 52);
        const int rowTop = column.getBottom() - c.socketRow - 44 - rowHeight;
        EXPECT_TRUE (box.isVisible());
        EXPECT_EQ (box.getBounds(), R (column.getX() + 38, rowTop + 6, 330 - 150, rowHeight - 12));
        EXPECT_EQ (box.getX(), w->headerBar.toolbar.attachButton.getRight() + 6);
        EXPECT_EQ (box.getRight(), w->voiceMicButton.getX() - 4);
        EXPECT_LE (box.getBottom(), w->referencePlayer.getY());

        // Two toasts: the stack's bottom is 6 px above the box.
        w->errorStack.items.resize (2);
        w->resized();
        EXPECT_EQ (w->errorStack.getBottom(), box.getY() - 6);
        w->errorStack.items.clear();
    }

    w->headerBar.agentButton.setToggleState (false, juce::dontSendNotification);
    w->resized();
    EXPECT_FALSE (box.isVisible());
    EXPECT_TRUE (box.getBounds().isEmpty());
}

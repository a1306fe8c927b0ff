// The layout pass places the toolbar controls: the agent column's verb and
// prompt rows, the take buttons in the deck and the live view's columns, at
// the rectangles of the layout functions, without overlaps, at the common
// window sizes.
#include "MainWindowTestSupport.h"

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

TEST_F (WindowFixture, AgentColumnRowsSitWhereTheLayoutSaysWithoutOverlap)
{
    auto w = openWindow();
    auto& t = w->toolbar;
    for (const auto& size : windowSizes)
    {
        SCOPED_TRACE (size.toString().toStdString());
        w->setBounds (size);
        w->agentButton.setToggleState (true, juce::dontSendNotification);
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
            { "chat", &w->chatPanel },         { "socket", &w->portalFoot },       { "send", &t.sendButton },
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
        w->agentButton.setToggleState (false, juce::dontSendNotification);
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
    auto& t = w->toolbar;
    w->setBounds (0, 0, 1400, 900);
    w->resized();
    for (auto* b : { &t.keepButton, &t.passButton, &t.auditionButton, &t.explainButton })
        EXPECT_FALSE (b->isVisible());

    // The deck as the review shows it for a take on the stand.
    w->takeReview->deck.shown = w->takeReview->deck.auditionShown = true;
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
    auto& t = w->toolbar;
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
    EXPECT_FALSE (w->clickKnob.isVisible());
    w->setBounds (0, 0, 1700, 900);
    w->resized();
    EXPECT_TRUE (w->clickKnob.isVisible());
    EXPECT_NEAR (w->clickKnob.getValue(), 0.35, 1e-6);
    EXPECT_NEAR (w->engineLink.click.gain, 0.35f, 1e-6f) << "showing the level changes nothing";
}

// The take's buttons in the whole window: a take on the stand shows KEEP,
// PASS, Explain and the audition toggle; KEEP reads "Keeping..." until the
// producer answers; the first PASS press arms "PASS anyway"; clearing hides
// them; the tempo readout follows what is heard. Pictures go to
// MIVODAW_SHOT_DIR when it is set.
#include "MainWindowTestSupport.h"
#include "studio/TempoEdits.h"
#include "takes/TakeHunks.h"
#include "takes/TakeReview.h"

using namespace mivodaw;
using test::WindowFixture;
using test::shoot;

namespace
{
// A take 2 dB louder than the song, filed and put on the stand.
bool standLouderTake (MainComponent& w, const juce::File& root)
{
    auto take = w.session.song;
    take.masterGainDb += 2.0;
    if (! saveSong (take, root.getChildFile ("songs/_prop_" + w.session.songName + ".json")))
        return false;
    w.takeDesk.ownReview->loadTake ("_prop_" + w.session.songName);
    return w.takeStand.hasPendingTake;
}
} // namespace

TEST_F (WindowFixture, TheTakeDeckFollowsTheStand)
{
    auto w = openWindow();
    w->setSize (1600, 900);
    ASSERT_NE (w->takeDesk.ownReview, nullptr);
    auto& t = w->headerBar.toolbar;
    EXPECT_FALSE (t.keepButton.isVisible());

    ASSERT_TRUE (standLouderTake (*w, root));
    for (auto* b : { &t.keepButton, &t.passButton, &t.explainButton, &t.auditionButton })
        EXPECT_TRUE (b->isVisible()) << b->getButtonText();
    EXPECT_EQ (t.auditionButton.getButtonText(), "Audition: off");
    EXPECT_EQ (w->headerBar.statusLabel.getText(), "take pending on " + w->session.songName);
    shoot (*w, "take_on_stand.png");

    // The audition key reaches the review through the command table.
    EXPECT_TRUE (w->studio.commandTable.run ("proposal.audition"));
    EXPECT_EQ (t.auditionButton.getButtonText(), "Audition: TAKE");

    t.passButton.triggerClick();
    pump (20);
    EXPECT_EQ (t.passButton.getButtonText(), "PASS anyway");
    shoot (*w, "take_pass_armed.png");

    w->takeDesk.ownReview->clearTake();
    EXPECT_FALSE (t.keepButton.isVisible());
    EXPECT_EQ (t.passButton.getButtonText(), "PASS");

    w->takeDesk.ownReview->loadTake ("_prop_" + w->session.songName);
    t.keepButton.triggerClick();
    pump (20);
    EXPECT_EQ (t.keepButton.getButtonText(), "Keeping...");
    EXPECT_FALSE (t.passButton.isEnabled());
    shoot (*w, "take_keeping.png");
    w->takeDesk.ownReview->clearTake();
}

// The tempo readout shows what is heard: the take's tempo while the take is
// auditioned, the song's otherwise and once the take has gone.
// The take keys on a take that changes only a setting: "x" says there is
// nothing in it to hold back (there is a take on the stand); the first
// ctrl+Backspace arms PASS and opens the note box, and the second, pressed
// in that box, passes with what it holds instead of deleting a word of it.
TEST_F (WindowFixture, TheTakeKeysOnATakeOfSettings)
{
    auto w = openWindow();
    w->setSize (1600, 900);
    ASSERT_NE (w->takeDesk.ownReview, nullptr);
    ASSERT_TRUE (standLouderTake (*w, root));

    EXPECT_TRUE (w->keyPressed (juce::KeyPress ('X', 0, 'x')));
    EXPECT_EQ (w->headerBar.statusLabel.getText(), takes::noHunksInTakeText);
    EXPECT_TRUE (w->takeStand.hasPendingTake);

    const juce::KeyPress pass (juce::KeyPress::backspaceKey, juce::ModifierKeys::ctrlModifier, 0);
    EXPECT_TRUE (w->keyPressed (pass));
    EXPECT_TRUE (w->takeStand.passArmed);
    auto& box = w->proposalDeck.noteBox;
    ASSERT_TRUE (box.isVisible());
    box.setText ("too busy", false);
    EXPECT_TRUE (box.keyPressed (pass));
    EXPECT_FALSE (w->takeStand.hasPendingTake) << "passed";
    const auto request = juce::JSON::parse (w->agentLink.exchangeDir.getChildFile ("request.json"));
    EXPECT_EQ (request.getProperty ("type", {}).toString(), "reject");
    EXPECT_EQ (request.getProperty ("reason", {}).toString(), "too busy");
}

TEST_F (WindowFixture, TheTempoReadoutShowsTheTempoThatIsHeard)
{
    auto w = openWindow();
    w->setSize (1600, 900);
    ASSERT_NE (w->takeDesk.ownReview, nullptr);
    const auto songTempo = studio::bpmReadoutText (w->session.song.bpm);
    auto take = w->session.song;
    take.bpm += 8.0;
    const auto takeTempo = studio::bpmReadoutText (take.bpm);
    ASSERT_NE (songTempo, takeTempo);
    const auto takeFile = root.getChildFile ("songs/_prop_" + w->session.songName + ".json");
    const auto audition = [&] { ASSERT_TRUE (w->studio.commandTable.run ("proposal.audition")); };

    const struct
    {
        const char* step;
        std::function<void()> act;
        bool heard;
    } steps[] = {
        { "a take lands", [&] { ASSERT_TRUE (saveSong (take, takeFile)); w->takeDesk.ownReview->loadTake ("_prop_" + w->session.songName); }, false },
        { "audition on", audition, true },
        { "audition off", audition, false },
        { "audition on again", audition, true },
        { "the take is cleared while heard", [&] { w->takeDesk.ownReview->clearTake(); }, false },
    };
    for (const auto& s : steps)
    {
        SCOPED_TRACE (s.step);
        s.act();
        pump (20);
        EXPECT_EQ (w->takeStand.takeHeard(), s.heard);
        EXPECT_EQ (w->headerBar.bpmLabel.getText(), s.heard ? takeTempo : songTempo);
    }
}

TEST_F (WindowFixture, TheSurgicalBadgeFollowsTheTakeOnTheStand)
{
    auto w = openWindow();
    w->setSize (1600, 900);
    ASSERT_NE (w->takeDesk.ownReview, nullptr);
    auto& badge = w->surgicalBadge;
    EXPECT_FALSE (badge.isVisible());

    auto take = w->session.song;
    take.masterGainDb += 2.0;
    ASSERT_TRUE (saveSong (take, root.getChildFile ("songs/_prop_" + w->session.songName + ".json")));

    // A take without a verdict leaves the badge hidden.
    w->takeDesk.ownReview->loadTake ("_prop_" + w->session.songName);
    ASSERT_TRUE (w->takeStand.hasPendingTake);
    EXPECT_FALSE (badge.isVisible());
    w->takeDesk.ownReview->clearTake();

    w->takeStand.takeVerification = juce::JSON::parse (R"({"note_changes": 3, "receipts": ["bass: 3 notes"]})");
    w->takeDesk.ownReview->loadTake ("_prop_" + w->session.songName);
    ASSERT_TRUE (w->takeStand.hasPendingTake);
    EXPECT_EQ (badge.text, "SURGICAL: 3 notes");
    EXPECT_TRUE (badge.isVisible());
    EXPECT_TRUE (badge.getTooltip().startsWith ("bass: 3 notes\n"));
    EXPECT_TRUE (badge.getTooltip().contains ("click: HEAR the null"));
    // Seated inside the deck, clear of the take's buttons.
    const auto deck = w->proposalDeck.getBounds();
    EXPECT_TRUE (deck.contains (badge.getBounds())) << badge.getBounds().toString() << " in " << deck.toString();
    EXPECT_EQ (badge.getHeight(), 24);
    const auto& t = w->headerBar.toolbar;
    for (const juce::Component* b : { (const juce::Component*) &t.keepButton, (const juce::Component*) &t.passButton,
                                      (const juce::Component*) &t.auditionButton, (const juce::Component*) &t.explainButton })
        EXPECT_FALSE (b->isVisible() && b->getBounds().intersects (badge.getBounds())) << b->getBounds().toString();
    // A relayout keeps it where it was.
    const auto seated = badge.getBounds();
    w->resized();
    EXPECT_EQ (badge.getBounds(), seated);
    shoot (*w, "take_badge.png");

    w->takeDesk.ownReview->clearTake();
    EXPECT_FALSE (badge.isVisible());
    EXPECT_TRUE (badge.text.isEmpty());
    EXPECT_TRUE (badge.getTooltip().isEmpty());
}

TEST_F (WindowFixture, TheTakeButtonsRideTheDeckAtEveryWindowSize)
{
    auto w = openWindow();
    w->setSize (1600, 900);
    auto& t = w->headerBar.toolbar;
    ASSERT_TRUE (standLouderTake (*w, root));

    // Only the window's size changes here, never the stand: the buttons
    // follow the deck to its seats for that size.
    juce::Rectangle<int> decks[2];
    int sizeIndex = 0;
    for (auto [width, height] : { std::pair { 1600, 900 }, { 1180, 760 } })
    {
        SCOPED_TRACE (width);
        w->setSize (width, height);
        const auto deck = w->proposalDeck.getBounds();
        decks[sizeIndex++] = deck;
        ASSERT_TRUE (w->proposalDeck.isVisible());
        chat::DeckLayoutIn slots; // the deck's own slots for its four buttons
        slots.bounds = deck;
        slots.keepShown = slots.passShown = slots.auditionShown = slots.explainShown = true;
        const auto seats = chat::layoutDeck (slots);
        const std::pair<juce::Button*, juce::Rectangle<int>> expected[] {
            { &t.keepButton, seats.keep }, { &t.passButton, seats.pass }, { &t.auditionButton, seats.audition },
            { &t.explainButton, seats.explain } };
        for (const auto& [button, seat] : expected)
        {
            ASSERT_FALSE (seat.isEmpty()) << button->getButtonText();
            EXPECT_TRUE (button->isVisible()) << button->getButtonText();
            EXPECT_EQ (button->getBounds(), seat) << button->getButtonText();
            EXPECT_TRUE (deck.contains (button->getBounds())) << button->getButtonText();
        }
    }
    EXPECT_NE (decks[0], decks[1]) << "the deck moves or resizes with the window";

    // A button the review hides stays hidden through later layouts.
    w->takeDesk.ownReview->deck.auditionShown = false;
    w->takeDesk.showTakeDeck();
    EXPECT_FALSE (t.auditionButton.isVisible());
    w->setSize (1500, 850);
    EXPECT_FALSE (t.auditionButton.isVisible());
    EXPECT_TRUE (t.keepButton.isVisible());
    w->takeDesk.ownReview->clearTake();
    EXPECT_FALSE (t.keepButton.isVisible());
}

TEST_F (WindowFixture, PlayTakePlaysTheRenderOnThePreviewPlayer)
{
    auto w = openWindow();
    const auto name = w->session.songName;
    auto take = w->session.song;
    take.masterGainDb += 2.0;
    ASSERT_TRUE (saveSong (take, root.getChildFile ("songs/_prop_" + name + ".json")));
    w->takeDesk.ownReview->loadTake ("_prop_" + name);

    w->takeDesk.ownReview->playRenderedTakeAction();
    EXPECT_EQ (w->headerBar.statusLabel.getText(), "no rendered take to play yet");

    const auto render = root.getChildFile ("songs/_prop_" + name + ".wav");
    {
        juce::AudioBuffer<float> buffer (1, 4410);
        buffer.clear();
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (new juce::FileOutputStream (render), 44100.0, 1, 16, {}, 0));
        ASSERT_NE (writer, nullptr);
        writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples());
    }
    w->takeDesk.ownReview->playRenderedTakeAction();
    EXPECT_EQ (w->headerBar.statusLabel.getText(), "playing _prop_" + name + ".wav");
    ASSERT_NE (w->actions.previewPlayer, nullptr) << "created by its first use";
    EXPECT_TRUE (w->actions.previewPlayingAction());
    w->actions.endAuditionAction();
    w->takeDesk.ownReview->clearTake();
}

// The take buttons are raised on every layout pass; the console and the song
// picker, which cover the whole window, must stay over them.
TEST_F (WindowFixture, TheConsoleStaysOverTheTakeButtonsThroughLayouts)
{
    auto w = openWindow();
    w->setSize (1600, 900);
    auto& t = w->headerBar.toolbar;
    ASSERT_TRUE (standLouderTake (*w, root));
    ASSERT_TRUE (t.keepButton.isVisible());

    w->actions.showAgentConsole();
    ASSERT_NE (w->agentConsole, nullptr);
    const auto over = [&] (juce::Component& top, juce::Component& under)
    { return w->getIndexOfChildComponent (&top) > w->getIndexOfChildComponent (&under); };
    for (auto [width, height] : { std::pair { 1180, 760 }, { 1600, 900 } })
    {
        w->setSize (width, height);
        w->takeDesk.showTakeDeck();
        ASSERT_TRUE (t.keepButton.isVisible());
        EXPECT_TRUE (over (*w->agentConsole, t.keepButton)) << width;
        EXPECT_TRUE (over (*w->agentConsole, t.passButton)) << width;
        EXPECT_TRUE (over (*w->agentConsole, w->surgicalBadge)) << width;
    }
}

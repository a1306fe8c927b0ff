// The proposal deck in the whole window: it follows the take stand's mode,
// shows what the take changes, holds items back from KEEP through its bar,
// and its note box arms, disarms and sends PASS.
#include "MainWindowTestSupport.h"
#include "base/ActivitySink.h"
#include "takes/TakeReview.h"

using namespace mivodaw;
using test::WindowFixture;

namespace
{
void saveDeckPicture (const juce::Image& image, const juce::String& name)
{
    auto f = juce::File (juce::SystemStats::getEnvironmentVariable ("MIVODAW_TEST_ARTIFACTS", test::makeTempFolder ("shots").getFullPathName()))
                 .getChildFile (name);
    f.getParentDirectory().createDirectory();
    f.deleteFile();
    juce::FileOutputStream out (f);
    juce::PNGImageFormat().writeImageToStream (image, out);
}

SongNote deckNote (double start, int pitch)
{
    SongNote n;
    n.start = start;
    n.pitch = pitch;
    n.len = 1.0;
    return n;
}

// A take that adds two notes to the first track and removes the second track's notes.
void stageTake (MainComponent& w, const juce::File& root)
{
    auto take = w.session.song;
    ASSERT_GE (take.tracks.size(), 2u);
    take.tracks[0].notes.push_back (deckNote (16.0, 40));
    take.tracks[0].notes.push_back (deckNote (20.0, 43));
    take.tracks[1].notes.clear();
    ASSERT_TRUE (saveSong (take, root.getChildFile ("songs/_prop_" + w.session.songName + ".json")));
    w.takeDesk.ownReview->loadTake ("_prop_" + w.session.songName);
    ASSERT_TRUE (w.takeStand.hasPendingTake);
}
} // namespace

TEST_F (WindowFixture, TheDeckShowsTheTakeOnTheStandAndHidesWithIt)
{
    auto w = openWindow();
    w->setSize (1440, 900);
    ASSERT_NE (w->takeDesk.ownReview, nullptr);
    auto& deck = w->proposalDeck;
    EXPECT_EQ (deck.mode, 0);
    ASSERT_GE (w->session.song.tracks.size(), 2u);
    const auto first = w->session.song.tracks[0].name;
    const int removed = (int) w->session.song.tracks[1].notes.size();
    stageTake (*w, root);

    EXPECT_EQ (deck.mode, 2);
    EXPECT_TRUE (deck.isVisible());
    ASSERT_GE (deck.trackChips.size(), 1u);
    EXPECT_EQ (deck.trackChips[0].text, first + " +2");
    EXPECT_EQ (deck.notesAdded, 2);
    EXPECT_EQ (deck.notesRemoved + deck.notesChanged, removed);
    EXPECT_EQ (deck.spanStartBeat, std::min (16.0, deck.spanStartBeat));
    EXPECT_TRUE (deck.spanLabel.startsWith ("b"));

    // Two items or more: the bar shows, and holding one back reads on KEEP.
    ASSERT_GE (w->takeStand.cherryItems.size(), 2);
    EXPECT_TRUE (deck.itemsBar.isVisible());
    EXPECT_EQ (deck.getHeight(), 66);
    deck.itemsBar.onToggle (0);
    EXPECT_EQ (w->headerBar.toolbar.keepButton.getButtonText(), chat::keepButtonText (w->takeStand.cherryItems.size(), 1));
    EXPECT_EQ (deck.itemsBar.heldBack, std::set<int> { 0 });
    EXPECT_TRUE (pumpUntil ([&] { return deck.getAlpha() > 0.99f; }, 5000)); // the fade-in
    saveDeckPicture (w->createComponentSnapshot (w->getLocalBounds()), "window_take_on_stand.png");

    // Auditioned: mode 3; cleared: the deck goes and the window lays out without it.
    EXPECT_TRUE (w->studio.commandTable.run ("proposal.audition"));
    EXPECT_EQ (deck.mode, 3);
    w->takeDesk.ownReview->clearTake();
    EXPECT_TRUE (deck.trackChips.empty()); // the take's data goes at once, the deck fades out
    EXPECT_TRUE (pumpUntil ([&] { return deck.mode == 0; }, 5000));
    EXPECT_FALSE (deck.isVisible());
    EXPECT_FALSE (deck.itemsBar.isVisible());
}

TEST_F (WindowFixture, PassOpensTheNoteBoxEscapeDisarmsAndAChipPasses)
{
    auto w = openWindow();
    w->setSize (1440, 900);
    auto& deck = w->proposalDeck;
    auto& pass = w->headerBar.toolbar.passButton;
    stageTake (*w, root);

    pass.triggerClick();
    pump (20);
    EXPECT_TRUE (deck.noteOpen);
    EXPECT_TRUE (deck.noteBox.isVisible());
    EXPECT_EQ (pass.getButtonText(), "PASS anyway");
    EXPECT_EQ (deck.reasonChipAreas.size(), 4u);
    pumpUntil ([&] { return deck.getAlpha() > 0.99f; }, 5000);
    saveDeckPicture (w->createComponentSnapshot (w->getLocalBounds()), "window_note_box.png");

    // Escape keeps the take and disarms PASS: the next press opens the box again.
    deck.noteBox.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    pump (20);
    EXPECT_FALSE (deck.noteOpen);
    EXPECT_TRUE (w->takeStand.hasPendingTake);
    EXPECT_EQ (pass.getButtonText(), "PASS");
    pass.triggerClick();
    pump (20);
    EXPECT_TRUE (deck.noteOpen);

    // A reason chip passes the take with its text.
    juce::String reason;
    deck.onNote = [&, send = deck.onNote] (const juce::String& text)
    {
        reason = text;
        if (send)
            send (text);
    };
    const auto chip = deck.reasonChipAreas[1].getCentre().toFloat();
    deck.mouseUp (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), chip, {}, 0, 0, 0, 0, 0, &deck, &deck, juce::Time(), chip,
                                    juce::Time(), 1, false));
    pump (20);
    EXPECT_EQ (reason, "wrong groove");
    EXPECT_FALSE (w->takeStand.hasPendingTake);
    EXPECT_FALSE (deck.noteOpen);
    EXPECT_EQ (pass.getButtonText(), "PASS");
}

TEST_F (WindowFixture, TheProducersReadingsOfTheTakeReachTheDeck)
{
    auto w = openWindow();
    w->setSize (1440, 900);
    auto& deck = w->proposalDeck;
    auto& r = w->agentLink.events.readouts;
    EXPECT_EQ (r.proBad, -1); // no pro court heard yet

    // Readings without a take on show are not kept for the next one.
    r.applyGate (juce::JSON::parse (R"({"gate": "hold"})"));
    w->studio.agentHooks.onReviewReadouts();
    EXPECT_TRUE (deck.gateVerdict.isEmpty());

    stageTake (*w, root);
    r.applyCourts (juce::JSON::parse (R"({"key_ok": true, "in_key_pct": 0.84, "flow_ok": false, "holes": 2})"));
    r.applyCourts (juce::JSON::parse (R"({"pro_bad": 1, "pro_axes": "width"})"));
    r.applyQuality (juce::JSON::parse (R"({"world_class": false, "hard": ["a"]})"));
    r.applyGate (juce::JSON::parse (R"({"gate": "pass"})"));
    r.applyTakeEars (juce::JSON::parse (R"({"peak": -0.5, "lufs": -9.25, "clipped": 0})"), 4242);
    w->studio.agentHooks.onReviewReadouts();

    EXPECT_TRUE (deck.courtsShown && deck.qualityShown && deck.earsShown);
    EXPECT_FALSE (deck.flowOk);
    EXPECT_EQ (deck.holes, 2);
    EXPECT_DOUBLE_EQ (deck.inKeyPct, 0.84);
    EXPECT_EQ (deck.hardTraps, 1);
    EXPECT_EQ (deck.proBad, 1);
    EXPECT_EQ (deck.gateVerdict, "pass");
    EXPECT_EQ (deck.earsAt, 4242u);
    EXPECT_DOUBLE_EQ (deck.earsLufs, -9.25); // the factory's loudness readout
    EXPECT_EQ (chat::checksSectionWidth (deck), 120 + 30 + 30 + 44 + 10);

    // A newer version of the take makes the reading stale.
    r.ears.stale = true;
    w->studio.agentHooks.onReviewReadouts();
    EXPECT_TRUE (deck.earsStale);
    pumpUntil ([&] { return deck.getAlpha() > 0.99f; }, 5000);
    saveDeckPicture (w->createComponentSnapshot (w->proposalDeck.getBounds().expanded (4)), "window_deck_readings.png");

    // The take cleared: everything goes with it.
    w->takeDesk.ownReview->clearTake();
    EXPECT_FALSE (deck.courtsShown || deck.qualityShown || deck.earsShown);
    EXPECT_EQ (deck.proBad, -1);
}

TEST_F (WindowFixture, ConversationsSwitchReplayAndWaitForTheVerdict)
{
    auto w = openWindow();
    w->setSize (1440, 900);
    const auto song = w->session.songName;
    const auto folder = root.getChildFile ("songs/.chat");
    folder.createDirectory();
    juce::StringArray log;
    for (int i = 0; i < 75; ++i)
        log.add (i % 2 == 0 ? "{\"role\": \"user\", \"text\": \"ask " + juce::String (i) + "\", \"t\": " + juce::String (100 + i) + "}"
                            : "{\"role\": \"agent\", \"text\": \"reply " + juce::String (i) + "\", \"t\": " + juce::String (100 + i) + "}");
    log.add ("{broken");
    folder.getChildFile (song + "~c1.jsonl").replaceWithText (log.joinIntoString ("\n"), false, false, "\n");

    EXPECT_EQ (w->agentLink.requests.conversationId, "main");
    w->switchConversation ("c1");
    EXPECT_EQ (w->agentLink.requests.conversationId, "c1");
    EXPECT_EQ (folder.getChildFile (song + ".conv").loadFileAsString(), "c1");
    EXPECT_EQ (w->headerBar.statusLabel.getText(), "fresh conversation - this project's other chats stay saved");
    const auto& entries = w->chatPanel.entries;
    ASSERT_GE (entries.size(), 61u);
    juce::StringArray texts;
    for (const auto& e : entries)
        texts.add (e.text);
    EXPECT_TRUE (texts.contains ("75 earlier messages on this project (replaying the last 60) - the conversation continues"));
    EXPECT_TRUE (texts.contains ("ask 16"));
    EXPECT_FALSE (texts.contains ("reply 13"));
    EXPECT_TRUE (activitySink().recordedTexts().contains ("[ui] skipped 1 unreadable lines of this conversation"));

    // Back to main: an empty log clears the transcript.
    w->switchConversation ("main");
    EXPECT_EQ (w->headerBar.statusLabel.getText(), "back to the main conversation");
    EXPECT_EQ (folder.getChildFile (song + ".conv").loadFileAsString(), "main");

    // A take on the stand holds the conversation where it is.
    stageTake (*w, root);
    w->switchConversation ("c1");
    EXPECT_EQ (w->agentLink.requests.conversationId, "main");
    EXPECT_TRUE (activitySink().recordedTexts().contains ("[ui] resolve the pending take first (KEEP/PASS)"));

    // The header's Chats button reaches the menu.
    w->actions.showConvsMenu();
    pump (50);
    if (auto* modal = juce::Component::getCurrentlyModalComponent())
        modal->exitModalState (0);
    pump (20);
}

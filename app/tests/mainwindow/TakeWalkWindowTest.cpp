// What a take changes, in the whole window: the deck's chips and span, the
// hear strip's sketch, the ruler's hunk marks with the focused and the
// hovered hunk, a held hunk, and the loop commands (ctrl+L, the Loop button).
// Pictures go to MIVODAW_SHOT_DIR when it is set.
#include "MainWindowTestSupport.h"
#include "roll/MidiCard.h"
#include "takes/TakeReview.h"

using namespace mivodaw;
using test::WindowFixture;
using test::shoot;

namespace
{
SongNote walkNote (double start, int pitch, double len = 1.0)
{
    SongNote n;
    n.start = start;
    n.pitch = pitch;
    n.len = len;
    return n;
}
} // namespace

TEST_F (WindowFixture, TheTakesHunksOnTheDeckTheRulerAndTheStatusLine)
{
    auto w = openWindow();
    w->setSize (1600, 900);
    ASSERT_NE (w->takeDesk.ownReview, nullptr);
    const auto& song = w->session.song;
    ASSERT_GE (song.tracks.size(), 2u);

    // Three notes added at bar 3 of the first track, two at bar 7 of the second.
    auto take = song;
    for (double b : { 8.0, 9.0, 10.0 })
        take.tracks[0].notes.push_back (walkNote (b, 76, 0.5));
    take.tracks[1].notes.push_back (walkNote (24.0, 30));
    take.tracks[1].notes.push_back (walkNote (25.0, 31));
    ASSERT_TRUE (saveSong (take, root.getChildFile ("songs/_prop_" + w->session.songName + ".json")));
    w->hearStrip.reset ({});
    w->takeDesk.ownReview->loadTake ("_prop_" + w->session.songName);
    ASSERT_TRUE (w->takeStand.hasPendingTake);

    // The deck: one chip per track, the span over the take's bars.
    auto& deck = w->proposalDeck;
    ASSERT_EQ (deck.trackChips.size(), 2u);
    EXPECT_EQ (deck.trackChips[0].text, song.tracks[0].name + " +3");
    EXPECT_EQ (deck.trackChips[1].text, song.tracks[1].name + " +2");
    EXPECT_EQ (deck.notesAdded, 5);
    EXPECT_EQ (deck.spanStartBeat, 8.0);
    EXPECT_EQ (deck.spanEndBeat, 26.0);
    EXPECT_EQ (deck.spanLabel, "b3-7");
    EXPECT_TRUE (pumpUntil ([&] { return deck.getAlpha() > 0.99f; }, 5000)); // the fade-in
    shoot (deck, "take_deck_chips.png");

    // No render of the take: the hear strip shows its sketch.
    EXPECT_EQ (w->takeStand.hearStripSource, 1);
    EXPECT_EQ ((int) w->hearStrip.grid.size(), 14);
    EXPECT_EQ (w->hearStrip.caption, "TAKE (sketch) - " + w->session.songName);

    // The ruler marks both hunks; the walk focuses the first and loops it.
    auto& ruler = w->views.ruler;
    ASSERT_EQ (ruler.hunkSpans.size(), 2u);
    EXPECT_EQ (ruler.focusedHunk, -1);
    w->engineLink.seek (0);
    ASSERT_TRUE (w->studio.commandTable.run ("walk.next"));
    EXPECT_EQ (ruler.focusedHunk, 0);
    EXPECT_EQ (ruler.loopStart, 8.0);
    EXPECT_EQ (ruler.loopEnd, 12.0);
    EXPECT_TRUE (w->headerBar.loopButton.getToggleState());
    EXPECT_TRUE (w->headerBar.statusLabel.getText().startsWith ("HUNK 1/2 - " + song.tracks[0].name + " - bar 3 - +3"))
        << w->headerBar.statusLabel.getText();
    shoot (*w, "take_walk_focus.png");

    // The deck's walker: ">" and "<" step through the take's hunks.
    const auto clickDeck = [&] (juce::Rectangle<int> area)
    {
        const auto at = area.getCentre().toFloat();
        const juce::MouseEvent up (juce::Desktop::getInstance().getMainMouseSource(), at, {}, 0, 0, 0, 0, 0, &deck, &deck,
                                   juce::Time(), at, juce::Time(), 1, false);
        deck.mouseUp (up);
    };
    deck.repaint();
    pump (50);
    ASSERT_FALSE (deck.nextHunkArea.isEmpty()) << "the walker is painted";
    clickDeck (deck.nextHunkArea);
    EXPECT_EQ (ruler.focusedHunk, 1);
    EXPECT_EQ (ruler.loopStart, 24.0);
    EXPECT_TRUE (w->headerBar.statusLabel.getText().startsWith ("HUNK 2/2 - " + song.tracks[1].name)) << w->headerBar.statusLabel.getText();
    clickDeck (deck.prevHunkArea);
    EXPECT_EQ (ruler.focusedHunk, 0);
    EXPECT_EQ (ruler.loopStart, 8.0);
    EXPECT_TRUE (w->headerBar.statusLabel.getText().startsWith ("HUNK 1/2 - ")) << w->headerBar.statusLabel.getText();

    // "x" holds it back; a card hovered highlights its track's hunk.
    ASSERT_TRUE (w->studio.commandTable.run ("walk.drop"));
    EXPECT_TRUE (w->headerBar.statusLabel.getText().startsWith ("hunk DROPPED from the take (3 notes; 3 held back)"));
    auto* card = dynamic_cast<MidiCard*> (w->takeCards.liveCard (song.tracks[1].name));
    ASSERT_NE (card, nullptr) << "the take's live card for the second track";
    const auto inside = card->getLocalBounds().getCentre().toFloat();
    const juce::MouseEvent over (juce::Desktop::getInstance().getMainMouseSource(), inside, {}, 0, 0, 0, 0, 0, card, card, juce::Time(),
                                 inside, juce::Time(), 0, false);
    card->mouseEnter (over);
    EXPECT_EQ (ruler.highlightStart, 24.0);
    EXPECT_EQ (ruler.highlightEnd, 28.0);
    pump (50);
    shoot (*w, "take_walk_focus_held.png");
    card->mouseExit (over);
    EXPECT_EQ (ruler.highlightStart, -1.0);

    // ctrl+L over selected notes, then the Loop button off and on again.
    auto& selection = w->laneStack.binder.selection;
    selection.noteSelection.clear();
    EXPECT_FALSE (w->studio.commandTable.run ("transport.loopSelection"));
    selection.toggleNote (0, 0);
    const auto& first = song.tracks[0].notes[0];
    ASSERT_TRUE (w->studio.commandTable.run ("transport.loopSelection"));
    EXPECT_EQ (ruler.loopStart, std::floor (first.start / 4) * 4);
    EXPECT_EQ (ruler.focusedHunk, -1) << "the loop moved away from the focused hunk";
    EXPECT_TRUE (w->headerBar.statusLabel.getText().startsWith ("loop -> the selection (bars "));
    w->headerBar.loopButton.triggerClick();
    pump (20);
    EXPECT_FALSE (w->headerBar.loopButton.getToggleState());
    EXPECT_FALSE (w->engineLink.loopOn);
    w->headerBar.loopButton.triggerClick();
    pump (20);
    EXPECT_TRUE (w->engineLink.loopOn);

    // A loop drawn on the ruler: away from the hunks the focus mark goes, back
    // on the focused hunk it returns; a cleared loop turns the Loop button off.
    struct RulerLoop
    {
        double start, end;
        int focused;
        bool looping;
    };
    for (const auto& c : { RulerLoop { 0.0, 4.0, -1, true }, RulerLoop { 8.0, 12.0, 0, true },
                           RulerLoop { -1.0, -1.0, -1, false }, RulerLoop { 8.0, 12.0, 0, true } })
    {
        ruler.loopStart = c.start;
        ruler.loopEnd = c.end;
        ASSERT_TRUE (ruler.onLoopChanged);
        ruler.onLoopChanged (c.start, c.end);
        EXPECT_EQ (ruler.focusedHunk, c.focused) << c.start << ".." << c.end;
        EXPECT_EQ (w->headerBar.loopButton.getToggleState(), c.looping) << c.start << ".." << c.end;
        EXPECT_EQ (w->engineLink.loopOn, c.looping) << c.start << ".." << c.end;
        EXPECT_EQ (w->engineLink.loopStart, c.start);
    }

    // The take leaves: the marks go.
    w->takeDesk.ownReview->clearTake();
    EXPECT_TRUE (ruler.hunkSpans.empty());
}

TEST_F (WindowFixture, ATakeCardHearsItsHunkAndHoldsItsNotes)
{
    auto w = openWindow();
    w->setSize (1440, 900);
    ASSERT_NE (w->takeDesk.ownReview, nullptr);
    const auto& song = w->session.song;
    ASSERT_GE (song.tracks.size(), 2u);

    // Three notes added to the first track at bar 3; the second track only
    // changes its level (a card with no range).
    auto take = song;
    for (double b : { 8.0, 9.0, 10.0 })
        take.tracks[0].notes.push_back (walkNote (b, 76, 0.5));
    take.tracks[1].gainDb = song.tracks[1].gainDb - 3.0;
    ASSERT_TRUE (saveSong (take, root.getChildFile ("songs/_prop_" + w->session.songName + ".json")));
    w->takeDesk.ownReview->loadTake ("_prop_" + w->session.songName);
    ASSERT_TRUE (w->takeStand.hasPendingTake);
    ASSERT_FALSE (w->takeStand.auditioningTake);

    auto* notes = dynamic_cast<MidiCard*> (w->takeCards.liveCard (song.tracks[0].name));
    auto* level = dynamic_cast<MidiCard*> (w->takeCards.liveCard (song.tracks[1].name));
    ASSERT_NE (notes, nullptr);
    ASSERT_NE (level, nullptr);
    ASSERT_TRUE (notes->onHear) << "live cards offer their hear button";

    // Hearing the level card: nothing to focus, the take stays unheard.
    level->onHear (song.tracks[1].name);
    EXPECT_EQ (w->headerBar.statusLabel.getText(), "this card changes no range - only settings (cmd+U hears the whole take)");
    EXPECT_FALSE (w->takeStand.auditioningTake);
    EXPECT_FALSE (w->engineLink.isPlaying());

    // Hearing the notes card: its hunk looped and focused, the take auditioned
    // and the transport running from the hunk.
    w->engineLink.seek (0);
    notes->onHear (song.tracks[0].name);
    EXPECT_TRUE (w->headerBar.statusLabel.getText().startsWith ("HUNK 1/1 - " + song.tracks[0].name + " - bar 3")) << w->headerBar.statusLabel.getText();
    EXPECT_EQ (w->engineLink.loopStart, 8.0);
    EXPECT_EQ (w->engineLink.loopEnd, 12.0);
    EXPECT_TRUE (w->engineLink.loopOn);
    EXPECT_TRUE (w->takeStand.auditioningTake);
    EXPECT_TRUE (w->engineLink.isPlaying());
    EXPECT_EQ (w->views.ruler.focusedHunk, 0);
    // Heard again while it plays: still auditioned, still playing.
    notes->onHear (song.tracks[0].name);
    EXPECT_TRUE (w->takeStand.auditioningTake);
    EXPECT_TRUE (w->engineLink.isPlaying());
    w->stopPlayback();

    // A right-click on the card's second take note holds it back: the card
    // marks it; again, and it is given back.
    ASSERT_TRUE (notes->onHold);
    notes->onHold (song.tracks[0].name, 1);
    EXPECT_EQ (w->takeStand.heldBackNotes[song.tracks[0].name].size(), 1u);
    EXPECT_EQ (notes->state.heldNotes, std::vector<size_t> { 1 });
    pump (50);
    shoot (*w, "take_card_held_note.png");
    notes->onHold (song.tracks[0].name, 1);
    EXPECT_TRUE (notes->state.heldNotes.empty());
    EXPECT_TRUE (w->takeStand.heldBackNotes[song.tracks[0].name].empty());
    // "x" on the focused hunk holds all three; the card marks them all.
    notes->onHear (song.tracks[0].name);
    w->stopPlayback();
    ASSERT_TRUE (w->studio.commandTable.run ("walk.drop"));
    EXPECT_EQ (notes->state.heldNotes, (std::vector<size_t> { 0, 1, 2 }));
}

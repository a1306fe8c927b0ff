// The agent-first view: F4 in and out (the lanes back, the Agent button
// left on), the rails' selection cards on the way in, the inspector toggle's
// pointing and status lines, the lane-notes key, the block copy test, the
// rails' producers (ears, the verdict's freeze) and the picture of both
// rails at 1920x1080 (MIVODAW_SHOT_DIR).
#include "MainWindowTestSupport.h"
#include "Support/FakeClocks.h"

using mivodaw::test::WindowFixture;

namespace
{
juce::StringArray railTexts (const ActionRail& rail)
{
    // One text per card in rail order, so comparing the list checks the order and the number of
    // cards as well as the wording.
    juce::StringArray s;
    for (const auto* c : rail.cards)
        s.add (rails::copyText (*c));
    return s;
}

// Reads the label in the header, so a line set through studio.statusLine has to get as far as the
// window to be seen here.
juce::String status (MainComponent& w) { return w.headerBar.statusLabel.getText(); }
} // namespace

TEST_F (WindowFixture, F4TogglesTheAgentViewAndItsSelectionCards)
{
    auto w = openWindow();
    w->setBounds (0, 0, 1920, 1080);
    auto& song = w->session.song;
    ASSERT_GE (song.tracks.size(), 2u);
    auto& commands = w->studio.commandTable;

    // No pointed track: no selection card on the way in, old ones removed.
    w->laneStack.binder.selection.selectedTrack = -1;
    // Lane 0 is selected although no track is pointed. The card raised for it next must go on
    // entry, and must not be built again from the lane selection alone.
    w->laneStack.binder.selection.laneSelection = { 0 };
    w->actionRail.showRackCard (song, { 0 });
    ASSERT_EQ (w->actionRail.cardCount(), 1);
    ASSERT_TRUE (commands.run ("view.agentMode"));
    EXPECT_TRUE (w->agentMode());
    EXPECT_EQ (w->actionRail.cardCount(), 0);
    EXPECT_TRUE (w->headerBar.agentButton.getToggleState());

    // The same command leads out again, and the lanes must come back.
    ASSERT_TRUE (commands.run ("view.agentMode"));
    EXPECT_FALSE (w->agentMode());
    for (auto* lane : w->lanes)
        EXPECT_TRUE (lane->isVisible());
    EXPECT_TRUE (w->headerBar.agentButton.getToggleState()) << "leaving keeps the Agent button on";

    // A pointed track and the master chain selected: both rails get cards.
    mivodaw::SongBus bus;
    // Makes sure the song has a bus for the "selected buses" card that is expected on the second
    // rail.
    bus.id = "verb";
    song.buses.push_back (bus);
    w->laneStack.binder.selection.selectedTrack = 1;
    w->laneStack.binder.selection.laneSelection = { 1 };
    // The selections are set before the view is entered, because the selection cards are raised on
    // the way in.
    w->chainSelected = true;
    w->setAgentMode (true);
    ASSERT_EQ (w->actionRail.cardCount(), 1);
    EXPECT_TRUE (w->actionRail.cards[0]->isSelectionCard);
    EXPECT_EQ (w->actionRail.cards[0]->subject, song.tracks[1].name);
    EXPECT_EQ (railTexts (w->actionRailB), juce::StringArray ({ "selected master: selected chain", "selected buses: returns" }));
    w->setAgentMode (true); // already on: nothing changes
    EXPECT_EQ (w->actionRail.cardCount(), 1);
    w->setAgentMode (false);
}

TEST_F (WindowFixture, InspectorPointsATrackAndSaysSo)
{
    auto w = openWindow();
    w->setBounds (0, 0, 1600, 900);
    auto& sel = w->laneStack.binder.selection;
    const int tracks = (int) w->session.song.tracks.size();
    ASSERT_GE (tracks, 1);

    const struct
    {
        const char* what;
        // pointedBefore goes into rollTrackIndex and pointedAfter is the lane that must end up
        // selected. An index past the end falls back to the last track: with 3 tracks, 8 becomes
        // 2.
        int pointedBefore, pointedAfter;
    } rows[] { { "the pointed track", 0, 0 }, { "past the end: the last", tracks + 5, tracks - 1 } };
    for (const auto& r : rows)
    {
        SCOPED_TRACE (r.what);
        // Closing the inspector keeps the selection, so without this reset the second row would
        // start with the first row's lane still selected.
        sel.laneSelection.clear();
        sel.selectedTrack = -1;
        w->rollTrackIndex = r.pointedBefore;
        w->toggleInspectorAction();
        EXPECT_TRUE (w->viewState.inspectorOpen);
        EXPECT_EQ (status (*w), "INSPECTOR - the pointed lane's cards (I closes)");
        EXPECT_EQ (sel.laneSelection, std::set<int> ({ r.pointedAfter }));
        EXPECT_EQ (sel.selectedTrack, r.pointedAfter);
        // The second toggle closes the inspector, which also leaves it closed for the next row,
        // whose first toggle has to open it.
        w->toggleInspectorAction();
        EXPECT_FALSE (w->viewState.inspectorOpen);
        EXPECT_EQ (status (*w), "inspector closed");
        EXPECT_EQ (sel.laneSelection, std::set<int> ({ r.pointedAfter })) << "closing keeps the selection";
    }

    // An empty song: nothing pointed, the same line.
    w->session.song.tracks.clear();
    sel.laneSelection.clear();
    sel.selectedTrack = -1;
    // With no tracks, falling back to the last one would give index -1. The selection must stay
    // empty instead, while the inspector still opens with its usual line.
    w->toggleInspectorAction();
    EXPECT_TRUE (sel.laneSelection.empty());
    EXPECT_EQ (status (*w), "INSPECTOR - the pointed lane's cards (I closes)");
}

TEST_F (WindowFixture, TypingMenuSetsVelocityAndBaseNoteSilently)
{
    auto w = openWindow();
    // A marker text: a message from either menu item would replace it, and the check at the end of
    // each row would fail.
    w->studio.statusLine.set ("before");
    const struct
    {
        const char* what;
        bool octave;
        // Out-of-range values are clamped, not refused. Velocity stays within 12 to 127, so 0
        // gives 12 and 200 gives 127; the base note stays within 12 to 96, so -5 gives 12 and 127
        // gives 96. Despite its name, typingOctave holds a note number, such as 48 for "A = C3".
        int value, expected;
    } rows[] { { "velocity 64", false, 64, 64 },        { "velocity 127", false, 127, 127 },
               { "velocity 100", false, 100, 100 },     { "velocity past the top", false, 200, 127 },
               { "velocity below the floor", false, 0, 12 },
               { "A = C1", true, 24, 24 },              { "A = C5", true, 72, 72 },
               { "A = C3", true, 48, 48 },              { "note past the top", true, 127, 96 },
               { "note below the floor", true, -5, 12 } };
    for (const auto& r : rows)
    {
        SCOPED_TRACE (r.what);
        // Taken afresh for each row, since the settings carry over from one row to the next. The
        // row's call may change one of them and must leave the other as it was here.
        const int velocityBefore = w->typingDesk.typing.typingVelocity, noteBefore = w->typingDesk.typing.typingOctave;
        if (r.octave)
            w->setTypingOctaveAction (r.value);
        else
            w->setTypingVelocityAction (r.value);
        EXPECT_EQ (r.octave ? w->typingDesk.typing.typingOctave : w->typingDesk.typing.typingVelocity, r.expected);
        EXPECT_EQ (r.octave ? w->typingDesk.typing.typingVelocity : w->typingDesk.typing.typingOctave, r.octave ? velocityBefore : noteBefore)
            << "the other setting stays";
        EXPECT_EQ (status (*w), "before") << "neither item shows a message";
    }
}

TEST_F (WindowFixture, LaneNotesKeyAndTheBlockCopyTest)
{
    auto w = openWindow();
    w->setBounds (0, 0, 1600, 900);
    auto& song = w->session.song;
    // Ends as the index of the first track that has notes, or stays -1 when there is none; the
    // loop stops at the first hit.
    int withNotes = -1;
    for (int i = 0; i < (int) song.tracks.size() && withNotes < 0; ++i)
        if (! song.tracks[(size_t) i].notes.empty())
            withNotes = i;
    // Has to come before the line below: -1 cast to size_t would index far outside the tracks.
    ASSERT_GE (withNotes, 0);
    const auto& t = song.tracks[(size_t) withNotes];

    // The command works on the track in rollTrackIndex. It selects all of that track's notes and
    // its lane, after which the block copy is allowed.
    w->rollTrackIndex = withNotes;
    ASSERT_TRUE (w->studio.commandTable.run ("track.selectNotes"));
    EXPECT_EQ (status (*w), juce::String ((int) t.notes.size()) + " notes selected on " + t.name
                                + " - drag a lit note to carry THE BLOCK (esc clears)");
    EXPECT_EQ (w->laneStack.binder.selection.notesOf (withNotes).size(), t.notes.size());
    EXPECT_EQ (w->laneStack.binder.selection.laneSelection, std::set<int> ({ withNotes }));
    EXPECT_TRUE (w->canCopyBlockCheck());

    // Past the end: nothing changes.
    w->studio.statusLine.set ("before");
    // The size is the first index past the last track, the smallest one that has to be refused.
    w->rollTrackIndex = (int) song.tracks.size();
    w->selectNotesKeyAction();
    EXPECT_EQ (status (*w), "before");

    // The prompt box holding the keys refuses the copy.
    w->setVisible (true);
    // A component can take the keyboard focus only when it is showing in a native window, so the
    // window goes on the desktop for this part and is taken off again at the end.
    w->addToDesktop (0);
    w->promptBox.setVisible (true);
    w->promptBox.grabKeyboardFocus();
    // The display may refuse the focus, and then there is nothing to check. Passing true also
    // counts a focused child of the box.
    if (w->promptBox.hasKeyboardFocus (true))
    {
        EXPECT_FALSE (w->canCopyBlockCheck());
    }
    w->removeFromDesktop();
}

TEST_F (WindowFixture, RailProducersAndThePictureOfBothRails)
{
    // Declared before the window, so it is in place when the window is built and is destroyed
    // after it.
    mivodaw::test::FakeClock clock (20000000);
    auto w = openWindow();
    w->setBounds (0, 0, 1920, 1080);
    auto& song = w->session.song;
    ASSERT_GE (song.tracks.size(), 2u);

    // The agent's receipts and readings.
    juce::DynamicObject::Ptr o = new juce::DynamicObject();
    // The readings arrive as strings; the card must hold the loudness as a number, so "-11.2"
    // becomes -11.2.
    o->setProperty ("which", "mix");
    o->setProperty ("peak", "-0.4");
    o->setProperty ("clipped", "0");
    o->setProperty ("lufs", "-11.2");
    w->studio.agentHooks.raiseRailCard (7, "analyze", "mix", juce::var (o.get()));
    ASSERT_EQ (w->actionRailB.cardCount(), 1);
    const auto* ears = w->actionRailB.cards[0];
    EXPECT_EQ (ears->kind, rails::ears);
    EXPECT_EQ (ears->earsTarget, "mix");
    EXPECT_DOUBLE_EQ (ears->lufs, -11.2);

    mivodaw::ReceiptCard fx { mivodaw::ReceiptCardKind::fx, "add_fx", song.tracks[0].name, "added a compressor" };
    mivodaw::ReceiptCard mix { mivodaw::ReceiptCardKind::mix, "set_gain", song.tracks[1].name, "down 3 dB" };
    mivodaw::ReceiptCard master { mivodaw::ReceiptCardKind::master, "set_master", "master", "limiter ceiling" };
    // The first argument picks the rail: 0 is actionRail and 1 is actionRailB.
    w->railCardDesk.sinks.addCard (0, fx, song, false);
    w->railCardDesk.sinks.addCard (0, mix, song, false);
    // The same receipt again adds no card. It raises the count on the existing one, which is at
    // index 1 behind the fx card.
    w->railCardDesk.sinks.addCard (0, mix, song, false);
    w->railCardDesk.sinks.addCard (1, master, song, false);
    EXPECT_EQ (w->actionRail.cards[1]->repeats, 2);
    // Each row is a name, a value, a target range and a verdict: -9.4 lies above -12..-10, 0.4
    // below 0.5..0.8, and 8 inside 6..9. The three rows make one card, so the rail holds ears,
    // master and band.
    w->stageRails.showRecordBand (w->proposalDeck, { "lufs|-9.4|-12..-10|over", "width|0.4|0.5..0.8|under", "crest|8|6..9|in" });
    ASSERT_EQ (w->actionRailB.cardCount(), 3);
    EXPECT_EQ (w->actionRailB.cards[2]->kind, rails::band);

    w->laneStack.binder.selection.selectedTrack = 0;
    w->laneStack.binder.selection.laneSelection = { 0 };
    w->chainSelected = true;
    w->setAgentMode (true);
    // The fake clock moves 40 x 34 = 1360 in all, with a tick after each step, so whatever the
    // pulse drives has moved on before the picture without any real waiting.
    for (int i = 0; i < 40; ++i)
    {
        clock.advance (34);
        w->tickPulse();
    }
    ASSERT_TRUE (w->actionRail.isVisible());
    ASSERT_TRUE (w->actionRailB.isVisible());
    mivodaw::test::shoot (*w, "agent_view_rails_1920.png");

    // The verdict freezes the live cards, not the selection cards.
    w->actionRail.settleLiveCards (2);
    EXPECT_EQ (w->actionRail.cards[0]->state, rails::passed);
    EXPECT_EQ (w->actionRail.cards.getLast()->state, rails::selection);
    w->setAgentMode (false);
}

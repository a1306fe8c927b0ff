// The hand selection as the window wires it: a lane header press points the
// track (lanes marked, pins, the first rail's card in the agent view), the
// device port selects without emptying (status line, cards in either view,
// the chain cards gone), a ctrl-clicked note reports and pins, and the take
// guard refuses notes and clips but not a header press; the inline ask
// opens beside the notes it asks about.
#include "MainWindowTestSupport.h"
#include "studio/SelectionOps.h"

using mivodaw::test::WindowFixture;

namespace
{
juce::String shownStatus (MainComponent& w) { return w.headerBar.statusLabel.getText(); }

juce::StringArray railSubjects (const ActionRail& rail)
{
    juce::StringArray s;
    for (const auto* c : rail.cards)
        s.add (c->subject + (c->isSelectionCard ? " (selection)" : ""));
    return s;
}

std::vector<bool> laneMarks (MainComponent& w)
{
    std::vector<bool> marks;
    for (auto* lane : w.lanes)
        marks.push_back (lane->laneSelected);
    return marks;
}
} // namespace

TEST_F (WindowFixture, LaneHeaderPressesPointTracksThroughTheWindow)
{
    auto w = openWindow();
    w->setBounds (0, 0, 1600, 900);
    const auto& song = w->session.song;
    ASSERT_GE (song.tracks.size(), 6u);
    ASSERT_GE (w->lanes.size(), 6);
    auto& sel = w->laneStack.binder.selection;
    auto press = [&w] (int lane, bool ctrl) { w->lanes[lane]->onLaneClicked (ctrl); };

    // A plain press: the lane alone, pointed, marked, pinned for the producer.
    press (1, false);
    EXPECT_EQ (sel.laneSelection, std::set<int> ({ 1 }));
    EXPECT_EQ (w->rollTrackIndex, 1);
    EXPECT_EQ (w->selectedTracks, std::set<int> ({ 1 }));
    EXPECT_TRUE (w->lanes[1]->laneSelected);
    EXPECT_FALSE (w->lanes[0]->laneSelected);
    EXPECT_TRUE (w->contextTray.shownPins.contains ("track#1|" + song.tracks[1].name)) << w->contextTray.shownPins.joinIntoString (";");
    EXPECT_EQ (w->actionRail.cardCount(), 0) << "outside the agent view no card";

    // In the agent view the first rail follows every press.
    w->setAgentMode (true);
    const struct
    {
        const char* what;
        int lane;
        bool ctrl;
        std::set<int> tracks;
        int pointed;
        bool hasPointed;
        juce::StringArray cards;
    } rows[] {
        { "a press points 5", 5, false, { 5 }, 5, true, { song.tracks[5].name + " (selection)" } },
        { "ctrl on 2 keeps 5 pointed", 2, true, { 2, 5 }, 5, true,
          { song.tracks[2].name + " (selection)", song.tracks[5].name + " (selection)" } },
        { "ctrl on 5 points the highest left", 5, true, { 2 }, 2, true, { song.tracks[2].name + " (selection)" } },
        { "ctrl on the only one empties the set", 2, true, {}, 2, false, {} },
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE (r.what);
        press (r.lane, r.ctrl);
        EXPECT_EQ (sel.laneSelection, r.tracks);
        EXPECT_EQ (w->rollTrackIndex, r.pointed);
        EXPECT_EQ (sel.selectedTrack >= 0, r.hasPointed);
        EXPECT_EQ (railSubjects (w->actionRail), r.cards);
        const auto marks = laneMarks (*w);
        for (int i = 0; i < (int) marks.size(); ++i)
            EXPECT_EQ (marks[(size_t) i], i == r.pointed || r.tracks.count (i) > 0) << "lane " << i;
    }
    EXPECT_TRUE (w->lanes[2]->laneSelected) << "the emptied lane stays marked: it is still the pointed index";
    w->setAgentMode (false);
}

TEST_F (WindowFixture, DevicePortSelectsTracksWithoutEmptying)
{
    auto w = openWindow();
    w->setBounds (0, 0, 1600, 900);
    auto& song = w->session.song;
    ASSERT_GE (song.tracks.size(), 6u);
    auto& sel = w->laneStack.binder.selection;
    auto& port = w->factoryPort;
    ASSERT_TRUE (port.onSelectTrack);
    const auto name = [&song] (int t) { return song.tracks[(size_t) t].name; };

    // The master chain was the selected rack: a port click takes its cards away.
    w->chainSelected = true;
    w->actionRailB.showChainCards (song, true);
    ASSERT_GT (w->actionRailB.cardCount(), 0);

    const struct
    {
        const char* what;
        int track;
        bool toggle;
        std::set<int> tracks;
        int pointed;
        juce::String status;
    } rows[] {
        { "a click selects one", 3, false, { 3 }, 3, "selected " + name (3) },
        { "ctrl on the only one keeps it", 3, true, { 3 }, 3, "selected " + name (3) },
        { "ctrl adds and points", 1, true, { 1, 3 }, 1, "selected 2 tracks (" + name (1) + " last)" },
        { "ctrl adds a third", 5, true, { 1, 3, 5 }, 5, "selected 3 tracks (" + name (5) + " last)" },
        { "ctrl on the pointed points the lowest", 5, true, { 1, 3 }, 1, "selected 2 tracks (" + name (5) + " last)" },
        { "ctrl on another keeps the pointed", 3, true, { 1 }, 1, "selected " + name (3) },
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE (r.what);
        port.onSelectTrack (r.track, r.toggle);
        EXPECT_EQ (sel.laneSelection, r.tracks);
        EXPECT_EQ (w->selectedTracks, r.tracks);
        EXPECT_EQ (w->rollTrackIndex, r.pointed);
        EXPECT_GE (sel.selectedTrack, 0);
        EXPECT_EQ (shownStatus (*w), r.status);
        EXPECT_FALSE (w->agentMode());
        EXPECT_EQ (w->actionRail.cardCount(), (int) r.tracks.size()) << "the cards follow even outside the agent view";
        EXPECT_FALSE (w->chainSelected);
        EXPECT_EQ (w->actionRailB.cardCount(), 0);
    }
    EXPECT_TRUE (w->contextTray.shownPins.contains ("track#1|" + name (1))) << w->contextTray.shownPins.joinIntoString (";");

    // Tracks outside the song change nothing and say nothing.
    w->studio.statusLine.set ("before");
    for (const int bad : { -1, (int) song.tracks.size() })
    {
        port.onSelectTrack (bad, false);
        EXPECT_EQ (sel.laneSelection, std::set<int> ({ 1 }));
        EXPECT_EQ (shownStatus (*w), "before");
    }
    // The factory's single-track hook is the same click.
    ASSERT_TRUE (w->factoryPanel.selectTrack);
    w->factoryPanel.selectTrack (4);
    EXPECT_EQ (sel.laneSelection, std::set<int> ({ 4 }));
    EXPECT_EQ (shownStatus (*w), "selected " + name (4));
}

TEST_F (WindowFixture, NoteTogglesReportAndTheTakeGuardRefusesNotesAndClips)
{
    auto w = openWindow();
    w->setBounds (0, 0, 1600, 900);
    const auto& song = w->session.song;
    ASSERT_GE (song.tracks.size(), 4u);
    ASSERT_GE (song.tracks[3].notes.size(), 2u);
    auto& sel = w->laneStack.binder.selection;
    auto& lane = *w->lanes[3];

    lane.onNoteToggled (0);
    lane.onNoteToggled (1);
    EXPECT_EQ (sel.notesOf (3).size(), 2u);
    EXPECT_EQ (shownStatus (*w), "2 notes selected on 1 track - the agent sees them (esc clears)");
    EXPECT_TRUE (w->contextTray.shownPins.contains ("notes#3|" + song.tracks[3].name + " : 2 notes"))
        << w->contextTray.shownPins.joinIntoString (";");
    lane.onNoteToggled (0);
    lane.onNoteToggled (1);
    EXPECT_TRUE (sel.noteSelection.empty()) << "the last note removes the lane's entry";

    // While the take is heard: notes and clips refuse, a header press points.
    w->studio.takes.auditioningTake = true;
    const juce::String guard = mivodaw::studio::takeGuardText();
    EXPECT_EQ (guard, "the take is on the stand - KEEP it (or PASS) before editing the song");
    for (auto gesture : { std::function<void()> ([&] { lane.onNoteToggled (0); }), std::function<void()> ([&] { lane.onClipClicked (0, false); }),
                          std::function<void()> ([&] { lane.onClipClicked (0, true); }) })
    {
        w->studio.statusLine.set ("before");
        gesture();
        EXPECT_EQ (shownStatus (*w), guard);
        EXPECT_TRUE (sel.blockEmpty());
    }
    w->studio.statusLine.set ("before");
    lane.onLaneClicked (false);
    EXPECT_EQ (sel.laneSelection, std::set<int> ({ 3 }));
    EXPECT_EQ (w->rollTrackIndex, 3);
    EXPECT_EQ (shownStatus (*w), "before") << "pointing shows no message";
    w->studio.takes.auditioningTake = false;
}

// Deleting, duplicating and moving tracks shift indices under the selection:
// every reader of it (the lanes' marks, the recorder, the inspector, the
// device port, the producer's context) must name the same tracks afterwards.
TEST_F (WindowFixture, TrackCommandsKeepEveryReaderOfTheSelectionInStep)
{
    auto w = openWindow();
    w->setBounds (0, 0, 1600, 900);
    auto& song = w->session.song;
    ASSERT_EQ (song.tracks.size(), 6u);
    auto& sel = w->laneStack.binder.selection;
    const auto names = [&song] (const std::set<int>& tracks) {
        juce::StringArray s;
        for (int t : tracks)
            s.add (juce::isPositiveAndBelow (t, (int) song.tracks.size()) ? song.tracks[(size_t) t].name : "#" + juce::String (t));
        return s.joinIntoString (",");
    };
    const struct
    {
        const char* what;
        std::function<void (MainComponent&)> select, command;
        int pointedAfter; // -1: the track gone with nothing selected
    } rows[] {
        // Each row works on the song the row before left.
        { "a track above the pointed one deleted", [] (MainComponent& m) { m.lanes[5]->onLaneClicked (false); },
          [] (MainComponent& m) { m.lanes[2]->onDeleteTrack(); }, 4 },
        { "the pointed (last) track deleted", [] (MainComponent& m) { m.lanes[4]->onLaneClicked (false); },
          [] (MainComponent& m) { m.lanes[4]->onDeleteTrack(); }, -1 },
        { "a track below the pointed one deleted", [] (MainComponent& m) { m.lanes[1]->onLaneClicked (false); },
          [] (MainComponent& m) { m.lanes[3]->onDeleteTrack(); }, 1 },
        { "a track below the pointed one duplicated", [] (MainComponent& m) { m.lanes[1]->onLaneClicked (false); },
          [] (MainComponent& m) { m.lanes[2]->onDuplicateTrack(); }, 1 },
        { "the pointed track moved up", [] (MainComponent& m) { m.lanes[3]->onLaneClicked (false); },
          [] (MainComponent& m) { m.lanes[3]->onMoveTrack (-1); }, 2 },
        { "a track moved over the pointed one", [] (MainComponent& m) { m.lanes[1]->onLaneClicked (false); },
          [] (MainComponent& m) { m.lanes[0]->onMoveTrack (1); }, 0 },
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE (r.what);
        r.select (*w);
        const auto pointedName = song.tracks[(size_t) w->rollTrackIndex].name;
        r.command (*w);
        pump (20);
        w->tickPulse();

        // One selection: the window's view of it and the producer's are the binder's.
        EXPECT_EQ (names (w->selectedTracks), names (sel.laneSelection));
        EXPECT_EQ (names (w->factoryPort.selectedTracks), names (sel.laneSelection)) << "the device port";
        const auto ui = w->studio.askContext.snapshot();
        EXPECT_EQ (names (ui.selectedTracks), names (sel.laneSelection)) << "the producer's context";

        // The pointed track is still the same track, wherever it went.
        if (r.pointedAfter >= 0)
        {
            EXPECT_EQ (sel.laneSelection, std::set<int> ({ r.pointedAfter }));
            EXPECT_EQ (sel.selectedTrack, r.pointedAfter);
            EXPECT_EQ (w->rollTrackIndex, r.pointedAfter);
            EXPECT_EQ (song.tracks[(size_t) w->rollTrackIndex].name, pointedName);
        }
        else
        {
            EXPECT_TRUE (sel.laneSelection.empty());
        }
        const int lane = r.pointedAfter;
        EXPECT_EQ (w->takeDesk.laneRecorder->hooks.selectedLane(), lane) << "the lane REC arms";
        EXPECT_EQ (w->inspectorPanel.selectedTrack(), lane);
        for (int i = 0; i < w->lanes.size(); ++i)
            EXPECT_EQ (w->lanes[i]->laneSelected, i == sel.selectedTrack || sel.laneSelection.count (i) > 0) << "lane " << i;
    }
}

// A ctrl-press that empties the lane selection leaves the pointed lane
// marked; a rebuild of the lanes (any song edit) keeps that mark.
TEST_F (WindowFixture, TheEmptiedPointedLaneKeepsItsMarkThroughARebuild)
{
    auto w = openWindow();
    w->setBounds (0, 0, 1600, 900);
    ASSERT_GE (w->lanes.size(), 4);
    EXPECT_EQ (laneMarks (*w), std::vector<bool> ((size_t) w->lanes.size(), false)) << "nothing marked before any press";
    w->lanes[2]->onLaneClicked (false);
    w->lanes[2]->onLaneClicked (true);
    ASSERT_TRUE (w->laneStack.binder.selection.laneSelection.empty());
    ASSERT_TRUE (w->lanes[2]->laneSelected);
    w->laneStack.binder.rebuild();
    const auto marks = laneMarks (*w);
    for (int i = 0; i < (int) marks.size(); ++i)
        EXPECT_EQ (marks[(size_t) i], i == 2) << "lane " << i;
    // A plain press elsewhere moves the mark.
    w->lanes[3]->onLaneClicked (false);
    w->laneStack.binder.rebuild();
    EXPECT_FALSE (w->lanes[2]->laneSelected);
    EXPECT_TRUE (w->lanes[3]->laneSelected);
}

// The inline ask opens beside the notes in the window's coordinates: over
// the block's earliest note on its lane, or at the roll's corner while the
// roll shows its own selection.
TEST_F (WindowFixture, TheInlineAskOpensBesideTheNotesItAsksAbout)
{
    auto w = openWindow();
    w->setBounds (0, 0, 1600, 900);
    const auto& notes = w->session.song.tracks.at (3).notes;
    ASSERT_GE (notes.size(), 2u);
    auto& box = w->headerBar.toolbar.askBox;
    auto askAt = [&]
    {
        EXPECT_TRUE (w->studio.commandTable.run ("ask.inline"));
        EXPECT_TRUE (box.isVisible());
        const auto at = box.getPosition();
        box.onEscapeKey();
        return at;
    };

    auto& lane = *w->lanes[3];
    lane.onNoteToggled (0);
    lane.onNoteToggled (1);
    const auto noteTop = w->getLocalPoint (&lane, juce::Point<int> ((int) lane.beatToX (std::min (notes[0].start, notes[1].start)), 0));
    // Away from the window's edges, where the box would be pushed inside.
    ASSERT_TRUE (noteTop.x >= 56 && noteTop.x <= w->getWidth() - 410) << noteTop.toString();
    ASSERT_TRUE (noteTop.y - 33 > 59 && noteTop.y - 33 <= w->getHeight() - 120) << noteTop.toString();
    EXPECT_EQ (askAt(), noteTop - juce::Point<int> (0, 33));

    w->openPianoRoll (3, true);
    ASSERT_TRUE (w->pianoRoll.isVisible());
    w->pianoRoll.selection = { 0, 1 };
    EXPECT_EQ (askAt(), w->getLocalPoint (&w->pianoRoll, juce::Point<int>()) + juce::Point<int> (56, 34));
}

// Song editing on the lanes in the whole window: a bus row's mute takes an
// undo step and its automation drag one more; a lane header dragged down
// shows the insertion marker and moves its track there; the rename dialog
// renames on Rename and not on Cancel; the swing commit logs; a take layer's
// roll opens read-only; a revealed lane's folded family opens and it is marked.
// Pictures go to MIVODAW_SHOT_DIR when it is set.
#include "MainWindowTestSupport.h"
#include "song/SongChanges.h"

using namespace mivodaw;
using test::WindowFixture;
using test::shoot;

namespace
{
juce::MouseEvent trackMouseAt (juce::Component& on, juce::Point<int> p, juce::ModifierKeys mods = {})
{
    const auto at = p.toFloat();
    return { juce::Desktop::getInstance().getMainMouseSource(), at, mods, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &on, &on,
             juce::Time::getCurrentTime(), at, juce::Time::getCurrentTime(), 1, false };
}

Song mixSong (int tracks)
{
    Song s;
    s.bpm = 120;
    s.lengthBars = 8;
    s.key = "Dm";
    for (int i = 0; i < tracks; ++i)
    {
        SongTrack t;
        t.name = t.id = "Track " + juce::String (i + 1);
        t.sourceRef = "test_sine";
        t.notes.push_back ({ 0.0, 1.0, 60 + i, 0.8, 1.0, {} });
        s.tracks.push_back (t);
    }
    SongBus verb;
    verb.id = "verb";
    SongAuto a;
    a.target = "gainDb";
    a.points = { { 0.0, 0.2, 0.0 }, { 8.0, 0.8, 0.0 }, { 16.0, 0.5, 0.0 } };
    verb.automation.push_back (a);
    s.buses.push_back (verb);
    if (tracks > 20) // the last four lanes make one family
        s.groups = { { "Tail", { "Track 21", "Track 22", "Track 23", "Track 24" }, "", 0.0 } };
    return s;
}

struct TrackWindow : WindowFixture
{
    std::unique_ptr<MainComponent> w;

    void openMix (int tracks)
    {
        const auto file = root.getChildFile ("songs/mix.json");
        ASSERT_TRUE (saveSong (mixSong (tracks), file));
        w = openWindow();
        w->setSize (1600, 900);
        w->session.loadSong (file);
        w->session.afterSongOpened();
        ASSERT_TRUE (pumpUntil ([this, tracks] { return ! w->session.songOpenPhasePending && w->lanes.size() >= tracks + 1; }, 10000));
        w->resized();
    }
    size_t undoDepth() const { return w->session.history.undoTexts.size(); }
    TrackLane& busRow() const { return *w->lanes.getLast(); }
    juce::StringArray trackNames() const
    {
        juce::StringArray names;
        for (const auto& t : w->session.song.tracks)
            names.add (t.name);
        return names;
    }
};
} // namespace

TEST_F (TrackWindow, BusRowsMuteAndDragPointsWithOneUndoStepEach)
{
    openMix (2);
    auto& row = busRow();
    ASSERT_TRUE (row.onMute && row.onAutomationEdit && row.onDeleteTrack && row.onModsChip);
    const int muteRow = 2; // track count + bus 0
    row.onMute (true);
    EXPECT_EQ (w->engineLink.mutedTracks.count (muteRow), 1u);
    EXPECT_EQ (undoDepth(), 1u);

    // A drag of the middle point past its neighbour stops there: one step.
    ASSERT_TRUE (row.onAutomationGrab);
    row.onAutomationGrab();
    for (double beat : { 10.0, 14.0, 20.0 })
        busRow().onAutomationEdit (0, 1, beat, 0.6, 0);
    busRow().onAutomationEdit (0, 1, 0.0, 0.0, 1);
    const auto& points = w->session.song.buses[0].automation[0].points;
    EXPECT_EQ (points[1].beat, 16.0);
    EXPECT_EQ (undoDepth(), 2u);
    EXPECT_EQ (w->laneStack.binder.plan.busTracks[0].automation[0].points[1].beat, 16.0); // the row's copy follows

    // Any undo drops the bus-row mute again (it lives outside the song).
    w->session.undo();
    EXPECT_EQ (w->session.song.buses[0].automation[0].points[1].beat, 8.0);

    busRow().onDeleteTrack();
    EXPECT_TRUE (w->session.song.buses.empty());
}

TEST_F (TrackWindow, ALaneHeaderDraggedDownMovesItsTrackBelowTheMarker)
{
    openMix (4);
    auto& first = *w->lanes[0];
    ASSERT_TRUE (first.onReorderDrag != nullptr);
    const auto below = [this] (int lane) { return w->getLocalArea (w->lanes[lane], w->lanes[lane]->getLocalBounds()).getCentre() + juce::Point<int> (0, 2); };
    const auto into = [&first, this] (juce::Point<int> p) { return first.getLocalPoint (w.get(), p); };
    first.onReorderDrag (trackMouseAt (first, into (below (0))), 0);
    EXPECT_EQ (w->laneStack.dragMarker, (std::pair<int, int> { 0, 1 }));
    first.onReorderDrag (trackMouseAt (first, into (below (2))), 1);
    EXPECT_EQ (w->laneStack.dragMarker, (std::pair<int, int> { 0, 3 }));
    // The overlay's marker sits on the top edge of the lane the track goes before.
    const auto marker = w->laneStack.reorderMarker();
    ASSERT_TRUE (marker.has_value());
    EXPECT_EQ (marker->insertionY, w->getLocalArea (w->lanes[3], w->lanes[3]->getLocalBounds()).getY());
    EXPECT_EQ (marker->dragged, w->getLocalArea (w->lanes[0], w->lanes[0]->getLocalBounds()));
    EXPECT_EQ (undoDepth(), 0u);
    shoot (*w, "lane_drag_marker.png");

    first.onReorderDrag (trackMouseAt (first, into (below (2))), 2);
    EXPECT_EQ (w->laneStack.dragMarker, (std::pair<int, int> { -1, -1 }));
    EXPECT_FALSE (w->laneStack.reorderMarker().has_value());
    EXPECT_EQ (trackNames(), juce::StringArray ({ "Track 2", "Track 3", "Track 1", "Track 4" }));
    EXPECT_EQ (undoDepth(), 1u);

    // Dropped just below itself: nothing moves and no step is taken.
    auto& top = *w->lanes[0];
    top.onReorderDrag (trackMouseAt (top, top.getLocalPoint (w.get(), below (0))), 2);
    EXPECT_EQ (undoDepth(), 1u);

    // While a take waits on the stand the drag does nothing.
    w->takeStand.hasPendingTake = true;
    w->lanes[0]->onReorderDrag (trackMouseAt (*w->lanes[0], { 5, 5 }), 0);
    EXPECT_EQ (w->laneStack.dragMarker.first, -1);
}

TEST_F (TrackWindow, TheRenameDialogRenamesOnRenameOnly)
{
    openMix (2);
    for (const auto& [result, typed, expected] : { std::tuple { 0, "Lead", "Track 2" }, std::tuple { 1, "  ", "Track 2" },
                                                   std::tuple { 1, "  Lead vocal with a very long name  ", "Lead vocal with a very l" } })
    {
        w->actions.renameChannelAction (1);
        auto* dialog = dynamic_cast<juce::AlertWindow*> (juce::ModalComponentManager::getInstance()->getModalComponent (0));
        ASSERT_NE (dialog, nullptr);
        EXPECT_EQ (dialog->getName(), "Rename channel");
        dialog->getTextEditor ("name")->setText (typed);
        dialog->exitModalState (result);
        pump (30);
        EXPECT_EQ (w->session.song.tracks[1].name, expected) << typed;
        EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
    }
    EXPECT_EQ (undoDepth(), 1u);
    EXPECT_TRUE (activitySink().recordedTexts().contains ("[ui] track renamed: Lead vocal with a very l"));
}

// A second rename replaces the first dialog, and closing the window closes
// the one still open: none is left over to answer for a window that is gone.
TEST_F (TrackWindow, TheRenameDialogClosesWithItsWindow)
{
    auto* modals = juce::ModalComponentManager::getInstance();
    const int before = modals->getNumModalComponents();
    const int windowsBefore = juce::Desktop::getInstance().getNumComponents();
    openMix (2);
    w->actions.renameChannelAction (0);
    w->actions.renameChannelAction (1);
    EXPECT_EQ (modals->getNumModalComponents(), before + 1);
    auto* dialog = dynamic_cast<juce::AlertWindow*> (modals->getModalComponent (0));
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->getTextEditorContents ("name"), "Track 2");
    pump (30); // the replaced dialog's answer arrives and changes nothing
    EXPECT_EQ (undoDepth(), 0u);

    dialog->getTextEditor ("name")->setText ("Gone");
    w.reset();
    EXPECT_EQ (modals->getNumModalComponents(), before);
    EXPECT_EQ (juce::Desktop::getInstance().getNumComponents(), windowsBefore);
    pump (30);
    EXPECT_FALSE (activitySink().recordedTexts().contains ("[ui] track renamed: Gone"));
}

TEST_F (TrackWindow, TheSwingCommitTakesAStepAndLogs)
{
    openMix (1);
    w->actions.commitSwingAction (0.57);
    EXPECT_EQ (w->session.song.swingAmount, 0.57);
    EXPECT_EQ (undoDepth(), 1u);
    EXPECT_TRUE (activitySink().recordedTexts().contains ("[ui] swing -> 0.570"));
}

TEST_F (TrackWindow, ATakeLayerOpensTheRollReadOnly)
{
    openMix (2);
    auto take = w->session.song;
    SongTrack layer;
    layer.name = layer.id = "Strings";
    layer.sourceRef = "drum_kit";
    layer.notes.push_back ({ 0.0, 2.0, 50, 0.8, 1.0, {} });
    take.tracks.push_back (layer);
    w->takeStand.takeSong = take;
    w->takeStand.takeChanges = describeSongChanges (w->session.song, take);
    w->takeStand.hasPendingTake = true;
    w->laneStack.binder.rebuild();
    const int layerLane = 2;
    ASSERT_GT (w->lanes.size(), layerLane);
    ASSERT_TRUE (w->lanes[layerLane]->onOpenRoll);
    w->lanes[layerLane]->onOpenRoll();

    auto& roll = w->pianoRoll;
    EXPECT_TRUE (roll.isVisible());
    EXPECT_TRUE (roll.readOnly);
    EXPECT_TRUE (roll.drumMode);
    ASSERT_EQ (roll.song, &w->rollPreviewSong);
    ASSERT_EQ (roll.song->tracks.size(), 1u);
    EXPECT_TRUE (roll.song->tracks[0].notes.empty()); // the notes come through the take's record
    EXPECT_EQ (w->takeStand.rollDeltaPosition, 2);
    EXPECT_TRUE (roll.scaleKnown);
    EXPECT_EQ (roll.scaleRoot, 2);
    EXPECT_EQ (w->views.backButton.getButtonText(), "< Strings (take)");
    EXPECT_EQ (undoDepth(), 0u);
    // Musical typing plays the selected lane, not a song track at the layer's index.
    for (const int selected : { 0, 1 })
    {
        w->laneStack.binder.selection.selectedTrack = selected;
        EXPECT_EQ (w->typingDesk.targetTrack(), selected);
    }

    // A song track's lane only logs the refusal while the take is pending.
    w->lanes[0]->onOpenRoll();
    EXPECT_EQ (roll.song, &w->rollPreviewSong);
    EXPECT_TRUE (activitySink().recordedTexts().contains ("[ui] resolve the take before editing"));
}

TEST_F (TrackWindow, ARevealedLaneUnfoldsItsFamilyAndIsMarked)
{
    openMix (24);
    w->setSize (1600, 700);
    w->resized();
    auto& bar = w->views.vScrollBar;
    ASSERT_TRUE (bar.isVisible());
    // Past 12 lanes the tracks fall into families: the one holding the
    // last lane is folded, and opens again.
    const int last = 23;
    w->views.foldedFamilies.clear();
    for (const auto& f : w->views.laneFamilies)
        if (last >= f.firstLane && last < f.firstLane + f.laneCount)
            w->views.foldedFamilies.insert (f.key);
    ASSERT_EQ (w->views.foldedFamilies.size(), 1u);
    w->resized();
    w->laneStack.revealLane (last);
    EXPECT_TRUE (w->views.foldedFamilies.empty());
    EXPECT_TRUE (w->lanes[last]->isVisible());
    EXPECT_TRUE (w->lanes[last]->dropHover);
    shoot (*w, "revealed_lane.png");
    w->laneStack.revealLane (99); // no such lane
}

// Scrolled lanes draw nothing of theirs outside the lanes' area (the top
// lane's name was drawn over the song overview strip): every header control
// that shows lies inside it. A click on a lane's name selects the lane.
TEST_F (TrackWindow, ScrolledLanesKeepTheirControlsInsideTheLanesAndTheNameSelects)
{
    openMix (10);
    w->setSize (1600, 700);
    w->resized();
    auto& bar = w->views.vScrollBar;
    ASSERT_TRUE (bar.isVisible());
    for (const double start : { 0.0, 17.0, 33.0, 61.0 })
    {
        SCOPED_TRACE (start);
        bar.setCurrentRangeStart (start, juce::sendNotificationSync);
        w->resized();
        const auto area = w->views.lanesRect;
        for (auto* lane : w->lanes)
            if (lane->isVisible())
                for (auto* c : lane->getChildren())
                    if (c->isVisible() && ! c->getBounds().isEmpty()) // an empty one draws nothing
                    {
                        const auto inWindow = c->getBounds() + lane->getPosition();
                        EXPECT_TRUE (area.contains (inWindow)) << lane->nameLabel.getText() << " / " << c->getName()
                                                               << " at " << inWindow.toString() << " outside " << area.toString();
                    }
    }
    bar.setCurrentRangeStart (0.0, juce::sendNotificationSync);
    w->resized();

    auto* lane = w->lanes[2];
    const auto name = lane->nameLabel.getBounds().getCentre();
    EXPECT_EQ (lane->getComponentAt (name), lane);
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const juce::MouseEvent press (source, name.toFloat(), {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, lane, lane, juce::Time(), name.toFloat(),
                                  juce::Time(), 1, false);
    lane->mouseDown (press);
    lane->mouseUp (press);
    EXPECT_EQ (w->laneStack.binder.selection.selectedTrack, 2);
}

TEST_F (TrackWindow, TheRollOpensWithTheKeysScaleTheLoopAndTheTakesRecord)
{
    openMix (2);
    w->engineLink.loopStart = 4.0;
    w->engineLink.loopEnd = 8.0;
    w->openPianoRoll (1, false);
    auto& roll = w->pianoRoll;
    ASSERT_TRUE (roll.isVisible());
    EXPECT_EQ (roll.trackIndex, 1);
    EXPECT_FALSE (roll.readOnly);
    EXPECT_EQ (roll.song, &w->session.song); // the edited song, in place
    EXPECT_EQ (roll.regionStart, 4.0);
    EXPECT_EQ (roll.regionEnd, 8.0);
    EXPECT_TRUE (roll.scaleKnown);
    const std::array<bool, 12> dMinor { true, false, true, false, true, true, false, true, false, true, true, false }; // C D E F G A A#
    EXPECT_EQ (roll.scaleMask, dMinor);
    EXPECT_EQ (w->views.backButton.getButtonText(), "< Track 2");
    EXPECT_EQ (w->takeStand.rollDeltaPosition, -1); // no take
    EXPECT_EQ (undoDepth(), 0u) << "opening the roll changes nothing";

    // With a take pending (forced past the guard) the roll finds its track's record by name.
    auto take = w->session.song;
    take.tracks[1].notes.push_back ({ 2.0, 1.0, 64, 0.8, 1.0, {} });
    w->takeStand.takeSong = take;
    w->takeStand.takeChanges = describeSongChanges (w->session.song, take);
    w->takeStand.hasPendingTake = true;
    w->openPianoRoll (1, true);
    EXPECT_EQ (w->takeStand.rollDeltaPosition, 1);
    EXPECT_EQ (undoDepth(), 0u);
}

// The roll's rows and pitch-to-row table follow the track it opens on, the
// take's notes of it, a take layer and an undo (folded to the D minor scale,
// a pitch outside it has a row only while a note uses it); a held-back take
// note is marked in the roll under the track's own name, a layer's included.
TEST_F (TrackWindow, TheRollsRowsFollowTheTrackTheTakeALayerAndUndo)
{
    openMix (2);
    auto& roll = w->pianoRoll;
    roll.scaleMode = 2; // SCALE FOLD (kept across bindings)
    const auto rowOf = [&roll] (int pitch) { return roll.rowOfPitch[(size_t) pitch]; };
    const auto setEntries = [&roll]
    {
        return (int) std::count_if (roll.rowOfPitch.begin(), roll.rowOfPitch.end(), [] (int r) { return r >= 0; });
    };
    const std::set<int> dMinor { 0, 2, 4, 5, 7, 9, 10 }; // C D E F G A A#
    int inScale = 0; // D minor's pitches within 0..127
    for (int p = 0; p < 128; ++p)
        inScale += dMinor.count (p % 12) > 0 ? 1 : 0;

    roll.zoom = 40.0; // a zoom left from before: binding resets the view
    roll.scrollBeat = 8.0;
    w->openPianoRoll (1, false);
    EXPECT_EQ (roll.zoom, 0.0);
    EXPECT_EQ (roll.scrollBeat, 0.0);
    EXPECT_GE (rowOf (61), 0); // C#, used
    EXPECT_EQ (setEntries(), inScale + 1);
    EXPECT_EQ ((int) roll.rows.size(), inScale + 1);

    // An edit adds a pitch outside the scale; the undo takes it away again
    // (the edit takes its snapshot first, as the roll's edits do: opening took none).
    w->session.pushUndo();
    w->session.song.tracks[1].notes.push_back ({ 4.0, 1.0, 66, 0.8, 1.0, {} });
    roll.refreshNotes();
    EXPECT_GE (rowOf (66), 0);
    EXPECT_EQ (setEntries(), inScale + 2);
    w->session.undo();
    EXPECT_EQ (rowOf (66), -1);
    EXPECT_GE (rowOf (61), 0);

    // A take on the stand adds a note to the track and a layer.
    auto take = w->session.song;
    take.tracks[1].notes.push_back ({ 2.0, 1.0, 68, 0.8, 1.0, {} });
    SongTrack layer;
    layer.name = layer.id = "Strings";
    layer.sourceRef = "test_sine";
    layer.notes = { { 0.0, 2.0, 51, 0.8, 1.0, {} }, { 2.0, 2.0, 56, 0.8, 1.0, {} } };
    take.tracks.push_back (layer);
    w->takeStand.takeSong = take;
    w->takeStand.takeChanges = describeSongChanges (w->session.song, take);
    w->takeStand.hasPendingTake = true;
    w->openPianoRoll (1, true);
    EXPECT_GE (rowOf (68), 0);
    EXPECT_GE (rowOf (61), 0);
    ASSERT_NE (w->takeStand.actions, nullptr);
    w->takeStand.actions->pianoRollHunkHoldAction (0);
    EXPECT_EQ (w->takeStand.heldBackNotes.count ("Track 2"), 1u);
    EXPECT_EQ (roll.heldBack, (std::set<size_t> { 0 }));

    w->openTakeLayerRoll (2);
    EXPECT_TRUE (roll.readOnly);
    EXPECT_GE (rowOf (51), 0);
    EXPECT_GE (rowOf (56), 0);
    EXPECT_EQ (rowOf (61), -1); // the song track's pitch is not the layer's
    EXPECT_EQ (setEntries(), inScale + 2);
    EXPECT_TRUE (roll.heldBack.empty()); // Track 2's held note is not this layer's
    // A right-click on the layer's second note holds it back; a left click
    // and a click beside the notes do nothing.
    ASSERT_NE (roll.proposalChanges(), nullptr);
    roll.revealPitches (51, 56);
    const auto second = roll.noteBounds (roll.proposalChanges()->added[1]).getCentre().roundToInt();
    ASSERT_FALSE (roll.noteBounds (roll.proposalChanges()->added[1]).isEmpty());
    roll.mouseDown (trackMouseAt (roll, second));
    roll.mouseDown (trackMouseAt (roll, { roll.getWidth() - 4, 4 }, juce::ModifierKeys::rightButtonModifier));
    EXPECT_TRUE (w->takeStand.heldBackNotes.count ("Strings") == 0);
    roll.mouseDown (trackMouseAt (roll, second, juce::ModifierKeys::rightButtonModifier));
    EXPECT_EQ (w->takeStand.heldBackNotes.count ("Strings"), 1u);
    EXPECT_EQ (roll.heldBack, (std::set<size_t> { 1 }));
    shoot (roll, "roll_layer_held.png");

    // A newer take: the layer's preview takes its tempo, length and track;
    // its notes still come through the record.
    take.bpm = 96;
    take.lengthBars = 12;
    take.tracks[2].notes.push_back ({ 8.0, 1.0, 58, 0.8, 1.0, {} });
    w->takeStand.takeSong = take;
    w->takeStand.takeChanges = describeSongChanges (w->session.song, take);
    test::followTakeInRoll (*w);
    EXPECT_TRUE (roll.isVisible());
    EXPECT_EQ (w->rollPreviewSong.bpm, 96.0);
    EXPECT_EQ (w->rollPreviewSong.lengthBars, 12.0);
    ASSERT_EQ (w->rollPreviewSong.tracks.size(), 1u);
    EXPECT_EQ (w->rollPreviewSong.tracks[0].name, "Strings");
    EXPECT_TRUE (w->rollPreviewSong.tracks[0].notes.empty());
    EXPECT_GE (rowOf (58), 0); // A#: in D minor anyway
    EXPECT_GE (rowOf (56), 0);
    EXPECT_EQ (setEntries(), inScale + 2);
}

// A track from the rail or a preset shows its rack card on the first rail
// while the stage is up, and no card while the lanes are in view.
TEST_F (TrackWindow, ARailOrPresetTrackShowsTheRackCardOnTheStage)
{
    openMix (2);
    const auto subjects = [this]
    {
        juce::StringArray s;
        for (const auto* card : w->actionRail.cards)
            if (card->isSelectionCard)
                s.add (card->subject + ": " + card->summary);
        return s;
    };
    w->addTrackFromRail ("KITS", "808 Kit", 0.0);
    ASSERT_EQ (w->session.song.tracks.size(), 3u);
    EXPECT_TRUE (subjects().isEmpty());

    w->setAgentMode (true);
    ASSERT_TRUE (w->agentMode());
    w->addTrackFromRail ("SFZ", "Upright Bass", 4.0);
    ASSERT_EQ (w->session.song.tracks.size(), 4u);
    EXPECT_EQ (subjects(), juce::StringArray ({ "808 Kit: selected voice", "Upright Bass: selected voice" }));

    w->addPresetTrack ("vst3:Warm Synth", "Warm Pad");
    ASSERT_EQ (w->session.song.tracks.size(), 5u);
    EXPECT_EQ (subjects(), juce::StringArray ({ "Warm Pad: selected voice" }));
    w->setAgentMode (false);
}

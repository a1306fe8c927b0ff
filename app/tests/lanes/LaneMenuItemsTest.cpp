// The menu bar's items on the selected lane over the services alone (no
// window), the lanes bound to the track desk: the delete item names the
// selected track and takes it out in one undo step; the roll items are
// refused while a take waits for its verdict and the view item's tick
// follows the roll on show; the region items go with the loop and change
// the selected track's notes; the engine's rebuild remakes the lanes and
// says so on the status line.
#include "../studio/BareStudioFixture.h"
#include "editing/TrackDesk.h"
#include "lanes/LaneMenuItems.h"
#include "song/SongFile.h"

namespace mivodaw::test
{
namespace
{
struct LaneMenuFixture : BareStudioFixture
{
    juce::Component window;
    lanes::LaneStack stack { studio, actions, window };
    editing::TrackDesk desk { studio, actions };
    studio::Connection following = stack.followSong ({});
    studio::SongSession& session = studio.songSession;
    studio::CommandTable& table = studio.commandTable;
    juce::Array<int> soundMenus, racks;

    LaneMenuFixture()
    {
        studio.engine.createEngine (studio.paths, true);
        window.setBounds (0, 0, 1200, 600);
        desk.bind ({}, stack.edits);
        studio::addDefaultMenus (table);
        actions.panelLinks.soundMenu = [this] (int t) { soundMenus.add (t); return juce::PopupMenu(); };
        actions.panelLinks.openRack = [this] (int t) { racks.add (t); };
        lanes::bindLaneMenuItems (stack, studio, actions, { [] (const juce::String& name) { return "Delete (" + name + ")"; },
                                                            [] (double start, double end) { return start >= 0.0 && start < end; } });
        const auto file = root.getChildFile ("songs/menus.json");
        EXPECT_TRUE (saveSong (smallSong (3), file));
        EXPECT_TRUE (session.loadSong (file));
        session.afterSongOpened();
        stack.rebuild();
        statuses.clear();
    }
    ~LaneMenuFixture() override
    {
        if (auto* e = studio.engine.getEdit())
            e->getTransport().stop (false, false);
    }

    const studio::MenuEntry& item (const char* id) const
    {
        const auto* entry = table.findMenuEntry (id);
        EXPECT_NE (entry, nullptr) << id;
        return *entry;
    }
    bool enabled (const char* id) const { return table.menuEntryEnabled (item (id)); }
    void run (const char* id)
    {
        auto action = table.menuEntryAction (item (id));
        ASSERT_TRUE (action) << id;
        action();
    }
    void select (int track) { stack.binder.selection.selectedTrack = track; }
};
} // namespace

TEST_F (LaneMenuFixture, TheDeleteItemNamesTheSelectedTrackAndTakesItOutInOneUndoStep)
{
    select (-1);
    EXPECT_FALSE (enabled ("edit.deleteTrack"));
    EXPECT_EQ (table.captionOf (item ("edit.deleteTrack")), "Delete ()");
    EXPECT_EQ (lanes::selectedSongTrack (stack, session.song), -1);

    select (7); // past the song's tracks: none
    EXPECT_EQ (lanes::selectedSongTrack (stack, session.song), -1);
    EXPECT_FALSE (enabled ("edit.deleteTrack"));

    select (1);
    ASSERT_TRUE (enabled ("edit.deleteTrack"));
    EXPECT_EQ (table.captionOf (item ("edit.deleteTrack")), "Delete (T1)");
    run ("edit.deleteTrack");
    EXPECT_EQ (trackNames().joinIntoString (","), "T0,T2");
    EXPECT_EQ (session.history.undoTexts.size(), 1u);
    session.undo();
    EXPECT_EQ (trackNames().joinIntoString (","), "T0,T1,T2");
}

TEST_F (LaneMenuFixture, TheRollItemsAreRefusedWhileATakeWaits)
{
    select (2);
    for (const auto* id : { "edit.pianoRoll", "view.menuPianoRoll" })
        EXPECT_TRUE (enabled (id)) << id;
    EXPECT_FALSE (table.menuEntryTicked (item ("view.menuPianoRoll")));
    studio.viewState.roll.shown = true; // the roll's page up, as its binding keeps it
    EXPECT_TRUE (table.menuEntryTicked (item ("view.menuPianoRoll")));

    studio.takes.hasPendingTake = true;
    for (const auto* id : { "edit.pianoRoll", "view.menuPianoRoll" })
        EXPECT_FALSE (enabled (id)) << id;
    studio.takes.hasPendingTake = false;
    select (-1);
    for (const auto* id : { "edit.pianoRoll", "view.menuPianoRoll" })
        EXPECT_FALSE (enabled (id)) << id;
}

TEST_F (LaneMenuFixture, TheRegionItemsGoWithTheLoopAndChangeTheSelectedTracksNotes)
{
    select (1);
    struct Case { double start, end; bool usable; };
    for (const auto& c : { Case { -1.0, -1.0, false }, Case { 4.0, 4.0, false }, Case { 2.0, 1.0, false }, Case { 0.0, 4.0, true } })
    {
        studio.engine.loopStart = c.start;
        studio.engine.loopEnd = c.end;
        for (const auto* id : { "edit.duplicateRegion", "edit.clearRegion" })
            EXPECT_EQ (enabled (id), c.usable) << id << " " << c.start << ".." << c.end;
    }

    // T1's one note sits at beat 1, inside the loop: cleared from T1 alone.
    ASSERT_EQ (session.song.tracks[1].notes.size(), 1u);
    run ("edit.clearRegion");
    EXPECT_TRUE (session.song.tracks[1].notes.empty());
    EXPECT_EQ (session.song.tracks[0].notes.size(), 1u);
    EXPECT_EQ (session.song.tracks[2].notes.size(), 1u);
    EXPECT_EQ (session.history.undoTexts.size(), 1u);
}

TEST_F (LaneMenuFixture, EveryLaneGetsItsSoundMenuAndRackButton)
{
    ASSERT_GE (stack.lanes.size(), 3);
    auto& lane = *stack.lanes[2];
    ASSERT_TRUE (lane.fillSoundMenu);
    juce::PopupMenu menu;
    lane.fillSoundMenu (menu);
    ASSERT_TRUE (lane.onOpenRack);
    lane.onOpenRack();
    EXPECT_EQ (soundMenus, juce::Array<int> ({ 2 }));
    EXPECT_EQ (racks, juce::Array<int> ({ 2 }));
    // The lane's own edits stay under the added hooks.
    lane.onDeleteTrack();
    EXPECT_EQ (trackNames().joinIntoString (","), "T0,T1");
}

TEST_F (LaneMenuFixture, TheEngineRebuildRemakesTheLanesAndSaysSo)
{
    session.song.tracks.pop_back(); // a song the lanes do not show yet
    const auto lanesBefore = stack.lanes.size();
    run ("settings.rebuild");
    EXPECT_EQ (lastStatus(), "engine rebuilt");
    EXPECT_EQ (stack.lanes.size(), lanesBefore - 1);
    ASSERT_NE (studio.engine.getEdit(), nullptr);
}
} // namespace mivodaw::test

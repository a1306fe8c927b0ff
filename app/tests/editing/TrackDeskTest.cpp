// The track desk over the services alone (no window), bound to a lane
// stack: a lane's gesture (a bus row's mute and automation drag, a header's
// delete, duplicate, rename, colour and move items, a header drag, a
// family's trim) reaches the song with one undo step each (the trim none:
// its drag took it); while a take waits or is heard the operations refuse
// and the status line says why; "track.duck" without a selected track says
// what to do; the swing commit and a rail item reach the song (a rail item
// dropped on the lanes through its door); the roll
// opens on a song track (refused while a take waits, unless forced) and
// read-only on a take layer's one-track preview (the layer's record found
// while a take waits or the producer still composes it), and a take card's
// track opens its roll after the stage veil came down, or says it was
// retired; a new track's rack card shows while the stage is up; without a
// window seam a
// lane's edits read the engine's loop and the grid chooser through the studio.
#include "../studio/BareStudioFixture.h"
#include "agentlink/AgentVerbs.h"
#include "editing/FileDrops.h"
#include "editing/TrackDesk.h"
#include "lanes/LaneStack.h"
#include "song/SongChanges.h"
#include "song/SongFile.h"
#include "studio/RailCards.h"

namespace mivodaw::test
{
namespace
{
Song deskSong()
{
    auto s = smallSong (3);
    SongBus verb;
    verb.id = "verb";
    SongAuto a;
    a.target = "gainDb";
    a.points = { { 0.0, 0.2, 0.0 }, { 8.0, 0.8, 0.0 }, { 16.0, 0.5, 0.0 } };
    verb.automation.push_back (a);
    s.buses.push_back (verb);
    s.groups = { { "Pair", { "T1", "T2" }, "", 0.0 } };
    return s;
}

struct TrackDeskFixture : BareStudioFixture
{
    juce::Component window;
    lanes::LaneStack stack { studio, actions, window };
    editing::TrackDesk desk { studio, actions };
    studio::Connection following = stack.followSong ({});
    studio::SongSession& session = studio.songSession;
    const juce::File file = root.getChildFile ("songs/desk.json");

    TrackDeskFixture()
    {
        studio.engine.createEngine (studio.paths, true);
        window.setBounds (0, 0, 1200, 600);
        desk.bind ({}, stack.edits);
        open();
    }
    // The song as saved, its lanes made anew, no undo step, nothing said.
    void open()
    {
        EXPECT_TRUE (saveSong (deskSong(), file)); // an edit saves the song at once
        EXPECT_TRUE (session.loadSong (file));
        session.afterSongOpened();
        studio.engine.mutedTracks.clear();
        statuses.clear();
    }
    ~TrackDeskFixture() override
    {
        if (auto* e = studio.engine.getEdit())
            e->getTransport().stop (false, false);
    }

    size_t undoDepth() const { return session.history.undoTexts.size(); }
    TrackLane& lane (int row) const { return *stack.lanes[row]; }
    TrackLane& busRow() const { return *stack.lanes.getLast(); }
};
} // namespace

TEST_F (TrackDeskFixture, ALanesGestureChangesTheSongWithOneUndoStep)
{
    struct Case
    {
        const char* name;
        std::function<void (TrackDeskFixture&)> gesture;
        juce::StringArray tracks; // the song's track names after it
        std::function<bool (TrackDeskFixture&)> effect;
        size_t undoSteps;
    };
    const auto unchanged = juce::StringArray ({ "T0", "T1", "T2" });
    const auto noMore = [] (TrackDeskFixture&) { return true; };
    const std::vector<Case> cases {
        { "a bus row's mute", [] (TrackDeskFixture& f) { f.busRow().onMute (true); }, unchanged,
          [] (TrackDeskFixture& f) { return f.studio.engine.mutedTracks.count (3) == 1; }, 1 },
        { "a lane's mute", [] (TrackDeskFixture& f) { f.lane (1).onMute (true); }, unchanged,
          [] (TrackDeskFixture& f) { return f.studio.engine.mutedTracks.count (1) == 1; }, 1 },
        { "delete from the lane", [] (TrackDeskFixture& f) { f.lane (1).onDeleteTrack(); }, { "T0", "T2" }, noMore, 1 },
        { "duplicate from the lane", [] (TrackDeskFixture& f) { f.lane (0).onDuplicateTrack(); }, {},
          [] (TrackDeskFixture& f)
          {
              const auto names = f.trackNames();
              return names.size() == 4 && names[0] == "T0" && names[1] != "T0" && names[2] == "T1";
          }, 1 },
        { "rename in the header", [] (TrackDeskFixture& f) { f.lane (2).onRename ("Lead"); }, { "T0", "T1", "Lead" }, noMore, 1 },
        { "the header's down item", [] (TrackDeskFixture& f) { f.lane (0).onMoveTrack (+1); }, { "T1", "T0", "T2" }, noMore, 1 },
        { "a header drag released", [] (TrackDeskFixture& f) { f.stack.edits.moveTrack (2, 0); }, { "T2", "T0", "T1" }, noMore, 1 },
        { "the colour item", [] (TrackDeskFixture& f) { f.lane (1).onColour ("#ff8800"); }, unchanged,
          [] (TrackDeskFixture& f) { return f.session.song.tracks[1].color == "#ff8800"; }, 1 },
        // One drag, one step; the row's copy of the bus follows.
        { "a bus row's automation drag",
          [] (TrackDeskFixture& f)
          {
              f.busRow().onAutomationGrab();
              for (double beat : { 9.0, 10.0 })
                  f.busRow().onAutomationEdit (0, 1, beat, 0.6, 0);
              f.busRow().onAutomationEdit (0, 1, 0.0, 0.0, 1);
          },
          unchanged,
          [] (TrackDeskFixture& f)
          {
              return f.session.song.buses[0].automation[0].points[1].beat == 10.0
                     && f.stack.binder.plan.busTracks[0].automation[0].points[1].beat == 10.0;
          }, 1 },
        { "a bus row's delete", [] (TrackDeskFixture& f) { f.busRow().onDeleteTrack(); }, unchanged,
          [] (TrackDeskFixture& f) { return f.session.song.buses.empty(); }, 1 },
        // The trim is one step of the header's drag, which took the undo step at its press.
        { "a family header's trim", [] (TrackDeskFixture& f) { f.stack.familyTrimAction ("Pair", -3.0); }, unchanged,
          [] (TrackDeskFixture& f) { return f.session.song.groups[0].gainDb == -3.0; }, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        open();
        ASSERT_EQ (stack.lanes.size(), 4); // three tracks and the bus row
        ASSERT_EQ (undoDepth(), 0u);
        c.gesture (*this);
        if (! c.tracks.isEmpty())
        {
            EXPECT_EQ (trackNames(), c.tracks);
        }
        EXPECT_TRUE (c.effect (*this));
        EXPECT_EQ (undoDepth(), c.undoSteps);
    }
}

TEST_F (TrackDeskFixture, TheTakeGuardRefusesTheLanesEditsOnTheStatusLine)
{
    ASSERT_EQ (stack.lanes.size(), 4);
    // A take waits on the stand: the song keeps its tracks, the line says why.
    studio.takes.hasPendingTake = true;
    lane (1).onDeleteTrack();
    busRow().onDeleteTrack();
    lane (0).onMoveTrack (+1);
    EXPECT_EQ (trackNames(), juce::StringArray ({ "T0", "T1", "T2" }));
    EXPECT_EQ (session.song.buses.size(), 1u);
    EXPECT_EQ (undoDepth(), 0u);
    EXPECT_EQ (lastStatus(), AgentVerbs::pendingTakeText);

    // The take heard: the modulation menus are refused before they open.
    studio.takes.hasPendingTake = false;
    studio.takes.auditioningTake = true;
    for (auto* chip : { &lane (0), &busRow() })
    {
        statuses.clear();
        ASSERT_TRUE (chip->onModsChip != nullptr);
        chip->onModsChip();
        EXPECT_EQ (lastStatus(), studio::SongSession::standGuardText);
    }
    studio.takes.auditioningTake = false;

    statuses.clear();
    EXPECT_TRUE (studio.commandTable.run ("track.duck"));
    EXPECT_EQ (lastStatus(), "select a track first (click its header)");
}

TEST_F (TrackDeskFixture, TheOperationsTrackHooksReachTheSong)
{
    actions.commitSwingAction (0.57);
    EXPECT_EQ (session.song.swingAmount, 0.57);
    EXPECT_EQ (undoDepth(), 1u);

    desk.addTrackFromRail ("KITS", "Boom Kit", 0.0);
    EXPECT_EQ (trackNames(), juce::StringArray ({ "T0", "T1", "T2", "Boom Kit" }));
    EXPECT_EQ (undoDepth(), 2u);
    EXPECT_EQ (stack.lanes.size(), 5); // the lanes follow the song
}

// A track added from the rail or with a preset is selected; while the stage
// is up (the lanes behind the veil) the first rail shows its rack card, asked
// for through the rail card desk bound to the operations' edit surface;
// with the stage down no card is asked for.
TEST_F (TrackDeskFixture, ANewTracksRackCardShowsOnTheFirstRailWhileTheStageIsUp)
{
    studio::RailCards cards { studio };
    cards.bind (actions.editSurface);
    std::vector<std::set<int>> rackCards;
    cards.sinks.showRackCard = [&rackCards] (const std::set<int>& tracks) { rackCards.push_back (tracks); };

    struct Case
    {
        const char* name;
        bool stageUp;
        std::function<void()> add;
        const char* added;
    };
    const Case cases[] = {
        { "a rail item, the stage up", true, [this] { actions.railDrops.railTrack ("KITS", "Boom Kit", 0.0); }, "Boom Kit" },
        { "a rail item, the stage down", false, [this] { actions.railDrops.railTrack ("KITS", "Boom Kit", 0.0); }, "Boom Kit" },
        { "a preset, the stage up", true, [this] { actions.railDrops.presetTrack ("vst3:Warm Synth", "Warm Pad"); }, "Warm Pad" },
        { "a preset, the stage down", false, [this] { actions.railDrops.presetTrack ("vst3:Warm Synth", "Warm Pad"); }, "Warm Pad" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        open();
        studio.viewState.setPanel (studio::Panel::stage, c.stageUp);
        rackCards.clear();
        c.add();
        ASSERT_EQ (trackNames().size(), 4);
        EXPECT_EQ (trackNames()[3], c.added);
        EXPECT_EQ (studio.currentSelection.selectedTrack, 3);
        if (c.stageUp)
        {
            EXPECT_EQ (rackCards, (std::vector<std::set<int>> { { 3 } }));
        }
        else
        {
            EXPECT_TRUE (rackCards.empty());
        }
    }
    studio.viewState.setPanel (studio::Panel::stage, false);
    actions.editSurface = {};
}

// A drop over the lanes: the stack finds the lane and the beat under the
// pointer and lights the lane; a rail item lands through the door the desk
// filled (a track at the drop's bar, a preset's track), a groove is refused
// on the status line, and a door no owner filled (the crate's) takes nothing.
TEST_F (TrackDeskFixture, ARailItemDroppedOnTheCanvasLandsThroughItsDoor)
{
    for (int i = 0; i < stack.lanes.size(); ++i)
        lane (i).setBounds (0, 100 + 60 * i, 1200, 60);
    EXPECT_EQ (stack.laneUnder (99), -1);
    EXPECT_EQ (stack.laneUnder (170), 1);
    EXPECT_EQ (stack.laneUnder (100 + 60 * 3 + 5), -1) << "the bus row is no track's lane";
    stack.lightDropTarget (1);
    EXPECT_TRUE (lane (1).dropHover && ! lane (0).dropHover && ! lane (2).dropHover);
    stack.lightDropTarget (-1);
    EXPECT_FALSE (lane (1).dropHover);
    const double beat = stack.railDropBeat (600);
    EXPECT_GT (beat, 0.0);
    EXPECT_DOUBLE_EQ (beat, lane (0).xToBeat (600));
    EXPECT_DOUBLE_EQ (stack.dropBeatOnLane (1, 600), stack.dropBeatOnLane (7, 600)) << "no such lane: the first one's";

    struct Case
    {
        const char* description;
        const char* added; // the track the drop adds; empty: none
        const char* status;
    };
    const Case cases[] = {
        { "KITS\nBoom Kit", "Boom Kit", "" },
        { "PRESETS\nvst3:Warm Synth|Warm Pad", "Warm Pad", "" },
        { "GROOVES\nswing 58", "", "a groove needs a target - drop it ON a lane to apply the feel" },
        { "CRATE\nloop one", "", "" },
        { "one line", "", "" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.description);
        open();
        const auto before = trackNames();
        studio::landRailDrop (studio::railDropFor (c.description, root), beat, actions.railDrops, studio.statusLine);
        auto expected = before;
        if (*c.added != 0)
            expected.add (c.added);
        EXPECT_EQ (trackNames(), expected);
        EXPECT_EQ (undoDepth(), *c.added != 0 ? 1u : 0u);
        if (*c.status != 0)
        {
            EXPECT_EQ (lastStatus(), c.status);
        }
        if (juce::String (c.description).startsWith ("KITS"))
        {
            ASSERT_FALSE (session.song.tracks.back().notes.empty());
            EXPECT_DOUBLE_EQ (session.song.tracks.back().notes[0].start, editing::dropBarStart (session.song, beat));
        }
    }
}

TEST_F (TrackDeskFixture, TheRollOpensOnASongTrackOrReadOnlyOnATakeLayer)
{
    struct Shown
    {
        Song* song;
        int track;
        bool readOnly, drums;
        juce::String back;
    };
    std::vector<Shown> shown;
    Song preview;
    editing::TrackDeskSeams seams;
    seams.showRoll = [&shown] (Song* song, int track, bool readOnly, bool drums, const juce::String& back)
    { shown.push_back ({ song, track, readOnly, drums, back }); };
    seams.rollPreview = &preview;
    desk.bind (seams, stack.edits);

    lane (1).onOpenRoll();
    ASSERT_EQ (shown.size(), 1u);
    EXPECT_EQ (shown[0].song, &session.song);
    EXPECT_EQ (shown[0].track, 1);
    EXPECT_FALSE (shown[0].readOnly);
    EXPECT_EQ (shown[0].back, "< T1");
    EXPECT_EQ (studio.takes.rollDeltaPosition, -1); // no take

    // A take adds a drum layer: its lane's roll shows the layer alone, its notes left to the take's record.
    auto take = session.song;
    SongTrack layer;
    layer.name = layer.id = "Strings";
    layer.sourceRef = "drum_kit";
    layer.notes.push_back ({ 0.0, 2.0, 50, 0.8, 1.0, {} });
    take.tracks.push_back (layer);
    take.bpm = 96.0;
    studio.takes.takeSong = take;
    studio.takes.takeChanges = describeSongChanges (session.song, take);
    studio.takes.hasPendingTake = true;
    desk.openTakeLayerRoll (3);
    ASSERT_EQ (shown.size(), 2u);
    EXPECT_EQ (shown[1].song, &preview);
    EXPECT_TRUE (shown[1].readOnly && shown[1].drums);
    EXPECT_EQ (shown[1].back, "< Strings (take)");
    ASSERT_EQ (preview.tracks.size(), 1u);
    EXPECT_EQ (preview.tracks[0].name, "Strings");
    EXPECT_TRUE (preview.tracks[0].notes.empty());
    EXPECT_EQ (preview.bpm, 96.0);
    EXPECT_EQ (studio.takes.rollDeltaPosition, 3);
    desk.openTakeLayerRoll (9); // no such layer
    EXPECT_EQ (shown.size(), 2u);
    // While the producer still composes the take (no take waits yet) the
    // layer's record is found too; once the run ends and no take waits, none.
    studio.takes.hasPendingTake = false;
    studio.agentHooks.run.busy = true;
    studio.takes.rollDeltaPosition = -1;
    desk.openTakeLayerRoll (3);
    EXPECT_EQ (studio.takes.rollDeltaPosition, 3);
    studio.agentHooks.run.busy = false;
    desk.openTakeLayerRoll (3);
    EXPECT_EQ (studio.takes.rollDeltaPosition, -1);
    ASSERT_EQ (shown.size(), 4u); // both showed the layer read-only
    EXPECT_TRUE (shown[2].song == &preview && shown[3].song == &preview && shown[3].readOnly);
    shown.resize (2);
    studio.takes.hasPendingTake = true;

    // A song track's roll waits for the take, unless forced past the guard.
    desk.openPianoRoll (0, false);
    EXPECT_EQ (shown.size(), 2u);
    desk.openPianoRoll (0, true);
    ASSERT_EQ (shown.size(), 3u);
    EXPECT_EQ (shown[2].song, &session.song);
    EXPECT_EQ (undoDepth(), 0u);
}

TEST_F (TrackDeskFixture, ATakeCardsTrackOpensItsRollOrSaysTheTakeWasRetired)
{
    Song preview;
    juce::StringArray calls;
    editing::TrackDeskSeams seams;
    seams.showRoll = [&] (Song* song, int track, bool readOnly, bool, const juce::String&)
    { calls.add (juce::String (song == &preview ? "preview " : "song ") + juce::String (track) + (readOnly ? " read-only" : "")); };
    seams.rollPreview = &preview;
    seams.stageDown = [&calls] { calls.add ("stage down"); };
    desk.bind (seams, stack.edits);
    auto take = session.song;
    SongTrack layer;
    layer.name = layer.id = "Strings";
    layer.notes.push_back ({ 0.0, 2.0, 60, 0.8, 1.0, {} });
    take.tracks.push_back (layer);

    const struct
    {
        bool takeShown;
        int index;
        const char* name;
        bool live;
        const char* opened; // the roll shown after the veil came down; empty: none
        const char* status;
    } cases[] = {
        { false, 1, "T1", false, "song 1", "" },
        { false, 0, "", true, "song 0", "" },                  // no name: the song track at its index
        { true, 0, "Strings", true, "preview 0 read-only", "" }, // a layer only the take has
        { false, 0, "Strings", true, "", "'Strings' is no longer on the stage - that take was retired" },
        { false, 0, "Gone", false, "", "'Gone' is no longer on the stage - that take was retired" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.name) + (c.takeShown ? " with the take" : ""));
        calls.clear();
        statuses.clear();
        studio.takes.takeSong = c.takeShown ? take : Song();
        studio.takes.takeChanges = c.takeShown ? describeSongChanges (session.song, take) : SongChanges();
        studio.takes.hasPendingTake = false;
        studio.takes.takeStreaming = c.takeShown; // a take streams: the song's rolls open all the same
        desk.openCardTrack (c.index, c.name, c.live);
        juce::StringArray expected { "stage down" };
        if (*c.opened != 0)
            expected.add (c.opened);
        EXPECT_EQ (calls, expected);
        EXPECT_EQ (lastStatus(), c.status);
    }
    EXPECT_EQ (undoDepth(), 0u);
}

// No window seam gives the desk its context: a lane's command reads the
// engine's loop and the block drag the grid chooser through the studio and
// the operations' edit surface, each reaching the song with one undo step.
TEST_F (TrackDeskFixture, TheLanesEditsReadTheLoopAndTheGridThroughTheStudio)
{
    struct Case
    {
        const char* name;
        double loopStart, loopEnd; // beats; negative: no loop
        int gridChoice;            // the grid chooser's item id (1: off)
        std::function<void (TrackDeskFixture&)> gesture;
        std::vector<double> t0Starts; // T0's note starts after it
        size_t undoSteps;
        juce::String status; // the last line said, when one is expected
    };
    // The block drag: T0's note grabbed and dragged three beats right on the first lane.
    const auto dragThreeBeats = [] (TrackDeskFixture& f)
    {
        f.studio.selection().noteSelection[0] = { 0 };
        f.stack.edits.blockDrag ([] (int x) { return x / 10.0; }, { { 0, 0, 200, 20 } }, { 0, 5 }, { 30, 5 }, false);
    };
    const auto repeatLoop = [] (TrackDeskFixture& f) { f.lane (0).onDuplicateLoopBars(); };
    const std::vector<Case> cases {
        { "the loop's repeat without a loop", -1.0, -1.0, 1, repeatLoop, { 0.0 }, 0, "drag a loop region on the ruler first" },
        { "the loop's repeat over the engine's loop", 0.0, 4.0, 1, repeatLoop, { 0.0, 4.0 }, 1, {} },
        { "a block drag with the grid off", -1.0, -1.0, 1, dragThreeBeats, { 3.0 }, 1, {} },
        { "a block drag on the four-beat grid", -1.0, -1.0, 2, dragThreeBeats, { 4.0 }, 1, {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        open();
        studio.selection().noteSelection.clear();
        studio.engine.loopStart = c.loopStart;
        studio.engine.loopEnd = c.loopEnd;
        const int choice = c.gridChoice;
        actions.editSurface.gridChoice = [choice] { return choice; };
        c.gesture (*this);
        std::vector<double> starts;
        for (const auto& n : session.song.tracks[0].notes)
            starts.push_back (n.start);
        EXPECT_EQ (starts, c.t0Starts);
        EXPECT_EQ (undoDepth(), c.undoSteps);
        if (c.status.isNotEmpty())
        {
            EXPECT_EQ (lastStatus(), c.status);
        }
    }
    studio.engine.loopStart = studio.engine.loopEnd = -1.0;
}
} // namespace mivodaw::test

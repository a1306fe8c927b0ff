// Mute, solo, sends and bus automation from the lane headers and the
// inspector; the swing, tempo map and meter map commits.
#include "EditingTestSupport.h"
#include "editing/MixEdits.h"

using namespace mivodaw;
using namespace mivodaw::editing;

namespace
{
// The base fixture supplies session, ctx and studio; this one adds a bus with one automation lane,
// the bus editor and a counter for its redraw callback.
struct MixFixture : test::EditingFixture
{
    // A reference, so the mute and solo sets read through it are the session's live ones.
    studio::EngineLink& engine = session.engineLink();
    BusAutomationEditor busEditor;
    int rowRefreshes = 0;
    // Captures this, so the callback is valid only as long as the fixture; each call adds one
    // whatever row is passed.
    std::function<void (int)> refreshRow = [this] (int) { ++rowRefreshes; };

    // Bus 0 gets one gainDb lane with points at beats 0, 4 and 8. The activity lines are cleared
    // after open, so a test sees just what its own edits log.
    void openWithBus()
    {
        auto s = test::namedTracks ({ "Bass", "Keys" });
        SongBus verb;
        verb.id = "verb";
        verb.automation = { { "gainDb", { { 0, -6, 0 }, { 4, -3, 0 }, { 8, 0, 0 } } } };
        s.buses.push_back (verb);
        open (s);
        activitySink().clearRecorded();
    }
    // Joins the beats of all lanes of bus 0. With the single lane built above, a position in the
    // result is also the point's index.
    std::vector<double> busBeats() const
    {
        std::vector<double> out;
        for (const auto& l : session.song.buses[0].automation)
            for (const auto& p : l.points)
                out.push_back (p.beat);
        return out;
    }
    bool logged (const juce::String& line) const { return activitySink().recordedTexts().contains (line); }
};
} // namespace

TEST_F (MixFixture, SoloTakesNoUndoStepAndMuteTakesOneEach)
{
    openWithBus();
    // The last argument picks the button: 1 solos, 0 mutes. Two solo toggles cancel out, which
    // leaves the soloed set empty and the undo depth at 0.
    toggleMuteSolo (ctx, 1, 1);
    toggleMuteSolo (ctx, 1, 1);
    EXPECT_EQ (undoDepth(), 0u);
    EXPECT_TRUE (engine.soloedTracks.empty());
    toggleMuteSolo (ctx, 1, 0);
    EXPECT_TRUE (song().tracks[1].muted);
    EXPECT_EQ (engine.mutedTracks, (std::set<int> { 1 }));
    toggleMuteSolo (ctx, 1, 0);
    EXPECT_FALSE (song().tracks[1].muted);
    EXPECT_EQ (undoDepth(), 2u);
    EXPECT_EQ (session.saveCountdown, 30);
    // Tracks are 0 and 1, so 5 is out of range and must not leave an undo step behind.
    toggleMuteSolo (ctx, 5, 0); // no such track
    EXPECT_EQ (undoDepth(), 2u);
}

TEST_F (MixFixture, AnUndoDropsABusRowMute)
{
    openWithBus();
    laneMute (ctx, 0, true);
    EXPECT_TRUE (song().tracks[0].muted);
    busRowMute (ctx, 2, true); // bus 0 at track count + 0
    EXPECT_EQ (engine.mutedTracks, (std::set<int> { 0, 2 }));
    // Track 0 is still muted afterwards, so this undo does not take back laneMute's flag.
    session.undo();
    // The mute set comes back from the tracks' flags: the bus row's mute is gone.
    EXPECT_EQ (engine.mutedTracks, (std::set<int> { 0 }));
}

TEST_F (MixFixture, ASendLevelToANewBusAddsExactlyOneSend)
{
    openWithBus();
    setSendLevel (ctx, 0, "verb", -12);
    // The send exists by now, so this call overwrites -12 with -9 instead of adding a second entry
    // for the same bus.
    setSendLevel (ctx, 0, "verb", -9);
    ASSERT_EQ (song().tracks[0].sends.size(), 1u);
    EXPECT_EQ (song().tracks[0].sends[0], (SongSend { "verb", -9, false }));
    EXPECT_EQ (undoDepth(), 0u);
    EXPECT_EQ (session.saveCountdown, 30);
}

TEST_F (MixFixture, BusPointsStopAtTheirNeighboursAndOneDragIsOneStep)
{
    openWithBus();
    // Marks the start of a drag: the first change after it takes the undo step and the following
    // moves share it.
    busEditor.pointGrabbed();
    // Point 1 sits between neighbours at 0 and 8, so 5 and 7 are taken as given while 9 and 12
    // stop at 8. Two points may share a beat.
    for (double beat : { 5.0, 7.0, 9.0, 12.0 })
        busEditor.apply (ctx, 0, 0, 1, beat, -1, BusAutomationEditor::drag, refreshRow);
    EXPECT_EQ (busBeats(), (std::vector<double> { 0, 8, 8 }));
    EXPECT_EQ (song().buses[0].automation[0].points[1].v, -1);
    EXPECT_EQ (undoDepth(), 1u);
    EXPECT_EQ (rowRefreshes, 4);
    // Not written until the drag ends.
    EXPECT_EQ (onDisk().buses[0].automation[0].points[1].beat, 4);
    // The beat and value 0 passed here are not applied: the point stays at 8 and the drag's result
    // is written to disk.
    busEditor.apply (ctx, 0, 0, 1, 0, 0, BusAutomationEditor::dragEnd, refreshRow);
    EXPECT_EQ (onDisk().buses[0].automation[0].points[1].beat, 8);
    // Before the first point: clamped to 0 and to the point before.
    busEditor.pointGrabbed();
    busEditor.apply (ctx, 0, 0, 0, -4, 0, BusAutomationEditor::drag, refreshRow);
    EXPECT_EQ (busBeats()[0], 0);
    EXPECT_EQ (undoDepth(), 2u);
}

TEST_F (MixFixture, AddedPointsLandAfterEqualBeatsAndTheLastPointTakesItsLane)
{
    openWithBus();
    busEditor.apply (ctx, 0, 9, 0, 4, 1.5, BusAutomationEditor::add, refreshRow); // lane clamped to 0
    // A reference into the lane: it must not be read after the remove below, which erases the lane
    // itself.
    const auto& pts = song().buses[0].automation[0].points;
    ASSERT_EQ (pts.size(), 4u);
    EXPECT_EQ (pts[2].beat, 4);
    EXPECT_EQ (pts[2].v, 1.5);
    // Cuts the lane to one point directly, outside the editor, so the remove that follows meets
    // the last point.
    song().buses[0].automation[0].points.resize (1);
    busEditor.apply (ctx, 0, 0, 0, 0, 0, BusAutomationEditor::remove, refreshRow);
    EXPECT_TRUE (song().buses[0].automation.empty());
    EXPECT_TRUE (onDisk().buses[0].automation.empty());
}

TEST_F (MixFixture, BusEditsWaitSilentlyForAPendingTakeAndSayWhyWhileHeard)
{
    openWithBus();
    // With both flags set the pending take decides, and the edit is dropped without a status line.
    // Once it is cleared, the audition alone still refuses but gives its reason.
    studio.takeStand().hasPendingTake = true;
    studio.takeStand().auditioningTake = true;
    busEditor.apply (ctx, 0, 0, 0, 0, 0, BusAutomationEditor::remove, refreshRow);
    EXPECT_EQ (busBeats().size(), 3u);
    EXPECT_TRUE (statuses.isEmpty());
    studio.takeStand().hasPendingTake = false;
    busEditor.apply (ctx, 0, 0, 0, 0, 0, BusAutomationEditor::remove, refreshRow);
    EXPECT_EQ (busBeats().size(), 3u);
    EXPECT_EQ (lastStatus(), "the take is on the stand - KEEP it (or PASS) before editing the song");
    EXPECT_EQ (undoDepth(), 0u);
}

TEST_F (MixFixture, TimingCommitsSortStoreAndSay)
{
    openWithBus();
    commitSwing (ctx, 0.57);
    EXPECT_EQ (song().swingAmount, 0.57);
    EXPECT_TRUE (logged ("[ui] swing -> 0.570"));
    commitSwing (ctx, 0.5);
    EXPECT_TRUE (logged ("[ui] swing -> 0.500"));

    // Out of order on purpose. The commit sorts the caller's vector too, which is why ruler equals
    // the stored map afterwards.
    std::vector<SongTempoPoint> ruler { { 8, 100, 1 }, { 0, 120, 1 }, { 4, 90, 1 } };
    commitTempoMap (ctx, ruler);
    std::vector<double> bars;
    for (const auto& p : song().tempoMap)
        bars.push_back (p.bar);
    EXPECT_EQ (bars, (std::vector<double> { 0, 4, 8 }));
    EXPECT_EQ (ruler, song().tempoMap);
    EXPECT_TRUE (logged ("[ui] tempo map -> 3 point(s)"));
    EXPECT_EQ (onDisk().tempoMap.size(), 3u);

    // An empty map is a valid commit: it is logged and takes its own undo step, the fourth after
    // two swings and the tempo map.
    std::vector<SongMeterPoint> none;
    commitMeterMap (ctx, none);
    EXPECT_TRUE (logged ("[ui] meter map -> 0 point(s)"));
    EXPECT_EQ (undoDepth(), 4u);
}

// Return buses, sends, bypass, chains, group trims and modulators.
#include "EditingTestSupport.h"
#include "editing/RoutingEdits.h"

using namespace mivodaw;
using namespace mivodaw::editing;

namespace
{
// Drives the routing edits through the fixture's ctx and checks each one by its traces: the song
// in memory, the saved copy, the status line, the activity log and the undo depth. Tests start
// with openMix, which opens a known song of two tracks and two buses, so the indices and step
// counts they expect follow from that setup. Mute and solo marks sit in the engine link and not in
// the song, so the delete test sets and reads them there. Refused edits are checked by what stays
// the same.
struct RoutingFixture : test::EditingFixture
{
    studio::EngineLink& engine = session.engineLink();

    void openMix()
    {
        auto s = test::namedTracks ({ "Bass", "Kick" });
        for (auto* id : { "verb", "delay" })
        {
            SongBus b;
            b.id = id;
            s.buses.push_back (b);
        }
        s.tracks[0].sends = { { "verb", -6, false }, { "delay", -12, true } };
        s.tracks[1].sends = { { "verb", -3, false } };
        SongFx eq;
        eq.id = "eq";
        s.tracks[0].fx = { eq };
        // The trim starts at 20 dB so that two steps of 3 first land on 23 and then meet the stop
        // at 24 instead of reaching 26.
        s.groups = { { "Drums", { "Kick" }, "", 20.0 } };
        open (s);
        // Cleared after the song is open, so that logged() finds lines from the edit under test
        // and not from the setup.
        activitySink().clearRecorded();
    }
    juce::StringArray busIds() const
    {
        juce::StringArray ids;
        for (const auto& b : session.song.buses)
            ids.add (b.id);
        return ids;
    }
    bool logged (const juce::String& line) const { return activitySink().recordedTexts().contains (line); }
};
} // namespace

TEST_F (RoutingFixture, NewBusesTakeTheNextFreeName)
{
    openMix();
    // "verb" is taken, so the two new ones become verb2 and verb3. "empty" gives the name bus,
    // then bus2, while "drive" is free and stays as it is. New buses go to the end, which puts
    // verb2 at index 2 and bus at index 4.
    for (auto* kind : { "verb", "verb", "empty", "empty", "drive" })
        addReturnBus (ctx, kind);
    EXPECT_EQ (busIds(), juce::StringArray ({ "verb", "delay", "verb2", "verb3", "bus", "bus2", "drive" }));
    const auto& verb2 = song().buses[2];
    ASSERT_EQ (verb2.fx.size(), 1u);
    EXPECT_EQ (verb2.fx[0].id, "fx_reverb");
    EXPECT_EQ (verb2.fx[0].params, (ParamMap { { "mix", 0.35f }, { "size", 3.2f }, { "damp", 3600.0f } }));
    EXPECT_TRUE (song().buses[4].fx.empty());
    EXPECT_EQ (lastStatus(), juce::String::fromUTF8 ("return bus 'drive' born \xe2\x80\x94 feed it from any strip's send row"));
    EXPECT_EQ (undoDepth(), 5u);
    EXPECT_EQ (onDisk().buses.size(), 7u);
}

TEST_F (RoutingFixture, DeletingABusTakesItsSendsAndMovesLaterBusMarksUp)
{
    openMix();
    // Marks count rows with the tracks first and the buses after them, so here bus 0 is row 2 and
    // bus 1 is row 3. Deleting bus 0 drops mark 2 and moves mark 3 to 2, while the mark on track 0
    // stays.
    engine.mutedTracks = { 0, 3 };  // Bass and the delay row (2 tracks + bus 1)
    engine.soloedTracks = { 2 };    // the verb row
    deleteBus (ctx, 0);
    EXPECT_EQ (busIds(), juce::StringArray ({ "delay" }));
    EXPECT_EQ (song().tracks[0].sends, (std::vector<SongSend> { { "delay", -12, true } }));
    EXPECT_TRUE (song().tracks[1].sends.empty());
    EXPECT_EQ (engine.mutedTracks, (std::set<int> { 0, 2 }));
    EXPECT_TRUE (engine.soloedTracks.empty());
    EXPECT_TRUE (logged ("[ui] bus deleted: verb"));

    studio.takeStand().auditioningTake = true;
    deleteBus (ctx, 0);
    EXPECT_EQ (busIds().size(), 1);
    EXPECT_EQ (lastStatus(), "the take is on the stand - KEEP it (or PASS) before editing the song");
}

TEST_F (RoutingFixture, PatchingLeavesOneSendAndPullingAlwaysTakesAStep)
{
    openMix();
    patchSend (ctx, 0, "verb", -9);
    // A second patch to the same bus replaces the first. The entry ends up behind the delay send,
    // so list order is part of what is compared.
    patchSend (ctx, 0, "verb", -4);
    EXPECT_EQ (song().tracks[0].sends, (std::vector<SongSend> { { "delay", -12, true }, { "verb", -4, false } }));
    EXPECT_EQ (lastStatus(), "send patched: Bass -> verb");
    patchSend (ctx, 1, "delay", -99); // nothing to pull
    EXPECT_EQ (lastStatus(), "send pulled: Kick -> delay");
    EXPECT_EQ (undoDepth(), 3u);
    // There is no track 5, so no step is taken.
    patchSend (ctx, 5, "verb", 0);
    EXPECT_EQ (undoDepth(), 3u);
}

TEST_F (RoutingFixture, BypassChainAndSendNotices)
{
    openMix();
    setFxBypass (ctx, 0, 0, true);
    EXPECT_TRUE (song().tracks[0].fx[0].bypass);
    EXPECT_TRUE (onDisk().tracks[0].fx[0].bypass);
    setFxBypass (ctx, 0, 1, true); // no such effect
    EXPECT_EQ (undoDepth(), 1u);

    // The rack takes its step before it changes the chain: one undo restores it.
    session.pushUndo();
    song().tracks[0].fx.clear();
    // chainChanged saves and logs but takes no step of its own: such a step would hold the emptied
    // chain, and the single undo below would not bring the effect back.
    chainChanged (ctx, "Bass", 0);
    EXPECT_TRUE (logged ("[ui] Bass chain -> 0 fx"));
    EXPECT_TRUE (onDisk().tracks[0].fx.empty());
    session.undo();
    EXPECT_EQ (song().tracks[0].fx.size(), 1u);

    sendChanged (ctx);
    EXPECT_EQ (lastStatus(), "send updated");
}

TEST_F (RoutingFixture, AGroupTrimStopsAt24AndArmsTheSaveAtTheEnd)
{
    openMix();
    EXPECT_EQ (trimGroup (ctx, "Drums", 3.0), 23.0);
    EXPECT_EQ (trimGroup (ctx, "Drums", 3.0), 24.0);
    EXPECT_EQ (lastStatus(), "family Drums trim: 24.0 dB (VCA)");
    // While the trim moves there is neither an undo step nor a pending save (-1 means none is
    // armed). trimEnded arms the countdown.
    EXPECT_EQ (undoDepth(), 0u);
    EXPECT_EQ (session.saveCountdown, -1);
    trimEnded (ctx);
    EXPECT_EQ (session.saveCountdown, 30);
    EXPECT_FALSE (trimGroup (ctx, "drums", 1.0)); // names match exactly
}

TEST_F (RoutingFixture, ModulatorsAreAddedRemovedAndSayWhat)
{
    openMix();
    addLfo (ctx, 0, "pan", "1/4", 0.5);
    EXPECT_EQ (lastStatus(), "LFO 1/4 on Bass.pan (depth 0.50)");
    addTrackDucking (ctx, 0, "Kick");
    EXPECT_EQ (lastStatus(), "Bass now DUCKS under Kick (follower, depth -0.60)");
    addBusDucking (ctx, 1, "Kick");
    EXPECT_EQ (lastStatus(), "bus delay now DUCKS under Kick (follower, depth -0.60)");
    ASSERT_EQ (song().modulators.size(), 3u);
    const auto& duck = song().modulators[1];
    EXPECT_EQ (duck.target, "tracks.Bass.gainDb");
    EXPECT_EQ (duck.attackMs, 4);
    EXPECT_EQ (duck.releaseMs, 110);
    // A copy, because removal takes the index and the modulator expected there, and the entry in
    // the song is gone after the first call.
    const auto onBus = song().modulators[2];
    removeModulator (ctx, 2, onBus);
    EXPECT_EQ (lastStatus(), "removed follower -> buses.delay.gainDb");
    EXPECT_EQ (undoDepth(), 4u);
    // Index 7 was never there, and index 2 is past the end once two modulators are left. The depth
    // stays at three adds and one removal.
    removeModulator (ctx, 7, onBus);
    removeModulator (ctx, 2, onBus);
    EXPECT_EQ (undoDepth(), 4u) << "gone: nothing else is removed";
    EXPECT_EQ (song().modulators.size(), 2u);

    studio.takeStand().auditioningTake = true;
    addLfo (ctx, 0, "cutoff", "1/1", 0.35);
    EXPECT_EQ (song().modulators.size(), 2u);
    EXPECT_EQ (lastStatus(), "the take is on the stand - KEEP it (or PASS) before editing the song");
}

TEST_F (RoutingFixture, AnLfoSurvivesSaveReloadUndoAndRedo)
{
    openMix();
    addLfo (ctx, 0, "cutoff", "1/1", 0.35);
    // Copied by value, since the undo below empties the list it came from.
    const auto made = song().modulators.at (0);
    ASSERT_EQ (onDisk().modulators.size(), 1u);
    EXPECT_EQ (onDisk().modulators[0], made);
    session.undo();
    EXPECT_TRUE (song().modulators.empty());
    session.redo();
    ASSERT_EQ (song().modulators.size(), 1u);
    EXPECT_EQ (song().modulators[0], made);
    ASSERT_TRUE (session.loadSong (session.songFile));
    ASSERT_EQ (song().modulators.size(), 1u);
    EXPECT_EQ (song().modulators[0], made);
    removeModulator (ctx, 0, made);
    EXPECT_TRUE (onDisk().modulators.empty());
}

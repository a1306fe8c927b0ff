// The take review over real services with the null audio device and a fake
// clock: loading takes, KEEP and PASS with the producer's answers, the
// watchdog, clearing, passed takes, the guards, audition and level match,
// listen live, the hear strip's seek, the span and the rendered take.
#include "../agentlink/FakeTools.h"
#include "TakeTestSupport.h"
#include "studio/WindowActions.h"
#include <unistd.h>

using namespace mivodaw;
using namespace mivodaw::studio;
using namespace mivodaw::takes;

TEST_F (TakeFixture, LoadTakeEdgeCases)
{
    openSong (test::smallSong (2));

    // A file that does not read leaves everything as it was.
    review.loadTake ("_prop_demo");
    EXPECT_TRUE (logged ("[ui] bad take file"));
    EXPECT_FALSE (studio.takes.hasPendingTake);
    EXPECT_FALSE (review.deck.shown);

    // Identical: still on the stand, an empty item list.
    writeTake (test::smallSong (2));
    review.loadTake ("_prop_demo");
    EXPECT_TRUE (logged ("[take] (no changes detected)"));
    EXPECT_TRUE (studio.takes.hasPendingTake);
    EXPECT_TRUE (review.deck.shown);
    EXPECT_TRUE (review.deck.auditionShown);
    EXPECT_FALSE (review.deck.itemBarShown);
    EXPECT_TRUE (studio.takes.cherryItems.isEmpty());
    EXPECT_EQ (lastStatus(), "take pending on demo");
    EXPECT_EQ (review.deck.auditionText, "Audition: off");

    // A bad file now: the pending take stays as it was.
    root.getChildFile ("songs/_prop_demo.json").replaceWithText ("{\"tracks\": [");
    review.loadTake ("_prop_demo");
    EXPECT_TRUE (studio.takes.hasPendingTake);
    EXPECT_EQ (studio.takes.takeSong.tracks.size(), 2u);

    // Only an added track: one item, the bar hidden.
    auto added = test::smallSong (2);
    SongTrack pad;
    pad.id = pad.name = "Pad";
    pad.sourceRef = "test_sine";
    added.tracks.push_back (pad);
    writeTake (added);
    review.loadTake ("_prop_demo");
    EXPECT_EQ (studio.takes.cherryItems, juce::StringArray { "added|Pad" });
    EXPECT_FALSE (review.deck.itemBarShown);

    // Two changed tracks and the tempo: three items, the bar shown; the
    // verification first in the line and after " - " in the status.
    auto changed = test::smallSong (2);
    changed.tracks[0].notes[0].pitch = 62;
    changed.tracks[1].notes[0].pitch = 65;
    changed.bpm = 130;
    writeTake (changed);
    studio.takes.takeVerification = "kept to 2 lanes";
    review.loadTake ("_prop_demo");
    EXPECT_EQ (studio.takes.cherryItems, (juce::StringArray { "changed|T0", "changed|T1", "settings|song settings" }));
    EXPECT_TRUE (review.deck.itemBarShown);
    EXPECT_TRUE (lastLogStartingWith ("[take] ").startsWith ("[take] kept to 2 lanes  |  "));
    EXPECT_EQ (lastStatus(), "take pending on demo - kept to 2 lanes");

    // Hostile stems never leave the songs folder.
    root.getChildFile ("escaped.json").replaceWithText (songToText (test::smallSong (1)));
    review.loadTake ("../escaped");
    EXPECT_EQ (lastLogStartingWith ("[ui] bad"), "[ui] bad take file");
}

TEST_F (TakeFixture, ALargeTakeIsReadOffTheMessageThreadAndOneBeyondTheLimitsIsRefused)
{
    openSong (test::smallSong (2));

    // Over a megabyte: the take is read on a worker; the window goes on meanwhile.
    auto big = test::smallSong (2);
    for (int i = 0; i < 20000; ++i)
    {
        SongNote n;
        n.start = i * 0.25;
        n.len = 0.25;
        n.pitch = 60 + i % 12;
        big.tracks[1].notes.push_back (n);
    }
    writeTake (big);
    ASSERT_GT (root.getChildFile ("songs/_prop_demo.json").getSize(), studio::inlineParseBytes);
    review.loadTake ("_prop_demo");
    EXPECT_FALSE (studio.takes.hasPendingTake);
    EXPECT_EQ (lastStatus(), "reading the take - it is large, the window stays yours");
    for (int i = 0; i < 500 && ! studio.takes.hasPendingTake; ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    ASSERT_TRUE (studio.takes.hasPendingTake);
    EXPECT_EQ (studio.takes.takeSong.tracks[1].notes.size(), big.tracks[1].notes.size());
    EXPECT_EQ (lastStatus(), "take pending on demo");

    // Beyond the song limits, small or large: refused with the reason, the take on the stand kept.
    juce::String tracks = "{\"tracks\": [";
    for (int i = 0; i <= maxSongTracks; ++i)
        tracks << (i > 0 ? "," : "") << "{}";
    root.getChildFile ("songs/_prop_demo.json").replaceWithText (tracks + "]}");
    review.loadTake ("_prop_demo");
    EXPECT_TRUE (logged ("[ui] bad take file: songs/_prop_demo.json holds 10001 tracks, more than 10000"));
    EXPECT_EQ (studio.takes.takeSong.tracks.size(), 2u);

    // A link in place of the take is not followed.
    const auto outside = root.getChildFile ("outside.json");
    saveSong (test::smallSong (1), outside);
    const auto take = root.getChildFile ("songs/_prop_demo.json");
    take.deleteFile();
    ASSERT_EQ (::symlink (outside.getFullPathName().toRawUTF8(), take.getFullPathName().toRawUTF8()), 0);
    review.loadTake ("_prop_demo");
    EXPECT_TRUE (logged ("[ui] bad take file: songs/_prop_demo.json is a symbolic link"));
    EXPECT_EQ (studio.takes.takeSong.tracks.size(), 2u);
}

TEST_F (TakeFixture, FirstTakeOnAnEmptyProjectIsHeardAtOnce)
{
    Song empty = test::smallSong (1);
    empty.tracks[0].notes.clear();
    openSong (empty);
    writeTake (test::smallSong (1));
    review.loadTake ("_prop_demo");
    EXPECT_TRUE (studio.takes.auditioningTake);
    EXPECT_FALSE (review.deck.auditionShown);
    EXPECT_TRUE (logged ("[ui] first take on an empty project - you are hearing the take itself (nothing to A/B); KEEP or PASS"));
    EXPECT_EQ (review.deck.auditionText, "Audition: TAKE");
    EXPECT_EQ (studio.engine.getEngineSong().tracks[0].notes.size(), 1u);
}

TEST_F (TakeFixture, FirstTakeUnderSnapshotModeSwitchesNothing)
{
    test::ScopedEnv snap { "MIVODAW_SNAPSHOT", "1" };
    Song empty = test::smallSong (1);
    empty.tracks[0].notes.clear();
    openSong (empty);
    writeTake (test::smallSong (1));
    review.loadTake ("_prop_demo");
    EXPECT_FALSE (studio.takes.auditioningTake);
    EXPECT_TRUE (review.deck.auditionShown);
}

//==============================================================================
TEST_F (TakeFixture, KeepWaitsForTheMergeThenCostsOneUndoStep)
{
    auto song = test::smallSong (2);
    openSong (song);
    const auto before = songToText (studio.songSession.song);
    auto take = song;
    take.masterGainDb = 2.0;
    take.tracks[1].notes[0].pitch = 64;
    loadTake (take);
    const auto undoDepth = studio.songSession.history.undoTexts.size();

    review.keepButtonAction();
    EXPECT_TRUE (studio.takes.keepPending);
    EXPECT_EQ (review.deck.keepText, "Keeping...");
    EXPECT_FALSE (review.deck.passEnabled);
    EXPECT_TRUE (requestText().contains ("\"type\": \"accept\""));
    EXPECT_FALSE (requestText().contains ("cherry"));
    // Nothing is recorded or changed before the producer answers.
    EXPECT_FALSE (ledger().exists());
    EXPECT_EQ (studio.songSession.history.undoTexts.size(), undoDepth);
    EXPECT_DOUBLE_EQ (studio.songSession.song.masterGainDb, 0.0);

    // A second KEEP, and PASS, do nothing.
    request().deleteFile();
    review.keepButtonAction();
    review.passWithReasonAction ("too busy");
    EXPECT_FALSE (request().exists());
    EXPECT_TRUE (studio.takes.hasPendingTake);

    // The producer merges: the file changes, "accepted" arrives.
    saveSong (take, studio.songSession.songFile);
    studio.agentHooks.takeMerged();
    EXPECT_FALSE (studio.takes.hasPendingTake);
    EXPECT_FALSE (studio.takes.keepPending);
    EXPECT_DOUBLE_EQ (studio.songSession.song.masterGainDb, 2.0);
    EXPECT_EQ (studio.songSession.history.undoTexts.size(), undoDepth + 1);
    EXPECT_TRUE (lastLogStartingWith ("[ui] MERGED: ").isNotEmpty());
    EXPECT_EQ (ledgerLines().size(), 1);
    EXPECT_EQ (juce::JSON::parse (ledgerLines()[0])["verdict"].toString(), "accept");

    // The watch leaves the merged file alone; one undo gives the old song.
    EXPECT_EQ (studio.songSession.checkOutsideChange (false, false), SongSession::OutsideChange::none);
    studio.songSession.undo();
    EXPECT_EQ (songToText (studio.songSession.song), before);
}

TEST_F (TakeFixture, KeepWithUncheckedItemsAndAVerdictOutrankingARun)
{
    auto song = test::smallSong (2);
    openSong (song);
    auto take = song;
    take.tracks[0].notes[0].pitch = 62;
    take.bpm = 140;
    loadTake (take);
    ASSERT_EQ (studio.takes.cherryItems.size(), 2);
    review.toggleTakeItemAction (1);
    EXPECT_EQ (review.deck.keepText, "KEEP 1/2");
    review.toggleTakeItemAction (7); // out of range: nothing
    studio.agent.requests.runActive = true;
    root.getChildFile ("songs/_prop_demo.preview").create();

    review.resolveTake (true, {});
    EXPECT_TRUE (requestText().contains ("\"cherry\": true,"));
    EXPECT_EQ (ipc.getChildFile ("cancel").loadFileAsString(), "1");
    EXPECT_TRUE (logged ("[ui] your verdict outranks the in-flight revision - stopping that run so the KEEP lands now"));
    EXPECT_FALSE (root.getChildFile ("songs/_prop_demo.preview").exists());
}

TEST_F (TakeFixture, TheWatchdogAndAnAgentErrorGiveTheDeckBack)
{
    openSong (test::smallSong (2));
    auto take = test::smallSong (2);
    take.bpm = 90;
    loadTake (take);
    review.keepButtonAction();
    const auto sent = studio.takes.keepSentMs;

    review.keepWatchdogTick (sent + keepWatchdogMs);
    EXPECT_TRUE (studio.takes.keepPending); // exactly two minutes: still locked
    review.keepWatchdogTick (sent + keepWatchdogMs + 1);
    EXPECT_FALSE (studio.takes.keepPending);
    EXPECT_EQ (review.deck.keepText, "KEEP");
    EXPECT_TRUE (review.deck.passEnabled);
    EXPECT_EQ (lastStatus(), "the keep never came back after 2 min - the deck is yours again (press KEEP once more)");
    EXPECT_TRUE (studio.takes.hasPendingTake);
    EXPECT_FALSE (ledger().exists()); // no merge happened: no record

    // KEEP again, then the producer fails: the deck comes back without the line.
    request().deleteFile();
    review.keepButtonAction();
    EXPECT_TRUE (request().exists());
    statuses.clear();
    studio.agentHooks.releaseKeep();
    EXPECT_FALSE (studio.takes.keepPending);
    EXPECT_TRUE (statuses.isEmpty());
    EXPECT_FALSE (ledger().exists());
}

//==============================================================================
TEST_F (TakeFixture, PassFilesTheTakeSendsTheReasonAndBringsTheSongBack)
{
    auto song = test::smallSong (2);
    openSong (song);
    auto take = song;
    take.tracks[0].notes[0].pitch = 70;
    loadTake (take);
    review.setListenLive();
    ASSERT_TRUE (studio.takes.auditioningTake);

    // The first press arms, the second passes with the typed reason.
    review.passButtonAction();
    EXPECT_TRUE (studio.takes.passArmed);
    EXPECT_EQ (review.deck.passText, "PASS anyway");
    EXPECT_TRUE (studio.takes.hasPendingTake);
    reason = "  too busy ";
    review.passButtonAction();

    EXPECT_FALSE (studio.takes.hasPendingTake);
    EXPECT_FALSE (studio.takes.auditioningTake);
    EXPECT_EQ (review.deck.passText, "PASS");
    EXPECT_TRUE (requestText().contains ("\"type\": \"reject\", \"conv\": \"main\", \"reason\": \"too busy\","));
    EXPECT_EQ (passedTakes (root.getChildFile ("songs"), "demo").size(), 1);
    EXPECT_FALSE (root.getChildFile ("songs/_prop_demo.json").exists());
    EXPECT_EQ (studio.engine.getEngineSong().tracks[0].notes[0].pitch, 60);
    ASSERT_EQ (ledgerLines().size(), 1);
    EXPECT_EQ (juce::JSON::parse (ledgerLines()[0])["verdict"].toString(), "reject");

    studio.agentHooks.logLine ("[ui] take passed - tell the producer what was wrong in your next ask");
}

TEST_F (TakeFixture, ClearingEndsInTheSameStateAndWritesNoRecord)
{
    openSong (test::smallSong (2));
    auto take = test::smallSong (2);
    take.tracks[0].notes[0].pitch = 70;
    loadTake (take);
    review.passButtonAction(); // armed
    studio.takes.heldBackNotes["T0"].insert ("0:70:1000:80");
    review.keepButtonAction();
    review.clearTake();

    const auto& s = studio.takes;
    EXPECT_FALSE (s.hasPendingTake || s.auditioningTake || s.listeningTake || s.takeStreaming || s.keepPending || s.passArmed);
    EXPECT_TRUE (s.takeChanges.tracks.empty() && s.takeChanges.lines.isEmpty());
    EXPECT_TRUE (s.cherryItems.isEmpty() && s.cherrySet.empty() && s.heldBackNotes.empty());
    EXPECT_TRUE (s.takeVerification.isVoid());
    EXPECT_EQ (review.deck.keepText, "KEEP");
    EXPECT_EQ (review.deck.passText, "PASS");
    EXPECT_FALSE (review.deck.shown);
    EXPECT_FALSE (ledger().exists());
    EXPECT_EQ (s.takeSong.tracks[0].notes[0].pitch, 70); // the take's last value stays
    review.clearTake(); // harmless again
}

TEST_F (TakeFixture, PassedTakesComeBack)
{
    review.wallClockMs = [] { return (juce::int64) 1700000000000; }; // one stamp for every pass
    openSong (test::smallSong (2));
    review.bringBackPassedTake();
    EXPECT_EQ (lastStatus(), "no passed takes held for this song");

    for (int i = 0; i < 3; ++i)
    {
        auto take = test::smallSong (2);
        take.bpm = 100 + i;
        loadTake (take);
        if (i == 2)
        {
            review.bringBackPassedTake();
            EXPECT_EQ (lastStatus(), "resolve the current take first");
        }
        review.passWithReasonAction ("not the vibe");
        studio.agent.requests.queuedVerdict = {};
        request().deleteFile();
    }
    review.bringBackPassedTake();
    EXPECT_TRUE (studio.takes.hasPendingTake);
    EXPECT_EQ (studio.takes.takeSong.bpm, 102);
    EXPECT_TRUE (logged ("[ui] the passed take is BACK on the desk (2 more held) - KEEP, PASS, or cherry-pick again"));
}

TEST_F (TakeFixture, GuardsOnlyTalk)
{
    openSong (test::smallSong (2));
    const auto before = songToText (studio.songSession.song);
    review.takePreviewGuardAction();
    EXPECT_EQ (lastStatus(), "this is the TAKE preview - KEEP to apply it, then edit");
    review.takePreviewNoticeAction();
    EXPECT_EQ (lastStatus(), "this is the TAKE preview - KEEP to apply it, then edit the launcher");
    review.pendingLayerGuardAction();
    EXPECT_EQ (lastStatus(), "the agent is still composing this layer - it lands with the proposal");

    auto take = test::smallSong (2);
    take.bpm = 77;
    loadTake (take);
    review.pendingLayerGuardAction();
    EXPECT_EQ (lastStatus(), "this layer arrives with the take - KEEP to make it real");
    EXPECT_EQ (songToText (studio.songSession.song), before);
}

TEST_F (TakeFixture, TheBusLaneGainIsRefusedWhileATakeIsOnTheStand)
{
    auto song = test::smallSong (2);
    SongBus verb, delay;
    verb.id = "verb";
    delay.id = "dly";
    song.buses = { verb, delay };
    openSong (song);
    auto take = song;
    take.tracks[0].notes[0].pitch = 70;
    loadTake (take);
    studio.songSession.hooks.setStatus = [this] (const juce::String& s) { statuses.add (s); };

    const auto busVolume = [this] (int bus)
    {
        const auto tracks = audio::getAudioTracks (*studio.engine.getEdit());
        return tracks[(int) studio.songSession.song.tracks.size() + bus]->getVolumePlugin()->getVolumeDb();
    };
    enum Stand { noTake, pending, heard };
    const struct
    {
        Stand stand;
        int bus;
        double gainDb;
        bool changes;
        const char* status;
    } cases[] {
        // KEEP puts the take in place of the song file: a gain set meanwhile would be lost.
        { pending, 1, -7.5, false, "resolve the pending take first (KEEP/PASS)" },
        { heard, 0, -9.0, false, "the take is on the stand - KEEP it (or PASS) before editing the song" },
        { noTake, 1, -7.5, true, nullptr },
        { noTake, 2, -3.0, false, nullptr },  // no such bus
        { noTake, -1, -3.0, false, nullptr },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.bus) + " stand " + juce::String ((int) c.stand));
        if (studio.takes.auditioningTake != (c.stand == heard))
            review.setListenLive();
        ASSERT_EQ (studio.takes.auditioningTake, c.stand == heard);
        studio.takes.hasPendingTake = c.stand != noTake;
        studio.songSession.saveCountdown = -1;
        statuses.clear();
        const auto before = songToText (studio.songSession.song);
        const float volumes[] { busVolume (0), busVolume (1) };

        review.takeOnStandGuardAction (c.bus, c.gainDb);
        if (c.changes)
        {
            EXPECT_DOUBLE_EQ (studio.songSession.song.buses[(size_t) c.bus].gainDb, c.gainDb);
            EXPECT_NEAR (busVolume (c.bus), c.gainDb, 1e-3);
            EXPECT_EQ (studio.songSession.saveCountdown, 30); // saved about a second later
            EXPECT_TRUE (statuses.isEmpty());
            continue;
        }
        EXPECT_EQ (songToText (studio.songSession.song), before);
        EXPECT_EQ (busVolume (0), volumes[0]);
        EXPECT_EQ (busVolume (1), volumes[1]);
        EXPECT_EQ (studio.songSession.saveCountdown, -1);
        if (c.status != nullptr)
        {
            EXPECT_EQ (lastStatus(), juce::String (c.status));
        }
    }

    // The countdown writes the new gain into the song's file.
    review.takeOnStandGuardAction (0, -4.0);
    for (int i = 0; i < 30; ++i)
        studio.songSession.tickSaveCountdown();
    Song saved;
    ASSERT_TRUE (loadSong (root.getChildFile ("songs/demo.json"), saved));
    ASSERT_EQ (saved.buses.size(), 2u);
    EXPECT_DOUBLE_EQ (saved.buses[0].gainDb, -4.0);
    EXPECT_DOUBLE_EQ (saved.buses[1].gainDb, -7.5);
}

TEST_F (TakeFixture, ThePianoRollFollowsTheTakeAndLeavesALayerThatGoes)
{
    openSong (test::smallSong (2));
    juce::String rollName;
    bool rollVisible = true;
    int rollRedraws = 0, backs = 0;
    review.hooks.rollTrackName = [&] { return rollName; };
    review.hooks.rollVisible = [&] { return rollVisible; };
    review.hooks.rollChanged = [&] { ++rollRedraws; };
    review.hooks.backToSong = [&] { ++backs; };

    auto take = test::smallSong (2);
    take.tracks[1].notes[0].pitch = 70;
    auto pad = take.tracks[0];
    pad.name = "Pad";
    take.tracks.push_back (pad);

    // Roll open on a song track, then on the take's own layer, then hidden
    // on that layer, then with no track: only a shown roll on the layer goes
    // back to the song when the take leaves.
    const struct
    {
        const char* name;
        bool visible;
        int position;
        int backs;
    } cases[] { { "T1", true, 1, 0 }, { "Pad", true, 2, 1 }, { "Pad", false, 2, 0 }, { "", true, -1, 0 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        rollName = c.name;
        rollVisible = c.visible;
        rollRedraws = backs = 0;
        loadTake (take);
        EXPECT_EQ (studio.takes.rollDeltaPosition, c.position);
        EXPECT_EQ (rollRedraws, 1);
        review.clearTake();
        EXPECT_EQ (studio.takes.rollDeltaPosition, -1);
        EXPECT_EQ (rollRedraws, 2);
        EXPECT_EQ (backs, c.backs);
    }

    // KEEP: the merged song holds the layer, so the roll stays on it.
    rollName = "Pad";
    rollVisible = true;
    backs = 0;
    loadTake (take);
    review.keepButtonAction();
    saveSong (take, studio.songSession.songFile);
    studio.agentHooks.takeMerged();
    EXPECT_FALSE (studio.takes.hasPendingTake);
    EXPECT_EQ (backs, 0);
}

TEST_F (TakeFixture, WhatTheTakeChangesIsShownWhenItLandsAndWithdrawnWhenItLeaves)
{
    openSong (test::smallSong (2));
    // Each refresh, with how many track positions the take's changes held then.
    juce::StringArray calls;
    review.hooks.refreshHunkResiduals = [&] (const std::vector<TakeHunk>& hunks)
    {
        // The hunks handed over are the take's as they stand now.
        EXPECT_EQ (hunks.size(), collectHunks (studio.takes, studio.songSession.song).size());
        calls.add ("residuals " + juce::String ((int) studio.takes.takeChanges.tracks.size()));
    };
    review.hooks.refreshTakeGhosts = [&] { calls.add ("ghosts " + juce::String ((int) studio.takes.takeChanges.tracks.size())); };
    auto take = test::smallSong (3);
    loadTake (take);
    EXPECT_EQ (calls, (juce::StringArray { "residuals 3", "ghosts 3" }));
    calls.clear();
    review.clearTake();
    EXPECT_EQ (calls, juce::StringArray { "residuals 0" });
}

TEST_F (TakeFixture, TheGlassFlashesOverTheTakeOnPassAndOnMerge)
{
    openSong (test::smallSong (2));
    // Each flash, with whether the take (and so its panes) was still up.
    std::vector<std::pair<bool, bool>> flashes;
    review.hooks.ghostGlass = [&] (bool accepted) { flashes.emplace_back (accepted, studio.takes.hasPendingTake); };
    auto take = test::smallSong (2);
    take.tracks[0].notes[0].pitch = 70;

    loadTake (take);
    review.keepButtonAction();
    EXPECT_TRUE (flashes.empty()) << "the press flashes nothing: the merge may never come";
    review.keepReleased(); // an agent error gives the deck back
    EXPECT_TRUE (flashes.empty());

    review.passWithReasonAction ("too busy");
    ASSERT_EQ (flashes.size(), 1u);
    EXPECT_EQ (flashes[0], std::make_pair (false, true));
    request().deleteFile();
    studio.agent.requests.queuedVerdict = {};

    loadTake (take);
    review.clearTake();
    EXPECT_EQ (flashes.size(), 1u) << "a withdrawn take flashes nothing";

    loadTake (take);
    review.keepButtonAction();
    saveSong (take, studio.songSession.songFile);
    studio.agentHooks.takeMerged();
    ASSERT_EQ (flashes.size(), 2u);
    EXPECT_EQ (flashes[1], std::make_pair (true, true));
}

//==============================================================================
TEST_F (TakeFixture, AuditionLevelMatchTable)
{
    auto song = test::smallSong (2);
    song.masterGainDb = -1.0;
    openSong (song);
    auto take = song;
    take.masterGainDb = 1.5;
    take.tracks[0].notes[0].pitch = 67;
    loadTake (take);
    measured (-14.0, -9.5);

    review.setListenLive(); // stopped: on without starting playback
    EXPECT_TRUE (studio.takes.auditioningTake);
    EXPECT_FALSE (studio.engine.isPlaying());
    EXPECT_EQ (lastLogStartingWith ("[ui] transport"), "[ui] transport + canvas -> PROPOSAL (preview, read-only)");
    EXPECT_NEAR (studio.takes.levelMatchOffsetDb, -4.5, 1e-9);
    EXPECT_NEAR (masterVolume(), 1.5f - 4.5f, 1e-4f);
    EXPECT_TRUE (logged ("[ui] level-matched: the take plays 4.5 dB down to the song's -14.0 LUFS (Settings > Level-match auditions)"));
    EXPECT_TRUE (studio.takes.matchChip.active && studio.takes.matchChip.on);

    // Setting off (the chip's click, saved): raw, the chip says what it would be.
    review.toggleLevelMatchAction();
    EXPECT_FALSE (getUiFlag ("levelMatch", true));
    EXPECT_NEAR (masterVolume(), 1.5f, 1e-4f);
    EXPECT_FALSE (studio.takes.matchChip.on);
    EXPECT_NEAR (studio.takes.matchChip.gainDb, -4.5, 1e-9);
    review.toggleLevelMatchAction();
    EXPECT_TRUE (getUiFlag ("levelMatch", false));
    EXPECT_NEAR (masterVolume(), 1.5f - 4.5f, 1e-4f);

    // Off again: the song's own gain exactly.
    review.setListenLive();
    EXPECT_FALSE (studio.takes.auditioningTake);
    EXPECT_EQ (masterVolume(), -1.0f);
    EXPECT_EQ (studio.takes.levelMatchOffsetDb, 0.0);

    // Twenty dB are matched by twelve; 0.03 shows no chip and no line.
    measured (-30.0, -10.0);
    review.setListenLive();
    EXPECT_NEAR (studio.takes.levelMatchOffsetDb, -12.0, 1e-9);
    review.setListenLive();
    measured (-14.0, -13.97);
    activitySink().clearRecorded();
    review.setListenLive();
    EXPECT_FALSE (studio.takes.matchChip.active);
    EXPECT_EQ (lastLogStartingWith ("[ui] level-matched"), "");
    review.setListenLive();

    // A take automating its own master gain is never matched.
    take.automation.push_back ({ "masterGainDb", { { 0, 0 }, { 4, -3 } } });
    loadTake (take);
    measured (-14.0, -9.5);
    review.setListenLive();
    EXPECT_EQ (studio.takes.levelMatchOffsetDb, 0.0);
}

TEST_F (TakeFixture, AuditionWhilePlayingIsGaplessAndTimesItself)
{
    auto song = test::smallSong (2);
    openSong (song);
    auto take = song;
    take.tracks[1].notes[0].pitch = 72;
    loadTake (take);

    double fakeMs = 0;
    review.hiResMs = [&] { return fakeMs += 153.482 / 2.0; };
    studio.engine.startPlayback();
    ASSERT_TRUE (studio.engine.isPlaying());
    review.setListenLive();
    EXPECT_TRUE (studio.engine.isPlaying());
    EXPECT_EQ (lastLogStartingWith ("[ui] transport"),
               "[ui] transport + canvas -> PROPOSAL (preview, read-only) - gapless, the music never stopped"); // 76.7 ms: not shown
    EXPECT_EQ (studio.engine.getEngineSong().tracks[1].notes[0].pitch, 72);

    fakeMs = 0;
    review.hiResMs = [&] { return fakeMs += 153.482; };
    review.setListenLive();
    EXPECT_EQ (lastLogStartingWith ("[ui] transport"),
               "[ui] transport + canvas -> current song - gapless, the music never stopped (153.482 ms)");
    studio.engine.stopPlayback();
}

TEST_F (TakeFixture, WithoutDeltasTheSwitchStopsAndRebuilds)
{
    test::ScopedEnv noDelta { "MIVODAW_NO_DELTA", "1" };
    openSong (test::smallSong (2));
    auto take = test::smallSong (2);
    take.tracks[1].notes[0].pitch = 72;
    loadTake (take);
    studio.engine.startPlayback();
    review.setListenLive();
    EXPECT_FALSE (studio.engine.isPlaying());
    EXPECT_EQ (lastLogStartingWith ("[ui] transport"), "[ui] transport + canvas -> PROPOSAL (preview, read-only)");
    EXPECT_EQ (studio.engine.getEngineSong().tracks[1].notes[0].pitch, 72);
}

TEST_F (TakeFixture, ListenLiveStartsTheTransportAndSwapsOnABarLine)
{
    openSong (test::smallSong (2));
    auto first = test::smallSong (2);
    first.tracks[0].notes[0].pitch = 50;
    studio.takes.takeSong = first;
    studio.takes.takeStreaming = true;

    review.setListenLive();
    EXPECT_TRUE (studio.takes.listeningTake);
    EXPECT_TRUE (studio.engine.isPlaying()); // turning it on always ends playing
    EXPECT_EQ (review.deck.auditionText, "Listen: LIVE");
    EXPECT_EQ (studio.engine.getEngineSong().tracks[0].notes[0].pitch, 50);

    // A newer version: not inside the bar, then at the bar line.
    auto second = first;
    second.tracks[0].notes[0].pitch = 52;
    studio.takes.takeSong = second;
    studio.takes.takeSwapPending = true;
    studio.engine.seek (5.0);
    studio.takes.lastListenBeat = 4.5;
    review.streamSwapTick();
    EXPECT_TRUE (studio.takes.takeSwapPending);
    EXPECT_EQ (studio.engine.getEngineSong().tracks[0].notes[0].pitch, 50);
    studio.engine.seek (8.1);
    review.streamSwapTick();
    EXPECT_FALSE (studio.takes.takeSwapPending);
    EXPECT_EQ (studio.engine.getEngineSong().tracks[0].notes[0].pitch, 52);
    EXPECT_TRUE (studio.engine.isPlaying());

    // The proposal lands while listening: the user keeps hearing the take.
    writeTake (second);
    review.loadTake ("_prop_demo");
    EXPECT_TRUE (studio.takes.auditioningTake);
    EXPECT_FALSE (studio.takes.listeningTake);
    studio.engine.stopPlayback();
}

TEST_F (TakeFixture, PlayCatchesTheEngineUpOnlyWhileTheSongIsHeard)
{
    openSong (test::smallSong (2));
    auto take = test::smallSong (2);
    take.tracks[0].notes[0].pitch = 70;
    loadTake (take);

    // An edit made while stopped that did not reach the engine: play brings
    // the engine up to date first, except while the take is heard, when the
    // engine keeps the take and the edit waits for the song to be heard again.
    for (const bool auditioning : { true, false })
    {
        SCOPED_TRACE (auditioning ? "auditioning" : "the song");
        if (studio.takes.auditioningTake != auditioning)
            review.setListenLive();
        studio.engine.stopPlayback();
        studio.songSession.song.tracks[1].notes[0].pitch = 40;
        studio.engine.engineUpdatePending = true;

        studio.engine.startPlayback();
        EXPECT_TRUE (studio.engine.isPlaying());
        EXPECT_EQ (studio.engine.engineUpdatePending, auditioning);
        const auto& heard = studio.engine.getEngineSong();
        EXPECT_EQ (heard.tracks[0].notes[0].pitch, auditioning ? 70 : 60);
        EXPECT_EQ (heard.tracks[1].notes[0].pitch, auditioning ? 60 : 40);
        studio.engine.stopPlayback();
    }
}

TEST_F (TakeFixture, HearStripSeekAndTheTakesSpan)
{
    auto song = test::smallSong (2);
    song.lengthBars = 16;
    openSong (song);
    auto take = song;
    take.tracks[0].notes[0].pitch = 61;
    loadTake (take);
    studio.takes.hearStripSource = 2;

    review.auditionFromBarAction (16.0);
    EXPECT_EQ (lastStatus(), "-> bar 5 of the take (auditioning)");
    EXPECT_TRUE (studio.takes.auditioningTake);
    review.auditionFromBarAction (-3.0);
    EXPECT_EQ (lastStatus(), "-> bar 1");

    double rangeStart = -1, rangeLength = -1;
    review.hooks.showBeatRange = [&] (double s, double l) { rangeStart = s; rangeLength = l; };
    review.showTakeSpanAction (16.0, 48.0);
    EXPECT_EQ (rangeStart, 15.0);
    EXPECT_EQ (rangeLength, 34.0);
    EXPECT_NEAR (studio.engine.playheadBeat(), 16.0, 1e-6);
    EXPECT_EQ (lastStatus(), "the take's span: b5-12");
    review.showTakeSpanAction (0.0, 4.0);
    EXPECT_EQ (rangeStart, 0.0);

}

namespace
{
// A mono 16-bit WAV of `samples` frames at 44.1 kHz holding `value`.
void writeWav (const juce::File& f, int samples, float value)
{
    f.deleteFile();
    juce::AudioBuffer<float> buffer (1, samples);
    for (int i = 0; i < samples; ++i)
        buffer.setSample (0, i, value);
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (new juce::FileOutputStream (f), 44100.0, 1, 16, {}, 0));
    ASSERT_NE (writer, nullptr);
    writer->writeFromAudioSampleBuffer (buffer, 0, samples);
}
} // namespace

TEST_F (TakeFixture, TheRenderedTakePlaysOnThePreviewPlayerBesideTheEngine)
{
    openSong (test::smallSong (2));
    auto take = test::smallSong (2);
    take.tracks[0].notes[0].pitch = 61;
    loadTake (take);
    const auto songRender = root.getChildFile ("songs/demo.wav");
    const auto takeRender = root.getChildFile ("songs/_prop_demo.wav");

    // No player: nothing at all, not even the missing-render line.
    statuses.clear();
    review.playRenderedTakeAction();
    EXPECT_TRUE (statuses.isEmpty());

    // The player on a recording host, as the window has it on its device.
    juce::StringArray host;
    PreviewPlayerPtr player (new PreviewPlayer ([&] (juce::AudioIODeviceCallback*) { host.add ("add"); },
                                                [&] (juce::AudioIODeviceCallback*) { host.add ("remove"); }));
    review.hooks.previewPlayer = [&] { return player.get(); };
    auto playingFrames = [&]
    {
        const auto* source = player->readerSource.get();
        return player->isPlaying() && source != nullptr ? source->getTotalLength() : (juce::int64) -1;
    };

    studio.engine.startPlayback();
    ASSERT_TRUE (studio.engine.isPlaying());

    review.playRenderedTakeAction();
    EXPECT_EQ (lastStatus(), "no rendered take to play yet");
    EXPECT_EQ (playingFrames(), -1);

    // Only the song's render: it plays from the start at unity gain.
    writeWav (songRender, 3000, 0.25f);
    review.playRenderedTakeAction();
    EXPECT_EQ (lastStatus(), "playing demo.wav");
    EXPECT_EQ (playingFrames(), 3000);
    EXPECT_EQ (player->transport.getGain(), 1.0f);
    EXPECT_FALSE (player->readerSource->isLooping());

    // The take's render wins, replaces the song's from its start, and the
    // engine plays on throughout.
    writeWav (takeRender, 5000, 0.5f);
    player->transport.setPosition (0.02);
    player->setGainDb (-12.0);
    review.playRenderedTakeAction();
    EXPECT_EQ (lastStatus(), "playing _prop_demo.wav");
    EXPECT_EQ (playingFrames(), 5000);
    EXPECT_EQ (player->transport.getCurrentPosition(), 0.0);
    EXPECT_EQ (player->transport.getGain(), 1.0f);
    EXPECT_TRUE (studio.engine.isPlaying());

    // Both renders gone: the line, and the player keeps what it plays.
    takeRender.deleteFile();
    songRender.deleteFile();
    review.playRenderedTakeAction();
    EXPECT_EQ (lastStatus(), "no rendered take to play yet");
    EXPECT_EQ (playingFrames(), 5000);

    // A render that is no audio: the player lets go of the old one and stays
    // stopped, and the line says so rather than claiming it plays.
    for (const char* text : { "RIFF this is not audio", "" })
    {
        takeRender.replaceWithText (text);
        writeWav (songRender, 3000, 0.25f);
        ASSERT_TRUE (player->play (songRender, false, 0.0));
        review.playRenderedTakeAction();
        EXPECT_EQ (lastStatus(), "cannot play _prop_demo.wav") << text;
        EXPECT_FALSE (player->isPlaying());
        EXPECT_EQ (player->readerSource, nullptr);
    }
    EXPECT_TRUE (studio.engine.isPlaying());
    EXPECT_EQ (host.joinIntoString (","), "add") << "the player stays on its device";
    studio.engine.stopPlayback();
}

TEST_F (TakeFixture, CommandsAreRegisteredWithTheirKeys)
{
    review.registerCommands();
    auto& table = studio.commandTable;
    for (auto id : { "proposal.keep", "proposal.pass", "proposal.audition", "takes.bringBack" })
        ASSERT_NE (table.find (id), nullptr) << id;
    EXPECT_EQ (table.find ("proposal.audition")->help, "audition the take (A/B)");
    EXPECT_EQ (table.find ("proposal.keep")->menuItem, "Keep Take");
    EXPECT_FALSE (table.isEnabled ("proposal.keep")); // nothing on the stand

    openSong (test::smallSong (2));
    auto take = test::smallSong (2);
    take.bpm = 111;
    loadTake (take);
    EXPECT_TRUE (table.run ("proposal.audition"));
    EXPECT_TRUE (studio.takes.auditioningTake);
    EXPECT_TRUE (table.run ("proposal.keep"));
    EXPECT_TRUE (studio.takes.keepPending);
}

TEST_F (TakeFixture, StopAllStopsAndReleasesEveryNote)
{
    WindowActions actions { studio };
    juce::StringArray shown;
    actions.showStatus = [&] (const juce::String& s) { shown.add (s); };
    openSong (test::smallSong (2));
    actions.panicStopAction(); // stopped: nothing starts
    EXPECT_FALSE (studio.engine.isPlaying());
    studio.engine.startPlayback();
    actions.panicStopAction();
    EXPECT_FALSE (studio.engine.isPlaying());
    EXPECT_EQ (shown, (juce::StringArray { "PANIC: every note released (typing, guides, live input)", "stopped - all notes released",
                                           "PANIC: every note released (typing, guides, live input)", "stopped - all notes released" }));
}

TEST_F (TakeFixture, AStreamThatEndsWithoutATakeGivesTheSongBack)
{
    openSong (test::smallSong (2));
    auto interim = test::smallSong (2);
    interim.tracks[0].notes[0].pitch = 50;
    studio.takes.takeSong = interim;
    studio.takes.takeStreaming = true;
    review.setListenLive();
    ASSERT_EQ (studio.engine.getEngineSong().tracks[0].notes[0].pitch, 50);

    // The run ends with no proposal: the toggle would have nothing to turn off,
    // so the song comes back with it.
    studio.agentHooks.runEnded();
    EXPECT_FALSE (studio.takes.takeStreaming);
    EXPECT_FALSE (studio.takes.listeningTake);
    EXPECT_EQ (studio.engine.getEngineSong().tracks[0].notes[0].pitch, 60);
    EXPECT_TRUE (studio.engine.isPlaying()); // gapless, still playing
    studio.engine.stopPlayback();
}

TEST_F (TakeFixture, TheSongsLoudnessIsMeasuredForTheMatch)
{
    root.getChildFile ("tools").createDirectory();
    root.getChildFile ("tools/analyze2.py").replaceWithText ("print('{\"lufs_integrated\": -14.0, \"true_peak_db\": -1.0}')\n");
    test::FakeTimer timer;
    review.hooks.later = timer.hook();
    openSong (test::smallSong (2));
    root.getChildFile ("songs/demo.wav").create();

    auto take = test::smallSong (2);
    take.tracks[0].notes[0].pitch = 67;
    loadTake (take);
    review.setListenLive();
    auto& ears = studio.agent.events.readouts.ears;
    ears.hasReading = true;
    ears.lufs = -9.5;

    // While the song's render is measured the take waits for its match.
    EXPECT_TRUE (studio.takes.matchChip.waiting);
    EXPECT_DOUBLE_EQ (studio.takes.levelMatchOffsetDb, 0.0);

    // The tool runs as a child process: the polls run on the fake clock as
    // fast as they like (the tool's time limit is the real clock's), until
    // the answer arrives; only a stall waits for the deadline.
    ASSERT_TRUE (test::waitUntil ([&]
    {
        timer.advance (500);
        return studio.takes.songLoudnessKnown || timer.due.empty();
    }, 120000, 10));
    ASSERT_TRUE (studio.takes.songLoudnessKnown);
    EXPECT_FALSE (studio.takes.matchChip.waiting);
    EXPECT_EQ (studio.takes.songLufs, -14.0);
    EXPECT_NEAR (studio.takes.levelMatchOffsetDb, -4.5, 1e-9);
}

TEST_F (TakeFixture, KeepRewritesTheProposalSoOnlyTheKeptChangesLand)
{
    // The take moves T0's note and changes the tempo; the tempo is unticked
    // and the moved note held back.
    auto song = test::smallSong (2);
    openSong (song);
    auto take = song;
    take.tracks[0].notes[0].start = 0.25;
    take.tracks[1].notes.push_back (take.tracks[1].notes[0]);
    take.tracks[1].notes.back().start = 3;
    take.bpm = 140;
    loadTake (take);
    ASSERT_EQ (studio.takes.cherryItems.size(), 3);
    const int settings = studio.takes.cherryItems.indexOf ("settings|song settings");
    ASSERT_GE (settings, 0);
    review.toggleTakeItemAction (settings);
    studio.takes.heldBackNotes["T0"].insert (noteKey (take.tracks[0].notes[0]));

    review.resolveTake (true, {});
    EXPECT_TRUE (logged ("[ui] cherry-pick: 1 item(s) reverted, 2 kept"));
    EXPECT_TRUE (logged ("[ui] hunk cherry-pick: 1 note(s) held back from the take (1 original note(s) kept)"));
    EXPECT_TRUE (requestText().contains ("\"cherry\": true,"));
    EXPECT_TRUE (requestText().contains ("\"held_back\""));

    Song landed;
    ASSERT_TRUE (loadSong (root.getChildFile ("songs/_prop_demo.json"), landed));
    EXPECT_EQ (landed.bpm, 120.0);
    ASSERT_EQ (landed.tracks[0].notes.size(), 1u);
    EXPECT_EQ (landed.tracks[0].notes[0].start, 0.0) << "the song's note stays where it was";
    EXPECT_EQ (landed.tracks[1].notes.size(), 2u) << "the kept change lands";
}

TEST_F (TakeFixture, WalkingFocusesHunksOrSectionsAndXHoldsThemBack)
{
    // No take: the song's sections.
    auto song = test::smallSong (1);
    song.lengthBars = 16;
    song.sections = { { "A", 0 }, { "B", 8 } };
    openSong (song);
    review.registerCommands();
    double viewStart = -1, viewEnd = -1;
    int loopChanges = 0;
    review.hooks.bringIntoView = [&] (double s, double e) { viewStart = s, viewEnd = e; };
    review.hooks.loopChanged = [&] { ++loopChanges; };
    auto& engine = studio.engine;
    engine.seek (0);

    ASSERT_TRUE (studio.commands().run ("walk.next"));
    EXPECT_EQ (lastStatus(), "SECTION 1/2 - A - bars 1-8 - ] [ walk, L drops the loop");
    EXPECT_EQ (engine.loopStart, 0.0);
    EXPECT_EQ (engine.loopEnd, 32.0);
    EXPECT_TRUE (engine.loopOn);
    EXPECT_EQ (loopChanges, 1);
    EXPECT_EQ (viewEnd, 32.0);

    // A take with hunks at bars 3, 7 and 11 of T0.
    auto take = song;
    for (double b : { 8.0, 24.0, 40.0 })
        for (int k = 0; k < 3; ++k)
        {
            SongNote n;
            n.start = b + k;
            n.len = 0.5;
            n.pitch = 70 + k;
            take.tracks[0].notes.push_back (n);
        }
    loadTake (take);
    engine.seek (0);
    engine.loopStart = engine.loopEnd = -1;
    struct Step
    {
        const char* command;
        double start;
        juce::String status;
    };
    const juce::String hint = " - ] [ walk, cmd+U hears the take here, L drops the loop";
    for (const auto& s : std::vector<Step> { { "walk.next", 8, "HUNK 1/3 - T0 - bar 3 - +3" + hint },
                                             { "walk.next", 24, "HUNK 2/3 - T0 - bar 7 - +3" + hint },
                                             { "walk.prev", 8, "HUNK 1/3 - T0 - bar 3 - +3" + hint },
                                             { "walk.prev", 8, "HUNK 1/3 - T0 - bar 3 - +3" + hint },
                                             { "walk.loud", 24, "HUNK 2/3 - T0 - bar 7 - +3" + hint } })
    {
        ASSERT_TRUE (studio.commands().run (s.command)) << s.command;
        EXPECT_EQ (engine.loopStart, s.start) << s.command;
        EXPECT_NEAR (engine.playheadBeat(), s.start, 1e-6) << s.command;
        EXPECT_EQ (lastStatus(), s.status) << s.command;
    }

    // "x" holds the focused hunk's three notes; again gives them back.
    ASSERT_TRUE (studio.commands().run ("walk.drop"));
    EXPECT_EQ (lastStatus(), "hunk DROPPED from the take (3 notes; 3 held back) - x toggles, ] next, cmd+K keeps the rest");
    EXPECT_EQ (studio.takes.heldBackNotes["T0"].size(), 3u);
    ASSERT_TRUE (studio.commands().run ("walk.drop"));
    EXPECT_TRUE (studio.takes.heldBackNotes.empty());

    // The loop dragged away: "x" asks for a walk first.
    engine.loopStart = 0;
    engine.loopEnd = 4;
    ASSERT_TRUE (studio.commands().run ("walk.drop"));
    EXPECT_EQ (lastStatus(), "walk to a hunk first: ] or [ - then x holds it back");

    // The prompt box has the keyboard: "x" is not the walk's.
    review.hooks.promptFocused = [] { return true; };
    statuses.clear();
    studio.commands().run ("walk.drop");
    EXPECT_TRUE (statuses.isEmpty());

    // Clearing the take forgets the walk position.
    review.clearTake();
    EXPECT_EQ (studio.takes.walkIndex, -1);
}

TEST_F (TakeFixture, LoopCommandsSetTheLoopAndNameItsBars)
{
    auto song = test::smallSong (1);
    song.lengthBars = 12;
    song.tracks[0].notes.clear();
    for (double start : { 5.0, 8.0 })
    {
        SongNote n;
        n.start = start;
        n.len = start == 8.0 ? 1.5 : 1.0;
        song.tracks[0].notes.push_back (n);
    }
    openSong (song);
    review.registerCommands();
    std::map<int, studio::NoteIndices> selection;
    bool buttonOn = false;
    int loopChanges = 0, pinRefreshes = 0;
    review.hooks.noteSelection = [&] { return &selection; };
    review.hooks.loopButtonOn = [&] { return buttonOn; };
    review.hooks.loopChanged = [&] { ++loopChanges; };
    studio.songSession.hooks.refreshPins = [&] { ++pinRefreshes; };
    auto& engine = studio.engine;

    // ctrl+L needs selected notes.
    EXPECT_FALSE (studio.commands().run ("transport.loopSelection"));
    selection[0] = { 0, 1 };
    ASSERT_TRUE (studio.commands().run ("transport.loopSelection"));
    EXPECT_EQ (engine.loopStart, 4.0);
    EXPECT_EQ (engine.loopEnd, 12.0);
    EXPECT_TRUE (engine.loopOn);
    EXPECT_TRUE (engine.getEdit()->getTransport().isLooping());
    EXPECT_EQ (lastStatus(), "loop -> the selection (bars 2-3)");
    EXPECT_EQ (loopChanges, 1);

    // Only stale notes selected: nothing happens, nothing is said.
    selection = { { 0, { 9 } } };
    statuses.clear();
    ASSERT_TRUE (studio.commands().run ("transport.loopSelection"));
    EXPECT_TRUE (statuses.isEmpty());
    EXPECT_EQ (engine.loopEnd, 12.0);

    // The port strip's drag, and one too short to keep.
    struct Drag
    {
        double start, end;
        bool on;
        juce::String status;
    };
    for (const auto& d : std::vector<Drag> { { 8, 14, true, "loop bars 3-4" },
                                             { -1, -1, false, "loop cleared" },
                                             { 10, 10, false, "loop cleared" } })
    {
        review.loopRangeAction (d.start, d.end);
        EXPECT_EQ (engine.loopStart, d.start) << d.status;
        EXPECT_EQ (engine.loopEnd, d.end) << d.status;
        EXPECT_EQ (engine.loopOn, d.on) << d.status;
        EXPECT_EQ (lastStatus(), d.status);
    }
    EXPECT_EQ (pinRefreshes, 3);

    // The Loop button switched on with no usable loop: eight bars from the
    // playhead's bar, cut at the song's end; off keeps the range.
    engine.seek (37);
    buttonOn = true;
    review.loopButtonAction();
    EXPECT_EQ (engine.loopStart, 36.0);
    EXPECT_EQ (engine.loopEnd, 48.0);
    EXPECT_TRUE (engine.loopOn);
    EXPECT_EQ (lastStatus(), "looping bars 10-12 (drag the ruler to change)");
    buttonOn = false;
    statuses.clear();
    review.loopButtonAction();
    EXPECT_FALSE (engine.loopOn);
    EXPECT_FALSE (engine.getEdit()->getTransport().isLooping());
    EXPECT_EQ (engine.loopEnd, 48.0);
    buttonOn = true;
    review.loopButtonAction();
    EXPECT_TRUE (engine.loopOn);
    EXPECT_EQ (engine.loopStart, 36.0) << "a usable loop stays";
    EXPECT_TRUE (statuses.isEmpty());
}

TEST_F (TakeFixture, RightClicksHoldTakeNotesAndTheRulerMarksTheHunks)
{
    auto song = test::smallSong (2);
    song.lengthBars = 16;
    openSong (song);
    review.registerCommands();
    juce::String rollTrack = "T1";
    review.hooks.rollTrackName = [&] { return rollTrack; };
    std::vector<TakeHunk> marks;
    int focused = -2;
    review.hooks.hunkMarks = [&] (const std::vector<TakeHunk>& h, int f) { marks = h, focused = f; };
    double highlightStart = -5, highlightEnd = -5;
    review.hooks.highlight = [&] (double a, double b) { highlightStart = a, highlightEnd = b; };

    // The take adds a note at bar 3 of T0 and two at bar 5 of T1.
    auto take = song;
    for (auto [t, start] : std::vector<std::pair<int, double>> { { 0, 8 }, { 1, 16 }, { 1, 17 } })
    {
        SongNote n;
        n.start = start;
        n.len = 0.5;
        n.pitch = 72;
        take.tracks[(size_t) t].notes.push_back (n);
    }
    loadTake (take);
    ASSERT_EQ (marks.size(), 2u);
    EXPECT_EQ (marks[0].start, 8.0);
    EXPECT_EQ (marks[1].start, 16.0);
    EXPECT_EQ (focused, -1);

    // The roll (on T1) right-clicked twice on its second take note.
    review.pianoRollHunkHoldAction (1);
    EXPECT_EQ (lastStatus(), "hunk dropped from the take (1 held back) - right-click again to keep it");
    EXPECT_EQ (studio.takes.heldBackNotes["T1"].size(), 1u);
    review.pianoRollHunkHoldAction (1);
    EXPECT_EQ (lastStatus(), "hunk restored to the take");
    EXPECT_TRUE (studio.takes.heldBackNotes.empty());

    // Nothing under the click, or a card of a track the take does not have.
    statuses.clear();
    review.pianoRollHunkHoldAction (2);
    review.pianoRollHunkHoldAction (-1);
    review.toggleHunkHoldAction ("Nope", 0);
    review.toggleHunkHoldAction ("T0", 1);
    EXPECT_TRUE (statuses.isEmpty());
    EXPECT_TRUE (studio.takes.heldBackNotes.empty());

    // A take card's note held, then "x" on its one-note hunk: every note was held, so it comes back.
    review.toggleHunkHoldAction ("T0", 0);
    EXPECT_EQ (studio.takes.heldBackNotes["T0"].size(), 1u);
    ASSERT_TRUE (studio.commands().run ("walk.next"));
    EXPECT_EQ (focused, 0);
    ASSERT_TRUE (studio.commands().run ("walk.drop"));
    EXPECT_TRUE (lastStatus().startsWith ("hunk RESTORED to the take (1 notes; 0 held back)")) << lastStatus();

    // A loop elsewhere ends the focus mark; measured hunks mark nulling ones.
    review.loopRangeAction (0, 4);
    EXPECT_EQ (focused, -1);
    studio.takes.hunkResiduals = { -70.0, -20.0 };
    review.markHunks();
    ASSERT_EQ (marks.size(), 2u);
    EXPECT_TRUE (marks[0].inaudible());
    EXPECT_FALSE (marks[1].inaudible());

    // A card under the mouse highlights its track's first hunk.
    review.chatFlowHunksAction ("T1", true);
    EXPECT_EQ (highlightStart, 16.0);
    EXPECT_EQ (highlightEnd, 20.0);
    review.frozenRunHunksAction ("Nope", true);
    EXPECT_EQ (highlightStart, -1.0);
    review.chatFlowHunksAction ("T1", true);
    review.chatFlowHunksAction ("T1", false);
    EXPECT_EQ (highlightEnd, -1.0);

    // The roll bound to no track: nothing.
    rollTrack = {};
    statuses.clear();
    review.pianoRollHunkHoldAction (0);
    EXPECT_TRUE (statuses.isEmpty());

    // The take leaves: no marks, no highlight.
    review.chatFlowHunksAction ("T1", true);
    review.clearTake();
    EXPECT_TRUE (marks.empty());
    EXPECT_EQ (highlightStart, -1.0);
}

// A card carries its take track's own name; the hunks show the song's name
// first, then a fallback word. A card whose name differs (an unnamed track, a
// track the take renamed) still finds its track's hunks.
TEST_F (TakeFixture, ACardFindsItsTracksHunksWhateverTheHunksAreNamed)
{
    struct Case
    {
        const char* what;
        const char* songName;
        const char* takeName;
    };
    // The hooks outlive each case: opening the next case's song finds the
    // take the case before left on disk and says so through them.
    double highlightStart = -5, highlightEnd = -5;
    review.hooks.highlight = [&] (double a, double b) { highlightStart = a, highlightEnd = b; };
    for (const auto& c : std::vector<Case> { { "named alike", "T1", "T1" }, { "both unnamed", "", "" }, { "renamed by the take", "T1", "Lead" } })
    {
        auto song = test::smallSong (2);
        song.lengthBars = 16;
        song.tracks[1].name = c.songName;
        openSong (song);
        highlightStart = highlightEnd = -5;
        statuses.clear();

        auto take = song;
        take.tracks[1].name = c.takeName;
        SongNote n;
        n.start = 16;
        n.len = 0.5;
        n.pitch = 72;
        take.tracks[1].notes.push_back (n);
        loadTake (take);

        review.chatFlowHunksAction (c.takeName, true);
        EXPECT_EQ (highlightStart, 16.0) << c.what;
        EXPECT_EQ (highlightEnd, 20.0) << c.what;
        review.hearCardAction (c.takeName);
        EXPECT_FALSE (statuses.contains (noCardRangeText)) << c.what;
        review.clearTake();
    }
}

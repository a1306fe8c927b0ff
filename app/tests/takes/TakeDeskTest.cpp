// The take desk bound over the services alone (no window): the time
// machine stages a past version as the take and goes back to now, refuses
// what it cannot stage, and a lane's history item opens the panel filtered
// to that lane; a lane's own takes chip and history item reach the desk
// through the lanes' edits; a banked take made live is one saved edit; REC
// needs a selected lane, then arms and stops, and the audio recording rig
// presses it on the first audio lane; the chat's, the header's and the
// menu's KEEP and PASS reach the take on the stand, the take's cards reach
// the review and settle at the verdict, the menus say when none waits, the
// ghost glass follows the take's stage on the pulse and its panes the lanes
// the pending take touches; the take's readouts (the change summary, the
// hunk walker, the gap record, the court's rounds) reach the proposal deck
// through the stand's feed, the review opens, reads and disarms the deck's
// PASS note box through it, and the surgical badge's click asks for the
// take's null. Each gesture's effect on the song, the stand and
// the status line.
#include "../studio/BareStudioFixture.h"
#include "GhostLanes.h"
#include "chat/DeckBindings.h"
#include "lanes/SurgicalBadge.h"
#include "lanes/LaneStack.h"
#include "takes/TakeDesk.h"
#include "takes/TakeRecording.h"
#include "takes/TakeReview.h"

using namespace mivodaw;

namespace
{
struct TakeDeskFixture : test::BareStudioFixture
{
    takes::TakeReview review { studio, root };
    HistoryPanel panel;
    takes::TakeDesk desk { studio, actions, root, panel };
    juce::StringArray seamCalls;
    // The window's layout pass, as the view's layout request asks it.
    std::function<juce::String()> relayoutLine = [] { return juce::String ("relayout"); };
    studio::Connection relayouts = studio.viewState.layout.listen ([this] (bool) { seamCalls.add (relayoutLine()); });
    std::map<juce::String, juce::String> versions; // "sha:path" -> the song text git shows

    TakeDeskFixture()
    {
        studio.engine.createEngine (studio.paths, true);
        review.hooks.setStatus = studio.statusLine.setter();
        studio.songSession.hooks.loadTake = [this] (const juce::String& stem) { review.loadTake (stem); };
        desk.review = &review;
        // The loads run at once, on this thread.
        desk.historyLoader.launch = [] (auto job) { job(); };
        desk.historyLoader.post = [] (auto job) { job(); };
        desk.historyGit = [this] (const juce::StringArray& args)
        {
            if (args[0] != "show")
                return juce::String();
            const auto found = versions.find (args[1]);
            return found != versions.end() ? found->second : juce::String();
        };
        auto& s = desk.seams;
        s.showHistoryButton = [this] (bool on) { seamCalls.add (on ? "button on" : "button off"); };
        actions.laneDoors.rebuild = [this] { seamCalls.add ("lanes"); };
        desk.bindHistory();

        const auto f = root.getChildFile ("songs/demo.json");
        saveSong (test::smallSong(), f);
        EXPECT_TRUE (studio.songSession.loadSong (f));
        studio.songSession.afterSongOpened();
    }

    ~TakeDeskFixture() override
    {
        if (auto* e = studio.engine.getEdit())
            e->getTransport().stop (false, false);
    }

    juce::File staged() const { return root.getChildFile ("songs/_prop_demo.json"); }
};
} // namespace

TEST_F (TakeDeskFixture, TheTimeMachineStagesAPastVersionAndGoesBackToNow)
{
    const auto before = songToText (studio.songSession.song);
    auto past = test::smallSong (2, 96.0);
    past.tracks[0].notes[0].pitch = 50;
    versions["0a1b2c:songs/demo.json"] = songToText (past);

    actions.backToNowAction ("0a1b2c", {});
    EXPECT_EQ (lastStatus(), takes::previewStatus ("0a1b2c"));
    EXPECT_TRUE (studio.takes.hasPendingTake);
    EXPECT_DOUBLE_EQ (studio.takes.takeSong.bpm, 96.0);
    EXPECT_EQ (desk.historyPreviewCommit, "0a1b2c");
    EXPECT_EQ (panel.model.currentSha, "0a1b2c");
    EXPECT_TRUE (staged().existsAsFile());
    EXPECT_EQ (songToText (studio.songSession.song), before); // staged, never written into the song

    // The panel's NOW row: the staged files go, the take leaves the stand.
    actions.backToNowAction ({}, {});
    EXPECT_EQ (lastStatus(), takes::backToNowStatus ("demo"));
    EXPECT_FALSE (studio.takes.hasPendingTake);
    EXPECT_TRUE (desk.historyPreviewCommit.isEmpty());
    EXPECT_TRUE (panel.model.currentSha.isEmpty());
    EXPECT_FALSE (staged().existsAsFile());
    EXPECT_TRUE (seamCalls.contains ("lanes"));
    EXPECT_EQ (songToText (studio.songSession.song), before);

    // PASS on a staged version goes back to now the same way.
    actions.backToNowAction ("0a1b2c", {});
    ASSERT_TRUE (studio.takes.hasPendingTake);
    ASSERT_TRUE (review.hooks.passStagedVersion != nullptr);
    EXPECT_TRUE (review.hooks.passStagedVersion());
    EXPECT_FALSE (studio.takes.hasPendingTake);
    EXPECT_EQ (lastStatus(), takes::backToNowStatus ("demo"));
}

// A song opened or joined reads the history again while its panel is open;
// a closed panel reads nothing.
TEST_F (TakeDeskFixture, TheSessionsHistoryReloadReadsOnlyWhileThePanelIsOpen)
{
    int reads = 0;
    desk.historyGit = [&reads] (const juce::StringArray&) { ++reads; return juce::String(); };
    const auto& reload = studio.songSession.hooks.reloadHistory;
    ASSERT_TRUE (reload != nullptr);
    reload();
    EXPECT_EQ (reads, 0);
    studio.viewState.setPanel (studio::Panel::history, true);
    reload();
    EXPECT_EQ (reads, 1);
}

TEST_F (TakeDeskFixture, TheTimeMachineRefusesWhatItCannotStage)
{
    versions["0a1b2c:songs/demo.json"] = songToText (test::smallSong (2, 96.0));
    versions["0f0f0f:songs/demo.json"] = "not a song";
    const struct
    {
        const char* sha;
        const char* path;
        bool takeFirst; // a take from the producer is on the stand
        juce::String status;
    } cases[] = {
        { "0a1b2c", "", true, "resolve the pending take first (KEEP/PASS), then time-travel" },
        { "0f0f0f", "", false, takes::unreadableVersionStatus ("0f0f0f") },
        { "beef", "", false, takes::unreadableVersionStatus ("beef") },          // git shows nothing
        { "0a1b2c", "../demo.json", false, takes::unreadableVersionStatus ("0a1b2c") }, // outside songs/
        { "not-hex", "", false, takes::unreadableVersionStatus ("not-hex") },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.sha);
        if (c.takeFirst)
        {
            saveSong (test::smallSong (3), staged());
            review.loadTake ("_prop_demo");
            ASSERT_TRUE (studio.takes.hasPendingTake);
        }
        const auto take = songToText (studio.takes.takeSong);
        actions.backToNowAction (c.sha, c.path);
        EXPECT_EQ (lastStatus(), c.status);
        EXPECT_TRUE (desk.historyPreviewCommit.isEmpty());
        EXPECT_EQ (songToText (studio.takes.takeSong), take); // the stand as it was
        review.clearTake();
    }
}

TEST_F (TakeDeskFixture, ALanesHistoryItemOpensThePanelOnThatLane)
{
    desk.historyAllSongs = true;
    desk.timeMachineLaneAction (1);
    EXPECT_TRUE (studio.viewState.historyOpen);
    EXPECT_FALSE (desk.historyAllSongs);
    EXPECT_EQ (panel.model.songName, "demo");
    EXPECT_EQ (panel.model.laneFilter, "T1");
    EXPECT_EQ (lastStatus(), takes::emptyHistoryStatus ("demo")); // no commits yet
    EXPECT_EQ (seamCalls.joinIntoString (","), "button on,relayout");

    // Out of range: nothing opens again.
    desk.timeMachineLaneAction (5);
    EXPECT_EQ (seamCalls.size(), 2);
}

// The lanes' own chip and item reach the desk through the lanes' edits, with no window between.
TEST_F (TakeDeskFixture, ALanesTakesChipAndHistoryItemReachTheDeskThroughTheLanesEdits)
{
    juce::Component window;
    window.setBounds (0, 0, 1200, 600);
    lanes::LaneStack stack { studio, actions, window };
    const auto following = stack.followSong ({});
    desk.bindBank (stack.edits);
    // The song opened again: its lanes made anew over the bound edits.
    ASSERT_TRUE (studio.songSession.loadSong (root.getChildFile ("songs/demo.json")));
    studio.songSession.afterSongOpened();
    ASSERT_EQ (stack.lanes.size(), 2);
    auto& lane = *stack.lanes[1];
    ASSERT_TRUE (lane.onTakesChip != nullptr);
    ASSERT_TRUE (lane.onHistory != nullptr);

    lane.onTakesChip();
    EXPECT_EQ (lastStatus(), takes::noBankedTakesText ("T1"));
    EXPECT_FALSE (studio.viewState.historyOpen);
    lane.onHistory();
    EXPECT_TRUE (studio.viewState.historyOpen);
    EXPECT_EQ (panel.model.laneFilter, "T1");
    EXPECT_EQ (seamCalls.joinIntoString (","), "button on,relayout");
}

namespace
{
// The song with a take banked on its first lane.
Song songWithBank()
{
    auto song = test::smallSong();
    SongNote n;
    n.start = 2.0;
    n.len = 0.5;
    n.pitch = 64;
    auto* extra = new juce::DynamicObject();
    juce::Array<juce::var> bank;
    bank.add (notesToVar ("take 1 (rec)", { n }));
    extra->setProperty ("takes", bank);
    song.tracks[0].extra = juce::var (extra);
    return song;
}
} // namespace

TEST_F (TakeDeskFixture, ABankedTakeMadeLiveIsOneSavedEdit)
{
    const auto f = root.getChildFile ("songs/demo.json");
    saveSong (songWithBank(), f);
    ASSERT_TRUE (studio.songSession.loadSong (f));
    studio.songSession.afterSongOpened();
    studio::LaneEdits lanes;
    desk.bindBank (lanes);

    // Refusals: no lane selected for the command, a lane with no bank.
    ASSERT_TRUE (studio.commandTable.run ("track.takes"));
    EXPECT_EQ (lastStatus(), "select a track first (click its header)");
    desk.takesMenu (1);
    EXPECT_EQ (lastStatus(), takes::noBankedTakesText ("T1"));

    desk.swapLaneTake (0, 0);
    const auto& live = studio.songSession.song.tracks[0];
    ASSERT_EQ (live.notes.size(), 1u);
    EXPECT_EQ (live.notes[0].pitch, 64);
    EXPECT_EQ (lastStatus(), "take 1 (rec) is live on T0 - the previous pass is banked as a take");
    Song onDisk; // saved at once
    ASSERT_TRUE (loadSong (f, onDisk));
    EXPECT_EQ (songToText (onDisk), songToText (studio.songSession.song));

    // One undo step brings the previous pass back live.
    studio.songSession.undo();
    EXPECT_EQ (studio.songSession.song.tracks[0].notes[0].pitch, 60);
}

TEST_F (TakeDeskFixture, RecNeedsASelectedLaneThenArmsAndStopsWithTheSongAsItWas)
{
    bool button = false;
    const bool& armed = desk.recordArmed;
    desk.seams.setRecButton = [&button] (bool on) { button = on; };
    desk.seams.recButtonOn = [&button] { return button; };
    desk.bindRecorder();
    const auto before = songToText (studio.songSession.song);

    // No lane selected: the button goes off again.
    button = true;
    actions.armRecord (true);
    EXPECT_FALSE (button);
    EXPECT_FALSE (armed);
    EXPECT_EQ (lastStatus(), takes::selectLaneFirstText);

    studio.currentSelection.laneSelection = { 1 };
    studio.currentSelection.pointedTrack = 1;
    button = true;
    actions.armRecord (true);
    EXPECT_TRUE (armed);
    EXPECT_TRUE (studio.engine.isRecording());
    EXPECT_TRUE (lastStatus().startsWith ("REC on 'T1'  |  ")) << lastStatus();
    EXPECT_EQ (desk.laneRecorder->armedRecordTrack, 1);

    button = false;
    actions.armRecord (false);
    EXPECT_FALSE (armed);
    EXPECT_FALSE (studio.engine.isRecording());
    EXPECT_EQ (lastStatus(), "record stopped"); // nothing was played
    EXPECT_EQ (songToText (studio.songSession.song), before);
}

// The audio recording rig: the first audio lane pointed at, REC pressed on
// and, 1400 ms later, off again; its two lines printed around the take.
TEST_F (TakeDeskFixture, TheAudioRecordingRigRecordsTheFirstAudioLaneThroughTheRecButton)
{
    auto song = studio.songSession.song;
    song.tracks[1].sourceKind = "audio";
    ASSERT_TRUE (studio.songSession.commit (song, "audio lane"));
    bool button = false;
    juce::StringArray hands;
    desk.seams.setRecButton = [&button] (bool on) { button = on; };
    desk.seams.recButtonOn = [&button] { return button; };
    actions.laneDoors.point = [&] (int track)
    {
        hands.add ("point " + juce::String (track));
        studio.currentSelection.laneSelection = { track };
        studio.currentSelection.pointedTrack = track;
    };
    desk.seams.pressRec = [&] (bool on)
    {
        hands.add (on ? "REC on" : "REC off");
        button = on;
        actions.armRecord (on);
    };
    desk.bindRecorder();

    bool finished = false;
    testing::internal::CaptureStdout();
    desk.recordAudioRig ([&finished] { finished = true; });
    const auto give = juce::Time::getMillisecondCounter() + 10000;
    while (! finished && juce::Time::getMillisecondCounter() < give)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    const auto printed = juce::StringArray::fromLines (juce::String (testing::internal::GetCapturedStdout()));
    ASSERT_TRUE (finished);
    EXPECT_EQ (hands.joinIntoString (","), "point 1,REC on,REC off");
    // The room through the null device's wave input: a take file and its clip on the lane.
    const int ins = studio.engine.waveInputCount();
    EXPECT_TRUE (printed.contains ("[recaudio] waveIns=" + juce::String (ins) + " audioLane=1")) << printed.joinIntoString ("\n");
    const auto& r = *desk.laneRecorder;
    EXPECT_EQ (r.recWaveInputsArmed, ins);
    ASSERT_EQ (r.recTakesAdded, 1);
    EXPECT_EQ (r.recLastTakeFile, "songs/takes/demo_T1_take.wav");
    EXPECT_TRUE (root.getChildFile (r.recLastTakeFile).existsAsFile());
    ASSERT_EQ (studio.songSession.song.tracks[1].audioClips.size(), 1u);
    EXPECT_TRUE (printed.contains (juce::String::formatted ("[recaudio] armed=%d added=1 file=songs/takes/demo_T1_take.wav bytes=%lld lenBeats=%.2f jsonClips=1",
                                                            ins, (long long) r.recLastTakeBytes, r.recLastTakeBeats)))
        << printed.joinIntoString ("\n");
    EXPECT_TRUE (statuses.joinIntoString ("|").contains ("REC (audio) on 'T1'")) << statuses.joinIntoString ("|");
    EXPECT_FALSE (studio.engine.isRecording());
    EXPECT_FALSE (button);
}

//==============================================================================
namespace
{
// The desk's take buttons bound over the bare studio: the chat's take-card
// hooks (the slots a chat panel holds), the header's review row, the menus.
struct TakeButtonsFixture : TakeDeskFixture
{
    std::function<void()> onAudition, onKeep, onPass, onPlayRenderedTake, onRetry;
    std::function<void (int)> onMakeTrack;
    std::function<void (const juce::String&)> onPlayBlindTake, onPickVariant;
    std::function<void (juce::Component*)> onCardRemoved;
    studio::CardIndex<juce::Component> cards;
    juce::TextButton keep, pass, audition, explain, history;
    juce::File ipc = root.getChildFile ("agent/ipc");

    TakeButtonsFixture()
    {
        ipc.createDirectory();
        studio.agent.requests.exchangeDir = ipc;
        studio.agent.requests.songName = "demo";
        desk.bindChatTakeHooks ({ onAudition, onKeep, onPass, onPlayRenderedTake, onRetry, onMakeTrack, onPlayBlindTake, onPickVariant,
                                  onCardRemoved },
                                cards);
        desk.bindReviewButtons ({ keep, pass, audition, explain, history });
        desk.bindHistoryHooks();
        // The review's hooks the services answer (its commands with them),
        // then the history over them, in the window's order.
        desk.bindReview();
        desk.bindHistory();
    }

    // A take that raises the first note of the first track.
    Song stageTake()
    {
        auto take = studio.songSession.song;
        take.tracks[0].notes[0].pitch = 67;
        saveSong (take, staged());
        review.loadTake ("_prop_demo");
        EXPECT_TRUE (studio.takes.hasPendingTake);
        return take;
    }

    juce::String requestType() const
    {
        const auto f = ipc.getChildFile ("request.json");
        const auto type = juce::JSON::parse (f.loadFileAsString())["type"].toString();
        f.deleteFile();
        return type;
    }
};
} // namespace

TEST_F (TakeButtonsFixture, TheChatsKeepAsksForTheMergeAndTheSongTakesTheTakeWhenItLands)
{
    const auto take = stageTake();
    const auto before = songToText (studio.songSession.song);
    ASSERT_TRUE (onKeep != nullptr);
    onKeep();
    EXPECT_EQ (lastStatus(), takes::TakeReview::keepingText ("demo"));
    EXPECT_EQ (requestType(), "accept");
    EXPECT_EQ (songToText (studio.songSession.song), before); // nothing changes before the producer answers

    // The producer merges: the file changes and "accepted" arrives; the
    // stand tells its followers the merged notes and the merge's time.
    std::map<juce::String, std::set<juce::String>> pulsed;
    double pulsedAt = 0.0;
    const auto merges = studio.takes.listen ([&] (const studio::StandNotice& notice)
    {
        if (notice.kind != studio::StandNotice::Kind::merged)
            return;
        pulsedAt = (double) studio.takes.mergedAtMs;
        pulsed = studio.takes.mergedNotes;
    });
    saveSong (take, studio.songSession.songFile);
    studio.agentHooks.takeMerged();
    EXPECT_FALSE (studio.takes.hasPendingTake);
    EXPECT_EQ (studio.songSession.song.tracks[0].notes[0].pitch, 67);
    EXPECT_EQ (lastStatus(), takes::TakeReview::keptText ("demo"));
    EXPECT_DOUBLE_EQ (pulsedAt, (double) clock.now);
    EXPECT_EQ (pulsed.size(), 1u);
    EXPECT_EQ (pulsed.count ("T0"), 1u);
}

TEST_F (TakeButtonsFixture, TheChatsAndTheHeadersPassArmFirstThenPassAndTheSongStaysAsItWas)
{
    const auto before = songToText (studio.songSession.song);
    const struct
    {
        const char* door;
        std::function<void()> press;
    } doors[] = {
        { "chat card", [this] { onPass(); } },
        { "header", [this] { pass.onClick(); } },
        { "menu", [this] { studio.commandTable.run ("proposal.pass"); } },
    };
    for (const auto& d : doors)
    {
        SCOPED_TRACE (d.door);
        stageTake();
        d.press();
        EXPECT_TRUE (studio.takes.passArmed);
        EXPECT_TRUE (studio.takes.hasPendingTake);
        d.press();
        EXPECT_FALSE (studio.takes.hasPendingTake);
        EXPECT_EQ (lastStatus(), takes::TakeReview::passedText ("demo"));
        EXPECT_EQ (requestType(), "reject");
        EXPECT_EQ (songToText (studio.songSession.song), before);
    }
}

// The take's cards in the transcript: a card opens its track (live or
// frozen), the pointer over it shows its first hunk on the ruler, a held
// note goes to the stand and comes back, and the verdict writes its record
// with the live rack card, then settles the cards.
TEST_F (TakeButtonsFixture, TheTakeCardsGesturesReachTheReviewAndTheVerdictSettlesThem)
{
    std::function<void (int, const juce::String&)> openTrack, openFrozenTrack;
    std::function<void (const juce::String&, size_t)> holdNote;
    std::function<void (const juce::String&)> hearCard;
    std::function<void (const juce::String&, bool)> flowHunks, frozenHunks;
    juce::StringArray calls;
    actions.openCardTrack = [&calls] (int index, const juce::String& name, bool live)
    { calls.add ("open " + juce::String (index) + " " + name + (live ? " live" : " frozen")); };
    // The transcript's side of the links (the producer's desk fills them).
    actions.panelLinks.settleTakeCards = [&calls] (int verdict) { calls.add ("settle " + juce::String (verdict)); };
    actions.panelLinks.settleRailCards = [&calls] (int verdict) { calls.add ("rails " + juce::String (verdict)); };
    actions.panelLinks.liveRackCard = []
    {
        studio::VerdictRack rack;
        rack.modules = juce::JSON::parse (R"([{"title": "SONG", "col": "ff7c9bff", "rows": []}])");
        return rack;
    };
    desk.bindTakeCards ({ openTrack, openFrozenTrack, holdNote, hearCard, flowHunks, frozenHunks });
    std::pair<double, double> lit { -2.0, -2.0 };
    review.hooks.highlight = [&lit] (double start, double end) { lit = { start, end }; };
    stageTake();

    openTrack (0, "T0");
    openFrozenTrack (1, "T1");
    EXPECT_EQ (calls.joinIntoString (","), "open 0 T0 live,open 1 T1 frozen");

    flowHunks ("T0", true);
    EXPECT_GE (lit.first, 0.0);
    EXPECT_GT (lit.second, lit.first);
    frozenHunks ("T0", false);
    EXPECT_EQ (lit, (std::pair<double, double> { -1.0, -1.0 }));

    holdNote ("T0", 0);
    EXPECT_EQ (studio.takes.heldBackNotes["T0"].size(), 1u);
    EXPECT_TRUE (lastStatus().isNotEmpty());
    holdNote ("T0", 0);
    EXPECT_TRUE (studio.takes.heldBackNotes["T0"].empty());

    // PASS, armed then pressed: the record keeps the rack card, then the cards
    // settle.
    calls.clear();
    onPass();
    onPass();
    EXPECT_FALSE (studio.takes.hasPendingTake);
    EXPECT_EQ (calls.joinIntoString (","), "settle 2,rails 2,settle 0,rails 0"); // frozen as passed (the chat's cards, then the rails'), then the take leaves the stand
    const auto ledger = juce::StringArray::fromLines (review.ledgerFile().loadFileAsString().trim());
    ASSERT_EQ (ledger.size(), 1);
    EXPECT_EQ (juce::JSON::parse (ledger[0])["rack"][0]["title"].toString(), "SONG") << ledger[0];
}

TEST_F (TakeButtonsFixture, TheMenusSayWhenNoTakeIsPendingAndTheTimeMachineOpensAndCloses)
{
    auto& table = studio.commandTable;
    studio::addDefaultMenus (table);
    desk.bindMenuItems();
    const auto caption = [&table] (const char* id) { return table.findMenuEntry (id)->captionNow(); };
    const auto enabled = [&table] (const char* id) { return table.findMenuEntry (id)->enabled(); };
    EXPECT_EQ (caption ("agent.keep"), "Keep Take (none pending)");
    EXPECT_EQ (caption ("agent.pass"), "Pass on Take (none pending)");
    EXPECT_FALSE (enabled ("agent.keep"));
    EXPECT_EQ (caption ("settings.bringBack"), "Bring back the last passed take");
    EXPECT_FALSE (enabled ("settings.bringBack"));
    stageTake();
    EXPECT_EQ (caption ("agent.keep"), "Keep Take");
    EXPECT_TRUE (enabled ("agent.pass"));

    // A passed take held: the item says so, and is there once no take waits.
    onPass();
    onPass();
    EXPECT_EQ (caption ("settings.bringBack"), "Bring back the last passed take (1 held)");
    EXPECT_TRUE (enabled ("settings.bringBack"));
    studio.agentHooks.run.busy = true; // the producer's run, as the agent link shows it
    EXPECT_FALSE (enabled ("settings.bringBack")); // not while the producer runs

    // The Time Machine item opens the panel; the panel's close shuts it and
    // puts the header's button off.
    // (The relayout names the History button's state it lays out.)
    relayoutLine = [this] { return juce::String (history.getToggleState() ? "relayout, button on" : "relayout, button off"); };
    seamCalls.clear();
    table.findMenuEntry ("edit.timeMachine")->action();
    EXPECT_TRUE (studio.viewState.historyOpen);
    EXPECT_TRUE (seamCalls.joinIntoString (",").startsWith ("relayout"));
    history.setToggleState (true, juce::dontSendNotification); // as the header's click leaves it
    seamCalls.clear();
    panel.onClose();
    EXPECT_FALSE (studio.viewState.historyOpen);
    EXPECT_EQ (seamCalls.joinIntoString (","), "relayout, button off");
    EXPECT_FALSE (history.getToggleState());
}

TEST_F (TakeButtonsFixture, TheGhostGlassFollowsTheTakesStageOnThePulse)
{
    GhostGlass glass;
    desk.ghostGlass = &glass;
    int layouts = 0;
    desk.seams.ghostView = [&]
    {
        ++layouts;
        return takes::TakeDesk::Seams::GhostView {};
    };
    studio::Pulse pulse;
    desk.addDuties (pulse);
    pulse.tick();
    EXPECT_EQ (layouts, 0); // no take: the glass stays as it is

    stageTake();
    pulse.tick();
    EXPECT_EQ (layouts, 1);
    EXPECT_EQ (glass.phase, 2); // pending
    pulse.tick();
    EXPECT_EQ (layouts, 1); // laid out once per stage

    studio.agentHooks.run.busy = true; // the producer's run, as the agent link shows it
    review.clearTake();
    pulse.tick();
    EXPECT_EQ (glass.phase, 1); // composing
}

TEST_F (TakeButtonsFixture, TheGhostPanesFollowThePendingTakeOverTheLanesItTouches)
{
    GhostGlass glass;
    desk.ghostGlass = &glass;
    // Three lanes on screen: the song's two and a third only the take has;
    // the take touches the first and the third.
    bool covered = false;
    desk.seams.ghostView = [&]
    {
        takes::TakeDesk::Seams::GhostView view;
        view.covered = covered;
        view.canvas = { 0, 0, 800, 300 };
        return view;
    };
    actions.laneDoors.sight = test::threeLanesOnScreen;
    desk.layoutGhostPanes();
    EXPECT_TRUE (glass.panes.empty()); // no take: no panes
    EXPECT_FALSE (glass.isVisible());
    EXPECT_EQ (glass.phase, 0);

    auto take = studio.songSession.song;
    take.tracks[0].notes[0].pitch = 67;
    auto added = take.tracks[1];
    added.id = added.name = "Added";
    take.tracks.push_back (added);
    saveSong (take, staged());
    review.loadTake ("_prop_demo");
    ASSERT_TRUE (studio.takes.hasPendingTake);
    desk.layoutGhostPanes();
    EXPECT_EQ (glass.phase, 2); // pending
    EXPECT_EQ (glass.paneNames, juce::StringArray ({ "T0", "Added" }));
    ASSERT_EQ (glass.panes.size(), 2u);
    EXPECT_EQ (glass.panes[0], juce::Rectangle<int> (0, 20, 800, 50)); // clipped to the canvas
    EXPECT_EQ (glass.arrivedAt.count ("Added"), 1u);
    EXPECT_TRUE (glass.isVisible());

    // Something covers the lanes: the panes go, the glass hides.
    covered = true;
    desk.layoutGhostPanes();
    EXPECT_TRUE (glass.panes.empty());
    EXPECT_FALSE (glass.isVisible());

    // The take passed: the stage is down.
    covered = false;
    review.clearTake();
    desk.layoutGhostPanes();
    EXPECT_EQ (glass.phase, 0);
    EXPECT_TRUE (glass.panes.empty());
}

TEST_F (TakeButtonsFixture, TheReviewRowFollowsTheStandAndTheCanvasAndBackToSongPutTheSongBack)
{
    int followed = 0;
    desk.seams.followTakeDeck = [&followed] { ++followed; };
    EXPECT_EQ (desk.takeButtonsWanted(), (std::array<bool, 4> {}));

    // A take lands: the row follows the stand, the window's parts after it.
    stageTake();
    EXPECT_GT (followed, 0);
    EXPECT_EQ (desk.takeButtonsWanted(), (std::array<bool, 4> { true, true, true, true }));
    EXPECT_TRUE (keep.isEnabled());
    EXPECT_EQ (keep.getButtonText(), "KEEP");
    EXPECT_EQ (audition.getTooltip(), "A/B the take against the current song");
    keep.onClick();
    EXPECT_EQ (keep.getButtonText(), "Keeping...");
    EXPECT_FALSE (keep.isEnabled());
    EXPECT_FALSE (pass.isEnabled());
    EXPECT_EQ (lastStatus(), takes::TakeReview::keepingText ("demo"));

    // The review shows a range: the canvas's viewport takes it, the lanes follow.
    actions.laneDoors.canvas = [] { return studio::WindowActions::LaneDoors::Canvas { 800, 32.0, 16.0 }; };
    seamCalls.clear();
    review.hooks.showBeatRange (8.0, 4.0);
    EXPECT_DOUBLE_EQ (studio.viewState.viewStartBeat, 8.0);
    EXPECT_DOUBLE_EQ (studio.viewState.pixelsPerBeat, 200.0);
    EXPECT_TRUE (seamCalls.contains ("lanes"));

    // Back to the song (the Back button's door): an edit waiting to be saved
    // is written, the roll closes, the lanes show the song again.
    review.clearTake();
    auto edited = studio.songSession.song;
    edited.bpm = 111.0;
    ASSERT_TRUE (studio.songSession.commit (edited, "tempo"));
    const auto rollCloses = studio.viewState.pageAsks.listenClose ([this] (studio::Page page)
    {
        if (page == studio::Page::pianoRoll)
            seamCalls.add ("roll closed");
    });
    seamCalls.clear();
    actions.backToSongAction();
    EXPECT_EQ (seamCalls.joinIntoString (","), "roll closed,lanes");
    EXPECT_FALSE (studio.engine.isPlaying());
    Song onDisk;
    ASSERT_TRUE (loadSong (studio.songSession.songFile, onDisk));
    EXPECT_DOUBLE_EQ (onDisk.bpm, 111.0);
}

TEST_F (TakeButtonsFixture, TheKeepWatchdogOnThePulseGivesTheDeckBackAndTheTakeKeysHoldOnlyWithATake)
{
    auto& table = studio.commandTable;
    EXPECT_FALSE (table.conditionsHold (studio::CommandCondition::takeOnStand));
    stageTake();
    EXPECT_TRUE (table.conditionsHold (studio::CommandCondition::takeOnStand));

    studio::Pulse pulse;
    desk.addStreamSwap (pulse);
    desk.addKeepWatchdog (pulse);
    onKeep();
    ASSERT_TRUE (studio.takes.keepPending);
    pulse.tick();
    EXPECT_TRUE (studio.takes.keepPending); // the producer still has time

    // No answer within two minutes: the deck is the user's again.
    clock.advance ((juce::uint32) studio::keepWatchdogMs + 1);
    pulse.tick();
    EXPECT_FALSE (studio.takes.keepPending);
    EXPECT_TRUE (keep.isEnabled());
    EXPECT_EQ (keep.getButtonText(), "KEEP");
    EXPECT_EQ (lastStatus(), "the keep never came back after 2 min - the deck is yours again (press KEEP once more)");
}

TEST_F (TakeButtonsFixture, TheTakesReadoutsReachTheDeckThroughTheStandsFeed)
{
    ProposalDeck deck { studio };
    chat::bindProposalDeck (deck, studio, actions, studio.hookRegistry);
    deck.ticked = true; // past the first tick: a new summary flashes
    desk.bindHunks();
    juce::StringArray railCards;
    desk.seams.showGap = [this, &railCards] (const studio::GapRecord& gap)
    { railCards.add (juce::String (gap.inBand) + "/" + juce::String (gap.judged) + " " + desk.recordBandBlockers); };

    // The staged take's summary and hunk, and the deck coming up for it.
    stageTake();
    EXPECT_TRUE (chat::followTakeStand (deck, studio.takes, false));
    EXPECT_EQ (deck.mode, 2);
    ASSERT_EQ (deck.trackChips.size(), 1u);
    EXPECT_TRUE (deck.trackChips[0].text.startsWith (studio.songSession.song.tracks[0].name)) << deck.trackChips[0].text;
    EXPECT_EQ (deck.notesAdded, 1); // the raised note: its new pitch in, its old one out
    EXPECT_EQ (deck.notesRemoved, 1);
    EXPECT_EQ (deck.spanLabel, "b1");
    EXPECT_FLOAT_EQ (deck.flash, 1.0f);
    EXPECT_EQ (deck.hunkCount, 1);
    EXPECT_EQ (deck.hunkIndex, 0);

    // The producer's records of this take, when the agent says they changed.
    root.getChildFile ("eval").createDirectory();
    root.getChildFile ("eval/frontier_gap.jsonl").replaceWithText (
        "{\"file\": \"songs/_prop_demo.json\", \"song\": \"demo\", \"verdict\": {\"in_band\": 5, \"judged\": 7, "
        "\"blockers\": [\"clips\"]}, \"factors\": {\"punch\": {\"v\": 0.5, \"band\": \"lo\", \"st\": \"ok\"}}}\n");
    studio.agentHooks.otherEvent ("frontier", juce::JSON::parse ("{\"text\": \"[frontier] 5/7 in band - blockers: clips\"}"));
    EXPECT_EQ (deck.bandIn, 5);
    EXPECT_EQ (deck.bandJudged, 7);
    EXPECT_EQ (deck.bandLines, juce::StringArray { "clips" });
    EXPECT_EQ (railCards, juce::StringArray { "5/7 clips" });
    root.getChildFile ("telemetry").createDirectory();
    root.getChildFile ("telemetry/court_rounds.jsonl").replaceWithText (
        "{\"prop\": \"_prop_demo\", \"round\": 2, \"before\": 4, \"after\": 1, \"remaining\": [\"flow\"]}\n");
    studio.agentHooks.otherEvent ("analysis", juce::JSON::parse ("{\"which\": \"prop\"}"));
    EXPECT_EQ (deck.roundCount, 2);
    EXPECT_EQ (deck.roundFirst, 4);
    EXPECT_EQ (deck.roundLast, 1);
    EXPECT_EQ (deck.roundLines, juce::StringArray { "flow" });

    // The take gone: the deck fades out showing nothing of it, then goes; the song stayed.
    const auto before = songToText (studio.songSession.song);
    review.clearTake();
    EXPECT_FALSE (chat::followTakeStand (deck, studio.takes, false));
    EXPECT_TRUE (deck.closing);
    EXPECT_TRUE (deck.trackChips.empty());
    EXPECT_EQ (deck.notesAdded + deck.notesRemoved, 0);
    deck.fadeOutDone();
    EXPECT_EQ (deck.mode, 0);
    EXPECT_EQ (songToText (studio.songSession.song), before);
}

TEST_F (TakeButtonsFixture, TheSurgicalBadgesClickAsksForTheTakesNull)
{
    SurgicalBadge badge;
    badge.setSize (160, 24);
    badge.bindClick (actions);
    desk.bindHunks();
    stageTake();
    studio.takes.takeVerification = juce::JSON::parse (R"({"note_changes": 1, "touched_tracks": ["T1"]})");
    ASSERT_TRUE (badge.followTake (studio.takes));
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const juce::Point<float> at { 10.0f, 10.0f };
    badge.mouseUp (juce::MouseEvent (source, at, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &badge, &badge, juce::Time(), at, juce::Time(), 1, false));
    // No renders yet: the null says what it needs.
    EXPECT_EQ (lastStatus(), "the null needs both renders - the song's last render and the take's EARS render");
}

TEST_F (TakeButtonsFixture, TheReviewOpensReadsAndDisarmsTheDecksPassNoteThroughTheFeed)
{
    ProposalDeck deck { studio };
    chat::bindProposalDeck (deck, studio, actions, studio.hookRegistry);
    const auto before = songToText (studio.songSession.song);
    stageTake();

    // The first press arms PASS: the deck's note box opens.
    pass.onClick();
    EXPECT_TRUE (studio.takes.passArmed);
    EXPECT_TRUE (deck.noteOpen);
    // Escape closes it without a verdict: PASS is disarmed and says so again.
    deck.closeNote();
    EXPECT_FALSE (studio.takes.passArmed);
    EXPECT_EQ (pass.getButtonText(), "PASS");
    EXPECT_TRUE (studio.takes.hasPendingTake);

    // Armed again, the reason typed, the second press passes with it.
    pass.onClick();
    ASSERT_TRUE (deck.noteOpen);
    deck.noteBox.setText ("too busy");
    pass.onClick();
    EXPECT_FALSE (studio.takes.hasPendingTake);
    const auto request = juce::JSON::parse (ipc.getChildFile ("request.json").loadFileAsString());
    EXPECT_EQ (request["type"].toString(), "reject");
    EXPECT_TRUE (juce::JSON::toString (request).contains ("too busy")) << juce::JSON::toString (request);
    EXPECT_EQ (songToText (studio.songSession.song), before);
}

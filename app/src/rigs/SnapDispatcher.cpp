/*
 * Walks a fixed table of rows in order and runs the rigs whose environment variable is set, all in
 * one process, so a later rig works on whatever state an earlier one left. The read, gallery and
 * quit rows need no variable to be set: the first supplies the filter that the second uses, and
 * the last ends the run. An async row also stops the walk, because its rig goes on from timer
 * callbacks. After the table come rigs that print the window's own self-test lines, and two async
 * rigs that ask for the quit themselves.
 */
#include "rigs/SnapDispatcher.h"
#include "mainwindow/MainComponent.h"
#include "base/Env.h"
#include <cstdio>

namespace mivodaw
{
namespace
{


// An empty line prints nothing, but the flush still runs and pushes out whatever was printed
// before it.
void sayLine (const juce::String& line)
{
    if (line.isNotEmpty())
        std::printf ("%s\n", line.toRawUTF8());
    std::fflush (stdout);
}
} // namespace

// The order of the rows is the order of the run. The filter row 60 has to stand before the gallery
// row 62, which uses its text, and the quit row has to stay last. Rigs before row 62 can change
// what the gallery captures show; rigs after it cannot. Only the gallery and quit rows have a null
// variable, and only the read and quit rows a null rig; runDispatchTable handles these kinds
// before it would use the null member.
const std::vector<DispatchRow>& dispatchRows()
{
    static const std::vector<DispatchRow> rows {
        { "1", "MIVODAW_SNAP_ARMRACE", RowRun::call, false, "armRaceRig", &SnapshotHarness::armRaceRig },
        { "2", "MIVODAW_SNAP_ZOOM", RowRun::inlineRig, false, "zoomRig", &SnapshotHarness::zoomRig },
        { "3", "MIVODAW_SNAP_PALQ", RowRun::inlineRig, false, "paletteQueryRig", &SnapshotHarness::paletteQueryRig },
        { "4", "MIVODAW_SNAP_CHART", RowRun::inlineRig, false, "chartRig", &SnapshotHarness::chartRig },
        { "5", "MIVODAW_SNAP_HARMEDIT", RowRun::call, true, "harmonyEditRig", &SnapshotHarness::harmonyEditRig },
        { "6", "MIVODAW_SNAP_LYRICADD", RowRun::call, true, "lyricAddRig", &SnapshotHarness::lyricAddRig },
        { "7", "MIVODAW_SNAP_PATHANDS", RowRun::call, true, "patternHandsRig", &SnapshotHarness::patternHandsRig },
        { "8", "MIVODAW_SNAP_PLANTICKS", RowRun::call, false, "planTicksRig", &SnapshotHarness::planTicksRig },
        { "9", "MIVODAW_SNAP_PAGECYCLES", RowRun::inlineRig, true, "pageCyclesRig", &SnapshotHarness::pageCyclesRig },
        { "10", "MIVODAW_SNAP_AGENTCYCLE", RowRun::inlineRig, true, "agentCycleRig", &SnapshotHarness::agentCycleRig },
        { "11", "MIVODAW_SNAP_ROLLCYCLE", RowRun::inlineRig, true, "rollCycleRig", &SnapshotHarness::rollCycleRig },
        { "12", "MIVODAW_SNAP_UNDOCYCLE", RowRun::call, true, "undoCycleRig", &SnapshotHarness::undoCycleRig },
        { "13", "MIVODAW_SNAP_AUDCYCLE", RowRun::call, true, "audioCycleRig", &SnapshotHarness::audioCycleRig },
        { "14", "MIVODAW_SNAP_OPENCYCLE", RowRun::inlineRig, true, "openCycleRig", &SnapshotHarness::openCycleRig },
        { "15", "MIVODAW_SNAP_ARCS", RowRun::call, true, "arcsRig", &SnapshotHarness::arcsRig },
        { "16", "MIVODAW_SNAP_TEMPOCHIPS", RowRun::inlineRig, false, "tempoChipsRig", &SnapshotHarness::tempoChipsRig },
        { "17", "MIVODAW_SNAP_BRIEF", RowRun::inlineRig, true, "briefRig", &SnapshotHarness::briefRig },
        { "18", "MIVODAW_SNAP_DELIVERY", RowRun::call, false, "deliveryRig", &SnapshotHarness::deliveryRig },
        { "19", "MIVODAW_SNAP_MASTERMAP", RowRun::inlineRig, true, "masterMapRig", &SnapshotHarness::masterMapRig },
        { "20", "MIVODAW_SNAP_MOTIONDIFF", RowRun::call, true, "motionDiffRig", &SnapshotHarness::motionDiffRig },
        { "21", "MIVODAW_SNAP_RUNCLOCK", RowRun::inlineRig, false, "runClockRig", &SnapshotHarness::runClockRig },
        { "22", "MIVODAW_SNAP_DESCRIBE", RowRun::call, false, "describeSelfTest", &SnapshotHarness::describeSelfTest },
        { "23", "MIVODAW_SNAP_CARDLIFE", RowRun::call, false, "cardLifeRig", &SnapshotHarness::cardLifeRig },
        { "24", "MIVODAW_SNAP_PROCOURT", RowRun::call, false, "proCourtRig", &SnapshotHarness::proCourtRig },
        { "25", "MIVODAW_SNAP_SPANJUMP", RowRun::call, false, "spanJumpSelfTest", &SnapshotHarness::spanJumpSelfTest },
        { "26", "MIVODAW_SNAP_CHIPCROWD", RowRun::call, true, "chipCrowdRig", &SnapshotHarness::chipCrowdRig },
        { "27", "MIVODAW_SNAP_PATCANVAS", RowRun::inlineRig, true, "patternCanvasRig", &SnapshotHarness::patternCanvasRig },
        { "28", "MIVODAW_SNAP_PATTERNS", RowRun::inlineRig, true, "patternsRig", &SnapshotHarness::patternsRig },
        { "29", "MIVODAW_SNAP_DESKRIDE", RowRun::inlineRig, true, "deskRideRig", &SnapshotHarness::deskRideRig },
        { "30", "MIVODAW_SNAP_DRUMSTAGE", RowRun::call, true, "drumStageRig", &SnapshotHarness::drumStageRig },
        { "31", "MIVODAW_SNAP_GROUPTRIM", RowRun::call, true, "groupTrimRig", &SnapshotHarness::groupTrimRig },
        { "32", "MIVODAW_SNAP_GROUPS", RowRun::call, true, "groupsRig", &SnapshotHarness::groupsRig },
        { "33", "MIVODAW_SNAP_ENTERQUEUE", RowRun::inlineRig, false, "enterQueueRig", &SnapshotHarness::enterQueueRig },
        { "34", "MIVODAW_SNAP_TAPE", RowRun::inlineRig, true, "tapeRig", &SnapshotHarness::tapeRig },
        { "35", "MIVODAW_SNAP_TACET", RowRun::inlineRig, false, "tacetRig", &SnapshotHarness::tacetRig },
        { "36", "MIVODAW_SNAP_SCENESEED", RowRun::inlineRig, true, "sceneSeedRig", &SnapshotHarness::sceneSeedRig },
        { "37", "MIVODAW_SNAP_LYRICEDIT", RowRun::call, true, "lyricEditRig", &SnapshotHarness::lyricEditRig },
        { "38", "MIVODAW_SNAP_LADDER", RowRun::call, false, "ladderRig", &SnapshotHarness::ladderRig },
        { "39", "MIVODAW_SNAP_CHARTSEEK", RowRun::inlineRig, false, "chartSeekRig", &SnapshotHarness::chartSeekRig },
        { "40", "MIVODAW_SNAP_NEWSONG", RowRun::inlineRig, true, "newSongRig", &SnapshotHarness::newSongRig },
        { "41", "MIVODAW_SNAP_MARQUEE", RowRun::inlineRig, false, "marqueeRig", &SnapshotHarness::marqueeRig },
        // The block drag's rig works on the marquee's corners and sits beside it.
        { "41b", "MIVODAW_SNAP_BLOCKDRAG", RowRun::inlineRig, false, "blockDragRig", &SnapshotHarness::blockDragRig },
        { "42", "MIVODAW_SNAP_PITCHSWEEP", RowRun::call, false, "pitchSweepSelfTest", &SnapshotHarness::pitchSweepSelfTest },
        { "43", "MIVODAW_SNAP_REORDER", RowRun::inlineRig, false, "reorderRig", &SnapshotHarness::reorderRig },
        { "44", "MIVODAW_SNAP_HELP", RowRun::inlineRig, false, "helpRig", &SnapshotHarness::helpRig },
        { "45", "MIVODAW_SNAP_RAIL", RowRun::inlineRig, false, "railRig", &SnapshotHarness::railRig },
        { "46", "MIVODAW_SNAP_COLOR", RowRun::inlineRig, false, "colorRig", &SnapshotHarness::colorRig },
        { "47", "MIVODAW_SNAP_IMPORT", RowRun::inlineRig, false, "importRig", &SnapshotHarness::importRig },
        { "48", "MIVODAW_SNAP_LAB", RowRun::inlineRig, false, "labRig", &SnapshotHarness::labRig },
        { "49", "MIVODAW_SNAP_TIMEMACHINE", RowRun::inlineRig, false, "timeMachineRig", &SnapshotHarness::timeMachineRig },
        { "50", "MIVODAW_SNAP_F4HISTORY", RowRun::inlineRig, false, "f4HistoryRig", &SnapshotHarness::f4HistoryRig },
        { "51", "MIVODAW_SNAP_OVERFLOW", RowRun::inlineRig, false, "overflowRig", &SnapshotHarness::overflowRig },
        { "52", "MIVODAW_SNAP_AUDSTREAM", RowRun::async, false, "audioStreamRig", &SnapshotHarness::audioStreamRig },
        { "53", "MIVODAW_SNAP_DECKCYCLE", RowRun::async, false, "deckCycleRig", &SnapshotHarness::deckCycleRig },
        { "54", "MIVODAW_SNAP_MANY", RowRun::inlineRig, false, "manyRig", &SnapshotHarness::manyRig },
        { "55", "MIVODAW_SNAP_AUTOEDIT", RowRun::inlineRig, false, "autoEditRig", &SnapshotHarness::autoEditRig },
        { "56", "MIVODAW_SNAP_ALIVE", RowRun::inlineRig, false, "snapAlive", &SnapshotHarness::snapAlive },
        { "57", "MIVODAW_SNAP_SONGPICK", RowRun::inlineRig, false, "songPickRig", &SnapshotHarness::songPickRig },
        { "58", "MIVODAW_SNAP_PROMPTGROW", RowRun::inlineRig, false, "promptGrowRig", &SnapshotHarness::promptGrowRig },
        { "59", "MIVODAW_SNAP_SONGPICK2", RowRun::inlineRig, false, "songPick2Rig", &SnapshotHarness::songPick2Rig },
        { "60", "MIVODAW_SNAP_ONLY", RowRun::read, false, "galleryFilter", nullptr },
        { "61", "MIVODAW_SNAP_REFPLAYER", RowRun::async, true, "referencePlayerRig", &SnapshotHarness::referencePlayerRig },
        { "62", nullptr, RowRun::gallery, false, "defaultGallery", &SnapshotHarness::defaultGallery },
        { "63", "MIVODAW_SNAP_ACCENT", RowRun::call, true, "accentRig", &SnapshotHarness::accentRig },
        { "64", "MIVODAW_SNAP_MODS", RowRun::call, true, "modsRig", &SnapshotHarness::modsRig },
        { "65", "MIVODAW_SNAP_COMP", RowRun::call, true, "compRig", &SnapshotHarness::compRig },
        { "66", "MIVODAW_SNAP_TAKES", RowRun::call, true, "takesRig", &SnapshotHarness::takesRig },
        { "67", "MIVODAW_SNAP_MENTION", RowRun::inlineRig, false, "mentionRig", &SnapshotHarness::mentionRig },
        { "68", "MIVODAW_SNAP_RAILFILTER", RowRun::inlineRig, false, "railFilterRig", &SnapshotHarness::railFilterRig },
        { "69", "MIVODAW_SNAP_RIPPLE", RowRun::call, true, "rippleRig", &SnapshotHarness::rippleRig },
        { "70", "MIVODAW_SNAP_LAUNCHERSET", RowRun::call, true, "launcherSetRig", &SnapshotHarness::launcherSetRig },
        { "71", "MIVODAW_SNAP_QUEUEDASK", RowRun::call, false, "queuedAskRig", &SnapshotHarness::queuedAskRig },
        { "72", "MIVODAW_SNAP_PTT", RowRun::inlineRig, false, "pushToTalkRig", &SnapshotHarness::pushToTalkRig },
        { "73", "MIVODAW_CVD", RowRun::inlineRig, false, "colourSafeRig", &SnapshotHarness::colourSafeRig },
        { "74", "MIVODAW_SNAP_PINS", RowRun::inlineRig, false, "pinsRig", &SnapshotHarness::pinsRig },
        { "75", "MIVODAW_SNAP_PROJECTS", RowRun::call, false, "projectsRig", &SnapshotHarness::projectsRig },
        { "76", "MIVODAW_SNAP_HISTORYASYNC", RowRun::async, false, "historyAsyncRig", &SnapshotHarness::historyAsyncRig },
        { "77", "MIVODAW_SNAP_KEEPWATCH", RowRun::async, false, "keepWatchRig", &SnapshotHarness::keepWatchRig },
        { "78", "MIVODAW_SNAP_WAVEPROOF", RowRun::async, false, "waveProofRig", &SnapshotHarness::waveProofRig },
        { "79", nullptr, RowRun::quit, false, "quit", nullptr },
    };
    return rows;
}

// These rows are not part of the walk. A parent rig looks its row up by number and tests the
// variable itself, as marqueeRig does with "41a", so setting the nested variable alone starts
// nothing.
const std::vector<DispatchRow>& nestedRows()
{
    static const std::vector<DispatchRow> rows {
        { "41a", "MIVODAW_SNAP_NOTETOGGLE", RowRun::inlineRig, false, "noteToggleRig", &SnapshotHarness::noteToggleRig },
        { "57a", "MIVODAW_SNAP_SONGPICK_Q", RowRun::inlineRig, false, "songPickQueryRig", &SnapshotHarness::songPickQueryRig },
    };
    return rows;
}

juce::String rowValue (const DispatchRow& row)
{
    const auto text = row.variable != nullptr ? base::envText (row.variable) : juce::String();
    // Path values are made absolute against the working directory, because juce::File expects a
    // full path: "out.json" in /work becomes /work/out.json. A value that is already absolute
    // stays as it is.
    if (row.pathValue)
        return juce::File::getCurrentWorkingDirectory().getChildFile (text).getFullPathName();
    // This rig takes a flag instead of the text: "open" gives "1", and anything else, an empty
    // value included, gives "0".
    if (juce::String (row.operation) == "projectsRig")
        return text == "open" ? "1" : "0";
    return text;
}

void runDispatchTable (SnapshotHarness& harness, const SnapContext& context)
{
    juce::String filter;
    for (const auto& row : dispatchRows())
    {
        switch (row.run)
        {
            case RowRun::read:
                // Read without a test, since an empty filter is a valid value and makes the
                // gallery capture all of its entries. The `continue` belongs to the loop, not to
                // the switch.
                filter = base::envText (row.variable);
                continue;
            // Runs whether or not any variable is set, and receives the filter in place of a
            // rowValue. It is left out only when an async row above it has already ended the walk.
            case RowRun::gallery:
                (harness.*row.rig) (context, filter);
                continue;
            case RowRun::quit:
                harness.scenarioQuitAction();
                return;
            // The three kinds share the variable test and the call below; only async is treated
            // differently, after the call.
            case RowRun::inlineRig:
            case RowRun::call:
            case RowRun::async:
                break;
        }
        if (! base::envIsSet (row.variable))
            continue;
        (harness.*row.rig) (context, rowValue (row));
        // The rig has only started its timers by now. Going on would run the later rows, and in
        // the end the quit row, while it is still waiting. So of two async variables set together
        // only the upper row runs: with MIVODAW_SNAP_AUDSTREAM and MIVODAW_SNAP_WAVEPROOF the walk
        // ends at row 52, before the gallery.
        if (row.run == RowRun::async)
            return;
    }
}

void SnapshotHarness::runSnapScenarios (const SnapContext& context) { runDispatchTable (*this, context); }

//==============================================================================
// Rigs that are the window's own operations.
void SnapshotHarness::spanJumpSelfTest (const SnapContext& context, const juce::String& value)
{
    if (auto* w = context.window())
        return sayLine (w->spanJumpSelfTest());
    // The last argument is false in the rigs after which the walk goes on, and true in the two
    // async rigs of this file, which otherwise end the run themselves.
    notBuilt ("spanJumpSelfTest", value, false);
}

void SnapshotHarness::describeSelfTest (const SnapContext& context, const juce::String& value)
{
    if (auto* w = context.window())
        return sayLine (w->describeSelfTest());
    notBuilt ("describeSelfTest", value, false);
}

// Prints the binder's marquee line first and then runs the nested note toggle, so the toggle finds
// the selection that the marquee test left. The order of the two must stay.
void SnapshotHarness::marqueeRig (const SnapContext& context, const juce::String& value)
{
    if (auto* w = context.window())
        sayLine (w->laneStack.binder.marqueeSelfTest (value));
    else
        notBuilt ("marqueeRig", value, false);
    // The note toggle works on the marquee's selection: tested only here.
    for (const auto& nested : nestedRows())
        if (juce::String (nested.number) == "41a" && base::envIsSet (nested.variable))
            (this->*nested.rig) (context, rowValue (nested));
}

void SnapshotHarness::blockDragRig (const SnapContext& context, const juce::String& value)
{
    if (auto* w = context.window())
        return sayLine (w->laneStack.binder.blockDragSelfTest (value));
    notBuilt ("blockDragRig", value, false);
}

void SnapshotHarness::pitchSweepSelfTest (const SnapContext& context, const juce::String& value)
{
    if (auto* w = context.window())
        return sayLine (w->laneStack.binder.pitchSweepSelfTest());
    notBuilt ("pitchSweepSelfTest", value, false);
}

// Banked takes: made live and comped on scratch copies of the song.
// Wave proof: the arrangement is painted once (off screen, a first picture is
// what makes the lanes ask for their peaks), then captured through the
// capture writer once the decodes had 350 ms to arrive and repaint.
void SnapshotHarness::waveProofRig (const SnapContext& context, const juce::String& value)
{
    auto* main = context.main.getComponent();
    if (main == nullptr)
        return notBuilt ("waveProofRig", value, true);
    // The returned picture is dropped; only the painting matters here.
    main->createComponentSnapshot (main->getLocalBounds(), true, context.scale);
    // The harness or the window may be gone when the timer fires, so the callback holds a weak
    // reference and tests both before the capture. The quit stands outside these tests: the walk
    // has ended, and this callback is what ends the run.
    const juce::WeakReference<SnapshotHarness> self (this);
    juce::Timer::callAfterDelay (350, [self, context]
    {
        if (auto* live = self.get())
            if (context.main != nullptr)
                live->snapshotView (context, "arrange", "main_waves.png");
        requestQuit();
    });
}

// The reference deck: the record loaded and measured on side A (a poll every
// 250 ms, 80 tries), played on B, its state in one line, the window captured
// with it and again once it is ejected; then the run ends.
void SnapshotHarness::referencePlayerRig (const SnapContext& context, const juce::String& value)
{
    auto* w = context.window();
    if (w == nullptr)
        return notBuilt ("referencePlayerRig", value, true);
    const juce::File record (value);
    w->referencePlayer.loadReference (record);
    const juce::WeakReference<SnapshotHarness> self (this);
    // The poll function has to schedule itself again, so it lives behind a shared pointer. It
    // captures itself only weakly, since a strong capture would be a cycle that never frees it.
    // Each pending timer callback holds the strong reference, and the function goes away after the
    // last one has run.
    auto poll = std::make_shared<std::function<void (int)>>();
    // Shared because the count must last from one poll to the next, and a plain captured copy
    // could not be changed inside the lambda.
    auto idlePolls = std::make_shared<int> (0);
    *poll = [self, context, record, idlePolls, weakPoll = std::weak_ptr<std::function<void (int)>> (poll)] (int triesLeft)
    {
        auto* harness = self.get();
        auto* window = context.window();
        // With the harness or the window gone there is nothing to report, but the run must still
        // be ended from here.
        if (harness == nullptr || window == nullptr)
            return requestQuit();
        auto& deck = window->referencePlayer;
        // A record no job measures any more (refused, unreadable, never loaded) is not waited for:
        // two polls in a row without a measuring job, so a result on its way still lands.
        const bool measuring = deck.refJob != nullptr && deck.refJob->isThreadRunning();
        *idlePolls = measuring ? 0 : *idlePolls + 1;
        // Waits on only while there is no measurement, tries are left and fewer than two idle
        // polls have passed in a row. A record that no job measures is given up at the second
        // poll, about 500 ms in. A running job gets 80 further polls after the first, about 20
        // seconds in all.
        if (! ears::lufsMeasured (deck.refLufs) && triesLeft > 0 && *idlePolls < 2)
        {
            if (auto next = weakPoll.lock())
                juce::Timer::callAfterDelay (250, [next, triesLeft] { (*next) (triesLeft - 1); });
            return;
        }
        if (record.existsAsFile())
            deck.pressB();
        auto* player = window->actions.previewPlayer.get();
        const bool loaded = deck.loaded(), measured = ears::lufsMeasured (deck.refLufs);
        const bool playing = player != nullptr && player->isPlaying(), solo = window->engineLink.masterMuted;
        // Without a preview player nothing can play, so a loaded and measured record is enough.
        // With one, side B must be playing and the engine's master must be muted.
        const bool ok = loaded && measured && (player == nullptr || (playing && solo));
        std::printf ("[refplayer] loaded=%d measured=%d lufs=%.1f mix=%.1f trim=%.1f playing=%d solo=%d ok=%d\n", (int) loaded,
                     (int) measured, (double) deck.refLufs, (double) deck.mixLufs, (double) deck.matchedGainDb(), (int) playing, (int) solo,
                     (int) ok);
        std::fflush (stdout);
        harness->snapshotView (context, "arrange", "refplayer.png");
        // This variable has no row of its own and is read only here, so it takes effect only
        // together with MIVODAW_SNAP_REFPLAYER. Without it the run ends after the second capture,
        // taken with the deck ejected.
        if (! base::envIsSet ("MIVODAW_SNAP_REFCURVE"))
        {
            deck.eject();
            harness->snapshotView (context, "arrange", "main.png");
            return requestQuit();
        }
        // The mix against the record still running muted: side A, the mixer, the song playing.
        deck.pressA();
        harness->snapStageView (context, "mix");
        if (window->engineLink.getEdit() != nullptr)
        {
            // A song whose opening is still pending is finished first, so that playback starts
            // after that step. A song already playing is left running.
            if (window->session.songOpenPhasePending)
                window->afterSongOpened();
            if (! window->engineLink.isPlaying())
                window->startPlayback();
        }
        // Both captures are taken in a later step, so the song has been playing for a while when
        // the mixer is drawn. The reference is ejected only after them, since the pictures are to
        // show it loaded.
        sceneStepLater (*harness, context, 2600, [context] (SnapshotHarness& h, MainComponent& w)
        {
            h.snapshotView (context, "mix", "refcurve_mix.png");
            h.snapshotView (context, "factory", "refcurve_crt.png");
            if (w.engineLink.getEdit() != nullptr)
                w.stopPlayback();
            w.referencePlayer.eject();
            // The quit comes from a later turn of the message loop, not from inside this step.
            juce::Timer::callAfterDelay (150, [] { requestQuit(); });
        });
    };
    // This callback's copy of `poll` keeps the function alive once the method has returned. The
    // first look comes after 250 ms, not at once, which gives the load time to start its job.
    juce::Timer::callAfterDelay (250, [poll] { (*poll) (80); });
}

} // namespace mivodaw

// The keyboard self-test's frame: the check step, the key delivery, the
// fingerprint, the scratch redirection and its clean-up, the run order, the
// summary and the verdict; and the launcher that runs it and quits.
#include "rigs/KeyTest.h"
#include "rigs/ScratchSong.h"
#include "rigs/SnapshotHarness.h"
#include "mainwindow/MainComponent.h"
#include "takes/TakeReview.h"
#include <cstdio>
#include <iostream>

namespace mivodaw::keytest
{
// Only the first track counts, and starts are rounded to four decimals: a note at 1.5 with pitch
// 60 gives "1.5000:60;", and two starts closer together than that can read the same.
juce::String notesFingerprint (const Song& song)
{
    juce::String text;
    if (song.tracks.empty())
        return text;
    for (const auto& n : song.tracks.front().notes)
        text << juce::String (n.start, 4) << ":" << n.pitch << ";";
    return text;
}

juce::String verdictText (int passed, int failed)
{
    return "{\"pass\": " + juce::String (passed) + ", \"fail\": " + juce::String (failed) + "}";
}

// Four buses give 82 * 4 + 340 = 668; a negative count is taken as zero and gives 340.
int deskWidthFor (int buses) noexcept { return 82 * std::max (0, buses) + 340; }

void Run::check (bool ok, const juce::String& text)
{
    // The conditional yields the counter itself, not a copy, so the increment lands in the run's
    // own tally.
    ++(ok ? passed : failed);
    const auto line = juce::String ("[keys] ") + (ok ? "PASS " : "FAIL ") + text;
    if (print)
        print (line);
    else
        std::cout << line.toRawUTF8() << "\n";
}

bool Run::press (const juce::KeyPress& key)
{
    // A key the roll takes stops here, so the window cannot act on it a second time. Both handlers
    // are called directly, whatever holds the keyboard focus.
    if (w.pianoRoll.isVisible() && w.pianoRoll.keyPressed (key))
        return true;
    return w.keyPressed (key);
}

bool Run::roll (const juce::KeyPress& key) { return w.pianoRoll.keyPressed (key); }

bool Run::prompt (const juce::KeyPress& key) { return w.globalKeys.keyPressed (key, &w.promptBox); }

Song& Run::song() { return w.session.song; }

void Run::rebuildLanes() { w.laneStack.rebuild(); }

void Run::resizeTracks (size_t count)
{
    song().tracks.resize (count);
    // The lanes point into the track list: they follow it at once.
    w.laneStack.binder.selection.dropStale (song());
    rebuildLanes();
}

void keyboardSelfTest (MainComponent& w, const juce::File& testFolder, std::function<void (const juce::String&)> print)
{
    // Built before the run state, so it is destroyed after it, both on a normal return and while
    // an exception unwinds.
    ScratchSong scratch (w, "keytest_song.json", "_keytest_scratch");
    if (w.takeDesk.ownReview != nullptr)
        w.takeDesk.ownReview->clearTake();

    Run run (w);
    run.print = std::move (print);
    using Group = void (*) (Run&);
    // The order matters: the groups share one window and one song, so a group that is added or
    // moved starts from whatever the one before it left behind.
    static constexpr Group groups[] = {
        checkArrangeUndo,       checkRollKeys,          checkArrangeBlockKeys,   checkPromptKeys,     checkBlockClipboard,
        checkDropProtocol,      checkDeskOverflow,      checkGridOverflow,       checkClickSettings,  checkTallFace,
        checkClipBlockOneLane,  checkDeskThumb,         checkGridEdgePull,       checkPadPages,       clearBlockBetweenGroups,
        checkClipBlockTwoLanes, checkSelectAllBlock,    checkTuneReportScroll,   checkMarqueeSweep,   checkClipHandleWithNotes,
        checkMixedFlag,         checkStageVeilStacking, checkChatPill,           checkSeedFlag,       checkMusicalTyping,
        checkPhraseCapture,     checkKitRack,           checkInspectorPot,
    };
    for (auto group : groups)
        group (run);

    const auto summary = "[keys] " + juce::String (run.passed) + "/" + juce::String (run.passed + run.failed) + " passed";
    const auto verdict = testFolder.getChildFile ("verdict.json");
    const bool written = verdict.replaceWithText (verdictText (run.passed, run.failed));
    if (run.print)
    {
        run.print (summary);
        if (! written)
            run.print ("[keys] cannot write " + verdict.getFullPathName());
    }
    else
    {
        std::cout << summary.toRawUTF8() << "\n";
        if (! written)
            std::cout << "[keys] cannot write " << verdict.getFullPathName().toRawUTF8() << "\n";
        std::cout.flush();
    }
}
} // namespace mivodaw::keytest

namespace mivodaw
{
void SnapshotHarness::keyTestScenarioAction (const SnapContext& context, const juce::File& folder)
{
    auto* w = context.window();
    if (w == nullptr)
        return notBuilt ("keyTestScenarioAction", folder.getFullPathName(), true);
    try
    {
        // A throwing check skips the summary and verdict.json; the scratch song is already unwound
        // by the time the handler prints the reason.
        keytest::keyboardSelfTest (*w, folder);
    }
    catch (const std::exception& e)
    {
        std::cout.flush();
        std::fprintf (stderr, "[keys] the run ended early: %s\n", e.what());
    }
    std::fflush (stdout);
    // The quit waits 400 ms on the message loop, so this call returns first. It is reached after
    // an early end too, but not when there was no window.
    juce::Timer::callAfterDelay (400, [] { requestQuit(); });
}
} // namespace mivodaw

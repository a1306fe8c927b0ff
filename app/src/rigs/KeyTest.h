#pragma once
// The keyboard self-test: one run, in a fixed order, of the checks that the
// program's keys, shortcuts and the gestures sharing their commands land as
// designed. Each check prints "[keys] PASS <text>" or "[keys] FAIL <text>";
// the run ends with "[keys] <passed>/<total> passed" and verdict.json in the
// test folder. It works on the open song in memory under a scratch file and
// name, and afterwards opens the user's song again from its file, so nothing
// the run left pending can reach that file.
//
// The frame (tally, key delivery, fingerprint, redirection, clean-up, run
// order, summary, verdict) is KeyTest.cpp; the check groups are one file per
// family (KeyChecks*.cpp). Message thread.
#include "song/Song.h"
#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>

class MainComponent;

namespace mivodaw::keytest
{
// The first track's notes in order as "<start with 4 decimals>:<pitch>;";
// empty without tracks or notes.
juce::String notesFingerprint (const Song&);

// {"pass": <passed>, "fail": <failed>}
juce::String verdictText (int passed, int failed);

// The desk width the overflow checks give the mixer: 340 px and 82 per bus.
int deskWidthFor (int buses) noexcept;

// One run's state, handed to every group.
struct Run
{
    explicit Run (MainComponent& window) : w (window) {}
    MainComponent& w;
    int passed = 0, failed = 0;
    bool typingArmedBefore = false; // musical typing as the run found it (put back after the capture rows)
    // Where the lines go (standard output unless a test catches them).
    std::function<void (const juce::String& line)> print;

    // The check step: counts and prints one line.
    void check (bool ok, const juce::String& text);
    // The key as the window receives it: the piano roll first while it
    // shows, else (and when the roll left it) the window's key handling.
    bool press (const juce::KeyPress&);
    // Straight to the roll's own handler.
    bool roll (const juce::KeyPress&);
    // The global key listener with the agent prompt as the origin.
    bool prompt (const juce::KeyPress&);

    // The song's track list resized (a missing track added as a default
    // one) and the lanes rebuilt over it.
    void resizeTracks (size_t count);
    void rebuildLanes();
    Song& song();
};

// The groups, in the order the run calls them (the files that hold them).
// KeyChecksKeys.cpp
void checkArrangeUndo (Run&);
void checkRollKeys (Run&);
void checkArrangeBlockKeys (Run&);
void checkPromptKeys (Run&);
void checkBlockClipboard (Run&);
// KeyChecksReach.cpp
void checkDropProtocol (Run&);
void checkDeskOverflow (Run&);
void checkGridOverflow (Run&);
void checkClickSettings (Run&);
void checkTallFace (Run&);
void checkDeskThumb (Run&);
void checkGridEdgePull (Run&);
void checkPadPages (Run&);
// KeyChecksBlocks.cpp
void checkClipBlockOneLane (Run&);
void clearBlockBetweenGroups (Run&);
void checkClipBlockTwoLanes (Run&);
void checkSelectAllBlock (Run&);
void checkMarqueeSweep (Run&);
void checkClipHandleWithNotes (Run&);
void checkMixedFlag (Run&);
// KeyChecksPanels.cpp
void checkTuneReportScroll (Run&);
void checkStageVeilStacking (Run&);
void checkChatPill (Run&);
void checkSeedFlag (Run&);
// KeyChecksPlay.cpp
void checkMusicalTyping (Run&);
void checkPhraseCapture (Run&);
void checkKitRack (Run&);
void checkInspectorPot (Run&);

// The whole run on the window: redirection, every group, the summary, the
// verdict (one "[keys] cannot write <path>" line when it cannot be written),
// then the clean-up (also when a check throws). Returns once it is done.
void keyboardSelfTest (MainComponent&, const juce::File& testFolder,
                       std::function<void (const juce::String&)> print = {});
} // namespace mivodaw::keytest

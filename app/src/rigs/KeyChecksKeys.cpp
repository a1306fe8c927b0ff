// The keyboard checks of undo and redo (arrangement, open roll, agent
// prompt), the roll's own keys, the arrangement's select-all, duplicate and
// save, and the block clipboard with transposition shared by canvas and roll.
#include "rigs/KeyTest.h"
#include "mainwindow/MainComponent.h"
#include "studio/BlockClipboard.h"

namespace mivodaw::keytest
{
namespace
{
// Keys are sent to the window, the open roll or the agent prompt, and the outcome is judged by
// note counts, by the clipboard's size or by a fingerprint of the song's notes. The checks lean on
// each other's leftovers, so their order matters: the roll check opens the track the arrange check
// wrote, and the clipboard check counts on exactly the two notes the prompt check ends with. Edits
// are made straight on the song, each after a pushUndo, so that the undo keys have a snapshot to
// return to.
SongNote keyNote (double start, double length, int pitch)
{
    SongNote n;
    n.start = start;
    n.len = length;
    n.pitch = pitch;
    n.vel = 0.8;
    n.chance = 1.0;
    return n;
}

const juce::KeyPress ctrlKey (int code) { return juce::KeyPress (code, juce::ModifierKeys::ctrlModifier, 0); }
const juce::KeyPress ctrlShiftKey (int code)
{
    return juce::KeyPress (code, juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier, 0);
}

int firstTrackNotes (Run& run) { return run.song().tracks.empty() ? 0 : (int) run.song().tracks.front().notes.size(); }

size_t clipboardNotes() { return studio::blockClipboard().clipboardNotes.size(); }

// Looks the track up with find, since indexing the map would create an empty entry and make the
// selection look non-empty.
size_t selectedOfTrack0 (Run& run)
{
    const auto& sel = run.w.laneStack.binder.selection.noteSelection;
    const auto at = sel.find (0);
    return at != sel.end() ? at->second.size() : 0;
}

// With both stacks empty, the undo and redo keys can only reach snapshots made by the check that
// follows.
void emptyStacks (Run& run)
{
    run.w.session.history.undoTexts.clear();
    run.w.session.history.redoTexts.clear();
}

void appendNote (Run& run, const SongNote& n)
{
    if (! run.song().tracks.empty())
        run.song().tracks.front().notes.push_back (n);
}
} // namespace

void checkArrangeUndo (Run& run)
{
    // At least one track must exist before front() is used, as front() on an empty vector is
    // undefined.
    run.resizeTracks (1);
    run.song().tracks.front().notes = { keyNote (0, 1, 60), keyNote (2, 1, 64) };
    run.rebuildLanes();
    emptyStacks (run);
    const auto before = notesFingerprint (run.song());
    // The snapshot has to come before the note is added. Taken afterwards it would already contain
    // the note, and ctrl+Z would change nothing.
    run.w.session.pushUndo();
    appendNote (run, keyNote (3, 1, 67));
    const auto after = notesFingerprint (run.song());

    run.check (run.press (ctrlKey ('Z')), "ctrl+Z is consumed by the app (arrange)");
    // The after != before part matters: if the added note left the fingerprint unchanged, the
    // revert would seem to succeed without doing anything.
    run.check (after != before && notesFingerprint (run.song()) == before, "ctrl+Z REVERTS the edit (arrange)");
    const bool redone = run.press (ctrlShiftKey ('Z'));
    run.check (redone && notesFingerprint (run.song()) == after, "ctrl+shift+Z redoes");
    // The first redo used up the redo entry, so another undo is needed to give ctrl+Y something to
    // bring back.
    run.press (ctrlKey ('Z'));
    const bool redo2 = run.press (ctrlKey ('Y'));
    run.check (redo2 && notesFingerprint (run.song()) == after, "ctrl+Y also redoes");
}

void checkRollKeys (Run& run)
{
    run.w.openPianoRoll (0, false);
    // The roll must answer false here, because a key it consumed would not travel on to the
    // window, where undo is handled.
    run.check (! run.roll (ctrlKey ('Z')), "roll passes ctrl+Z through (no swallow)");

    const auto before2 = notesFingerprint (run.song());
    run.w.session.pushUndo();
    appendNote (run, keyNote (5, 1, 72));
    const bool undone = run.press (ctrlKey ('Z'));
    run.check (undone && notesFingerprint (run.song()) == before2, "ctrl+Z REVERTS with the piano roll open");

    run.check (run.roll (ctrlKey ('A')), "ctrl+A selects notes in the roll");
    run.check (run.roll (ctrlKey ('C')), "ctrl+C copies notes");
    int n = firstTrackNotes (run);
    const bool pasted = run.roll (ctrlKey ('V'));
    run.check (pasted && firstTrackNotes (run) > n, "ctrl+V pastes notes");
    // Counted again after the paste, so that the duplicate is measured on its own and cannot pass
    // on the pasted notes.
    n = firstTrackNotes (run);
    const bool duplicated = run.roll (ctrlKey ('D'));
    run.check (duplicated && firstTrackNotes (run) > n, "ctrl+D duplicates notes");
}

void checkArrangeBlockKeys (Run& run)
{
    run.w.backToSong();
    run.resizeTracks (2);
    auto& sel = run.w.laneStack.binder.selection;
    // Earlier picks are emptied first, otherwise ctrl+A could pass on a selection that was already
    // there.
    sel.laneSelection.clear();
    sel.noteSelection.clear();
    sel.trackSelectionOn = false;
    run.w.laneStack.binder.syncSelection();

    const bool all = run.press (ctrlKey ('A'));
    const int n = firstTrackNotes (run);
    // Asking for n >= 1 keeps an empty track from passing as 0 selected of 0.
    run.check (all && run.w.selectedTracks.size() == 2 && n >= 1 && (int) selectedOfTrack0 (run) == n,
               "ctrl+A selects all tracks AND all notes (arrange = the block)");

    const int before = firstTrackNotes (run);
    const bool duplicated = run.press (ctrlKey ('D'));
    run.check (duplicated && firstTrackNotes (run) > before, "ctrl+D duplicates the arrange selection right");

    run.w.session.saveCountdown = -1;
    run.check (run.press (ctrlKey ('S')), "ctrl+S is bound (save)");
}

void checkPromptKeys (Run& run)
{
    run.resizeTracks (1);
    run.song().tracks.front().notes = { keyNote (0, 1, 60) };
    run.rebuildLanes();
    emptyStacks (run);
    const auto before3 = notesFingerprint (run.song());
    run.w.session.pushUndo();
    appendNote (run, keyNote (1, 1, 62));
    const auto after3 = notesFingerprint (run.song());

    // The chord goes in at the prompt but must act on the song, so the result is read from the
    // note fingerprint.
    const bool undone = run.prompt (ctrlKey ('Z'));
    run.check (undone && notesFingerprint (run.song()) == before3,
               "ctrl+Z reverts even with the AGENT PROMPT focused (no text-undo swallow)");
    const bool redone = run.prompt (ctrlKey ('Y'));
    run.check (redone && notesFingerprint (run.song()) == after3, "ctrl+Y redoes from the agent prompt");
    run.check (run.prompt (ctrlKey ('S')), "ctrl+S saves from the agent prompt");
    // A bare letter must come back unconsumed, or it would never reach the text being typed.
    run.check (! run.prompt (juce::KeyPress ('a', 0, 'a')), "plain typing falls through to the prompt (only chords are global)");
}

void checkBlockClipboard (Run& run)
{
    auto& sel = run.w.laneStack.binder.selection;
    // Indexes past the end of the track are skipped, and the entry for track 0 is created only
    // when a note is really inserted. With no notes the selection therefore stays empty.
    const auto selectNotes = [&run, &sel] (std::initializer_list<size_t> notes)
    {
        sel.noteSelection.clear();
        const int n = firstTrackNotes (run);
        for (auto i : notes)
            if ((int) i < n)
                sel.noteSelection[0].insert (i);
        run.w.laneStack.binder.syncSelection();
    };
    selectNotes ({ 0, 1 });

    const bool copied = run.press (ctrlKey ('C'));
    run.check (copied && clipboardNotes() == 2, "ctrl+C copies the block into the shared clipboard");

    const bool pasted = run.press (ctrlKey ('V'));
    // Two notes plus two pasted make 4, and only the pasted pair may be lit. The cut below relies
    // on that: it takes 4 back to 2 and leaves the originals.
    run.check (pasted && firstTrackNotes (run) == 4 && selectedOfTrack0 (run) == 2, "ctrl+V pastes at the playhead; the paste lands selected");

    const bool cut = run.press (ctrlKey ('X'));
    run.check (cut && firstTrackNotes (run) == 2 && clipboardNotes() == 2 && sel.noteSelection.empty(),
               "ctrl+X cuts the paste back out (clipboard keeps it)");

    selectNotes ({ 0 });
    const int p = firstTrackNotes (run) > 0 ? run.song().tracks.front().notes.front().pitch : -1000;
    // The fallback differs from the -1000 used for p, so on an empty track -2000 is compared with
    // -999 and -1011, and both rows fail instead of matching by chance.
    const auto firstPitch = [&run] { return firstTrackNotes (run) > 0 ? run.song().tracks.front().notes.front().pitch : -2000; };
    const bool up = run.press (juce::KeyPress (juce::KeyPress::upKey));
    run.check (up && firstPitch() == p + 1, "up-arrow transposes the block +1 st");
    const bool down = run.press (juce::KeyPress (juce::KeyPress::downKey, juce::ModifierKeys::shiftModifier, 0));
    // The two steps add up: p + 1 from the up key, then 12 down, is p - 11. A note at 60 goes to
    // 61 and then to 49.
    run.check (down && firstPitch() == p - 11, "shift+down transposes the block an octave down");

    run.w.openPianoRoll (0, false);
    const bool rollAll = run.roll (ctrlKey ('A'));
    const bool rollCopy = rollAll && run.roll (ctrlKey ('C'));
    run.check (rollAll && rollCopy && (int) clipboardNotes() == firstTrackNotes (run),
               "roll ctrl+C fills the SAME clipboard (one store, two surfaces)");

    run.w.backToSong();
    // The note selection is emptied so that the paste cannot take its target from lit notes.
    sel.noteSelection.clear();
    run.w.laneStack.binder.syncSelection();
    const int n = firstTrackNotes (run);
    const bool canvasPaste = run.press (ctrlKey ('V'));
    // The clipboard still holds the two notes copied in the roll, hence n + 2.
    run.check (canvasPaste && firstTrackNotes (run) == n + 2, "roll-born notes paste onto the canvas (lane-less -> selected track)");
}
} // namespace mivodaw::keytest

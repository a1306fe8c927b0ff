// The hands checks' first half: files dropped on the rail and on lanes, the
// block edits and the receipts they file, the user's key map, a lane dragged
// out as a MIDI file, and seventeen piano-roll checks.
#include "editing/BlockEdits.h"
#include "mainwindow/MainComponent.h"
#include "editing/EditContext.h"
#include "rigs/HandsTest.h"
#include "song/MediaFiles.h"
#include "song/NoteNames.h"

namespace mivodaw
{
namespace
{
bool handsAudioTrack (const SongTrack& t) { return t.sourceKind == "audio"; }

// The length is held in bars, while drops and notes are placed in beats, so it is converted here
// before the two are compared.
double handsSongEnd (const Song& s) { return s.barToBeat (s.lengthBars); }

// Collects the start of each selected note across all tracks. Selection entries that no longer
// match a track or note are skipped, so an outdated selection gives a shorter list instead of a
// bad read. Sorting makes two results comparable position by position, whatever order the notes
// are stored in.
std::vector<double> handsBlockStarts (const MainComponent& w)
{
    std::vector<double> starts;
    const auto& song = w.session.song;
    for (const auto& [track, notes] : w.laneStack.binder.selection.noteSelection)
        for (const auto i : notes)
            if (juce::isPositiveAndBelow (track, (int) song.tracks.size()) && i < song.tracks[(size_t) track].notes.size())
                starts.push_back (song.tracks[(size_t) track].notes[i].start);
    std::sort (starts.begin(), starts.end());
    return starts;
}

// A missing track counts as 0 notes, so before-and-after comparisons need no range check of their
// own.
int handsNoteCount (const Song& s, int track)
{
    return juce::isPositiveAndBelow (track, (int) s.tracks.size()) ? (int) s.tracks[(size_t) track].notes.size() : 0;
}
} // namespace

// The drops build on one another: later ones aim at tracks that earlier ones created, and the
// block edits use the selection left by the last MIDI drop. Moving or removing a step therefore
// changes what the following ones see. The receipt count passed in is subtracted near the end, so
// receipts from before the run do not count.
void runHandsDrops (MainComponent& w, const juce::File& folder, HandsTally& tally, int receiptsAtStart)
{
    const auto& song = w.session.song;
    const auto wav = folder.getChildFile ("hands.wav"), mid = folder.getChildFile ("hands.mid"),
               mp3 = folder.getChildFile ("hands.mp3");
    auto tracks = [&] { return (int) song.tracks.size(); };
    auto lastTrack = [&]() -> const SongTrack* { return song.tracks.empty() ? nullptr : &song.tracks.back(); };
    auto trackAt = [&] (int i) -> const SongTrack* { return juce::isPositiveAndBelow (i, tracks()) ? &song.tracks[(size_t) i] : nullptr; };
    // Taken before the first import. That import appends its track at index N, and the next
    // inserts one at index 1, pushing it to N + 1. With N = 4, the first new track starts at 4 and
    // ends at 5, which is where the third drop aims.
    const int N = tracks();

    {
        const int before = tracks();
        // Track -1 stands for the empty rail. Beat 9.7 lies in the bar running from beat 8 to 12,
        // so the clip must start at 8.
        w.importMediaFiles (wav, -1, 9.7);
        const auto* t = lastTrack();
        tally.report (tracks() == before + 1 && t != nullptr && handsAudioTrack (*t) && ! t->audioClips.empty()
                          && t->audioClips.front().startBeat == 8.0,
                      "wav -> empty rail = new audio track, clip AT bar 3");
    }
    {
        const int before = tracks();
        // Lane 0 must stay without audio clips, and the new track must sit directly below it. Beat
        // 17.3 lands on the bar line at 16.
        w.importMediaFiles (wav, 0, 17.3);
        const auto* t0 = trackAt (0);
        const auto* t1 = trackAt (1);
        tally.report (tracks() == before + 1 && t0 != nullptr && t0->audioClips.empty() && tracks() >= 2 && t1 != nullptr
                          && handsAudioTrack (*t1) && ! t1->audioClips.empty() && t1->audioClips.back().startBeat == 16.0,
                      "wav -> MIDI lane = NEW audio track BELOW it, clip AT the bar");
    }
    {
        const int before = tracks();
        w.importMediaFiles (wav, N + 1, 17.3);
        const auto* t = trackAt (N + 1);
        // The track count must not change here: the lane already holds the clip from the first
        // drop, so a second clip joins it.
        tally.report (tracks() == before && t != nullptr && t->audioClips.size() == 2 && t->audioClips.back().startBeat == 16.0,
                      "wav -> audio lane layers AT the bar");
    }
    // Without an mp3 in the folder this check is left out and no row is reported for it.
    if (mp3.existsAsFile())
    {
        const int before = tracks();
        // The import may still be pending when the call returns, so the message loop is run in
        // slices of 100 ms until nothing is pending. The limit of 600 slices caps the wait at
        // about a minute.
        w.importMediaFiles (mp3, -1, 1.0);
        for (int slice = 0; slice < 600 && w.importDesk.drops.pending() > 0; ++slice)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
        const auto* t = lastTrack();
        bool readable = false;
        if (tracks() == before + 1 && t != nullptr && ! t->audioClips.empty())
        {
            // The clip stores its file relative to the project root, so the path is resolved there
            // before it is probed. A length above zero is the proof that the file can be read.
            const auto file = t->audioClips.back().file;
            readable = file.endsWithIgnoreCase (".wav") && probeAudioFile (w.paths.root.getChildFile (file)) > 0.0;
        }
        tally.report (readable, "mp3 -> transcoded to a readable WAV clip on a new track");
    }
    {
        // The old length is copied because the song is read through a reference and grows during
        // the import. At four beats to the bar, an 8-bar song ends at beat 32 and the drop lands
        // at 69, so both the song and the ruler have to reach past it.
        const double L0 = song.lengthBars;
        w.importMediaFiles (wav, -1, 4.0 * L0 + 37.0);
        tally.report (song.lengthBars > L0 && handsSongEnd (song) >= 4.0 * L0 + 37.0
                          && w.views.ruler.totalBeats >= handsSongEnd (song) - 1e-6,
                      "audio past the end GROWS the timeline (the world follows the music)");
    }
    {
        // The length is read again, as the previous drop has just moved the end of the song.
        const double L1 = song.lengthBars;
        const int before = tracks();
        w.importMediaFiles (mid, -1, 4.0 * L1 + 4.0);
        const auto* t = lastTrack();
        tally.report (tracks() == before + 1 && t != nullptr && ! t->notes.empty() && handsSongEnd (song) >= 4.0 * L1 + 4.0,
                      "midi past the end grows the timeline too (no silent discard)");
    }
    {
        // Raises the veil first, so that leaving agent mode is a change the drop itself must
        // cause. The new track is again expected at index 1, with beat 5 landing on the bar line
        // at 4.
        w.showStageVeil (true);
        const int before = tracks();
        w.importMediaFiles (wav, 0, 5.0);
        const auto* t1 = trackAt (1);
        tally.report (tracks() == before + 1 && ! w.agentMode() && t1 != nullptr && handsAudioTrack (*t1) && ! t1->audioClips.empty()
                          && t1->audioClips.back().startBeat == 4.0,
                      "agent-mode drop mints the track AND the stage answers (veil exits)");
    }
    {
        // Merging adds notes to lane 0 and leaves them selected. That selection is what the block
        // edits below act on.
        const int before = handsNoteCount (song, 0);
        w.importMediaFiles (mid, 0, 0.0);
        tally.report (handsNoteCount (song, 0) > before && w.laneStack.binder.selection.noteSelection.count (0) > 0,
                      "mid -> lane merges notes; selection = THE BLOCK");
    }

    // THE BLOCK: moved, cloned to the next lane, the clone deleted.
    auto ctx = mivodaw::editing::editContextNow (w.studio, w.actions);
    const auto S0 = handsBlockStarts (w);
    // Moves the block by 0 tracks and 4 beats without copying. The starts are collected through
    // the selection both before and after, so the check also requires the selection to follow the
    // notes.
    editing::moveBlock (ctx, 0, false, 4.0);
    const auto S1 = handsBlockStarts (w);
    tally.report (blockMovedUnderHand (S0, S1, 4.0), "BLOCK move +4 beats, block stays under the hand");

    // Lane 1's note count before the clone, which must grow by the size of the block. The delete
    // then has to bring it back to this number, which works because the selection passes to the
    // copies; if it stayed on the originals, lane 0 would lose its notes instead.
    const int c = tracks() < 2 ? 0 : handsNoteCount (song, 1);
    editing::moveBlock (ctx, 1, true, 0.0);
    tally.report (tracks() >= 2 && handsNoteCount (song, 1) == c + (int) S1.size(), "BLOCK clone -> next lane (retrack copy)");
    editing::deleteBlock (ctx);
    tally.report (handsNoteCount (song, 1) == c && w.laneStack.binder.selection.noteSelection.empty(), "BLOCK delete removes the clone");

    const auto receipts = receiptLineCount (w.agentLink.receiptsFile.loadFileAsString());
    tally.report (receipts - receiptsAtStart > 5, "hand receipts filed (origin:hand)");

    // The user's key map: x flips the grid through the command table's walk.
    {
        const int before = w.headerBar.snapBox.getSelectedId();
        // The key goes straight to the command table, so focus plays no part. It relies on the
        // user's key map binding x to the grid flip, and asks that the snap choice changes, not
        // which value it takes.
        w.studio.commandTable.keyPressed (juce::KeyPress ('x', juce::ModifierKeys(), 'x'));
        tally.report (w.headerBar.snapBox.getSelectedId() != before, "keymap.json overlay rebinds grid.flip -> x");
    }
    {
        juce::StringArray files;
        bool canMove = false;
        // Imitates the description a lane header supplies when dragged, with the track's name as
        // its third line. The callee fills the file list, which must hold one file of more than 20
        // bytes, so an empty export does not pass.
        const juce::String description = "CTX\ntrack\n" + (song.tracks.empty() ? juce::String() : song.tracks.front().name);
        juce::DragAndDropTarget::SourceDetails details (description, &w, { 0, 0 });
        const bool answered = w.shouldDropFilesWhenDraggedExternally (details, files, canMove);
        tally.report (answered && files.size() == 1 && juce::File (files[0]).getSize() > 20, "lane header drags OUT as .mid");
    }
}

//==============================================================================
namespace
{
juce::KeyPress handsRollKey (int code, int modifiers = 0, juce::juce_wchar character = 0)
{
    return juce::KeyPress (code, juce::ModifierKeys (modifiers), character);
}
} // namespace

// The checks edit one bass track in turn and do not restore it, so each works on the notes and
// selection left by the one before.
void runHandsRoll (MainComponent& w, HandsTally& tally)
{
    const auto& song = w.session.song;
    const int bass = handsTrackNamed (song, "bass", 1), kick = handsTrackNamed (song, "kick", 0);
    auto& roll = w.pianoRoll;
    w.openPianoRoll (bass, true);
    // An empty list kept outside the lambda, so that a reference can be returned even when the
    // bass track does not exist. Calling the lambda at each use avoids holding a reference across
    // edits that may reallocate the notes.
    const std::vector<SongNote> none;
    auto notes = [&]() -> const std::vector<SongNote>&
    { return juce::isPositiveAndBelow (bass, (int) song.tracks.size()) ? song.tracks[(size_t) bass].notes : none; };
    auto count = [&] { return (int) notes().size(); };

    // Humanizing first moves the notes about, so the quantize has work to do. The grid is a
    // quarter beat: a start of 1.13 gives 4.52, rounds to 5 and belongs at 1.25. An empty track
    // fails instead of passing by default.
    roll.humanizeNotes();
    roll.quantizeNotes (1.0);
    bool onGrid = count() > 0;
    for (const auto& n : notes())
        onGrid = onGrid && std::abs (n.start - 0.25 * std::round (4.0 * n.start)) <= 1e-6;
    tally.report (onGrid, "roll: H then Q(1.0) lands every start on the grid");

    {
        const int n = count();
        const double L = n > 0 ? notes()[0].len : 0.0;
        // Cuts note 0 at its midpoint. The head is expected to stay at index 0 and the tail to be
        // added last, so their two lengths must sum to the original one.
        if (n > 0)
            roll.splitNoteAt (0, notes()[0].start + L / 2.0);
        tally.report (n > 0 && count() == n + 1 && std::abs (notes()[0].len + notes().back().len - L) <= 1e-6,
                      "roll: THE KNIFE splits, span preserved");
    }
    {
        const int n = count();
        roll.repeatRight();
        // Two more notes means that two are selected on entry, the halves left by the knife above.
        tally.report (count() == n + 2, "roll: ctrl+B repeats the selection right");
    }
    {
        std::vector<int> pitches;
        for (const auto& n : notes())
            pitches.push_back (n.pitch);
        // Pitches are compared index by index, so mirroring twice must keep the order of the notes
        // as well as their pitches.
        roll.mirrorNotes();
        roll.mirrorNotes();
        std::vector<int> after;
        for (const auto& n : notes())
            after.push_back (n.pitch);
        tally.report (after == pitches, "roll: mirror twice = identity (involution)");
    }
    {
        roll.keyPressed (handsRollKey ('A', juce::ModifierKeys::ctrlModifier));
        bool changed = false, back = count() > 0;
        if (count() > 0)
        {
            // Starting one note close to full velocity lets the upward notches run into the
            // ceiling. Coming back to exactly 0.95 then requires the roll to remember the value
            // beyond the limit, because a clamped one would return too low. The record is taken
            // after this write.
            w.session.song.tracks[(size_t) bass].notes[0].vel = 0.95;
            std::vector<double> record;
            for (const auto& n : notes())
                record.push_back (n.vel);
            for (int i = 0; i < 3; ++i)
                roll.velWheelNotch (1, false, { 50, 50 });
            for (size_t i = 0; i < record.size() && i < notes().size(); ++i)
                changed = changed || std::abs (notes()[i].vel - record[i]) > 1e-9;
            for (int i = 0; i < 3; ++i)
                roll.velWheelNotch (-1, false, { 50, 50 });
            for (size_t i = 0; i < record.size() && i < notes().size(); ++i)
                back = back && std::abs (notes()[i].vel - record[i]) <= 1e-9;
        }
        tally.report (changed && back, "roll: alt+wheel x3 up + x3 down returns EXACT velocities (float shadow)");
    }
    {
        const double start = roll.scrollBeat, ppb = roll.pixelsPerBeat();
        roll.keyPressed (handsRollKey ('z', 0, 'z'));
        tally.report (roll.zoomedByKey, "roll: Z dives and holds the return ticket");
        roll.keyPressed (handsRollKey ('z', 0, 'z'));
        tally.report (std::abs (roll.scrollBeat - start) <= 1e-9 && std::abs (roll.pixelsPerBeat() - ppb) <= 1e-6,
                      "roll: Z again restores the exact prior view");
    }
    {
        roll.keyPressed (handsRollKey ('L', juce::ModifierKeys::ctrlModifier));
        std::vector<std::pair<double, double>> spans;
        for (const auto& n : notes())
            spans.emplace_back (n.start, n.len);
        // Notes need not be stored in time order, so they are sorted before each is measured
        // against the next.
        std::sort (spans.begin(), spans.end());
        bool legato = ! spans.empty();
        for (size_t i = 0; legato && i + 1 < spans.size(); ++i)
        {
            const double gap = spans[i + 1].first - spans[i].first;
            // Starts within 0.051 beats of each other are treated as struck together and skipped.
            // For starts at 1.0 and 1.5 the first length must be 0.5. The last note has no
            // successor and is not checked.
            if (gap > 0.051)
                legato = std::abs (spans[i].second - gap) <= 1e-6;
        }
        tally.report (legato, "roll: ctrl+L legato reaches each next start");
    }
    {
        // The view state is set field by field, so the result does not depend on the earlier
        // checks. With the playhead at 12, the left edge must move beyond beat 5 yet not pass the
        // playhead.
        roll.follow = true;
        roll.followSuspended = false;
        roll.chase = true;
        roll.jumpPending = true;
        roll.scrollBeat = 0.0;
        roll.zoom = 200.0;
        roll.setPlayheadBeat (12.0);
        tally.report (roll.scrollBeat > 5.0 && roll.scrollBeat <= 12.0, "roll: CHASE locates the fresh roll to NOW");

        roll.followSuspended = true;
        const double held = roll.scrollBeat;
        roll.setPlayheadBeat (20.0);
        tally.report (std::abs (roll.scrollBeat - held) <= 1e-9, "roll: suspended follow never yanks the view");

        // Following is still on and merely suspended, so two presses are sent: after them it must
        // be on again with the suspension lifted, and the next playhead move must shift the view.
        roll.keyPressed (handsRollKey ('f', 0, 'f'));
        roll.keyPressed (handsRollKey ('f', 0, 'f'));
        roll.setPlayheadBeat (31.0);
        tally.report (roll.follow && ! roll.followSuspended && std::abs (roll.scrollBeat - held) > 1e-9,
                      "roll: F re-arms follow (the beam pulls the view again)");
        roll.setPlayheadBeat (-1.0);
    }
    {
        static const char* const names[] { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
        const int n = 51;
        // For 51, the remainder 51 % 12 = 3 picks "D#" and 51 / 12 - 1 = 3 gives the octave, hence
        // "D#3". By the same rule 60 is C4.
        const auto name = juce::String (names[n % 12]) + juce::String (n / 12 - 1);
        tally.report (parseNoteNumber ("D#3") == 51 && name == "D#3" && parseNoteNumber ("60") == 60,
                      "roll: pitch grammar round-trips (C4 = 60 tower law)");
    }
    {
        roll.keyPressed (handsRollKey ('A', juce::ModifierKeys::ctrlModifier));
        std::vector<int> record;
        for (const auto& n : notes())
            record.push_back (n.pitch);
        roll.beginChipScrub (0); // the pitch chip, anchored on the selected notes as they are now
        // A drag of 16 must raise the pitches by 2, held within 0 to 127. Dragging to 0 must then
        // give back the recorded pitches, which works if each step is measured from the anchor: a
        // note at 126 stops at 127 and returns to 126, whereas subtracting 2 would leave it at
        // 125.
        roll.dragNotes (16);
        bool up = count() > 0;
        for (size_t i = 0; i < record.size() && i < notes().size(); ++i)
            up = up && notes()[i].pitch == juce::jlimit (0, 127, record[i] + 2);
        roll.dragNotes (0);
        bool home = count() > 0;
        for (size_t i = 0; i < record.size() && i < notes().size(); ++i)
            home = home && notes()[i].pitch == record[i];
        // Ends the scrub, so the checks that follow do not run inside an open drag.
        roll.release();
        tally.report (up && home, "roll: props scrub is originals-anchored (zero drift)");
    }
    {
        // Typed velocities use the 0 to 127 scale while notes store a fraction, so 96 is kept as
        // 96 / 127, about 0.756. The loop tests every note, relying on the select-all made for the
        // scrub.
        roll.applyPropText (1, "96");
        bool typed = count() > 0;
        for (const auto& n : notes())
            typed = typed && std::abs (n.vel - 96.0 / 127.0) <= 1e-9;
        tally.report (typed, "roll: typed VEL 96 lands on every selected note");
    }
    {
        roll.scaleMode = 0;
        // The notes are refreshed after each mode change, before the range is measured. The last
        // change leaves the roll in mode 1, whose range is not compared.
        roll.refreshNotes();
        const double A = rollVerticalRange (roll);
        roll.scaleMode = 2;
        roll.refreshNotes();
        const double B = rollVerticalRange (roll);
        roll.scaleMode = 1;
        roll.refreshNotes();
        tally.report (B < A - 1.0, "roll: SCALE FOLD folds the tower to in-key rows");
    }
    w.openPianoRoll (kick, true);
    tally.report (roll.drumMode, "roll: a drum voice opens THE MACHINE floor");
    {
        // Adds and removes at the same row and beat, so the pair cancels out; a negative result
        // from either call counts as failure.
        const int added = roll.addNoteAtCell (0, 2.25);
        const int removed = roll.removeNoteAtCell (0, 2.25);
        tally.report (added >= 0 && removed >= 0, "roll: machine strike + erase round-trip");
    }
    w.openPianoRoll (bass, true);
}
} // namespace mivodaw

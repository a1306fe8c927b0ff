// The keyboard checks of the block (selected notes and picked clips) moved
// as one gesture across lanes and taken back by one undo: a pair of clips on
// one lane, a pick over two lanes, select-all, the marquee, a clip handle
// dragged with lit notes, and the lane's MIXED flag.
#include "rigs/KeyTest.h"
#include "mainwindow/MainComponent.h"
#include "editing/EditContext.h"
#include "editing/BlockEdits.h"

namespace mivodaw::keytest
{
namespace
{
// These checks add test clips to the live song, drive the lanes' own callbacks, the keyboard, the
// marquee or moveBlock, and read the result back as start beats, counts and selection contents.
// The helpers look tracks up by index on every call, so nothing stale is held across an undo. A
// missing clip or note reads as a far negative beat, which turns a move row into a failure instead
// of a crash. Each clip group holds a KeptClipCounts, which cuts the test clips off again when the
// function returns.
constexpr double keyBeatTolerance = 1e-6;

// Beats are doubles that have been through additions, so equality is taken within a millionth of a
// beat: 4.0000005 counts as 4, while 4.00001 does not.
bool startsAt (double start, double wanted) { return std::abs (start - wanted) <= keyBeatTolerance; }

// Gives null for a track past the end. The pointer reaches into the song's own vector, so it must
// not be kept over an undo or a change to the track list.
std::vector<SongAudioClip>* clipsOfTrack (Run& run, size_t track)
{
    auto& tracks = run.song().tracks;
    return track < tracks.size() ? &tracks[track].audioClips : nullptr;
}

// A test clip at the end of a track's clip list, the lanes rebuilt over it.
void appendTestClip (Run& run, size_t track, double start, double length)
{
    // With no such track nothing is appended, and the rows that follow fail on the sentinel start.
    if (auto* clips = clipsOfTrack (run, track))
    {
        SongAudioClip c;
        c.file = "keytest.wav";
        c.startBeat = start;
        c.lengthBeats = length;
        clips->push_back (c);
    }
}

// A missing track or clip gives -1.0e9, which lies far from every beat the checks ask for.
double clipStart (Run& run, size_t track, size_t clip)
{
    const auto* clips = clipsOfTrack (run, track);
    return clips != nullptr && clip < clips->size() ? (*clips)[clip].startBeat : -1.0e9;
}

size_t clipCount (Run& run, size_t track)
{
    const auto* clips = clipsOfTrack (run, track);
    return clips != nullptr ? clips->size() : 0;
}

// Gives the same sentinel when the first track is missing or has no notes. A move row then
// compares -1.0e9 with itself plus 4 and fails.
double firstNoteStart (Run& run)
{
    const auto& tracks = run.song().tracks;
    return ! tracks.empty() && ! tracks.front().notes.empty() ? tracks.front().notes.front().start : -1.0e9;
}

// The gestures the lanes send: a clip handle dragged, a clip picked (shift adds).
void dragClips (Run& run, int lane, std::vector<int> clips, double beats)
{
    // A lane out of range or a callback nobody has set makes the gesture a no-op, so it shows up
    // as a block that did not move.
    if (juce::isPositiveAndBelow (lane, run.w.lanes.size()))
        if (auto& edit = run.w.lanes[lane]->onClipsEdit)
            edit (std::move (clips), beats, false);
}

void pickClip (Run& run, int lane, int clip, bool additive)
{
    if (juce::isPositiveAndBelow (lane, run.w.lanes.size()))
        if (auto& click = run.w.lanes[lane]->onClipClicked)
            click (clip, additive);
}

void undo (Run& run) { run.w.actions.undoButtonAction(); }

// Replaces the whole note selection with note 0 of track 0 and leaves the picked clips alone. The
// selection is written directly, so the binder has to be synced by hand afterwards.
void lightNote0 (Run& run)
{
    auto& sel = run.w.laneStack.binder.selection;
    sel.noteSelection.clear();
    if (! run.song().tracks.empty() && ! run.song().tracks.front().notes.empty())
        sel.noteSelection[0] = { 0 };
    run.w.laneStack.binder.syncSelection();
}

// The clip lists put back to their lengths at the start of a group.
struct KeptClipCounts
{
    // Build this before the first append, because the lengths recorded here are the ones the
    // destructor cuts back to.
    explicit KeptClipCounts (Run& r) : run (r)
    {
        for (const auto& t : r.song().tracks)
            counts.push_back (t.audioClips.size());
    }
    ~KeptClipCounts()
    {
        auto& tracks = run.song().tracks;
        // Only the surplus at the tail goes, which is why test clips must be appended and not
        // inserted. The two bounds allow for a track list that grew or shrank in between.
        for (size_t i = 0; i < tracks.size() && i < counts.size(); ++i)
            if (tracks[i].audioClips.size() > counts[i])
                tracks[i].audioClips.resize (counts[i]);
        // The selection may still hold indexes of clips just cut, so it is checked against the
        // shortened song before the lanes are rebuilt over it.
        run.w.laneStack.binder.selection.dropStale (run.song());
        run.rebuildLanes();
    }
    Run& run;
    std::vector<size_t> counts;
};

// Reports every row of a group as failed when its precondition is missing, so the rows do not
// silently vanish from the results.
void failAll (Run& run, std::initializer_list<const char*> texts)
{
    for (auto* t : texts)
        run.check (false, t);
}
} // namespace

void checkClipBlockOneLane (Run& run)
{
    const KeptClipCounts kept (run);
    // The old clip count doubles as the index of the first test clip. With 3 clips already there,
    // the new ones are 3, 4 and 5, and the drag picks 3 and 5.
    const auto k = clipCount (run, 0);
    for (double at : { 0.0, 4.0, 8.0 })
        appendTestClip (run, 0, at, 2.0);
    run.rebuildLanes();
    dragClips (run, 0, { (int) k, (int) k + 2 }, 4.0);
    // The starts 0, 4, 8 must become 4, 4, 12. The first clip lands on the middle one's beat, and
    // a middle clip dragged along would show as 8.
    run.check (startsAt (clipStart (run, 0, k), 4) && startsAt (clipStart (run, 0, k + 1), 4) && startsAt (clipStart (run, 0, k + 2), 12),
               "clip block moves EXACTLY the picked pair (+4), middle stays");
    undo (run);
    // The count is tested too: k + 3 proves that the undo stopped at the state with the test clips
    // in place and did not step back past them.
    run.check (clipCount (run, 0) == k + 3 && startsAt (clipStart (run, 0, k), 0) && startsAt (clipStart (run, 0, k + 2), 8),
               "ONE undo returns the whole block (snapshot-before law)");
}

void clearBlockBetweenGroups (Run& run)
{
    auto& w = run.w;
    if (w.laneStack.binder.selection.blockEmpty())
        return;
    w.laneStack.binder.selection.clearBlock();
    w.laneStack.binder.syncSelection();
    w.refreshPins();
}

void checkClipBlockTwoLanes (Run& run)
{
    // The second lane is the track the canvas drop added; without it the rows cannot run.
    if (run.song().tracks.size() < 2 || run.w.lanes.size() < 2)
        return failAll (run, { "shift-picks span lanes (host map holds both)", "cross-lane block rides ONE delta (+8 on both lanes)",
                               "ONE undo returns the block on BOTH lanes" });
    const KeptClipCounts kept (run);
    // Each lane needs its own base index, since the two clip lists can differ in length.
    const auto c0 = clipCount (run, 0), c1 = clipCount (run, 1);
    appendTestClip (run, 0, 0.0, 2.0);
    appendTestClip (run, 1, 4.0, 2.0);
    run.rebuildLanes();
    pickClip (run, 0, (int) c0, false);
    pickClip (run, 1, (int) c1, true);
    const auto& sel = run.w.laneStack.binder.selection;
    run.check (sel.clipSelection.size() == 2, "shift-picks span lanes (host map holds both)");
    // Only lane 0's clip is handed to the callback. Lane 1's clip has to follow through the shared
    // selection, from 4 to 12.
    dragClips (run, 0, { (int) c0 }, 8.0);
    run.check (startsAt (clipStart (run, 0, c0), 8) && startsAt (clipStart (run, 1, c1), 12), "cross-lane block rides ONE delta (+8 on both lanes)");
    undo (run);
    run.check (clipCount (run, 0) == c0 + 1 && startsAt (clipStart (run, 0, c0), 0) && startsAt (clipStart (run, 1, c1), 4),
               "ONE undo returns the block on BOTH lanes");
}

void checkSelectAllBlock (Run& run)
{
    const KeptClipCounts kept (run);
    const auto k = clipCount (run, 0);
    appendTestClip (run, 0, 2.0, 2.0);
    run.rebuildLanes();
    const double s = firstNoteStart (run);
    run.press (juce::KeyPress ('A', juce::ModifierKeys::ctrlModifier, 0));
    const auto& sel = run.w.laneStack.binder.selection;
    run.check (sel.clipCount() >= 1 && ! sel.noteSelection.empty(), "ctrl+A picks notes AND clips (the selection is the whole song)");
    auto ctx = mivodaw::editing::editContextNow (run.w.studio, run.w.actions);
    editing::moveBlock (ctx, 0, false, 4.0);
    run.check (startsAt (clipStart (run, 0, k), 6) && startsAt (firstNoteStart (run), s + 4), "the ctrl+A block carries notes AND clips in ONE gesture");
    undo (run);
    run.check (startsAt (clipStart (run, 0, k), 2) && startsAt (firstNoteStart (run), s), "ONE undo returns the whole world (notes + clips)");
}

void checkMarqueeSweep (Run& run)
{
    auto& w = run.w;
    if (w.lanes.isEmpty())
        return failAll (run, { "marquee sweeps notes AND clips into the block", "null sweep clears the whole block (notes + clips)" });
    const KeptClipCounts kept (run);
    const auto k = clipCount (run, 0);
    appendTestClip (run, 0, 0.0, 4.0);
    run.rebuildLanes();
    // The lane's own bounds serve as the band, so the sweep covers the whole lane. They are
    // relative to the lane's parent and need converting before use.
    auto* lane = w.lanes.getFirst();
    // The band is drawn in window coordinates.
    w.laneStack.binder.marqueeSelect (w.getLocalArea (lane->getParentComponent(), lane->getBounds()), false);
    const auto& sel = w.laneStack.binder.selection;
    run.check (sel.clipsOf (0).contains ((size_t) k) && ! sel.noteSelection.empty(), "marquee sweeps notes AND clips into the block");
    // A 2 by 2 band in the window's corner, not additive, stands for a sweep that touches nothing.
    w.laneStack.binder.marqueeSelect ({ 0, 0, 2, 2 }, false);
    run.check (sel.clipSelection.empty() && sel.noteSelection.empty(), "null sweep clears the whole block (notes + clips)");
}

void checkClipHandleWithNotes (Run& run)
{
    const KeptClipCounts kept (run);
    const auto k = clipCount (run, 0);
    appendTestClip (run, 0, 0.0, 2.0);
    run.rebuildLanes();
    const double s = firstNoteStart (run);
    lightNote0 (run);
    // The pick is additive because a plain one would drop the lit note before the drag begins.
    pickClip (run, 0, (int) k, true);
    dragClips (run, 0, { (int) k }, 4.0);
    const auto& tracks = run.song().tracks;
    // The moved note is looked for at the back of the list, not at index 0: a first note that
    // started at 0 must now be the last one, at 4.
    const double last = ! tracks.empty() && ! tracks.front().notes.empty() ? tracks.front().notes.back().start : -1.0e9;
    run.check (startsAt (clipStart (run, 0, k), 4) && startsAt (last, s + 4), "dragging the CLIP handle carries the lit notes (one gesture)");
    undo (run);
    run.check (startsAt (clipStart (run, 0, k), 0) && startsAt (firstNoteStart (run), s), "ONE undo returns the mixed block");
}

void checkMixedFlag (Run& run)
{
    auto& w = run.w;
    if (w.lanes.isEmpty())
        return failAll (run, { "a lit clip + lit notes = the lane wears the MIXED flag", "plain grab drops the flag (selection re-pointed)" });
    const KeptClipCounts kept (run);
    const auto k = clipCount (run, 0);
    appendTestClip (run, 0, 0.0, 2.0);
    run.rebuildLanes();
    lightNote0 (run);
    pickClip (run, 0, (int) k, true);
    run.check (! w.lanes.isEmpty() && w.lanes.getFirst()->mixedSelection, "a lit clip + lit notes = the lane wears the MIXED flag");
    pickClip (run, 0, (int) k, false);
    run.check (! w.lanes.isEmpty() && ! w.lanes.getFirst()->mixedSelection && w.laneStack.binder.selection.noteSelection.empty(),
               "plain grab drops the flag (selection re-pointed)");
    // The plain grab leaves the test clip picked, so the pick is cleared here, before the
    // destructor of kept removes that clip.
    w.laneStack.binder.selection.clipSelection.clear();
    w.laneStack.binder.syncSelection();
}
} // namespace mivodaw::keytest

/*
 * Edits the selected block of notes and clips in place: move, clone, nudge, duplicate, delete and
 * transpose. The selection is a map from track to indices, so an edit that erases or appends has
 * to replace or clear it before it finishes. moveBlock does the work for nudge and duplicate,
 * which only compute a beat offset. The edits share one course: leave early when there is nothing
 * to do, open the undo step, change the song, finish, then write the status line and the receipt.
 * blockDragMove changes nothing; it turns a mouse drag into the offsets moveBlock takes.
 */
#include "editing/BlockEdits.h"
#include <algorithm>
#include <cmath>

namespace mivodaw::editing
{
namespace
{
// Selections can name a track the song doesn't have; the edits skip such entries instead of
// failing.
bool validBlockTrack (const Song& s, int t) { return t >= 0 && t < (int) s.tracks.size(); }

// `changed`: the tracks the edit put notes or clips into (a deletion or a
// transpose puts no position anywhere).
void finishBlockEdit (EditContext& ctx, const juce::String& label, const std::vector<int>& changed = {})
{
    // A copy of the shared steps, so the pointer set below never stays behind in them. The list
    // belongs to the caller and has to outlive the finishEdit call only.
    auto steps = studio::blockEditSteps;
    steps.changedTracks = &changed;
    ctx.session.finishEdit (label, steps);
    if (ctx.session.hooks.refreshPins)
        ctx.session.hooks.refreshPins();
}

// Lanes count downwards, so 2 gives " down 2 lanes" and -1 gives " up 1 lane". The leading space
// lets it follow the beats directly, and 0 adds nothing.
juce::String laneOffsetText (int laneOffset)
{
    if (laneOffset == 0)
        return {};
    const int n = std::abs (laneOffset);
    return juce::String (laneOffset > 0 ? " down " : " up ") + juce::String (n) + (n == 1 ? " lane" : " lanes");
}
} // namespace

// Zero notes are named only when there are no clips either: 0 and 0 give "0 notes", 0 and 1 give
// "1 clip", 3 and 2 give "3 notes + 2 clips".
juce::String blockCountsText (int notes, int clips)
{
    juce::String t;
    if (notes > 0 || clips == 0)
        t << notes << (notes == 1 ? " note" : " notes");
    if (clips > 0)
    {
        if (notes > 0)
            t << " + ";
        t << clips << (clips == 1 ? " clip" : " clips");
    }
    return t;
}

// Works on copies: the shifted material is gathered first, the originals are erased unless
// cloning, then the copies are appended and become the selection. The lane offset moves notes
// only; clips stay on their own track and shift in time.
void moveBlock (EditContext& ctx, int laneOffset, bool clone, double beatOffset)
{
    auto& sel = ctx.selection;
    if (sel.blockEmpty() || (beatOffset == 0 && laneOffset == 0 && ! clone))
        return;

    if (! ctx.session.beginEdit())
        return;
    auto& song = ctx.song();
    const int n = (int) song.tracks.size();
    const double end = songEndBeat (song);
    juce::StringArray names;

    struct Gathered
    {
        int track;
        SongNote note;
    };
    std::vector<Gathered> notes;
    for (const auto& [t, indices] : sel.noteSelection)
    {
        if (! validBlockTrack (song, t))
            continue;
        // Past the first or last track the destination stops at that track, so notes from several
        // tracks can end up on one.
        const int dest = juce::jlimit (0, n - 1, t + laneOffset);
        const auto& track = song.tracks[(size_t) t];
        for (auto i : indices)
        {
            if (i >= track.notes.size())
                continue;
            auto copy = track.notes[i];
            // Each note is limited by itself, so a block pushed against an edge closes up: notes
            // at 0 and 1 moved by -1 both start at 0. The 0.05 beats keep a start before the
            // song's end.
            copy.start = juce::jlimit (0.0, std::max (0.0, end - 0.05), copy.start + beatOffset);
            notes.push_back ({ dest, copy });
        }
        names.addIfNotAlreadyThere (track.name);
    }

    struct GatheredClip
    {
        int track;
        SongAudioClip clip;
    };
    std::vector<GatheredClip> clips;
    for (const auto& [t, indices] : sel.clipSelection)
    {
        if (! validBlockTrack (song, t))
            continue;
        const auto& track = song.tracks[(size_t) t];
        for (auto c : indices)
        {
            if (c < 0 || c >= (int) track.audioClips.size())
                continue;
            auto copy = track.audioClips[(size_t) c];
            copy.startBeat = juce::jlimit (0.0, std::max (0.0, end - 0.25), copy.startBeat + beatOffset);
            // The source track is kept as the destination, whatever the lane offset says.
            clips.push_back ({ t, copy });
        }
        if (! indices.empty())
            names.addIfNotAlreadyThere (track.name);
    }

    if (notes.empty() && clips.empty())
        return; // the undo step stays

    // Erasing comes before appending, so the indices noted for the new entries are final. Both
    // loops run from the highest index down: with 2 and 5 selected, erasing 2 first would turn 5
    // into 4 and the wrong note would go.
    if (! clone)
    {
        for (const auto& [t, indices] : sel.noteSelection)
            if (validBlockTrack (song, t))
                for (auto it = indices.rbegin(); it != indices.rend(); ++it)
                    if (*it < song.tracks[(size_t) t].notes.size())
                        song.tracks[(size_t) t].notes.erase (song.tracks[(size_t) t].notes.begin() + (std::ptrdiff_t) *it);
        for (const auto& [t, indices] : sel.clipSelection)
            if (validBlockTrack (song, t))
                for (auto it = indices.rbegin(); it != indices.rend(); ++it)
                    if (*it >= 0 && *it < (int) song.tracks[(size_t) t].audioClips.size())
                        song.tracks[(size_t) t].audioClips.erase (song.tracks[(size_t) t].audioClips.begin() + *it);
    }

    std::map<int, studio::NoteIndices> newNotes;
    for (auto& g : notes)
    {
        auto& dest = song.tracks[(size_t) g.track];
        dest.notes.push_back (std::move (g.note));
        // The entry just appended is the last one, and nothing is erased after this, so its index
        // holds for the new selection.
        newNotes[g.track].insert (dest.notes.size() - 1);
        names.addIfNotAlreadyThere (dest.name);
    }
    sel.noteSelection = std::move (newNotes);

    std::map<int, studio::ClipIndices> newClips;
    for (auto& g : clips)
    {
        auto& dest = song.tracks[(size_t) g.track];
        dest.audioClips.push_back (std::move (g.clip));
        newClips[g.track].insert ((int) dest.audioClips.size() - 1);
    }
    sel.clipSelection = std::move (newClips);

    // Read from the new selection, so these are the tracks the material landed in; a track that
    // only lost notes is not among them. A track with both notes and clips is listed once.
    std::vector<int> changed;
    for (const auto& entry : sel.noteSelection)
        changed.push_back (entry.first);
    for (const auto& entry : sel.clipSelection)
        if (std::find (changed.begin(), changed.end(), entry.first) == changed.end())
            changed.push_back (entry.first);
    finishBlockEdit (ctx, clone ? "block clone" : "block move", changed);

    const auto counts = blockCountsText ((int) notes.size(), (int) clips.size());
    const juce::String verb = clone ? " cloned" : " moved";
    const auto beatPart = beatOffset == 0 ? juce::String() : " " + beatsText (beatOffset) + " beats";
    ctx.session.setStatus ("THE BLOCK: " + counts + verb + beatPart + laneOffsetText (laneOffset));
    ctx.session.writeHandReceipt (clone ? "hand.block_clone" : "hand.block_move", names,
                                  counts + verb + " (dBeats " + beatsText (beatOffset) + ", dLane " + juce::String (laneOffset) + ")");
}

// Moves by one block step, left for a negative direction and right for any other, zero included.
void nudgeBlock (EditContext& ctx, int direction)
{
    moveBlock (ctx, 0, false, (direction < 0 ? -1.0 : 1.0) * ctx.blockStep());
}

// Clones the block to directly behind itself. The selected notes alone set the distance, so
// selected clips come along by the same offset, but a selection without notes does nothing.
void duplicateBlockRight (EditContext& ctx)
{
    const auto& song = ctx.song();
    if (ctx.selection.noteSelection.empty())
        return;

    double lo = std::numeric_limits<double>::max(), hi = std::numeric_limits<double>::lowest();
    for (const auto& [t, indices] : ctx.selection.noteSelection)
    {
        if (! validBlockTrack (song, t))
            continue;
        const auto& notes = song.tracks[(size_t) t].notes;
        for (auto i : indices)
            if (i < notes.size())
            {
                lo = std::min (lo, notes[i].start);
                hi = std::max (hi, notes[i].start + notes[i].len);
            }
    }
    // Without a valid note lo stays above hi, and a block of no length has nothing to step over;
    // both end here, before an undo step is opened.
    if (! (lo < hi))
        return;

    const double step = ctx.blockStep();
    // Rounds the span up to whole steps, so the clone keeps its place against the grid and doesn't
    // overlap the original: 3.5 beats at a step of 1 move by 4. The small subtraction keeps a span
    // of exactly 4 from becoming 5 through rounding noise.
    const double k = std::ceil ((hi - lo) / step - 1e-9);
    moveBlock (ctx, 0, true, step * k);
}

void deleteBlock (EditContext& ctx)
{
    auto& sel = ctx.selection;
    if (sel.blockEmpty())
        return;

    if (! ctx.session.beginEdit())
        return;
    auto& song = ctx.song();
    juce::StringArray names;
    int erasedNotes = 0, erasedClips = 0;

    for (const auto& [t, indices] : sel.noteSelection)
    {
        if (! validBlockTrack (song, t))
            continue;
        auto& notes = song.tracks[(size_t) t].notes;
        // From the back, so that an erase doesn't shift the indices still to come. Only indices
        // that fit are erased and counted.
        for (auto it = indices.rbegin(); it != indices.rend(); ++it)
            if (*it < notes.size())
            {
                notes.erase (notes.begin() + (std::ptrdiff_t) *it);
                ++erasedNotes;
            }
        names.addIfNotAlreadyThere (song.tracks[(size_t) t].name);
    }
    for (const auto& [t, indices] : sel.clipSelection)
    {
        if (! validBlockTrack (song, t))
            continue;
        auto& clips = song.tracks[(size_t) t].audioClips;
        for (auto it = indices.rbegin(); it != indices.rend(); ++it)
            if (*it >= 0 && *it < (int) clips.size())
            {
                clips.erase (clips.begin() + *it);
                ++erasedClips;
            }
        names.addIfNotAlreadyThere (song.tracks[(size_t) t].name);
    }

    // The stored indices now point at other entries or past the end, so they are dropped before
    // the finish and its hooks can read them.
    sel.noteSelection.clear();
    sel.clipSelection.clear();
    finishBlockEdit (ctx, "block delete");

    juce::String t;
    if (erasedNotes > 0)
        t << erasedNotes << " notes";
    if (erasedClips > 0)
        t << (t.isEmpty() ? "" : " + ") << erasedClips << " audio clips";
    ctx.session.setStatus ("THE BLOCK: " + (t.isEmpty() ? juce::String ("nothing") : t) + " deleted");
    ctx.session.writeHandReceipt ("hand.block_delete", names, t + " deleted");
}

void transposeBlock (EditContext& ctx, int semitones)
{
    auto& sel = ctx.selection;
    if (sel.noteSelection.empty() || semitones == 0)
        return;

    if (! ctx.session.beginEdit())
        return;
    auto& song = ctx.song();
    juce::StringArray names;
    int count = 0;
    for (const auto& [t, indices] : sel.noteSelection)
    {
        if (! validBlockTrack (song, t))
            continue;
        auto& notes = song.tracks[(size_t) t].notes;
        for (auto i : indices)
            if (i < notes.size())
            {
                // Pitches stop at 0 and 127 one by one, so going back may not restore the block:
                // 126 up 12 becomes 127, and down 12 again gives 115. Notes change where they are,
                // which keeps the selection's indices valid.
                notes[i].pitch = juce::jlimit (0, 127, notes[i].pitch + semitones);
                ++count;
            }
        names.addIfNotAlreadyThere (song.tracks[(size_t) t].name);
    }
    if (count == 0)
        return; // the undo step stays

    finishBlockEdit (ctx, "block transpose");
    // A negative number brings its own sign; only the plus has to be added.
    const auto st = (semitones > 0 ? "+" : "") + juce::String (semitones);
    ctx.session.setStatus ("THE BLOCK: " + juce::String (count) + " notes " + st + " st");
    ctx.session.writeHandReceipt ("hand.block_transpose", names, juce::String (count) + " notes transposed " + st + " st");
}

BlockDragMove blockDragMove (const std::function<double (int x)>& firstLaneXToBeat,
                             const std::vector<juce::Rectangle<int>>& laneBounds, juce::Point<int> from,
                             juce::Point<int> to, double gridStep)
{
    BlockDragMove m;
    if (laneBounds.empty() || firstLaneXToBeat == nullptr)
        return m;

    // The distance is snapped, not the two points, so notes off the grid keep their offset from
    // it: a drag from beat 3.1 to 5.3 on a grid of 1 moves by 2. The first lane's mapping serves
    // for both ends, whichever lanes they lie in.
    m.beatOffset = snapToStep (firstLaneXToBeat (to.x) - firstLaneXToBeat (from.x), gridStep);

    auto laneAt = [&] (int y)
    {
        // The bottom edge belongs to the next lane, so a point between two touching lanes matches
        // only one.
        for (size_t i = 0; i < laneBounds.size(); ++i)
            if (y >= laneBounds[i].getY() && y < laneBounds[i].getBottom())
                return (int) i;
        return -1;
    };
    const int a = laneAt (from.y), b = laneAt (to.y);
    // When either end lies outside the lanes, the lane offset keeps its default and only the beat
    // offset is taken from the drag.
    if (a >= 0 && b >= 0)
        m.laneOffset = b - a;
    return m;
}
} // namespace mivodaw::editing

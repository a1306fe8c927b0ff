/*
 * Each operation edits a pick it received by value, or builds a new one, and returns it, so no
 * selection state lives here between calls. `selectLaneNotes` finishes through `pointTrack`.
 * `laneMirrors` then turns the resulting track and block picks into one mirror per lane, comparing
 * with the mirrors already shown to find the note pictures to redraw.
 */
#include "studio/SelectionOps.h"

namespace mivodaw::studio
{
size_t BlockPick::noteCount() const noexcept
{
    size_t n = 0;
    for (const auto& [lane, set] : notes)
        n += set.size();
    return n;
}

// The index is not checked against the song here. With {1, 4}, toggling 4 leaves {1} and points 1;
// toggling 1 as well empties the set, `pointed` stays 1 and `hasPointed` goes false. Toggling in a
// lower track still points the highest.
TrackPick pointTrack (TrackPick p, int track, bool toggle)
{
    p.hasPointed = true;
    if (toggle)
    {
        if (! p.tracks.erase (track))
            p.tracks.insert (track);
        if (p.tracks.empty())
            p.hasPointed = false;
        else
            p.pointed = *p.tracks.rbegin();
    }
    else
    {
        p.tracks = { track };
        p.pointed = track;
    }
    return p;
}

PortPick portSelectTrack (TrackPick p, const Song& song, int track, bool toggle)
{
    PortPick r;
    if (track < 0 || track >= (int) song.tracks.size())
    {
        r.pick = std::move (p);
        return r;
    }
    if (toggle)
    {
        // The only selected track takes this branch too: inserting it again does nothing, so {3}
        // clicked on 3 stays {3}. The other branch starts with two or more, so `begin()` is valid
        // after its erase.
        if (p.tracks.count (track) == 0 || p.tracks.size() < 2)
        {
            p.tracks.insert (track);
            p.pointed = track;
        }
        else
        {
            p.tracks.erase (track);
            if (p.pointed == track)
                p.pointed = *p.tracks.begin();
        }
    }
    else
    {
        p.tracks = { track };
        p.pointed = track;
    }
    p.hasPointed = true;
    const auto& name = song.tracks[(size_t) track].name;
    r.status = p.tracks.size() < 2 ? "selected " + name
                                   : "selected " + juce::String ((int) p.tracks.size()) + " tracks (" + name + " last)";
    r.pick = std::move (p);
    r.changed = true;
    return r;
}

BlockPick toggleNote (BlockPick b, const Song& song, int lane, int note)
{
    if (lane < 0 || lane >= (int) song.tracks.size() || note < 0 || note >= (int) song.tracks[(size_t) lane].notes.size())
        return b;
    auto& set = b.notes[lane];
    if (! set.erase ((size_t) note))
        set.insert ((size_t) note);
    // `notes[lane]` above creates an entry for a lane that had none. Dropping emptied ones matters
    // because `BlockPick::empty()` looks only at the maps, not into their sets.
    if (set.empty())
        b.notes.erase (lane);
    return b;
}

BlockPick selectClip (BlockPick b, int lane, int clip, bool toggle)
{
    if (clip < 0)
        b.clips.clear();
    else if (toggle)
    {
        auto& set = b.clips[lane];
        if (! set.erase (clip))
            set.insert (clip);
        if (set.empty())
            b.clips.erase (lane);
    }
    else
    {
        // A plain click replaces the whole block, notes included. The toggle branch leaves the
        // notes alone, which is how clips and notes come to be selected together.
        b.clips.clear();
        b.clips[lane].insert (clip);
        b.notes.clear();
    }
    return b;
}

LaneNotesPick selectLaneNotes (const BlockPick& block, TrackPick pick, const Song& song, int track)
{
    LaneNotesPick r;
    if (track < 0 || track >= (int) song.tracks.size())
    {
        r.block = block;
        r.pick = std::move (pick);
        return r;
    }
    r.done = true;
    const auto& t = song.tracks[(size_t) track];
    // `r.block` starts empty, so other lanes' notes and all clips drop out. A track without notes
    // gives an empty block, yet still counts as done and is pointed.
    if (! t.notes.empty())
    {
        NoteIndices all;
        all.reserve (t.notes.size());
        for (size_t i = 0; i < t.notes.size(); ++i)
            all.insert (i);
        r.block.notes[track] = std::move (all);
    }
    r.pick = pointTrack (std::move (pick), track, false);
    r.status = juce::String ((juce::int64) r.block.noteCount()) + " notes selected on " + t.name
             + " - drag a lit note to carry THE BLOCK (esc clears)";
    return r;
}

std::vector<LaneMirror> laneMirrors (const TrackPick& pick, const BlockPick& block, const std::vector<LaneMirror>& shown)
{
    static const NoteIndices noNotes;
    static const ClipIndices noClips;
    const int withClips = (int) block.clips.size();
    const bool mixed = withClips > 0 && ! block.notes.empty();
    std::vector<LaneMirror> out (shown.size());
    for (int i = 0; i < (int) shown.size(); ++i)
    {
        const auto& before = shown[(size_t) i];
        auto& m = out[(size_t) i];
        m.laneSelected = i == pick.pointed || pick.tracks.count (i) > 0;
        const auto n = block.notes.find (i);
        m.notes = n != block.notes.end() ? n->second : noNotes;
        const auto c = block.clips.find (i);
        const bool own = c != block.clips.end();
        m.clips = own ? c->second : noClips;
        // With clips on lane 2 only, lane 2 gets false and the others true; with clips on lanes 0
        // and 2, each lane gets true.
        m.clipsSelectedElsewhere = own ? withClips > 1 : withClips > 0;
        m.mixedSelection = mixed;
        // A stale mark is carried over and never cleared here, so a redraw still owed survives a
        // second selection change. A change of clips alone does not set it.
        m.pictureStale = before.pictureStale || m.laneSelected != before.laneSelected || ! (m.notes == before.notes);
    }
    return out;
}

juce::String takeGuardText()
{
    return "the take is on the stand - KEEP it (or PASS) before editing the song";
}

bool canCopyBlock (bool promptHasFocus, bool rollVisible, bool blockEmpty)
{
    return ! promptHasFocus && ! rollVisible && ! blockEmpty;
}
} // namespace mivodaw::studio

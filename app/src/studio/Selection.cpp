/*
 * Keeps the track-to-index maps of selected notes and clips usable while the song under them
 * changes. Indices lose their meaning when a song is rebuilt, so captureSelection runs on the old
 * song and restoreSelection on the new one; dropStale only trims indices that are out of range.
 * The methods here tell no listener, so the caller follows up with changed(). They leave no empty
 * set in either map, because blockEmpty and escClearsBlock test the maps and not the sets inside.
 */
#include "studio/Selection.h"
#include <algorithm>
#include <cmath>

namespace mivodaw::studio
{
// Counts the stored indices without a song to check them against, so stale ones are included until
// dropStale has run.
size_t Selection::noteCount() const noexcept
{
    size_t n = 0;
    for (const auto& [t, s] : noteSelection)
        n += s.size();
    return n;
}

size_t Selection::clipCount() const noexcept
{
    size_t n = 0;
    for (const auto& [t, s] : clipSelection)
        n += s.size();
    return n;
}

// Copies name, start and pitch out of the song, so the result stays valid once that song is
// replaced. Call it while the indices still belong to the song passed in.
std::vector<NoteRef> Selection::captureSelection (const Song& song) const
{
    std::vector<NoteRef> refs;
    for (const auto& [t, notes] : noteSelection)
    {
        if (t < 0 || t >= (int) song.tracks.size())
            continue;
        const auto& track = song.tracks[(size_t) t];
        for (auto i : notes)
            if (i < track.notes.size())
                refs.push_back ({ track.name, track.notes[i].start, track.notes[i].pitch });
    }
    return refs;
}

void Selection::restoreSelection (const Song& song, const std::vector<NoteRef>& refs)
{
    noteSelection.clear();
    // A name finds the first track that carries it.
    std::map<juce::String, int> trackByName;
    // Walking from the last track to the first lets the lowest index be written last and win: with
    // tracks Bass, Lead, Bass the name Bass ends at 0.
    for (int t = (int) song.tracks.size(); --t >= 0;)
        trackByName[song.tracks[(size_t) t].name] = t;
    std::map<int, std::vector<const NoteRef*>> refsByTrack;
    for (const auto& r : refs)
        if (auto it = trackByName.find (r.trackName); it != trackByName.end())
            refsByTrack[it->second].push_back (&r);

    // Each track's notes sorted by (pitch, start), so every remembered note
    // is a binary search rather than a scan of the track.
    for (const auto& [t, trackRefs] : refsByTrack)
    {
        const auto& notes = song.tracks[(size_t) t].notes;
        std::vector<size_t> order;
        order.reserve (notes.size());
        // A NaN start compares false both ways and would break the strict ordering std::sort
        // relies on, so such notes are left out and cannot be found again.
        for (size_t i = 0; i < notes.size(); ++i)
            if (std::isfinite (notes[i].start))
                order.push_back (i);
        auto before = [&notes] (size_t a, size_t b) {
            return std::pair (notes[a].pitch, notes[a].start) < std::pair (notes[b].pitch, notes[b].start);
        };
        std::sort (order.begin(), order.end(), before);

        std::vector<size_t> found;
        for (const auto* r : trackRefs)
        {
            // The search begins 1e-6 early to allow for rounding: for pitch 60 at 4.0 it lands on
            // the first pitch 60 note from 3.999999 on, and the loop below walks up to 4.000001.
            auto at = std::lower_bound (order.begin(), order.end(), std::pair (r->pitch, r->start - 1e-6),
                                        [&notes] (size_t i, const std::pair<int, double>& key) {
                                            return std::pair (notes[i].pitch, notes[i].start) < key;
                                        });
            // Of two identical notes only the first in the track comes back selected.
            size_t first = notes.size();
            // std::sort gives equal notes no fixed order, so the smallest index is sought over the
            // whole window instead of taking the first hit. A value of notes.size() means none was
            // found.
            for (; at != order.end() && notes[*at].pitch == r->pitch && notes[*at].start <= r->start + 1e-6; ++at)
                if (std::abs (notes[*at].start - r->start) < 1e-6)
                    first = std::min (first, *at);
            if (first < notes.size())
                found.push_back (first);
        }
        // Tested first because noteSelection[t] would create an entry even for an empty result.
        if (! found.empty())
            noteSelection[t] = NoteIndices (found.begin(), found.end());
    }
}

juce::String selectAllText (size_t tracks, size_t notes, size_t clips)
{
    juce::String s = "selected ALL: " + juce::String ((int) tracks) + " tracks, " + juce::String ((int) notes) + " notes";
    if (clips > 0)
        s << " + " << (int) clips << " clips";
    return s + " - drag a lit note to carry it all (esc clears)";
}

juce::String Selection::selectAll (const Song& song)
{
    if (song.tracks.empty())
        return {};

    laneSelection.clear();
    noteSelection.clear();
    clipSelection.clear();
    for (int t = 0; t < (int) song.tracks.size(); ++t)
    {
        laneSelection.insert (t);
        const auto& track = song.tracks[(size_t) t];
        // The entry is created by the first insert, so a track without notes gets none; the clips
        // work the same way.
        for (size_t i = 0; i < track.notes.size(); ++i)
            noteSelection[t].insert (i);
        for (int c = 0; c < (int) track.audioClips.size(); ++c)
            clipSelection[t].insert (c);
    }
    trackSelectionOn = true;
    // The last track becomes both the current lane and the pointed one: with three tracks both are
    // 2.
    selectedTrack = pointedTrack = (int) song.tracks.size() - 1;
    return selectAllText (song.tracks.size(), noteCount(), clipCount());
}

bool Selection::clearBlock()
{
    if (blockEmpty())
        return false;
    noteSelection.clear();
    clipSelection.clear();
    return true;
}

void Selection::toggleNote (int track, size_t note)
{
    auto& set = noteSelection[track];
    // A successful erase means the note was selected and is now off; otherwise it is added.
    if (! set.erase (note))
        set.insert (note);
    if (set.empty())
        noteSelection.erase (track);
}

void Selection::setNoteSelection (const std::map<int, std::set<int>>& notes)
{
    noteSelection.clear();
    // The map is indexed per accepted note, so a track whose set is empty or all negative leaves
    // no entry.
    for (const auto& [track, set] : notes)
        for (int n : set)
            if (track >= 0 && n >= 0)
                noteSelection[track].insert ((size_t) n);
}

void Selection::clickClip (int track, int clip, bool extend)
{
    if (clip < 0)
    {
        // A click beside the clips leaves the selected notes and the other tracks' clips alone,
        // whatever extend says.
        clipSelection.erase (track);
        return;
    }
    // A plain grab is a new block: the clip alone, no lit notes left behind.
    if (! extend)
    {
        clipSelection.clear();
        noteSelection.clear();
    }
    clipSelection[track].insert (clip);
}

void Selection::dropStale (const Song& song)
{
    const int n = (int) song.tracks.size();
    for (auto it = noteSelection.begin(); it != noteSelection.end();)
    {
        // The track is checked first because the predicate indexes song.tracks with it. Entries of
        // missing tracks go whole in the step below, which continues from the iterator erase
        // returns, as the erased one is no longer valid.
        if (it->first >= 0 && it->first < n)
            it->second.removeIf ([&] (size_t i) { return i >= song.tracks[(size_t) it->first].notes.size(); });
        it = (it->first < 0 || it->first >= n || it->second.empty()) ? noteSelection.erase (it) : std::next (it);
    }
    for (auto it = clipSelection.begin(); it != clipSelection.end();)
    {
        if (it->first >= 0 && it->first < n)
            it->second.removeIf ([&] (int i) {
                return i < 0 || i >= (int) song.tracks[(size_t) it->first].audioClips.size();
            });
        it = (it->first < 0 || it->first >= n || it->second.empty()) ? clipSelection.erase (it) : std::next (it);
    }
    std::erase_if (laneSelection, [n] (int i) { return i < 0 || i >= n; });
    // A current lane past the end becomes none, not the nearest track; pointedTrack is not
    // adjusted here.
    if (selectedTrack >= n)
        selectedTrack = -1;
}

const NoteIndices& Selection::notesOf (int track) const
{
    // One shared empty set lets the method return a reference without adding an entry to the map.
    // A reference to a real set is good only until that track's entry is erased.
    static const NoteIndices none;
    auto it = noteSelection.find (track);
    return it != noteSelection.end() ? it->second : none;
}

const ClipIndices& Selection::clipsOf (int track) const
{
    static const ClipIndices none;
    auto it = clipSelection.find (track);
    return it != clipSelection.end() ? it->second : none;
}
} // namespace mivodaw::studio

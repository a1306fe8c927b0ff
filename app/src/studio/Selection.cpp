#include "studio/Selection.h"
#include <cmath>

namespace mivodaw::studio
{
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
    for (const auto& r : refs)
    {
        for (size_t t = 0; t < song.tracks.size(); ++t)
        {
            const auto& track = song.tracks[t];
            if (track.name != r.trackName)
                continue;
            for (size_t i = 0; i < track.notes.size(); ++i)
                if (track.notes[i].pitch == r.pitch && std::abs (track.notes[i].start - r.start) < 1e-6)
                {
                    noteSelection[(int) t].insert (i); // duplicates of the note stay unselected
                    break;
                }
            break;
        }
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
        for (size_t i = 0; i < track.notes.size(); ++i)
            noteSelection[t].insert (i);
        for (int c = 0; c < (int) track.audioClips.size(); ++c)
            clipSelection[t].insert (c);
    }
    trackSelectionOn = true;
    selectedTrack = (int) song.tracks.size() - 1;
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
    if (! set.erase (note))
        set.insert (note);
    if (set.empty())
        noteSelection.erase (track);
}

void Selection::clickClip (int track, int clip, bool extend)
{
    if (clip < 0)
    {
        clipSelection.erase (track);
        return;
    }
    if (! extend)
        clipSelection[track].clear();
    clipSelection[track].insert (clip);
}

void Selection::dropStale (const Song& song)
{
    const int n = (int) song.tracks.size();
    for (auto it = noteSelection.begin(); it != noteSelection.end();)
    {
        if (it->first >= 0 && it->first < n)
            std::erase_if (it->second, [&] (size_t i) { return i >= song.tracks[(size_t) it->first].notes.size(); });
        it = (it->first < 0 || it->first >= n || it->second.empty()) ? noteSelection.erase (it) : std::next (it);
    }
    for (auto it = clipSelection.begin(); it != clipSelection.end();)
    {
        if (it->first >= 0 && it->first < n)
            std::erase_if (it->second, [&] (int i) {
                return i < 0 || i >= (int) song.tracks[(size_t) it->first].audioClips.size();
            });
        it = (it->first < 0 || it->first >= n || it->second.empty()) ? clipSelection.erase (it) : std::next (it);
    }
    std::erase_if (laneSelection, [n] (int i) { return i < 0 || i >= n; });
    if (selectedTrack >= n)
        selectedTrack = -1;
}

const std::set<size_t>& Selection::notesOf (int track) const
{
    static const std::set<size_t> none;
    auto it = noteSelection.find (track);
    return it != noteSelection.end() ? it->second : none;
}

const std::set<int>& Selection::clipsOf (int track) const
{
    static const std::set<int> none;
    auto it = clipSelection.find (track);
    return it != clipSelection.end() ? it->second : none;
}
} // namespace mivodaw::studio

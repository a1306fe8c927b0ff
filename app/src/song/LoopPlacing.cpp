/*
 * Copies a loop's notes into a song as tiled tracks, as a launcher scene, into one slot or onto a
 * lane. loopPlacementBreach only counts and changes nothing, so it has to run before a placement;
 * the placing functions do not check the song's limits themselves. Tiled and lane notes go through
 * freshCopy, while slots take the loop's notes unchanged, with starts relative to the loop.
 */
#include "song/LoopPlacing.h"
#include "song/SongFile.h"
#include <algorithm>
#include <cmath>

namespace mivodaw
{
namespace
{
SongNote freshCopy (const SongNote& n, double start)
{
    auto copy = n;
    copy.start = start;
    copy.chance = 1.0;
    copy.id = {}; // a fresh note, no pattern's
    return copy;
}

void growSlots (SongTrack& t, int count)
{
    while ((int) t.slots.size() < count)
        t.slots.push_back ({});
}
} // namespace

// "drums" becomes "drums_loop". A name longer than 15 characters loses part or all of the suffix.
juce::String placedLoopTrackName (const juce::String& name) { return (name + "_loop").substring (0, 20); }

namespace
{
// The notes placeLoopTracks appends for one loop track, counted the same
// way; the count stops once it passes `budget`.
juce::int64 tiledNoteCount (const SongTrack& source, double loopBeats, double songBeats, juce::int64 budget)
{
    juce::int64 count = 0;
    // Has to follow the same loop as placeLoopTracks, or the check and the placement would
    // disagree. loopBeats must be above 0 for it to end. The budget is tested between tiles, so
    // the count can pass it by up to one tile.
    for (double offset = 0.0; songBeats > offset + 0.001 && ! source.notes.empty() && count <= budget; offset += loopBeats)
        for (const auto& n : source.notes)
            if (offset + n.start < songBeats)
                ++count;
    return count;
}

struct SongCounts
{
    juce::int64 notes = 0, clips = 0;
};

SongCounts countsOf (const Song& song)
{
    SongCounts c;
    for (const auto& p : song.patterns)
        c.notes += (juce::int64) p.notes.size();
    for (const auto& t : song.tracks)
    {
        c.notes += (juce::int64) t.notes.size();
        // Slots count as clips whether filled or not.
        c.clips += (juce::int64) (t.audioClips.size() + t.clips.size() + t.slots.size());
        for (const auto& slot : t.slots)
            c.notes += (juce::int64) slot.notes.size();
    }
    return c;
}
} // namespace

juce::String loopPlacementBreach (const Song& song, const Song& loop, double loopBeats, double songBeats, bool tiled)
{
    // Comes first because the counting below steps by loopBeats; a NaN or infinite length is
    // refused here too.
    if (! std::isfinite (loopBeats) || loopBeats < shortestPlacedLoopBeats)
        return "the loop is " + juce::String (loopBeats) + " beats long, shorter than a sixteenth note";
    if (song.tracks.size() + (tiled ? loop.tracks.size() : 0) > (size_t) maxSongTracks)
        return "the song would hold more than " + juce::String (maxSongTracks) + " tracks";

    const auto have = countsOf (song);
    const auto loopCounts = countsOf (loop);
    // A placement copies the loop tracks whole (their clips and slots too)
    // and tiles their notes; a scene or a slot takes each note once, in a
    // slot for each loop track at most.
    const juce::int64 clips = have.clips + (tiled ? loopCounts.clips : (juce::int64) loop.tracks.size());
    if (clips > maxSongClips)
        return "the song would hold " + juce::String (clips) + " clips, more than " + juce::String (maxSongClips);
    // Negative when the song is already past the limit; the placement is then refused even if the
    // loop has no notes.
    const juce::int64 room = maxSongNotes - have.notes;
    juce::int64 added = 0;
    for (const auto& t : loop.tracks)
    {
        if (added > room)
            break;
        added += tiled ? tiledNoteCount (t, loopBeats, songBeats, room - added) : (juce::int64) t.notes.size();
    }
    if (added > room)
        return juce::String (tiled ? "its tiles" : "its notes") + " would take the song past " + juce::String (maxSongNotes) + " notes";
    return {};
}

int placeLoopTracks (Song& song, const Song& loop, double loopBeats, double songBeats)
{
    // Also turns away NaN. A step of 0 would never reach the song's end.
    if (! (loopBeats > 0.0))
        return 0;
    for (const auto& source : loop.tracks)
    {
        // The source's clips come over once, at their own positions; only notes are tiled. `loop`
        // must not be the same object as `song`, since song.tracks grows during this walk.
        SongTrack track = source; // sound, parameters, effects, clips and the rest come along
        track.name = placedLoopTrackName (source.name);
        track.notes.clear();
        // With a 4-beat loop in a 10-beat song the tiles start at 0, 4 and 8; a note at beat 3
        // lands on 3 and 7, and 11 is left out. The 0.001 keeps rounding from starting one more
        // tile at the very end.
        for (double offset = 0.0; songBeats > offset + 0.001 && ! source.notes.empty(); offset += loopBeats)
            for (const auto& n : source.notes)
                if (offset + n.start < songBeats)
                    track.notes.push_back (freshCopy (n, offset + n.start));
        song.tracks.push_back (std::move (track));
    }
    return (int) loop.tracks.size();
}

static int sceneCount (const Song& song)
{
    // The longest row of slots can exceed the list of names. With 2 names and a track of 5 slots
    // the next free scene is 5, clear of existing slots.
    int n = song.scenes.size();
    for (const auto& t : song.tracks)
        n = std::max (n, (int) t.slots.size());
    return n;
}

int placeLoopAsScene (Song& song, const Song& loop, const juce::String& sceneNameIn, double loopBeats)
{
    const int n = sceneCount (song);
    // Blank names fill the gap so that the new name lands at index n, the same index as its slots.
    while (song.scenes.size() < n)
        song.scenes.add ({});
    const auto sceneName = sceneNameIn.substring (0, 14);
    song.scenes.add (sceneName);
    for (const auto& source : loop.tracks)
    {
        const auto name = placedLoopTrackName (source.name);
        // Matches the shortened name and the sound source, so placing the same loop again reuses
        // its track.
        auto it = std::find_if (song.tracks.begin(), song.tracks.end(), [&] (const SongTrack& t)
        { return t.name == name && t.sourceKind == source.sourceKind && t.sourceRef == source.sourceRef; });
        if (it == song.tracks.end())
        {
            SongTrack track = source;
            track.name = name;
            track.notes.clear();
            song.tracks.push_back (std::move (track));
            // push_back may move the tracks in memory, so the iterator is taken anew.
            it = song.tracks.end() - 1;
        }
        growSlots (*it, n + 1);
        auto& slot = it->slots[(size_t) n];
        slot.filled = true;
        slot.name = sceneName;
        slot.lengthBeats = loopBeats;
        slot.notes = source.notes;
    }
    return n;
}

void fillSlotFromLoop (Song& song, int track, int slotIndex, const Song& loop, const juce::String& itemName, double loopBeats)
{
    if (! juce::isPositiveAndBelow (track, (int) song.tracks.size()) || slotIndex < 0)
        return;
    auto& t = song.tracks[(size_t) track];
    growSlots (t, slotIndex + 1);
    auto& slot = t.slots[(size_t) slotIndex];
    slot.filled = true;
    slot.name = itemName.substring (0, 14);
    slot.lengthBeats = loopBeats;
    slot.notes.clear();
    // Joined track by track, not sorted by start.
    for (const auto& lt : loop.tracks)
        slot.notes.insert (slot.notes.end(), lt.notes.begin(), lt.notes.end());
    // With 2 scenes and slotIndex 3 this adds "Scene 3" and "Scene 4".
    while (slotIndex >= song.scenes.size())
        song.scenes.add ("Scene " + juce::String (song.scenes.size() + 1));
}

double barStartBeat (const Song& song, double beat)
{
    const double b = std::max (0.0, beat);
    // The 1e-9 keeps a beat on a bar line from falling into the bar before through rounding. In
    // 4/4, beat 9.5 is bar 2.375, so the result is beat 8.
    return song.barToBeat (std::floor (song.beatToBar (b) + 1e-9));
}

LaneDrop dropLoopOnTrack (Song& song, int track, const Song& loop, double beat, double songBeats)
{
    LaneDrop d;
    if (! juce::isPositiveAndBelow (track, (int) song.tracks.size()))
        return d;
    const auto lane = song.tracks[(size_t) track].name.toLowerCase();
    const SongTrack* chosen = nullptr;
    for (const auto& lt : loop.tracks)
    {
        const auto name = lt.name.toLowerCase();
        // The first match in loop order wins, and a track without notes cannot match.
        if (! lt.notes.empty() && (name.contains (lane) || lane.contains (name)))
        {
            chosen = &lt;
            break;
        }
    }
    if (chosen == nullptr)
        for (const auto& lt : loop.tracks)
            if (chosen == nullptr || lt.notes.size() > chosen->notes.size())
                chosen = &lt;
    // After the fallback, an empty choice means that no loop track has notes.
    if (chosen == nullptr || chosen->notes.empty())
    {
        d.result = LaneDrop::Result::emptyLoop;
        return d;
    }
    // A drop past the end is pulled back: in a 64-beat song, beat 70 becomes 63.75.
    const double start = beat < 0.0 ? 0.0 : std::min (beat, std::max (songBeats - 0.25, 0.0));
    auto& notes = song.tracks[(size_t) track].notes;
    // The loop is laid down once, not tiled. The result is `placed` even when every note falls
    // past the end and the count stays 0.
    for (const auto& n : chosen->notes)
        if (start + n.start < songBeats)
        {
            notes.push_back (freshCopy (n, start + n.start));
            ++d.notes;
        }
    // Stable, so on equal starts the lane's earlier notes stay ahead of the new ones.
    std::stable_sort (notes.begin(), notes.end(), [] (const SongNote& a, const SongNote& b) { return a.start < b.start; });
    d.result = LaneDrop::Result::placed;
    d.barNumber = (int) song.beatToBar (start) + 1;
    return d;
}
} // namespace mivodaw

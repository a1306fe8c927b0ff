/*
 * Edits the song's grid of slots in place and turns a recorded launch log into arrangement notes
 * and clips. The edits check their track and scene indices first and return false when there was
 * nothing they could do, so a caller can tell whether the song was touched. For a capture,
 * writeCapture asks playSpans when each slot was sounding and repeats the slot's loop across those
 * spans. Beats are doubles, so comparisons at a span's end allow a small tolerance.
 */
#include "lanes/grid/GridEdits.h"
#include "song/SongFile.h"
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace mivodaw::lanes::grid
{
namespace
{
constexpr double tiny = 0.000001;

// Returns null for a track or scene out of range, including a scene beyond this track's own list,
// as tracks may hold different numbers of slots. The pointer is good only until that list is
// resized.
SongSlot* slotIn (Song& song, int track, int scene)
{
    if (! juce::isPositiveAndBelow (track, (int) song.tracks.size()))
        return nullptr;
    auto& slots = song.tracks[(size_t) track].slots;
    return juce::isPositiveAndBelow (scene, (int) slots.size()) ? &slots[(size_t) scene] : nullptr;
}
} // namespace

bool lengthenSceneNames (Song& song, int scene)
{
    bool changed = false;
    // Fills every gap up to the index: with two names and scene 4, it adds Scene 3, Scene 4 and
    // Scene 5. A negative index adds nothing.
    while (song.scenes.size() <= scene)
    {
        song.scenes.add ("Scene " + juce::String (song.scenes.size() + 1));
        changed = true;
    }
    return changed;
}

bool seedLoop (Song& song, int track, int scene)
{
    if (! juce::isPositiveAndBelow (track, (int) song.tracks.size()) || scene < 0)
        return false;
    auto& t = song.tracks[(size_t) track];
    // A filled slot is left alone, so seeding cannot overwrite a loop.
    if (scene < (int) t.slots.size() && t.slots[(size_t) scene].filled)
        return false;
    if ((int) t.slots.size() <= scene)
        t.slots.resize ((size_t) scene + 1);
    auto& slot = t.slots[(size_t) scene];
    slot.filled = true;
    slot.lengthBeats = 16.0;
    // The letter follows the scene and wraps after 26: scene 0 gives A, 25 gives Z and 26 gives A
    // again.
    slot.name = t.name + " " + juce::String::charToString ((juce::juce_wchar) ('A' + scene % 26));
    for (const auto& n : t.notes)
        if (n.start < 16.0)
            slot.notes.push_back (n);
    lengthenSceneNames (song, scene);
    return true;
}

bool clearSlot (Song& song, int track, int scene)
{
    auto* slot = slotIn (song, track, scene);
    if (slot == nullptr)
        return false;
    *slot = SongSlot();
    // True for any slot that exists, even one already empty; clearColumn, by contrast, reports a
    // change only if it found a filled slot.
    return true;
}

bool clearColumn (Song& song, int scene)
{
    bool changed = false;
    for (int t = 0; t < (int) song.tracks.size(); ++t)
        if (auto* slot = slotIn (song, t, scene); slot != nullptr && slot->filled)
        {
            *slot = SongSlot();
            changed = true;
        }
    return changed;
}

bool setFollow (Song& song, int track, int scene, const juce::String& action)
{
    auto* slot = slotIn (song, track, scene);
    if (slot == nullptr)
        return false;
    slot->follow = action;
    return true;
}

bool setFollowChance (Song& song, int track, int scene, int percent)
{
    auto* slot = slotIn (song, track, scene);
    if (slot == nullptr)
        return false;
    // Percent in, fraction stored: 25 becomes 0.25.
    slot->followChance = percent / 100.0;
    return true;
}

bool renameScene (Song& song, int scene, const juce::String& text)
{
    const auto name = text.trim();
    if (name.isEmpty() || ! juce::isPositiveAndBelow (scene, song.scenes.size()) || name == song.scenes[scene])
        return false;
    song.scenes.set (scene, name.substring (0, sceneNameLimit));
    return true;
}

// Pairs each start of the slot with the next stop, taking the log in the order given. Repeated
// starts while it is open and stops while it is closed are ignored, and a span still open closes
// at end. Starts at 0 and 4, a stop at 8 and a start at 12, with end 16, give 0 to 8 and 12 to 16.
std::vector<std::pair<double, double>> playSpans (const std::vector<LaunchEvent>& log, int track, int slot, double end)
{
    std::vector<std::pair<double, double>> spans;
    bool open = false;
    double from = 0.0;
    for (const auto& e : log)
    {
        if (e.track != track || e.slot != slot)
            continue;
        if (e.on)
        {
            if (! open)
            {
                open = true;
                from = e.beat;
            }
        }
        else if (open)
        {
            spans.emplace_back (from, e.beat);
            open = false;
        }
    }
    if (open)
        spans.emplace_back (from, end);
    return spans;
}

bool writeCapture (Song& song, const std::vector<LaunchEvent>& log, double recordStartBeat, double endBeat)
{
    if (log.empty())
        return false;
    // An end at or before the start is replaced by four beats after it, so a start of 8 gives 12.
    const double end = endBeat <= recordStartBeat ? recordStartBeat + 4.0 : endBeat;
    bool wrote = false;

    // The capture never writes more than the song may hold: the notes and
    // clips it adds stop at the reader's note limit, and it walks at most
    // that many repeats in all.
    std::int64_t budget = maxSongNotes, repeatsLeft = maxSongNotes;
    // What the song already holds is taken off first. The budget can come out at zero or below,
    // and then the loops below write nothing.
    for (const auto& t : song.tracks)
        budget -= (std::int64_t) (t.notes.size() + t.audioClips.size());

    for (int t = 0; t < (int) song.tracks.size(); ++t)
    {
        auto& track = song.tracks[(size_t) t];
        bool wroteNotes = false;
        for (int j = 0; j < (int) track.slots.size(); ++j)
        {
            const auto slot = track.slots[(size_t) j]; // a copy: the track's lists grow below
            const double L = slot.lengthBeats;
            // A loop shorter than the shortest a slot may hold counts as no loop.
            if (! slot.filled || L < SongSlot::shortestLoopBeats || (slot.notes.empty() && slot.audioFile.isEmpty()))
                continue;
            for (const auto& [a, b] : playSpans (log, t, j, end))
            {
                // Spans with no real length, such as a start and stop on the same beat, are
                // dropped.
                if (! (a < b - tiny))
                    continue;
                // Repeat r starts at a + r L, up to the last one starting before
                // the span's end: counted, so no step is ever lost to rounding.
                const double repeats = std::min (std::max (1.0, std::ceil ((b - tiny - a) / L)), (double) repeatsLeft);
                for (std::int64_t r = 0; r < (std::int64_t) repeats && budget > 0; ++r)
                {
                    --repeatsLeft;
                    const double x = a + (double) r * L;
                    if (slot.audioFile.isNotEmpty())
                    {
                        SongAudioClip c;
                        c.file = slot.audioFile;
                        c.startBeat = x;
                        // The last repeat is cut at the span's end: in the 0 to 10 case, the clip
                        // at 8 lasts 2 beats.
                        c.lengthBeats = juce::jmin (b - x, L);
                        c.offsetSec = slot.offsetSec;
                        track.audioClips.push_back (c);
                        wrote = true;
                        --budget;
                    }
                    else
                    {
                        for (const auto& n : slot.notes)
                            if (x + n.start < b - tiny && budget > 0)
                            {
                                SongNote copy;
                                copy.start = x + n.start;
                                copy.len = n.len;
                                copy.pitch = n.pitch;
                                copy.vel = n.vel;
                                copy.chance = 1.0;
                                track.notes.push_back (copy);
                                wrote = wroteNotes = true;
                                --budget;
                            }
                    }
                }
            }
        }
        if (wroteNotes)
            std::stable_sort (track.notes.begin(), track.notes.end(), [] (const SongNote& p, const SongNote& q) { return p.start < q.start; });
    }

    if (wrote)
        song.lengthBars = juce::jmax (song.lengthBars, std::ceil (song.beatToBar (end) - tiny));
    return wrote;
}
} // namespace mivodaw::lanes::grid

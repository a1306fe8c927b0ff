/*
 * Builds launcher scenes and slots from the arrangement, working on a copy of the song. The
 * sections are first turned into beat ranges, then each track's notes or audio are cut to each
 * range. Every track gets a slot for every scene, filled or not, so a slot's index is also its
 * scene's index.
 */
#include "song/LauncherSeed.h"

namespace mivodaw
{
namespace
{
constexpr double beatTolerance = 1.0e-6;

struct Scene
{
    juce::String name;
    double startBeat = 0.0, endBeat = 0.0;
};

std::vector<Scene> scenesOf (const Song& song)
{
    const double lengthBars = std::max (1.0, song.lengthBars);
    std::vector<Scene> scenes;
    const auto& sections = song.sections;
    for (size_t i = 0; i < sections.size(); ++i)
    {
        const double from = sections[i].startBar;
        const double to = i + 1 < sections.size() ? sections[i + 1].startBar : lengthBars;
        // Written as a negation so that a NaN bar is skipped too.
        if (! (to > from + beatTolerance)) // empty, backwards, or at or past the song's end
            continue;
        // Numbered by place among all sections, skipped ones included.
        const auto name = sections[i].name.isNotEmpty() ? sections[i].name : "Part " + juce::String ((int) i + 1);
        scenes.push_back ({ name, song.barToBeat (from), song.barToBeat (to) });
    }
    if (! scenes.empty())
        return scenes;

    // A song of 6 bars is split at bars 1.5, 3 and 4.5.
    for (int k = 0; k < 4; ++k)
    {
        const double from = k * lengthBars / 4.0;
        const double to = std::min ((k + 1) * lengthBars / 4.0, lengthBars);
        scenes.push_back ({ "Part " + juce::String (k + 1), song.barToBeat (from), song.barToBeat (to) });
    }
    return scenes;
}

// The slot of one track in one scene; `filled` tells whether it got anything.
SongSlot slotFor (const SongTrack& track, const Scene& scene, double secondsPerBeat)
{
    SongSlot slot;
    slot.lengthBeats = scene.endBeat - scene.startBeat;
    for (const auto& n : track.notes)
    {
        // A note belongs to the scene it starts in and keeps its full length, even past the
        // scene's end.
        if (n.start >= scene.startBeat - beatTolerance && n.start < scene.endBeat - beatTolerance)
        {
            auto copy = n;
            copy.start -= scene.startBeat;
            copy.id = {};
            slot.notes.push_back (copy);
        }
    }
    // Notes win: audio is looked at only when no note starts in the scene.
    if (! slot.notes.empty())
    {
        slot.filled = true;
        slot.name = scene.name;
        return slot;
    }
    for (const auto& clip : track.audioClips)
    {
        if (! (clip.startBeat + clip.lengthBeats > scene.startBeat + beatTolerance && clip.startBeat < scene.endBeat - beatTolerance))
            continue;
        slot.filled = true;
        slot.name = scene.name;
        slot.audioFile = clip.file;
        // A clip already running when the scene begins is entered part-way: started at beat 0,
        // with the scene at beat 16 and 120 bpm, it skips 16 * 0.5 = 8 more seconds.
        slot.offsetSec = clip.offsetSec + (clip.startBeat < scene.startBeat ? (scene.startBeat - clip.startBeat) * secondsPerBeat : 0.0);
        slot.sourceBpm = clip.sourceBpm;
        break;
    }
    return slot;
}
} // namespace

LauncherSeed seedLauncherSong (const Song& source)
{
    LauncherSeed seed { source, 0, 0 };
    // Leaves before anything is cleared, so existing scene names survive.
    if (source.tracks.empty())
        return seed;

    auto& song = seed.song;
    const auto scenes = scenesOf (source);
    // Audio offsets by the base tempo alone (the tempo map is not consulted);
    // slow or broken tempos count as 40 bpm.
    const double secondsPerBeat = source.bpm > 40.0 ? 60.0 / source.bpm : 1.5;

    // Old scenes and slots must go first, or the appended ones would not line up by index.
    song.scenes.clear();
    for (auto& t : song.tracks)
        t.slots.clear();

    for (const auto& scene : scenes)
    {
        song.scenes.add (scene.name);
        for (auto& t : song.tracks)
        {
            t.slots.push_back (slotFor (t, scene, secondsPerBeat));
            seed.slots += t.slots.back().filled ? 1 : 0;
        }
    }
    seed.scenes = (int) scenes.size();
    return seed;
}
} // namespace mivodaw

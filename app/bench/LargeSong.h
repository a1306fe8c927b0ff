/*
 * Builds one song value in memory and writes no file; the caller saves or loads it. The flag
 * chooses how the notes are held: written out on each track, or as clips of one shared pattern
 * that a trip through the song's var form turns into a loaded song. Names, gains and effects
 * follow from the track index, and the rest comes from one seeded generator, so two calls with the
 * same flag give equal songs.
 */
#pragma once
// bench_song's large song (64 tracks x 4,000 notes, automation on every
// track, three sections, a master gain lane), shared by the benchmarks that
// measure against it.
#include "song/SongFile.h"

namespace mivodaw::bench
{
inline constexpr int numTracks = 64;
inline constexpr int notesPerTrack = 4000;

inline Song makeLargeSong (bool withPatterns)
{
    // The fixed seed keeps runs comparable. Draws are taken in track order, so adding or moving
    // one changes the values after it.
    juce::Random random (1234);
    Song song;
    song.bpm = 128;
    song.lengthBars = 1000;
    song.key = "F minor";
    song.sections = { { "Intro", 0 }, { "Verse", 16 }, { "Drop", 32 } };
    song.buses = { { "verb", -3, {}, {} } };
    song.buses[0].fx.resize (1);
    song.buses[0].fx[0].id = "fx_reverb";
    song.automation = { { "masterGainDb", { { 0, -6, 0 }, { 64, 0, 0 } } } };

    if (withPatterns)
    {
        SongPattern p;
        p.id = "groove";
        p.lengthBeats = 4;
        // Sixteen sixteenth notes fill the 4 beats, the last starting at 3.75; velocities climb
        // from 0.5 to 0.95.
        for (int i = 0; i < 16; ++i)
            p.notes.push_back ({ i * 0.25, 0.25, 36 + i % 12, 0.5 + 0.03 * i, 1.0, {} });
        song.patterns.push_back (p);
    }

    for (int t = 0; t < numTracks; ++t)
    {
        SongTrack track;
        track.name = "Track " + juce::String (t + 1);
        track.sourceRef = "supersaw";
        track.gainDb = -6.0 + 0.1 * t;
        // Nine positions from -0.5 to 0.5: track 0 gets -0.5, track 4 the centre, track 9 -0.5
        // again.
        track.pan = (t % 9 - 4) * 0.125;
        track.params["cutoff"] = 0.5f + 0.001f * (float) t;
        track.fx.resize (2);
        track.fx[0].id = "fx_comp";
        track.fx[1].type = "eq";
        track.fx[1].id = "eq";
        track.fx[1].params["low"] = -1.5f;
        track.sends = { { "verb", -12.0, false } };

        for (const char* target : { "gainDb", "pan", "fx[0].mix" })
        {
            SongAuto lane;
            lane.target = target;
            // The jitter is below one beat and the spacing is 16, so the points stay in time
            // order.
            for (int p = 0; p < 64; ++p)
                lane.points.push_back ({ p * 16.0 + random.nextDouble(), random.nextDouble(), p % 4 == 0 ? 0.5 : 0.0 });
            track.automation.push_back (lane);
        }

        if (withPatterns)
        {
            // 4000 / 16 gives 250 passes of the 16-note groove, 1,000 beats in all, the same span
            // as the written-out notes.
            track.clips.push_back ({ "groove", 0, notesPerTrack / 16, {} });
        }
        else
        {
            track.notes.reserve (notesPerTrack);
            // Starts are jittered by less than 0.01 beat on a 0.25 grid, so they stay sorted,
            // while lengths up to 0.5 let neighbours overlap.
            for (int n = 0; n < notesPerTrack; ++n)
                track.notes.push_back ({ n * 0.25 + random.nextDouble() * 0.01, 0.1 + random.nextDouble() * 0.4,
                                         24 + random.nextInt (80), random.nextDouble(), n % 10 == 0 ? 0.5 : 1.0, {} });
        }
        song.tracks.push_back (std::move (track));
    }

    if (withPatterns)
    {
        // Expand the clips as a load does, so the saved song folds them again.
        Song loaded;
        songFromVar (songToVar (song), loaded);
        return loaded;
    }
    return song;
}

} // namespace mivodaw::bench

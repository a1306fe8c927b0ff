#pragma once
// The live launcher seeded from the arranged song: one scene per section
// (four equal parts when no section spans anything), and on every track one
// slot per scene holding what the track plays there: its notes that start in
// the scene, else a piece of its first audio clip that overlaps it. Pure.
#include "song/Song.h"

namespace mivodaw
{
struct LauncherSeed
{
    Song song;     // the song with its scene names and every track's slots replaced
    int scenes = 0;
    int slots = 0; // slots that received notes or audio
};

// The seeded song. A song without tracks comes back as it is (no scenes counted).
LauncherSeed seedLauncherSong (const Song&);
} // namespace mivodaw

// Placing a loop variation into the song: the loop's tracks follow the
// song's, renamed, their notes repeated every loop length until the song ends.
#include "lanes/LoopPlacing.h"
#include <gtest/gtest.h>

using namespace mivodaw;

namespace
{
SongNote loopNote (double start, double len, int pitch)
{
    SongNote n;
    n.start = start;
    n.len = len;
    n.pitch = pitch;
    return n;
}
} // namespace

TEST (LoopPlacing, TracksAreAppendedAndTiledAcrossTheSong)
{
    Song song;
    song.tracks.resize (2);
    song.tracks[0].name = "Drums";
    Song loop;
    loop.tracks.resize (2);
    loop.tracks[0].name = "A very long bass name";
    loop.tracks[0].sourceRef = "bass_synth";
    loop.tracks[0].notes = { loopNote (0, 1, 40), loopNote (6.5, 4, 43) }; // the second runs past the loop
    loop.tracks[0].notes[0].id = "pat:x:0:0";
    loop.tracks[1].name = "Pad";                                   // no notes: placed empty

    EXPECT_EQ (lanes::placeLoopTracks (song, loop, 8.0, 20.0), 2);
    ASSERT_EQ (song.tracks.size(), 4u);
    const auto& bass = song.tracks[2];
    EXPECT_EQ (bass.name, "A very long bass nam"); // 20 characters at most
    EXPECT_EQ (bass.sourceRef, "bass_synth");
    std::vector<double> starts;
    for (const auto& n : bass.notes)
        starts.push_back (n.start);
    // Repeats at 0, 8 and 16; 22.5 lies past the song's end, 14.5 does not (and is not cut).
    EXPECT_EQ (starts, (std::vector<double> { 0, 6.5, 8, 14.5, 16 }));
    EXPECT_EQ (bass.notes[3].len, 4.0);
    EXPECT_TRUE (bass.notes[0].id.isEmpty()) << "fresh notes, no pattern's";
    EXPECT_EQ (song.tracks[3].name, "Pad_loop");
    EXPECT_TRUE (song.tracks[3].notes.empty());
}

TEST (LoopPlacing, ALoopOfNoLengthIsPlacedOnce)
{
    Song song;
    Song loop;
    loop.tracks.resize (1);
    loop.tracks[0].notes = { loopNote (1, 1, 50) };
    EXPECT_EQ (lanes::placeLoopTracks (song, loop, 0.0, 32.0), 1);
    ASSERT_EQ (song.tracks.size(), 1u);
    EXPECT_EQ (song.tracks[0].notes.size(), 1u);

    // An empty song takes no notes at all.
    Song empty;
    lanes::placeLoopTracks (empty, loop, 4.0, 0.0);
    EXPECT_TRUE (empty.tracks[0].notes.empty());
}

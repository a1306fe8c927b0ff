// Placing a loop variation into the song: the loop's tracks follow the
// song's, renamed, their notes repeated every loop length until the song ends.
#include "song/LoopPlacing.h"
#include <gtest/gtest.h>

using namespace mivodaw;

namespace
{
// Velocity, chance and id keep SongNote's defaults, so a test that cares about one of them sets it
// afterwards.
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

    // The result counts tracks, not notes, so the noteless Pad counts too. The song's own two
    // tracks keep indexes 0 and 1.
    EXPECT_EQ (placeLoopTracks (song, loop, 8.0, 20.0), 2);
    ASSERT_EQ (song.tracks.size(), 4u);
    const auto& bass = song.tracks[2];
    // The 21-character name loses its last letter and shows no '_loop', while the short Pad below
    // has room for it.
    EXPECT_EQ (bass.name, "A very long bass nam"); // 20 characters at most
    EXPECT_EQ (bass.sourceRef, "bass_synth");
    std::vector<double> starts;
    for (const auto& n : bass.notes)
        starts.push_back (n.start);
    // Repeats at 0, 8 and 16; 22.5 lies past the song's end, 14.5 does not (and is not cut).
    EXPECT_EQ (starts, (std::vector<double> { 0, 6.5, 8, 14.5, 16 }));
    // Index 3 is the copy at 14.5. It sounds until 18.5, across the start of the next repeat at
    // 16, with its 4 beats intact.
    EXPECT_EQ (bass.notes[3].len, 4.0);
    EXPECT_TRUE (bass.notes[0].id.isEmpty()) << "fresh notes, no pattern's";
    EXPECT_EQ (song.tracks[3].name, "Pad_loop");
    EXPECT_TRUE (song.tracks[3].notes.empty());
}

TEST (LoopPlacing, ALoopOfNoLengthIsNeverTiled)
{
    Song song;
    Song loop;
    loop.tracks.resize (1);
    loop.tracks[0].notes = { loopNote (1, 1, 50) };
    // Steps of zero or less would never reach the song's end, and NaN fails every ordered
    // comparison, so a plain 'beats <= 0' test would let it through. The three rounds share one
    // song: a track left by one would show in the next.
    for (double beats : { 0.0, -4.0, std::numeric_limits<double>::quiet_NaN() })
    {
        EXPECT_EQ (placeLoopTracks (song, loop, beats, 32.0), 0) << beats;
        EXPECT_TRUE (song.tracks.empty());
    }
    // An empty song takes no notes at all.
    Song empty;
    // The track itself is still added, or the index below would be out of range; with a length of
    // 0 the note at 1 already starts too late.
    placeLoopTracks (empty, loop, 4.0, 0.0);
    EXPECT_TRUE (empty.tracks[0].notes.empty());
}

TEST (LoopPlacing, BarsTileIntoTheSong)
{
    struct Case
    {
        // Copies start at multiples of loopBeats, and a note is kept while its start lies before
        // songBeats. With 12 into 16 the second copy gives 12, 15.5 and 17, and 17 is dropped.
        double loopBeats, songBeats;
        std::vector<double> loopStarts, starts;
    } cases[] = {
        { 4.0, 32.0, { 0, 3.5 }, { 0, 3.5, 4, 7.5, 8, 11.5, 12, 15.5, 16, 19.5, 20, 23.5, 24, 27.5, 28, 31.5 } }, // 1 bar into 8
        { 12.0, 16.0, { 0, 3.5, 5 }, { 0, 3.5, 5, 12, 15.5 } }, // 3 bars into 4: the second copy from 0 and 12
    };
    for (const auto& c : cases)
    {
        Song song;
        Song loop;
        loop.tracks.resize (1);
        loop.tracks[0].name = "Bass Synth Heavy Line";
        for (double start : c.loopStarts)
            loop.tracks[0].notes.push_back (loopNote (start, 1, 40));
        loop.tracks[0].notes[0].chance = 0.5;
        placeLoopTracks (song, loop, c.loopBeats, c.songBeats);
        std::vector<double> starts;
        for (const auto& n : song.tracks[0].notes)
            starts.push_back (n.start);
        EXPECT_EQ (starts, c.starts) << c.loopBeats;
        EXPECT_EQ (song.tracks[0].name, "Bass Synth Heavy Lin");
        EXPECT_EQ (song.tracks[0].notes[0].chance, 1.0) << "fresh copies play always";
    }
    // The last copy of a one-bar loop keeps its length past the end.
    Song song;
    Song loop;
    loop.tracks.resize (1);
    loop.tracks[0].notes = { loopNote (3.5, 2, 43) };
    // The eighth copy begins at 28, so its note starts at 31.5 and rings to 33.5, beyond beat 32.
    placeLoopTracks (song, loop, 4.0, 32.0);
    EXPECT_EQ (song.tracks[0].notes.back().start, 31.5);
    EXPECT_EQ (song.tracks[0].notes.back().len, 2.0);
}

TEST (LoopPlacing, ScenesReuseTheirTracksAndSlotsMakeTheirScenes)
{
    Song song;
    song.tracks.resize (1);
    song.tracks[0].name = "Drums";
    Song loop;
    loop.tracks.resize (2);
    loop.tracks[0].name = "kick";
    loop.tracks[0].notes = { loopNote (0, 1, 36) };
    loop.tracks[0].notes[0].chance = 0.5;
    loop.tracks[1].name = "hat";
    loop.tracks[1].notes = { loopNote (0.5, 0.25, 42) };

    // The return value is the new scene's index. Scene names are cut to 14 characters, as
    // 'dark_techno-12' shows.
    EXPECT_EQ (placeLoopAsScene (song, loop, "dark_techno-1219-1200-1", 8.0), 0);
    EXPECT_EQ (placeLoopAsScene (song, loop, "again", 8.0), 1);
    ASSERT_EQ (song.tracks.size(), 3u) << "the second scene reuses the same tracks";
    EXPECT_EQ (song.scenes[0], "dark_techno-12");
    EXPECT_EQ (song.tracks[1].slots.size(), 2u);
    EXPECT_TRUE (song.tracks[1].slots[1].filled);
    EXPECT_EQ (song.tracks[1].slots[1].lengthBeats, 8.0);
    EXPECT_EQ (song.tracks[1].slots[0].notes[0].chance, 0.5) << "scene notes are copied as they are";
    EXPECT_TRUE (song.tracks[1].notes.empty());
    // A track is reused only when name and sourceRef both match. The kick now needs a new track
    // while the hat still finds its own, hence 4 and not 5.
    loop.tracks[0].sourceRef = "other_kick";
    placeLoopAsScene (song, loop, "third", 8.0);
    EXPECT_EQ (song.tracks.size(), 4u) << "a different sound on a same-named track gets its own";

    Song one;
    one.tracks.resize (2);
    one.scenes = { "Scene 1" };
    // Slot 3 needs four scenes, so three numbered ones are added after 'Scene 1', and the track
    // gets unfilled slots 0 to 2 in front.
    fillSlotFromLoop (one, 1, 3, loop, "a very long crate loop", 4.0);
    EXPECT_EQ (one.scenes.joinIntoString (","), "Scene 1,Scene 2,Scene 3,Scene 4");
    ASSERT_EQ (one.tracks[1].slots.size(), 4u);
    EXPECT_EQ (one.tracks[1].slots[3].name, "a very long cr");
    EXPECT_EQ (one.tracks[1].slots[3].notes.size(), 2u) << "every loop track merged";
    EXPECT_FALSE (one.tracks[1].slots[0].filled);
    const auto before = one.tracks.size();
    fillSlotFromLoop (one, 7, 0, loop, "x", 4.0);
    EXPECT_EQ (one.tracks.size(), before) << "a track outside the song: nothing";
}

TEST (LoopPlacing, ALoopDroppedOnALaneStartsAtItsBar)
{
    Song song;
    song.lengthBars = 4;
    song.tracks.resize (2);
    song.tracks[1].name = "Kick 2";
    Song loop;
    loop.tracks.resize (2);
    loop.tracks[0].name = "bass";
    loop.tracks[0].notes = { loopNote (0, 1, 40), loopNote (1, 1, 40), loopNote (2, 1, 40) };
    loop.tracks[1].name = "kick";
    loop.tracks[1].notes = { loopNote (0, 1, 36), loopNote (0.5, 1, 36) };

    EXPECT_EQ (barStartBeat (song, 6.7), 4.0);
    EXPECT_EQ (barStartBeat (song, -3.0), 0.0);
    // A name match beats the note count: the kick with 2 notes is taken over the bass with 3, and
    // pitch 36 confirms it. Beat 4 opens the second bar, so barNumber counts from 1.
    auto d = dropLoopOnTrack (song, 1, loop, barStartBeat (song, 6.7), 16.0);
    EXPECT_EQ (d.result, LaneDrop::Result::placed);
    EXPECT_EQ (d.barNumber, 2);
    EXPECT_EQ (d.notes, 2) << "'kick' matches 'Kick 2'";
    EXPECT_EQ (song.tracks[1].notes[0].pitch, 36);

    // At the song's end only what starts in the last quarter beat lands.
    d = dropLoopOnTrack (song, 0, loop, 40.0, 16.0);
    // Beat 40 is pulled back to 16 - 0.25 = 15.75. The bass notes would land at 15.75, 16.75 and
    // 17.75, and only the first starts before 16.
    EXPECT_EQ (d.notes, 1) << "the track with most notes, from 15.75";
    EXPECT_EQ (song.tracks[0].notes[0].start, 15.75);

    Song empty;
    empty.tracks.resize (1);
    // The two refusals are tested apart: here the track exists and the loop has no notes, below
    // the loop has notes and index 2 is one past the last track.
    EXPECT_EQ (dropLoopOnTrack (song, 0, empty, 0.0, 16.0).result, LaneDrop::Result::emptyLoop);
    EXPECT_EQ (dropLoopOnTrack (song, 2, loop, 0.0, 16.0).result, LaneDrop::Result::noTrack);
}

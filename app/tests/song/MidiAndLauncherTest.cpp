// Two pure steps of the song sessions: a dropped MIDI file read as notes, and
// the live launcher seeded from the arranged song.
#include "SongTestSupport.h"
#include "Support/MidiBytes.h"
#include "song/LauncherSeed.h"
#include "song/MidiNotes.h"

using namespace mivodaw;
using Outcome = MidiFileNotes::Outcome;

TEST (MidiDropNotes, TicksBecomeBeatsFromTheDropBeat)
{
    // The arguments of oneNoteFile are on tick, off tick (-1 for none), velocity and ticks per
    // quarter, 480 unless given. First case: on at 480 / 480 = beat 1, plus the drop at 4 gives 5;
    // (960 - 480) / 480 gives the length 1.
    struct Case
    {
        const char* what;
        juce::MemoryBlock bytes;
        double dropBeat;
        // len and vel have floors: 10 / 960 is about 0.01 beats and 1 / 127 about 0.008, and both
        // come out as 0.05.
        double start, len, vel;
    };
    const Case cases[] {
        { "one beat at 480 per quarter, dropped at 4", test::oneNoteFile (480, 960, 100), 4.0, 5.0, 1.0, 100.0 / 127.0 },
        { "no note-off: a quarter of a beat", test::oneNoteFile (0, -1, 100), 0.0, 0.0, 0.25, 100.0 / 127.0 },
        { "10 ticks at 960: raised to 0.05", test::oneNoteFile (960, 970, 100, 960), 0.0, 1.0, 0.05, 100.0 / 127.0 },
        // The reader puts an off before an on of the same tick: that note has no off.
        { "an off at the on's tick", test::oneNoteFile (480, 480, 100), 0.0, 1.0, 0.25, 100.0 / 127.0 },
        { "velocity 1 reads 0.05", test::oneNoteFile (0, 480, 1), 0.0, 0.0, 1.0, 0.05 },
        { "velocity 127 reads 1", test::oneNoteFile (0, 480, 127), 8.0, 8.0, 1.0, 1.0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto read = notesFromMidiFile (c.bytes, c.dropBeat);
        ASSERT_EQ (read.outcome, Outcome::notes);
        ASSERT_EQ (read.notes.size(), 1u);
        const auto& n = read.notes[0];
        EXPECT_DOUBLE_EQ (n.start, c.start);
        EXPECT_NEAR (n.len, c.len, 1e-12);
        EXPECT_NEAR (n.vel, c.vel, 1e-12);
        EXPECT_EQ (n.pitch, 60);
        EXPECT_EQ (n.chance, 1.0);
        EXPECT_TRUE (n.id.isEmpty());
    }
}

TEST (MidiDropNotes, ANoteSoundedAgainEndsThereAndTracksComeInFileOrder)
{
    // 60 sounds at 0 and again at 240 before any off; 64 on another channel
    // is its own note; the last 60 ends at its off.
    const auto bytes = test::midiFileBytes ({ { 0, 60, 90 }, { 0, 64, 80, 2 }, { 240, 60, 70 }, { 480, 60, 0 }, { 960, 64, 0, 2 } });
    // At 480 ticks per quarter the first 60 is ended by its own repeat at 240, so it lasts 0.5
    // beats, and the repeat runs to 480, another 0.5. The 64 lasts 960 / 480 = 2. Notes come in
    // the order they start: the 64 ends last and still stands second.
    const auto read = notesFromMidiFile (bytes, 0.0);
    ASSERT_EQ (read.outcome, Outcome::notes);
    ASSERT_EQ (read.notes.size(), 3u);
    EXPECT_EQ (read.notes[0].pitch, 60);
    EXPECT_DOUBLE_EQ (read.notes[0].len, 0.5);
    EXPECT_EQ (read.notes[1].pitch, 64);
    EXPECT_DOUBLE_EQ (read.notes[1].len, 2.0);
    EXPECT_EQ (read.notes[2].pitch, 60);
    EXPECT_DOUBLE_EQ (read.notes[2].start, 0.5);
    EXPECT_DOUBLE_EQ (read.notes[2].len, 0.5);
}

// Files that are not MIDI, are cut short, lie about their chunks, are too
// big, count in SMPTE frames or hold no note: each is told apart, none throws.
TEST (MidiDropNotes, HostileFilesAreRefusedWithTheirReason)
{
    const auto good = test::oneNoteFile (0, 480);
    juce::MemoryBlock truncated (good.getData(), good.getSize() - 5);
    // One byte over the limit and zero-filled, with a whole valid file copied to its front, so it
    // begins as a readable file does and the size is what tells it apart.
    juce::MemoryBlock oversized (maxMidiFileBytes + 1, true);
    oversized.copyFrom (good.getData(), 0, good.getSize());
    juce::MemoryBlock binary (4096);
    juce::Random rng (7);
    for (size_t i = 0; i < binary.getSize(); ++i)
        binary[i] = (char) rng.nextInt (256);
    juce::MemoryBlock noteOnly;
    noteOnly.append ("MThd", 4);
    struct Case
    {
        const char* what;
        juce::MemoryBlock bytes;
        Outcome outcome;
    };
    // 0x7fffffff is the largest signed 32-bit length and 0xffffffff would be -1 if read as signed,
    // so the two claims cover both sides of the sign. The last two cases are noNotes rather than
    // unreadable: the file can be read, but a lone off makes no note.
    const Case cases[] {
        { "SMPTE time", test::oneNoteFile (0, 480, 100, 0), Outcome::unreadable },
        { "truncated", truncated, Outcome::unreadable },
        { "a chunk claiming 2 GB", test::lyingChunkFile (0x7fffffffu), Outcome::unreadable },
        { "a chunk claiming 4 GB", test::lyingChunkFile (0xffffffffu), Outcome::unreadable },
        { "over 16 MiB", oversized, Outcome::unreadable },
        { "random bytes", binary, Outcome::unreadable },
        { "a header cut after its tag", noteOnly, Outcome::unreadable },
        { "empty", juce::MemoryBlock(), Outcome::unreadable },
        { "no notes", test::midiFileBytes ({}), Outcome::noNotes },
        { "only a note-off", test::midiFileBytes ({ { 0, 60, 0 } }), Outcome::noNotes },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto read = notesFromMidiFile (c.bytes, 0.0);
        EXPECT_EQ (read.outcome, c.outcome);
        EXPECT_TRUE (read.notes.empty());
    }
}

//==============================================================================
namespace
{
Song launcherSong (double lengthBars, std::vector<SongSection> sections, int tracks = 1)
{
    Song s;
    s.lengthBars = lengthBars;
    s.sections = std::move (sections);
    for (int i = 0; i < tracks; ++i)
    {
        SongTrack t;
        t.name = "T" + juce::String (i);
        s.tracks.push_back (t);
    }
    return s;
}

std::vector<double> sceneLengths (const LauncherSeed& seed)
{
    // The lengths are read from track 0, so the seed must have a track. Unfilled slots carry their
    // scene's length too, which is why songs without notes will do here.
    std::vector<double> lengths;
    for (const auto& slot : seed.song.tracks[0].slots)
        lengths.push_back (slot.lengthBeats);
    return lengths;
}
} // namespace

TEST (LauncherSeeding, ScenesFollowTheSectionsElseFourEqualParts)
{
    struct Case
    {
        const char* what;
        Song song;
        juce::StringArray names;
        std::vector<double> lengths;
    };
    // A scene lasts until the next section's bar, or the song's end, at 4 beats a bar; a span of
    // no or negative length gives no scene. In the third case A runs from 2 back to 1, B from 1 to
    // 8 is 7 bars = 28 beats, and C starts at the end. 'Part 3' takes its number from the
    // section's place in the list, not from the scenes made so far.
    const Case cases[] {
        { "two 32-beat scenes", launcherSong (16, { { "Intro", 0 }, { "Drop", 8 } }), { "Intro", "Drop" }, { 32, 32 } },
        { "sections 0, 4, 4: the second is skipped, the unnamed third is Part 3",
          launcherSong (12, { { "A", 0 }, { "B", 4 }, { "", 4 } }), { "A", "Part 3" }, { 16, 32 } },
        { "a section at the end and one going backwards are skipped",
          launcherSong (8, { { "A", 2 }, { "B", 1 }, { "C", 8 } }), { "B" }, { 28 } },
        { "6 bars without sections", launcherSong (6, {}), { "Part 1", "Part 2", "Part 3", "Part 4" }, { 6, 6, 6, 6 } },
        { "0 bars count as one", launcherSong (0, {}), { "Part 1", "Part 2", "Part 3", "Part 4" }, { 1, 1, 1, 1 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto seed = seedLauncherSong (c.song);
        EXPECT_EQ (seed.song.scenes, c.names);
        EXPECT_EQ (seed.scenes, c.names.size());
        EXPECT_EQ (sceneLengths (seed), c.lengths);
    }

    // Bars are turned into beats through the meter: two bars of 3/4 are 6 beats, where 4/4 would
    // give 8.
    auto threeFour = launcherSong (4, { { "A", 0 }, { "B", 2 } });
    threeFour.meterMap.push_back ({ 0, 3, 4 });
    EXPECT_EQ (sceneLengths (seedLauncherSong (threeFour)), (std::vector<double> { 6, 6 }));
}

TEST (LauncherSeeding, SlotsTakeTheNotesStartingInTheSceneElseAPieceOfAudio)
{
    auto song = launcherSong (4, {}, 3); // four scenes of 4 beats
    song.bpm = 120;
    // These fall in scenes 1, 2 and 3. The first rings past its scene's end at 4, and the second
    // lies 5e-7 before beat 4, close enough to count as the next scene's.
    song.tracks[0].notes = { test::note (0.5, 6.0, 60, 0.7, "pat:p:0:0"), test::note (3.9999995, 1, 62, 0.5),
                             test::note (8, 1, 64, 0.9) };
    song.tracks[0].notes[0].chance = 0.5;
    SongAudioClip clip;
    clip.file = "loops/a.wav";
    clip.startBeat = 0;
    clip.lengthBeats = 32;
    clip.offsetSec = 0.5;
    clip.sourceBpm = 98;
    song.tracks[1].audioClips = { clip };
    song.tracks[2].audioClips = { clip };
    song.tracks[2].notes = { test::note (13, 1, 40, 1) };

    const auto seed = seedLauncherSong (song);
    ASSERT_EQ (seed.scenes, 4);
    const auto& first = seed.song.tracks[0].slots;
    ASSERT_EQ (first.size(), 4u);
    ASSERT_EQ (first[0].notes.size(), 1u);
    EXPECT_EQ (first[0].notes[0], (SongNote { 0.5, 6.0, 60, 0.7, 0.5, {} })); // its length kept, its origin gone
    ASSERT_EQ (first[1].notes.size(), 1u); // 3.9999995 falls into the next scene
    // Starts are made relative to the scene, here 3.9999995 - 4, and the tiny negative remainder
    // is not clamped to 0.
    EXPECT_NEAR (first[1].notes[0].start, -5e-7, 1e-12);
    EXPECT_TRUE (first[1].filled);
    EXPECT_EQ (first[1].name, "Part 2");
    EXPECT_EQ (first[2].notes.size(), 1u);
    // No note starts in the last scene, yet its slot exists, so slot and scene indexes stay equal.
    // It is unfilled and unnamed but has the scene's length.
    EXPECT_FALSE (first[3].filled);
    EXPECT_TRUE (first[3].name.isEmpty());
    EXPECT_EQ (first[3].lengthBeats, 4);
    EXPECT_EQ (first[3].followChance, 1.0);

    const auto& audio = seed.song.tracks[1].slots;
    ASSERT_EQ (audio.size(), 4u);
    EXPECT_TRUE (audio[3].filled);
    EXPECT_EQ (audio[3].audioFile, "loops/a.wav");
    // Scene 4 starts 12 beats into the clip, and at the song's 120 BPM a beat is 0.5 s, so the
    // offset is 0.5 + 6 = 6.5 s. sourceBpm is passed on and plays no part in it.
    EXPECT_DOUBLE_EQ (audio[3].offsetSec, 0.5 + 12 * 0.5);
    EXPECT_EQ (audio[3].sourceBpm, 98);
    EXPECT_TRUE (audio[3].notes.empty());
    EXPECT_TRUE (seed.song.tracks[2].slots[3].notes.size() == 1 && seed.song.tracks[2].slots[3].audioFile.isEmpty()); // notes win

    // Track 0 fills three scenes, track 1 all four with audio, and track 2 three with audio and
    // the last with its note.
    EXPECT_EQ (seed.slots, 3 + 4 + 4);
}

TEST (LauncherSeeding, AudioOffsetsByTheBaseTempoWithAFortyBpmFloor)
{
    struct Case
    {
        double bpm, offset;
    };
    // Scene B starts at beat 16, and 16 * 60 / 120 = 8 s. Below 40 BPM the floor holds, so 30 and
    // 0 both give 16 * 60 / 40 = 24.
    for (const auto& c : { Case { 120, 8 }, Case { 30, 24 }, Case { 40, 24 }, Case { 0, 24 } })
    {
        SCOPED_TRACE (c.bpm);
        auto song = launcherSong (16, { { "A", 0 }, { "B", 4 }, { "C", 8 } });
        song.bpm = c.bpm;
        // At 200 BPM the first case's offset would be 4.8 s instead of 8.
        song.tempoMap.push_back ({ 0, 200, 1.0 }); // not consulted
        SongAudioClip clip;
        clip.file = "x.wav";
        // The clip ends exactly at beat 32, where scene C starts; touching does not count as
        // overlapping.
        clip.lengthBeats = 32;
        song.tracks[0].audioClips = { clip };
        const auto seed = seedLauncherSong (song);
        ASSERT_EQ (seed.song.tracks[0].slots.size(), 3u);
        EXPECT_DOUBLE_EQ (seed.song.tracks[0].slots[1].offsetSec, c.offset); // the scene at beat 16
        EXPECT_FALSE (seed.song.tracks[0].slots[2].filled);                 // the clip has ended
    }
}

TEST (LauncherSeeding, TheStatusCountsScenesAndFilledSlotsAndAnEmptySongStaysAsItIs)
{
    auto song = launcherSong (12, { { "A", 0 }, { "B", 4 }, { "C", 8 } }, 2);
    // With scenes of 16 beats, track 0 fills the first two and track 1 the third through its note
    // at 33, so 3 of the 6 slots are filled.
    song.tracks[0].notes = { test::note (0, 1, 60, 1), test::note (16, 1, 60, 1) };
    song.tracks[1].notes = { test::note (33, 1, 60, 1) };
    const auto seed = seedLauncherSong (song);
    EXPECT_EQ (seed.scenes, 3);
    EXPECT_EQ (seed.slots, 3);

    // Without tracks the song is handed back as it came: its section would have named a scene 'A',
    // yet 'kept' stays and the count is 0.
    auto empty = launcherSong (8, { { "A", 0 } }, 0);
    empty.scenes = { "kept" };
    const auto same = seedLauncherSong (empty);
    EXPECT_EQ (same.song.scenes, empty.scenes);
    EXPECT_EQ (same.scenes, 0);
}

// Files dropped on the window, route by route: a MIDI file's notes on the
// lane (or a new track) and selected, a song file opened (a copy taken in
// from outside the songs folder), a loop laid on a lane, a Faust voice for
// a lane, a project handed to its importer, and an imported song's tracks
// joined into the open song. Each refusal is one line, the song untouched
// and no undo step.
#include "EditingTestSupport.h"
#include "Support/MidiBytes.h"
#include "editing/FileDrops.h"
#include "song/MidiNotes.h"
#include "studio/SongJournal.h"

using namespace mivodaw;
using mivodaw::test::namedTracks;

namespace
{
// Runs the drop routes with hooks that only record. Each call leaves a string, a pair or a count
// that a test can compare, so no importer is started and no audio is read. Only freshSongFile does
// real work, since the song route needs a path it can write to.
struct FileDropFixture : test::EditingFixture
{
    juce::File drops = test::makeTempFolder ("drops");
    std::vector<std::pair<int, juce::String>> notices;
    juce::StringArray imports, audio;
    int scrollSyncs = 0;
    editing::FileDropHooks hooks;

    FileDropFixture()
    {
        hooks.root = root;
        // The level is kept beside the text because the tests also check it: the refusals below
        // that raise a card are expected at level 2.
        hooks.notify = [this] (int level, const juce::String& t) { notices.emplace_back (level, t); };
        // A WAV dropped on lane 0 at beat 5.5 is recorded as "h.wav@0:5.5", so one string
        // comparison covers the file, the lane and the beat.
        hooks.importAudio = [this] (const juce::File& f, int lane, double beat)
        { audio.add (f.getFileName() + "@" + juce::String (lane) + ":" + juce::String (beat)); };
        hooks.startImporter = [this] (const juce::File& f, const juce::String& tool)
        {
            imports.add (f.getFullPathName() + "|" + tool);
            return true;
        };
        // Gives the first name not yet taken in the songs folder. With demo.json there, "demo"
        // becomes demo_2.json, and with both there demo_3.json; an existing song is never handed
        // out.
        hooks.freshSongFile = [this] (const juce::String& name)
        {
            auto f = root.getChildFile ("songs/" + name + ".json");
            for (int n = 2; f.exists(); ++n)
                f = root.getChildFile ("songs/" + name + "_" + juce::String (n) + ".json");
            return f;
        };
        hooks.syncHorizontalScroll = [this] { ++scrollSyncs; };
        hooks.leaveStage = [this] { ++stageLeaves; };
    }
    int stageLeaves = 0;

    juce::File write (const juce::String& name, const juce::MemoryBlock& bytes)
    {
        const auto f = drops.getChildFile (name);
        EXPECT_TRUE (f.replaceWithData (bytes.getData(), bytes.getSize()));
        return f;
    }
    juce::File write (const juce::String& name, const juce::String& text)
    {
        const auto f = drops.getChildFile (name);
        EXPECT_TRUE (f.replaceWithText (text));
        return f;
    }
    // Takes the same entry point for every kind of file, so a test picks its route only through
    // the file's name and contents and through the lane. A lane of -1 means off the lanes.
    void drop (const juce::File& f, int lane, double beat) { editing::importMediaFiles (ctx, f, lane, beat, hooks); }

    // The song as it stands, to tell that a refusal changed nothing.
    juce::String state() const { return songToText (session.song); }
};
} // namespace

TEST_F (FileDropFixture, MidiNotesLandFromTheBarsStartSelectedOnTheLaneOrANewTrack)
{
    struct Case
    {
        const char* what;
        juce::MemoryBlock bytes;
        const char* file;
        int lane;
        double beat;
        const char* track;   // the track that gets the note
        double start, len, vel;
        const char* summary;
    };
    // In the first case beat 6.5 falls in the 4/4 bar that starts at 4.0, and tick 480 at 480 a
    // quarter adds one beat: start 5.0, length (960 - 480) / 480 = 1.0. The short case has a
    // length of 10 / 960 and a velocity of 1 / 127, both under 0.05, and both are raised to that
    // floor. The loose case, whose end is given as -1, expects a quarter beat.
    const Case cases[] {
        { "480 to 960 at 480 a quarter, at 6.5 on lane 2", test::oneNoteFile (480, 960, 100), "riff.mid", 2, 6.5, "C", 5.0, 1.0,
          100.0 / 127.0, "riff.mid merged at beat 4.0" },
        { "off the lanes: a new pluck2 track named after the file", test::oneNoteFile (480, 960, 100),
          "a rather long riff name that goes on.mid", -1, 6.5, "a rather long riff name ", 5.0, 1.0, 100.0 / 127.0,
          "a rather long riff name that goes on.mid merged at beat 4.0" },
        { "past the tracks is off the lanes too", test::oneNoteFile (0, -1, 127), "loose.midi", 7, 0.0, "loose", 0.0, 0.25, 1.0,
          "loose.midi merged at beat 0.0" },
        { "10 ticks at 960, velocity 1", test::oneNoteFile (0, 10, 1, 960), "short.mid", 0, 17.9, "A", 16.0, 0.05, 0.05,
          "short.mid merged at beat 16.0" },
        { "a negative beat counts as 0", test::oneNoteFile (0, 480, 64), "neg.mid", 1, -3.0, "B", 0.0, 1.0, 64.0 / 127.0,
          "neg.mid merged at beat 0.0" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Opened anew for each case, so there are three tracks every time and a new one must come
        // at index 3.
        open (namedTracks ({ "A", "B", "C" }, 8));
        const auto depth = undoDepth();
        drop (write (c.file, c.bytes), c.lane, c.beat);

        int t = -1;
        // Found by name and not by lane, so a note that landed on the wrong track fails the size
        // check below.
        for (size_t i = 0; i < song().tracks.size(); ++i)
            if (song().tracks[i].name == c.track)
                t = (int) i;
        ASSERT_GE (t, 0);
        const auto& track = song().tracks[(size_t) t];
        ASSERT_EQ (track.notes.size(), 1u);
        EXPECT_DOUBLE_EQ (track.notes[0].start, c.start);
        EXPECT_NEAR (track.notes[0].len, c.len, 1e-12);
        EXPECT_NEAR (track.notes[0].vel, c.vel, 1e-12);
        // The same condition as for a drop off the lanes: below zero or past the last of the three
        // tracks. The long file name is cut after 24 characters, which here leaves the space at
        // its end in the track's name.
        if (c.lane < 0 || c.lane >= 3)
        {
            EXPECT_EQ (t, 3);
            EXPECT_EQ (track.sourceRef, "pluck2");
            EXPECT_EQ (track.sourceKind, "faust");
            EXPECT_LE (track.name.length(), 24);
        }
        EXPECT_EQ (selection.noteSelection.size(), 1u);
        EXPECT_TRUE (selection.notesOf (t).contains (0));
        EXPECT_EQ (undoDepth(), depth + 1);
        EXPECT_EQ (lastStatus(), "THE THRESHOLD: 1 notes -> " + juce::String (c.track) + " (selected - grab the block to place them)");
        EXPECT_EQ (lastReceipt()["tool"].toString(), "hand.drop_midi");
        EXPECT_EQ (lastReceipt()["summary"].toString(), c.summary);
        EXPECT_EQ (namesOf (lastReceipt()), juce::StringArray { c.track });
        // Nothing in the test saves, so an equal file shows that the drop wrote the song itself.
        EXPECT_EQ (songToText (onDisk()), state()) << "written at once";
    }
}

TEST_F (FileDropFixture, MidiNotesPastTheEndLengthenTheSongAndBarsFollowTheMeter)
{
    auto s = namedTracks ({ "A" }, 4);
    s.meterMap.push_back ({ 0, 3, 4 });
    open (s);
    // The song is 4 * 3 = 12 beats long, so the drop is already past its end. Tick 960 is two
    // beats after the bar's start at 12, which gives 14. The length is what tells the meters
    // apart: 16 beats would fill just 4 bars of 4/4, but 16 / 3 rounds up to 6 bars of 3/4.
    drop (write ("late.mid", test::oneNoteFile (960, 1920)), 0, 13.5); // bar 4 of 3/4 starts at beat 12
    ASSERT_EQ (song().tracks[0].notes.size(), 1u);
    EXPECT_DOUBLE_EQ (song().tracks[0].notes[0].start, 14.0);
    EXPECT_EQ (song().lengthBars, 6); // the note ends at beat 16: into bar 6
}

TEST_F (FileDropFixture, BrokenAndEmptyMidiFilesAreRefusedWithOneLine)
{
    // One byte more than the limit, with a readable file copied to its front, so that the size is
    // what the refusal has to rest on.
    juce::MemoryBlock oversized (maxMidiFileBytes + 1, true);
    const auto good = test::oneNoteFile (0, 480);
    oversized.copyFrom (good.getData(), 0, good.getSize());
    // Without its last 6 bytes the track chunk is shorter than the length it states.
    juce::MemoryBlock truncated (good.getData(), good.getSize() - 6);
    struct Case
    {
        const char* file;
        juce::MemoryBlock bytes;
        bool card; // an error card, else the status line
        const char* line;
    };
    // A file that can't be read raises a card, while one that reads well but holds no note gets
    // only the status line. The chunk length 0x80000000 is 2147483648, one more than a signed
    // 32-bit int can hold, so a reader that stored it in one would see a negative size.
    const Case cases[] {
        { "smpte.mid", test::oneNoteFile (0, 480, 100, 0), true, "can't read smpte.mid" },
        { "cut.mid", truncated, true, "can't read cut.mid" },
        { "huge chunk.mid", test::lyingChunkFile (0x80000000u), true, "can't read huge chunk.mid" },
        { "big.mid", oversized, true, "can't read big.mid" },
        { "empty.mid", test::midiFileBytes ({}), false, "empty.mid: no notes" },
    };
    // Opened once for all the cases: each must leave the song as it was, so the undo depth stays 0
    // right through the loop.
    open (namedTracks ({ "A", "B" }));
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.file);
        notices.clear();
        statuses.clear();
        const auto before = state();
        drop (write (c.file, c.bytes), 0, 0);
        EXPECT_EQ (state(), before);
        EXPECT_EQ (undoDepth(), 0u);
        if (c.card)
        {
            // The whole list is compared, so a second card for the same file would fail too.
            EXPECT_EQ (notices, (std::vector<std::pair<int, juce::String>> { { 2, c.line } }));
        }
        else
        {
            EXPECT_EQ (lastStatus(), c.line);
        }
    }
    EXPECT_TRUE (receipts().empty());
}

// Hostile file names are only names: a track name (24 characters) and a
// receipt's text, nothing runs; an importer gets the whole path as one argument.
TEST_F (FileDropFixture, HostileNamesAreOnlyNames)
{
    open (namedTracks ({ "A" }));
    // If a shell ever ran the first name, touch would leave a file "x" in the working directory.
    // Whether one was there before is noted first, so a stray "x" does not fail the test.
    const auto planted = juce::File::getCurrentWorkingDirectory().getChildFile ("x");
    const bool plantedBefore = planted.exists();
    const juce::String names[] { "$(touch x)", "quote \"it\" 'now'", "line\nbreak", juce::String::repeatedString ("y", 200),
                                 juce::String::fromUTF8 ("b\xc3\xa4ss \xe2\x99\xab \xe9\x9f\xb3") };
    int tracks = 1;
    for (const auto& name : names)
    {
        SCOPED_TRACE (name.substring (0, 30));
        // Off the lanes, so each name becomes the name of a new track. The track keeps its first
        // 24 characters, while the receipt carries the file name in full, as the 200 letters show.
        drop (write (name + ".mid", test::oneNoteFile (0, 480)), -1, 0);
        ASSERT_EQ ((int) song().tracks.size(), ++tracks);
        EXPECT_EQ (song().tracks.back().name, name.substring (0, 24));
        EXPECT_EQ (lastReceipt()["summary"].toString(), name + ".mid merged at beat 0.0");

        drop (write (name + ".als", "set"), 0, 0);
        EXPECT_EQ (imports[imports.size() - 1], drops.getChildFile (name + ".als").getFullPathName() + "|als_import.py");
    }
    EXPECT_EQ (planted.exists(), plantedBefore);
}

TEST_F (FileDropFixture, ProjectsAndScoresGoToTheirImportersAndAudioToTheProbe)
{
    open (namedTracks ({ "A" }));
    // The contents are a mere "x", so the route has to come from the extension alone; "c.RPP"
    // shows that capitals count as well. The beat reaches the audio hook as dropped, 5.5, and is
    // not moved to the start of its bar as it is for MIDI notes.
    for (const char* name : { "a.als", "b.flp", "c.RPP", "d.dawproject", "e.musicxml", "f.mxl", "g.xml", "h.wav", "i.mp3" })
        drop (write (name, "x"), 0, 5.5);
    EXPECT_EQ (imports, (juce::StringArray { drops.getChildFile ("a.als").getFullPathName() + "|als_import.py",
                                             drops.getChildFile ("b.flp").getFullPathName() + "|flp_import.py",
                                             drops.getChildFile ("c.RPP").getFullPathName() + "|reaper_bridge.py",
                                             drops.getChildFile ("d.dawproject").getFullPathName() + "|dawproject_import.py",
                                             drops.getChildFile ("e.musicxml").getFullPathName() + "|musicxml_import.py",
                                             drops.getChildFile ("f.mxl").getFullPathName() + "|musicxml_import.py",
                                             drops.getChildFile ("g.xml").getFullPathName() + "|musicxml_import.py" }));
    EXPECT_EQ (audio, (juce::StringArray { "h.wav@0:5.5", "i.mp3@0:5.5" }));
    // Every file the program takes brings the lanes back from the agent's
    // stage; one it ignores leaves the stage as it is.
    EXPECT_EQ (stageLeaves, 9);
    drop (write ("notes.txt", "x"), 0, 0);
    // The hooks only took the calls, so none of these drops has touched the open song or its undo
    // steps.
    EXPECT_EQ (undoDepth(), 0u);
    EXPECT_EQ (stageLeaves, 9);
}

//==============================================================================
TEST_F (FileDropFixture, ASongOpensWhereverDroppedAndOneFromOutsideIsCopiedIn)
{
    open (namedTracks ({ "A" }));
    auto other = namedTracks ({ "X", "Y" });
    other.bpm = 97;
    const auto inside = root.getChildFile ("songs/inside.json");
    saveSong (other, inside);
    // A song that already lies in the songs folder is opened where it is, without a copy.
    drop (inside, -1, 0);
    EXPECT_EQ (session.songFile, inside);
    EXPECT_EQ (lastStatus(), "THE THRESHOLD: opened inside");

    // From elsewhere, named like a project song: a copy of its own, so the
    // project's "demo" and its journal stay apart.
    const auto outside = drops.getChildFile ("demo.json");
    saveSong (other, outside);
    const auto text = outside.loadFileAsString();
    drop (outside, 0, 0);
    EXPECT_EQ (session.songFile, root.getChildFile ("songs/demo_2.json"));
    EXPECT_EQ (session.song.bpm, 97);
    EXPECT_EQ (lastStatus(), "THE THRESHOLD: opened demo_2");
    EXPECT_EQ (outside.loadFileAsString(), text);
    // Journal entries are filed under the song's name. One save after the copy must give demo_2
    // one entry and demo none; open() wrote its file directly, without the journal.
    session.song.bpm = 98;
    session.saveSongAndJournal();
    EXPECT_EQ (outside.loadFileAsString(), text) << "saves go to the copy";
    EXPECT_EQ (studio::journalEntries (session.journalFolder(), "demo").size(), 0);
    EXPECT_EQ (studio::journalEntries (session.journalFolder(), "demo_2").size(), 1);
}

TEST_F (FileDropFixture, ALoopLandsOnTheLaneAndAnythingElseIsOnlyTheHint)
{
    auto s = namedTracks ({ "Bass", "Keys" }, 2);
    open (s);
    auto loop = namedTracks ({ "drums", "deep bass line", "pad" });
    // Gives the song the loop data that sets it apart from a whole song, so that a drop on a lane
    // merges it and does not open it.
    loop.loop = juce::JSON::parse ("{\"prompt\": \"warm\"}");
    loop.tracks[0].notes = { test::note (0), test::note (1), test::note (2) };
    loop.tracks[1].notes = { test::note (0.5, 0.5, 40), test::note (6, 0.5, 41) };
    // A chance unlike the plain note's; the note expected on the lane below is written without it.
    loop.tracks[1].notes[0].chance = 0.3;
    const auto loopFile = drops.getChildFile ("groove.json");
    saveSong (loop, loopFile);

    // The match ignores case and wins over the note count: "drums" has three notes, yet "deep bass
    // line" is taken for the lane "Bass". The song ends at 2 * 4 = 8 beats, so the note at 4.0 +
    // 0.5 stays and the one at 4.0 + 6 = 10 is left out.
    drop (loopFile, 0, 4.0); // the lane's name is held in "deep bass line"
    const auto& bass = song().tracks[0].notes;
    ASSERT_EQ (bass.size(), 1u) << "a note past the song's end is left out";
    EXPECT_EQ (bass[0], (SongNote { 4.5, 0.5, 40, 0.8, 1.0, {} }));
    EXPECT_TRUE (activitySink().recordedTexts().contains ("[ui] groove -> Bass @ bar 2 (1 notes)"));
    EXPECT_EQ (lastReceipt()["tool"].toString(), "hand.drop_loop");
    EXPECT_EQ (lastReceipt()["summary"].toString(), "groove.json");
    EXPECT_EQ (undoDepth(), 1u);

    // The busiest track is "drums", and its notes at 0, 1 and 2 all lie before the song's end, so
    // all three land.
    drop (loopFile, 1, 0.0); // no name matches "Keys": the busiest loop track
    EXPECT_EQ (song().tracks[1].notes.size(), 3u);

    struct Case
    {
        const char* what;
        juce::String text;
        int lane;
        const char* line;   // the transcript's line, or
        const char* status; // the status line
    };
    // Off the lanes the hint is the same whether or not the text can be parsed. On a lane, broken
    // JSON, an object without tracks and an array count as a bad file, while a loop whose tracks
    // hold no notes is called empty. The nested brackets must be refused without a recursive
    // parser using up the stack.
    const Case cases[] {
        { "a loop off the lanes", songToText (loop), -1, nullptr, "drop loop jsons ON a lane (songs open anywhere)" },
        { "not JSON off the lanes", "{\"tracks\": [", -1, nullptr, "drop loop jsons ON a lane (songs open anywhere)" },
        { "not JSON on a lane", "{\"tracks\": [", 0, "[ui] bad loop file", nullptr },
        { "an object without tracks", "{}", 1, "[ui] bad loop file", nullptr },
        { "an array", "[1, 2]", 1, "[ui] bad loop file", nullptr },
        { "a loop without notes", "{\"_loop\": {}, \"tracks\": [{\"name\": \"a\"}]}", 0, "[ui] empty loop", nullptr },
        { "100,000 [", juce::String::repeatedString ("[", 100000), 0, "[ui] bad loop file", nullptr },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Several cases expect the same line, so the record is emptied first; otherwise a case
        // could pass on the line left by the one before.
        activitySink().clearRecorded();
        const auto before = state();
        const auto depth = undoDepth();
        drop (write ("case.json", c.text), c.lane, 0.0);
        EXPECT_EQ (state(), before);
        EXPECT_EQ (undoDepth(), depth);
        // The name stays "demo", so none of these files was opened as a song in place of the open
        // one.
        EXPECT_EQ (session.songName, "demo");
        if (c.line != nullptr)
        {
            EXPECT_TRUE (activitySink().recordedTexts().contains (c.line)) << activitySink().recordedTexts().joinIntoString ("\n");
        }
        if (c.status != nullptr)
        {
            EXPECT_EQ (lastStatus(), c.status);
        }
    }
}

TEST_F (FileDropFixture, AFaustVoiceIsCopiedOnceAndVoicesTheLane)
{
    open (namedTracks ({ "A", "B" }));
    const auto source = write ("warm.dsp", "process = _;");
    const auto target = root.getChildFile ("instruments/warm.dsp");

    // Off the lanes the file is only copied into the instruments folder. No track changes, so
    // there is no undo step.
    drop (source, -1, 0);
    EXPECT_EQ (target.loadFileAsString(), "process = _;");
    EXPECT_EQ (lastStatus(), "warm.dsp landed in instruments/ - drop it on a lane to voice it");
    EXPECT_EQ (undoDepth(), 0u);

    // The text now differs from the copy made above, which is how the test can tell a second copy
    // from the first one being kept.
    source.replaceWithText ("process = _ * 0.5;");
    drop (source, 1, 0);
    EXPECT_EQ (target.loadFileAsString(), "process = _;") << "the voice already there is the one used";
    EXPECT_EQ (song().tracks[1].sourceKind, "faust");
    EXPECT_EQ (song().tracks[1].sourceRef, "warm");
    EXPECT_EQ (lastStatus(), "THE THRESHOLD: B voice -> warm (JIT)");
    EXPECT_EQ (lastReceipt()["tool"].toString(), "hand.drop_dsp");
    EXPECT_EQ (lastReceipt()["summary"].toString(), "voice -> warm");
    EXPECT_EQ (undoDepth(), 1u);
    EXPECT_EQ (onDisk().tracks[1].sourceRef, "warm");

    // No instruments folder can be made: refused, nothing changed.
    root.getChildFile ("instruments").deleteRecursively();
    root.getChildFile ("instruments").replaceWithText ("a file");
    const auto before = state();
    drop (write ("cold.dsp", "process = _;"), 0, 0);
    EXPECT_EQ (notices, (std::vector<std::pair<int, juce::String>> { { 2, "couldn't copy cold.dsp" } }));
    EXPECT_EQ (state(), before);
    EXPECT_EQ (undoDepth(), 1u);
}

//==============================================================================
TEST_F (FileDropFixture, AnImportedSongsTracksJoinUnderFreeNamesWarpedFromItsTempo)
{
    auto s = namedTracks ({ "bass" }, 4);
    s.bpm = 124;
    open (s);
    auto imported = namedTracks ({ "drums", "bass", "silent" });
    // The open song, the imported song and the second clip have three different tempos, 124, 98
    // and 120, so a tempo taken from the wrong place shows. The clip with no tempo of its own gets
    // the imported song's 98; the one that states 120 keeps it.
    imported.bpm = 98;
    SongAudioClip loopClip;
    loopClip.file = "songs/media/drums.wav";
    loopClip.lengthBeats = 22;
    SongAudioClip ownTempo = loopClip;
    ownTempo.sourceBpm = 120;
    imported.tracks[0].audioClips = { loopClip, ownTempo };
    imported.tracks[1].notes = { test::note (3) };
    const auto file = root.getChildFile ("songs/demo_stems.json");
    saveSong (imported, file);

    editing::joinImportedLanes (ctx, file, hooks);
    // One track was open and two join: "silent" has neither notes nor clips and is left out.
    // "bass" is taken, so the imported one becomes "bass_2".
    ASSERT_EQ (song().tracks.size(), 3u);
    EXPECT_EQ (song().tracks[1].name, "drums");
    EXPECT_EQ (song().tracks[2].name, "bass_2");
    EXPECT_EQ (song().tracks[1].audioClips[0].sourceBpm, 98);
    EXPECT_EQ (song().tracks[1].audioClips[1].sourceBpm, 120);
    // The open song had 4 bars, 16 beats; 22 / 4 = 5.5 rounds up to 6 bars.
    EXPECT_EQ (song().lengthBars, 6); // the clips end at beat 22
    EXPECT_EQ (scrollSyncs, 1);
    // Both tracks, the new length and the clip tempos go back together in one undo step.
    EXPECT_EQ (undoDepth(), 1u);
    EXPECT_EQ (session.songName, "demo");
    EXPECT_TRUE (activitySink().recordedTexts().contains ("[connector] 2 lanes joined 'demo' (warped from 98.0 bpm)"));
    EXPECT_EQ (lastStatus(), "2 imported lanes joined demo");
    EXPECT_EQ (songToText (onDisk()), state());

    // A second join of the same song: the next free names.
    editing::joinImportedLanes (ctx, file, hooks);
    EXPECT_EQ (song().tracks[3].name, "drums_2");
    EXPECT_EQ (song().tracks[4].name, "bass_3");
}

TEST_F (FileDropFixture, AnImportThatJoinsNothingOpensAsItsOwnSong)
{
    open (namedTracks ({ "bass" }));
    const auto silent = root.getChildFile ("songs/silent.json");
    saveSong (namedTracks ({ "x", "y" }), silent);
    // Its two tracks have no notes and no clips, so no lane is left to join and the file is opened
    // instead.
    editing::joinImportedLanes (ctx, silent, hooks);
    EXPECT_EQ (session.songName, "silent");

    open (namedTracks ({ "bass" }));
    const auto broken = root.getChildFile ("songs/broken.json");
    broken.replaceWithText ("{\"tracks\": [");
    std::vector<juce::String> cards;
    // This card comes over the studio's status line and not through the notify hook, so the
    // fixture's notices would miss it. The listener is held in a local that lasts through the
    // join.
    const auto heard = test::hearStatus (studio.statusLine, {}, [&] (const juce::String& t) { cards.push_back (t); });
    editing::joinImportedLanes (ctx, broken, hooks);
    // Unlike the silent song, a file that can't be parsed does not replace the open one: "demo"
    // stays, with no undo step.
    EXPECT_EQ (session.songName, "demo");
    EXPECT_EQ (cards, std::vector<juce::String> { "failed to parse broken.json" });
    EXPECT_EQ (undoDepth(), 0u);
}

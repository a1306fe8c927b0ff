// What a stopped recording turns into song data: passes into notes and
// banked takes, clip starts through the meter map, notes before the song
// dropped, the song grown to whole bars, audio files moved into songs/takes
// under safe names, tiny captures deleted; the armed lane found again and
// the arm's lines.
#include "takes/TakeRecording.h"
#include "TestSupport.h"
#include "song/SongFile.h"
#include "takes/TakeBank.h"
#include <algorithm>
#include <gtest/gtest.h>

using namespace mivodaw;
using namespace mivodaw::takes;

namespace
{
// Builds the shared fixture: a four-bar song without a meter map, with one lane 'Keys' holding a
// note at beat 1. The banked takes are numbered from 1, so keysSong (2) holds 'take 1 (rec)' and
// 'take 2 (rec)'; with 0 the "takes" property is absent rather than an empty array.
Song keysSong (int bankedAlready)
{
    Song song;
    song.lengthBars = 4.0;
    SongTrack t;
    t.name = "Keys";
    SongNote n;
    n.start = 1.0;
    t.notes.push_back (n);
    // A juce::DynamicObject is reference counted. The raw pointer gets its owner when it is
    // wrapped in the juce::var stored in t.extra below.
    auto* extra = new juce::DynamicObject();
    juce::Array<juce::var> bank;
    for (int i = 0; i < bankedAlready; ++i)
        bank.add (notesToVar ("take " + juce::String (i + 1) + " (rec)", { n }));
    if (bankedAlready > 0)
        extra->setProperty ("takes", bank);
    t.extra = juce::var (extra);
    song.tracks.push_back (t);
    return song;
}

// Makes one loop pass of half-beat notes at full velocity, all of one pitch. The starts count from
// the clip's start, not the song's, so a test can tell passes apart by pitch and must add
// startEngineBeats to get song beats.
std::vector<CapturedNote> pass (std::initializer_list<double> starts, int pitch)
{
    std::vector<CapturedNote> notes;
    for (const auto s : starts)
        notes.push_back ({ s, 0.5, pitch, 127 });
    return notes;
}
} // namespace

TEST (TakeRecording, ThreeLoopedPassesBankTheFirstTwoAfterTheLanesOwn)
{
    const auto song = keysSong (2);
    CapturedMidiClip clip;
    clip.startEngineBeats = 4.0;
    // The last pass goes into the lane, hence three notes added; the two before it go to the bank
    // in playing order. With two takes already banked, the numbering continues at 3.
    clip.passes = { pass ({ 0.0, 1.0 }, 60), pass ({ 0.5 }, 62), pass ({ 0.25, 2.0, 3.0 }, 64) };
    const auto f = finishMidiRecording (song, 0, song, { clip }, true);
    ASSERT_TRUE (f.changed);
    EXPECT_EQ (f.notesAdded, 3);
    EXPECT_EQ (f.banked, 2);
    const auto bank = bankedTakes (f.song.tracks[0]);
    ASSERT_EQ (bank.size(), 4);
    EXPECT_EQ (bank[2]["name"].toString(), "take 3 (rec)");
    EXPECT_EQ (bank[3]["name"].toString(), "take 4 (rec)");
    // Banked notes are stored in song beats: the first pass's second note at 1.0 plus the clip
    // start 4.0 gives 5.0.
    EXPECT_EQ ((double) bank[2]["notes"][1]["start"], 5.0);
    EXPECT_EQ (f.song.tracks[0].notes.size(), 4u) << "the recording overdubs the lane's note";
    // The lane's own note at beat 1 keeps index 0, so the first recorded note, 4.0 + 0.25, comes
    // second.
    EXPECT_EQ (f.song.tracks[0].notes[1].start, 4.25);
    // The dash in this line is written as UTF-8 bytes, so the literal has to go through fromUTF8;
    // the plain juce::String constructor expects ASCII.
    EXPECT_TRUE (f.logLine.endsWith (juce::String::fromUTF8 (
        " + 2 earlier pass(es) banked as takes[] \xe2\x80\x94 comp spans back any time (comp_take / ask the agent)")))
        << f.logLine;
    EXPECT_TRUE (f.logLine.startsWith ("[rec] 3 notes recorded into 'Keys'"));
    EXPECT_EQ (f.status, "3 notes recorded");
    // Copying a Song's juce::var shares the DynamicObject behind it. A bank extended in place
    // would therefore also grow in the song passed in, and undo would bring back the new takes.
    EXPECT_EQ (bankedTakes (song.tracks[0]).size(), 2) << "the song before (the undo step) keeps its bank";

    // Not looped: the clip's current sequence is one pass, nothing banked.
    const auto once = finishMidiRecording (song, 0, song, { clip }, false);
    EXPECT_EQ (once.banked, 0);
    EXPECT_TRUE (once.logLine.endsWith (" (now part of the song)"));
}

TEST (TakeRecording, NotesOutsideTheSongAndTheLengthRule)
{
    // The four 4/4 bars hold 16 beats. A clip at -2 puts its notes at -1, which is dropped, and
    // 0.5, which stays. A clip at 15 puts its note at 17, ending at 17.5, or 4.375 bars, which
    // rounds up to 5. A shorter take leaves the length at 4. firstStart is not read when nothing
    // is added.
    struct Case
    {
        const char* what;
        double clipStart;
        std::vector<CapturedNote> notes;
        int added;
        double lengthBars;
        double firstStart;
    } cases[] = {
        { "before beat 0 dropped", -2.0, pass ({ 1.0, 2.5 }, 60), 1, 4.0, 0.5 },
        { "grows to whole bars", 15.0, pass ({ 2.0 }, 60), 1, 5.0, 17.0 },
        { "rounded to 1/1000 beat", 0.0, pass ({ 1.23456 }, 60), 1, 4.0, 1.235 },
        { "nothing played", 0.0, {}, 0, 4.0, -1.0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto song = keysSong (0);
        // Emptied so that notes[0] below can only be a recorded note.
        song.tracks[0].notes.clear();
        CapturedMidiClip clip;
        clip.startEngineBeats = c.clipStart;
        clip.passes = { c.notes };
        const auto f = finishMidiRecording (song, 0, song, { clip }, false);
        EXPECT_EQ (f.notesAdded, c.added);
        EXPECT_EQ (f.song.lengthBars, c.lengthBars);
        if (c.added > 0)
            EXPECT_EQ (f.song.tracks[0].notes[0].start, c.firstStart);
        else
        {
            EXPECT_EQ (f.logLine, "[rec] nothing recorded (no MIDI input played?)");
            EXPECT_EQ (f.status, "record stopped");
        }
    }

    // A banked pass whose notes all lie past the song's end is dropped.
    const auto song = keysSong (0);
    CapturedMidiClip late;
    late.startEngineBeats = 0.0;
    // The pass at beat 20 lies beyond the song's 16 beats. It has to come first, because the last
    // pass is taken as the lane's recording and not banked.
    late.passes = { pass ({ 20.0 }, 60), pass ({ 1.0 }, 60) };
    EXPECT_EQ (finishMidiRecording (song, 0, song, { late }, true).banked, 0);

    // Short notes and soft velocities are lifted to their floors.
    CapturedMidiClip soft;
    // Velocity 1 of 127 is about 0.008, and the length is 0.001 beats; both come out as 0.05.
    // Reading index 0 relies on this note sorting ahead of the lane's own at beat 1.
    soft.passes = { { { 0.0, 0.001, 60, 1 } } };
    const auto f = finishMidiRecording (song, 0, song, { soft }, false);
    EXPECT_EQ (f.song.tracks[0].notes[0].len, 0.05);
    EXPECT_EQ (f.song.tracks[0].notes[0].vel, 0.05);
    EXPECT_FALSE (finishMidiRecording (song, 0, song, {}, false).changed);
}

TEST (TakeRecording, ClipStartsFollowTheMeterMapOfTheSongOnShow)
{
    // 4/4 for bars 0-1, then 6/8 (an engine beat is an eighth) from bar 2; the
    // song being finished has no meter map of its own, so only the song on
    // show can place the clip.
    Song onShow;
    onShow.meterMap = { { 0.0, 4, 4 }, { 2.0, 6, 8 } };
    const Song plain;
    // Song beats are quarters, so from beat 8 on an engine beat counts half. Engine beat 10 is two
    // eighths past 8, giving 9; 14 is six eighths past, giving 11. Without a meter map the two
    // agree, as 7.5 shows.
    struct Case
    {
        const Song& meters;
        double engine, song;
    } cases[] = { { onShow, 0.0, 0.0 },  { onShow, 4.0, 4.0 },   { onShow, 8.0, 8.0 },
                  { onShow, 10.0, 9.0 }, { onShow, 14.0, 11.0 }, { plain, 7.5, 7.5 } };
    const auto song = keysSong (0);
    for (const auto& c : cases)
    {
        CapturedMidiClip clip;
        clip.startEngineBeats = c.engine;
        clip.passes = { pass ({ 0.0 }, 72) };
        const auto f = finishMidiRecording (song, 0, c.meters, { clip }, false);
        const auto& notes = f.song.tracks[0].notes;
        // Found by pitch and not by index, since the recorded note lands before or after the
        // lane's own depending on the case.
        const auto added = std::find_if (notes.begin(), notes.end(), [] (const SongNote& n) { return n.pitch == 72; });
        ASSERT_NE (added, notes.end()) << c.engine;
        EXPECT_DOUBLE_EQ (added->start, c.song) << c.engine;
    }
}

TEST (TakeRecording, AudioTakesMoveIntoTheProjectUnderSafeNames)
{
    const auto root = test::makeTempFolder ("rec");
    const auto captured = test::makeTempFolder ("engine");
    auto song = keysSong (0);
    // A track name is free text, so this one carries parent steps, a colon and both kinds of
    // slash; none of them may reach the file path.
    song.tracks[0].name = "../../Room: mic/1\\x";
    song.tracks[0].sourceKind = "audio";

    // A '..' comes out as one underscore, as does a slash, a backslash or a colon, while spaces
    // stay. So '../../etc' gives four underscores after the one that follows 'demo'.
    struct Case
    {
        const char* track;
        const char* stem;
    } names[] = {
        { "Room: mic", "demo_Room_ mic_take" },
        { "../../etc", "demo_____etc_take" },
        { "a/b\\c", "demo_a_b_c_take" },
        { "Plain", "demo_Plain_take" },
    };
    for (const auto& n : names)
        EXPECT_EQ (takeFileStem ("demo", n.track), n.stem);

    // Writes 400 zero bytes, enough to count as a real capture; the four bytes of tiny.wav are
    // not.
    const auto big = [&] (const char* name)
    {
        auto f = captured.getChildFile (name);
        juce::MemoryBlock data (400, true);
        f.replaceWithData (data.getData(), data.getSize());
        return f;
    };
    auto tiny = captured.getChildFile ("tiny.wav");
    tiny.replaceWithText ("RIFF");
    // The numbers are start and end beats, so the last clip is 3.5 beats long. The tiny and
    // missing files sit between the good ones to show that skipping them does not stop the rest.
    std::vector<CapturedAudioClip> clips { { big ("a.wav"), 1.0, 9.0 },
                                           { tiny, 0.0, 1.0 },
                                           { captured.getChildFile ("missing.wav"), 0.0, 1.0 },
                                           { big ("b.wav"), 16.0, 19.5 } };
    const auto f = finishAudioRecording (song, 0, root, "demo", clips);
    ASSERT_EQ (f.added, 2);
    const auto& audio = f.song.tracks[0].audioClips;
    ASSERT_EQ (audio.size(), 2u);
    EXPECT_EQ (audio[0].file, "songs/takes/demo_____Room_ mic_1_x_take.wav");
    // Both clips share one stem, so the second gets a numbered name instead of replacing the
    // first.
    EXPECT_EQ (audio[1].file, "songs/takes/demo_____Room_ mic_1_x_take(2).wav");
    EXPECT_EQ (audio[1].startBeat, 16.0);
    EXPECT_EQ (audio[1].lengthBeats, 3.5);
    EXPECT_TRUE (root.getChildFile (audio[1].file).existsAsFile());
    // The last clip ends at beat 19.5, which is 4.875 bars, rounded up to 5.
    EXPECT_EQ (f.song.lengthBars, 5.0);
    EXPECT_EQ (f.lastFile, audio[1].file);
    EXPECT_EQ (f.lastBytes, 400);
    // The tiny capture is handed back in toDelete for the caller.
    EXPECT_TRUE (f.toDelete.contains (tiny));
    // Only the file name is cleaned; the log shows the track name as the user typed it.
    EXPECT_EQ (f.logLines[0], "[rec] 2 audio take(s) -> songs/takes, on '../../Room: mic/1\\x' (part of the song now)");
    EXPECT_EQ (f.status, "audio take recorded");
    EXPECT_EQ (root.getChildFile ("songs/takes").findChildFiles (juce::File::findFiles, false).size(), 2);

    const auto none = finishAudioRecording (song, 0, root, "demo", { { tiny, 0.0, 1.0 } });
    EXPECT_EQ (none.added, 0);
    EXPECT_EQ (none.status, "record stopped");
    EXPECT_EQ (none.logLines[0], "[rec] no audio captured (input silent or not armed?)");
}

TEST (TakeRecording, TheArmedLaneAndTheArmsLines)
{
    // Songs of the first `tracks` of these names; "Keys" twice in the longest.
    const char* names[] = { "Drums", "Keys", "Bass", "Keys" };
    // The armed name is tried first, then the index, then the selection. An index or selection
    // past the end falls to the last lane, so index 5 of three lanes gives 2, but -1 means unknown
    // and is not raised to 0. An empty song gives -1 whatever else is set.
    struct Case
    {
        const char* what;
        int tracks;
        const char* name;
        int index, selected, found;
    } cases[] = {
        { "moved during the take: by its name", 3, "Keys", 2, 0, 1 },
        { "by its name, the index stale past the end", 3, "Bass", 7, -1, 2 },
        { "two of the name: the first", 4, "Keys", 3, 0, 1 },
        { "renamed during the take: by its index", 3, "Piano", 2, 0, 2 },
        { "renamed, its index past the end: the last lane", 3, "Piano", 5, 0, 2 },
        { "renamed, nothing else known: no lane", 3, "Piano", -1, -1, -1 },
        { "nothing armed: the selected lane", 3, "", -1, 1, 1 },
        { "nothing armed, the selection past the end: the last lane", 3, "", -1, 8, 2 },
        { "nothing armed, nothing selected: no lane", 3, "", -1, -1, -1 },
        { "nothing armed, nothing selected, one track: no lane", 1, "", -1, -1, -1 },
        { "the index wins over the selection", 3, "", 0, 2, 0 },
        { "an index past the end: the last lane", 3, "", 9, -1, 2 },
        { "an index past the end of one track", 1, "", 1, 0, 0 },
        { "an empty song", 0, "Keys", 0, 0, -1 },
        { "an empty song, nothing armed", 0, "", -1, -1, -1 },
    };
    for (const auto& c : cases)
    {
        Song song;
        for (int i = 0; i < c.tracks; ++i)
        {
            SongTrack t;
            t.name = names[i];
            song.tracks.push_back (t);
        }
        EXPECT_EQ (resolveArmedTrack (song, c.name, c.index, c.selected), c.found) << c.what;
    }

    EXPECT_EQ (midiArmedStatus ("Keys", 0, 0), "REC on 'Keys'  |  0/0 midi inputs armed - play!");
    EXPECT_EQ (midiArmedLogLine ("Keys", 2), "[rec] armed 2 midi input(s) -> Keys");
    EXPECT_EQ (waveArmedStatus ("Room", 0), "REC (audio) on 'Room'  |  0 wave input(s) armed - play the room!");
    EXPECT_EQ (waveArmedLogLine ("Room", 1), "[rec] audio capture armed (1 wave in) -> Room");

    // Four retries 300 ms apart while nothing is armed; the fifth call records.
    int calls = 0;
    // The loop has no bound of its own and ends only when retryWaveArm refuses. Attempts 0 to 3
    // ask for another try and attempt 4 does not, which makes five calls and 1200 ms of waiting at
    // most.
    for (int attempt = 0;; ++attempt)
    {
        ++calls;
        if (! retryWaveArm (0, attempt))
            break;
    }
    EXPECT_EQ (calls, 5);
    // One armed input is enough to stop retrying, even on the first attempt.
    EXPECT_FALSE (retryWaveArm (1, 0));
    EXPECT_EQ (waveArmRetryMs, 300);
}

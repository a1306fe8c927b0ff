// Song files from anywhere: hostile documents are answered without a crash and
// leave the song alone, what the writer prints reads back to itself, limits
// refuse cleanly, and a save changes the song's text and nothing else.
#include "SongTestSupport.h"
#include "song/SongSaving.h"
#include <cmath>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

using namespace mivodaw;

namespace
{
// The song a refused load must leave untouched. Its tempo and track name differ from the defaults,
// so a reader that cleared the song before failing would be noticed.
Song songToKeep()
{
    Song s;
    s.bpm = 91;
    s.tracks.emplace_back();
    s.tracks[0].name = "Keep me";
    return s;
}

juce::File writeFile (const juce::File& folder, const juce::String& name, const juce::String& text)
{
    const auto f = folder.getChildFile (name);
    // The null line ending writes the text as it stands; the default would turn line breaks into
    // CR LF, and some cases depend on their exact white space. No byte-order mark is written
    // either.
    f.replaceWithText (text, false, false, nullptr);
    return f;
}

int modeOf (const juce::File& f)
{
    // The mask keeps the permission bits and drops the file type. A file that cannot be examined
    // gives -1, which matches no real mode. stat follows symbolic links, so a link would report
    // its target's mode.
    struct stat st {};
    return ::stat (f.getFullPathName().toRawUTF8(), &st) == 0 ? (int) (st.st_mode & 07777) : -1;
}

// A song file of one track whose gain is the given JSON number text.
juce::String withGain (const char* number)
{
    // The number goes in without quotes, so tokens such as NaN or 0x10 reach the parser as they
    // are and not as strings.
    return juce::String (R"({"tracks": [{"name": "T", "gainDb": )") + number + "}]}";
}
} // namespace

TEST (SongFileSafety, HostileDocumentsAreAnsweredAsTheGrammarSays)
{
    const auto deep = [] (const juce::String& open, int levels) { return juce::String::repeatedString (open, levels); };
    // Puts a 1 in the middle, so the text is well formed and depth is the only thing left to
    // refuse. deep leaves its brackets open instead.
    const auto closed = [] (const juce::String& open, const juce::String& close, int levels) {
        return juce::String::repeatedString (open, levels) + "1" + juce::String::repeatedString (close, levels);
    };
    // The value already sits three levels down, inside the song object, the tracks array and the
    // track object. 253 arrays therefore make 256 levels, the depth that must still load.
    const auto inTrack = [] (const juce::String& value) { return R"({"tracks": [{"name": "T", "x": )" + value + "}]}"; };

    struct Case
    {
        const char* what;
        juce::String text;
        bool loads;
        // The default also serves the 256-level case, whose track gives no gain and so reads as 0.
        // For refused cases it is not looked at.
        double gain = 0; // when it loads: the track's gain
    };
    // Whole numbers beyond 64 bits must arrive as doubles and not wrap. 2^63 - 1 has no exact
    // double, so both the reader and the expected literal round it to 2^63. Exponents too large
    // for a 32-bit integer, and a value just past the largest double, end at the largest finite
    // double, or at 0 when negative. The mixed case repeats a pair of brackets 500 times, which
    // again makes 1000 levels.
    const Case cases[] = {
        { "minus quote bypass, 100000 levels", R"({"tracks": [{}], "x": [-",)" + deep ("[", 100000), false },
        { "minus quote, closed", R"({"tracks": [{}], "x": [-"]})", false },
        { "1000 arrays", inTrack (closed ("[", "]", 1000)), false },
        { "1000 objects", inTrack (closed ("{\"k\":", "}", 1000)), false },
        { "1000 mixed", inTrack (closed ("[{\"k\":", "}]", 500)), false },
        { "1000 open arrays", deep ("[", 1000), false },
        { "1000 open objects", deep ("{\"k\":", 1000), false },
        { "256 levels", inTrack (closed ("[", "]", 253)), true },
        { "2^64", withGain ("18446744073709551616"), true, 18446744073709551616.0 },
        { "10^26", withGain ("100000000000000000000000000"), true, 1e26 },
        { "-10^26", withGain ("-100000000000000000000000000"), true, -1e26 },
        { "2^63 - 1", withGain ("9223372036854775807"), true, 9223372036854775807.0 },
        { "-x", withGain ("-x"), false },
        { "lone minus", withGain ("-"), false },
        { "huge exponent", withGain ("1e4444444444"), true, std::numeric_limits<double>::max() },
        { "huge negative exponent", withGain ("1e-4444444444"), true, 0.0 },
        { "just past the largest double", withGain ("1.797693134862316e308"), true, std::numeric_limits<double>::max() },
        { "NaN", withGain ("NaN"), false },
        { "Infinity", withGain ("Infinity"), false },
        { "-Infinity", withGain ("-Infinity"), false },
        { "hex", withGain ("0x10"), false },
        { "leading zero", withGain ("01"), false },
        { "trailing garbage", withGain ("1") + " x", false },
        { "second document", withGain ("1") + " {}", false },
        { "trailing comma", R"({"tracks": [{"name": "T"},]})", false },
        { "line comment", "// song\n" + withGain ("1"), false },
        { "block comment", R"({"tracks": [/* one */ {"name": "T"}]})", false },
        { "single quotes", R"({'tracks': [{}]})", false },
        { "unquoted key", R"({tracks: [{}]})", false },
        { "control character in a string", "{\"tracks\": [{\"name\": \"a\tb\"}]}", false },
        { "unterminated string", R"({"tracks": [{"name": "T)", false },
        { "empty", "", false },
        { "white space", " \r\n ", false },
        { "null", "null", false },
        { "no tracks", "{}", false },
        { "top-level array", "[{}]", false },
        { "empty key", R"({"tracks": [{"": 1}]})", false },
        { "white space after", withGain ("1") + " \r\n\t ", true, 1.0 },
    };

    const auto folder = test::makeTempFolder ("hostile");
    for (const auto& c : cases)
    {
        // A fresh song for each case, so that one case which loads cannot affect the next.
        auto song = songToKeep();
        const auto before = songToText (song);
        const bool loaded = loadSong (writeFile (folder, "hostile.json", c.text), song);
        EXPECT_EQ (loaded, c.loads) << c.what;
        if (! loaded)
        {
            EXPECT_EQ (songToText (song), before) << c.what;
            continue;
        }
        // The kept song also had one track, so a count of 1 shows that loading replaces the tracks
        // and does not add to them.
        ASSERT_EQ (song.tracks.size(), 1u) << c.what;
        EXPECT_EQ (song.tracks[0].gainDb, c.gain) << c.what;
        // Infinity would come back from the writer as something other than a number, so an
        // overflowing gain has to be held at a finite value.
        EXPECT_TRUE (std::isfinite (song.tracks[0].gainDb)) << c.what;
    }
}

TEST (SongFileSafety, LimitsRefuseWithOneLineAndLeaveTheSongAlone)
{
    const auto folder = test::makeTempFolder ("limits");

    juce::String tracks = R"({"tracks": [)";
    // Counts up to and including maxSongTracks, which makes one track more than allowed.
    for (int i = 0; i <= maxSongTracks; ++i)
        tracks << (i > 0 ? "," : "") << "{}";
    tracks << "]}";

    // Ten notes a repeat: one repeat past the limit, and the limit itself.
    const auto clipSong = [] (juce::int64 repeats, int ownNotes) {
        juce::String s = R"({"patterns": [{"id": "p", "lengthBeats": 1, "notes": [)";
        // Starts run from 0 to 0.9, so the ten notes lie within the one-beat pattern.
        for (int i = 0; i < 10; ++i)
            s << (i > 0 ? "," : "") << R"({"start": )" << i * 0.1 << "}";
        s << R"(]}], "tracks": [{"clips": [{"pattern": "p", "repeats": )" << repeats << R"(}], "notes": [)";
        for (int i = 0; i < ownNotes; ++i)
            s << (i > 0 ? "," : "") << R"({"start": 1})";
        return s + "]}]}";
    };

    // The two clip songs are short files that grow large only when their clips are expanded, so
    // the file size says nothing about them. The last one fills the limit by expansion and goes
    // over it by its single stored note.
    const struct
    {
        const char* what;
        juce::String text;
        bool loads;
    } cases[] = {
        { "10,001 tracks", tracks, false },
        { "ten notes past the note limit after expansion", clipSong (maxSongNotes / 10 + 1, 0), false },
        { "past the note limit with one note of its own", clipSong (maxSongNotes / 10, 1), false },
    };
    for (const auto& c : cases)
    {
        auto song = songToKeep();
        const auto before = songToText (song);
        // Only one capture of stderr can be open at a time, so each is closed with
        // GetCapturedStderr before the next begins.
        testing::internal::CaptureStderr();
        const bool loaded = loadSong (writeFile (folder, "big.json", c.text), song);
        const auto err = juce::String (testing::internal::GetCapturedStderr());
        EXPECT_EQ (loaded, c.loads) << c.what;
        if (! c.loads)
        {
            EXPECT_EQ (songToText (song), before) << c.what;
            EXPECT_TRUE (err.startsWith ("[song] refused: ")) << c.what << ": " << err;
            // The final line break is trimmed first, as it would otherwise be able to count as a
            // second line.
            EXPECT_EQ (juce::StringArray::fromLines (err.trimEnd()).size(), 1) << err;
        }
    }

    // Within the limits nothing is cut: one track of 10,000 clips of 10
    // repeats of a 4-note pattern expands whole.
    {
        juce::String clips = R"({"patterns": [{"id": "p", "lengthBeats": 4, "notes": [{"start": 0}, {"start": 1}, {"start": 2}, {"start": 3}]}],
            "tracks": [{"name": "Clips", "clips": [)";
        // A clip covers 10 repeats x 4 beats = 40 beats, so starts 40 apart lay the clips end to
        // end without overlap.
        for (int c = 0; c < 10000; ++c)
            clips << (c > 0 ? "," : "") << R"({"pattern": "p", "startBeat": )" << c * 40 << R"(, "repeats": 10})";
        clips << "]}]}";
        Song song;
        ASSERT_TRUE (loadSong (writeFile (folder, "clips.json", clips), song));
        // 10,000 clips x 10 repeats x 4 notes = 400,000.
        EXPECT_EQ (song.tracks[0].notes.size(), 400000u);
        EXPECT_EQ (song.tracks[0].clips.back().repeats, 10);
        // The last clip starts at 9999 x 40 = 399960. Its tenth repeat begins 36 beats later and
        // the last note 3 after that, giving 399999.
        EXPECT_EQ (song.tracks[0].notes.back().start, 9999 * 40 + 39.0);
    }

    // A file over 512 MB is refused before it is read (a sparse file costs no disk).
    const auto huge = folder.getChildFile ("huge.json");
    {
        // The stream is buffered and writes its rest when it is destroyed, so it must be closed by
        // this block before truncate sets the final length.
        juce::FileOutputStream out (huge);
        ASSERT_TRUE (out.openedOk());
        out << "{\"tracks\": [{}]}";
    }
    // truncate also lengthens a file, here to one byte past the limit. The start of the file is a
    // valid song, so what follows it is not needed to tell that the size is wrong.
    ASSERT_EQ (::truncate (huge.getFullPathName().toRawUTF8(), (off_t) maxSongFileBytes + 1), 0);
    auto song = songToKeep();
    testing::internal::CaptureStderr();
    EXPECT_FALSE (loadSong (huge, song));
    const auto err = juce::String (testing::internal::GetCapturedStderr());
    EXPECT_TRUE (err.startsWith ("[song] refused: ")) << err;
    EXPECT_EQ (song.tracks[0].name, "Keep me");
}

// A slot loop shorter than 1/64 beat is refused with one line naming the
// file and the length, and the song is not opened; 1/64 beat and longer
// loops, and slots without a loop length, open.
TEST (SongFileSafety, SlotLoopsShorterThanAOneSixtyFourthBeatAreRefused)
{
    const auto folder = test::makeTempFolder ("slots");
    struct Row
    {
        const char* length;
        bool loads;
    };
    // 1/64 is exactly 0.015625 as a double, so the row on the limit needs no tolerance, and 0.015
    // lies just below it. Zero and negative lengths mean that the slot has no loop length, so they
    // are not too short.
    const Row rows[] = { { "1e-7", false }, { "0.001", false }, { "0.015", false }, { "0.015625", true },
                         { "4", true },     { "0", true },      { "-2", true } };
    for (const auto& r : rows)
    {
        SCOPED_TRACE (r.length);
        // The loop sits in the second track behind an empty slot. Its indexes are 1 and 1, while
        // the message counts from one and must say track 2, slot 2.
        const auto file = writeFile (folder, "slots.json",
                                     juce::String (R"({"tracks": [{"name": "T"}, {"name": "Loops", "slots": [null, {"name": "a", "lengthBeats": )")
                                         + r.length + R"(, "notes": [{"start": 0}]}]}]})");
        auto song = songToKeep();
        const auto before = songToText (song);
        testing::internal::CaptureStderr();
        const bool loaded = loadSong (file, song);
        const auto err = juce::String (testing::internal::GetCapturedStderr());
        EXPECT_EQ (loaded, r.loads);
        if (r.loads)
        {
            // A song that opens prints nothing to stderr.
            EXPECT_TRUE (err.isEmpty()) << err;
            ASSERT_EQ (song.tracks.size(), 2u);
            // The length is kept as given, so -2 stays -2 and is not turned into 0.
            EXPECT_DOUBLE_EQ (song.tracks[1].slots[1].lengthBeats, juce::String (r.length).getDoubleValue());
            continue;
        }
        EXPECT_EQ (songToText (song), before);
        EXPECT_EQ (juce::StringArray::fromLines (err.trimEnd()).size(), 1) << err;
        EXPECT_TRUE (err.startsWith ("[song] refused: " + file.getFullPathName() + " holds a slot loop of ")) << err;
        // The expected number is printed through juce::String just as it is for a double, so 1e-7
        // is compared in that form and not as typed in the table.
        EXPECT_TRUE (err.contains (juce::String (juce::String (r.length).getDoubleValue()) + " beats (track 2, slot 2)")) << err;
        EXPECT_TRUE (err.contains ("1/64 beat")) << err;
    }
    // The rule itself, without a file: strictly between 0 and 1/64 is too short, and both ends are
    // not.
    EXPECT_TRUE (SongSlot::isTooShortLoop (0.015));
    EXPECT_FALSE (SongSlot::isTooShortLoop (1.0 / 64.0));
    EXPECT_FALSE (SongSlot::isTooShortLoop (0.0));
}

TEST (SongFileSafety, WhatTheWriterPrintsReadsBackToItself)
{
    // Names with characters beyond U+FFFF, raw and escaped (as other tools
    // write them), and numbers where the old reader lost digits.
    const auto drum = juce::String::fromUTF8 ("Drums \xf0\x9f\xa5\x81");
    const auto face = juce::String::fromUTF8 ("\xf0\x9f\x98\x80 lead");
    // (A song position stays within the song's reach: the largest number
    // sits in the master gain.)
    const auto text = juce::String::fromUTF8 (R"({"version": 1, "bpm": 0.00008289172529973854, "masterGainDb": 1e308, "tracks": [
        {"name": "Drums )" "\xf0\x9f\xa5\x81" R"(", "gainDb": 5e-324, "pan": 0.000123456789012345678,
         "notes": [{"start": 399998.99999999994, "len": 0.00099999999999999, "pitch": 60, "vel": 0.00001000000000000001}]},
        {"name": "\ud83d\ude00 lead", "gainDb": -1.7976931348623157e308, "notes": []}]})");

    const auto folder = test::makeTempFolder ("roundtrip");
    Song first;
    ASSERT_TRUE (loadSong (writeFile (folder, "in.json", text), first));
    ASSERT_EQ (first.tracks.size(), 2u);
    EXPECT_EQ (first.tracks[0].name, drum);
    EXPECT_EQ (first.tracks[1].name, face);
    EXPECT_EQ (first.bpm, 0.00008289172529973854);
    // 5e-324 is the smallest double above zero. Exact comparison shows that reading neither
    // flushes it to zero nor loses the largest value at the other end.
    EXPECT_EQ (first.tracks[0].gainDb, 5e-324);
    EXPECT_EQ (first.tracks[1].gainDb, -std::numeric_limits<double>::max());

    // The first save may round what a hand-written file held (the writer
    // prints at most 15 decimal places); from then on the text is a fixed point.
    const auto a = folder.getChildFile ("a.json"), b = folder.getChildFile ("b.json");
    ASSERT_TRUE (saveSong (first, a));
    // second comes from the first save and third from the second save, so the pair shows whether
    // anything still moves once the writer has rounded.
    Song second, third;
    ASSERT_TRUE (loadSong (a, second));
    ASSERT_TRUE (saveSong (second, b));
    ASSERT_TRUE (loadSong (b, third));
    EXPECT_EQ (test::fileBytes (a), test::fileBytes (b));

    EXPECT_EQ (second.tracks[0].name, drum);
    EXPECT_EQ (second.tracks[1].name, face);
    EXPECT_EQ (third.tracks[0].name, drum);
    EXPECT_EQ (second.bpm, third.bpm);
    EXPECT_EQ (second.bpm, first.bpm); // 16 significant digits below 1e-4 fit in 15 decimal places' scientific form
    // From here on second is compared with third and not with first, because a value such as this
    // pan has more decimal places than the writer prints.
    EXPECT_EQ (second.tracks[0].pan, third.tracks[0].pan);
    EXPECT_EQ (second.tracks[0].notes[0].start, third.tracks[0].notes[0].start);
    EXPECT_EQ (second.tracks[0].notes[0].len, third.tracks[0].notes[0].len);
    EXPECT_EQ (second.tracks[0].notes[0].vel, third.tracks[0].notes[0].vel);
    EXPECT_EQ (second.tracks[0].gainDb, third.tracks[0].gainDb);
    EXPECT_EQ (second.tracks[1].gainDb, third.tracks[1].gainDb);
    EXPECT_EQ (second.masterGainDb, third.masterGainDb);

    // Numbers across [1e-5, 1e-3): the first save's text is a fixed point.
    juce::Random random (99);
    Song many;
    many.tracks.emplace_back();
    // Start and pitch are plain whole numbers; the length and the velocity carry the small random
    // values. 2000 notes with a fixed seed give the same 4000 numbers on each run.
    for (int i = 0; i < 2000; ++i)
        many.tracks[0].notes.push_back (test::note (i, 1e-5 + random.nextDouble() * (1e-3 - 1e-5), 60, 1e-5 + random.nextDouble() * 1e-3));
    ASSERT_TRUE (saveSong (many, a));
    Song manyBack;
    ASSERT_TRUE (loadSong (a, manyBack));
    ASSERT_TRUE (saveSong (manyBack, b));
    EXPECT_EQ (test::fileBytes (a), test::fileBytes (b));
}

TEST (SongFileSafety, SavesKeepModeLinksAndClearTheirOwnLeftovers)
{
    const auto folder = test::makeTempFolder ("saving");
    const auto song = songToKeep();

    // The mode of the file a save replaces stays.
    const auto privateSong = folder.getChildFile ("private.json");
    ASSERT_TRUE (saveSong (song, privateSong));
    // The mode is set by hand after a first save, so the next save has an existing file whose mode
    // it must carry over. Using 0600 and then 0640 shows that the mode is taken from the file and
    // is not one fixed value.
    ASSERT_EQ (::chmod (privateSong.getFullPathName().toRawUTF8(), 0600), 0);
    ASSERT_TRUE (saveSong (song, privateSong));
    EXPECT_EQ (modeOf (privateSong), 0600);
    ASSERT_EQ (::chmod (privateSong.getFullPathName().toRawUTF8(), 0640), 0);
    ASSERT_TRUE (saveSong (song, privateSong));
    EXPECT_EQ (modeOf (privateSong), 0640);

    // A symbolic link (relative, and a link to a link) stays a link; its target gets the song.
    const auto real = folder.getChildFile ("real").getChildFile ("song.json");
    ASSERT_TRUE (real.getParentDirectory().createDirectory());
    real.replaceWithText ("old");
    const auto link = folder.getChildFile ("link.json"), linkToLink = folder.getChildFile ("link2.json");
    // A relative target is resolved from the folder of the link, not from the working directory.
    // The second link holds an absolute path, so one save has to follow both kinds.
    ASSERT_EQ (::symlink ("real/song.json", link.getFullPathName().toRawUTF8()), 0);
    ASSERT_EQ (::symlink (link.getFullPathName().toRawUTF8(), linkToLink.getFullPathName().toRawUTF8()), 0);
    ASSERT_TRUE (saveSong (song, linkToLink));
    EXPECT_TRUE (link.isSymbolicLink());
    EXPECT_TRUE (linkToLink.isSymbolicLink());
    EXPECT_EQ (real.loadFileAsString(), songToText (song));
    // The search includes hidden files, so a temporary file with a leading dot would be counted as
    // well.
    EXPECT_EQ (real.getParentDirectory().findChildFiles (juce::File::findFiles, false, "*").size(), 1); // no temporary left

    // A loop of links is refused.
    const auto loopA = folder.getChildFile ("loopA.json"), loopB = folder.getChildFile ("loopB.json");
    // symlink does not need its target to exist, so the first link can point at one made on the
    // next line.
    ASSERT_EQ (::symlink ("loopB.json", loopA.getFullPathName().toRawUTF8()), 0);
    ASSERT_EQ (::symlink ("loopA.json", loopB.getFullPathName().toRawUTF8()), 0);
    EXPECT_FALSE (saveSong (song, loopA));

    // Leftovers of a killed save of this song go; a fresh one, another
    // song's, and files that only look similar stay.
    const auto target = folder.getChildFile ("mine.json");
    const auto old = juce::Time::getCurrentTime() - juce::RelativeTime::hours (1);
    // Makes a file that looks like the rest of an interrupted save. A stale one is dated an hour
    // back, while a fresh one keeps the current time and could belong to a save still going on.
    const auto leftover = [&] (const juce::String& name, bool stale) {
        const auto f = folder.getChildFile (name);
        f.replaceWithText ("half a song");
        if (stale)
            f.setLastModificationTime (old);
        return f;
    };
    // A leftover is known by a leading dot, the song's own file name, ".tmp-" and hex digits, be
    // it 16 of them or 2. "notmine" is not hex, the last file has no leading dot, and the other
    // song's has another name, so these three stay although they are old.
    const auto mineStale = leftover (".mine.json.tmp-0123456789abcdef", true);
    const auto mineStaleShort = leftover (".mine.json.tmp-1f", true);
    const auto mineFresh = leftover (".mine.json.tmp-fedcba9876543210", false);
    const auto othersStale = leftover (".other.json.tmp-0123456789abcdef", true);
    const auto lookalike = leftover (".mine.json.tmp-notmine", true);
    const auto copy = leftover ("mine.json.tmp-0123456789abcdef", true);
    ASSERT_TRUE (saveSong (song, target));
    EXPECT_FALSE (mineStale.exists());
    EXPECT_FALSE (mineStaleShort.exists());
    EXPECT_TRUE (mineFresh.exists());
    EXPECT_TRUE (othersStale.exists());
    EXPECT_TRUE (lookalike.exists());
    EXPECT_TRUE (copy.exists());

    // A temporary file a running writer holds is left alone, however old.
    const auto held = leftover (".mine.json.tmp-00000000000000aa", true);
    {
        // The lock has to live through the save, hence the block. The file is an hour old and has
        // a matching name, so the lock is the one thing that keeps it.
        const saving::WriterLock lock (held);
        ASSERT_TRUE (saveSong (song, target));
        EXPECT_TRUE (held.exists());
    }
    // The lock ended with the block, so the same file is now an ordinary leftover and the next
    // save removes it.
    ASSERT_TRUE (saveSong (song, target));
    EXPECT_FALSE (held.exists());
}

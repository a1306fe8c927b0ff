// The writer and the reader keep one set of limits: a song at each limit
// (tracks, notes, clips) saves and opens again whole; one past it is refused
// on save with one line and the old file kept, and refused on read. A text
// past the size bound is refused before the old file is replaced. Within the
// counts, the writer's longest texts fit the file limit.
#include "SongTestSupport.h"
#include "song/SongSaving.h"
#include <limits>
#include <string>

using namespace mivodaw;

namespace
{
// A song whose notes come from one pattern placed by one clip: `notes`
// notes in memory (a multiple of 10), a few lines in the file.
Song expandedSong (juce::int64 notes)
{
    // Ten notes 0.1 beat apart, at 0 to 0.9, start inside the one-beat pattern, so each repeat of
    // the clip yields ten. For 2000000 notes the clip gets (2000000 - 10) / 10 = 199999 repeats:
    // 1999990 notes on the track and ten in the pattern. The division drops a remainder, so a
    // count that is no multiple of ten comes out too low.
    juce::String s = R"({"patterns": [{"id": "p", "lengthBeats": 1, "notes": [)";
    for (int i = 0; i < 10; ++i)
        s << (i > 0 ? "," : "") << R"({"start": )" << i * 0.1 << "}";
    // The pattern's own ten notes count too.
    s << R"(]}], "tracks": [{"name": "Loop", "clips": [{"pattern": "p", "repeats": )" << (notes - 10) / 10 << "}]}]}";
    Song song;
    // EXPECT and not ASSERT: a fatal assertion returns without a value, which does not compile in
    // a function returning a Song.
    EXPECT_TRUE (songFromVar (base::parseJson (s), song));
    return song;
}

// The note limit less ten from a pattern, and `slotNotes` in a launcher slot.
Song withSlotNotes (int slotNotes)
{
    // This gives 1999990 notes in all, so ten slot notes reach 2000000 exactly and eleven pass it
    // by one.
    auto s = expandedSong (maxSongNotes - 10);
    SongSlot slot;
    // The writer puts null for an unfilled slot, so without this the notes would not reach the
    // file.
    slot.filled = true;
    for (int i = 0; i < slotNotes; ++i)
        slot.notes.push_back (test::note (i, 1, 60, 0.8));
    s.tracks[0].slots.push_back (slot);
    return s;
}

Song withTracks (int count)
{
    Song s;
    s.tracks.resize ((size_t) count);
    for (int i = 0; i < count; ++i)
        s.tracks[(size_t) i].name = "T" + juce::String (i);
    return s;
}

Song withClips (int count)
{
    Song s;
    s.tracks.resize (1);
    s.tracks[0].name = "Audio";
    for (int i = 0; i < count; ++i)
    {
        SongAudioClip c;
        c.file = "media/take.wav";
        c.startBeat = i * 4.0;
        c.lengthBeats = 4.0;
        s.tracks[0].audioClips.push_back (c);
    }
    return s;
}

// Counts the places the limit covers: a pattern's own notes, a track's notes including those
// expanded from clips, and the notes in launcher slots. Comparing the count before and after a
// save shows that the reader rebuilt the expanded notes too.
juce::int64 noteCount (const Song& s)
{
    juce::int64 n = 0;
    for (const auto& p : s.patterns)
        n += (juce::int64) p.notes.size();
    for (const auto& t : s.tracks)
    {
        n += (juce::int64) t.notes.size();
        for (const auto& slot : t.slots)
            n += (juce::int64) slot.notes.size();
    }
    return n;
}
} // namespace

TEST (SongLimits, ASongAtEachLimitOpensAgainAndOnePastIsRefusedOnSaveWithTheOldFileKept)
{
    const auto folder = test::makeTempFolder ("limits");
    const auto file = folder.getChildFile ("song.json");

    // The songs are given as functions, so a large one is built only when its case runs. The
    // refusal is the start of the expected reason, with the count found and the limit.
    struct Case
    {
        const char* what;
        std::function<Song()> atLimit, pastLimit;
        const char* refusal;
    };
    const Case cases[] = {
        { "tracks", [] { return withTracks (maxSongTracks); }, [] { return withTracks (maxSongTracks + 1); },
          "holds 10001 tracks, more than 10000" },
        { "notes", [] { return expandedSong (maxSongNotes); },
          [] {
              // The extra note goes straight on the track, because expandedSong (2000001) would
              // round down to the same 199999 repeats and stay at the limit.
              auto s = expandedSong (maxSongNotes);
              s.tracks[0].notes.push_back (test::note (0, 1, 60, 0.8));
              return s;
          },
          "holds 2000001 notes, more than 2000000" },
        { "notes in a launcher slot", [] { return withSlotNotes (10); }, [] { return withSlotNotes (11); },
          "holds 2000001 notes, more than 2000000" },
        { "clips", [] { return withClips ((int) maxSongClips); }, [] { return withClips ((int) maxSongClips + 1); },
          "holds 50001 clips, more than 50000" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        {
            // The inner block frees this song and its copy read from disk before the next large
            // song is built.
            const auto song = c.atLimit();
            ASSERT_TRUE (songSizeBreach (song).isEmpty()) << songSizeBreach (song);
            ASSERT_TRUE (saveSong (song, file));
            Song read;
            ASSERT_TRUE (loadSong (file, read));
            EXPECT_EQ (read.tracks.size(), song.tracks.size());
            EXPECT_EQ (noteCount (read), noteCount (song));
            EXPECT_EQ (read.tracks[0].audioClips.size(), song.tracks[0].audioClips.size());
        }

        // The save just above left a good file at this path; these bytes are what the refused save
        // must leave behind.
        const auto before = test::fileBytes (file);
        const auto song = c.pastLimit();
        juce::String why;
        // Only one stderr capture may be open at a time, so it is fetched right after the save and
        // before the checks.
        testing::internal::CaptureStderr();
        EXPECT_FALSE (saveSong (song, file, &why));
        const auto err = juce::String (testing::internal::GetCapturedStderr());
        EXPECT_TRUE (why.startsWith (c.refusal)) << why;
        // The whole captured text is compared, so a second line or a reason that differs from
        // `why` fails as well.
        EXPECT_EQ (err, "[song] not saved: " + file.getFullPathName() + " " + why + "\n");
        EXPECT_EQ (test::fileBytes (file), before);
        EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles, "*"), 1) << "no temporary file left";
    }

    // The reader refuses a file one clip past the limit, as it refuses tracks and notes.
    std::string clips = R"({"tracks": [{"name": "Audio", "audioClips": [)";
    // The inclusive bound writes 50001 entries. The text is put on disk directly, since saveSong
    // would refuse such a song and the reader's own check would not be reached.
    for (int i = 0; i <= (int) maxSongClips; ++i)
        clips += (i > 0 ? "," : "") + std::string (R"({"file": "a.wav"})");
    clips += "]}]}";
    ASSERT_TRUE (file.replaceWithData (clips.data(), clips.size()));
    Song read;
    testing::internal::CaptureStderr();
    EXPECT_FALSE (loadSong (file, read));
    EXPECT_TRUE (juce::String (testing::internal::GetCapturedStderr()).contains ("50001 clips, more than 50000"));
}

TEST (SongLimits, ATextPastTheSizeBoundIsRefusedBeforeTheOldFileIsReplaced)
{
    const auto folder = test::makeTempFolder ("bound");
    const auto file = folder.getChildFile ("song.json");
    auto song = withTracks (1);
    ASSERT_TRUE (saveSong (song, file));
    const auto before = test::fileBytes (file);

    // The name alone is 20000 characters, so the text passes the 10000-byte bound whatever the
    // other keys take, while the track, note and clip counts stay far below their limits.
    song.tracks[0].name = juce::String::repeatedString ("n", 20000);
    juce::String why;
    testing::internal::CaptureStderr();
    EXPECT_FALSE (saving::saveSongWithin (song, file, 10000, &why));
    // Fetching the text ends the capture and keeps the expected refusal out of the test output.
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE (why.startsWith ("would be more than ")) << why;
    EXPECT_EQ (test::fileBytes (file), before);
    // Visible and hidden files are counted apart: the song is the one visible file, and no dot
    // file may remain beside it.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles | juce::File::ignoreHiddenFiles, "*"), 1);
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles, ".*"), 0) << "no temporary file left";

    // The same song passes under a larger bound, so the size alone caused the refusal. `why` still
    // holds that refusal here, and a successful save must clear it.
    EXPECT_TRUE (saving::saveSongWithin (song, file, 100000, &why));
    EXPECT_TRUE (why.isEmpty());
}

TEST (SongLimits, WithinTheCountsTheWritersLongestTextsFitTheFileLimit)
{
    // The bytes one more element adds to the text, every number at its longest.
    const auto textBytes = [] (const Song& s) { return (juce::int64) songToText (s).getNumBytesAsUTF8(); };
    // The negative maximum has the minus sign, 17 significant digits and a three-digit exponent.
    // numeric_limits<double>::min() would not do, being the smallest positive normal value.
    constexpr double longest = -std::numeric_limits<double>::max();

    const auto notesSong = [&] (int n) {
        Song s = withTracks (1);
        for (int i = 0; i < n; ++i)
        {
            auto note = test::note (longest, longest, std::numeric_limits<int>::min(), longest);
            // A chance of 0.999 is left out of the file, so a value far from it is needed to have
            // the key measured.
            note.chance = longest;
            s.tracks[0].notes.push_back (note);
        }
        return s;
    };
    // Subtracting the song without notes removes the fixed text around the list, and dividing by
    // 1000 leaves the cost of one note with its separators and indentation.
    const auto perNote = (textBytes (notesSong (1000)) - textBytes (notesSong (0))) / 1000.0;

    const auto clipsSong = [&] (int n) {
        Song s = withTracks (1);
        for (int i = 0; i < n; ++i)
        {
            // A clip with only a file is written with two keys, file and startBeat; the other
            // fields are set so that their keys count in the measurement.
            SongAudioClip c;
            c.file = juce::String::repeatedString ("f", 200);
            c.startBeat = c.offsetSec = c.gainDb = longest;
            c.lengthBeats = c.sourceBpm = c.fadeInBeats = c.fadeOutBeats = std::numeric_limits<double>::max();
            c.stretch = "elastique";
            c.fadeCurve = "s-curve";
            s.tracks[0].audioClips.push_back (c);
        }
        return s;
    };
    const auto perClip = (textBytes (clipsSong (1000)) - textBytes (clipsSong (0))) / 1000.0;

    // A track with an ordinary name, instrument and chain.
    const auto tracksSong = [&] (int n) {
        Song s;
        for (int i = 0; i < n; ++i)
        {
            SongTrack t;
            t.name = juce::String::repeatedString ("t", 120);
            t.id = "track_" + juce::String (i);
            t.sourceRef = "supersaw";
            t.preset = "wide lead";
            for (int p = 0; p < 8; ++p)
                t.params["param" + juce::String (p)] = 0.123456f;
            for (int f = 0; f < 4; ++f)
            {
                SongFx fx;
                fx.id = "fx_reverb";
                for (int p = 0; p < 4; ++p)
                    fx.params["p" + juce::String (p)] = 0.5f;
                t.fx.push_back (fx);
            }
            t.sends.push_back ({ "verb", -6.0, false });
            s.tracks.push_back (t);
        }
        return s;
    };
    const auto perTrack = (textBytes (tracksSong (100)) - textBytes (tracksSong (0))) / 100.0;

    // The ceilings for a single element show which kind of entry grew when the total below no
    // longer fits.
    EXPECT_LE (perNote, 230.0);
    EXPECT_LE (perClip, 660.0);
    EXPECT_LE (perTrack, 2048.0);
    // The sum uses the measured sizes. Even at the three ceilings it would be 230 * 2000000 + 660
    // * 50000 + 2048 * 10000 = 513480000 bytes, of which notes take 460000000, so a few bytes more
    // per note matter most.
    EXPECT_LT (perNote * (double) maxSongNotes + perClip * (double) maxSongClips + perTrack * maxSongTracks,
               (double) maxSongFileBytes);
}

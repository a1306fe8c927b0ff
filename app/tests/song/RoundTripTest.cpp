/*
 * Checks that a song survives the way from text to records and back. Fixtures and generated songs
 * are read, compared record by record, written with songToText or saveSong, and read again. Notes
 * that come from pattern clips are the hard part: the reader expands them into the track's note
 * list, and the writer has to fold them back into clips, skips and separate notes. The usual
 * measure is that a second write gives the same text as the first, since the first may normalise
 * its input. The random tests use fixed seeds, so a failing run can be repeated.
 */
#include "SongTestSupport.h"
#include "base/Json.h"
#include <algorithm>
#include <cmath>
#include <tuple>

using namespace mivodaw;

namespace
{
// A fatal ASSERT cannot be used in a function that returns a value, so a failed load is only
// recorded here and the caller goes on with whatever the song holds.
Song loadFixture (const char* name)
{
    Song s;
    EXPECT_TRUE (loadSong (test::songFixture (name), s)) << name;
    return s;
}
} // namespace

TEST (SongRoundTrip, FullFixtureReadsEveryRecord)
{
    const auto s = loadFixture ("full_song.json");
    EXPECT_EQ (s.version, 2);
    EXPECT_EQ (s.bpm, 124.0);
    EXPECT_EQ (s.key, "A minor");
    EXPECT_EQ (s.swingAmount, 0.56);
    EXPECT_EQ (s.tempoMap.size(), 2u);
    EXPECT_EQ (s.meterMap.size(), 2u);
    EXPECT_EQ (s.sections.size(), 2u);
    EXPECT_EQ (s.patterns.size(), 2u);
    EXPECT_EQ (s.groups.size(), 2u);
    EXPECT_EQ (s.modulators.size(), 2u);
    EXPECT_FALSE (s.modulators[1].bipolar);
    EXPECT_EQ (s.midiMap.size(), 2u);
    EXPECT_EQ (s.master.size(), 4u);
    EXPECT_EQ (s.master[3].id, "master_limiter");
    EXPECT_EQ (s.buses.size(), 2u);
    EXPECT_EQ (s.automation[0].points.size(), 3u);
    EXPECT_EQ (s.provenance["note"].toString(), "made by hand");
    EXPECT_EQ (s.loop["genre"].toString(), "techno");
    EXPECT_EQ (s.scenes.size(), 3);
    // The literal is split because a hex escape takes in every hex digit that follows: "\xaf"
    // directly before "c" would be read as one larger escape.
    EXPECT_EQ (s.scenes[2], juce::String (juce::CharPointer_UTF8 ("\xc3\x9c" "n" "\xc3\xaf" "c" "\xc3\xb6" "d" "\xc3\xa9" " " "\xe2\x9c\x93")));
    ASSERT_EQ (s.chords.size(), 2u); // N.C. is no chord
    EXPECT_EQ (s.chords[1].chord, "FMaj7");
    // The chords key stays among the extra keys although its entries were also read into s.chords,
    // and the keys keep a fixed order.
    EXPECT_EQ (test::joined (test::keysOf (s.extra)), "chords,lyrics,briefs");

    ASSERT_EQ (s.tracks.size(), 7u);
    const auto& kick = s.tracks[0];
    EXPECT_EQ (kick.id, "trk-kick");
    EXPECT_EQ (kick.oneshot, 1);
    EXPECT_EQ (kick.voices, 4);
    EXPECT_EQ (kick.params.at ("tone"), 0.25f);
    // 4 x 4 - 1 skipped + 8 x 4 generated, plus two of its own.
    EXPECT_EQ (kick.notes.size(), 15u + 32u + 2u);
    EXPECT_EQ (kick.slots.size(), 3u);
    EXPECT_FALSE (kick.slots[0].filled);
    EXPECT_EQ (kick.slots[2].audioFile, "songs/loop.wav");
    EXPECT_EQ (kick.grooveAmount, 0.75);
    // The track's id is likewise both a field and an extra key.
    EXPECT_EQ (test::joined (test::keysOf (kick.extra)), "id,takes");
    EXPECT_EQ (s.tracks[1].sourceKind, "vst3");
    EXPECT_EQ (s.tracks[1].sourceRef, "Dexed");
    EXPECT_TRUE (s.tracks[1].muted && s.tracks[1].locked);
    EXPECT_EQ (s.tracks[2].oneshot, 0);
    EXPECT_EQ (s.tracks[3].sourceRef, "sfz/strings.sfz");
    EXPECT_EQ (s.tracks[4].audioClips.size(), 2u);
    EXPECT_EQ (s.tracks[4].audioClips[0].tuning["key"].toString(), "Am");
    EXPECT_EQ (s.tracks[5].sourceKind, "spectral");
}

TEST (SongRoundTrip, FullFixtureIsWrittenBackKeyForKey)
{
    // The fixture is in the writer's own key order and number forms, so the
    // written document must equal the file's document exactly.
    const auto fixtureText = test::songFixture ("full_song.json").loadFileAsString();
    // Parsing and printing the fixture first takes its white space out of the comparison. The 15
    // is the largest number of decimal places printed, which has to agree with what songToText
    // prints.
    const auto asParsed = juce::JSON::toString (juce::JSON::parse (fixtureText), false, 15);
    EXPECT_EQ (songToText (loadFixture ("full_song.json")), asParsed);
}

TEST (SongRoundTrip, SecondWriteIsByteIdentical)
{
    // The legacy fixture is changed by its first write, so the two written files are compared with
    // each other and not with the fixture.
    for (const char* name : { "full_song.json", "legacy_song.json" })
    {
        const auto dir = test::makeTempFolder ("rt");
        const auto first = dir.getChildFile ("first.json");
        const auto second = dir.getChildFile ("second.json");
        ASSERT_TRUE (saveSong (loadFixture (name), first)) << name;

        Song again;
        ASSERT_TRUE (loadSong (first, again)) << name;
        ASSERT_TRUE (saveSong (again, second)) << name;

        const auto a = test::fileBytes (first), b = test::fileBytes (second);
        EXPECT_EQ (a, b) << name;
        // 0xef is the first byte of the UTF-8 mark.
        EXPECT_NE ((juce::uint8) a[0], 0xef) << name; // no byte-order mark
        // The bytes on disk are exactly the text of songToText, so saving adds nothing before or
        // after it.
        EXPECT_EQ (juce::String::createStringFromData (a.getData(), (int) a.getSize()), songToText (again)) << name;
    }
}

TEST (SongRoundTrip, LegacyFixtureIsNormalised)
{
    const auto s = loadFixture ("legacy_song.json");
    EXPECT_EQ (s.version, 0);
    EXPECT_EQ (s.swingAmount, 0.5); // "swing" given as a number is no object
    ASSERT_EQ (s.tracks.size(), 3u);
    EXPECT_EQ (s.tracks[0].name, "kick_808");
    EXPECT_EQ (s.tracks[0].notes[0].len, 0.25);
    EXPECT_EQ (s.automation[0].points[0].beat, 0.0);
    EXPECT_EQ (s.automation[0].points[1].curve, 0.5);

    // The hat track's file notes tagged as instances are replaced by the rebuilt ones.
    const auto& hat = s.tracks[1].notes;
    // This has to stop the test on a wrong count, because hat[3] is read below.
    ASSERT_EQ (hat.size(), 7u);
    for (const auto& n : hat)
    {
        EXPECT_TRUE (n.id.startsWith ("pat:hat:"));
        EXPECT_EQ (n.chance, 0.5);
        EXPECT_EQ (n.pitch, 42);
    }
    EXPECT_EQ (hat[3].start, 4.5);
    // The fourth note carries 4:0, so the numbers in an id do not count positions in the note
    // list.
    EXPECT_EQ (hat[3].id, "pat:hat:4:0");

    const auto doc = songToVar (s);
    EXPECT_EQ ((int) doc["version"], 2); // a track has a send
    // Generated notes are not written as notes; the reader rebuilds the seven from the track's
    // clips and the pattern.
    EXPECT_EQ (doc["tracks"][1]["notes"].size(), 0);
    EXPECT_EQ (doc["tracks"][0]["name"].toString(), "kick_808");
    EXPECT_EQ (doc["tracks"][0]["instrument"].toString(), "kick_808");
    // Cutting after "tracks," shows that the keys without a record of their own come last, in this
    // order.
    EXPECT_EQ (test::joined (test::keysOf (doc)).fromLastOccurrenceOf ("tracks,", false, false), "scenes,extraTop");
}

TEST (SongRoundTrip, TwoPlacementsOfOnePatternSurviveEdits)
{
    // One pattern placed twice on a track: both placements yield the same ids.
    auto s = test::readSong (R"({"patterns": [{"id": "p", "lengthBeats": 4, "notes": [{"start": 0, "pitch": 36}, {"start": 2, "pitch": 38}]}],
        "tracks": [{"name": "Drums", "clips": [{"pattern": "p", "startBeat": 0, "repeats": 2}, {"pattern": "p", "startBeat": 16, "repeats": 2}]}]})");
    // 2 clips x 2 repeats x 2 notes = 8. As ids repeat between the clips, an id alone cannot tell
    // the writer which placement an edited note belongs to.
    ASSERT_EQ (s.tracks[0].notes.size(), 8u);

    const auto unchanged = test::readSong (songToText (s));
    EXPECT_EQ (unchanged.tracks[0].notes.size(), 8u);
    EXPECT_EQ (songToText (unchanged), songToText (s));

    // Edit the second placement's first note and detach the first placement's last.
    auto& notes = s.tracks[0].notes; // sorted: 0 2 4 6 16 18 20 22
    // notes[4] starts at beat 16: second clip, repeat 0, note 0. notes[3] starts at beat 6: first
    // clip, repeat 1 (from beat 4), note 1. Neither edit moves a start, so the list stays sorted
    // and can be compared index by index below.
    notes[4].vel = 0.3;
    notes[3].id = "det:" + notes[3].id;
    const auto text = songToText (s);
    const auto back = test::readSong (text);
    ASSERT_EQ (back.tracks[0].notes.size(), 8u);
    for (size_t i = 0; i < 8; ++i)
    {
        EXPECT_EQ (back.tracks[0].notes[i].start, notes[i].start) << i;
        EXPECT_EQ (back.tracks[0].notes[i].vel, notes[i].vel) << i;
    }
    // A skip entry is repeat:note and belongs to one clip. It stops the reader from generating the
    // note that is now stored separately, which is why the count stays 8: 6 generated and 2
    // stored.
    EXPECT_EQ (back.tracks[0].clips[0].skip.joinIntoString (","), "1:1");
    EXPECT_EQ (back.tracks[0].clips[1].skip.joinIntoString (","), "0:0");
    EXPECT_EQ (songToText (back), text);
}

TEST (SongRoundTrip, DamagedFilesNeverCrashAndSettleAfterOneWrite)
{
    // Random damage to a full song: whatever still reads must write a text that
    // reads back to the same text (the first write normalises, the second changes nothing).
    const auto original = test::songFixture ("full_song.json").loadFileAsString();
    // These are mostly characters that JSON itself is built from, so an edit is likely to hit the
    // structure, a number or a literal and not just the inside of a name.
    const char* const alphabet = "{}[]\":,0123456789.-eEtrufalsn \\/abc";
    // The environment variable can ask for a longer run. Text that is no number gives 0, which
    // jmax lifts to one run.
    const int iterations = juce::jmax (1, juce::SystemStats::getEnvironmentVariable ("MIVODAW_SONG_DAMAGE_RUNS", "300").getIntValue());
    juce::Random random (20240611);
    int readable = 0;
    for (int run = 0; run < iterations; ++run)
    {
        auto text = original;
        // The loop makes 1 to 4 edits. Each can remove at most 39 characters, 156 together, so a
        // fixture well beyond that length never leaves nextInt with an empty range.
        for (int edits = 1 + random.nextInt (4); --edits >= 0;)
        {
            const int at = random.nextInt (text.length());
            switch (random.nextInt (4))
            {
                case 0: text = text.replaceSection (at, 1, juce::String::charToString ((juce::juce_wchar) alphabet[random.nextInt ((int) strlen (alphabet))])); break;
                case 1: text = text.replaceSection (at, random.nextInt (40), {}); break;
                // Copies a random stretch of the text to another place. When the second position
                // is not past the first, the stretch is empty and this edit changes nothing.
                case 2: text = text.replaceSection (at, 0, text.substring (random.nextInt (text.length()), random.nextInt (text.length()))); break;
                default: text = text.replaceSection (at, 0, juce::String::charToString ((juce::juce_wchar) alphabet[random.nextInt ((int) strlen (alphabet))])); break;
            }
        }

        Song song;
        if (! songFromVar (parseSongText (text), song))
            continue;
        ++readable;
        const auto first = songToText (song);
        Song again;
        // A damaged text may be refused, but a text the writer produced may not, so failing here
        // ends the test.
        ASSERT_TRUE (songFromVar (parseSongText (first), again)) << "run " << run;
        ASSERT_EQ (songToText (again), first) << "run " << run << "\n" << text;
    }
    // Without this the test would also pass if the reader refused each damaged text.
    EXPECT_GT (readable, 0);
}

TEST (SongRoundTrip, ManyPlacementsOfOnePatternSurviveRandomEdits)
{
    // Many clips of one pattern, some stacked on one start, some at starts
    // that round (tenths), with random edits: whatever the writer folds, the
    // reader must rebuild the same notes, and the second text equals the first.
    juce::Random random (314);
    for (int run = 0; run < 40; ++run)
    {
        Song s;
        s.patterns.push_back ({ "p", 1.5, { test::note (0, 0.25, 36, 0.9), test::note (0.3, 0.25, 38, 0.7), test::note (1.1, 0.1, 42, 0.5) } });
        s.tracks.emplace_back();
        auto& t = s.tracks[0];
        for (int c = 0; c < 60; ++c)
        {
            SongClip clip;
            clip.pattern = "p";
            // About one clip in four lands on beat 8, so that generated notes coincide. The others
            // start at 0 to 19.9 in steps of a tenth, which binary doubles cannot hold exactly.
            clip.startBeat = random.nextInt (4) == 0 ? 8.0 : random.nextInt (200) * 0.1;
            clip.repeats = 1 + random.nextInt (3);
            t.clips.push_back (clip);
        }
        // s has clips but no notes. Writing and reading it once lets the reader expand the clips
        // and give the notes their ids, which the edits below work on.
        Song expanded;
        ASSERT_TRUE (songFromVar (base::parseJson (songToText (s)), expanded));
        auto& notes = expanded.tracks[0].notes;
        const auto originalCount = notes.size();
        for (auto& n : notes)
            switch (random.nextInt (8))
            {
                case 0: n.vel *= 0.5; break;
                case 1: n.start += 0.05; break;
                case 2: n.id = "det:" + n.id; break;
                case 3: n.len = 2; break;
                default: break;
            }
        for (int copies = random.nextInt (5); --copies >= 0;)
            notes.push_back (notes[(size_t) random.nextInt ((int) originalCount)]);
        // In start order, as the reader keeps them, so the written order is the read one.
        std::stable_sort (notes.begin(), notes.end(), [] (const SongNote& a, const SongNote& b) { return a.start < b.start; });

        // Notes on one start may come back in another order, so both lists are sorted by value.
        // Rounding to millionths keeps differences in the last decimal places from changing that
        // order: 2.05 and 2.0500000000000003 both give 2050000. The list is taken by value, so the
        // song itself is not reordered.
        const auto sorted = [] (std::vector<SongNote> v) {
            std::sort (v.begin(), v.end(), [] (const SongNote& a, const SongNote& b) {
                const auto key = [] (const SongNote& n) {
                    return std::make_tuple (std::llround (n.start * 1e6), n.pitch, std::llround (n.len * 1e6), std::llround (n.vel * 1e6));
                };
                return key (a) < key (b);
            });
            return v;
        };
        const auto text = songToText (expanded);
        Song back;
        ASSERT_TRUE (songFromVar (base::parseJson (text), back));
        const auto want = sorted (notes), got = sorted (back.tracks[0].notes);
        ASSERT_EQ (got.size(), want.size()) << "run " << run;
        for (size_t i = 0; i < want.size(); ++i)
        {
            // Edited values go through the text's 15 decimal places.
            ASSERT_NEAR (got[i].start, want[i].start, 1e-12) << "run " << run << " note " << i;
            ASSERT_EQ (got[i].pitch, want[i].pitch) << "run " << run << " note " << i;
            ASSERT_NEAR (got[i].len, want[i].len, 1e-12) << "run " << run << " note " << i;
            ASSERT_NEAR (got[i].vel, want[i].vel, 1e-12) << "run " << run << " note " << i;
        }
        ASSERT_EQ (songToText (back), text) << "run " << run;
    }
}

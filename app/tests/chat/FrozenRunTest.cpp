// Frozen runs read back: compact notes, the key's scale, the cards and the
// rack card a record makes, their defaults and the records' bad parts, and
// where each conversation's cards file lives.
#include "TestSupport.h"
#include "chat/FrozenRun.h"
#include <gtest/gtest.h>

using namespace mivodaw;
using namespace mivodaw::chat;

TEST (FrozenRun, CompactNotes)
{
    std::vector<SongNote> notes;
    // A note is [start, length, pitch, velocity], with start and length in thousandths and
    // velocity in percent: 1500 becomes 1.5. Length 10 would be 0.01 and velocity 3 would be 0.03,
    // and both are raised to 0.05; velocity 250 is cut to 1.0. The three-value entry and the text
    // are skipped without stopping the read.
    parseCompactNotes (juce::JSON::parse ("[[1500, 10, 60, 3], [2000, 500, 64, 250], [1, 2, 3], \"x\", [\"4000\", 250, 67, 80]]"), notes);
    ASSERT_EQ (notes.size(), 3u);
    EXPECT_DOUBLE_EQ (notes[0].start, 1.5);
    EXPECT_DOUBLE_EQ (notes[0].len, 0.05);
    EXPECT_EQ (notes[0].pitch, 60);
    EXPECT_DOUBLE_EQ (notes[0].vel, 0.05);
    EXPECT_DOUBLE_EQ (notes[1].vel, 1.0);
    EXPECT_DOUBLE_EQ (notes[2].start, 4.0); // a number written as text
    EXPECT_DOUBLE_EQ (notes[2].chance, 1.0);
    parseCompactNotes (juce::var ("not an array"), notes);
    // Input that is no array leaves the caller's notes alone; it does not empty them.
    EXPECT_EQ (notes.size(), 3u);
}

TEST (FrozenRun, KeyScales)
{
    // The classes run upwards from the root and wrap at 12, so they are not sorted: F# minor is 6,
    // 8, 9, 11, then 13, 14 and 16 as 1, 2 and 4. The "m" of "maj" must not make a key minor, case
    // and outer spaces do not matter, and H is no note name here.
    struct Case
    {
        const char* key;
        bool some;
        int root;
        bool minor;
        std::array<int, 7> classes;
    } cases[] = {
        { "F#m", true, 6, true, { 6, 8, 9, 11, 1, 2, 4 } },
        { "Bb", true, 10, false, { 10, 0, 2, 3, 5, 7, 9 } },
        { "Cmaj7", true, 0, false, { 0, 2, 4, 5, 7, 9, 11 } },
        { "cmaj7", true, 0, false, { 0, 2, 4, 5, 7, 9, 11 } },
        { " dmin ", true, 2, true, { 2, 4, 5, 7, 9, 10, 0 } },
        { "Hm", false, 0, false, {} },
        { "", false, 0, false, {} },
    };
    for (const auto& k : cases)
    {
        SCOPED_TRACE (k.key);
        const auto s = keyScaleOf (k.key);
        ASSERT_EQ (s.has_value(), k.some);
        // The rows without a key have nothing further to compare, and reading the empty optional
        // would be undefined.
        if (! s)
            continue;
        EXPECT_EQ (s->root, k.root);
        EXPECT_EQ (s->minor, k.minor);
        EXPECT_EQ (s->pitchClasses(), k.classes);
    }
}

TEST (FrozenRun, ARecordMakesItsCardsWithTheirDefaults)
{
    // The record mixes good parts with broken ones: two card entries that are no objects, a motion
    // point with one value, a rack section without rows and a rack row of one value. Each is
    // dropped alone and its neighbours survive.
    const auto record = juce::JSON::parse (R"({"t": 1, "verdict": "accept", "key": "Am", "cards": [
        {"track": "Bass", "source": "bass_fm", "color": "ff112233", "notes": [[0, 1000, 40, 80]],
         "added": [[0, 1000, 40, 80]], "removed": [], "props": ["gain 0 -> -3"],
         "motion": [{"target": "gainDb", "points": [[0, 1], [4, 0.5], [1]]}, {"target": "pan"}]},
        {"track": "Kick", "notes": [], "added": [], "removed": []},
        "not a card", ["nor", "this"]],
      "rack": [{"title": "MASTER", "col": "ff00ff00", "rows": [[0, "comp", "4:1", "-12", "tag", true, false, "ffff0000"], ["tape_drive", true], ["x"]]},
               {"title": "EMPTY", "rows": []}],
      "ears": [-14.2, -1.1, 3]})");
    const auto run = readFrozenRun (record);
    EXPECT_TRUE (run.accepted);
    ASSERT_EQ (run.cards.size(), 2u);
    const auto& bass = run.cards[0];
    EXPECT_EQ (bass.frozenSong.bpm, 120.0);        // not in the record
    EXPECT_EQ (bass.frozenSong.lengthBars, 8.0);   // not in the record
    EXPECT_EQ (bass.frozenSong.key, "Am");
    ASSERT_EQ (bass.frozenSong.tracks.size(), 1u);
    EXPECT_EQ (bass.trackName, "Bass");
    EXPECT_EQ (bass.trackSource, "bass_fm");
    EXPECT_EQ (bass.colour, juce::Colour (0xff112233));
    EXPECT_EQ (bass.addedCount, 1);
    EXPECT_EQ (bass.removedCount, 0);
    EXPECT_EQ (bass.frozenChanges.lines, juce::StringArray ("gain 0 -> -3"));
    ASSERT_EQ (bass.frozenChanges.automation.size(), 2u); // a lane without points is kept
    // Three points were written; [1] has no second value and is left out.
    EXPECT_EQ (bass.frozenChanges.automation[0].points.size(), 2u);
    EXPECT_FALSE (bass.settingsOnly);
    // The code 2 marks an accepted run, on the cards as in the rack card's state below.
    EXPECT_EQ (bass.frozen, 2);

    const auto& kick = run.cards[1];
    // No notes, nothing added and nothing removed: what remains to show is a change of settings.
    EXPECT_TRUE (kick.settingsOnly);
    EXPECT_TRUE (kick.drumLayout);
    EXPECT_EQ (kick.colour, juce::Colour (0xff7c9bff)); // no colour given

    ASSERT_TRUE (run.rack.has_value());
    ASSERT_EQ (run.rack->sections.size(), 1u); // a section without rows is dropped
    const auto& rows = run.rack->sections[0].rows;
    // Of three rows two are left. The long row names its kind in its first value; the two-value
    // row has no kind and is read as label and changed flag.
    ASSERT_EQ (rows.size(), 2u);
    EXPECT_EQ (rows[0].kind, 0);
    EXPECT_EQ (rows[0].value1, "4:1");
    EXPECT_EQ (rows[0].colour, juce::Colour (0xffff0000));
    EXPECT_EQ (rows[1].kind, 3); // a two-value row is a line
    EXPECT_EQ (rows[1].label, "tape_drive");
    EXPECT_TRUE (rows[1].changed);
    EXPECT_EQ (run.rack->state, 2);
    // "ears" is read by position: loudness first, the clipped count third.
    EXPECT_DOUBLE_EQ (run.rack->lufs, -14.2);
    EXPECT_EQ (run.rack->clipped, 3);

    // "ears" without a rack makes no rack card; a passed run marks its cards 3.
    const auto passed = readFrozenRun (juce::JSON::parse (R"({"verdict": "reject", "bpm": 90, "lengthBars": 4, "cards": [{"track": "Pad", "notes": [[0, 500, 60, 50]]}], "ears": [-14, -1, 0]})"));
    EXPECT_FALSE (passed.accepted);
    EXPECT_FALSE (passed.rack.has_value());
    ASSERT_EQ (passed.cards.size(), 1u);
    EXPECT_EQ (passed.cards[0].frozen, 3);
    EXPECT_EQ (passed.cards[0].frozenSong.bpm, 90.0);

    // Not an object at all: nothing.
    const auto none = readFrozenRun (juce::var ("[1, 2]"));
    EXPECT_TRUE (none.cards.empty());
    EXPECT_FALSE (none.rack.has_value());
}

TEST (FrozenRun, AHugeRecordIsReadNoFurtherThanTheWriterKeeps)
{
    // 100,000 notes in each list of one card: the first 1200 of the track,
    // 800 added and 800 removed are read, in their order.
    juce::StringArray notes;
    // Starts lie 0.25 apart, so a note's start tells its index, and the last one kept can be
    // checked below.
    for (int i = 0; i < 100000; ++i)
        notes.add ("[" + juce::String (i * 250) + ", 250, 60, 80]");
    const auto list = "[" + notes.joinIntoString (",") + "]";
    const auto run = readFrozenRun (juce::JSON::parse ("{\"verdict\": \"accept\", \"cards\": [{\"track\": \"Bass\", \"notes\": "
                                                       + list + ", \"added\": " + list + ", \"removed\": " + list + "}]}"));
    ASSERT_EQ (run.cards.size(), 1u);
    const auto& c = run.cards[0];
    ASSERT_EQ (c.frozenSong.tracks.size(), 1u);
    EXPECT_EQ (c.frozenSong.tracks[0].notes.size(), 1200u);
    EXPECT_EQ (c.frozenChanges.added.size(), 800u);
    EXPECT_EQ (c.frozenChanges.removed.size(), 800u);
    // The counts follow the notes that were read, not the 100,000 in the record.
    EXPECT_EQ (c.addedCount, 800);
    EXPECT_EQ (c.removedCount, 800);
    // Index 1199 is the 1200th note, at 299.75: the cap keeps the front of the list, not its end.
    EXPECT_DOUBLE_EQ (c.frozenSong.tracks[0].notes.back().start, 1199 * 0.25);

    std::vector<SongNote> some;
    // The optional last argument is the cap itself: with 2, the third note is not read.
    parseCompactNotes (juce::JSON::parse ("[[0, 250, 60, 80], [250, 250, 62, 80], [500, 250, 64, 80]]"), some, 2);
    ASSERT_EQ (some.size(), 2u);
    EXPECT_EQ (some[1].pitch, 62);
}

TEST (FrozenRun, CardsFilesAndHeights)
{
    const juce::File root ("/tmp/r");
    // An empty conversation id and "main" share one file without a suffix; another id is added
    // after a tilde, so conversations of one song do not mix.
    EXPECT_EQ (chatCardsFile (root, "demo", "").getFullPathName(), "/tmp/r/songs/.chat/demo.cards.jsonl");
    EXPECT_EQ (chatCardsFile (root, "demo", "main").getFileName(), "demo.cards.jsonl");
    EXPECT_EQ (chatCardsFile (root, "demo", "k3x").getFileName(), "demo~k3x.cards.jsonl");
    // The first flag picks the low form, 46 px in place of 150; the second adds 26 px to either:
    // 150 + 26 = 176 and 46 + 26 = 72.
    EXPECT_EQ (frozenCardHeight (500, false, false), 150);
    EXPECT_EQ (frozenCardHeight (500, false, true), 176);
    EXPECT_EQ (frozenCardHeight (500, true, false), 46);
    EXPECT_EQ (frozenCardHeight (500, true, true), 72);
}

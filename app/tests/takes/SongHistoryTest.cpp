// The song's history: git's rows, the history tool's rows, the lane filter,
// the day labels, the load that keeps only the newest result, and the checks
// that keep a picked version inside the project.
#include "takes/SongHistory.h"
#include "TestSupport.h"
#include "agentlink/SongFiles.h"
#include <gtest/gtest.h>
#include <limits>

using namespace mivodaw;
using namespace mivodaw::takes;

namespace
{
// Writes body as a script into a folder of its own, so tests never share one. The two false flags
// ask for plain UTF-8 without a byte order mark, and "\n" fixes the line ends whatever the
// platform.
juce::File fakeTool (const juce::String& body)
{
    const auto dir = test::makeTempFolder ("tool");
    const auto script = dir.getChildFile ("song_history.py");
    script.replaceWithText (body, false, false, "\n");
    return script;
}

// Starts the job on the script and polls until poll says it is done. The count bounds the wait, so
// a job that never finishes fails the caller's checks instead of hanging the run. The script sees
// the song as sys.argv[1]; the last argument of start, false, means the one-song view, which
// appliesTo later compares.
void runTool (HistoryToolJob& job, const juce::File& script, const juce::String& song = "demo")
{
    EXPECT_TRUE (job.start ({ "python3", script.getFullPathName(), song, "--limit", "150" }, song, false));
    for (int polls = 0; ! job.poll (200) && polls < 100000; ++polls)
    {
    }
}
} // namespace

TEST (SongHistory, GitArgumentsNameTheSongOrTheFolder)
{
    EXPECT_EQ (historyGitArgs ("demo", false).joinIntoString (" "), "log --format=%h|%ct|%ar|%s -300 -- songs/demo.json");
    // Index 4 is what follows "--", after log, the format and the limit. The bare separator makes
    // git take it as a path even if it looks like an option or a revision. For all songs it is the
    // whole folder.
    EXPECT_EQ (historyGitArgs ("demo", true)[4], "songs");
}

// A line is cut at its first three bars into sha, epoch, age and subject, and whatever follows
// belongs to the subject. Blank lines and lines without bars give no row, so these seven lines
// give five.
TEST (SongHistory, GitLinesGiveRowsKindsAndTheSummary)
{
    const auto log = parseHistoryLog ("a1b2c3d|1700000300|2 hours ago|accept proposal on demo: more bass | and drums\n"
                                      "\n"
                                      "  b2c3d4e|1700000200|3 hours ago|tweak DEMO mix\n"
                                      "c3d4e5f|1700000100|4 hours ago|accept proposal on other  : keys\n"
                                      "d4e5f6a|1700000000|5 hours ago|housekeeping\n"
                                      "broken line without bars\n"
                                      "e5f6a7b|0|long ago|accept proposal on demo: again\n",
                                      "demo");
    ASSERT_EQ (log.rows.size(), 5u);
    struct Case
    {
        const char* sha;
        juce::int64 epoch;
        const char* subject;
        // 0 is an accept, whichever song it names; 2 is another subject that contains the current
        // song's name in any case; 1 is everything else. The accept test comes first, so "accept
        // proposal on demo" is 0 and not 2.
        int kind;
        const char* song;
    } cases[] = {
        { "a1b2c3d", 1700000300, "accept proposal on demo: more bass | and drums", 0, "demo" },
        { "b2c3d4e", 1700000200, "tweak DEMO mix", 2, "" },
        { "c3d4e5f", 1700000100, "accept proposal on other  : keys", 0, "other" },
        { "d4e5f6a", 1700000000, "housekeeping", 1, "" },
        { "e5f6a7b", 0, "accept proposal on demo: again", 0, "demo" },
    };
    for (size_t i = 0; i < std::size (cases); ++i)
    {
        SCOPED_TRACE (cases[i].sha);
        const auto& r = log.rows[i];
        EXPECT_EQ (r.sha, cases[i].sha);
        EXPECT_EQ (r.epoch, cases[i].epoch);
        EXPECT_EQ (r.subject, cases[i].subject);
        EXPECT_EQ (r.kind, cases[i].kind);
        EXPECT_EQ (r.song, cases[i].song);
        // Git's log carries neither stats nor a path, so rows from it must say so; isStatRow
        // relies on hasStats to tell them from the tool's rows.
        EXPECT_FALSE (r.hasStats);
        EXPECT_TRUE (r.path.isEmpty());
    }
    EXPECT_EQ (log.rows[0].age, "2 hours ago");
    // Accepts are the rows of kind 0, here the first, third and fifth. Songs are the distinct
    // names among them: demo is named twice but counts once, and other makes two.
    EXPECT_EQ (log.summary, "5 commits - 3 accepts - 2 songs - the whole DAW so far");

    const auto none = parseHistoryLog ("", "demo");
    EXPECT_TRUE (none.rows.empty());
    EXPECT_EQ (emptyHistoryStatus ("demo"), "time machine: no committed history for demo yet - accepts land here");
}

// The song an accept names is cut from git's text in place; it must be what
// the string functions make of the subject, for any spacing and any letters.
TEST (SongHistory, TheSongAnAcceptNamesIsWhatTheStringFunctionsCut)
{
    // The awkward ends of the cut: no colon, a colon at once (an accept with an empty song), a
    // second colon inside the name, and white space in and beyond ASCII. "accept proposal on  "
    // loses its trailing spaces with the line, so it no longer holds the whole prefix and is no
    // accept. The literal before "demo" is split because a hex escape would swallow the d and the
    // e as further digits.
    const char* subjects[] = {
        "accept proposal on demo",
        "accept proposal on \t demo \t: x",
        "accept proposal on : x",
        "accept proposal on  ",
        "accept proposal on  Bass:Line: x",
        "accept proposal on Caf\xc3\xa9 Noir : x",
        "accept proposal on \xc3\xa9t\xc3\xa9\xc2\xa0: x",
        "accept proposal on \xe3\x80\x80" "demo\xe3\x80\x80: x",
        "accept proposal on demo\x0b\x0c: x | y",
        "Accept proposal on demo: x",
        "accept proposal ondemo: x",
    };
    const juce::String prefix = "accept proposal on ";
    for (const auto* subject : subjects)
    {
        SCOPED_TRACE (subject);
        // No newline ends this text, so it also checks that an unfinished last line still gives
        // its row.
        const auto log = parseHistoryLog ("a1b2c3d|1700000300|2 hours ago|" + juce::String::fromUTF8 (subject), "demo");
        ASSERT_EQ (log.rows.size(), 1u);
        const auto& text = log.rows[0].subject; // as the line's end was trimmed
        const bool accept = text.startsWith (prefix);
        EXPECT_EQ (log.rows[0].kind == 0, accept);
        // The expected song is worked out from the parsed subject with the library's own calls.
        // "accept proposal on  Bass:Line: x" leaves " Bass:Line: x" after the prefix, " Bass"
        // before the first colon, and "Bass" once trimmed.
        EXPECT_EQ (log.rows[0].song, accept ? text.substring (prefix.length()).upToFirstOccurrenceOf (":", false, false).trim() : juce::String());
    }
}

// No subject here starts with the accept prefix, so the kind can only be 2 or 1 and depends on the
// name search alone.
TEST (SongHistory, ASubjectNamingTheSongInAnyCaseIsTheSongsOwn)
{
    // A kind of -1 pins no value and only asks for agreement with the library. The last two cases
    // guard the folding of ASCII: '[' and '{' differ by the same single bit as 'A' and 'a', so
    // folding by that bit alone would wrongly match them, while '@' and '`' must each match
    // themselves next to letters that do fold.
    struct Case
    {
        const char* subject;
        const char* song;
        int kind;
    } cases[] = {
        { "tweak Demo mix", "demo", 2 },
        { "tweak mix of DEMO", "demo", 2 },
        { "demo", "DeMo", 2 },
        { "dem", "demo", 1 },
        { "tweak de mo", "demo", 1 },
        { "ddemo", "demo", 2 },
        { "[demo]|x", "demo", 2 },
        { "tweak \xc3\xa9t\xc3\xa9 demo", "demo", 2 },
        { "tweak \xc3\xa9t\xc3\xa9 mix", "\xc3\xa9t\xc3\xa9", 2 },
        { "tweak \xc3\x89T\xc3\x89 mix", "\xc3\xa9t\xc3\xa9", -1 }, // as the library folds it
        { "tweak eta mix", "\xc3\xa9ta", 1 },
        { "tweak @demo`", "@DEMO`", 2 },
        { "tweak [", "{", 1 },
    };
    for (const auto& c : cases)
    {
        // juce::String's plain constructor expects ASCII, so text with accents has to come in
        // through fromUTF8.
        const auto subject = juce::String::fromUTF8 (c.subject), song = juce::String::fromUTF8 (c.song);
        SCOPED_TRACE (subject + " / " + song);
        const auto log = parseHistoryLog ("a1b2c3d|1700000000|1 hour ago|" + subject + "\n", song);
        ASSERT_EQ (log.rows.size(), 1u);
        // containsIgnoreCase is the reference for every case; the table's kind is a second check
        // that does not lean on it.
        EXPECT_EQ (log.rows[0].kind, subject.containsIgnoreCase (song) ? 2 : 1);
        if (c.kind > 0)
        {
            EXPECT_EQ (log.rows[0].kind, c.kind);
        }
    }
}

// The names are chosen to be easily confused: "Bas" begins "Bass", "Bass" begins "Bass 2", and
// "bass" differs only in case. They come back in other positions on the next line, so a name
// matched by its length, its beginning or its place in the line before would show up as the wrong
// text. The paths do the same with "songs/a.json" and "songs/a.json.bak".
TEST (SongHistory, LaneNamesRepeatedOverLinesKeepEachTheirOwnText)
{
    const auto rows = parseHistoryTool (R"({"touched": ["Bass", "Bass 2"], "path": "songs/a.json", "strips": [{"n": "Bass"}, {"n": "Bass 2"}]})" "\n"
                                        R"({"touched": ["bass", "Bas"], "path": "songs/a.json.bak", "strips": [{"n": "Bas"}, {"n": "bass"}, {"n": "Bass"}]})" "\n"
                                        R"({"touched": ["Bass"], "path": "songs/a.json", "strips": [{"n": "Bass 2"}], "zz": "\u00e9"})" "\n");
    ASSERT_EQ (rows.size(), 3u);
    EXPECT_EQ (rows[0].touched, juce::StringArray ({ "Bass", "Bass 2" }));
    EXPECT_EQ (rows[1].touched, juce::StringArray ({ "bass", "Bas" }));
    EXPECT_EQ (rows[2].touched, juce::StringArray ({ "Bass" }));
    EXPECT_EQ (rows[0].path, "songs/a.json");
    EXPECT_EQ (rows[1].path, "songs/a.json.bak");
    EXPECT_EQ (rows[2].path, "songs/a.json");
    // Rows have three, two or one strips to check; nullptr ends the shorter lists and stops the
    // inner loop.
    const char* names[3][3] = { { "Bass", "Bass 2", nullptr }, { "Bas", "bass", "Bass" }, { "Bass 2", nullptr, nullptr } };
    for (size_t r = 0; r < 3; ++r)
        for (size_t k = 0; k < 3 && names[r][k] != nullptr; ++k)
        {
            ASSERT_LT (k, rows[r].strips.size());
            EXPECT_EQ (rows[r].strips[k].name, names[r][k]);
        }
}

// A line that is no JSON object is skipped without harm to its neighbours. Inside an object, an
// entry of the wrong type is dropped on its own: the 3 among the touched lanes, the 7 among the
// strips and the "x" among the notes all vanish, and what stands around them stays.
TEST (SongHistory, ToolLinesGiveStatsAndStripsSkippingWhatIsNotAnObject)
{
    // Only the "\n" marks end a line. The long object is spread over several literals but reaches
    // the parser as one line.
    const auto rows = parseHistoryTool (
        "not json at all\n"
        "[1, 2, 3]\n"
        "{\"sha\": \"abc1234\", \"age\": \"1 day ago\", \"subject\": \"accept proposal on demo: x\", \"path\": \"songs/demo.json\","
        " \"kind\": 0, \"added\": 2, \"removed\": 5, \"mass\": 7, \"epoch\": 4102444800, \"beats\": 64.5,"
        " \"touched\": [\"Bass\", 3, \"Keys\"],"
        " \"strips\": [{\"n\": \"Bass\", \"pr\": 1, \"g\": [\"0a0f\"], \"a\": [[1.5, 60], [1.5, 60, 0.5], \"x\"], \"r\": [[2, 62, 1]]},"
        "              7, {\"n\": \"Keys\"}]}\n"
        "{\"broken\": \n"
        "{}\n");
    ASSERT_EQ (rows.size(), 2u);

    const auto& r = rows[0];
    EXPECT_EQ (r.sha, "abc1234");
    EXPECT_EQ (r.path, "songs/demo.json");
    EXPECT_EQ (r.kind, 0);
    EXPECT_EQ (r.added, 2);
    EXPECT_EQ (r.removed, 5);
    EXPECT_EQ (r.mass, 7);
    // Larger than a signed 32-bit integer can hold (2147483647), so the epoch must stay 64 bits
    // wide all the way through.
    EXPECT_EQ (r.epoch, juce::int64 (4102444800));
    EXPECT_FLOAT_EQ (r.beats, 64.5f);
    EXPECT_EQ (r.touched, juce::StringArray ({ "Bass", "Keys" }));
    EXPECT_TRUE (r.hasStats);
    // The subject names demo, yet song stays empty: only parseHistoryLog cuts a song out of the
    // subject.
    EXPECT_TRUE (r.song.isEmpty());
    ASSERT_EQ (r.strips.size(), 2u);
    const auto& bass = r.strips[0];
    EXPECT_EQ (bass.name, "Bass");
    EXPECT_TRUE (bass.pr);
    EXPECT_EQ (bass.grid.texts(), juce::StringArray ("0a0f"));
    ASSERT_EQ (bass.addedNotes.size(), 1u); // [1.5, 60] is too short
    EXPECT_FLOAT_EQ (bass.addedNotes[0].start, 1.5f);
    EXPECT_EQ (bass.addedNotes[0].pitch, 60);
    EXPECT_FLOAT_EQ (bass.addedNotes[0].length, 0.5f);
    ASSERT_EQ (bass.removedNotes.size(), 1u);
    EXPECT_EQ (bass.removedNotes[0].pitch, 62);
    EXPECT_FALSE (r.strips[1].pr);
    EXPECT_TRUE (r.strips[1].addedNotes.empty());

    const auto& defaults = rows[1]; // "{}": every key's default
    EXPECT_EQ (defaults.kind, 2);
    EXPECT_EQ (defaults.mass, 0);
    EXPECT_EQ (defaults.epoch, 0);
    // Set even for "{}", so hasStats tells that the tool gave the row, not that the line held any
    // numbers.
    EXPECT_TRUE (defaults.hasStats);
    EXPECT_TRUE (defaults.strips.empty());
}

// Lines of the plain form the tool writes are read in one pass; the same
// line with an escaped string added (which that pass leaves to the full JSON
// reader) must give the same row, field by field.
void expectSameRow (const HistoryStats& a, const HistoryStats& b)
{
    EXPECT_EQ (a.sha, b.sha);
    EXPECT_EQ (a.age, b.age);
    EXPECT_EQ (a.subject, b.subject);
    EXPECT_EQ (a.path, b.path);
    EXPECT_EQ (a.kind, b.kind);
    EXPECT_EQ (a.added, b.added);
    EXPECT_EQ (a.removed, b.removed);
    EXPECT_EQ (a.mass, b.mass);
    EXPECT_EQ (a.epoch, b.epoch);
    // Compared as text, because as numbers a NaN would not equal even itself.
    EXPECT_EQ (juce::String (a.beats), juce::String (b.beats));
    EXPECT_EQ (a.touched, b.touched);
    EXPECT_EQ (a.hasStats, b.hasStats);
    // The sizes must agree before the loop indexes both lists. ASSERT leaves only this helper, not
    // the test that called it, so the caller goes on to its next line.
    ASSERT_EQ (a.strips.size(), b.strips.size());
    for (std::size_t i = 0; i < a.strips.size(); ++i)
    {
        const auto& x = a.strips[i];
        const auto& y = b.strips[i];
        EXPECT_EQ (x.name, y.name);
        EXPECT_EQ (x.pr, y.pr);
        EXPECT_EQ (x.grid.texts(), y.grid.texts());
        for (const auto* notes : { &x.addedNotes, &x.removedNotes })
        {
            // The loop runs over x's two lists, and the address tells which of y's lists belongs
            // to the current one.
            const auto& other = notes == &x.addedNotes ? y.addedNotes : y.removedNotes;
            ASSERT_EQ (notes->size(), other.size());
            for (std::size_t n = 0; n < notes->size(); ++n)
            {
                // Exact equality on purpose: both ways of reading must round a number to the very
                // same float, not just to a near one.
                EXPECT_EQ ((*notes)[n].start, other[n].start);
                EXPECT_EQ ((*notes)[n].length, other[n].length);
                EXPECT_EQ ((*notes)[n].pitch, other[n].pitch);
            }
        }
    }
}

TEST (SongHistory, ToolLinesReadTheSameInOnePassAsThroughTheJsonTree)
{
    // Each line strains one part of the plain reading: numbers with exponents, many digits,
    // negative zero or a size beyond double (1e400); values of the wrong type for their key;
    // unknown keys with nested content; and white space in odd places. Every line must end in its
    // closing brace, because the loop below cuts off exactly one character to add a key.
    const char* lines[] = {
        R"({"sha": "a1", "kind": 1.9, "added": -3, "mass": 3000000000, "epoch": -2147483648, "beats": 0.1,
            "strips": [{"n": "Bass", "pr": 0.4, "a": [[0.30000000000000004, 60.7, 1e-3], [1e2, -1, 2.5E+1],
            [12345678901234567, 1, 0.1234567890123456789], [-0.0, 3, 9007199254740993.5]]}]})",
        R"({"sha": 5, "age": null, "kind": "x", "touched": "Bass", "strips": {"n": "x"}, "beats": true, "removed": [1]})",
        R"({"extra": {"deep": [1, {"k": [true, false, null]}], "e": {}}, "touched": ["A", [1], "B", {}],
            "strips": [7, "s", [], {"n": "K", "pr": -2, "g": ["00", 1, "ff"], "r": [[1, 2], [1, 2, 3, 4], "x", [1, "2", 3], []]}]})",
        R"({})",
        "{ \"sha\" :\t\"b2\" , \"strips\" : [ ] , \"beats\":1e400, \"epoch\": 4.5e3 }",
        R"({"subject": "~ tweak | by hand {x}: [y]", "path": "", "touched": []})",
        R"({"strips": [{"n": "N", "a": [[0,40,0.5],[-0,1,-0.0],[123456789012345,1,0.5],[1234567890123456,1,0.5],
            [0.000000000000001,1,2],[0.0000000000000001,1,2],[1e2,1,2],[1,2,3 ],[-5,-60,-0.25],[1,2.9,3],[1,-2.9,3],
            [999999999999999.9,7,1.5],[99999999999999.9,7,1.5],[0.1,0.7,0.3],[7,8,9],[ 7,8,9]]}]})",
        // Numbers of every length up to eight digits either side of the point.
        R"({"strips": [{"n": "W", "a": [[1234567,12345678,123456789],[0.1234567,0.12345678,1.123456789],
            [9999999.9999999,-9999999.9999999,10000000.5],[1234567.1234567,7654321.7654321,0.0000001],
            [12345678.1234567,1234567.12345678,1.0000000],[5,0,-0],[-7.25,-1,-1234567.5],[90.9,99,0.99],
            [0.5,60,0.25],[3.75,7,10.125],[0.000001,1,100000],[7,120,8.5]], "r": [[1,2,3]]}]})",
        // Note lists whose plain run breaks off at each place, and goes on after.
        R"({"strips": [{"n": "P", "a": [[1, 2, 3],[4,5,6]], "r": [[1,2,3] ,[4,5,6],[7,8],[9,10,11]]},
            {"a": [[1,2,3],[4,5,6] ], "r": [[1,2,3],"x",[4,5,6]]}, {"a": [[1,2,3],[], [4,5,6]], "r": [[1,2,3]]},
            {"a": [[1,2,3],[4,5,6],[7,8,9,10],[11,12,13]], "r": [[0.5,60,0.25],[1.5,61,0.25e0],[2,62,1]]}]})",
    };
    for (const auto* line : lines)
    {
        SCOPED_TRACE (line);
        const juce::String plain (line);
        const auto viaTree = plain.dropLastCharacters (1) + (plain == "{}" ? "" : ",") + R"( "zz": "\u00e9"})";
        // The raw strings above hold line breaks for the reader's sake. To the parser a line break
        // ends the object, so they become spaces first.
        const auto a = parseHistoryTool (plain.replace ("\n", " "));
        const auto b = parseHistoryTool (viaTree.replace ("\n", " "));
        ASSERT_EQ (a.size(), 1u);
        ASSERT_EQ (b.size(), 1u);
        expectSameRow (a[0], b[0]);
    }

    // What each reading gives, spelled out for the first line.
    const auto first = parseHistoryTool (juce::String (lines[0]).replace ("\n", " "));
    ASSERT_EQ (first.size(), 1u);
    // Fractions are cut, not rounded: 1.9 gives 1, and further down a pitch of 60.7 gives 60.
    EXPECT_EQ (first[0].kind, 1);
    // The value goes through 64 bits and then narrows to int: 3000000000 - 4294967296 =
    // -1294967296. Both ways of reading must wrap alike rather than clamp.
    EXPECT_EQ (first[0].mass, (int) (juce::int64) 3000000000);
    EXPECT_EQ (first[0].epoch, juce::int64 (-2147483648LL));
    ASSERT_EQ (first[0].strips.size(), 1u);
    // "pr" is 0.4 here, which counts as false even though it is not zero.
    EXPECT_FALSE (first[0].strips[0].pr);
    ASSERT_EQ (first[0].strips[0].addedNotes.size(), 4u);
    EXPECT_EQ (first[0].strips[0].addedNotes[0].pitch, 60);
    EXPECT_EQ (first[0].strips[0].addedNotes[1].start, 100.0f);
    EXPECT_EQ (first[0].strips[0].addedNotes[1].length, 25.0f);
}

// The strips of one load keep their notes and grids in one store: each row
// must still get its own, whether its line was read in one pass, given up
// half way (after its notes were read) or read through the JSON tree, and a
// strip kept after the rows are gone must still hold them.
TEST (SongHistory, RowsOfOneLoadKeepTheirOwnNotesAndGrids)
{
    // Two of the seven lines give no row: "not json", and "e", which breaks off only after its
    // strips. That leaves a, b, c, d and f at indices 0 to 4. The notes and grid of "e" must not
    // turn up in "f", nor those of the first attempt at "b" in the rows after it.
    const char* lines[] = {
        R"({"sha": "a", "strips": [{"n": "A", "g": ["01", "23"], "a": [[1,60,0.5],[2,61,0.5]], "r": [[3,62,1]]}]})",
        // Given up on after its strips (an escape), read again through the tree.
        R"({"sha": "b", "strips": [{"n": "B", "g": ["45"], "a": [[4,63,0.25]], "r": []}], "zz": "\u00e9"})",
        R"({"sha": "c", "strips": [{"n": "C", "a": [[5,64,2]]}, {"n": "D", "g": ["6", "7", "89"], "r": [[6,65,1],[7,66,1]]}]})",
        "not json",
        R"({"sha": "d", "strips": [{"n": "E", "g": ["\u00e4b"], "a": [[8, 67, 3]]}]})",
        R"({"sha": "e", "strips": [{"n": "F", "g": ["ab"], "a": [[9,68,1]], "r": [[10,69,1]]}], "broken": })",
        R"({"sha": "f", "strips": [{"n": "G", "g": ["cd"], "a": [[11,70,1]]}]})",
    };
    juce::StringArray all;
    std::vector<HistoryStats> alone;
    for (const auto* line : lines)
    {
        all.add (line);
        // Each line is parsed in a load of its own, where no other line's notes can interfere.
        // These rows are the reference for the joined load.
        for (auto& row : parseHistoryTool (line))
            alone.push_back (std::move (row));
    }
    ASSERT_EQ (alone.size(), 5u);
    auto together = parseHistoryTool (all.joinIntoString ("\n"));
    ASSERT_EQ (together.size(), alone.size());
    for (std::size_t i = 0; i < alone.size(); ++i)
    {
        SCOPED_TRACE (alone[i].sha);
        expectSameRow (together[i], alone[i]);
    }
    // Index 3 is row "d", whose grid is written with an escape. The literal is split before the b,
    // which would otherwise be read as one more hex digit.
    EXPECT_EQ (together[3].strips[0].grid.texts(), juce::StringArray (juce::String::fromUTF8 ("\xc3\xa4" "b")));
    EXPECT_EQ (together[2].strips[1].grid.texts(), juce::StringArray ({ "6", "7", "89" }));

    // A copy, taken before the rows are cleared: the strip must keep whatever its notes and grid
    // rest on alive by itself.
    const auto kept = together[4].strips[0];
    together.clear();
    ASSERT_EQ (kept.addedNotes.size(), 1u);
    EXPECT_EQ (kept.addedNotes[0].pitch, 70);
    EXPECT_EQ (kept.grid.texts(), juce::StringArray ("cd"));
}

// Faults that make a line invalid JSON cost the whole line, wherever they sit.
TEST (SongHistory, ToolLinesTheJsonReaderRefusesAreSkippedAndOddOnesStillRead)
{
    struct Case
    {
        const char* text;
        int rows;
        const char* sha; // of the first row
    };
    // One malformed number deep in a note list refuses everything on its line, unlike a
    // well-formed note with too few values, which is dropped alone. In the carriage return case
    // the first object is torn into {"sha": "a and "}, both refused, so only "b" is left.
    const Case cases[] = {
        { "{\"sha\": \"x\", \"sha\": \"y\"}", 1, "y" },            // a key given twice keeps its last value
        { "{\"sha\": \"a\"} x", 0, "" },                             // text after the object
        { "{\"kind\": 01}", 0, "" },                                 // a leading zero
        { "{\"kind\": -}", 0, "" },                                  // a lone minus
        { "{\"kind\": 1.}", 0, "" },                                 // a point without digits
        { "{\"sha\": \"a\",}", 0, "" },                              // a trailing comma
        { "{\"\": 1, \"sha\": \"a\"}", 0, "" },                      // an empty key
        { "{\"sha\": \"a\tb\"}", 0, "" },                            // a control character in a string
        { "{\"strips\": [{\"a\": [[01,2,3],[4,5,6]], \"n\": \"pad\"}]}", 0, "" },    // numbers in notes, as above
        { "{\"strips\": [{\"a\": [[1.,2,3],[4,5,6]], \"n\": \"pad\"}]}", 0, "" },
        { "{\"strips\": [{\"a\": [[1,2.,3],[4,5,6]], \"n\": \"pad\"}]}", 0, "" },
        { "{\"strips\": [{\"a\": [[-,2,3],[4,5,6]], \"n\": \"pad\"}]}", 0, "" },
        { "{\"strips\": [{\"a\": [[1.5e,2,3],[4,5,6]], \"n\": \"pad\"}]}", 0, "" },
        { "{\"strips\": [{\"a\": [[1,2,3:],[4,5,6]], \"n\": \"pad\"}]}", 0, "" },
        { "{\"sha\": \"n\", \"strips\": [{\"a\": [[1.5e1,2E0,3e+0],[4,5,6]], \"n\": \"pad\"}]}", 1, "n" },
        { "{\"sha\": \"B\\u00e4ss\\\"\"}", 1, "B\xc3\xa4ss\"" },    // escapes
        { "{\"sha\": \"B\xc3\xa4ss\"}", 1, "B\xc3\xa4ss" },         // UTF-8 as it is
        { "\xe3\x80\x80{\"sha\": \"w\"}", 0, "" },                   // only ASCII white space is trimmed
        { "{\"sha\": \"a\r\"}\n{\"sha\": \"b\"}", 1, "b" },          // a carriage return ends a line
        { "  {\"sha\": \"c\"}  \r\n\r\n{\"sha\": \"d\"}", 2, "c" },
        { "{\"sha\": \"e\"}\r{\"sha\": \"f\"}\r\r{\"sha\": \"g\"}", 3, "e" },     // carriage returns alone
        { "\n\n{\"sha\": \"h\"}\n\r{\"sha\": \"i\"}", 2, "h" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        const auto rows = parseHistoryTool (juce::String::fromUTF8 (c.text));
        ASSERT_EQ ((int) rows.size(), c.rows);
        // With no rows expected there is no first row to look at, and the sha in the table is only
        // a filler.
        if (c.rows > 0)
        {
            EXPECT_EQ (rows[0].sha, juce::String::fromUTF8 (c.sha));
        }
    }
}

// An empty filter lets every row through; otherwise a touched lane must equal it exactly, so
// "bass" does not find "Bass". A stat row must pass the filter, carry stats and not be of kind 3
// or 4, the tool's kinds for rejected and revised takes.
TEST (SongHistory, LaneFilterAndTimelineRows)
{
    // One row serves all the cases; its lanes stay fixed while the loop sets hasStats and kind
    // anew.
    HistoryStats row;
    row.touched = { "Bass", "Keys" };
    struct Case
    {
        bool hasStats;
        int kind;
        const char* filter;
        bool passes, stat;
    } cases[] = {
        { true, 0, "", true, true },      { true, 2, "Bass", true, true }, { true, 2, "bass", false, false },
        { true, 3, "", true, false },     { true, 4, "Keys", true, false }, { false, 0, "", true, false },
        { true, 1, "Drums", false, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.kind) + " " + c.filter);
        row.hasStats = c.hasStats;
        row.kind = c.kind;
        EXPECT_EQ (passesLaneFilter (row, c.filter), c.passes);
        EXPECT_EQ (isStatRow (row, c.filter), c.stat);
    }
}

TEST (SongHistory, APickedVersionStaysInsideTheProject)
{
    const auto root = test::makeTempFolder ("root");
    // A sha passes as 4 to 40 hex digits: "abc" is one too short, and the last long one has 41. A
    // leading dash is refused because git would read it as an option, and "HEAD~1" because it is
    // no plain sha. A journal name is the other form allowed, as long as it does not climb out
    // with "..".
    struct ShaCase
    {
        const char* sha;
        bool ok;
    } shas[] = {
        { "abc1", true },      { "0123456789abcdef0123456789abcdef01234567", true },
        { "abc", false },      { "0123456789abcdef0123456789abcdef012345678", false },
        { "-o", false },       { "--output=x", false },
        { "abcg123", false },  { "", false },
        { "journal/demo.1.json", true }, { "journal/../../x", false },
        { "journal..", false }, { "HEAD~1", false },
    };
    for (const auto& c : shas)
    {
        SCOPED_TRACE (c.sha);
        EXPECT_EQ (isReadableHistorySha (root, c.sha), c.ok);
    }

    // An empty path falls back to the song's own file, and a refused one comes back as an empty
    // string. Lying inside the project is not enough: "tools/song_history.py" is refused because
    // it is outside songs, and so is "songs" itself, which names the folder and not a file in it.
    struct PathCase
    {
        const char* path;
        const char* file;
    } paths[] = {
        { "", "songs/demo.json" },           { "songs/demo.json", "songs/demo.json" },
        { "songs/old/demo.json", "songs/old/demo.json" },
        { "../x", "" },                      { "/etc/passwd", "" },
        { "songs/../../etc/passwd", "" },    { "tools/song_history.py", "" },
        { "songs\\..\\x", "" },              { "~/x", "" },
        { "songs", "" },
    };
    for (const auto& c : paths)
    {
        SCOPED_TRACE (c.path);
        EXPECT_EQ (historyVersionPath (root, c.path, "demo"), c.file);
    }
    EXPECT_EQ (unreadableVersionStatus ("-o"), "time machine: could not read -o (file may not exist at that commit)");
}

// The label depends on the local day, not on how many hours have passed: two instants two seconds
// apart can be TODAY and YESTERDAY.
TEST (SongHistory, DayLabelsFollowTheGivenClockAndZone)
{
    // 2026-03-06 12:00 UTC; the zone is UTC+2, so local midnight is 22:00 UTC.
    const juce::int64 now = 1772798400;
    HistoryClock clock;
    // The clock gives milliseconds, while row times and zone offsets are in seconds.
    clock.nowMs = [&] { return now * 1000; };
    clock.utcOffsetAt = [] (juce::int64) { return 7200; };

    // Noon UTC is 14:00 local, so taking off 12 + 2 hours lands exactly on local midnight, and one
    // second either way changes the day. Other days get their date: 36 days back from 6 March
    // crosses 28 days of February to 29 January. A day in the future is dated the same way.
    struct Case
    {
        juce::int64 t;
        const char* label;
    } cases[] = {
        { now, "TODAY" },
        { now - 12 * 3600 - 2 * 3600 + 1, "TODAY" },       // 00:00:01 local today
        { now - 12 * 3600 - 2 * 3600 - 1, "YESTERDAY" },   // 23:59:59 local yesterday
        { now - 2 * 86400, "MAR 4" },
        { now - 36 * 86400, "JAN 29" },
        { now + 300 * 86400, "DEC 31" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        EXPECT_EQ (dayLabel (clock, c.t), c.label);
    }

    clock.nowMs = [] { return juce::int64 (999); }; // a clock that reads nothing has no today
    // 999 ms is less than one whole second. Time 0 would otherwise fall on the clock's own day,
    // yet it gets its date and not TODAY.
    EXPECT_EQ (dayLabel (clock, 0), "JAN 1");
}

// LocalDays remembers offsets over spans of time so that it need not ask the zone for each row. It
// must still agree at every instant with localDayNumber and with the clock itself.
TEST (SongHistory, LocalDaysAskTheZoneLittleAndStillFollowEveryOffsetChange)
{
    // Zones as lists of changes: from each instant on, the offset given.
    struct Change
    {
        juce::int64 at;
        int offset;
    };
    constexpr juce::int64 midnight = 1772755200; // 2026-03-06 00:00 UTC
    struct Case
    {
        const char* name;
        int first;
        std::vector<Change> changes;
    };
    // Changes are placed where a remembered day goes wrong most easily. In "back over local
    // midnight" the change comes at 23:30 UTC, which is 00:30 on 6 March at +3600; the local clock
    // drops to 23:30 on 5 March, so the day number falls back and then rises again half an hour
    // later. The 13 hour pair puts two changes close enough for one day-long span to cover both.
    const Case cases[] = {
        { "no change", 3600, {} },
        { "forward at local midnight", 0, { { midnight, 3600 } } },
        { "back over local midnight", 3600, { { midnight - 1800, 0 } } },
        { "forward half an hour, one second past midnight", -9000, { { midnight + 9001, -5400 } } },
        { "two changes 13 hours apart", 7200, { { midnight - 20000, 3600 }, { midnight + 26800, 7200 } } },
        { "an hour back west of UTC", -14400, { { midnight + 21600, -18000 } } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        HistoryClock clock;
        int asked = 0;
        clock.utcOffsetAt = [&] (juce::int64 t)
        {
            ++asked;
            // The last change that has been reached wins, so each list must be in order of time.
            int offset = c.first;
            for (const auto& change : c.changes)
                if (t >= change.at)
                    offset = change.offset;
            return offset;
        };
        // Newest first, as the rows come, every 20 minutes over four days,
        // and a second either side of each change.
        std::vector<juce::int64> instants;
        // 345600 seconds in steps of 1200 give 288 instants. The seconds around the changes are
        // added after them and so jump back in time, which tests lookups out of order as well.
        for (juce::int64 t = midnight + 2 * 86400; t > midnight - 2 * 86400; t -= 1200)
            instants.push_back (t);
        for (const auto& change : c.changes)
            for (const auto t : { change.at - 1, change.at, change.at + 1 })
                instants.push_back (t);
        LocalDays days (clock);
        for (const auto t : instants)
        {
            ASSERT_EQ (days.dayNumber (t), localDayNumber (clock, t)) << t;
            ASSERT_EQ (days.offsetAt (t), clock.utcOffsetAt (t)) << t;
        }
        // A span of a day, then a lookup a half day; a few halvings at each
        // change (the seconds around the changes go back over them).
        EXPECT_LE (days.lookups, 12 + 80 * (int) c.changes.size()) << instants.size() << " instants";
    }

    // Order does not matter, and a clock without a zone is UTC.
    HistoryClock utc;
    LocalDays days (utc);
    // Plain C++ division is the expected answer, and it rounds toward zero: -86401 / 86400 is -1,
    // not -2. The instants are out of order, and midnight - 1 and midnight fall on neighbouring
    // days.
    for (const juce::int64 t : { midnight - 1, midnight + 86400, midnight, juce::int64 (-86401) })
        EXPECT_EQ (days.dayNumber (t), t / 86400);
    // So near the largest value that adding a day to it would overflow, which is undefined for
    // signed integers. A span must not be reached by such an addition.
    EXPECT_EQ (days.dayNumber (std::numeric_limits<juce::int64>::max() - 5), (std::numeric_limits<juce::int64>::max() - 5) / 86400);
}

TEST (SongHistory, OnlyTheNewestLoadIsApplied)
{
    // Both queues and the applied list live outside the block, so they outlast the loader and its
    // last posted job can be run after it is gone.
    std::vector<HistoryLoader::Job> background, posted;
    juce::StringArray applied;
    {
        HistoryLoader loader;
        // Launch and post only store their jobs. The test then decides by hand which git finishes
        // first and when the results are delivered.
        loader.launch = [&] (HistoryLoader::Job j) { background.push_back (std::move (j)); };
        loader.post = [&] (HistoryLoader::Job j) { posted.push_back (std::move (j)); };
        int calls = 0;
        // Answers with the path asked for and the order in which the runs took place, so the text
        // tells which load it came from.
        loader.runGit = [&] (const juce::StringArray& args) { return args[4] + " #" + juce::String (++calls); };

        loader.load (historyGitArgs ("demo", false), [&] (const juce::String& t) { applied.add (t); });
        loader.load (historyGitArgs ("demo", true), [&] (const juce::String& t) { applied.add (t); });
        EXPECT_EQ (loader.generation(), 2);
        ASSERT_EQ (background.size(), 2u);
        // The second load runs first and gets "songs #1". The first load's late result must be
        // thrown away, since its generation is no longer the current one.
        background[1]();
        background[0](); // the older git finishes last
        for (auto& p : posted)
            p();
        EXPECT_EQ (applied, juce::StringArray ("songs #1"));

        posted.clear();
        loader.load (historyGitArgs ("demo", false), [&] (const juce::String& t) { applied.add (t); });
        // The git part runs while the loader still exists, but its posted half is held back until
        // after the closing brace.
        background.back()();
    }
    ASSERT_EQ (posted.size(), 1u);
    posted[0](); // the loader (its window) is gone: nothing applied, nothing touched
    EXPECT_EQ (applied.size(), 1);
}

// The same path with a git repository: the arguments, the log format and the parser have to fit
// together, including a bar inside a subject.
TEST (SongHistory, RealGitRowsThroughTheLoader)
{
    const auto root = test::makeTempFolder ("repo");
    ASSERT_EQ (runGit (root, { "init", "-q" }), "");
    const auto song = root.getChildFile ("songs/demo.json");
    ASSERT_TRUE (song.create());
    const char* subjects[] = { "accept proposal on demo: first | take", "tweak", "accept proposal on demo: second" };
    int i = 0;
    for (const auto* subject : subjects)
    {
        // The content changes each time ({"v": 1}, then 2, then 3), because git makes no commit
        // when nothing has changed.
        song.replaceWithText ("{\"v\": " + juce::String (++i) + "}");
        runGit (root, { "add", "songs/demo.json" });
        // Name and mail are given on the command line, so the commit works on a machine where git
        // has no identity set up.
        runGit (root, { "-c", "user.name=t", "-c", "user.email=t@x", "commit", "-q", "-m", subject });
    }

    HistoryLoader loader;
    std::vector<HistoryLoader::Job> posted;
    // Launch runs the job on the spot, so git has finished when load returns. The result still
    // waits in posted until the test delivers it.
    loader.launch = [] (HistoryLoader::Job j) { j(); };
    loader.post = [&] (HistoryLoader::Job j) { posted.push_back (std::move (j)); };
    loader.runGit = [&] (const juce::StringArray& args) { return runGit (root, args); };
    HistoryLog log;
    loader.load (historyGitArgs ("demo", false), [&] (const juce::String& t) { log = parseHistoryLog (t, "demo"); });
    ASSERT_EQ (posted.size(), 1u);
    posted[0]();
    // Git lists the newest first, so the last subject committed is row 0. The plain "tweak" does
    // not name demo and therefore gets kind 1.
    ASSERT_EQ (log.rows.size(), 3u);
    EXPECT_EQ (log.rows[0].subject, "accept proposal on demo: second");
    EXPECT_EQ (log.rows[2].subject, "accept proposal on demo: first | take");
    EXPECT_EQ (log.rows[1].kind, 1);
    EXPECT_EQ (log.accepts, 2);
    EXPECT_GT (log.rows[0].epoch, 1000000000);
    EXPECT_TRUE (isReadableHistorySha (root, log.rows[0].sha));

    // A git that fails gives the empty history, not an error row.
    EXPECT_TRUE (parseHistoryLog (runGit (root.getChildFile ("nowhere"), historyGitArgs ("demo", false)), "demo").rows.empty());
}

TEST (SongHistory, TheToolIsReadInPollsAndItsResultTaggedWithItsView)
{
    HistoryToolJob job;
    // The script mixes what a tool may print: a line that is no JSON, two rows with different
    // keys, and a line on the error stream. Only the two objects may become rows.
    runTool (job, fakeTool ("import sys\n"
                                        "print('noise')\n"
                                        "print('{\"sha\": \"aaaa111\", \"mass\": 3, \"touched\": [\"Bass\"]}')\n"
                                        "print('{\"sha\": \"bbbb222\", \"kind\": 3}')\n"
                                        "print('song', sys.argv[1], sys.argv[2], sys.argv[3], file=sys.stderr)\n"));
    EXPECT_FALSE (job.running());
    EXPECT_FALSE (job.truncated);
    ASSERT_EQ (job.rows.size(), 2u);
    EXPECT_EQ (job.rows[0].mass, 3);
    EXPECT_EQ (job.rows[1].kind, 3);

    // A result applies only to the view it was started for: the same song, not in the all-songs
    // view, and with the history still shown. A change in any one of the three is enough to drop
    // it.
    struct Case
    {
        const char* song;
        bool allSongs, shown, applies;
    } cases[] = {
        { "demo", false, true, true }, { "other", false, true, false },
        { "demo", true, true, false }, { "demo", false, false, false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (job.appliesTo (c.song, c.allSongs, c.shown), c.applies) << c.song << c.allSongs << c.shown;

    HistoryToolJob allSongs;
    allSongs.startedAllSongs = true;
    allSongs.startedFor = "demo";
    // A job without rows never applies here either, so one row is put in to make sure that the
    // all-songs flag is what refuses it.
    allSongs.rows.resize (1);
    EXPECT_FALSE (allSongs.appliesTo ("demo", false, true)); // started for ALL SONGS: dropped
}

// The tool never ends by itself, so the job has to stop reading, mark the result as truncated and
// still hand over the rows that came before the flood.
TEST (SongHistory, AFloodingToolIsCutAndKeepsItsRows)
{
    HistoryToolJob job;
    // Python buffers its output to a pipe in blocks; the flush sends the three rows out ahead of
    // the 64 KiB lines, none of which is a row.
    runTool (job, fakeTool ("import sys\n"
                                        "for i in range(3):\n"
                                        "    print('{\"sha\": \"%07d\"}' % i)\n"
                                        "sys.stdout.flush()\n"
                                        "line = 'x' * 65536\n"
                                        "while True:\n"
                                        "    print(line)\n"));
    EXPECT_TRUE (job.truncated);
    EXPECT_FALSE (job.running());
    EXPECT_EQ (job.rows.size(), 3u);
}

TEST (SongHistory, AToolThatCannotRunLeavesNoRows)
{
    HistoryToolJob job;
    // What start returns is not checked, since only the outcome matters here: the polling ends and
    // no rows are left.
    job.start ({ test::makeTempFolder ("none").getChildFile ("missing-tool").getFullPathName() }, "demo", false);
    for (int polls = 0; ! job.poll (200) && polls < 100000; ++polls)
    {
    }
    EXPECT_TRUE (job.rows.empty());
    EXPECT_FALSE (job.appliesTo ("demo", false, true)); // the git rows stay
}

// Staging is refused while a run or a stream is going, and also when a take is pending that is not
// itself a preview. A pending preview is simply replaced, which is how one hops from version to
// version, but it does not excuse a run.
TEST (SongHistory, AVersionIsStagedOnlyWhenNothingElseWouldLandOverIt)
{
    struct Case
    {
        bool pending, preview, run, streaming, refused;
    } cases[] = {
        { false, false, false, false, false }, { true, true, false, false, false }, // hopping versions
        { true, false, false, false, true },   { false, false, true, false, true }, // a run would land over it
        { false, false, false, true, true },   { true, true, true, false, true },
    };
    for (const auto& c : cases)
    {
        // The braces fill the state by position, so the order pending, preview, run, streaming
        // must stay as it is.
        const auto refusal = previewRefusal ({ c.pending, c.preview, c.run, c.streaming });
        EXPECT_EQ (refusal.isNotEmpty(), c.refused) << c.pending << c.preview << c.run << c.streaming;
        if (c.refused)
        {
            EXPECT_EQ (refusal, "resolve the pending take first (KEEP/PASS), then time-travel");
        }
    }
    EXPECT_TRUE (previewStatus ("abc1234").startsWith ("TIME MACHINE: abc1234 on canvas + transport - KEEP = RESTORE"));
    EXPECT_EQ (backToNowStatus ("demo"), "back to NOW - the working state of demo");
}

// Runs the project's own Python script on a small repository, so a change in the script's output
// that the parser cannot follow shows up here.
TEST (SongHistory, TheRealToolDescribesEachVersionAgainstTheOneBefore)
{
    const auto root = test::makeTempFolder ("toolrepo");
    ASSERT_EQ (runGit (root, { "init", "-q" }), "");
    const auto song = root.getChildFile ("songs/demo.json");
    ASSERT_TRUE (song.create());
    auto commit = [&] (const juce::String& json, const char* subject)
    {
        song.replaceWithText (json);
        runGit (root, { "add", "songs/demo.json" });
        runGit (root, { "-c", "user.name=t", "-c", "user.email=t@x", "commit", "-q", "-m", subject });
    };
    // The three versions in numbers: the first has one bass note; the second adds a bass note and
    // the Keys lane with one note, so 2 added; the third takes away the bass note of pitch 40 and
    // doubles the length, so 1 removed.
    commit (R"({"lengthBars": 2, "tracks": [{"name": "Bass", "notes": [{"start": 0, "len": 1, "pitch": 40}]}]})",
            "accept proposal on demo: first");
    commit (R"({"lengthBars": 2, "tracks": [{"name": "Bass", "notes": [{"start": 0, "len": 1, "pitch": 40}, {"start": 4.5, "len": 0.5, "pitch": 43}]},
                                       {"name": "Keys", "notes": [{"start": 1, "len": 2, "pitch": 60}]}]})",
            "reject take on demo: keys");
    commit (R"({"lengthBars": 4, "tracks": [{"name": "Bass", "notes": [{"start": 4.5, "len": 0.5, "pitch": 43}]},
                                       {"name": "Keys", "notes": [{"start": 1, "len": 2, "pitch": 60}]}]})",
            "revise take on demo: less bass");

    // Points the script at the temporary repository. It has to be set before start, because a
    // child process takes over the environment at its launch.
    test::ScopedEnv env ("MIVODAW_ROOT", root.getFullPathName().toRawUTF8());
    HistoryToolJob job;
    ASSERT_TRUE (job.start (historyToolArgs ("python3", test::sourceRoot(), "demo"), "demo", false));
    for (int polls = 0; ! job.poll (200) && polls < 100000; ++polls)
    {
    }
    ASSERT_EQ (job.rows.size(), 3u);
    // Newest first, each version measured against the one before it, and the oldest against
    // nothing, so its single note counts as added. Beats are the bars times four: 4 bars give 16
    // and 2 bars give 8. A lane counts as touched only if its notes changed, so Keys is missing
    // from the newest row.
    struct Case
    {
        const char* subject;
        int kind, added, removed;
        juce::StringArray touched;
        float beats;
    } cases[] = {
        { "revise take on demo: less bass", 4, 0, 1, { "Bass" }, 16.0f },
        { "reject take on demo: keys", 3, 2, 0, { "Bass", "Keys" }, 8.0f },
        { "accept proposal on demo: first", 0, 1, 0, { "Bass" }, 8.0f },
    };
    for (size_t i = 0; i < std::size (cases); ++i)
    {
        SCOPED_TRACE (cases[i].subject);
        const auto& r = job.rows[i];
        EXPECT_EQ (r.subject, cases[i].subject);
        EXPECT_EQ (r.kind, cases[i].kind);
        EXPECT_EQ (r.added, cases[i].added);
        EXPECT_EQ (r.removed, cases[i].removed);
        // Mass is the sum of notes added and removed: 1, 2 and 1 for these rows.
        EXPECT_EQ (r.mass, cases[i].added + cases[i].removed);
        EXPECT_EQ (r.touched, cases[i].touched);
        EXPECT_FLOAT_EQ (r.beats, cases[i].beats);
        EXPECT_EQ (r.path, "songs/demo.json");
        EXPECT_TRUE (isReadableHistorySha (root, r.sha));
    }
    // Row 1 is the middle version. The bass strip lists just the note that is new in it, at 4.5,
    // and not the one at 0 that was there already.
    const auto& bass = job.rows[1].strips[0];
    EXPECT_EQ (bass.name, "Bass");
    ASSERT_EQ (bass.addedNotes.size(), 1u);
    EXPECT_FLOAT_EQ (bass.addedNotes[0].start, 4.5f);
    EXPECT_EQ (bass.addedNotes[0].pitch, 43);
    EXPECT_FLOAT_EQ (bass.addedNotes[0].length, 0.5f);
    // One character stands for a bar of four beats. With notes at 0 and 4.5 both bars are marked,
    // giving "11". In the newest version only the note at 4.5 is left in four bars, so just the
    // second is marked: "0100".
    EXPECT_EQ (bass.grid.texts(), juce::StringArray ("11"));
    EXPECT_EQ (job.rows[0].strips[0].removedNotes.size(), 1u);
    EXPECT_EQ (job.rows[0].strips[0].grid.texts(), juce::StringArray ("0100"));
}

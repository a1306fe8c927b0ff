// The blind round strip over scratch rounds folders and ledgers: which round
// shows (the oldest complete one the ledger does not name), the files and
// letters that hide a round, the letter order, crowning and playing by the
// painted areas, the ledger tool's arguments, its answer on the status line,
// a strip that ignores clicks while it engraves, and the shipped ledger tool
// writing a ruling that the next refresh sees as decided.
#include "TestSupport.h"
#include "../theme/ThemeTestSupport.h"
#include "ears/RoundModel.h"
#include "ears/RoundStrip.h"
#include "theme/Palette.h"
#include <gtest/gtest.h>
#include <csignal>
#include <sys/wait.h>

namespace mivodaw::test
{
namespace
{
// A ledger tool that records its arguments (root/ledger_args.json), waits for
// root/go while root/hold exists, prints root/say.txt and, while root/append
// exists, appends the round's ruling to the ledger; it exits with the code
// in root/fail.txt when there is one.
const char* fakeLedger = R"PY(
import json, os, sys, time
root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
def at(name):
    return os.path.join(root, name)
with open(at("ledger_args.json"), "w") as f:
    json.dump(sys.argv[1:], f)
if os.path.exists(at("hold")):
    while not os.path.exists(at("go")):
        time.sleep(0.01)
if os.path.exists(at("say.txt")):
    sys.stdout.write(open(at("say.txt")).read())
if os.path.exists(at("append")):
    with open(os.environ["MIVODAW_EAR_LEDGER"], "a") as f:
        f.write(json.dumps({"pair": sys.argv[sys.argv.index("--round") + 1]}) + "\n")
if os.path.exists(at("fail.txt")):
    sys.exit(int(open(at("fail.txt")).read()))
)PY";

struct RoundFixture : ::testing::Test
{
    juce::File root = makeTempFolder ("round");
    juce::File rounds = makeTempFolder ("rounds"), ledger = makeTempFolder ("ledger").getChildFile ("verdicts.jsonl");
    ScopedEnv roundsEnv { "MIVODAW_EAR_ROUNDS", rounds.getFullPathName().toRawUTF8() };
    ScopedEnv ledgerEnv { "MIVODAW_EAR_LEDGER", ledger.getFullPathName().toRawUTF8() };
    juce::StringArray statuses, played;
    juce::int64 clock = juce::Time::currentTimeMillis() - 3600 * 1000;

    RoundFixture()
    {
        root.getChildFile ("songs").createDirectory();
        root.getChildFile ("tools").createDirectory();
        root.getChildFile ("tools/ear_ledger.py").replaceWithText (fakeLedger);
    }

    // A mapping file (older than the one before unless told) and its takes.
    juce::File writeRound (const juce::String& id, const juce::StringArray& letterNames, bool takes = true)
    {
        juce::String letters;
        for (const auto& l : letterNames)
            letters << (letters.isEmpty() ? "" : ", ") << juce::JSON::toString (l) << ": \"secret_source_" << l << "\"";
        return writeMapping (id, "{\"letters\": {" + letters + "}, \"made\": 1}", takes ? letterNames : juce::StringArray());
    }

    juce::File writeMapping (const juce::String& id, const juce::String& text, const juce::StringArray& takes = {})
    {
        auto f = rounds.getChildFile (id + ".mapping.json");
        f.replaceWithText (text);
        clock += 10000;
        f.setLastModificationTime (juce::Time (clock));
        for (const auto& l : takes)
            if (ears::roundLetterStaysInSongs (l))
                ears::roundTakeFile (root, id, l).replaceWithText ("RIFF");
        return f;
    }

    void makeOldest (const juce::File& mapping) { mapping.setLastModificationTime (juce::Time (clock - 1000000)); }

    std::unique_ptr<RoundStrip> makeStrip (int width = 1000)
    {
        auto s = std::make_unique<RoundStrip> (root);
        s->onStatus = [this] (const juce::String& t) { statuses.add (t); };
        s->onPlay = [this] (const juce::File& f) { played.add (f.getRelativePathFrom (root)); };
        s->setSize (width, 44);
        return s;
    }

    juce::StringArray toolArgs() const
    {
        juce::StringArray out;
        const auto parsed = juce::JSON::parse (root.getChildFile ("ledger_args.json"));
        if (auto* list = parsed.getArray())
            for (const auto& a : *list)
                out.add (a.toString());
        return out;
    }

    // Engraves and waits for the tool to end, then the strip's next tick.
    void engraveAndFinish (RoundStrip& s)
    {
        s.engraveVerdict();
        ASSERT_TRUE (s.engraving);
        ASSERT_TRUE (s.ledgerProcess.waitForExit (60000));
        s.timerCallback();
    }

    // Middle of the letter cell's play part, and of its star.
    static juce::Point<int> playPoint (RoundStrip& s, int i)
    {
        const auto L = ears::layoutRound (s.getLocalBounds(), s.letters.size());
        return { L.cells[(size_t) i].start + 5, 22 };
    }
    static juce::Point<int> starPoint (RoundStrip& s, int i)
    {
        const auto L = ears::layoutRound (s.getLocalBounds(), s.letters.size());
        return { L.cells[(size_t) i].end - 5, 22 };
    }
    static juce::Point<int> verdictPoint (RoundStrip& s, int i)
    {
        const auto L = ears::layoutRound (s.getLocalBounds(), s.letters.size());
        return { L.verdicts[i].start + 10, 22 };
    }
    static juce::Point<int> engravePoint (RoundStrip& s)
    {
        const auto L = ears::layoutRound (s.getLocalBounds(), s.letters.size());
        return { L.engrave.end - 10, 22 };
    }
};
} // namespace

TEST_F (RoundFixture, TheOlderOfTwoPendingRoundsShowsFirstAndTheOtherOnceTheLedgerNamesIt)
{
    writeRound ("r_new", { "A", "B" });
    makeOldest (writeRound ("r_old", { "A", "B", "C" }));
    auto s = makeStrip();
    EXPECT_EQ (s->roundId, "r_old");
    EXPECT_EQ (s->letters.joinIntoString (","), "A,B,C");
    EXPECT_TRUE (s->words.isVisible());

    // Without the space after the colon a line decides nothing.
    ledger.replaceWithText ("{\"pair\":\"r_old\", \"winner\": \"A\"}\n{\"pairs\": \"r_old\"}\n");
    s->timerCallback();
    EXPECT_EQ (s->roundId, "r_old");

    ledger.appendText ("{\"ts\": 1, \"pair\": \"r_old\", \"winner\": \"B\"}\n");
    s->timerCallback();
    EXPECT_EQ (s->roundId, "r_new");
    EXPECT_EQ (s->letters.joinIntoString (","), "A,B");

    ledger.appendText ("{\"pair\": \"r_new\"}\n");
    s->timerCallback();
    EXPECT_TRUE (s->roundId.isEmpty());
    EXPECT_FALSE (s->words.isVisible());
}

// The ledger is read in pieces of a mebibyte: a pair cut by a seam still
// counts; ids with a quote or beyond ASCII are found as written.
TEST_F (RoundFixture, EveryPairCountsWhereverItFallsInALargeLedger)
{
    const int piece = 1 << 20;
    for (int shift = -16; shift <= 4; ++shift)
    {
        SCOPED_TRACE (shift);
        const juce::String line = "{\"pair\": \"seam_round\"}\n";
        juce::MemoryOutputStream text;
        const int fill = piece + shift;
        for (int i = 0; i < fill / 64; ++i)
            text << juce::String::repeatedString ("x", 63) << "\n";
        text << juce::String::repeatedString ("y", fill % 64) << line << juce::String::repeatedString ("z", 3000) << "\n";
        ledger.replaceWithText (text.toString());
        const auto pairs = ears::readLedgerPairs (ledger, { "seam_round", "other" });
        EXPECT_TRUE (pairs.decides ("seam_round"));
        EXPECT_FALSE (pairs.decides ("other"));
    }
    ledger.replaceWithText (juce::String::fromUTF8 ("{\"pair\": \"r\"q\"}\n{\"pair\": \"\xc3\xa9t\xc3\xa9\"}\n{\"pair\": \"cut"));
    const auto pairs = ears::readLedgerPairs (ledger, { "r\"q", "r", juce::String::fromUTF8 ("\xc3\xa9t\xc3\xa9"), "cut" });
    EXPECT_TRUE (pairs.decides ("r\"q"));
    EXPECT_TRUE (pairs.decides ("r")); // the text holds "pair": "r" character for character
    EXPECT_TRUE (pairs.decides (juce::String::fromUTF8 ("\xc3\xa9t\xc3\xa9")));
    EXPECT_FALSE (pairs.decides ("cut"));
    EXPECT_FALSE (ears::readLedgerPairs (root.getChildFile ("no_ledger.jsonl"), { "r" }).decides ("r"));
}

TEST_F (RoundFixture, AMissingTakeHidesARoundUntilItsFileIsThere)
{
    writeRound ("r1", { "A", "B" }, false);
    ears::roundTakeFile (root, "r1", "A").replaceWithText ("RIFF");
    auto s = makeStrip();
    EXPECT_TRUE (s->roundId.isEmpty());
    ears::roundTakeFile (root, "r1", "B").replaceWithText ("RIFF");
    s->timerCallback();
    EXPECT_EQ (s->roundId, "r1");
    // Half removed again: the round goes.
    ears::roundTakeFile (root, "r1", "A").deleteFile();
    s->timerCallback();
    EXPECT_TRUE (s->roundId.isEmpty());
}

// Between changes the strip reads only the status of the rounds folder,
// songs/ and the ledger; every way a round comes or goes still shows on the
// next look once they have settled for an hour.
TEST_F (RoundFixture, SettledFoldersStillShowEveryChangeOnTheNextLook)
{
    const juce::File songs = root.getChildFile ("songs");
    struct Case
    {
        const char* name;
        std::function<void()> change;
        const char* shown;
    };
    const std::vector<Case> cases {
        { "a ruling appended", [&] { ledger.appendText ("{\"pair\": \"r1\"}\n"); }, "" },
        { "a take removed", [&] { ears::roundTakeFile (root, "r1", "B").deleteFile(); }, "" },
        { "an older round added", [&] { makeOldest (writeRound ("r0", { "A", "B" })); }, "r0" },
        { "the ledger replaced by one as long", [&] {
             const auto other = ledger.getSiblingFile ("other.jsonl");
             other.replaceWithText ("{\"pair\": \"r1\"}\n");
             ASSERT_EQ (other.getSize(), ledger.getSize());
             ASSERT_TRUE (other.moveFileTo (ledger));
         }, "" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        rounds.deleteRecursively();
        songs.deleteRecursively();
        rounds.createDirectory();
        songs.createDirectory();
        writeRound ("r1", { "A", "B" });
        ledger.replaceWithText ("{\"pair\": \"zz\"}\n");
        const juce::Time settled (juce::Time::currentTimeMillis() - 3600 * 1000);
        for (const auto& f : { rounds, songs, ledger })
            ASSERT_TRUE (f.setLastModificationTime (settled));

        auto s = makeStrip();
        ASSERT_EQ (s->roundId, "r1");
        s->timerCallback();
        ASSERT_EQ (s->roundId, "r1");
        c.change();
        s->timerCallback();
        EXPECT_EQ (s->roundId, juce::String (c.shown));
    }
}

// Mapping files that are no round, letters that would name files outside
// songs/ and rounds without letters are skipped; a good round beside them shows.
TEST_F (RoundFixture, MappingFilesThatAreNoCompleteRoundAreSkipped)
{
    struct Case
    {
        const char* what;
        juce::String text;
        juce::StringArray takes;
    };
    const std::vector<Case> cases {
        { "broken JSON", "{\"letters\": {\"A\": 1", { "A" } },
        { "an array", "[{\"letters\": {\"A\": 1}}]", { "A" } },
        { "no letters", "{\"takes\": {\"A\": 1}}", { "A" } },
        { "letters as an array", "{\"letters\": [\"A\"]}", { "A" } },
        { "no letter at all", "{\"letters\": {}}", {} },
        { "a letter with a slash", "{\"letters\": {\"A\": 1, \"x/../../../etc\": 2}}", { "A" } },
        { "a letter with a backslash", "{\"letters\": {\"A\": 1, \"x\\\\y\": 2}}", { "A" } },
        { "a letter with two dots", "{\"letters\": {\"A\": 1, \"..\": 2}}", { "A" } },
        { "an empty file", "", {} },
        { "a number", "12", {} },
    };
    for (size_t i = 0; i < cases.size(); ++i)
    {
        SCOPED_TRACE (cases[i].what);
        for (const auto& f : rounds.findChildFiles (juce::File::findFiles, false))
            f.deleteFile();
        writeMapping ("bad" + juce::String ((int) i), cases[i].text, cases[i].takes);
        // A file the up-one letter would name, so only the rule hides the round.
        root.getChildFile ("_bad" + juce::String ((int) i) + "_...wav").replaceWithText ("RIFF");
        EXPECT_TRUE (ears::pendingRound (root, ears::roundPlaces (root)).id.isEmpty());

        writeRound ("good", { "A" });
        EXPECT_EQ (ears::pendingRound (root, ears::roundPlaces (root)).id, "good");
    }
    // A folder named like a mapping file and a missing rounds folder: no round.
    for (const auto& f : rounds.findChildFiles (juce::File::findFiles, false))
        f.deleteFile();
    rounds.getChildFile ("dir.mapping.json").createDirectory();
    EXPECT_TRUE (ears::pendingRound (root, ears::roundPlaces (root)).id.isEmpty());
    EXPECT_TRUE (ears::pendingRound (root, { root.getChildFile ("nowhere"), ledger }).id.isEmpty());
}

TEST_F (RoundFixture, TheFoldersComeFromTheSwitchesElseFromTheTelemetryFolder)
{
    auto places = ears::roundPlaces (root);
    EXPECT_EQ (places.roundsFolder, rounds);
    EXPECT_EQ (places.ledger, ledger);
    ScopedEnv noRounds ("MIVODAW_EAR_ROUNDS", "");
    ScopedEnv noLedger ("MIVODAW_EAR_LEDGER", "");
    places = ears::roundPlaces (root);
    EXPECT_EQ (places.roundsFolder, root.getChildFile ("telemetry/ear_rounds"));
    EXPECT_EQ (places.ledger, root.getChildFile ("telemetry/ear_verdicts.jsonl"));
}

TEST_F (RoundFixture, LettersSortCaseSensitivelyAndTheirCellsPlayAndCrown)
{
    writeRound ("r1", { "b", "A", "C" });
    auto s = makeStrip();
    ASSERT_EQ (s->letters.joinIntoString (","), "A,C,b");

    s->clickAt (playPoint (*s, 2));
    EXPECT_EQ (played.joinIntoString (","), "songs/_r1_b.wav");
    EXPECT_EQ (s->pick, "none");

    s->clickAt (starPoint (*s, 2));
    EXPECT_EQ (s->pick, "b");
    s->clickAt (starPoint (*s, 1));
    EXPECT_EQ (s->pick, "C");
    s->clickAt (starPoint (*s, 1));
    EXPECT_EQ (s->pick, "none");

    s->clickAt (verdictPoint (*s, 0));
    EXPECT_EQ (s->verdictKind, 0);
    s->clickAt (verdictPoint (*s, 1));
    EXPECT_EQ (s->verdictKind, 1);

    // Above and below the cells nothing counts.
    s->clickAt ({ playPoint (*s, 0).x, 3 });
    s->clickAt ({ playPoint (*s, 0).x, 43 });
    EXPECT_EQ (played.size(), 1);

    // The identities in the mapping file never reach the status line.
    for (const auto& t : statuses)
        EXPECT_FALSE (t.contains ("secret_source")) << t;
}

TEST_F (RoundFixture, ANarrowStripShrinksItsAreasAndClicksFollowThePaintedOnes)
{
    // 240 wide: W = 220; 90 for the title, two letters of 62, then 6 px for the first kind.
    const auto L = ears::layoutRound ({ 0, 0, 240, 44 }, 2);
    ASSERT_EQ (L.cells.size(), 2u);
    EXPECT_EQ (L.cells[0].start, 100);
    EXPECT_EQ (L.cells[1].end, 224);
    EXPECT_EQ (L.verdicts[0].end - L.verdicts[0].start, 6);
    EXPECT_EQ (L.verdicts[1].end - L.verdicts[1].start, 0);
    EXPECT_EQ (L.cells[1].box, juce::Rectangle<int> (164, 12, 58, 20));
    EXPECT_EQ (L.engrave.start, 138);
    EXPECT_EQ (L.words.getWidth(), 0);
    // ENGRAVE lies under the cells and the verdict sliver, which come first.
    EXPECT_EQ (ears::hitRound (L, 224, 20).kind, ears::RoundHit::verdict);
    EXPECT_EQ (ears::hitRound (L, 229, 20).kind, ears::RoundHit::verdict);
    EXPECT_EQ (ears::hitRound (L, 203, 20).kind, ears::RoundHit::play);
    EXPECT_EQ (ears::hitRound (L, 204, 20).kind, ears::RoundHit::crown);
    EXPECT_EQ (ears::hitRound (L, 231, 20).kind, ears::RoundHit::none);

    // Nothing at all: every area empty, no click lands.
    const auto none = ears::layoutRound ({ 0, 0, 10, 8 }, 3);
    EXPECT_EQ (ears::hitRound (none, 5, 6).kind, ears::RoundHit::none);

    // A wide strip: the editor between the kinds and ENGRAVE.
    const auto wide = ears::layoutRound ({ 0, 0, 1000, 44 }, 3);
    EXPECT_EQ (wide.words, juce::Rectangle<int> (560, 10, 330, 24));
}

TEST_F (RoundFixture, EngravingHandsTheRulingOverAsOneArgumentEach)
{
    const juce::String longWords = juce::String::repeatedString ("la", 2000);
    struct Case
    {
        int kind;
        const char* pick;
        juce::String words;
        juce::StringArray tail; // from "--winner" on
    };
    const std::vector<Case> cases {
        { 0, "none", "all of them miss the groove", { "--winner", "none", "--words", "all of them miss the groove", "--rejected" } },
        { 1, "B", "B \"slaps\", the rest don't", { "--winner", "B", "--words", "B \"slaps\", the rest don't", "--accepted" } },
        { 2, "none", "", { "--winner", "none", "--words", "" } },
        { 2, "C", "two lines\nof words", { "--winner", "C", "--words", "two lines\nof words" } },
        { 2, "A", "--rejected -x $(touch pwned)", { "--winner", "A", "--words", "--rejected -x $(touch pwned)" } },
        { 0, "A", longWords, { "--winner", "A", "--words", longWords, "--rejected" } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.words.substring (0, 40));
        const auto args = ears::engraveArguments ("python3", root, "r1", c.pick, c.kind, c.words);
        juce::StringArray expected { "python3", root.getChildFile ("tools/ear_ledger.py").getFullPathName(), "verdict", "--round", "r1" };
        expected.addArray (c.tail);
        EXPECT_EQ (args.joinIntoString ("|"), expected.joinIntoString ("|"));
        EXPECT_EQ (args.size(), expected.size());
    }

    // The arguments reach the tool whole (the tool sees them from "verdict"
    // on), the empty words included.
    writeRound ("r1", { "A", "B", "C" });
    auto s = makeStrip();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.words.substring (0, 40));
        s->verdictKind = c.kind;
        s->pick = c.pick;
        s->words.setText (c.words, false);
        engraveAndFinish (*s);
        EXPECT_EQ (s->ledgerOutput, juce::File()); // the answer's folder is gone with it
        juce::StringArray expected { "verdict", "--round", "r1" };
        expected.addArray (c.tail);
        EXPECT_EQ (toolArgs().joinIntoString ("|"), expected.joinIntoString ("|"));
        EXPECT_EQ (toolArgs().size(), expected.size());
        EXPECT_EQ (statuses[statuses.size() - 2], "engraving his ruling on r1 (measures + embeds ride)...");
        EXPECT_EQ (statuses.getReference (statuses.size() - 1), "round engraved");
    }
    EXPECT_FALSE (root.getChildFile ("pwned").exists());
}

TEST_F (RoundFixture, WinnerGoodWithoutACrownAndAMissingToolStartNothing)
{
    writeRound ("r1", { "A", "B" });
    auto s = makeStrip();
    s->verdictKind = 1;
    s->clickAt (engravePoint (*s));
    EXPECT_EQ (statuses.joinIntoString ("|"), "crown a letter first - WINNER GOOD needs a winner");
    EXPECT_FALSE (s->engraving);
    EXPECT_FALSE (root.getChildFile ("ledger_args.json").exists());

    root.getChildFile ("tools/ear_ledger.py").deleteFile();
    s->pick = "A";
    s->words.setText ("keep these", false);
    s->clickAt (engravePoint (*s));
    EXPECT_EQ (statuses[1], "could not spawn ear_ledger - ruling NOT engraved");
    EXPECT_FALSE (s->engraving);
    EXPECT_EQ (s->pick, "A");
    EXPECT_EQ (s->verdictKind, 1);
    EXPECT_EQ (s->words.getText(), "keep these");

    // An interpreter that cannot be run at all.
    root.getChildFile ("tools/ear_ledger.py").replaceWithText (fakeLedger);
    root.getChildFile (".venv/bin").createDirectory();
    root.getChildFile (".venv/bin/python").replaceWithText ("not a program");
    s->clickAt (engravePoint (*s));
    EXPECT_EQ (statuses[2], "could not spawn ear_ledger - ruling NOT engraved");
    EXPECT_FALSE (s->engraving);
}

TEST_F (RoundFixture, TheAnswersLastLineReachesTheStatusLine)
{
    const std::vector<std::pair<juce::String, juce::String>> cases {
        { "", "round engraved" },
        { "  \n\n", "round engraved" },
        { "measuring...\nembedding ride...\nround r1 engraved\n", "round r1 engraved" },
        { "one line only", "one line only" },
        { "Traceback (most recent call last):\r\n  ...\r\nOSError: disk full\r\n", "OSError: disk full" },
    };
    for (const auto& [output, line] : cases)
        EXPECT_EQ (ears::engraveAnswerLine (output), line) << output;

    // A tool that failed without a word is never taken for an engraved round.
    EXPECT_EQ (ears::engraveAnswerLine ("", 1), "ruling NOT engraved - the ledger tool ended with code 1");
    EXPECT_EQ (ears::engraveAnswerLine ("\n", 2), "ruling NOT engraved - the ledger tool ended with code 2");
    EXPECT_EQ (ears::engraveAnswerLine ("error: ledger folder is read-only\n", 1), "error: ledger folder is read-only");
}

TEST_F (RoundFixture, WhileEngravingClicksAndTicksWaitForTheToolThenTheDecidedRoundGoes)
{
    writeRound ("r_second", { "A", "B" });
    makeOldest (writeRound ("r_first", { "A", "B" }));
    root.getChildFile ("hold").create();
    root.getChildFile ("append").create();
    root.getChildFile ("say.txt").replaceWithText ("measuring\nround r_first engraved\n");
    auto s = makeStrip();
    ASSERT_EQ (s->roundId, "r_first");
    s->clickAt (starPoint (*s, 1));
    s->clickAt (verdictPoint (*s, 1));
    s->words.setText ("B breathes", false);
    s->clickAt (engravePoint (*s));
    ASSERT_TRUE (s->engraving);

    // Clicks, a second ENGRAVE and a tick change nothing while the tool runs,
    // even with the round gone from the folder.
    s->clickAt (starPoint (*s, 0));
    s->clickAt (verdictPoint (*s, 0));
    s->clickAt (playPoint (*s, 0));
    s->clickAt (engravePoint (*s));
    rounds.getChildFile ("r_first.mapping.json").moveFileTo (root.getChildFile ("aside.json"));
    s->timerCallback();
    EXPECT_EQ (s->pick, "B");
    EXPECT_EQ (s->verdictKind, 1);
    EXPECT_EQ (s->roundId, "r_first");
    EXPECT_TRUE (played.isEmpty());
    EXPECT_EQ (statuses.size(), 1);
    root.getChildFile ("aside.json").moveFileTo (rounds.getChildFile ("r_first.mapping.json"));

    root.getChildFile ("go").create();
    ASSERT_TRUE (s->ledgerProcess.waitForExit (60000));
    s->timerCallback();
    EXPECT_FALSE (s->engraving);
    EXPECT_EQ (statuses.getReference (statuses.size() - 1), "round r_first engraved");
    EXPECT_EQ (toolArgs().joinIntoString ("|"), "verdict|--round|r_first|--winner|B|--words|B breathes|--accepted");
    // The next round, fresh: no crown, PREFER, no words.
    EXPECT_EQ (s->roundId, "r_second");
    EXPECT_EQ (s->pick, "none");
    EXPECT_EQ (s->verdictKind, 2);
    EXPECT_TRUE (s->words.isEmpty());
}

// The window closing while a ruling is written does not cut it short.
TEST_F (RoundFixture, AStripGoneWhileEngravingLeavesTheToolToFinishTheRuling)
{
    writeRound ("r1", { "A", "B" });
    root.getChildFile ("hold").create();
    root.getChildFile ("append").create();
    auto s = makeStrip();
    s->clickAt (engravePoint (*s));
    ASSERT_TRUE (s->engraving);
    const auto pid = s->ledgerProcess.pid();
    ASSERT_GT (pid, 0);
    const auto answerFolder = s->ledgerOutput.getParentDirectory();
    EXPECT_TRUE (answerFolder.getFileName().startsWith ("mivodaw-ear-ledger-"));
    s.reset();
    EXPECT_EQ (::kill (pid, 0), 0);
    root.getChildFile ("go").create();
    int status = 0;
    EXPECT_EQ (::waitpid (pid, &status, 0), pid);
    EXPECT_TRUE (ledger.loadFileAsString().contains ("\"pair\": \"r1\""));
    answerFolder.deleteRecursively();
}

TEST_F (RoundFixture, AFailedToolLeavesTheRoundWithItsCrownKindAndWords)
{
    writeRound ("r1", { "A", "B" });
    root.getChildFile ("say.txt").replaceWithText ("error: could not write the ledger: read-only file system\n");
    auto s = makeStrip();
    s->clickAt (starPoint (*s, 0));
    s->clickAt (verdictPoint (*s, 0));
    s->words.setText ("none of them", false);
    engraveAndFinish (*s);
    EXPECT_EQ (statuses.getReference (statuses.size() - 1), "error: could not write the ledger: read-only file system");
    EXPECT_EQ (s->roundId, "r1");
    EXPECT_EQ (s->pick, "A");
    EXPECT_EQ (s->verdictKind, 0);
    EXPECT_EQ (s->words.getText(), "none of them");

    // One that fails without a word is not taken for an engraved round.
    root.getChildFile ("say.txt").deleteFile();
    root.getChildFile ("fail.txt").replaceWithText ("3");
    engraveAndFinish (*s);
    EXPECT_EQ (statuses.getReference (statuses.size() - 1), "ruling NOT engraved - the ledger tool ended with code 3");
    EXPECT_EQ (s->roundId, "r1");
}

TEST_F (RoundFixture, AnOlderRoundAppearingReplacesTheShownOneANewerOneChangesNothing)
{
    writeRound ("r_mid", { "A", "B" });
    auto s = makeStrip();
    s->clickAt (starPoint (*s, 1));
    s->clickAt (verdictPoint (*s, 0));
    s->words.setText ("halfway", false);
    int layouts = 0;
    struct Parent : juce::Component
    {
        int* count;
        void resized() override { ++*count; }
    } parent;
    parent.count = &layouts;
    parent.addAndMakeVisible (*s);

    writeRound ("r_newer", { "A", "B" });
    s->timerCallback();
    EXPECT_EQ (s->roundId, "r_mid");
    EXPECT_EQ (s->pick, "B");
    EXPECT_EQ (s->words.getText(), "halfway");
    EXPECT_EQ (layouts, 0);

    makeOldest (writeRound ("r_older", { "X", "Y", "Z" }));
    s->timerCallback();
    EXPECT_EQ (s->roundId, "r_older");
    EXPECT_EQ (s->pick, "none");
    EXPECT_EQ (s->verdictKind, 2);
    EXPECT_TRUE (s->words.isEmpty());
    EXPECT_EQ (layouts, 1);
    parent.removeChildComponent (s.get());
}

TEST_F (RoundFixture, TheShippedLedgerToolWritesARulingTheNextRefreshSeesAsDecided)
{
    for (const auto* name : { "ear_ledger.py", "toolkit.py" })
        ASSERT_TRUE (sourceRoot().getChildFile ("tools").getChildFile (name).copyFileTo (root.getChildFile ("tools").getChildFile (name)));
    writeRound ("r_later", { "A", "B" });
    makeOldest (writeRound ("r_first", { "A", "B", "C" }));
    ledger.getParentDirectory().getChildFile ("other").createDirectory();
    auto s = makeStrip();
    ASSERT_EQ (s->roundId, "r_first");
    s->clickAt (starPoint (*s, 2));
    s->clickAt (verdictPoint (*s, 1));
    s->words.setText ("C \"sits\" right\nin the pocket", false);
    engraveAndFinish (*s);
    EXPECT_EQ (statuses.getReference (statuses.size() - 1), "round r_first engraved");
    EXPECT_EQ (s->roundId, "r_later");

    const auto line = juce::JSON::parse (ledger.loadFileAsString().trim());
    EXPECT_EQ (line["pair"].toString(), "r_first");
    EXPECT_EQ (line["winner"].toString(), "C");
    EXPECT_EQ (line["verdict"].toString(), "accepted");
    EXPECT_EQ (line["words"].toString(), "C \"sits\" right\nin the pocket");
    EXPECT_EQ (line["winner_source"].toString(), "secret_source_C");

    // PREFER without a crown: "none", no flag; then nothing is pending.
    engraveAndFinish (*s);
    EXPECT_TRUE (s->roundId.isEmpty());
    EXPECT_EQ (juce::StringArray::fromLines (ledger.loadFileAsString().trim()).size(), 2);
    const auto second = juce::JSON::parse (juce::StringArray::fromLines (ledger.loadFileAsString().trim())[1]);
    EXPECT_EQ (second["winner"].toString(), "none");
    EXPECT_EQ (second["verdict"].toString(), "prefer");
}

// The strip painted with a crown, then while engraving; nothing without a round.
TEST_F (RoundFixture, TheStripPaintsNothingWithoutARoundAndItsCrownAndEngravingWithOne)
{
    auto s = makeStrip (1000);
    juce::Image empty (juce::Image::ARGB, 1000, 44, true);
    {
        juce::Graphics g (empty);
        s->paintEntireComponent (g, false);
    }
    bool anything = false;
    for (int y = 0; y < 44; ++y)
        for (int x = 0; x < 1000; ++x)
            anything = anything || empty.getPixelAt (x, y).getAlpha() > 0;
    EXPECT_FALSE (anything);

    writeRound ("round_0042", { "A", "B", "C" });
    root.getChildFile ("hold").create();
    s->timerCallback();
    s->clickAt (starPoint (*s, 1));
    auto shoot = [&] (const char* name)
    {
        juce::Image image (juce::Image::ARGB, 1000, 44, true);
        {
            juce::Graphics g (image);
            g.fillAll (theme::base0);
            s->paintEntireComponent (g, false);
        }
        // With MIVODAW_SHOT_DIR set, the picture is kept there to look at.
        if (const auto dir = juce::SystemStats::getEnvironmentVariable ("MIVODAW_SHOT_DIR", {}); dir.isNotEmpty())
        {
            const auto out = juce::File (dir).getChildFile (juce::String ("round_strip_") + name + ".png");
            out.deleteFile();
            juce::FileOutputStream stream (out);
            juce::PNGImageFormat().writeImageToStream (image, stream);
        }
        return image;
    };
    const auto crowned = shoot ("crown");
    // The crowned cell's star is green, the others' faint.
    const auto L = ears::layoutRound (s->getLocalBounds(), 3);
    auto greenIn = [&] (const juce::Image& image, juce::Rectangle<int> area)
    {
        int n = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
            {
                const auto c = image.getPixelAt (x, y);
                n += c.getGreen() > 150 && c.getRed() < 150 ? 1 : 0;
            }
        return n;
    };
    const auto starB = ears::roundCellParts (L.cells[1].box).star.reduced (2);
    const auto starA = ears::roundCellParts (L.cells[0].box).star.reduced (2);
    EXPECT_GT (greenIn (crowned, starB), 5);
    EXPECT_EQ (greenIn (crowned, starA), 0);

    s->clickAt (engravePoint (*s));
    ASSERT_TRUE (s->engraving);
    const auto engraving = shoot ("engraving");
    // ENGRAVE's green gives way to the orange of ENGRAVING.
    EXPECT_GT (greenIn (crowned, L.engrave.box), 20);
    EXPECT_EQ (greenIn (engraving, L.engrave.box.reduced (3)), 0);
    root.getChildFile ("go").create();
    ASSERT_TRUE (s->ledgerProcess.waitForExit (60000));
}
} // namespace mivodaw::test

// The simulated producer's plain pieces: the files a stage moves, the lines it
// appends, the state line, the cards line, the frame statistics, the paint
// regions and grid, and the beat walks over a meter map.
#include "TestSupport.h"
#include "rigs/StageLines.h"
#include <gtest/gtest.h>

using namespace mivodaw;
using namespace mivodaw::rigs;

namespace
{
// Gives a test a songs folder that exists from construction on, with names for the song "tune" and
// the track "Drums". Stems may contain dots, since ".json" is appended to the whole stem.
struct StageFolder
{
    juce::File songs = test::makeTempFolder ("stages").getChildFile ("songs");
    StageNames names { "tune", "Drums" };
    StageFolder() { songs.createDirectory(); }
    juce::File file (const juce::String& stem) const { return songs.getChildFile (stem + ".json"); }
    void write (const juce::String& stem, const juce::String& text) const { file (stem).replaceWithText (text); }
    juce::String read (const juce::String& stem) const { return file (stem).existsAsFile() ? file (stem).loadFileAsString() : "<none>"; }
};
} // namespace

// Stages 1 to 3 feed the ghost, while 4 and 7 both turn the third take into the proposal.
TEST (StageLines, eachStageMovesItsFileOverItsTargetAndNothingWithoutASource)
{
    struct Case { int stage; const char* source; const char* target; };
    const Case cases[] = {
        { 1, "tune.s1", "_prop_tune.ghost" }, { 2, "tune.s2", "_prop_tune.ghost" }, { 3, "tune.s3", "_prop_tune.ghost" },
        { 4, "tune.s3", "_prop_tune" },       { 7, "tune.s3", "_prop_tune" },
    };
    for (const auto& c : cases)
    {
        // A new folder for each row, so a file left by one stage cannot serve as the source or
        // target of the next.
        StageFolder f;
        f.write (c.target, "old");
        f.write (c.source, "new");
        applyStageFiles (c.stage, f.songs, f.names);
        EXPECT_EQ (f.read (c.target), "new") << c.stage;
        // The source must be gone: the stage moves the file, and a copy would let a repeated stage
        // apply the same take again.
        EXPECT_FALSE (f.file (c.source).existsAsFile()) << c.stage;

        StageFolder missing;
        missing.write (c.target, "old");
        applyStageFiles (c.stage, missing.songs, missing.names);
        EXPECT_EQ (missing.read (c.target), "old") << "a missing source leaves the target, stage " << c.stage;
    }
    // Stages without file work, along with 0 and a negative number, leave both a take and a
    // proposal alone. Stage 5 is absent because it does move files; the next test covers it.
    for (int stage : { 6, 8, 9, 10, 11, 12, 0, -3 })
    {
        StageFolder f;
        f.write ("tune.s1", "a");
        f.write ("_prop_tune", "b");
        applyStageFiles (stage, f.songs, f.names);
        EXPECT_EQ (f.read ("tune.s1"), "a");
        EXPECT_EQ (f.read ("_prop_tune"), "b");
    }
}

TEST (StageLines, threeStreamingStagesLeaveTheLastTakeAsTheGhostAndStageFiveTwiceDeletesNothingMissing)
{
    StageFolder f;
    for (int k = 1; k <= 3; ++k)
        f.write ("tune.s" + juce::String (k), "take " + juce::String (k));
    // Every stage replaces the ghost with its own take, so after the three only the last is left
    // and the sources are used up.
    for (int stage : { 1, 2, 3 })
        applyStageFiles (stage, f.songs, f.names);
    EXPECT_EQ (f.read ("_prop_tune.ghost"), "take 3");
    for (int k = 1; k <= 3; ++k)
        EXPECT_FALSE (f.file ("tune.s" + juce::String (k)).existsAsFile());
    f.write ("_prop_tune", "proposal");
    applyStageFiles (4, f.songs, f.names); // no .s3 any more: the proposal stays
    EXPECT_EQ (f.read ("_prop_tune"), "proposal");

    f.write ("tune", "song");
    // Accepting moves the proposal over the song and deletes the ghost, which leaves one file in
    // the folder.
    applyStageFiles (5, f.songs, f.names);
    EXPECT_EQ (f.read ("tune"), "proposal");
    EXPECT_FALSE (f.file ("_prop_tune").existsAsFile());
    EXPECT_FALSE (f.file ("_prop_tune.ghost").existsAsFile());
    // On the second pass there is no proposal left to move. The song must survive that, so the
    // target may not be removed before the source is known to exist.
    applyStageFiles (5, f.songs, f.names);
    EXPECT_EQ (f.read ("tune"), "proposal");
    // Counted before events.jsonl is written, because that file goes into the same folder.
    EXPECT_EQ (f.songs.getNumberOfChildFiles (juce::File::findFiles), 1);

    const auto events = f.songs.getChildFile ("events.jsonl");
    // Appending the stage's lines twice must give two full lines: the log keeps repeats and is not
    // rewritten.
    for (int run = 0; run < 2; ++run)
        for (const auto& line : stageEventLines (5, f.names))
            ASSERT_TRUE (appendLine (events, line));
    EXPECT_EQ (events.loadFileAsString(), "{\"kind\":\"accepted\",\"t\":1,\"song\":\"tune\"}\n{\"kind\":\"accepted\",\"t\":1,\"song\":\"tune\"}\n");
}

TEST (StageLines, theLinesAreTheProducersByteForByte)
{
    const StageNames n { "demo", "Kick" };
    // The song's name goes into the proposal and ghost stems, but the track in the action line
    // stays "bass" although the names say "Kick".
    EXPECT_EQ (stageEventLines (1, n).joinIntoString ("\n"),
               "{\"kind\":\"action\",\"tool\":\"surgical_edit\",\"family\":\"notes\",\"summary\":\"bass bars 1-4 - +6 notes\",\"track\":\"bass\"}\n"
               "{\"kind\":\"activity\",\"text\":\"agent: surgical_edit\"}\n"
               "{\"kind\":\"proposal_progress\",\"proposal\":\"_prop_demo\",\"ghost\":\"_prop_demo.ghost\"}");
    EXPECT_EQ (stageEventLines (2, n)[1], "{\"kind\":\"analysis\",\"which\":\"proposal\",\"peak\":-2.1,\"clipped\":0,\"lufs\":-12.4}");
    EXPECT_EQ (stageEventLines (4, n).joinIntoString ("\n"),
               "{\"kind\":\"analysis\",\"which\":\"proposal\",\"peak\":-1.5,\"clipped\":0,\"lufs\":-11.9}\n"
               "{\"kind\":\"proposal\",\"proposal\":\"_prop_demo\"}");
    EXPECT_EQ (stageEventLines (7, n), juce::StringArray { "{\"kind\":\"proposal\",\"proposal\":\"_prop_demo\"}" });
    for (int stage : { 6, 8, 9, 10, 11, 0 })
        EXPECT_TRUE (stageEventLines (stage, n).isEmpty());
    // The receipts do use the given track. The first and third name the same field and differ in
    // tool and origin, so a reader has to go by the "hand" origin to leave the third out.
    const auto receipts = stageReceiptLines (1, n);
    ASSERT_EQ (receipts.size(), 3);
    EXPECT_EQ (receipts[0], "{\"ts\":1,\"song\":\"demo\",\"tool\":\"set_track_fx\",\"fields\":[\"track:Kick:fx\"],\"track_wild\":[],\"summary\":\"rig: chain probe\"}");
    EXPECT_EQ (receipts[1], "{\"ts\":1,\"song\":\"demo\",\"tool\":\"update_song_meta\",\"fields\":[\"meta:master\"],\"track_wild\":[],\"summary\":\"rig: master probe\"}");
    EXPECT_EQ (receipts[2], "{\"ts\":1,\"song\":\"demo\",\"tool\":\"hand_probe\",\"fields\":[\"track:Kick:fx\"],\"origin\":\"hand\",\"summary\":\"must be skipped\"}");
    EXPECT_TRUE (stageReceiptLines (2, n).isEmpty());

    // A song without tracks names the kick in its receipts.
    const auto empty = stageNamesFor ("demo", Song {});
    EXPECT_EQ (empty.track, "kick");
    EXPECT_TRUE (stageReceiptLines (1, empty)[0].contains ("\"fields\":[\"track:kick:fx\"]"));
    EXPECT_TRUE (stageReceiptLines (1, empty)[2].contains ("\"fields\":[\"track:kick:fx\"]"));
}

TEST (StageLines, aFileThatCannotBeOpenedGetsNothingAppended)
{
    const auto folder = test::makeTempFolder ("append");
    // Missing parent folders are not created; the append fails and returns false.
    EXPECT_FALSE (appendLine (folder.getChildFile ("missing/dir/events.jsonl"), "x"));
    EXPECT_FALSE (appendLine (folder, "x")); // a folder, not a file
    const auto f = folder.getChildFile ("e.jsonl");
    // The existing text has no newline at its end, and the new line is joined straight onto it: a
    // newline is written after a line, never before it. The accented letter must come through as
    // UTF-8.
    f.replaceWithText ("partial");
    EXPECT_TRUE (appendLine (f, juce::String::fromUTF8 ("{\"a\":\"\xc3\xa9\"}")));
    EXPECT_EQ (f.loadFileAsString(), juce::String::fromUTF8 ("partial{\"a\":\"\xc3\xa9\"}\n"));
}

TEST (StageLines, theDumpPrintsItsKeysInOrderWithTheEmptyDefaults)
{
    // Fields left alone print their defaults, and where 0 would be a valid value that is -1, as
    // for rollTrack and bassNotes; missing names print as "-".
    StageState s;
    s.stage = 3;
    // Printed with one decimal, so -12.449 reads -12.4.
    s.earsLufs = -12.449;
    // The three rows cover the forms of a lane entry: without a track "?", without a diff "-", and
    // with both "Lead:+6/-2:h71". The lanes count is a field of its own and stays 0 although three
    // rows are printed.
    StageLane noTrack, noDiff, diff;
    noDiff.hasTrack = diff.hasTrack = true;
    noDiff.track = "Bass";
    diff.track = "Lead";
    diff.hasDiff = true;
    diff.added = 6;
    diff.removed = 2;
    diff.height = 71;
    s.laneRows = { noTrack, noDiff, diff };
    EXPECT_EQ (formatStageDump (s),
               "stage=3 baseTracks=0 lanes=0 actionCards=0 toolPills=0 ghostLanes=0 streaming=0 pending=0 rulerBeats=0 deck=0 deckMode=0 "
               "deckH=0 audVis=0 acceptVis=0 acceptInDeck=0 cherryVis=0 rollVis=0 rollTrack=-1 rollAdd=-1 rollDel=-1 earsHas=0 earsStale=0 "
               "earsLufs=-12.4 earsClip=0 agentMode=0 flowCards=0 flowLive=0 flowFrozen=0 flowAdds=0 flowDrops=0 flowNames=- railFx=0 "
               "railFxLive=0 railMaster=0 railMasterLive=0 railsVis=0 hunkDrops=0 bassNotes=-1 leadNotes=-1 rollRO=0 deckArmed=0 reqId=0 "
               "inFlight=0 reqType=- reqReason=0 reqHeldBack=0 lane0=?:-:h0 lane1=Bass:-:h0 lane2=Lead:+6/-2:h71");
    s.flowNames = { "Bass", "Keys" };
    // Beats are cut to a whole number, not rounded: 63.9 prints 63.
    s.rulerBeats = 63.9;
    const auto line = formatStageDump (s);
    EXPECT_TRUE (line.contains (" flowNames=Bass|Keys "));
    EXPECT_TRUE (line.contains (" rulerBeats=63 "));
}

// Valid JSON that is not an object gives the same defaults as broken text. A numeric type is read
// as its text, a null reason counts as none, and held_back is counted only when it is an array, so
// the plain string "a" gives 0.
TEST (StageLines, theRequestIsReadWholeAndAnythingElseGivesTheDefaults)
{
    struct Case { const char* text; const char* type; bool reason; int held; };
    const Case cases[] = {
        { "", "-", false, 0 },
        { "not json", "-", false, 0 },
        { "[1, 2]", "-", false, 0 },
        { "{\"id\": 3}", "-", false, 0 },
        { "{\"type\": 7}", "7", false, 0 },
        { "{\"type\": \"reject\", \"reason\": \"too bright\"}", "reject", true, 0 },
        { "{\"type\": \"reject\", \"reason\": null}", "reject", false, 0 },
        { "{\"type\": \"accept\", \"held_back\": [\"a\", \"b\"]}", "accept", false, 2 },
        { "{\"type\": \"accept\", \"held_back\": \"a\"}", "accept", false, 0 },
    };
    for (const auto& c : cases)
    {
        const auto f = readRequestFacts (c.text);
        EXPECT_EQ (f.type, c.type) << c.text;
        EXPECT_EQ (f.reason, c.reason) << c.text;
        EXPECT_EQ (f.heldBack, c.held) << c.text;
    }
}

// A card prints as name, flag, then two numbers, with the flag as 0 or 1. With no cards the line
// stops after n=0 and has no trailing space.
TEST (StageLines, theCardsLineEndsAtTheCountWithoutCards)
{
    EXPECT_EQ (cardsLine (3, {}), "[cards] stage=3 n=0");
    EXPECT_EQ (cardsLine (1, { { "Bass", false, 6, 70 }, { "Keys", true, 0, 0 } }), "[cards] stage=1 n=2 card0=Bass:0:6:70 card1=Keys:1:0:0");
}

TEST (StageLines, frameStatisticsRepeatsRegionsAndGrid)
{
    // The input is deliberately unsorted; percentiles are taken from the sorted values.
    const auto s = frameStats ({ 5.0, 1.0, 4.0, 2.0, 3.0 });
    EXPECT_DOUBLE_EQ (s.mean, 3.0);
    EXPECT_DOUBLE_EQ (s.p50, 3.0); // the third smallest
    EXPECT_DOUBLE_EQ (s.p95, 4.0); // the fourth: floor(4.75) - 1
    EXPECT_DOUBLE_EQ (frameStats ({}).mean, 0.0);
    // One sample needs a lower bound on the index: floor(0.95) - 1 would be -1, and the first
    // element is meant.
    EXPECT_DOUBLE_EQ (frameStats ({ 2.0 }).p95, 2.0);

    // Repeats are a fifth of the count in whole numbers, but at least 4: 24 / 5 gives 4 and 25 / 5
    // gives 5.
    for (int n : { 5, 20, 24 })
        EXPECT_EQ (partRepeats (n), 4) << n;
    EXPECT_EQ (partRepeats (25), 5);
    EXPECT_EQ (partRepeats (500), 100);

    EXPECT_TRUE (parseRegions ("1,2,3").empty());
    // The middle entry has three numbers and is dropped without ending the parse, so r[1] is the
    // third entry of the text. The size is asserted first because r[1] is read next.
    const auto r = parseRegions ("0,0,100,50;1,2,3;10,20,30,40");
    ASSERT_EQ (r.size(), 2u);
    EXPECT_EQ (r[1], juce::Rectangle<int> (10, 20, 30, 40));
    EXPECT_TRUE (parseRegions ("").empty());

    // Four columns by three rows, so a cell's index is row * 4 + column. Whole-number division
    // makes each cell 103 / 4 = 25 wide and 62 / 3 = 20 high.
    const auto cells = gridCells ({ 10, 20, 103, 62 });
    ASSERT_EQ (cells.size(), 12u);
    EXPECT_EQ (cells[0], juce::Rectangle<int> (10, 20, 25, 20));
    EXPECT_EQ (cells[1], juce::Rectangle<int> (10 + 103 / 4, 20, 25, 20)); // columns inner
    EXPECT_EQ (cells[4], juce::Rectangle<int> (10, 20 + 62 / 3, 25, 20));  // rows outer
    // The origin multiplies before it divides: 3 * 103 / 4 is 77, where 3 * 25 would give 75. This
    // spreads the remainder over the gaps instead of leaving it all at the right and bottom edges.
    EXPECT_EQ (cells[11], juce::Rectangle<int> (10 + 3 * 103 / 4, 20 + 2 * 62 / 3, 25, 20));
}

TEST (StageLines, beatWalksOverTheMeterMap)
{
    const std::vector<SongMeterPoint> sixEight { { 0.0, 6, 8 } };
    // An edit beat is one unit of the meter's denominator, so in 6/8 it is an eighth and 3
    // quarters are 6 edit beats.
    EXPECT_DOUBLE_EQ (quarterToEditBeat (sixEight, 3.0), 6.0);
    EXPECT_DOUBLE_EQ (editToQuarterBeat (sixEight, 6.0), 3.0);
    Song song;
    song.lengthBars = 4.0;
    song.meterMap = sixEight;
    EXPECT_DOUBLE_EQ (songTotalQuarterBeats (song), 12.0);
    song.meterMap.clear();
    EXPECT_DOUBLE_EQ (songTotalQuarterBeats (song), 16.0);
    EXPECT_DOUBLE_EQ (quarterToEditBeat ({}, 8.0), 8.0);
    // A position before the start is held at 0.
    EXPECT_DOUBLE_EQ (quarterToEditBeat ({}, -2.0), 0.0);

    // 4/4 for two bars, then 6/8: bar 2 starts at quarter beat 8, edit beat 8.
    const std::vector<SongMeterPoint> change { { 0.0, 4, 4 }, { 2.0, 6, 8 } };
    EXPECT_DOUBLE_EQ (quarterToEditBeat (change, 8.0), 8.0);
    // Past the change the walk adds per meter: 11 quarters are 8 in 4/4 plus 3 in 6/8, and those 3
    // count as 6 eighths, giving 14.
    EXPECT_DOUBLE_EQ (quarterToEditBeat (change, 11.0), 14.0);
    EXPECT_DOUBLE_EQ (editToQuarterBeat (change, 14.0), 11.0);
    EXPECT_DOUBLE_EQ (editToQuarterBeat (change, 4.0), 4.0);
    song.meterMap = change;
    song.lengthBars = 4.0;
    // The length is four bars, of which the first two are 4/4 and the last two 6/8 with 3 quarters
    // each, 14 in total.
    EXPECT_DOUBLE_EQ (songTotalQuarterBeats (song), 8.0 + 2 * 3.0);
}

// The flags come from searching the text, not from parsing it: a missing space after "label":
// already clears req_label. The two flags are independent, so a label is reported for a request of
// another type, and a request cut off inside the type sets neither.
TEST (BlindRoundTexts, TheRequestFlagsFollowTheWritersSpacing)
{
    struct Case
    {
        const char* request;
        const char* flags;
    };
    const Case cases[] = {
        { "", " req_pick=0 req_label=0" },
        { "{\"id\": 1, \"type\": \"pick_variant\", \"conv\": \"main\", \"label\": \"A\", \"song\": \"s\"}", " req_pick=1 req_label=1" },
        { "{\"type\": \"pick_variant\", \"label\":\"A\"}", " req_pick=1 req_label=0" }, // another spacing
        { "{\"type\": \"pick_variant\", \"label\": \"B\"}", " req_pick=1 req_label=0" },
        { "{\"type\": \"ask\", \"label\": \"A\"}", " req_pick=0 req_label=1" },
        { "{\"type\": \"pick_var", " req_pick=0 req_label=0" }, // cut off
    };
    for (const auto& c : cases)
        EXPECT_EQ (blindRequestFlags (c.request), c.flags) << c.request;
}

// Song names with a quote, a backslash or a newline must be escaped: the result has to stay on one
// line, and parsing it must give the name back unchanged.
TEST (BlindRoundTexts, TheVariantsLineIsOneJsonObjectForAnySongName)
{
    for (const juce::String song : { "v1_test", "quo\"te \\ back", "line\nbreak" })
    {
        const auto line = blindVariantsLine (song);
        EXPECT_FALSE (line.containsAnyOf ("\r\n"));
        const auto parsed = juce::JSON::parse (line);
        // Asserted before the fields are read, so text that does not parse fails with the line
        // shown.
        ASSERT_TRUE (parsed.isObject()) << line;
        EXPECT_EQ (parsed["kind"].toString(), "variants");
        EXPECT_EQ (parsed["song"].toString(), song);
        EXPECT_TRUE ((bool) parsed["blind"]);
        EXPECT_EQ ((int) parsed["t"], 1);
        ASSERT_EQ (parsed["takes"].size(), 2);
        EXPECT_EQ (parsed["takes"][0]["label"].toString(), "A");
        EXPECT_EQ (parsed["takes"][1]["wav"].toString(), "songs/_snapblind_b.wav");
        EXPECT_DOUBLE_EQ ((double) parsed["takes"][1]["lufs"], -11.6);
    }
    // Parsing hides key order and number formatting, so the plain name is also compared byte for
    // byte.
    EXPECT_EQ (blindVariantsLine ("v1_test"),
               "{\"kind\":\"variants\",\"song\":\"v1_test\",\"blind\":true,\"t\":1,\"takes\":[{\"label\":\"A\",\"wav\":\"songs/_snapblind_a.wav\","
               "\"lufs\":-10.9,\"peak\":-1.4},{\"label\":\"B\",\"wav\":\"songs/_snapblind_b.wav\",\"lufs\":-11.6,\"peak\":-2.1}]}");
}

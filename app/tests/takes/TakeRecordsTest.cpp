// The producer's gap and court records of a proposal, read from the files'
// tails: the newest record of the take counts, broken lines are skipped.
#include "TestSupport.h"
#include "takes/TakeRecords.h"
#include <gtest/gtest.h>

using namespace mivodaw;
using namespace mivodaw::takes;

namespace
{
// The closing newline ends the last record as well, so each record in the file is a complete line.
juce::File writeLines (const juce::String& name, const juce::StringArray& lines)
{
    auto f = test::makeTempFolder ("records").getChildFile (name);
    f.replaceWithText (lines.joinIntoString ("\n") + "\n");
    return f;
}

// blockers and factors are pasted in as raw JSON, so they must be valid JSON text or the whole
// line becomes a broken record.
juce::String gapLine (const juce::String& prop, int inBand, int judged, const juce::String& blockers = "[]",
                      const juce::String& factors = "{}")
{
    // The song is "demo" in each of these records; only the file path's stem tells one proposal's
    // record from another's.
    return "{\"file\": \"/p/songs/" + prop + ".json\", \"song\": \"demo\", \"verdict\": {\"in_band\": " + juce::String (inBand)
           + ", \"judged\": " + juce::String (judged) + ", \"blockers\": " + blockers + "}, \"factors\": " + factors + "}";
}
} // namespace

TEST (TakeRecords, GapRecordOfTheTake)
{
    // Reading back from the end, the last line has a number for its verdict, the one before does
    // not parse and the third belongs to another proposal. The answer must therefore be the 5 of 7
    // record, not the older 3 of 4.
    const auto file = writeLines ("frontier_gap.jsonl",
        { gapLine ("_prop_demo", 3, 4, "[\"muddy low end\"]"),
          gapLine ("_prop_demo", 5, 7, "[\"clips\", \"muddy low end\", \"clips\"]",
                   "{\"punch\": {\"v\": true, \"band\": \"0.4-0.8\", \"st\": \"ok\"}, \"width\": {\"v\": 0.5, \"band\": \"lo\", \"st\": 1},"
                   " \"tilt\": {\"band\": \"x\", \"st\": \"low\"}, \"ratio\": {\"v\": 3, \"band\": \"\", \"st\": \"\"},"
                   " \"name\": {\"v\": \"wide\", \"band\": \"b\", \"st\": \"s\"}, \"odd\": 4}"),
          gapLine ("_prop_other", 9, 9), // another proposal's, newer
          "{\"file\": \"/p/songs/_prop_demo.json\", \"song\": broken",
          "{\"file\": \"/p/songs/_prop_demo.json\", \"song\": \"demo\", \"verdict\": 3}" });
    GapRecord gap;
    ASSERT_TRUE (readFrontierGap (file, "_prop_demo", gap));
    EXPECT_EQ (gap.inBand, 5);
    EXPECT_EQ (gap.judged, 7);
    // The repeated "clips" is dropped and the order of first appearance is kept.
    EXPECT_EQ (gap.blockers, (juce::StringArray { "clips", "muddy low end" }));
    // Each factor becomes name|v|band|st: true reads yes, 0.5 gets two decimals, the whole number
    // 3 gets none, and a missing v is a dash. Empty texts leave empty fields, and "odd" is left
    // out because it is a plain number, not an object.
    EXPECT_EQ (gap.factors, (juce::StringArray { "punch|yes|0.4-0.8|ok", "width|0.50|lo|1", "tilt|-|x|low", "ratio|3||",
                                                 "name|wide|b|s" }));

    // The newest record judged nothing: false, though an older one was judged.
    const auto unjudged = writeLines ("gap2.jsonl", { gapLine ("_prop_demo", 5, 7), gapLine ("_prop_demo", 0, 0) });
    EXPECT_FALSE (readFrontierGap (unjudged, "_prop_demo", gap));
    // gap still held 7 from the first read, so the zero shows that a read returning false can
    // overwrite the caller's record.
    EXPECT_EQ (gap.judged, 0);

    // A name that merely ends the same way is not the take's.
    EXPECT_FALSE (readFrontierGap (writeLines ("gap3.jsonl", { gapLine ("x_prop_demo", 5, 7) }), "_prop_demo", gap));
    EXPECT_FALSE (readFrontierGap (file.getSiblingFile ("missing.jsonl"), "_prop_demo", gap));
}

TEST (TakeRecords, OnlyTheTailIsRead)
{
    // A record older than the last 131072 bytes is out of reach.
    juce::StringArray lines { gapLine ("_prop_demo", 5, 7) };
    // Each padding line is 122 bytes with its newline, so 2000 of them come to 244000 bytes and
    // push the first record well beyond the tail.
    for (int i = 0; i < 2000; ++i)
        lines.add ("{\"file\": \"/p/songs/_prop_other.json\", \"song\": \"x\", \"pad\": \"" + juce::String::repeatedString ("p", 60) + "\"}");
    GapRecord gap;
    EXPECT_FALSE (readFrontierGap (writeLines ("long.jsonl", lines), "_prop_demo", gap));
    // The counts differ from the first record's 5 of 7, so inBand shows which of the two was read.
    lines.add (gapLine ("_prop_demo", 1, 2));
    EXPECT_TRUE (readFrontierGap (writeLines ("long2.jsonl", lines), "_prop_demo", gap));
    EXPECT_EQ (gap.inBand, 1);
}

TEST (TakeRecords, CourtRoundOfTheTake)
{
    // The third line is valid JSON with a higher round, yet it is passed over because it lacks the
    // space after "prop":, so the match depends on the exact spelling. Round 2 is what remains.
    const auto file = writeLines ("court_rounds.jsonl",
        { "{\"prop\": \"_prop_demo\", \"round\": 2, \"before\": 5, \"after\": 2, \"remaining\": [\"flow\", \"key\", \"flow\"]}",
          "{\"prop\": \"_prop_demo\", \"round\": 3, \"before\": 2, ",                                  // broken
          "{\"prop\":\"_prop_demo\", \"round\": 9, \"before\": 9, \"after\": 9, \"remaining\": []}",   // not so spaced
          "{\"prop\": \"_prop_other\", \"round\": 4, \"before\": 1, \"after\": 0, \"remaining\": []}" }); // newer, another
    CourtRound round;
    ASSERT_TRUE (readCourtRound (file, "_prop_demo", round));
    EXPECT_EQ (round.round, 2);
    EXPECT_EQ (round.before, 5);
    EXPECT_EQ (round.after, 2);
    EXPECT_EQ (round.remaining, (juce::StringArray { "flow", "key" }));

    // A record with round 0 and no counts does not qualify as a court round.
    EXPECT_FALSE (readCourtRound (writeLines ("c2.jsonl", { "{\"prop\": \"_prop_demo\", \"round\": 0}" }), "_prop_demo", round));
    EXPECT_FALSE (readCourtRound (file.getSiblingFile ("none.jsonl"), "_prop_demo", round));
}

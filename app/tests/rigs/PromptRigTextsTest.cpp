// The plain texts the prompt, console and chronicle rigs print.
#include "rigs/PromptRigTexts.h"
#include <gtest/gtest.h>

using namespace mivodaw;

// Each test hands a text builder fixed values and compares the whole result, so a change in
// spacing, padding or field order fails here. Only the voice probe's test needs files, since its
// request flag depends on what the exchange folder holds.
TEST (PromptRigTexts, TheConsolePillCountsMinutesAndPaddedSeconds)
{
    // 42999 ms still reads 0:42 because the part of a second is dropped, not rounded, and 3600000
    // ms reads 60:00 because minutes do not carry over into hours.
    const struct
    {
        bool composing;
        juce::uint32 elapsedMs;
        const char* pill;
    } cases[] = {
        { true, 42000, "COMPOSING  0:42" },  { true, 125000, "COMPOSING  2:05" }, { true, 3600000, "COMPOSING  60:00" },
        { true, 42999, "COMPOSING  0:42" },  { true, 0, "COMPOSING  0:00" },      { false, 42000, "IDLE" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (consolePillText (c.composing, c.elapsedMs), c.pill) << c.elapsedMs;
}

TEST (PromptRigTexts, PaletteQueriesAreTrimmedAndAnEmptyTokenIsTheBareSlash)
{
    const struct
    {
        const char* value;
        juce::StringArray queries;
    } cases[] = {
        { " mix , loop", { "mix", "loop" } },
        { "mix,,loop", { "mix", "", "loop" } },
        { "", { "" } },
        { "  ", { "" } },
        { "transport", { "transport" } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (paletteRigQueries (c.value), c.queries) << c.value;
}

TEST (PromptRigTexts, TheChronicleCountsUserAgentAndStatusEntries)
{
    // Kinds: 0 the user, 1 the producer, 4 a status line; tools, chips and cards count nowhere.
    EXPECT_EQ (chronicleLine ("boot", "v1_test", {}), "[chronicle] stage=boot song=v1_test user=0 agent=0 status=0");
    // Kind 0 occurs twice, kind 1 three times and kind 4 once; the 2, 3, 6 and 12 must not raise
    // any count.
    EXPECT_EQ (chronicleLine ("switch", "demo_track", { 0, 1, 2, 3, 0, 1, 4, 6, 12, 1 }),
               "[chronicle] stage=switch song=demo_track user=2 agent=3 status=1");
}

TEST (PromptRigTexts, TheVoiceProbePrintsThePromptAsItIsAndAWaitingRequest)
{
    const juce::TemporaryFile folderName;
    const auto exchange = folderName.getFile();
    ASSERT_TRUE (exchange.createDirectory());
    VoiceProbe probe;
    // The four counters differ from each other, so two of them printed in each other's place would
    // show.
    probe.mode = true;
    probe.partials = 4;
    probe.folds = 2;
    probe.finals = 3;
    probe.rebases = 1;
    probe.realtime = true;
    probe.prompt = "make the \"hats\" darker";
    const juce::String head = "mode=1 busy=0 partials=4 folds=2 finals=3 rebases=1 realtime=1 prompt=\"make the \"hats\" darker\"";

    const struct
    {
        const char* file; // the exchange file present, none when empty
        const char* request;
    } cases[] = { { "", " request=0" }, { "request.json", " request=1" }, { "request.json.working", " request=1" } };
    for (const auto& c : cases)
    {
        // Both names are cleared before each case, or the file of the case before would still give
        // request=1.
        for (const auto* name : { "request.json", "request.json.working" })
            exchange.getChildFile (name).deleteFile();
        if (juce::String (c.file).isNotEmpty())
        {
            ASSERT_TRUE (exchange.getChildFile (c.file).replaceWithText ("{}"));
        }
        EXPECT_EQ (voiceStateText (probe, exchange), head + c.request) << c.file;
    }
    // The last case leaves its file behind, so the folder is not empty and has to go with its
    // content.
    exchange.deleteRecursively();
}

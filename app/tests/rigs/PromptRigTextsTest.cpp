// The plain texts the prompt, console and chronicle rigs print.
#include "rigs/PromptRigTexts.h"
#include <gtest/gtest.h>

using namespace mivodaw;

TEST (PromptRigTexts, TheConsolePillCountsMinutesAndPaddedSeconds)
{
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
    EXPECT_EQ (chronicleLine ("switch", "demo_track", { 0, 1, 2, 3, 0, 1, 4, 6, 12, 1 }),
               "[chronicle] stage=switch song=demo_track user=2 agent=3 status=1");
}

// The ask's pieces besides its text, and the "/fable" command.
#include "agentlink/AskFragments.h"
#include <gtest/gtest.h>

using namespace mivodaw;

// Compares the small text pieces that are joined into a request: model, seed flag, genre, loop
// text, seed bars and the status shown while the agent works. Each function depends on its
// arguments alone, so the tests need no set-up. A piece with nothing to say is the empty string,
// which lets a caller join pieces without checking them.
TEST (AskFragments, ModelSeedAndGenre)
{
    EXPECT_EQ (modelFragment (""), "");
    // This model id also brings an effort field; the one below is written alone.
    EXPECT_EQ (modelFragment ("claude-fable-5"), "\"model\": \"claude-fable-5\", \"effort\": \"max\", ");
    EXPECT_EQ (modelFragment ("quick-3"), "\"model\": \"quick-3\", ");
    EXPECT_EQ (seedPiece (true), "\"seed_skeleton\": true, ");
    EXPECT_EQ (seedPiece (false), "");

    struct Case { const char* genre; const char* source; const char* expected; };
    // The genre is trimmed and escaped. Its source counts as "user" on an exact match alone, so
    // "User" and "" both become "agent".
    for (const auto& c : { Case { "house", "user", "\"genre_pref\": \"house\", \"genre_src\": \"user\", " },
                           Case { " Deep \"House\" ", "", "\"genre_pref\": \"Deep \\\"House\\\"\", \"genre_src\": \"agent\", " },
                           Case { "techno", "User", "\"genre_pref\": \"techno\", \"genre_src\": \"agent\", " },
                           Case { "(auto)", "user", "" }, Case { "  ", "user", "" } })
        EXPECT_EQ (genreFragment (c.genre, c.source), c.expected) << c.genre;
}

TEST (AskFragments, LoopLabTextAndSeedBars)
{
    EXPECT_EQ (loopText ("dark pads", {}), "dark pads");
    EXPECT_EQ (loopText ("dark pads", { "same key", "denser" }),
               "dark pads. HARD CONSTRAINTS: same key; denser (every variation must respect these).");

    // Beats become bars counted from zero: in 4/4, beat 4 is 1.00 and beat 12 is 3.00.
    EXPECT_EQ (seedBarsPiece (4.0, 12.0, {}), ", \"seedBars\": [1.00, 3.00]");
    // The change starts at bar 1, which is beat 4, so beat 10 lies 6 / 3 = 2 bars further, at
    // 3.00.
    EXPECT_EQ (seedBarsPiece (4.0, 10.0, { { 1.0, 6, 8 } }), ", \"seedBars\": [1.00, 3.00]"); // 6/8 bars are 3 beats
    EXPECT_EQ (seedBarsPiece (0.0, 6.0, {}), ", \"seedBars\": [0.00, 1.50]");
    // Empty, reversed and negative ranges give no field at all.
    for (const auto& [s, e] : { std::pair { 4.0, 4.0 }, std::pair { 8.0, 4.0 }, std::pair { -1.0, 4.0 } })
        EXPECT_EQ (seedBarsPiece (s, e, {}), "") << s << " " << e;
}

TEST (AskFragments, WorkingStatusNamesTheChosenModel)
{
    const std::vector<std::pair<juce::String, juce::String>> list { { "Fable (top)", "claude-fable-5" }, { "Quick", "quick-3" } };
    EXPECT_EQ (workingStatus ("", list), "agent working...");
    EXPECT_EQ (workingStatus ("quick-3", list), "agent working (Quick)...");
    // An id that is not in the list is shown as it is.
    EXPECT_EQ (workingStatus ("other-1", list), "agent working (other-1)...");
}

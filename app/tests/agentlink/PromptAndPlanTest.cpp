// Plan step ticks, the prompt box's modes and the dictation word ledger.
#include "agentlink/PlanTicks.h"
#include "agentlink/PromptLedger.h"
#include <gtest/gtest.h>

using namespace mivodaw;

TEST (PlanTicks, WordsAndToolFamiliesTickSteps)
{
    const juce::StringArray plan { "write the hook lyrics", "mix the drums", "render and check" };
    std::set<int> ticked;
    EXPECT_EQ (tickPlanSteps (plan, ticked, {}, "write_lyrics"), std::vector<int> { 0 });
    EXPECT_EQ (tickPlanSteps (plan, ticked, {}, "auto_master"), std::vector<int> { 1 });
    EXPECT_EQ (tickPlanSteps (plan, ticked, {}, "render_song"), std::vector<int> { 2 });
    EXPECT_EQ (ticked, (std::set<int> { 0, 1, 2 }));
    // Ticks stay; the same call again ticks nothing.
    EXPECT_TRUE (tickPlanSteps (plan, ticked, {}, "render_song").empty());

    struct Case { juce::StringArray steps; juce::StringArray words; const char* tool; std::vector<int> expected; };
    for (const auto& c : { Case { { "add a warm pad", "tidy up" }, { "Pad" }, "make_anything", { 0 } },
                           Case { { "add fx to the lead" }, { "fx" }, "other_tool", {} },
                           Case { { "remaster it", "remix" }, {}, "finish", { 0, 1 } },
                           Case { { "sing the hook", "mix" }, {}, "unknown", {} },
                           Case { {}, { "pad" }, "write_lyrics", {} } })
    {
        std::set<int> none;
        EXPECT_EQ (tickPlanSteps (c.steps, none, c.words, c.tool), c.expected) << c.tool;
    }

    EXPECT_EQ (receiptTrackWords ({ "track:Bass:gain", "track:Bass:pan", "bus:verb", "x track:Pad" }),
               juce::StringArray ({ "Bass", "Pad" }));
}

TEST (PromptModes, PlaceholdersHeightsAndLines)
{
    auto fitsUpTo = [] (int chars) { return [chars] (const juce::String& t) { return t.length() <= chars; }; };
    struct Case { PromptMode mode; int width; const char* expected; };
    for (const auto& c : { Case { { true, 2, 0, false }, 10, "hearing you..." },
                           Case { { true, 1, 0, false }, 200, "voice mode - just talk; your words land here; Send is yours" },
                           Case { { true, 1, 0, false }, 30, "voice mode - just talk" },
                           Case { { false, 0, 2, true }, 5, "transcribing your words..." },
                           Case { { false, 0, 0, true }, 200,
                                  "describe the loop you want (chips below constrain; drag a loop region to seed from it)..." },
                           Case { { false, 0, 0, true }, 10, "describe the loop you want..." },
                           Case { { false, 0, 0, false }, 200, "talkback - tell the producer what to change   (/ = command palette)" },
                           Case { { false, 0, 0, false }, 40, "tell the producer what you want" },
                           Case { { false, 0, 0, false }, 10, "ask the producer..." } })
        EXPECT_EQ (promptPlaceholder (c.mode, fitsUpTo (c.width)), c.expected) << c.width;

    EXPECT_EQ (promptBoxHeight (0), 50);
    EXPECT_EQ (promptBoxHeight (32), 54);
    EXPECT_EQ (promptBoxHeight (200), 58);

    EXPECT_EQ (loopLabStatus (true), "LOOP LAB armed - your next prompt generates 4 loop variations");
    EXPECT_EQ (loopLabStatus (false), "loop lab off - prompts edit the song again");

    const auto words = juce::String::repeatedString ("abcdefghij", 12);
    EXPECT_EQ (voiceWordsLogLine (words), "[voice] \"" + words.substring (0, 90) + "...\"");
    EXPECT_EQ (voiceWordsLogLine ("darker please"), "[voice] \"darker please\"");
}

TEST (VoiceLedgerTest, DictationAndTypingShareTheBox)
{
    VoiceLedger ledger;
    juce::String box = "make it";
    auto apply = [&box] (const VoiceLedger::Write& w) { box = w.text; return w.startsFresh; };

    EXPECT_FALSE (apply (ledger.interim (box, true, "darker")));
    EXPECT_EQ (box, "make it darker");
    EXPECT_FALSE (apply (ledger.committed (box, true, 3)));
    EXPECT_EQ (box, "make it darker");
    EXPECT_FALSE (apply (ledger.finalWords (box, true, 3, "darker please")));
    EXPECT_EQ (box, "make it darker please");

    // Words of an id never committed are appended after the committed ones.
    apply (ledger.finalWords (box, true, 9, "and wider"));
    EXPECT_EQ (box, "make it darker please and wider");

    // A failed transcription keeps the interim words.
    apply (ledger.interim (box, true, "more bass"));
    apply (ledger.committed (box, true, 10));
    apply (ledger.finalWords (box, true, 10, ""));
    EXPECT_EQ (box, "make it darker please and wider more bass");

    // A hand edit becomes the new base.
    box = "  make it brighter ";
    apply (ledger.interim (box, true, "now"));
    EXPECT_EQ (box, "make it brighter now");

    // Cleared by hand during voice mode: the notice once.
    box = "";
    EXPECT_TRUE (apply (ledger.interim (box, true, "hello")));
    EXPECT_EQ (box, "hello");
    EXPECT_FALSE (apply (ledger.interim (box, true, "hello there")));

    // Cleared while voice mode is off: no notice.
    box = "";
    EXPECT_FALSE (apply (ledger.interim (box, false, "x")));

    // After a send the next words start a new ask without a notice.
    box = "";
    ledger.reset (box);
    EXPECT_FALSE (apply (ledger.interim (box, true, "next")));
    EXPECT_EQ (box, "next");
}

TEST (VoiceLedgerTest, CountsWhatDictationDidAndKeepsCountingAcrossSends)
{
    VoiceLedger ledger;
    juce::String box;
    auto apply = [&box] (const VoiceLedger::Write& w) { box = w.text; };
    apply (ledger.interim (box, true, "make"));
    apply (ledger.interim (box, true, "make it"));
    apply (ledger.interim (box, true, "")); // no words shown: not a partial
    apply (ledger.committed (box, true, 1));
    apply (ledger.finalWords (box, true, 1, "make it darker"));
    apply (ledger.finalWords (box, true, 2, "")); // a failed transcription lands nothing
    EXPECT_EQ (ledger.voicePartials, 2);
    EXPECT_EQ (ledger.voiceFolds, 1);
    EXPECT_EQ (ledger.voiceFinals, 1);
    EXPECT_EQ (ledger.voiceRebases, 0);

    box = "typed by hand"; // the ledger rebases on the box once
    apply (ledger.interim (box, true, "and wider"));
    EXPECT_EQ (ledger.voiceRebases, 1);
    ledger.reset ({});
    box = {};
    apply (ledger.finalWords (box, true, 3, "again"));
    EXPECT_EQ (ledger.voiceFinals, 2);
    EXPECT_EQ (ledger.voiceRebases, 1);
}

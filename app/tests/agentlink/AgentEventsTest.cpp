// The producer's events: the tail's budget and whole lines, the gate, the
// handlers of the run and take kinds, and hostile lines.
#include "TestSupport.h"
#include "agentlink/AgentEvents.h"
#include "agentlink/SongFiles.h"
#include "agentlink/EventsTestSupport.h"
#include "agentlink/RecordingHooks.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace mivodaw;

namespace
{
struct EventsFixture : test::EventsFileFixture
{
    std::uint32_t clock = 1000;

    void SetUp() override
    {
        EventsFileFixture::SetUp();
        events.nowMs = [this] { return clock; };
        events.budgetClockMs = [] { return 0.0; }; // these tests count lines, not time
        hooks.standSays = [this] (bool landed) { events.takePending = events.takePending || landed; };
    }

    void append (const std::string& text) { ASSERT_TRUE (file.appendData (text.data(), text.size())); }

    juce::File song (const juce::String& name, int bpm = 120)
    {
        auto f = root.getChildFile ("songs/" + name + ".json");
        f.replaceWithText ("{\"bpm\": " + juce::String (bpm) + ", \"tracks\": [{\"name\": \"Bass\"}]}");
        return f;
    }
};
} // namespace

//==============================================================================
TEST (AgentText, RunReceipts)
{
    struct Case { double seconds; int actions; const char* text; };
    for (const auto& c : { Case { 75.9, 3, "run receipt: 1m 15s - 3 actions" }, Case { 12, 1, "run receipt: 12s - 1 action" },
                           Case { 60, 2, "run receipt: 1m 0s - 2 actions" }, Case { 0.4, 5, "" }, Case { 0.5, 5, "" },
                           Case { 0.6, 0, "run receipt: 0s - 0 actions" }, Case { 3725, 7, "run receipt: 62m 5s - 7 actions" } })
        EXPECT_EQ (runReceiptText (c.seconds, c.actions), c.text) << c.seconds;
}

TEST (AgentText, ProgressBars)
{
    struct Case { double pct; const char* text; const char* out; };
    for (const auto& c : { Case { 45, "mixing", "▰▰▰▰▰▱▱▱▱▱ 45%  mixing" }, Case { 42.5, "", "▰▰▰▰▱▱▱▱▱▱ 42.5%  " },
                           Case { 33.333333, "x", "▰▰▰▱▱▱▱▱▱▱ 33.3333%  x" }, Case { -5, "", "▱▱▱▱▱▱▱▱▱▱ -5%  " },
                           Case { 250, "", "▰▰▰▰▰▰▰▰▰▰ 250%  " }, Case { 100, "done", "▰▰▰▰▰▰▰▰▰▰ 100%  done" } })
        EXPECT_EQ (progressStatusText (c.pct, c.text), juce::String (juce::CharPointer_UTF8 (c.out))) << c.pct;
}

TEST (SongFiles, NamesResolveInsideTheSongsFolderOnly)
{
    const auto root = test::makeTempFolder ("names");
    struct Case { const char* name; bool plain; };
    for (const auto& c : { Case { "demo", true }, Case { "_prop_demo.ghost", true }, Case { "a-b_c.d", true },
                           Case { "", false }, Case { "../x", false }, Case { "a/b", false }, Case { "a\\b", false },
                           Case { "_prop_demo/../../x", false }, Case { "..", false }, Case { "a b", false },
                           Case { "x\n", false } })
    {
        EXPECT_EQ (isPlainSongName (c.name), c.plain) << c.name;
        const auto f = songFileFor (root, c.name);
        if (c.plain)
            EXPECT_EQ (f.getParentDirectory(), root.getChildFile ("songs")) << c.name;
        else
            EXPECT_EQ (f, juce::File()) << c.name;
    }
}

TEST (SongFiles, OwnPreviewNames)
{
    struct Case { const char* name; bool own; const char* label; };
    for (const auto& c : { Case { "_prop_demo", true, "demo" }, Case { "_prop_demo.ghost", true, "demo" },
                           Case { "_prop_demo.v2.ghost", true, "demo.v2" }, Case { "_prop_demo2.ghost", false, "demo2" },
                           Case { "_prop_demo.", false, "demo." }, Case { "_prop_demo/../../x", false, "demo/../../x" },
                           Case { "demo", false, "" }, Case { "_prop_demo..ghost", false, "demo." } })
    {
        EXPECT_EQ (isOwnPreviewName (c.name, "demo"), c.own) << c.name;
        EXPECT_EQ (previewSongLabel (c.name), c.label) << c.name;
    }
    EXPECT_FALSE (isOwnPreviewName ("_prop_", ""));
}

//==============================================================================
TEST_F (EventsFixture, OnlyWholeLinesAndNothingFromBeforeTheStart)
{
    events.tail.placeAtEnd (file);
    append ("{\"kind\": \"activity\", \"text\": \"old\"}\n");
    events.tail.placeAtEnd (file); // opened after that line
    append ("{\"kind\": \"activity\", \"text\": \"one\"}\n{\"kind\": \"activity\", \"text\": \"tw");
    EXPECT_EQ (events.poll(), 1);
    append ("o\"}\r\n   \n");
    EXPECT_EQ (events.poll(), 2);
    EXPECT_EQ (events.poll(), 0);
    EXPECT_EQ (hooks.log, juce::StringArray ({ "one", "two" }));
}

TEST_F (EventsFixture, TruncatedFileIsReadAgainFromItsStart)
{
    append ("{\"kind\": \"activity\", \"text\": \"a long first line of text\"}\n");
    events.poll();
    file.replaceWithText ("{\"kind\": \"status\", \"text\": \"b\"}\n");
    events.poll();
    EXPECT_EQ (hooks.log, juce::StringArray ({ "a long first line of text", "b" }));
}

TEST_F (EventsFixture, LonelyCarriageReturnsEndLines)
{
    append ("{\"kind\": \"status\", \"text\": \"a\"}\r{\"kind\": \"status\", \"text\": \"b\"}\r\n");
    EXPECT_EQ (events.poll(), 2);
    EXPECT_EQ (hooks.log, juce::StringArray ({ "a", "b" }));
}

TEST_F (EventsFixture, OnlyTheLastPreviewOfABatchIsAppliedAndEveryLineCountsForTheRun)
{
    song ("_prop_demo.ghost");
    std::string batch;
    batch += "{\"kind\": \"proposal_progress\", \"id\": 7, \"ghost\": \"_prop_demo.ghost\"}\n";
    batch += "{\"kind\": \"activity\", \"id\": 7, \"text\": \"between\"}\n";
    batch += "{\"kind\": \"proposal_progress\", \"id\": 7, \"ghost\": \"_prop_demo.ghost\"}\n";
    batch += "{\"kind\": \"proposal_progress\", \"id\": 8, \"ghost\": \"_prop_demo.ghost\"}\n";
    clock = 5000;
    append (batch);
    events.poll();
    EXPECT_EQ (hooks.previews.size(), 1);
    EXPECT_EQ (hooks.log, juce::StringArray ({ "between" }));
    EXPECT_EQ (events.runId, 8);
    EXPECT_EQ (events.runStartMs, 5000u);
}

TEST_F (EventsFixture, TheGate)
{
    events.requestSent (1, "prompt"); // the run the stamped "done" ends
    append ("{\"kind\": \"error\", \"song\": \"other\", \"t\": 1}\n"
            "{\"kind\": \"error\", \"song\": \"other\", \"t\": 1}\n"
            "{\"kind\": \"accepted\", \"song\": \"other\", \"t\": 1}\n"
            "{\"kind\": \"done\"}\n"
            "{\"kind\": \"activity\", \"song\": \"other\", \"text\": \"hidden\"}\n"
            "{\"kind\": \"proposal\", \"song\": \"other\", \"proposal\": \"_prop_other\"}\n"
            "{\"kind\": \"done\", \"t\": 2}\n"
            "{\"kind\": \"Activity\", \"text\": \"wrong case\"}\n");
    events.poll();
    EXPECT_EQ (hooks.log, juce::StringArray ({ "[ui] (other) error in another project - ignored",
                                               "[ui] (other) accepted in another project - ignored",
                                               "[ui] dropped an injected 'done' event (not from this daemon)",
                                               "[ui] a take landed for 'other' - open that song to review it" }));
    EXPECT_EQ (hooks.ended, 1);
    EXPECT_EQ (hooks.other, juce::StringArray ({ "Activity" }));
}

TEST_F (EventsFixture, RunAndTakeHandlers)
{
    song ("_prop_demo", 124);
    int done = 0;
    events.onDone = [&] { ++done; };
    events.lastAsk = "make it faster";
    events.requestSent (1, "prompt");
    events.requestSent (2, "accept"); // a KEEP in flight, which the error releases
    append ("{\"kind\": \"progress\", \"pct\": \"45\", \"text\": \"mixing\"}\n"
            "{\"kind\": \"proposal\", \"song\": \"demo\", \"proposal\": \"_prop_demo\"}\n"
            "{\"kind\": \"verb_report\", \"verb\": \"doctor\", \"text\": \"needs more\"}\n"
            "{\"kind\": \"error\", \"song\": \"demo\", \"t\": 1}\n"
            "{\"kind\": \"done\", \"song\": \"demo\", \"t\": 1, \"stats\": {\"duration_s\": 75.9, \"actions\": 3}}\n");
    events.poll();
    EXPECT_EQ (hooks.keeps, 1);
    EXPECT_FALSE (events.keepInFlight);

    // KEEP again, then the answers to it and to a PASS.
    events.requestSent (3, "accept");
    events.requestSent (4, "reject");
    append ("{\"kind\": \"accepted\", \"song\": \"demo\", \"t\": 1}\n"
            "{\"kind\": \"rejected\", \"song\": \"demo\", \"t\": 1}\n");
    events.poll();
    ASSERT_EQ (hooks.status.size(), 2);
    EXPECT_EQ (hooks.status[0], juce::String (juce::CharPointer_UTF8 ("▰▰▰▰▰▱▱▱▱▱ 45%  mixing")));
    EXPECT_EQ (hooks.status[1], "agent error - see activity");
    EXPECT_EQ (hooks.takes, juce::StringArray ({ root.getChildFile ("songs/_prop_demo.json").getFullPathName() }));
    EXPECT_EQ (hooks.chat, juce::StringArray ({ "5:? [retryable]", "4:run receipt: 1m 15s - 3 actions" }));
    EXPECT_EQ (hooks.log, juce::StringArray ({ "[doctor] needs more", "ERROR: ",
                                               "[ui] take passed - tell the producer what was wrong in your next ask" }))
        << hooks.log.joinIntoString ("\n");
    EXPECT_EQ (hooks.keeps, 1);
    EXPECT_FALSE (events.keepInFlight);
    EXPECT_EQ (done, 1);
    EXPECT_EQ (hooks.merged, 1);
}

TEST_F (EventsFixture, ForeignPreviewNoticedOnce)
{
    append ("{\"kind\": \"proposal_progress\", \"ghost\": \"_prop_demo2.ghost\"}\n");
    events.poll();
    append ("{\"kind\": \"proposal_progress\", \"ghost\": \"_prop_demo2.ghost\"}\n");
    events.poll();
    EXPECT_EQ (hooks.log, juce::StringArray ({ "[ui] the agent is streaming a take for 'demo2' - open that song to watch it" }));
    EXPECT_TRUE (hooks.previews.isEmpty());
}

TEST_F (EventsFixture, HostileLinesAreRefusedAndLaterLinesStillHandled)
{
    // A file just outside the songs folder that a traversal would reach.
    root.getChildFile ("x.json").replaceWithText ("{\"bpm\": 1}");
    root.getChildFile ("songs/_prop_demo").createDirectory();

    std::string text = "{\"kind\": \"activity\", \"text\": \"" + std::string (2u << 20, 'a') + "\"}\n";
    text += std::string (100000, '[') + "\n";
    text += "{\"kind\": \"activity\", \"text\": \"broken\n";
    text += "{\"kind\": \"proposal_progress\", \"ghost\": \"_prop_demo/../../x\"}\n";
    text += "{\"kind\": \"proposal\", \"proposal\": \"_prop_demo/../../x\"}\n";
    text += "{\"kind\": \"activity\", \"text\": \"still here\"}\n";
    append (text);

    for (int i = 0; i < 10 && events.tail.offset < file.getSize(); ++i)
        events.poll();

    EXPECT_EQ (events.tail.offset, file.getSize());
    EXPECT_TRUE (hooks.previews.isEmpty());
    EXPECT_TRUE (hooks.takes.isEmpty());
    ASSERT_EQ (hooks.log.size(), 4) << hooks.log.joinIntoString ("\n");
    EXPECT_EQ (hooks.log[0], "[ui] refused an agent event of " + juce::String ((2 << 20) + 32) + " bytes (over 1 MiB)");
    EXPECT_TRUE (hooks.log[1].startsWith ("[ui] refused a take preview named '_prop_demo/../../x'"));
    EXPECT_TRUE (hooks.log[2].startsWith ("[ui] refused a take named '_prop_demo/../../x'"));
    EXPECT_EQ (hooks.log[3], "still here");
}

TEST_F (EventsFixture, ABudgetPerCall)
{
    std::string text;
    for (int i = 0; i < 2500; ++i)
        text += "{\"kind\": \"status\", \"text\": \"" + std::to_string (i) + "\"}\n";
    append (text);
    EXPECT_EQ (events.poll(), EventTail::maxLinesPerCall);
    EXPECT_EQ (events.poll(), 500);
    EXPECT_EQ (hooks.log.size(), 2500);
    EXPECT_EQ (hooks.log[2499], "2499");

    // A line of exactly 1 MiB is still read; the bytes per call stay bounded.
    const std::string big = "{\"kind\": \"status\", \"text\": \"" + std::string ((1u << 20) - 30, 'b') + "\"}";
    ASSERT_EQ (big.size(), 1u << 20);
    append (big + "\n" + big + "\n");
    EXPECT_EQ (events.poll(), 1);
    EXPECT_EQ (events.poll(), 1);
    EXPECT_EQ (hooks.log.size(), 2502);
}

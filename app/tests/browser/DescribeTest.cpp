// Describe search: the request under its switches, the polls of the answer
// (only its own "seq", the hint, the time-out, an unavailable service) and
// the rail's DESCRIBE rows that last while the words do.
#include "../studio/StudioTestSupport.h"
#include "agentlink/DescribeJob.h"
#include "browser/BrowserRail.h"
#include <gtest/gtest.h>

using namespace mivodaw;
using mivodaw::test::ScopedEnv;

namespace
{
void answer (const juce::File& ipc, const juce::String& text) { ipc.getChildFile ("describe_out.json").replaceWithText (text); }
} // namespace

TEST (Describe, SwitchesDecideWhetherAnythingIsAsked)
{
    const auto root = test::makeProjectRoot();
    const auto ipc = root.getChildFile ("agent/ipc");
    {
        ScopedEnv none { "MIVODAW_NO_SIDECAR", "1" };
        DescribeJob job;
        const auto r = job.request (root, ipc, "warm analog bass");
        EXPECT_FALSE (r.sent);
        EXPECT_TRUE (r.status.isEmpty());
    }
    {
        ScopedEnv off { "MIVODAW_DESCRIBE", "0" };
        DescribeJob job;
        const auto r = job.request (root, ipc, "warm analog bass");
        EXPECT_FALSE (r.sent);
        EXPECT_EQ (r.status, "describe is off (MIVODAW_DESCRIBE=0)");
        EXPECT_FALSE (ipc.getChildFile ("describe_req.json").exists());
    }
}

TEST (Describe, PollsTakeOnlyTheirOwnReadyAnswer)
{
    const auto ipc = test::makeTempFolder ("ipc");
    DescribeJob job;
    job.seq = 2;
    using State = DescribeJob::Poll::State;
    struct Case
    {
        const char* file; // null: no answer file
        int seq, attempt;
        State state;
        const char* status;
    } cases[] = {
        { nullptr, 2, 0, State::waiting, "" },
        { "{ broken", 2, 3, State::waiting, "" },
        { R"({"seq": 1, "phase": "ready", "available": true, "voices": [{"id": "voice:x"}]})", 2, 3, State::waiting, "" },
        { R"({"seq": 2, "phase": "working"})", 2, 8, State::waiting, "listening for 'warm'... (first ask wakes the ears, ~20 s)" },
        { R"({"seq": 1})", 2, 8, State::waiting, "" },
        { R"({"seq": 2, "phase": "working"})", 2, 120, State::over, "the ears did not answer (see ipc/describe.log)" },
        { nullptr, 2, 120, State::over, "the ears did not answer (see ipc/describe.log)" },
        { R"({"seq": 2, "phase": "ready", "available": false})", 2, 1, State::over, "describe unavailable: ?" },
        { R"({"seq": 2, "phase": "ready", "available": false, "reason": "no model"})", 2, 1, State::over, "describe unavailable: no model" },
        { R"({"seq": 2, "phase": "ready", "available": true, "results": []})", 2, 120, State::ready, "" },
        { R"({"seq": 2, "phase": "ready", "available": true})", 1, 0, State::abandoned, "" },
        { "[1, 2]", 2, 0, State::waiting, "" },
    };
    for (const auto& c : cases)
    {
        ipc.getChildFile ("describe_out.json").deleteFile();
        if (c.file != nullptr)
            answer (ipc, c.file);
        const auto p = job.poll (ipc, "warm", c.seq, c.attempt);
        EXPECT_EQ ((int) p.state, (int) c.state) << (c.file ? c.file : "(none)") << " @" << c.attempt;
        EXPECT_EQ (p.status, c.status) << (c.file ? c.file : "(none)");
    }
    // 100,000 "[" and a 50 MB answer read as no answer.
    answer (ipc, juce::String::repeatedString ("[", 100000));
    EXPECT_EQ ((int) job.poll (ipc, "warm", 2, 1).state, (int) State::waiting);
    juce::MemoryBlock big (50u << 20, true);
    ipc.getChildFile ("describe_out.json").replaceWithData (big.getData(), big.getSize());
    EXPECT_EQ ((int) job.poll (ipc, "warm", 2, 1).state, (int) State::waiting);
}

TEST (Describe, TheSelfCheckLine)
{
    BrowserRail rail;
    rail.setSize (220, 400);
    rail.filterBox.setText ("warm analog bass", juce::dontSendNotification);
    auto install = [&rail]
    {
        using browser::RailItem;
        rail.model.describeItems = { RailItem { "KITS", "somekit", juce::Colour (0xffc792ea), false, -1, "somekit   .58" },
                                     RailItem { "INSTRUMENTS", "bass_warm", juce::Colour (0xffc792ea), false, -1, "bass_warm   .52" } };
        rail.model.describeQuery = "warm analog bass";
        rail.rebuildRows();
    };
    install();
    int header = 0, rows = 0;
    for (const auto& r : rail.model.items)
    {
        header += r.section == "DESCRIBE" && r.isHeader() ? 1 : 0;
        rows += r.display.isNotEmpty() ? 1 : 0;
    }
    rail.filterBox.setText ("warm analog bass tweaked", juce::dontSendNotification);
    rail.rebuildRows();
    int left = 0;
    for (const auto& r : rail.model.items)
        left += r.display.isNotEmpty() ? 1 : 0;
    const int cleared = left == 0 ? 1 : 0;
    const int ok = header == 1 && rows == 2 && cleared == 1 ? 1 : 0;
    EXPECT_EQ (juce::String::formatted ("[describe] header=%d rows=%d cleared=%d ok=%d", header, rows, cleared, ok),
               "[describe] header=1 rows=2 cleared=1 ok=1");
    rail.filterBox.setText ("warm analog bass", juce::dontSendNotification);
    install();
    EXPECT_EQ (rail.model.items.size(), 3u);
}

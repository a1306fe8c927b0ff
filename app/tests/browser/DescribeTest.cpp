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
// Plays the service's part: replaces the whole answer file that DescribeJob::poll reads.
void answer (const juce::File& ipc, const juce::String& text) { ipc.getChildFile ("describe_out.json").replaceWithText (text); }
} // namespace

TEST (Describe, SwitchesDecideWhetherAnythingIsAsked)
{
    const auto root = test::makeProjectRoot();
    const auto ipc = root.getChildFile ("agent/ipc");
    {
        // Holds for this block only. This switch refuses without a word, while MIVODAW_DESCRIBE=0
        // below gives the user a reason.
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

// The service starts once and keeps running: two requests in a row are
// sequence numbers n and n + 1 in one request file, replaced whole; switched
// off, describe asks nothing even while the service runs; an interpreter that
// cannot run says so and writes no request.
TEST (Describe, OneServiceTwoRequestsAndAServiceThatCannotStart)
{
    const auto root = test::makeProjectRoot();
    const auto ipc = root.getChildFile ("agent/ipc");
    auto python = root.getChildFile (".venv/bin/python");
    python.getParentDirectory().createDirectory();
    python.replaceWithText ("#!/bin/sh\nexec sleep 60\n", false, false, "\n");
    python.setExecutePermission (true);
    {
        ScopedEnv sidecarAllowed { "MIVODAW_NO_SIDECAR", nullptr };
        DescribeJob job;
        const auto first = job.request (root, ipc, "warm analog bass");
        ASSERT_TRUE (first.sent) << first.status;
        const auto pid = job.process.pid();
        // The quotes in the words must survive the trip through JSON, yet show unescaped in the
        // status.
        const auto second = job.request (root, ipc, "glassy \"bell\"");
        ASSERT_TRUE (second.sent);
        EXPECT_EQ (second.seq, first.seq + 1);
        EXPECT_EQ (job.process.pid(), pid) << "the service keeps running between requests";
        EXPECT_EQ (second.status, "listening for 'glassy \"bell\"'...");
        const auto req = juce::JSON::parse (ipc.getChildFile ("describe_req.json"));
        EXPECT_EQ ((int) req["seq"], second.seq);
        EXPECT_EQ (req["text"].toString(), "glassy \"bell\"");
        EXPECT_EQ ((int) req["k"], 24);
        // A single line shows that the second request replaced the first instead of being appended
        // to it.
        EXPECT_EQ (juce::StringArray::fromLines (ipc.getChildFile ("describe_req.json").loadFileAsString().trim()).size(), 1);

        ScopedEnv off { "MIVODAW_DESCRIBE", "0" };
        const auto blocked = job.request (root, ipc, "dusty drums");
        EXPECT_FALSE (blocked.sent);
        EXPECT_EQ (blocked.status, "describe is off (MIVODAW_DESCRIBE=0)");
        // The refused request must leave the file alone: it still carries the second request's
        // number.
        EXPECT_EQ ((int) juce::JSON::parse (ipc.getChildFile ("describe_req.json"))["seq"], second.seq);
    }
    {
        ScopedEnv sidecarAllowed { "MIVODAW_NO_SIDECAR", nullptr };
        // Removes the request left by the block above, or the last check here would find that one.
        ipc.getChildFile ("describe_req.json").deleteFile();
        python.setExecutePermission (false);
        // A new job has no running process to reuse, so it has to start the interpreter, which can
        // no longer be executed.
        DescribeJob job;
        const auto r = job.request (root, ipc, "warm analog bass");
        EXPECT_FALSE (r.sent);
        EXPECT_EQ (r.status, "describe needs python - could not start the ears");
        EXPECT_FALSE (ipc.getChildFile ("describe_req.json").exists());
    }
}

TEST (Describe, PollsTakeOnlyTheirOwnReadyAnswer)
{
    const auto ipc = test::makeTempFolder ("ipc");
    DescribeJob job;
    // The job's latest request is number 2. A case polling for 1 is an older request's poll, so it
    // is abandoned even though a ready answer lies in the file.
    job.seq = 2;
    using State = DescribeJob::Poll::State;
    // The attempt number drives the waiting texts: at 8 the hint appears, but only if the file
    // holds this request's own working phase, and at 120 the poll gives up. A ready answer still
    // wins at 120, so the file has to be read before the time-out is applied. Answers that are
    // broken, not an object or numbered for another request count as not there yet.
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
        // Without this the cases with no file would read the answer of the case before.
        ipc.getChildFile ("describe_out.json").deleteFile();
        if (c.file != nullptr)
            answer (ipc, c.file);
        const auto p = job.poll (ipc, "warm", c.seq, c.attempt);
        EXPECT_EQ ((int) p.state, (int) c.state) << (c.file ? c.file : "(none)") << " @" << c.attempt;
        EXPECT_EQ (p.status, c.status) << (c.file ? c.file : "(none)");
    }
    // 100,000 "[" and a 50 MB answer read as no answer.
    answer (ipc, juce::String::repeatedString ("[", 100000));
    // Deep nesting can exhaust the stack of a recursive parser, so coming back from poll at all is
    // part of the check. Attempt 1 is too early for the time-out to decide the result.
    EXPECT_EQ ((int) job.poll (ipc, "warm", 2, 1).state, (int) State::waiting);
    juce::MemoryBlock big (50u << 20, true);
    ipc.getChildFile ("describe_out.json").replaceWithData (big.getData(), big.getSize());
    EXPECT_EQ ((int) job.poll (ipc, "warm", 2, 1).state, (int) State::waiting);
}

TEST (Describe, TheSelfCheckLine)
{
    BrowserRail rail;
    rail.setSize (220, 400);
    rail.model.instruments = { "bass_warm", "organ" };
    // The two rows are the answer's voices below the header, somekit and bass_warm. The check
    // clears the words to see the rows go, then puts both back.
    EXPECT_EQ (rail.describeSelfCheck(), "[describe] header=1 rows=2 cleared=1 ok=1");
    // The answer is back on the rail under its words afterwards.
    EXPECT_EQ (rail.filterBox.getText(), "warm analog bass");
    // Stops the test here if rows are missing, since items 0 to 2 are indexed next.
    ASSERT_GE (rail.model.items.size(), 3u);
    EXPECT_EQ (rail.model.items[0].section, "DESCRIBE");
    // Rows run from the best score down, .58 before .52, written without the leading zero.
    EXPECT_EQ (rail.model.items[1].display, "somekit   .58");
    EXPECT_EQ (rail.model.items[2].display, "bass_warm   .52");
}

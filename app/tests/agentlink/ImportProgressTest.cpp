// Candidate chips from candidates.json and the progress of a running import.
#include "FakeTools.h"
#include "agentlink/ConnectorJob.h"
#include "agentlink/ImportProgress.h"
#include <gtest/gtest.h>

using namespace mivodaw;
using namespace mivodaw::test;

// Checks what is read from the files and output that an import or the agent leaves behind.
// CandidatePoll turns a changed candidates.json into chips and deletes the file once they are
// handed out, while the progress tests fill a ConnectorJob from a JSON record or from keywords in
// the tool's output. The last test puts the parts together with a real child process that is still
// running when polled.
TEST (Candidates, ShownOncePerChangeForTheOpenSongOnly)
{
    FakeRoot f;
    const auto file = f.root.getChildFile ("agent/ipc/candidates.json");
    CandidatePoll poll;
    juce::StringArray log;
    auto logLine = [&] (const juce::String& l) { log.add (l); };
    // Sets the modification time by hand, because the poll tells a change by it and two quick
    // writes could otherwise carry the same stamp.
    auto write = [&] (const juce::String& text, juce::int64 ms)
    {
        file.replaceWithText (text);
        file.setLastModificationTime (juce::Time (ms));
    };

    EXPECT_FALSE (poll.poll (file, "tune", logLine)); // no file

    write (R"({"song": "other", "query": "the bass", "options": [{"track": "Bass", "why": "name", "score": 0.9}]})", 1000000);
    EXPECT_FALSE (poll.poll (file, "tune", logLine));
    EXPECT_TRUE (file.existsAsFile());

    write (R"({"song": "tune", "query": "the bass", "options": []})", 2000000);
    EXPECT_FALSE (poll.poll (file, "tune", logLine));
    EXPECT_TRUE (file.existsAsFile());

    write (R"({"song": "tune", "query": "the bass", "options": [{"track": "Bass", "why": "name", "score": 0.9}, {"track": "Sub"}]})", 3000000);
    const auto chips = poll.poll (file, "tune", logLine);
    ASSERT_TRUE (chips.has_value());
    EXPECT_EQ (chips->query, "the bass");
    ASSERT_EQ (chips->options.size(), 2u);
    EXPECT_EQ (chips->options[0].track, "Bass");
    EXPECT_EQ (chips->options[0].why, "name");
    EXPECT_DOUBLE_EQ (chips->options[0].score, 0.9);
    // The second option has only a track, so the missing reason reads as empty text and the
    // missing score as 0.
    EXPECT_EQ (chips->options[1].why, "");
    EXPECT_DOUBLE_EQ (chips->options[1].score, 0.0);
    EXPECT_FALSE (file.exists());
    EXPECT_TRUE (log.isEmpty());

    // Broken text (and an array) is said once per change and stays.
    for (auto* text : { "{\"song\": \"tune\", ", "[1, 2]", "{\"options\": [[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]}" })
    {
        log.clear();
        // One second past the time the poll last noted, so the text counts as a change. The second
        // poll below sees the same stamp and must add no further line.
        write (text, poll.lastCandidatesTime + 1000);
        EXPECT_FALSE (poll.poll (file, "tune", logLine));
        EXPECT_FALSE (poll.poll (file, "tune", logLine));
        EXPECT_EQ (log, juce::StringArray ({ "[ui] candidates.json is not JSON - ignored" })) << text;
        EXPECT_TRUE (file.existsAsFile());
    }
}

TEST (ImportProgress, AFreshRecordWinsAndAnOldOneIsIgnored)
{
    FakeRoot f;
    const auto file = f.root.getChildFile ("agent/ipc/import_progress.json");
    ConnectorJob job;
    job.startedAt = 1000000.0;
    job.progress = 0.4f;
    struct Case { double ts; const char* rest; bool used; const char* stage; float progress; const char* detail; };
    // The cases share one job, so values carry over. A record 3 s older than the start is ignored,
    // one 1 s older is taken. In the third an empty stage keeps MIXING and 1.7 is held to 1.0; in
    // the fourth a negative pct leaves that 1.0 alone.
    const Case cases[] = {
        { 1000000.0 - 3, R"("stage": "mixing", "pct": 0.5)", false, "", 0.4f, "" },
        { 1000000.0 - 1, R"("stage": "mixing", "pct": 0.5, "detail": "bar 3")", true, "MIXING", 0.5f, "bar 3" },
        { 1000001.0, R"("stage": "", "pct": 1.7)", true, "MIXING", 1.0f, "" },
        { 1000001.0, R"("stage": "x", "pct": -1)", true, "X", 1.0f, "" },
    };
    for (auto& c : cases)
    {
        file.replaceWithText ("{\"ts\": " + juce::String (c.ts, 3) + ", " + c.rest + "}");
        EXPECT_EQ (applyProgressRecord (job, file), c.used) << c.rest;
        if (c.used)
        {
            EXPECT_EQ (job.stage, c.stage);
            EXPECT_FLOAT_EQ (job.progress, c.progress);
            EXPECT_EQ (job.detail, c.detail);
        }
    }
    file.replaceWithText ("{broken");
    EXPECT_FALSE (applyProgressRecord (job, file));
    file.deleteFile();
    EXPECT_FALSE (applyProgressRecord (job, file));
}

TEST (ImportProgress, TheOutputsLastKeywordGivesTheStage)
{
    struct Case { juce::String text; const char* stage; float progress; };
    // The separating bar maps onto 0.05 to 0.65: 50% gives 0.05 + 0.5 * 0.6 = 0.35, and 120%
    // counts as 100%. The keyword that comes last in the text wins, even when its progress is
    // lower, as with chords (0.95) followed by structure (0.92). Without a keyword the stage stays
    // empty and progress is -1.
    const Case cases[] = {
        { "loading\nSeparating stems  50%|#####     |", "SEPARATING STEMS", 0.35f },
        { "separating 120%| odd", "SEPARATING STEMS", 0.65f },
        { "separating without a bar", "SEPARATING STEMS", 0.05f },
        { "Transcribing bass\n", "TRANSCRIBING BASS", 0.69f },
        { juce::String (juce::CharPointer_UTF8 ("transcribing a\ntranscribing b\ntranscribing c\ntranscribing d\ntranscribing drums\xe2\x80\xa6")),
          "TRANSCRIBING DRUMS", 0.88f },
        { "transcribing the whole long part", "TRANSCRIBING", 0.69f },
        { "separating\ntranscribing x\nDrum sketch now", "DRUM SKETCH", 0.88f },
        { "structure ... chords", "CHORDS + POLISH", 0.95f },
        { "chords then structure", "STRUCTURE", 0.92f },
        { "nothing known", "", -1.0f },
        { "", "", -1.0f },
    };
    for (auto& c : cases)
    {
        ConnectorJob job;
        applyOutputStage (job, c.text);
        EXPECT_EQ (job.stage, c.stage) << c.text;
        EXPECT_NEAR (job.progress, c.progress, 1e-5) << c.text;
    }
}

TEST (ImportProgress, APollReadsTheRunningJobsOutput)
{
    FakeRoot f;
    // The flush matters: Python buffers output to a pipe, so the line would otherwise arrive only
    // when the script ends. The 30 s sleep outlasts the 20 s wait, so the stage must be read from
    // a job still running.
    f.writeTool ("imp.py", "print('Transcribing keys', flush=True)\ntime.sleep(30)");
    base::ChildProcess p;
    PipeDrain d;
    ConnectorRunner runner (p, d);
    ASSERT_TRUE (runner.start ({ "python3", f.tool ("imp.py").getFullPathName() }, "imp: x", {}, {}, false));
    ASSERT_TRUE (waitUntil ([&] { pollImportProgress (runner, f.root.getChildFile ("agent/ipc")); return runner.job.stage != "STARTING"; }, 20000));
    EXPECT_EQ (runner.job.stage, "TRANSCRIBING KEYS");
    p.kill();
}

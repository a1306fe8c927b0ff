// The connector job runner: one job at a time, judged by its file, reported
// in the transcript and the status line; the notices below the error level.
#include "FakeTools.h"
#include "agentlink/ConnectorJob.h"
#include <gtest/gtest.h>

using namespace mivodaw;
using namespace mivodaw::test;

namespace
{
// Runs small Python scripts through a ConnectorRunner and records what it reports. The hooks
// append to arrays and counters, which the tests read after the job has ended. A job moves on only
// when poll is called: it is started, polled until its running flag falls, and then judged by the
// file it promised, or by its exit code if it promised none. The runner works on a process and a
// drain owned by the fixture, and its job record is open to the tests.
struct RunnerTest : ::testing::Test
{
    FakeRoot fake;
    // The process and drain are declared before the runner that is built on them, so they are
    // constructed first and destroyed after it.
    base::ChildProcess process;
    PipeDrain drain;
    ConnectorRunner runner { process, drain };
    juce::StringArray log, status, notices, opened, joined, revealed;
    int rescans = 0, reloads = 0;
    // Read by the hook when the runner asks, so a test can change it between jobs.
    bool hasTracks = false;

    void SetUp() override
    {
        auto& h = runner.hooks;
        h.logLine = [this] (const juce::String& l) { log.add (l); };
        h.showStatus = [this] (const juce::String& s) { status.add (s); };
        // Level and text are joined, so a notice is compared as "2:failed to start: empty".
        h.notify = [this] (int level, const juce::String& t) { notices.add (juce::String (level) + ":" + t); };
        h.rescanSongs = [this] { ++rescans; };
        h.openSongHasTracks = [this] { return hasTracks; };
        h.openSong = [this] (const juce::File& f) { opened.add (f.getFileName()); };
        h.joinSong = [this] (const juce::File& f) { joined.add (f.getFileName()); };
        h.reveal = [this] (const juce::File& f) { revealed.add (f.getFullPathName()); return true; };
        h.reloadPlugins = [this] { ++reloads; };
    }

    // True means the job started and ended in time, not that it succeeded; failing scripts return
    // true as well, and the caller looks at the log for the outcome.
    bool run (const juce::String& body, const juce::File& expected = {}, const juce::File& reveal = {}, bool reload = false)
    {
        const auto script = fake.writeTool ("job.py", body);
        if (! runner.start ({ "python3", script.getFullPathName() }, "job: in.x", expected, reveal, reload))
            return false;
        // The poll belongs inside the condition: without it the running flag would stay set and
        // the wait would run out.
        return waitUntil ([this] { runner.poll(); return ! runner.job.running; });
    }

    juce::File song (const juce::String& name) const { return fake.root.getChildFile ("songs/" + name + ".json"); }
};
} // namespace

TEST_F (RunnerTest, ASecondJobIsRefusedAndTheRunningRecordStays)
{
    const auto script = fake.writeTool ("slow.py", "time.sleep(30)");
    ASSERT_TRUE (runner.start ({ "python3", script.getFullPathName() }, "slow: a", song ("a"), {}, false));
    const auto startedAt = runner.job.startedMs;

    // The refused call differs in title, song and reload flag, so a runner that filled in its
    // record before checking for a running job would be caught by the comparisons below.
    EXPECT_FALSE (runner.start ({ "python3", script.getFullPathName() }, "other: b", {}, {}, true));
    EXPECT_EQ (status.strings.getLast(), ConnectorRunner::busyText);
    EXPECT_TRUE (runner.job.running);
    EXPECT_EQ (runner.job.title, "slow: a");
    EXPECT_EQ (runner.job.expectedSong, song ("a"));
    EXPECT_FALSE (runner.job.reloadPluginsAfter);
    EXPECT_EQ (runner.job.startedMs, startedAt);
    EXPECT_EQ (runner.job.stage, "STARTING");
    // One line in the log: the refusal goes to the status line and leaves the transcript alone.
    EXPECT_EQ (log, juce::StringArray ({ "[connector] slow: a ..." }));
    // The script would otherwise sleep for 30 seconds.
    process.kill();
}

TEST_F (RunnerTest, ASongWrittenIsReportedAndOpenedOrJoined)
{
    const auto target = song ("out");
    // Writing the path as JSON gives a quoted and escaped string that Python reads as a literal.
    const auto body = "open(" + juce::JSON::toString (target.getFullPathName()) + ", 'w').write('{}')";

    ASSERT_TRUE (run (body, target));
    // Entry 0 is the line written at the start, so the result is entry 1.
    EXPECT_EQ (log[1], "[connector] job: in.x -> out");
    EXPECT_EQ (opened, juce::StringArray ({ "out.json" }));
    EXPECT_EQ (rescans, 1);
    EXPECT_EQ (status.strings.getLast(), "connector done");
    // The promised song is cleared at the end, so it cannot be taken for the next job's.
    EXPECT_EQ (runner.job.expectedSong, juce::File());

    // A stems import into an open song with tracks joins; without tracks it opens.
    for (bool tracks : { true, false })
    {
        hasTracks = tracks;
        // Without this the file from the round before would still be there, and the job could pass
        // without writing anything.
        target.deleteFile();
        opened.clear();
        joined.clear();
        const auto script = fake.writeTool ("job.py", body);
        ASSERT_TRUE (runner.start ({ "python3", script.getFullPathName() }, "stems_import: a.mp3", target, {}, false));
        // The flag is set after the start and before the first poll, the call that can end the job
        // and act on it. That is why this loop does not use run().
        runner.job.joinIntoSong = true;
        ASSERT_TRUE (waitUntil ([this] { runner.poll(); return ! runner.job.running; }));
        EXPECT_EQ (joined.size(), tracks ? 1 : 0);
        EXPECT_EQ (opened.size(), tracks ? 0 : 1);
        EXPECT_FALSE (runner.job.joinIntoSong);
    }
}

TEST_F (RunnerTest, NoSongReportsTheReasonFromTheOutput)
{
    const juce::String longLine (juce::String::repeatedString ("x", 200));
    struct Case { juce::String body, want; };
    // An error line is quoted after a dash and cut at 120 characters; a plain last line is
    // trimmed, put in parentheses and cut at 140. A traceback gives its first and last lines
    // joined by a bar, leaving out the frames. The word "error" is enough to count, even in "0
    // errors found". Output that stops at a progress bar gives the out-of-memory text, no output
    // gives no reason, and stderr is read like stdout.
    const Case cases[] = {
        { "print('reading')\nprint('  half way  ')", "ERROR: job: in.x produced no song (half way)" },
        { "print('Traceback (most recent call last):')\nprint('  File x')\nprint('ValueError: bad')",
          "ERROR: job: in.x produced no song - Traceback (most recent call last): | ValueError: bad" },
        { "print('0 errors found')", "ERROR: job: in.x produced no song - 0 errors found" },
        { "print('error " + longLine + "')",
          "ERROR: job: in.x produced no song - " + ("error " + longLine).substring (0, 120) },
        { "print('" + longLine + "')", "ERROR: job: in.x produced no song (" + longLine.substring (0, 140) + ")" },
        { "print(' 45%|#####     | 9/20')", juce::String ("ERROR: job: in.x produced no song - ") + ConnectorRunner::oomText },
        { "", "ERROR: job: in.x produced no song" },
        { "sys.stderr.write('python3: can\\'t open file: [Errno 2] No such file or directory\\n')",
          "ERROR: job: in.x produced no song - python3: can't open file: [Errno 2] No such file or directory" },
    };
    for (auto& c : cases)
    {
        log.clear();
        // No case writes this song, so each one takes the failure path.
        ASSERT_TRUE (run (c.body, song ("never")));
        EXPECT_EQ (log.strings.getLast(), c.want) << c.body;
        EXPECT_TRUE (opened.isEmpty());
    }
}

TEST_F (RunnerTest, AJobWithoutASongSaysDoneAndRevealsOnlyAFileItWrote)
{
    const auto made = fake.root.getChildFile ("songs/x.mid");
    // The last printed line is added to the "done" message, and the file is revealed because it
    // exists.
    ASSERT_TRUE (run ("open(" + juce::JSON::toString (made.getFullPathName()) + ", 'w').write('M')\nprint('wrote x.mid')", {}, made));
    EXPECT_EQ (log.strings.getLast(), "[connector] job: in.x done - wrote x.mid");
    EXPECT_EQ (revealed, juce::StringArray ({ made.getFullPathName() }));

    // What it promised is not there: no "done", nothing opens.
    revealed.clear();
    // The script ends normally, so it is the missing file that turns this into an error.
    ASSERT_TRUE (run ("", {}, fake.root.getChildFile ("songs/nothing.mid")));
    EXPECT_EQ (log.strings.getLast(), "ERROR: job: in.x ended without writing nothing.mid");
    EXPECT_EQ (status.strings.getLast(), "job: in.x ended without writing nothing.mid");
    EXPECT_TRUE (revealed.isEmpty());

    // A folder is no file: a job that fills it is done, and nothing opens.
    const auto folder = fake.root.getChildFile ("songs/stems");
    folder.createDirectory();
    // The expected path is a folder made before the job, so its existence alone is enough for
    // "done", and reveal is not called for it.
    ASSERT_TRUE (run ("open(" + juce::JSON::toString (folder.getChildFile ("a.wav").getFullPathName()) + ", 'w').write('R')", {}, folder));
    EXPECT_EQ (log.strings.getLast(), "[connector] job: in.x done");
    EXPECT_TRUE (revealed.isEmpty());

    // A job that promises nothing is judged by its exit code alone.
    ASSERT_TRUE (run ("print('listed 3')"));
    EXPECT_EQ (log.strings.getLast(), "[connector] job: in.x done - listed 3");
    // With no promised file the exit code decides; the last output line is kept as the detail in
    // both results.
    ASSERT_TRUE (run ("print('listed 0')\nsys.exit(4)"));
    EXPECT_EQ (log.strings.getLast(), "ERROR: job: in.x failed (exit 4) - listed 0");
}

TEST_F (RunnerTest, APluginScanReloadsTheListAfterItEnds)
{
    ASSERT_TRUE (run ("print('scanned 0')", {}, {}, true));
    EXPECT_EQ (reloads, 1);
    EXPECT_FALSE (runner.job.reloadPluginsAfter);
    EXPECT_EQ (status.strings.getLast(), "plugin list reloaded"); // the reload is what the status ends on

    // A scan that failed changed nothing: the list is not reloaded.
    ASSERT_TRUE (run ("sys.exit(2)", {}, {}, true));
    // Still 1, from the first scan. The flag is cleared after a failure too, so a later job does
    // not inherit the reload.
    EXPECT_EQ (reloads, 1);
    EXPECT_FALSE (runner.job.reloadPluginsAfter);
    EXPECT_NE (status.strings.getLast(), "plugin list reloaded");
}

TEST_F (RunnerTest, TwoMebibytesOfOutputNeverBlockTheTool)
{
    const auto target = song ("big");
    // 1024 bytes times 2048 is 2 MiB, far more than a pipe holds. The song is written after that
    // output, so it exists only if polling kept emptying the pipe while the tool ran.
    ASSERT_TRUE (run ("sys.stdout.write(('y' * 1023 + '\\n') * 2048)\nsys.stdout.flush()\n"
                      "open(" + juce::JSON::toString (target.getFullPathName()) + ", 'w').write('{}')\nprint('last words')",
                      target));
    EXPECT_EQ (log[1], "[connector] job: in.x -> big");
}

TEST_F (RunnerTest, AProgramThatIsNotThereIsRefusedAndNoProcessGivesAnErrorCard)
{
    // The program is looked for before anything is launched, so the refusal is an error line and a
    // status text, with no notice.
    EXPECT_FALSE (runner.start ({ "/nonexistent/tool" }, "ghost", song ("g"), {}, false));
    EXPECT_EQ (log.strings.getLast(), "ERROR: ghost needs /nonexistent/tool, which is not here");
    EXPECT_EQ (status.strings.getLast(), "ghost needs /nonexistent/tool, which is not here");
    EXPECT_FALSE (runner.job.running);
    EXPECT_TRUE (notices.isEmpty());

    // A scratch copy of a refused job goes with it.
    const auto scratch = fake.root.getChildFile ("scratch");
    scratch.getChildFile ("song.json").create();
    ConnectorRunner::JobRequest request;
    // The interpreter can be found but its script cannot, so the check covers the script argument
    // too. The message uses the request's "what" text in place of its title.
    request.args = { "python3", fake.tool ("gone.py").getFullPathName() };
    request.title = "x -> x.als";
    request.what = "Ableton Live export";
    request.scratch = scratch;
    EXPECT_FALSE (runner.start (request));
    EXPECT_EQ (log.strings.getLast(), "ERROR: Ableton Live export needs tools/gone.py, which this build does not ship");
    // The runner takes over the scratch folder even when it refuses the job, so a caller must not
    // expect to find it afterwards.
    EXPECT_FALSE (scratch.exists());

    log.clear();
    // An empty program name gets past the missing-tool refusal and fails at the launch, which is
    // reported as a level 2 notice with nothing in the log.
    EXPECT_FALSE (runner.start ({ "", "" }, "empty", {}, {}, false));
    EXPECT_EQ (notices, juce::StringArray ({ "2:failed to start: empty" }));
    EXPECT_TRUE (log.isEmpty());
    EXPECT_FALSE (runner.job.running);
}

// Level 1 puts "! " before the text; 0 and negative levels leave it unchanged.
TEST (Notice, LevelOneMarksTheStatusLine)
{
    EXPECT_EQ (noticeStatusText (1, "careful"), "! careful");
    EXPECT_EQ (noticeStatusText (0, "plain"), "plain");
    EXPECT_EQ (noticeStatusText (-3, "plain"), "plain");
}

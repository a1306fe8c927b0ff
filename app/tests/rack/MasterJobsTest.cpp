// The master check and the auto-master through the window's actions, with
// stand-in tools in a scratch project (logs before the JSON, "error", no
// output, 2 MiB, a sleeper): the command lines, the texts, failures that
// change nothing, the auto-master applied as one undo step by the song's
// rules, the private working folder and the time-outs.
#include "../editing/EditingTestSupport.h"
#include "agentlink/MasterJobs.h"
#include "song/SongFile.h"
#include "studio/WindowActions.h"

using namespace mivodaw;

namespace
{
// Runs the real button actions against Python scripts written into the scratch project. A test
// writes a tool, presses the button and polls until the job ends, then reads what the hooks
// collected: status lines in shown, verdicts in reports, cards as "level:text", and the activity
// sink's lines.
struct MasterFixture : test::EditingFixture
{
    juce::File home = test::makeTempFolder ("home");
    studio::WindowActions actions { studio };
    juce::StringArray shown;
    std::vector<juce::var> reports;
    juce::StringArray cards;
    int runningCalls = 0;
    bool checkRunning = false, autoRunning = false;

    MasterFixture()
    {
        actions.showStatus = [this] (const juce::String& s) { shown.add (s); };
        // Puts the auto-master's working folder under the scratch home, so a test can name the
        // exact parent it must appear in.
        actions.masterCacheFolder = home.getChildFile (".cache/mivodaw");
        actions.masterView.running = [this] (bool c, bool a) { checkRunning = c; autoRunning = a; ++runningCalls; };
        actions.masterView.report = [this] (const juce::var& r) { reports.push_back (r); };
        session.hooks.notify = [this] (int level, const juce::String& t) { cards.add (juce::String (level) + ":" + t); };
        root.getChildFile ("tools").createDirectory();
        auto s = test::namedTracks ({ "Bass" });
        SongFx lim;
        lim.id = "master_limiter";
        // The song starts with a one-entry master chain, which is what the undo test expects to
        // get back.
        s.master = { lim };
        open (s);
        // Opening the song may log lines of its own; dropping them leaves the tests with what
        // their actions wrote.
        activitySink().clearRecorded();
    }

    // A stand-in tool: writes its arguments to <root>/args.txt, then runs `body`.
    void tool (const char* name, const juce::String& body)
    {
        // The arguments are saved before the body runs, so a body that raises still leaves them
        // behind. The path is worked out from the script's own location, two folders up, and so
        // does not depend on the working directory. The import line also serves the bodies, which
        // use json, sys, time and os without importing them.
        root.getChildFile ("tools").getChildFile (name).replaceWithText (
            "import json, sys, time, os\n"
            "open(os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), 'args.txt'), 'w').write('\\n'.join(sys.argv[1:]))\n"
            + body + "\n");
    }
    juce::StringArray toolArgs() const { return juce::StringArray::fromLines (root.getChildFile ("args.txt").loadFileAsString()); }

    // Each round waits up to 5 ms for the process and then polls, so 3000 rounds give a tool about
    // 15 s before the assertion fails. The loop passes clock.now without advancing it, so waiting
    // here does not bring on the job's time limit. A job that never started is not pending and
    // returns at once, so callers must check results and not just that this came back.
    template <typename Poll>
    void finish (MasterJob& job, Poll poll)
    {
        for (int i = 0; i < 3000 && job.pending; ++i)
        {
            job.process.waitForExit (5);
            poll (clock.now);
        }
        ASSERT_FALSE (job.pending);
    }
    void check() { actions.masterCheckButtonAction(); finish (jobs().check, [this] (juce::uint32 n) { actions.pollMasterCheck (n); }); }
    void autoMaster() { actions.autoMasterButtonAction(); finish (jobs().autoMaster, [this] (juce::uint32 n) { actions.pollAutoMaster (n); }); }
    MasterJobs& jobs() { return studio.agent.tools.master; }
    bool logged (const juce::String& line) const { return activitySink().recordedTexts().contains (line); }
    juce::String lastLine() const
    {
        const auto t = activitySink().recordedTexts();
        return t.isEmpty() ? juce::String() : t[t.size() - 1];
    }
};

// The verdict line is put together from these fields: pass false with fix_first gives "FIX
// lowEnd", metrics.lufs gives "-9.8 LUFS" and target gives "techno". The score goes to the
// activity line.
const char* const fixReport = R"({"pass": false, "score": 0.62, "target": "techno", "metrics": {"lufs": -9.8}, "fix_first": "lowEnd", "checks": []})";
} // namespace

TEST_F (MasterFixture, TheCheckRunsOnTheSavedSongAndShowsItsVerdict)
{
    // The log text contains square brackets and shares the output with the report, so taking the
    // first bracket as the start of the JSON would fail here.
    tool ("master_report.py", juce::String ("print('rendering... [pass 1]'); print('''") + fixReport + "''')");
    song().tracks[0].gainDb = -3.0; // not saved yet: the check saves first
    check();
    EXPECT_EQ (toolArgs(), juce::StringArray ("demo")) << "the interpreter, the script and the song: no genre";
    EXPECT_DOUBLE_EQ (onDisk().tracks[0].gainDb, -3.0);
    ASSERT_GE (shown.size(), 2) << shown.joinIntoString (" / ");
    EXPECT_EQ (shown[0], "master check: rendering + measuring...");
    EXPECT_EQ (shown[shown.size() - 1], "master check: FIX lowEnd  |  -9.8 LUFS  |  techno");
    EXPECT_TRUE (logged ("[ui] master check FIX score 0.62 (techno)"));
    ASSERT_EQ (reports.size(), 1u);
    EXPECT_EQ ((double) reports[0]["score"], 0.62);
    EXPECT_FALSE (checkRunning);

    // The song's genre goes along.
    song().loop = juce::JSON::parse ("{\"genre\": \"techno\"}");
    check();
    EXPECT_EQ (toolArgs().joinIntoString (" ").fromFirstOccurrenceOf ("demo", true, false), "demo --genre techno");
    // The list still holds the first run's lines. This run's verdict is last, so its opening line
    // is second from the end.
    EXPECT_EQ (shown[shown.size() - 2], "master check: rendering + measuring vs techno...");
}

TEST_F (MasterFixture, AFailedCheckSaysSoOnceAndKeepsTheLastReport)
{
    struct Case
    {
        const char* what;
        juce::String body;
        juce::String line; // the activity line after "[ui] master check: "
    };
    // The reason is one line of at most 140 characters in the long cases: three dots plus 137.
    // "[1, 2]" is valid JSON but no object, so it counts as a failure and is quoted as it stands.
    // For the traceback the lines are joined with " | ", without the File line or the "rendering"
    // output. The 2 MiB case writes 2097152 characters, which would hang a reader that waits for
    // the exit before emptying a pipe.
    const Case cases[] {
        { "an error", "print('log line'); print(json.dumps({'error': 'render failed: no kestrun'}))", "render failed: no kestrun" },
        { "nothing", "pass", "it exited with code 0 and said nothing" },
        { "not an object", "print('[1, 2]')", "[1, 2]" },
        { "a traceback", "print('rendering'); raise ValueError('no such bar')",
          "Traceback (most recent call last): | print('rendering'); raise ValueError('no such bar') | ValueError: no such bar" },
        { "100000 [", "sys.stdout.write('[' * 100000)", "..." + juce::String::repeatedString ("[", 137) },
        { "2 MiB", "sys.stdout.write('x' * (2 << 20))", "..." + juce::String::repeatedString ("x", 137) },
    };
    // A good run comes first, so that there is a report for the failures to leave alone.
    tool ("master_report.py", juce::String ("print('''") + fixReport + "''')");
    check();
    ASSERT_EQ (reports.size(), 1u);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Cleared per case, so the equality below proves exactly one card for this failure.
        cards.clear();
        tool ("master_report.py", c.body);
        check();
        EXPECT_EQ (cards, juce::StringArray ({ "2:master check failed - see activity" }));
        EXPECT_EQ (lastLine(), "[ui] master check: " + c.line);
        EXPECT_EQ (reports.size(), 1u) << "the last report stays";
        EXPECT_FALSE (checkRunning);
    }
}

TEST_F (MasterFixture, AToolThatIsNotThereIsNamedAndNothingStarts)
{
    // The fixture's tools folder is empty here. The job must be idle straight after the press,
    // with no poll in between.
    actions.masterCheckButtonAction();
    EXPECT_FALSE (jobs().check.pending);
    EXPECT_EQ (shown.strings.getLast(), "master check needs tools/master_report.py, which this build does not ship");
    EXPECT_TRUE (logged ("ERROR: master check needs tools/master_report.py, which this build does not ship"));
    actions.autoMasterButtonAction();
    EXPECT_FALSE (jobs().autoMaster.pending);
    EXPECT_EQ (shown.strings.getLast(), "auto-master needs tools/auto_master.py, which this build does not ship");
    EXPECT_EQ (jobs().work.copy, juce::File()); // its working copy went with it
}

TEST_F (MasterFixture, AHungToolIsKilledAfterItsTimeLimit)
{
    // The script sleeps for ten minutes and the polls are handed a later time instead of waiting,
    // so the limit is reached without real time passing.
    tool ("master_report.py", "time.sleep(600)");
    actions.masterCheckButtonAction();
    ASSERT_TRUE (jobs().check.pending);
    actions.autoMasterButtonAction();
    EXPECT_FALSE (jobs().autoMaster.pending) << "no auto-master while a check runs";
    // Taken while the job is pending, because the process is looked up by this number after the
    // job has ended.
    const auto pid = jobs().check.process.pid();
    // The limit is 300000 ms: at 299999 the job is still pending, at 300000 it ends.
    actions.pollMasterCheck (clock.now + 5 * 60 * 1000 - 1);
    EXPECT_TRUE (jobs().check.pending);
    actions.pollMasterCheck (clock.now + 5 * 60 * 1000);
    EXPECT_FALSE (jobs().check.pending);
    // Signal 0 sends nothing and just asks whether the process exists. An ended child that nobody
    // has waited for still exists, so the job must reap the tool as well as kill it.
    EXPECT_NE (::kill (pid, 0), 0) << "the tool is gone";
    EXPECT_EQ (lastLine(), "[ui] master check: timed out");
    EXPECT_EQ (cards, juce::StringArray ({ "2:master check failed - see activity" }));

    tool ("auto_master.py", "time.sleep(600)");
    actions.autoMasterButtonAction();
    ASSERT_TRUE (jobs().autoMaster.pending);
    // A copy of the path, so the folder can still be checked once the job has ended.
    const auto work = jobs().work.folder;
    EXPECT_TRUE (work.isDirectory());
    // The auto-master's limit is 20 minutes, 1200000 ms, against five for the check.
    actions.pollAutoMaster (clock.now + 20 * 60 * 1000);
    EXPECT_FALSE (jobs().autoMaster.pending);
    EXPECT_EQ (lastLine(), "[ui] auto-master: timed out");
    EXPECT_FALSE (work.exists()) << "the working folder goes with it";
}

TEST_F (MasterFixture, AFailingAutoMasterIsAppliedAsOneUndoStepInAPrivateFolder)
{
    // A link planted where the working copy used to be staged stays untouched.
    const auto planted = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("mivodaw_am_demo.json");
    const auto victim = test::makeTempFolder ("victim").getChildFile ("precious.txt");
    victim.replaceWithText ("keep me");
    // The link lives in the system's shared temp folder, so one left by an interrupted run is
    // cleared first.
    planted.deleteFile();
    ASSERT_TRUE (victim.createSymbolicLink (planted, true));

    // The tool cuts the five characters of ".json" off its argument and writes a .wav beside the
    // working copy, so the cleanup has a file to remove that the app did not create. It answers
    // pass False after 8 iterations, and the chain is still applied.
    tool ("auto_master.py", R"(
work = sys.argv[1]
st = os.stat(os.path.dirname(work))
open(work[:-5] + '.wav', 'w').write('render')
print('pass 1 ...')
print(json.dumps({'master': [{'type': 'comp', 'params': {'ratio': 3}}, {'type': 'limiter', 'params': {'drive': 4.5}}],
                  'masterGainDb': -1.5, 'pass': False, 'iterations': 8, 'before': {'lufs': -20.1}, 'after': {'lufs': -12.4},
                  'target': 'generic', 'moves': ['limiter drive +0.0 -> +4.5 dB', 'master gain -1.5 dB'],
                  'report': {'pass': False, 'score': 0.67, 'checks': []}, 'mode': oct(st.st_mode & 0o777)}))
)");
    const auto depth = undoDepth();
    autoMaster();
    const auto args = toolArgs();
    ASSERT_EQ (args.size(), 1);
    const juce::File work (args[0]);
    EXPECT_EQ (work.getFileName(), "mivodaw_am_demo.json");
    // The working copy sits in a folder of its own, one level below the cache folder.
    EXPECT_TRUE (work.getParentDirectory().getParentDirectory() == home.getChildFile (".cache/mivodaw"));
    EXPECT_FALSE (work.exists());
    EXPECT_FALSE (work.withFileExtension (".wav").exists());
    EXPECT_FALSE (work.getParentDirectory().exists());
    EXPECT_EQ (victim.loadFileAsString(), "keep me");
    EXPECT_TRUE (planted.isSymbolicLink());
    planted.deleteFile();

    ASSERT_EQ (song().master.size(), 2u);
    EXPECT_EQ (song().master[0].type, "comp");
    // The answer named this entry by type and drive alone. Once read into the song it carries the
    // limiter's id and a ceiling of -1 dB.
    EXPECT_EQ (song().master[1].id, "master_limiter");
    EXPECT_FLOAT_EQ (song().master[1].params.at ("ceiling"), -1.0f);
    EXPECT_DOUBLE_EQ (song().masterGainDb, -1.5);
    EXPECT_EQ (onDisk().master.size(), 2u) << "saved";
    EXPECT_EQ (shown[shown.size() - 1], "auto-master: source problems remain in 8 passes  |  -20.1 -> -12.4 LUFS  |  generic");
    EXPECT_TRUE (logged ("[master] limiter drive +0.0 -> +4.5 dB"));
    EXPECT_EQ (lastLine(), "[ui] auto-master NOT PASSING - chain applied; undo restores");
    ASSERT_FALSE (reports.empty());
    EXPECT_EQ ((double) reports.back()["score"], 0.67);
    // Chain and gain changed together but cost one step, so the single undo below must bring both
    // back.
    EXPECT_EQ (undoDepth(), depth + 1);
    session.undo();
    ASSERT_EQ (song().master.size(), 1u);
    EXPECT_EQ (song().master[0].id, "master_limiter");
    EXPECT_DOUBLE_EQ (song().masterGainDb, 0.0);
}

TEST_F (MasterFixture, AnAutoMasterAnswerIsReadByTheSongsRules)
{
    struct Case
    {
        const char* what;
        const char* answer;
        size_t entries;
        double gain;
        const char* correction; // "" none
    };
    // The song carries over from case to case, so a row also shows what is replaced. The text gain
    // reads as 0.0 although the previous case left 12.0, and the answer without a master key
    // empties a chain that had one entry. An unknown effect id is kept as an entry.
    const Case cases[] {
        { "100 entries", "{'master': [{'type': 'comp'}] * 100, 'masterGainDb': -2}", 16, -2.0,
          "[ui] auto-master: kept the first 16 of 100 master entries" },
        { "1e9 gain", "{'master': [], 'masterGainDb': 1e9}", 0, 12.0, "[ui] auto-master: master gain kept to 12.0 dB" },
        { "a text gain", "{'master': [{'id': 'no_such_fx'}], 'masterGainDb': 'loud'}", 1, 0.0, "" },
        { "no master key", "{'pass': True}", 0, 0.0, "" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Without this, a correction logged by an earlier case could satisfy a later one.
        activitySink().clearRecorded();
        tool ("auto_master.py", juce::String ("print(json.dumps(") + c.answer + "))");
        autoMaster();
        EXPECT_EQ (song().master.size(), c.entries);
        EXPECT_DOUBLE_EQ (song().masterGainDb, c.gain);
        EXPECT_EQ (activitySink().recordedTexts().contains (c.correction), juce::String (c.correction).isNotEmpty());
    }

    // A failure touches nothing.
    const auto before = song().master.size();
    // Taken after the cases, which add undo steps themselves; an equal depth afterwards shows that
    // the failed run pushed none.
    const auto depth = undoDepth();
    tool ("auto_master.py", "print(json.dumps({'error': 'render failed'}))");
    autoMaster();
    EXPECT_EQ (lastLine(), "[ui] auto-master: render failed");
    EXPECT_TRUE (cards.contains ("2:auto-master failed - see activity"));
    EXPECT_EQ (song().master.size(), before);
    EXPECT_EQ (undoDepth(), depth);
}

TEST_F (MasterFixture, NoSongNoRun)
{
    // The song stays loaded and just its name is emptied. auto_master.py is not written in this
    // test, yet no missing-tool text may appear, so the name has to be checked before the tool.
    session.songName = {};
    tool ("master_report.py", "print('{}')");
    actions.masterCheckButtonAction();
    actions.autoMasterButtonAction();
    EXPECT_FALSE (jobs().check.pending);
    EXPECT_FALSE (jobs().autoMaster.pending);
    EXPECT_TRUE (shown.isEmpty());
}

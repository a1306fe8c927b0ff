// Analysis jobs, the roll kernel and the delivery sheet over fake tools.
#include "FakeTools.h"
#include "agentlink/AnalysisJobs.h"
#include "agentlink/DeliverySheetBuilder.h"
#include "agentlink/RollKernel.h"
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace mivodaw;
using namespace mivodaw::test;

TEST (LevelMatch, TheTablesCases)
{
    // The match is the song's loudness minus the take's, held within 12 either way: -14 against
    // -16 gives 2, while -9 against -30 would give 21 and is cut to 12. It is inactive with a
    // match of 0 when the song is what is heard, when the take has no reading, or when the take
    // automates its master gain.
    struct Case { double base; bool hearing, reading; double take; bool automates; double match; bool active; };
    const Case cases[] = {
        { -9, true, true, -30, false, 12, true },    // clamped, not +21
        { -30, true, true, -9, false, -12, true },
        { -14, true, true, -16, false, 2, true },
        { -14, true, false, -30, false, 0, false },  // no ears reading of the take
        { -14, true, true, -30, true, 0, false },    // the take automates its master gain
        { -14, false, true, -30, false, 0, false },  // the song is heard
    };
    for (auto& c : cases)
    {
        const auto m = levelMatchFor (c.base, c.hearing, c.reading, c.take, c.automates);
        EXPECT_DOUBLE_EQ (m.match, c.match);
        EXPECT_EQ (m.active, c.active);
    }

    // The return value says whether the indicator changed enough to matter. Going from 0 to 0.03
    // counts, as does the jump to 3.0, but the steps of 0.005 (0.03 to 0.035 and 3.0 to 3.005) do
    // not. Whether it lights is decided separately, so the first call returns true with active
    // still false.
    MatchIndicator deck;
    EXPECT_TRUE (updateMatchIndicator (deck, { 0.03, true }, true));
    EXPECT_FALSE (deck.active); // too small to light
    EXPECT_FALSE (updateMatchIndicator (deck, { 0.035, true }, true));
    EXPECT_TRUE (updateMatchIndicator (deck, { 3.0, true }, true));
    EXPECT_TRUE (deck.active);
    EXPECT_FALSE (updateMatchIndicator (deck, { 3.005, true }, true));
}

// measure() starts the tool and returns at once; poll() must then be called until it returns true,
// and only after that are has and lufs settled.
TEST (BaseEars, MeasuresOncePerRenderAndReadsTheLoudness)
{
    FakeRoot f;
    BaseEars ears;
    EXPECT_FALSE (ears.measure (f.root, "song")); // no render
    EXPECT_FALSE (ears.has);

    // The tool prints a line of chatter before its JSON, so the reader has to find the reading
    // inside mixed output.
    f.writeTool ("analyze2.py", "print('measuring...')\nprint(json.dumps({'lufs_integrated': -13.5, 'true_peak_db': -1.0}))");
    // The fake tool does not open the render, so any content will do; the file only has to exist.
    f.root.getChildFile ("songs/song.wav").replaceWithText ("RIFF");
    ASSERT_TRUE (ears.measure (f.root, "song"));
    EXPECT_TRUE (ears.busy);
    EXPECT_FALSE (ears.measure (f.root, "song")); // busy
    ASSERT_TRUE (waitUntil ([&] { return ears.poll(); }, 30000, 100));
    EXPECT_FALSE (ears.busy);
    EXPECT_TRUE (ears.has);
    EXPECT_DOUBLE_EQ (ears.lufs, -13.5);
    EXPECT_FALSE (ears.measure (f.root, "song")); // measured already
    EXPECT_EQ (f.calls().size(), 1);
    EXPECT_EQ (f.calls()[0], argList ({ "analyze2.py", f.root.getChildFile ("songs/song.wav").getFullPathName() }));

    // A finished run without a reading still ends the job, but it must drop the earlier -13.5
    // rather than present it as the loudness of the new render.
    f.writeTool ("analyze2.py", "print('no reading here')");
    // The new modification time alone makes the same path count as a new render, so measure()
    // agrees to run again.
    f.root.getChildFile ("songs/song.wav").setLastModificationTime (juce::Time (5000));
    ASSERT_TRUE (ears.measure (f.root, "song"));
    ASSERT_TRUE (waitUntil ([&] { return ears.poll(); }, 30000, 100));
    EXPECT_FALSE (ears.has);

    // Once the render is gone the key is emptied, so the old measurement no longer stands for any
    // file.
    f.root.getChildFile ("songs/song.wav").deleteFile();
    EXPECT_FALSE (ears.measure (f.root, "song"));
    EXPECT_EQ (ears.key, "");
}

// The limit is the clock's, not a count of polls: a loaded machine that
// polls quickly never kills a tool still at work, one that polls seldom
// never lets a hung one hold the job.
TEST (BaseEars, AHungToolIsKilledAfter60SecondsAndTheJobIsFreeAgain)
{
    FakeRoot f;
    // 300000 bytes are more than a pipe normally holds, so the tool would block in its write if
    // nobody read the output while it runs. It then sleeps far beyond the limit.
    f.writeTool ("analyze2.py", "sys.stdout.write('x' * 300000)\nsys.stdout.flush()\ntime.sleep(600)");
    f.root.getChildFile ("songs/s.wav").replaceWithText ("RIFF");
    BaseEars ears;
    std::uint32_t now = 4000000000u; // the counter wraps on the way
    // The clock is replaced before measure(), so the start time and the later polls come from the
    // same counter and the test can pass a minute without waiting.
    ears.nowMs = [&] { return now; };
    ASSERT_TRUE (ears.measure (f.root, "s"));
    const auto drained = [&ears] // the count is the drain thread's, shared under its lock
    {
        const juce::ScopedLock sl (ears.drain.lock);
        return ears.drain.byteCount;
    };
    ASSERT_TRUE (waitUntil ([&] { return drained() >= 300000; }, 30000)); // drained while it runs
    // The fake clock stands still here, so a thousand polls use up none of the time allowed.
    for (int i = 0; i < 1000; ++i)
        EXPECT_FALSE (ears.poll()) << "polled often, still within its minute";
    // Exactly maxRunMs after the start the tool may still run; one millisecond more ends it. The
    // comparison is strict.
    now += BaseEars::maxRunMs;
    EXPECT_FALSE (ears.poll());
    now += 1;
    // Giving up counts as finishing: poll() returns true and busy is cleared, but has stays false.
    // The process itself must be gone too, or it would sleep on for minutes.
    EXPECT_TRUE (ears.poll());
    EXPECT_FALSE (ears.busy);
    EXPECT_FALSE (ears.has);
    EXPECT_FALSE (ears.process.isRunning());
}

TEST (EnergyJob, CurveLinesAndASecondRunThatTakesOver)
{
    // Values from several matching lines are joined in order, so [0.5, 1] and [0.25] become three
    // points. The last line, with a bracket straight after the tag, adds nothing.
    EXPECT_EQ (EnergyJob::parseCurve ("x\nENERGY_JSON {\"curve\": [0.5, 1]}\nENERGY_JSON {\"curve\": [0.25]}\nENERGY_JSON[9]"),
               (std::vector<float> { 0.5f, 1.0f, 0.25f }));
    EXPECT_TRUE (EnergyJob::parseCurve ("ENERGY_JSON nope\nENERGY_JSONX {\"curve\": [1]}").empty());
    // A parser that recursed once per bracket could run out of stack here; the input must simply
    // yield an empty curve.
    EXPECT_TRUE (EnergyJob::parseCurve ("ENERGY_JSON " + juce::String::repeatedString ("[", 100000)).empty());

    FakeRoot f;
    // The tool answers with the length of its first argument, so the curve shows which run
    // produced it: 5 for "first" and 7 for "second!".
    f.writeTool ("energy_curve.py", "time.sleep(float(os.environ.get('E_SLEEP', '0')))\nprint('ENERGY_JSON ' + json.dumps({'curve': [len(sys.argv[1])]}))");
    EnergyJob job;
    ASSERT_TRUE (job.refresh (f.root, "first"));
    // The number is kept before the second refresh replaces it. Polling with the old number then
    // returns stale, so a caller waiting for the first run cannot pick up the second run's curve.
    const auto firstGen = job.generation;
    ASSERT_TRUE (job.refresh (f.root, "second!"));
    std::vector<float> curve;
    int attempts = 0;
    EXPECT_EQ (job.poll (firstGen, attempts, false, curve), EnergyJob::Poll::stale);
    ASSERT_TRUE (waitUntil ([&] { return job.poll (job.generation, attempts, false, curve) == EnergyJob::Poll::done; }, 30000, EnergyJob::pollMs));
    EXPECT_EQ (curve, std::vector<float> { 7.0f });
}

namespace
{
// Notes 0, 1 and 2 start at 0, 1 and 2 with velocity 0.5, so a changed note is easy to tell from
// an untouched one.
Song kernelSong()
{
    Song s;
    SongTrack t;
    t.name = "keys";
    for (int i = 0; i < 3; ++i)
    {
        SongNote n;
        n.start = i;
        n.vel = 0.5;
        t.notes.push_back (n);
    }
    s.tracks.push_back (t);
    return s;
}

struct KernelTest : ::testing::Test
{
    FakeRoot f;
    juce::File staging = makeTempFolder ("stage");
    Song song = kernelSong();
    int undos = 0;

    // Each call installs its body as the kernel script and runs it on the fixture's song, so edits
    // and the undo count carry over between calls in one test.
    RollKernelResult run (const juce::String& body, std::vector<int> notes = { 0, 2 }, int track = 0, int waitMs = 8000)
    {
        f.writeTool ("roll_kernel.py", body);
        auto r = runRollKernel (f.root, song, "humanize", track, notes, "42", [this] { ++undos; }, waitMs, staging);
        // The staging folder is checked after every run, which covers the failures and the timeout
        // as well as the good answers.
        EXPECT_EQ (staging.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0) << "the staged song is gone";
        return r;
    }
};
} // namespace

TEST_F (KernelTest, AnswersChangeNotes)
{
    // Note 0 gets both values. Note 2 is named without values, so it stays as it was yet still
    // counts as changed. Index 9 is outside the three notes and is ignored, which leaves a count
    // of 2.
    auto r = run ("print('thinking')\nprint(json.dumps({'notes': [{'i': 0, 'start': 1.02, 'vel': 0.96}, {'i': 2}, {'i': 9}]}))");
    EXPECT_EQ (r.changed, 2);
    EXPECT_EQ (r.status, "");
    EXPECT_DOUBLE_EQ (song.tracks[0].notes[0].start, 1.02);
    EXPECT_DOUBLE_EQ (song.tracks[0].notes[0].vel, 0.96);
    EXPECT_DOUBLE_EQ (song.tracks[0].notes[2].start, 2.0);
    EXPECT_EQ (undos, 1);
    const auto call = f.calls()[0];
    EXPECT_EQ (call[1], "humanize");
    EXPECT_TRUE (call[2].endsWith ("roll_kernel.json"));
    // After the staged file come the track, the "42" given by run() and then the note indices,
    // each as its own argument.
    EXPECT_EQ (call.joinIntoString (" ").fromFirstOccurrenceOf ("roll_kernel.json ", false, false), "0 42 0 2");

    // An empty list is a valid answer: the result is 0, not -1, and the undo callback still runs.
    r = run ("print('{\"notes\": []}')");
    EXPECT_EQ (r.changed, 0);
    EXPECT_EQ (undos, 2);
}

TEST_F (KernelTest, FailuresSayWhy)
{
    struct Case { juce::String body; juce::String status; };
    // Only an error sent by the kernel is quoted. Plain words, JSON without notes, a failing exit
    // code and unreadable nesting all end as "no output", while a kernel that outlives its wait
    // gives "timeout".
    const Case cases[] = {
        { "print(json.dumps({'error': 'no notes selected'}))", "humanize: the producer's kernel did not answer (no notes selected)" },
        { "print('just words')", "humanize: the producer's kernel did not answer (no output)" },
        { "print('{\"other\": 1}')", "humanize: the producer's kernel did not answer (no output)" },
        { "raise SystemExit(3)", "humanize: the producer's kernel did not answer (no output)" },
        { "print('{' * 100000)", "humanize: the producer's kernel did not answer (no output)" },
        { "time.sleep(30)", "humanize: the producer's kernel did not answer (timeout)" },
    };
    for (auto& c : cases)
    {
        // The sleeping kernel gets a shorter wait so the test ends sooner; the others keep 8
        // seconds, which leaves room for Python to start.
        const auto r = run (c.body, { 0 }, 0, c.status.endsWith ("(timeout)") ? 3000 : 8000);
        EXPECT_EQ (r.changed, -1);
        EXPECT_EQ (r.status, c.status) << c.body;
    }
    // None of the failures may call the undo callback, or the user would get an undo step for a
    // song that did not change.
    EXPECT_EQ (undos, 0);

    // With no notes, or with track 3 in a song of one track, the result is -1. The bad track
    // leaves the status empty, so there is no kernel failure to report.
    EXPECT_EQ (run ("", {}, 0).changed, -1);
    EXPECT_EQ (run ("", { 0 }, 3).status, "");
    // The folder does not exist, so staging fails before the kernel starts, and the empty undo
    // callback is not reached.
    const auto r = runRollKernel (f.root, song, "humanize", 0, { 0 }, "1", {}, 1000, f.root.getChildFile ("no/such/folder"));
    EXPECT_EQ (r.status, "humanize: could not stage the song for the kernel");
}

TEST_F (KernelTest, ATalkativeKernelIsReadWhileItRuns)
{
    // The log comes to 1.8 million bytes (9 times 200000) ahead of the answer. The kernel can
    // reach its last line only if its output is read as it comes.
    const auto r = run ("sys.stdout.write('log line\\n' * 200000)\nprint(json.dumps({'notes': [{'i': 1, 'vel': 0.1}]}))", { 1 }, 0, 20000);
    EXPECT_EQ (r.changed, 1) << r.status;
    EXPECT_DOUBLE_EQ (song.tracks[0].notes[1].vel, 0.1);
}

TEST (RollKernelStaging, ANewPrivateFileNeverAnExistingOne)
{
    const auto folder = makeTempFolder ("stage");
    const auto f = stageKernelSong (folder, "{}\r\n");
    ASSERT_TRUE (f.existsAsFile());
    EXPECT_TRUE (f.getFileName().endsWith ("roll_kernel.json"));
    struct stat st {};
    ASSERT_EQ (::stat (f.getFullPathName().toRawUTF8(), &st), 0);
    // Only the owner may read or write the staged song; group and others get no access.
    EXPECT_EQ (st.st_mode & 0777, 0600u);
    EXPECT_EQ (f.loadFileAsString(), "{}\r\n");
    // A second call in the same folder gets another file, so two runs cannot overwrite each
    // other's song.
    EXPECT_NE (stageKernelSong (folder, "x"), f);
}

namespace
{
struct SheetTest : ::testing::Test
{
    FakeRoot f;
    // This is built from f, so it has to stay declared after it.
    juce::File wav = f.root.getChildFile ("songs/tune_master.wav");

    void SetUp() override
    {
        f.root.getChildFile (".venv/bin").createDirectory();
        // The link makes the system Python look like the project's own, so the sheet builder finds
        // an interpreter in the virtual environment. It needs /usr/bin/python3 on the machine.
        juce::File ("/usr/bin/python3").createSymbolicLink (f.root.getChildFile (".venv/bin/python"), true);
        wav.replaceWithText ("RIFF");
    }

    juce::String sheet() { return buildDeliverySheet (f.root, wav, *systemCommandRunner()); }
};
} // namespace

TEST_F (SheetTest, RowsPerPlatformAndTheAiLine)
{
    // Argument 4 is the platform name, and the script uses it to give each row its own case.
    // Spotify passes; apple and deezer have no pass flag and list the check marked not ok; youtube
    // lacks both known checks, so its columns and FIX list stay blank; amazon prints no JSON and
    // gets no row.
    f.writeTool ("master_report.py",
                 "p = sys.argv[4]\n"
                 "checks = [{'name': 'lufs', 'got': -14.2, 'want': '-14'}, {'name': 'true_peak', 'got': '-0.4', 'want': -1, 'ok': False}]\n"
                 "r = {'checks': checks}\n"
                 "if p == 'spotify': r['pass'] = True\n"
                 "if p == 'youtube': r = {'checks': [{'name': 'other', 'got': 1, 'want': 2}]}\n"
                 "if p == 'amazon': print('no json'); sys.exit(0)\n"
                 "print('report:'); print(json.dumps(r))");
    f.writeTool ("ai_disclosure.py", "print(json.dumps({'roles': {'composition': 'human', 'instrumental_performances': 'ai'}, 'training_consent': False}))");
    EXPECT_EQ (sheet(), "DELIVERY SHEET - tune_master.wav\n"
                        "spotify -14.2 LUFS -14  -0.4 dBTP -1  OK\n"
                        "apple   -14.2 LUFS -14  -0.4 dBTP -1  FIX: true_peak -0.4 (want -1)\n"
                        "youtube  LUFS    dBTP   FIX: \n"
                        "deezer  -14.2 LUFS -14  -0.4 dBTP -1  FIX: true_peak -0.4 (want -1)\n"
                        "AI      composition:human  instruments:ai  consent:false  (preview)");
    EXPECT_EQ (f.calls()[0], argList ({ "master_report.py", "--wav", wav.getFullPathName(), "--platform", "spotify" }));
    // The disclosure tool runs last and gets the file name without its extension, not the path.
    EXPECT_EQ (f.calls().getLast(), argList ({ "ai_disclosure.py", "tune_master" }));
}

TEST_F (SheetTest, ADisclosureFileIsUsedWithoutTheToolAndNoWavRunsNothing)
{
    f.writeTool ("master_report.py", "print(json.dumps({'pass': True, 'checks': []}))");
    f.writeTool ("ai_disclosure.py", "print('{}')");
    // A disclosure file beside the wav replaces the tool's answer, and the row ends in "(signed)"
    // instead of "(preview)".
    wav.getSiblingFile ("tune_master.ai_disclosure.json").replaceWithText ("{\"roles\": {\"vocals\": \"human\"}}");
    EXPECT_TRUE (sheet().endsWith ("\nAI      vocals:human  (signed)"));
    // Five calls are one report for each platform and none for the disclosure tool.
    EXPECT_EQ (f.calls().size(), 5);

    // The call log is removed so that the count below covers only the sheet built without a wav.
    f.root.getChildFile ("calls.jsonl").deleteFile();
    wav.deleteFile();
    EXPECT_EQ (sheet(), "");
    EXPECT_EQ (f.calls().size(), 0);
}

TEST_F (SheetTest, WithoutAVirtualEnvironmentTheSystemPythonRunsTheTools)
{
    f.root.getChildFile (".venv").deleteRecursively();
    f.writeTool ("master_report.py", "print(json.dumps({'pass': True, 'checks': [{'name': 'lufs', 'got': -14, 'want': '-14'}]}))");
    const auto lines = juce::StringArray::fromLines (sheet());
    // Six lines are the title and five platforms. No disclosure tool or file is set up here, so
    // there is no AI row and deezer comes last.
    ASSERT_EQ (lines.size(), 6) << sheet();
    EXPECT_EQ (lines[5], "deezer  -14 LUFS -14   dBTP   OK");
}

TEST_F (SheetTest, NoReportNoSheet)
{
    f.writeTool ("master_report.py", "print('Traceback: nothing')");
    // When no platform gives a report the result is empty, without even the title line.
    EXPECT_EQ (sheet(), "");
}

// The tune lab: the tool's exact argument vectors and file names, the job
// against fixture tools (both files, one, none, a hang, a flood), its one
// undo step and its lines, the project's own interpreter it runs under; the panel's chips, strength, report rows, scroll
// and LIVE times, painted and looked at.
#include "../studio/StudioTestSupport.h"
#include "agentlink/TuneJob.h"
#include "base/ActivitySink.h"
#include "roll/TunePanel.h"
#include "studio/TuneApply.h"
#include "theme/Palette.h"

using namespace mivodaw;

namespace
{
// Sets the file and a length of four beats and leaves the rest at its defaults. The tuning record
// therefore stays void, which is what the undo test expects to find again after its last undo.
SongAudioClip clipOf (const juce::String& file)
{
    SongAudioClip c;
    c.file = file;
    c.lengthBeats = 4.0;
    return c;
}

// A song with a vocal take (a clip of songs/take.wav) and a bass with notes.
Song tuneSong()
{
    auto s = test::smallSong (2);
    s.tracks[0].name = s.tracks[0].id = "Vocal";
    s.tracks[0].sourceKind = "audio";
    // The vocal ends up with a clip and no notes, while the bass keeps the notes smallSong gave
    // it. Bass is then the one guide name the lab offers for this song.
    s.tracks[0].notes.clear();
    s.tracks[0].audioClips.push_back (clipOf ("songs/take.wav"));
    s.tracks[1].name = s.tracks[1].id = "Bass";
    return s;
}

// Joining with a bar lets one comparison check the number, order and spelling of all arguments,
// and a failure prints the whole vector.
juce::String wholeText (const juce::StringArray& a) { return a.joinIntoString ("|"); }

// Member order matters here. The environment variables must be set before Studio is constructed,
// and home and root must exist before the variables that name them. Destruction runs the other
// way, so the lab goes before the studio it refers to, and the status connection goes before the
// arrays its callbacks write to.
struct TuneFixture : ::testing::Test
{
    test::ScopedEnv nullAudio { "MIVODAW_NULL_AUDIO", "1" };
    test::ScopedEnv noSidecar { "MIVODAW_NO_SIDECAR", "1" };
    juce::File home = test::makeTempFolder ("home");
    test::ScopedEnv homeEnv { "HOME", home.getFullPathName().toRawUTF8() };
    juce::File root = test::makeProjectRoot();
    test::ScopedEnv rootEnv { "MIVODAW_ROOT", root.getFullPathName().toRawUTF8() };
    // Time stands still until a test advances it, so the 15-minute limit can be reached without
    // waiting.
    test::FakeClock clock;
    studio::Studio studio { base::ProjectPaths { root } };
    studio::TuneLab lab { studio, root };
    // Polls the lab asked for, kept here instead of being run by a timer. A test decides when each
    // one runs, and an empty list means that no job is being watched.
    std::vector<std::function<void()>> scheduled;
    juce::StringArray statuses, errors;
    studio::Connection heard = test::hearStatus (
        studio.statusLine, [this] (const juce::String& s) { statuses.add (s); }, [this] (const juce::String& t) { errors.add (t); });
    // The track index the lab reads through its rollTrack hook. Tests change it to aim the next
    // runTune at another track.
    int rollTrack = 0;

    TuneFixture()
    {
        // The sink is reached through a global function and outlives a single test, so lines left
        // by an earlier one would otherwise show up in lines().
        activitySink().clearRecorded();
        studio.engine.createEngine (studio.paths, true);
        lab.rollTrack = [this] { return rollTrack; };
        // Stands in for the timer: it checks that each poll is asked for 500 ms ahead, then stores
        // the callback without running it.
        lab.later = [this] (int ms, std::function<void()> fn)
        {
            EXPECT_EQ (ms, 500);
            scheduled.push_back (std::move (fn));
        };
        lab.python = [] { return juce::String ("python3"); };
        // The source has to exist or runTune stops before starting a process. Four bytes are
        // enough, because the fixture tools never decode audio.
        root.getChildFile ("songs/take.wav").replaceWithText ("RIFF");
    }

    ~TuneFixture() override
    {
        // The hang case, or an assertion that leaves a test early, can leave a child process
        // running. It is ended here, while the studio that owns it still exists.
        if (studio.agent.tune.process.isRunning())
            studio.agent.tune.process.kill();
    }

    // Goes through a file on disk so that the session has a real songFile to save to. A different
    // name gives a second song for the tests that switch. A failing ASSERT_TRUE returns from this
    // helper alone; the calling test carries on.
    void openSong (const Song& s, const juce::String& name = "demo")
    {
        const auto f = root.getChildFile ("songs/" + name + ".json");
        ASSERT_TRUE (saveSong (s, f));
        ASSERT_TRUE (studio.songSession.loadSong (f));
        studio.songSession.afterSongOpened();
    }

    // tools/retune.py: records its arguments (one JSON list in retune.calls), then runs `body`
    // with `tuned` and `report` the two output paths.
    void tool (const juce::String& body)
    {
        // The script records its call before running the body, so a body that fails or hangs is
        // still counted. It appends to retune.py.calls, and writing a new tool leaves that record
        // in place. In sys.argv the script is 0, the source 1 and the tuned file 2; the report is
        // looked up behind its flag.
        root.getChildFile ("tools").createDirectory();
        root.getChildFile ("tools/retune.py")
            .replaceWithText ("import json, sys\nopen(sys.argv[0] + '.calls', 'a').write(json.dumps(sys.argv[1:]) + '\\n')\n"
                              "tuned = sys.argv[2]\nreport = sys.argv[sys.argv.index('--report') + 1]\n"
                              + body + "\n");
    }
    // A complete result. Its stats are the source of the figures in the status line: 3 of 5 notes,
    // median 12.5 cents, vocoder 40%.
    static constexpr const char* writesBoth =
        "open(tuned, 'w').write('RIFF')\n"
        "open(report, 'w').write(json.dumps({'stats': {'corrected': 3, 'events': 5, 'median_abs_cents_off': 12.5, 'resynth_pct': 40},"
        " 'notes': [{'beat0': 4, 'cents_moved': -30, 'sung': 'A3', 'target_name': 'A3', 'reason': 'chord'}]}))";

    // The trim removes the final newline, so the last line is the latest call and not an empty
    // string. If the tool never ran there is no file and the result is void, which is why callers
    // check isArray.
    juce::var lastCall() const
    {
        const auto lines = juce::StringArray::fromLines (root.getChildFile ("tools/retune.py.calls").loadFileAsString().trim());
        return juce::JSON::parse (lines[lines.size() - 1]);
    }

    // Waits for the tool to end (its exit, not a time), then runs the polls it scheduled.
    void finish()
    {
        // The tool is a real process, so its exit is awaited in real time, up to 20 seconds, while
        // the lab's own clock stays still.
        ASSERT_TRUE (studio.agent.tune.process.waitForExit (20000));
        for (int guard = 0; guard < 10 && ! scheduled.empty(); ++guard)
        {
            // The callback is moved out before the list is cleared, since clearing would destroy
            // it, and the list is emptied before the call because a poll may schedule the next
            // one. The guard stops a job that keeps polling after ten rounds.
            auto fn = std::move (scheduled.back());
            scheduled.clear();
            fn();
        }
    }

    // Looks the clip up in the live song on each call. Undo or opening a song may replace the
    // tracks, so a test should call this again and not keep the reference.
    const SongAudioClip& clip() const { return studio.songSession.song.tracks[0].audioClips[0]; }
    juce::StringArray lines() const { return activitySink().recordedTexts(); }
};
} // namespace

TEST (TuneJob, TheToolsArgumentVectorIsExactAndItsOptionsComeInOrder)
{
    TuneRequest r;
    r.python = "python3";
    r.projectRoot = juce::File ("/p");
    r.source = juce::File ("/p/songs/take.wav");
    r.tuned = juce::File ("/p/songs/_tuned_take_hard.wav");
    r.report = juce::File ("/p/songs/_tuned_take_hard.report.json");
    r.songFile = juce::File ("/p/songs/demo.json");
    r.trackName = "Lead Vox";
    r.style = "hard";
    r.strength = 1.0;
    // Without options the vector has 14 entries: interpreter, tool, source, tuned file and five
    // pairs of flag and value. The track name keeps its space and stays one argument.
    EXPECT_EQ (wholeText (tuneArguments (r)), "python3|/p/tools/retune.py|/p/songs/take.wav|/p/songs/_tuned_take_hard.wav|--song|/p/songs/demo.json"
                                              "|--track|Lead Vox|--style|hard|--strength|1.00|--report|/p/songs/_tuned_take_hard.report.json");
    r.strength = 0.85f;
    r.wetEars = true;
    r.guideTrack = "Bass";
    r.region = true;
    r.regionStart = 16.0;
    r.regionEnd = 32.0;
    const auto withAll = tuneArguments (r);
    // Entry 11 is the value behind --strength. The float 0.85 is written with two decimals and
    // must not show its binary rounding.
    EXPECT_EQ (withAll[11], "0.85");
    // Skips the 14 fixed entries, so what remains is the options in order: wet ears as --f0 fcpe,
    // then the guide, then the region with three decimals.
    EXPECT_EQ (wholeText ({ withAll.begin() + 14, withAll.size() - 14 }), "--f0|fcpe|--guide-track|Bass|--region|16.000|32.000");

    // A loop that does not count asks for no region.
    for (auto [a, b] : { std::pair { -1.0, 8.0 }, std::pair { 8.0, 8.0 } })
    {
        // The region flag is still true from above, so the bounds alone decide: -1 to 8 starts
        // below zero and 8 to 8 is empty.
        r.regionStart = a;
        r.regionEnd = b;
        EXPECT_FALSE (tuneArguments (r).contains ("--region")) << a << ".." << b;
    }
}

TEST (TuneJob, SourcesStemsAndFiles)
{
    const juce::File root ("/p");
    auto c = clipOf ("songs/Vocal Take 1.WAV");
    EXPECT_EQ (tuneSourceText (c), "songs/Vocal Take 1.WAV");
    // The stem drops the extension, turns to lower case and loses its spaces, so "Vocal Take
    // 1.WAV" gives "vocaltake1".
    EXPECT_EQ (tuneStem (tuneSourceFile (root, tuneSourceText (c))), "vocaltake1");
    // Three kinds of path: a relative one is taken from the project root, an absolute one stays as
    // it is, and a leading tilde means the home folder.
    EXPECT_EQ (tuneSourceFile (root, "songs/take.wav").getFullPathName(), "/p/songs/take.wav");
    EXPECT_EQ (tuneSourceFile (root, "/abs/take.wav").getFullPathName(), "/abs/take.wav");
    EXPECT_EQ (tuneSourceFile (root, "~/take.wav").getFullPathName(),
               juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("take.wav").getFullPathName());
    // Brackets, quotes, the dollar sign, the hyphen and spaces all vanish, so the stem that goes
    // into output file names keeps letters alone here.
    EXPECT_EQ (tuneStem (juce::File ("/p/songs/$(rm -rf x) 'q'.wav")), "rmrfxq");

    // A tuned clip starts again from the recording its record names.
    auto* record = new juce::DynamicObject();
    // The var made from this raw pointer below takes shared ownership of the object, so the test
    // does not delete it.
    record->setProperty ("style", "hard");
    record->setProperty ("source", "songs/raw.wav");
    c.tuning = juce::var (record);
    c.file = "songs/_tuned_raw_hard.wav";
    EXPECT_EQ (tuneSourceText (c), "songs/raw.wav");
    // A tuning value that is not an object has no source to name, so the clip's own file is used
    // instead.
    c.tuning = juce::var ("not an object");
    EXPECT_EQ (tuneSourceText (c), "songs/_tuned_raw_hard.wav");

    // Stem and style both go into the name. Each style of a recording gets its own pair of files,
    // and repeating a style reuses the same pair.
    EXPECT_EQ (tunedAudioFile (root, "raw", "natural").getFullPathName(), "/p/songs/_tuned_raw_natural.wav");
    EXPECT_EQ (tuneReportFile (root, "raw", "natural").getFullPathName(), "/p/songs/_tuned_raw_natural.report.json");
    // Whole beats are written without decimals and 4.5 keeps its fraction. An unusable loop gives
    // empty text, by the same two cases that leave out --region.
    EXPECT_EQ (studio::tuneRegionText (16, 32), "b16-32");
    EXPECT_EQ (studio::tuneRegionText (4.5, 8), "b4.5-8");
    EXPECT_EQ (studio::tuneRegionText (-1, 8), "");
    EXPECT_EQ (studio::tuneRegionText (8, 8), "");
}

// Unless told otherwise the job runs under the project's own interpreter:
// its virtual environment's python when there is one, else "python3".
TEST_F (TuneFixture, TheJobRunsUnderTheProjectsOwnInterpreter)
{
    // Removes the fixture's override so that interpreter() has to look in the project itself. No
    // virtual environment exists yet, which gives the fallback first.
    lab.python = nullptr;
    EXPECT_EQ (lab.interpreter(), "python3");
    const auto venv = root.getChildFile (".venv/bin/python");
    const auto ran = root.getChildFile ("venv.ran");
    ASSERT_TRUE (venv.getParentDirectory().createDirectory());
    ASSERT_TRUE (venv.replaceWithText ("#!/bin/sh\necho \"$@\" >> '" + ran.getFullPathName() + "'\nexec python3 \"$@\"\n", false, false, "\n"));
    ASSERT_TRUE (venv.setExecutePermission (true));
    EXPECT_EQ (lab.interpreter(), venv.getFullPathName());

    openSong (tuneSong());
    tool (writesBoth);
    ASSERT_TRUE (lab.openLab());
    lab.runTune ("hard", 1.0f, false, {}, false);
    finish();
    // The tool's path comes first in the noted arguments, which shows that the job really went
    // through the environment's python and not straight to python3.
    EXPECT_TRUE (ran.loadFileAsString().startsWith (root.getChildFile ("tools/retune.py").getFullPathName()));
    EXPECT_TRUE (lastCall().isArray());
    EXPECT_EQ (clip().file, "songs/_tuned_take_hard.wav");
}

TEST_F (TuneFixture, ATuningIsOneUndoStepAndTuningAgainStartsFromTheRecording)
{
    openSong (tuneSong());
    tool (writesBoth);
    ASSERT_TRUE (lab.openLab());
    EXPECT_EQ (lab.state.trackName, "Vocal");
    EXPECT_TRUE (lab.state.hasClip);
    EXPECT_EQ (lab.state.guideNames, juce::StringArray ({ "Bass" }));

    lab.runTune ("hard", 1.0f, false, {}, false);
    EXPECT_TRUE (lab.state.running);
    EXPECT_EQ (statuses.strings.getLast(), "context-tune: Vocal - hard ...");
    lab.runTune ("natural", 0.5f, false, {}, false); // a second TUNE while the first runs
    // Taken after the job has started and before its result is applied, so the one step counted
    // below comes from applying the tuning.
    const auto depth = studio.songSession.history.undoTexts.size();
    finish();
    const auto call = lastCall();
    ASSERT_TRUE (call.isArray());
    // The indexes below are two lower than in the full vector: the source is 0, the style value 7
    // and the strength value 9.
    EXPECT_EQ (call.size(), 12) << juce::JSON::toString (call, true); // after the interpreter and the tool
    EXPECT_EQ (call[0].toString(), root.getChildFile ("songs/take.wav").getFullPathName());
    EXPECT_EQ (call[7].toString(), "hard");
    EXPECT_EQ (call[9].toString(), "1.00");
    // One recorded line means one run, so the second TUNE started nothing and was not queued
    // either.
    EXPECT_EQ (juce::StringArray::fromLines (root.getChildFile ("tools/retune.py.calls").loadFileAsString().trim()).size(), 1);
    EXPECT_FALSE (lab.state.running);
    EXPECT_EQ (clip().file, "songs/_tuned_take_hard.wav");
    // The record remembers the untouched recording by its path relative to the project. The next
    // tuning reads its source from here, since the clip's file now names a tuned result.
    EXPECT_EQ (clip().tuning.getProperty ("source", {}).toString(), "songs/take.wav");
    EXPECT_EQ (clip().tuning.getProperty ("style", {}).toString(), "hard");
    EXPECT_EQ (clip().tuning.getProperty ("report", {}).toString(), "songs/_tuned_take_hard.report.json");
    EXPECT_EQ (studio.songSession.history.undoTexts.size(), depth + 1);
    EXPECT_TRUE (lab.state.tuned);
    EXPECT_TRUE (lab.state.report.isObject());
    EXPECT_EQ (statuses.strings.getLast(), "tuned Vocal: 3/5 notes - median 12.5c off - vocoder 40% - undo reverts");
    EXPECT_TRUE (lines().contains ("[ui] context-tune hard on Vocal -> songs/_tuned_take_hard.wav"));
    // Read back from disk, because the session's song in memory would look right even if nothing
    // had been saved.
    Song saved;
    ASSERT_TRUE (loadSong (studio.songSession.songFile, saved));
    EXPECT_EQ (saved.tracks[0].audioClips[0].file, "songs/_tuned_take_hard.wav") << "written at once";

    // Again in another style: from the recording, to a second pair of files.
    lab.runTune ("natural", 0.85f, true, "Bass", false);
    EXPECT_EQ (statuses.strings.getLast(), "context-tune: Vocal - natural - wet ears (fcpe) - guide Bass ...");
    finish();
    // The input is still take.wav and not the hard version the clip played. Tuning a tuned file
    // would stack one correction on another.
    EXPECT_EQ (lastCall()[0].toString(), root.getChildFile ("songs/take.wav").getFullPathName());
    EXPECT_EQ (clip().file, "songs/_tuned_take_natural.wav");
    EXPECT_EQ (clip().tuning.getProperty ("source", {}).toString(), "songs/take.wav");

    // One undo takes the last tuning back; the files stay.
    studio.songSession.undo();
    // The hard file was never overwritten, since natural wrote to its own name, so the clip that
    // undo brings back still has its audio.
    EXPECT_EQ (clip().file, "songs/_tuned_take_hard.wav");
    EXPECT_TRUE (root.getChildFile ("songs/_tuned_take_natural.wav").existsAsFile());
    studio.songSession.undo();
    EXPECT_EQ (clip().file, "songs/take.wav");
    EXPECT_TRUE (clip().tuning.isVoid());
}

TEST_F (TuneFixture, FailuresChangeNothingAndSayWhy)
{
    auto s = tuneSong();
    // Gives the bass a clip whose file does not exist. Its odd characters show later that the
    // error message repeats the clip's text unchanged.
    s.tracks[1].audioClips.push_back (clipOf ("/nowhere/$(touch x) 'a b'.wav"));
    openSong (s);
    const auto songBefore = studio.songSession.song;
    struct Case
    {
        const char* what;
        juce::String body;
        bool leaveOldFiles;
    };
    // Each case must fail for its own reason. The first writes no report and prints more than the
    // log line holds. The second writes nothing, although files with the right names already lie
    // there. The third writes no files and prints 2 MiB, far more than a pipe usually buffers, so
    // output that nobody takes up would block the tool until finish gives up.
    const Case cases[] {
        { "only the audio", "open(tuned, 'w').write('RIFF')\nprint('x' * 1000 + 'the tail')", false },
        { "nothing (old files of the same source and style are not its own)", "sys.exit(3)", true },
        { "a flood of 2 MiB", "sys.stdout.write('y' * (2 << 20) + 'the tail')", false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        tool (c.body);
        if (c.leaveOldFiles)
        {
            // Both expected outputs exist before the start, so finding them afterwards cannot
            // count as success.
            root.getChildFile ("songs/_tuned_take_hard.wav").replaceWithText ("old");
            root.getChildFile ("songs/_tuned_take_hard.report.json").replaceWithText ("{}");
        }
        errors.clear();
        activitySink().clearRecorded();
        lab.runTune ("hard", 1.0f, false, {}, false);
        finish();
        EXPECT_EQ (errors, juce::StringArray ({ "tune lab: FAILED - see activity" }));
        const auto line = lines().strings.getLast();
        EXPECT_TRUE (line.startsWith ("[ui] tune failed: ")) << line;
        // The prefix "[ui] tune failed: " has 18 characters, and at most 400 of the tool's output
        // may follow it.
        EXPECT_LE (line.length(), 18 + 400);
        if (c.body.contains ("tail"))
        {
            // When output is cut, its end is kept, because that is where a tool usually says what
            // went wrong. The trim allows for the newline that print adds.
            EXPECT_TRUE (line.trimEnd().endsWith ("the tail")) << line;
        }
        EXPECT_EQ (clip().file, "songs/take.wav");
        EXPECT_FALSE (lab.state.running);
    }
    // Three failed runs leave no undo step, not even an empty one.
    EXPECT_EQ (studio.songSession.history.undoTexts.size(), 0u);

    // A tool that hangs is killed past its 15 minutes and fails.
    tool ("import time\ntime.sleep(600)");
    // The script sleeps for ten real minutes, but nobody waits for it: the fake clock reaches the
    // limit and the test calls the polls by hand instead of using finish.
    lab.runTune ("hard", 1.0f, false, {}, false);
    ASSERT_EQ (scheduled.size(), 1u);
    // One millisecond short of the limit the poll must still ask for another. The single
    // millisecond added below reaches it, so the limit itself already counts as too long.
    clock.advance (TuneJob::limitMs - 1);
    auto poll = std::move (scheduled.back());
    scheduled.clear();
    poll();
    ASSERT_EQ (scheduled.size(), 1u) << "still running: polled again";
    clock.advance (1);
    errors.clear();
    poll = std::move (scheduled.back());
    scheduled.clear();
    poll();
    EXPECT_EQ (errors, juce::StringArray ({ "tune lab: FAILED - see activity" }));
    EXPECT_FALSE (studio.agent.tune.process.isRunning());

    // A missing source: after the song was saved, the error card names it as the clip does.
    rollTrack = 1;
    // Track 1 is the bass with the missing file. The run ends before a process starts, so no poll
    // is scheduled.
    errors.clear();
    lab.runTune ("hard", 1.0f, false, {}, false);
    EXPECT_EQ (errors, juce::StringArray ({ "tune lab: clip source missing: /nowhere/$(touch x) 'a b'.wav" }));
    EXPECT_TRUE (scheduled.empty());

    // No clip; no tool at all (the interpreter finds no file: it ends at once without files).
    auto noClip = tuneSong();
    noClip.tracks[0].audioClips.clear();
    openSong (noClip, "other");
    rollTrack = 0;
    lab.runTune ("hard", 1.0f, false, {}, false);
    // A track without a clip is reported as a plain status text, not as an error like the failures
    // above.
    EXPECT_EQ (statuses.strings.getLast(), "tune lab: this track has no audio clip");
    // Brings back a song with a usable clip, so that the missing tool is the one thing left to
    // stop the run.
    openSong (tuneSong());
    // No tool: named in one line and the status line, and nothing starts.
    root.getChildFile ("tools/retune.py").deleteFile();
    errors.clear();
    lab.runTune ("hard", 1.0f, false, {}, false);
    EXPECT_TRUE (scheduled.empty());
    EXPECT_FALSE (lab.state.running);
    EXPECT_EQ (statuses.strings.getLast(), "tune lab needs tools/retune.py, which this build does not ship");
    EXPECT_EQ (lines().strings.getLast(), "ERROR: tune lab needs tools/retune.py, which this build does not ship");
    EXPECT_EQ (clip().file, "songs/take.wav");
}

TEST_F (TuneFixture, AJobEndingWhileAnotherSongIsOpenAppliesNothing)
{
    openSong (tuneSong());
    tool (writesBoth);
    lab.runTune ("hard", 1.0f, false, {}, false);
    // The switch happens after the start and before the first poll. Both songs hold the same clip,
    // so the unchanged file checked below belongs to the newly opened one.
    openSong (tuneSong(), "other");
    finish();
    EXPECT_EQ (clip().file, "songs/take.wav");
    EXPECT_TRUE (lines().contains ("[ui] tune finished for demo - not applied (another song is open)"));
    EXPECT_FALSE (lab.state.running);
    EXPECT_TRUE (lab.state.report.isVoid());
}

TEST_F (TuneFixture, AReportThatIsNoObjectStillRepointsTheClip)
{
    openSong (tuneSong());
    // The report is valid JSON, but a list. Both files exist, so the job succeeds: the clip moves
    // on, the report stays void and the status line shows zeros for its figures.
    tool ("open(tuned, 'w').write('RIFF')\nopen(report, 'w').write('[1, 2]')");
    lab.runTune ("natural", 0.85f, false, {}, false);
    finish();
    EXPECT_EQ (clip().file, "songs/_tuned_take_natural.wav");
    EXPECT_TRUE (lab.state.report.isVoid());
    EXPECT_EQ (statuses.strings.getLast(), "tuned Vocal: 0/0 notes - median 0c off - vocoder 0% - undo reverts");
}

//==============================================================================
namespace
{
// The panel works on the lab's own state, so a test can set a field directly and see what a press
// changes in it. The hooks write to calls in place of tuning, which means that no press here
// starts a process.
struct PanelFixture : TuneFixture
{
    TunePanel panel { studio, lab.state };
    juce::StringArray calls;

    PanelFixture()
    {
        // The tests press at fixed pixels, so the size must stay at this value. Points on the
        // right are written as 900 minus their distance from the edge.
        panel.setSize (900, 256);
        panel.onTune = [this] (const juce::String& style, float strength, bool wet, const juce::String& guide, bool region)
        { calls.add ("tune " + style + " " + juce::String (strength, 2) + " " + juce::String ((int) wet) + " " + guide + " " + juce::String ((int) region)); };
        panel.onLive = [this] (bool on, float amount, float ms) { calls.add ("live " + juce::String ((int) on) + " " + juce::String (amount) + " " + juce::String (ms)); };
        panel.onHear = [this] (double b) { calls.add ("hear " + juce::String (b)); };
        panel.onClose = [this] { calls.add ("close"); };
    }

    // Painting does more than draw: it limits the scroll position and fills rowHits. A test has to
    // call this after changing the report or the scroll and before it reads or presses a row.
    juce::Image paint()
    {
        juce::Image image (juce::Image::ARGB, panel.getWidth(), panel.getHeight(), true);
        juce::Graphics g (image);
        panel.paint (g);
        if (const auto dir = juce::SystemStats::getEnvironmentVariable ("MIVODAW_SHOT_DIR", {}); dir.isNotEmpty())
        {
            juce::FileOutputStream out (juce::File (dir).getChildFile ("tunelab.png"));
            // JUCE opens an existing file for writing at its end, so the position is reset and the
            // old picture cut off before the new one is written.
            out.setPosition (0);
            out.truncate();
            juce::PNGImageFormat().writeImageToStream (image, out);
        }
        return image;
    }

    static juce::var reportOf (int notes)
    {
        auto* stats = new juce::DynamicObject();
        stats->setProperty ("corrected", notes);
        stats->setProperty ("events", notes + 2);
        juce::Array<juce::var> list;
        for (int i = 0; i < notes; ++i)
        {
            auto* n = new juce::DynamicObject();
            n->setProperty ("beat0", i * 2.0);
            // Sizes grow with the index and signs alternate, so sorting by size differs from
            // sorting by value. With 40 notes the last one, at beat 78, moves by -49 cents and is
            // the largest.
            n->setProperty ("cents_moved", i % 2 == 0 ? 10.0 + i : -(10.0 + i));
            n->setProperty ("sung", "A3");
            n->setProperty ("target_name", "A3");
            n->setProperty ("reason", "chord");
            list.add (juce::var (n));
        }
        auto* r = new juce::DynamicObject();
        r->setProperty ("stats", juce::var (stats));
        r->setProperty ("notes", list);
        return juce::var (r);
    }
};
} // namespace

TEST_F (PanelFixture, ChipsStrengthGuideAndLive)
{
    auto& s = lab.state;
    s.hasClip = true;
    s.guideNames = { "Bass", "Keys" };

    panel.pressAt ({ 310, 40 }); // T-PAIN
    EXPECT_EQ (s.style, 3);
    // Picking a style also sets its own strength, 1.0 here and 0.85 for NATURAL, replacing
    // whatever was set before.
    EXPECT_EQ (s.strength, 1.0f);
    panel.pressAt ({ 120, 40 }); // NATURAL
    EXPECT_EQ (s.style, 1);
    EXPECT_FLOAT_EQ (s.strength, 0.85f);
    // The strip lies between the two points tried next, and 99 is about its middle, hence 0.5. At
    // 13 and 184 a press falls outside and must leave the value alone.
    panel.pressAt ({ 99, 80 });
    EXPECT_FLOAT_EQ (s.strength, 0.5f);
    for (float x : { 13.0f, 184.0f })
    {
        panel.pressAt ({ x, 80 });
        EXPECT_FLOAT_EQ (s.strength, 0.5f) << x;
    }
    // A drag may go on past the end of the strip, and the strength then stops at 1.
    panel.dragTo ({ 100, 80 }, 400.0f);
    EXPECT_EQ (s.strength, 1.0f);

    juce::StringArray guides;
    for (int i = 0; i < 4; ++i)
    {
        // An index of -1 stands for the song's chords. Each press moves on by one, and after the
        // last guide it returns to -1: -1, 0, 1, -1.
        guides.add (s.guideIndex < 0 ? juce::String ("chords") : s.guideName());
        panel.pressAt ({ 330, 80 });
    }
    EXPECT_EQ (guides.joinIntoString (","), "chords,Bass,Keys,chords");

    // LIVE: the style's retune time.
    for (auto [style, ms] : { std::pair { 2, "4" }, std::pair { 3, "4" }, std::pair { 0, "40" }, std::pair { 1, "40" } })
    {
        s.style = style;
        // LIVE is a toggle, so it is switched off first to make each press turn it on. Styles 2
        // and 3 ask for 4 ms, styles 0 and 1 for 40.
        s.liveOn = false;
        calls.clear();
        panel.pressAt ({ 900 - 200, 80 });
        EXPECT_EQ (calls, juce::StringArray ({ "live 1 1 " + juce::String (ms) })) << style;
        EXPECT_TRUE (s.liveOn);
    }

    // TUNE with the chosen values; nothing while tuning or without a clip.
    s.style = 2;
    s.strength = 1.0f;
    s.guideIndex = 0;
    s.region = "b16-32";
    calls.clear();
    panel.pressAt ({ 900 - 200, 50 });
    EXPECT_EQ (calls, juce::StringArray ({ "tune hard 1.00 0 Bass 1" }));
    for (bool running : { true, false })
    {
        s.running = running;
        // The first round has a clip but is running, the second is idle but has no clip. Either
        // one alone must block TUNE.
        s.hasClip = ! running ? false : true;
        calls.clear();
        panel.pressAt ({ 900 - 200, 50 });
        EXPECT_TRUE (calls.isEmpty());
    }
    s.running = false;
    // The clip is still missing from the loop above, and closing has to work all the same.
    panel.pressAt ({ 900 - 25, 12 });
    EXPECT_EQ (calls, juce::StringArray ({ "close" }));
}

TEST_F (PanelFixture, ReportRowsScrollColoursAndHearing)
{
    auto& s = lab.state;
    s.report = reportOf (40);
    // Far past the end on purpose. Painting writes the limited value back to the state: 40 rows
    // less the 7 shown leaves 33.
    s.scroll = 999;
    paint();
    EXPECT_EQ (s.scroll, 33) << "8 rows fit, 7 show, the footer takes the eighth";
    EXPECT_EQ (panel.rowHits.size(), 7u);

    s.scroll = 0;
    paint();
    ASSERT_FALSE (panel.rowHits.empty());
    EXPECT_EQ (panel.rowHits[0].beat0, 78.0) << "biggest correction first";
    calls.clear();
    // The hit areas belong to the last paint. Row 1 is the second largest correction, 48 cents at
    // beat 76, and the press passes on that beat.
    panel.pressAt (panel.rowHits[1].area.getCentre().toFloat());
    EXPECT_EQ (calls, juce::StringArray ({ "hear " + juce::String (panel.rowHits[1].beat0) }));
    s.running = true; // a row click hears also while tuning
    calls.clear();
    panel.pressAt (panel.rowHits[1].area.getCentre().toFloat());
    EXPECT_EQ (calls.size(), 1);
    s.running = false;

    panel.wheelAt ({ 100, 150 }, -1.0f);
    // One wheel step moves three rows. The two steps back would reach -3, so the position has to
    // stop at 0.
    EXPECT_EQ (s.scroll, 3);
    panel.wheelAt ({ 100, 150 }, 1.0f);
    panel.wheelAt ({ 100, 150 }, 1.0f);
    EXPECT_EQ (s.scroll, 0);

    // The size of the move picks the colour, whatever its sign, but the reason goes first: a
    // guided note is violet even at 5 cents, and a held one stays faint even at 80.
    EXPECT_EQ (TunePanel::rowColour (10, "chord"), theme::textFaint);
    EXPECT_EQ (TunePanel::rowColour (30, "chord"), theme::accent);
    EXPECT_EQ (TunePanel::rowColour (-80, "chord"), theme::orange);
    EXPECT_EQ (TunePanel::rowColour (-80, "guide"), theme::violet);
    EXPECT_EQ (TunePanel::rowColour (5, "guide"), theme::violet);
    EXPECT_EQ (TunePanel::rowColour (-80, "held (vibrato)"), theme::textFaint);
    // The sign gives the side to draw on. 200 cents in a width of 110 gives 55, half of it, and
    // -200 gives its mirror image.
    EXPECT_EQ (TunePanel::barLength (200, 110), 55.0f);
    EXPECT_EQ (TunePanel::barLength (-200, 110), -55.0f);
}

TEST_F (PanelFixture, TheRefreshReadsTheTrackAndTheLoop)
{
    auto s = tuneSong();
    SongFx retune;
    // The lab recognises LIVE by an effect with this id on the track, so opening it must show the
    // switch as on.
    retune.id = "fx_retune";
    s.tracks[0].fx.push_back (retune);
    openSong (s);
    studio.engine.loopStart = 16;
    studio.engine.loopEnd = 32;
    // Left over from a song with more guides. This one offers just Bass, so the refresh has to
    // fall back to -1, the chords.
    lab.state.guideIndex = 5;
    ASSERT_TRUE (lab.openLab());
    EXPECT_EQ (lab.state.region, "b16-32");
    EXPECT_TRUE (lab.state.liveOn);
    EXPECT_FALSE (lab.state.tuned);
    EXPECT_EQ (lab.state.guideIndex, -1);
    EXPECT_TRUE (statuses.strings.getLast().startsWith ("tune lab: style chips then TUNE"));
    studio.engine.loopStart = -1;
    // A refresh alone must follow the changed loop; the lab does not need to be opened again.
    lab.refresh();
    EXPECT_EQ (lab.state.region, "");

    // The picture: a report with rows, the REGION chip on.
    lab.state.report = reportOf (12);
    lab.state.region = "b16-32";
    const auto image = paint();
    EXPECT_NE (image.getPixelAt (540, 80), image.getPixelAt (540, 95)) << "the REGION chip is drawn";

    studio.songSession.song.tracks.clear(); // a song without tracks
    statuses.clear();
    // The lab is still open from above. Clearing the flag first means that the last check shows a
    // failed openLab leaving it shut.
    lab.open = false;
    EXPECT_FALSE (lab.openLab());
    EXPECT_EQ (statuses, juce::StringArray ({ "tune lab: no tracks" }));
    EXPECT_FALSE (lab.open);
}

// The jam's mic seat: the follow tool's command line from the jam's facts,
// MIC on at the jam's current beat or left to its first phrase, a start that
// fails turning MIC off, and a stop that ends the ear's own process group
// while another process naming the same file lives on.
#include "TestSupport.h"
#include "base/ActivitySink.h"
#include "base/ChildProcess.h"
#include "ears/AudioEar.h"
#include "studio/StudioTestSupport.h"
#include <gtest/gtest.h>
#include <csignal>

namespace mivodaw::test
{
namespace
{
// Records its arguments, starts a "recorder" holding the take's path that
// writes its pid, and waits.
const char* fakeFollow = R"PY(
import json, os, subprocess, sys, time
root = os.environ["MIVODAW_ROOT"]
with open(os.path.join(root, "ear_args.json"), "w") as f:
    json.dump(sys.argv[1:], f)
rec = subprocess.Popen([sys.executable, "-c", "import time; time.sleep(120)", sys.argv[1]])
with open(os.path.join(root, "recorder.pid"), "w") as f:
    f.write(str(rec.pid))
time.sleep(120)
)PY";

// The ear is driven here with real child processes in a scratch project, where a small Python
// script usually stands in for the follow tool. The fixture ties the ear's hooks to plain members,
// so a test sets the jam's facts and the clock by assignment and counts how often MIC was turned
// off. What the ear did is read from its last command, its take file, the job in the studio's
// agent link and the recorded activity lines. A start launches the tool, a poll notices that it
// ended by itself, and a stop ends it with the processes it started.
bool alive (int pid)
{
    // Signal 0 delivers nothing and only asks whether the pid exists. Zero and negative numbers
    // are refused first, since kill() takes them as process groups, and 0 is what an unwritten pid
    // file reads as.
    if (pid <= 0 || ::kill (pid, 0) != 0)
        return false;
    // A process that has ended but was not yet reaped still answers kill(), so its state letter is
    // read too. It follows the program's name in brackets, and that name may itself hold a
    // bracket, hence the last one: "812 (python3) Z 1" leaves "Z 1", which counts as dead.
    const auto stat = juce::File ("/proc/" + juce::String (pid) + "/stat").loadFileAsString();
    return ! stat.fromLastOccurrenceOf (")", false, false).trimStart().startsWith ("Z");
}

// The members build on each other from the top down and are destroyed in reverse, so the ear goes
// before the studio it refers to.
struct AudioEarTest : ::testing::Test
{
    juce::File root = makeProjectRoot();
    studio::Studio studio { base::ProjectPaths { root } };
    ears::AudioEar ear { studio, root };
    ears::JamEarFacts jam;
    juce::uint32 now = 50000;
    int micOffs = 0;

    AudioEarTest()
    {
        // The sink is shared by the tests of one process; lines left by an earlier one could
        // satisfy a search here.
        activitySink().clearRecorded();
        root.getChildFile ("tools").createDirectory();
        root.getChildFile ("tools/audio_follow.py").replaceWithText (fakeFollow);
        jam.running = true;
        jam.humanFile = root.getChildFile ("songs/.jamlive_ipc/human.jsonl");
        // The facts are fetched through the hook on each call, so a test can change jam after the
        // ear has been built.
        ear.seat.facts = [this] { return jam; };
        ear.nowMs = [this] { return now; };
        ear.seat.micOff = [this] { ++micOffs; };
    }
    // Ends the ear after a failed assertion as well; otherwise the script and its recorder would
    // sleep on for up to two minutes.
    ~AudioEarTest() override { ear.stop(); }

    // The word after the flag in the last command. For a missing flag indexOf gives -1, so the
    // first word comes back and the comparison fails without reading out of range.
    juce::String arg (const juce::String& flag) const { return ear.lastCommand[ear.lastCommand.indexOf (flag) + 1]; }
};
} // namespace

TEST_F (AudioEarTest, TheCommandLineCarriesTheJamsTempoOffsetAndLimit)
{
    struct Case
    {
        double bpm, seconds, offset;
        const char *tempo, *at, *limit;
    };
    // The limits fit the expected seconds plus 12, with a floor of 22: 64 gives 76.0, 6 would give
    // 18 and is raised to 22.0, and 10 lands exactly on 22.0. A length of 0 means it is not known,
    // and gives an hour.
    for (const auto& c : { Case { 120.0, 64.0, 0.0, "120.00", "0.000", "76.0" }, Case { 93.5, 6.0, 2.25, "93.50", "2.250", "22.0" },
                           Case { 120.0, 0.0, 0.0, "120.00", "0.000", "3600.0" }, Case { 120.0, 10.0, 0.0, "120.00", "0.000", "22.0" } })
    {
        jam.bpm = c.bpm;
        jam.expectedSeconds = c.seconds;
        const auto a = ears::audioEarCommand (root, root.getChildFile ("songs/.jamlive_ipc/mic_take.wav"), jam, c.offset);
        // The interpreter is plain python3 as long as the project has no .venv/bin/python; the
        // tests below create one and it is taken instead.
        EXPECT_EQ (a.joinIntoString (" "), "python3 " + root.getChildFile ("tools/audio_follow.py").getFullPathName() + " "
                                                + root.getChildFile ("songs/.jamlive_ipc/mic_take.wav").getFullPathName()
                                                + " --record default --bpm " + c.tempo + " --offset-beat " + c.at + " --out "
                                                + jam.humanFile.getFullPathName() + " --max-sec " + c.limit);
    }
}

TEST_F (AudioEarTest, MicWaitsForTheFirstPhraseAndThenJoinsAtTheJamsBeat)
{
    // The ear needs a running jam and a first phrase. Each is tried without the other before both
    // hold, and an empty last command shows that nothing was launched.
    ear.toggle (true);
    EXPECT_TRUE (ear.lastCommand.isEmpty()) << "before the first phrase the phrase starts the ear";
    jam.running = false;
    jam.firstPhraseMs = now - 10000;
    ear.toggle (true);
    EXPECT_TRUE (ear.lastCommand.isEmpty()) << "no jam, no ear";

    jam.running = true;
    ear.toggle (true);
    // The offset comes from the fixture's clock, which stands still, so the beat is exact however
    // slowly the test runs.
    EXPECT_EQ (arg ("--offset-beat"), "20.000") << "10 s at 120 bpm";
    EXPECT_TRUE (studio.agentLink().earJob.isRunning());
    bool said = false;
    for (const auto& l : activitySink().recorded())
        said = said || (l.role == 3 && l.text == "the band hears the room - mic ear on" && l.extras[0] == "ears");
    EXPECT_TRUE (said);
    ear.toggle (false);
    EXPECT_FALSE (studio.agentLink().earJob.isRunning());
    ear.toggle (false); // twice: harmless
    ear.stop();
    EXPECT_EQ (ear.micTakeFile, juce::File());
}

TEST_F (AudioEarTest, AStopEndsTheEarsGroupButNotAnotherProcessNamingTheSameFile)
{
    const auto take = root.getChildFile ("songs/.jamlive_ipc/mic_take.wav");
    // Its command line names the take just as the recorder's does, so a stop that searched for
    // processes by file name would end this one too.
    base::ChildProcess bystander;
    ASSERT_TRUE (bystander.start ({ "python3", "-c", "import time; time.sleep(120)", take.getFullPathName() }, base::ChildProcess::Output::nullDevice));
    ear.start (0.0);
    const auto pidFile = root.getChildFile ("recorder.pid");
    const auto end = juce::Time::getMillisecondCounter() + 30000;
    // The pid file is the sign that the recorder is up, as the script writes it only after
    // starting it. If it never comes, the pid reads 0 and the assertion below fails.
    while (pidFile.loadFileAsString().getIntValue() <= 0 && juce::Time::getMillisecondCounter() < end)
        juce::Thread::sleep (10);
    const int recorder = pidFile.loadFileAsString().getIntValue();
    ASSERT_TRUE (alive (recorder));
    ear.stop();
    // The recorder is the ear's grandchild, so its end may show a little after stop() returns;
    // hence a short wait and not an immediate check.
    const auto gone = juce::Time::getMillisecondCounter() + 5000;
    while (alive (recorder) && juce::Time::getMillisecondCounter() < gone)
        juce::Thread::sleep (10);
    EXPECT_FALSE (alive (recorder)) << "the recorder the ear started ends with it";
    EXPECT_TRUE (bystander.isRunning()) << "a process that only names the same file lives on";
    bystander.kill();
}

TEST_F (AudioEarTest, AnEarThatCannotStartTurnsMicOff)
{
    root.getChildFile (".venv/bin").createDirectory();
    // The file exists, so it is chosen as the interpreter, but it is plain text without execute
    // permission and cannot be launched.
    root.getChildFile (".venv/bin/python").replaceWithText ("not a program");
    ear.start (0.0);
    EXPECT_TRUE (activitySink().recordedTexts().contains ("ERROR: the audio ear would not start - it needs "
                                                          + root.getChildFile (".venv/bin/python").getFullPathName()
                                                          + ", which is not here - MIC is off"))
        << activitySink().recordedTexts().joinIntoString ("\n");
    // start() turns MIC off by itself here; no poll is needed when nothing was launched.
    EXPECT_EQ (micOffs, 1);
    EXPECT_EQ (ear.micTakeFile, juce::File());
}

// The shipped follow tool on a machine without arecord (the search path an
// empty folder): it says so and exits, and the next look turns MIC off with
// its words, once.
TEST_F (AudioEarTest, WithoutArecordTheEarSaysSoInOneLineAndMicGoesOff)
{
    for (const char* tool : { "tools/audio_follow.py", "tools/toolkit.py" })
        ASSERT_TRUE (sourceRoot().getChildFile (tool).copyFileTo (root.getChildFile (tool)));
    const auto python = juce::File ("/usr/bin/python3").getLinkedTarget();
    ASSERT_TRUE (python.existsAsFile());
    root.getChildFile (".venv/bin").createDirectory();
    // Gives the ear an interpreter it finds by its full path, so Python still starts once the
    // search path holds nothing.
    ASSERT_TRUE (python.createSymbolicLink (root.getChildFile (".venv/bin/python"), true));
    const auto empty = root.getChildFile ("empty_path");
    empty.createDirectory();
    // Must be set before the start, because the child inherits the environment as it is at launch.
    ScopedEnv path ("PATH", empty.getFullPathName().toRawUTF8());

    ear.start (0.0);
    ASSERT_NE (ear.micTakeFile, juce::File()) << "the tool itself starts";
    EXPECT_EQ (micOffs, 0);
    auto& process = studio.agentLink().earJob;
    // Waiting on the job tells the ear nothing: MIC goes off only when the ear is polled, which is
    // why the count was still 0 after the start.
    ASSERT_TRUE (process.waitForExit (60000));

    ear.poll();
    const auto lines = activitySink().recordedTexts();
    EXPECT_TRUE (lines.contains ("ERROR: the audio ear stopped: error: arecord is not installed - MIC is off"))
        << lines.joinIntoString ("\n");
    EXPECT_EQ (micOffs, 1);
    EXPECT_EQ (ear.micTakeFile, juce::File());
    ear.poll();
    EXPECT_EQ (micOffs, 1); // said once
}

TEST (AudioEarLines, TheLineOfAnEarThatEndedByItself)
{
    // Exit code 0 is the normal end at the time limit and is not worded as an error. Otherwise the
    // tool's own words are quoted whole, colons included and the line end trimmed, and a silent
    // tool is described by its exit code.
    EXPECT_EQ (ears::AudioEar::endedLine (0, ""), "[ui] the audio ear's recording time is up - MIC is off");
    EXPECT_EQ (ears::AudioEar::endedLine (1, "error: no capture device: arecord: main:830: audio open error: No such file or directory\n"),
               "ERROR: the audio ear stopped: error: no capture device: arecord: main:830: audio open error: No such file or directory"
               " - MIC is off");
    EXPECT_EQ (ears::AudioEar::endedLine (9, ""), "ERROR: the audio ear stopped: it exited with code 9 and said nothing - MIC is off");
}
} // namespace mivodaw::test

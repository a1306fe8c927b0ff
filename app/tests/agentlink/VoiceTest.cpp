// Voice input: the recorder's and server's argument vectors, the warm-up
// rules, the gestures on a fake clock, the tick over synthetic PCM, and the
// slices' exchange with a scripted server.
#include "FakeTools.h"
#include "agentlink/VoiceCommands.h"
#include "agentlink/VoiceEar.h"
#include <gtest/gtest.h>
#include <juce_events/juce_events.h>
#include <unistd.h>

using namespace mivodaw;
using namespace mivodaw::test;

TEST (VoiceCommands, TheRecorderTable)
{
    // The space and the quote in the path, like the shell characters in the source name below,
    // must arrive as one unchanged argument each, since the command is a vector and not a shell
    // line.
    const juce::File take ("/ipc/it's here/voice_take.raw");
    // Replaces the check for installed programs. The list is captured by value because the
    // returned lambda outlives the parameter.
    auto only = [] (juce::StringArray present) { return [present] (const juce::File& f) { return present.contains (f.getFullPathName()); }; };
    struct Case { juce::StringArray present; juce::String source; juce::StringArray argv; juce::String label; bool toFile; };
    // The order of preference is parec, arecord, ffmpeg. Only parec uses the source, and an empty
    // one drops both the --device argument and the arrow in the label. The first two write raw
    // audio to stdout, so the child's output is sent to the take; ffmpeg opens the take itself, so
    // its output is discarded.
    const Case cases[] = {
        { { "/usr/bin/parec", "/usr/bin/arecord" }, "alsa_input.usb-Mic's 'pro'; rm -rf",
          { "/usr/bin/parec", "--format=s16le", "--rate=16000", "--channels=1", "--latency-msec=40", "--device=alsa_input.usb-Mic's 'pro'; rm -rf" },
          "parec <- alsa_input.usb-Mic's 'pro'; rm -rf", true },
        { { "/usr/bin/parec" }, "", { "/usr/bin/parec", "--format=s16le", "--rate=16000", "--channels=1", "--latency-msec=40" }, "parec", true },
        { { "/usr/bin/arecord" }, "x", { "/usr/bin/arecord", "-q", "-t", "raw", "-f", "S16_LE", "-r", "16000", "-c", "1" }, "arecord", true },
        { {}, "x", { "ffmpeg", "-nostdin", "-loglevel", "quiet", "-f", "pulse", "-i", "default", "-ac", "1", "-ar", "16000", "-f", "s16le", "-y",
                     take.getFullPathName() }, "ffmpeg", false },
    };
    for (auto& c : cases)
    {
        const auto cmd = voiceRecorderCommand (take, only (c.present), [&] { return c.source; });
        EXPECT_EQ (cmd.argv, c.argv) << c.label;
        EXPECT_EQ (cmd.label, c.label);
        EXPECT_EQ (cmd.outputFile, c.toFile ? take : juce::File());
        EXPECT_EQ (cmd.output, c.toFile ? base::ChildProcess::Output::fileTruncated : base::ChildProcess::Output::nullDevice);
    }
}

TEST (VoiceCommands, TheRecorderTruncatesTheTakeItWritesTo)
{
    FakeRoot f;
    const auto take = f.root.getChildFile ("agent/ipc/voice_take.raw");
    // Old text is put there first, so a recorder that appended would leave it in front of "new"
    // and fail the comparison.
    take.replaceWithText ("old audio that must go");
    RecorderCommand c;
    c.argv = { "/bin/echo", "new" };
    c.output = base::ChildProcess::Output::fileTruncated;
    c.outputFile = take;
    base::ChildProcess p;
    ASSERT_TRUE (startRecorder (p, c));
    ASSERT_TRUE (p.waitForExit (10000));
    EXPECT_EQ (take.loadFileAsString(), "new\n");
}

TEST (VoiceCommands, TheServerGetsItsIdleTimeAndAppendsItsLog)
{
    FakeRoot f;
    const auto ipc = f.root.getChildFile ("agent/ipc");
    // The fake server prints the idle time it was given and exits, so each start leaves one line
    // in the log to compare.
    f.writeTool ("voice_dictate.py", "print('idle=' + os.environ.get('MIVODAW_STT_IDLE_S', '?'))");
    EXPECT_EQ (voiceServerCommand (f.root, ipc), argList ({ "python3", f.tool ("voice_dictate.py").getFullPathName(), "--serve", "--dir", ipc.getFullPathName() }));

    // A set value is passed on as it is; an empty one and the null case both end up as 86400
    // seconds, one day. Three lines in the log at the end also prove that a later start does not
    // wipe what an earlier one wrote.
    for (const char* value : std::initializer_list<const char*> { "600", "", nullptr })
    {
        std::unique_ptr<ScopedEnv> env;
        if (value != nullptr)
            env = std::make_unique<ScopedEnv> ("MIVODAW_STT_IDLE_S", value);
        else
            env = std::make_unique<ScopedEnv> ("MIVODAW_STT_IDLE_S", nullptr);
        base::ChildProcess server;
        ASSERT_TRUE (startVoiceServer (server, f.root, ipc));
        EXPECT_FALSE (startVoiceServer (server, f.root, ipc) && server.isRunning()); // one at a time
        // The child writes the log, so it must have exited before the log is read or the variable
        // changes for the next round.
        ASSERT_TRUE (server.waitForExit (20000));
    }
    EXPECT_EQ (ipc.getChildFile ("voice_ear.log").loadFileAsString(), "idle=600\nidle=86400\nidle=86400\n");
    base::ChildProcess none;
    EXPECT_FALSE (startVoiceServer (none, juce::File(), ipc));
}

TEST (VoiceCommands, PrewarmRulesAndMessageRouting)
{
    struct Case { PrewarmFacts facts; bool warm; };
    auto facts = [] (bool set, const char* v, bool used, bool take) { PrewarmFacts p; p.prewarmSet = set; p.prewarm = v; p.voiceUsed = used; p.takeLeft = take; return p; };
    // These three start from facts that would all speak for warming and change a single flag, so a
    // false result can only come from that flag.
    PrewarmFacts sandbox = facts (true, "1", true, true);
    sandbox.sandbox = true;
    PrewarmFacts on = facts (true, "1", true, true);
    on.voiceOn = true;
    PrewarmFacts noRoot = facts (true, "1", true, true);
    noRoot.rootEmpty = true;
    // With the setting absent, earlier use or a leftover take is enough to warm. "0" forbids it
    // even with both, "1" forces it with neither, and another value such as "yes" counts as if
    // nothing were set.
    const Case cases[] = {
        { facts (false, "", false, false), false }, { facts (false, "", true, false), true }, { facts (false, "", false, true), true },
        { facts (true, "0", true, true), false },   { facts (true, "1", false, false), true }, { facts (true, "yes", false, false), false },
        { facts (true, "yes", true, false), true }, { sandbox, false }, { on, false }, { noRoot, false },
    };
    for (auto& c : cases)
        EXPECT_EQ (shouldPrewarm (c.facts), c.warm) << c.facts.prewarm << c.facts.voiceUsed << c.facts.takeLeft;

    auto r = routeVoiceMessage ("[voice] ear: parec");
    EXPECT_EQ (r.shortForm, "ear: parec");
    EXPECT_TRUE (r.toTranscript);
    r = routeVoiceMessage ("[voice] warming the ear in the background - the mic will be instant");
    EXPECT_FALSE (r.toTranscript);
    EXPECT_EQ (routeVoiceMessage ("no prefix").shortForm, "");
}

namespace
{
// Drives the ear without a microphone or real time: each callback records into a list, the clock
// moves only when a test moves it, and jobs are queued but not run. A slice therefore stays
// pending until a test passes a result to handleResult itself.
struct EarTest : ::testing::Test
{
    ScopedEnv fake { "MIVODAW_VOICE_FAKEREC", "1" };
    FakeRoot f;
    // Built from f, so it has to be declared after it.
    juce::File ipc = f.root.getChildFile ("agent/ipc");
    std::uint32_t clock = 1000;
    VoiceEar ear;
    juce::StringArray messages, partials, words;
    juce::Array<int> commits;
    std::vector<std::function<void()>> jobs;
    int states = 0;

    void SetUp() override
    {
        f.writeTool ("voice_dictate.py", "");
        ear.root = f.root;
        ear.ipcDir = ipc;
        ear.nowMs = [this] { return clock; };
        ear.launchJob = [this] (std::function<void()> j) { jobs.push_back (std::move (j)); };
        ear.onMessage = [this] (const juce::String& m) { messages.add (m); };
        ear.onPartial = [this] (const juce::String& t) { partials.add (t); };
        ear.onWords = [this] (int id, const juce::String& t) { words.add (juce::String (id) + ":" + t); };
        ear.onCommit = [this] (int id) { commits.add (id); };
        ear.onStateChanged = [this] { ++states; };
    }

    // Switching voice on may have started a server process; it must not outlive the test's folder.
    void TearDown() override { ear.sttServer.kill(); }

    // One tick of 41 ms with that much audio appended (amplitude 0 is silence).
    void tick (int amplitude, int bytes = 1312)
    {
        // 1312 bytes are 656 samples of 16 bits, which at 16000 per second is 41 ms, the same step
        // the clock takes below. Passing 0 bytes lets time go by while the take does not grow,
        // which is how the stall tests work.
        juce::MemoryBlock pcm ((size_t) bytes, true);
        auto* s = static_cast<std::int16_t*> (pcm.getData());
        for (int i = 0; i < bytes / 2; ++i)
            s[i] = (std::int16_t) (amplitude * std::sin (i * 0.3));
        // The audio has to be in the take and the clock moved on before the ear ticks, because the
        // tick judges both what is new in the file and how much time has passed.
        ear.takeFile.appendData (pcm.getData(), pcm.getSize());
        clock += 41;
        ear.tick();
    }
};
} // namespace

TEST_F (EarTest, GesturesOnAFakeClock)
{
    // A 200 ms click toggles; its hold check finds no press.
    ear.pressed();
    // The hold check is handed the press it belongs to, so that time is kept before the release
    // and click are played.
    const auto press = ear.pressTime;
    clock += 200;
    ear.released();
    ear.clicked();
    EXPECT_TRUE (ear.voiceOn);
    // 200 + 160 = 360 ms after the press, the moment at which the hold check is due.
    clock += 160;
    ear.holdCheck (press, false);
    EXPECT_TRUE (ear.voiceOn);
    ear.clicked();
    EXPECT_FALSE (ear.voiceOn);

    // Held for 2 s: on at 360 ms, off at the release, its click swallowed.
    ear.pressed();
    const auto hold = ear.pressTime;
    clock += 360;
    ear.holdCheck (hold, true);
    EXPECT_TRUE (ear.voiceOn);
    EXPECT_TRUE (ear.holdMode);
    clock += 1640;
    ear.released();
    // The button still sends a click after a long press. If it were not swallowed it would toggle
    // voice straight back on. The flag is used up by that one click, so the next one counts again.
    ear.clicked();
    EXPECT_FALSE (ear.voiceOn);
    EXPECT_FALSE (ear.swallowClick);

    // A click while slices are pending cancels them, and late results are dropped.
    ear.pendingSlices = 2;
    // Taken before the cancel, so the result handed in below carries the generation that the
    // cancelled slices were sent under.
    const int gen = ear.generation;
    messages.clear();
    ear.pressed();
    ear.released();
    ear.clicked();
    EXPECT_EQ (messages, juce::StringArray ({ "[voice] cancelled" }));
    EXPECT_EQ (ear.pendingSlices, 0);
    EXPECT_FALSE (ear.voiceOn);
    ear.handleResult ({ 5, gen, true, true, "late words", {} });
    EXPECT_TRUE (words.isEmpty());

    // A hold while slices are pending does not talk.
    ear.pendingSlices = 1;
    ear.pressed();
    clock += 400;
    ear.holdCheck (ear.pressTime, true);
    EXPECT_FALSE (ear.voiceOn);
}

TEST_F (EarTest, SwitchingOnGreetsMarksAndResets)
{
    ear.setVoiceMode (true);
    EXPECT_TRUE (ear.voiceOn);
    EXPECT_EQ (ear.vadState, 1);
    EXPECT_TRUE (ear.timerRunning);
    // The label after "ear:" is empty here because the fake recorder gives none.
    EXPECT_EQ (messages[0], "[voice] ear: ");
    EXPECT_TRUE (messages[1].startsWith ("[voice] voice mode ON - warming the ear"));
    EXPECT_TRUE (juce::File (juce::SystemStats::getEnvironmentVariable ("HOME", {})).getChildFile (".config/mivodaw/voice_used").existsAsFile());
    EXPECT_TRUE (ear.takeFile.existsAsFile());
    ear.setVoiceMode (false);
    EXPECT_EQ (messages.strings.getLast(), "[voice] voice mode off");
    ear.sttServer.waitForExit (20000);

    // With no root the click is ignored without a word: neither the state nor the messages change.
    ear.root = juce::File();
    messages.clear();
    ear.clicked();
    EXPECT_FALSE (ear.voiceOn);
    EXPECT_TRUE (messages.isEmpty());
}

TEST_F (EarTest, OnsetEndAndCut)
{
    ear.setVoiceMode (true);
    // 30 ticks are 39360 bytes. The onset reaches back 24000 bytes, so the take must already hold
    // more than that for the start computed below to fall inside it.
    for (int i = 0; i < 30; ++i)
        tick (0);

    // Four loud ticks and a quiet one start nothing.
    for (int i = 0; i < 4; ++i)
        tick (8000);
    // The quiet tick breaks the run, so the count towards the five loud ticks needed for an onset
    // starts again.
    tick (0);
    EXPECT_EQ (ear.vadState, 1);

    const auto before = ear.takeFile.getSize();
    for (int i = 0; i < 5; ++i)
        tick (8000);
    EXPECT_EQ (ear.vadState, 2);
    // The utterance starts 24000 bytes, or 0.75 s at 32000 bytes per second, before the end of the
    // first loud tick, so the beginning of the first word is not lost.
    EXPECT_EQ (ear.uttStart, before + 1312 - 24000);

    // Interim at 8 ticks after the onset.
    for (int i = 0; i < 8; ++i)
        tick (8000);
    EXPECT_EQ (jobs.size(), 1u);
    EXPECT_EQ (ear.inFlightId, 1);
    // The "gen" of a request is the slice's number, not the ear's generation. Interims ask for
    // beam 1, the final below for beam 5.
    const auto req = juce::JSON::parse (ipc.getChildFile ("voice_req.json").loadFileAsString());
    EXPECT_EQ ((int) req["gen"], 1);
    EXPECT_EQ ((int) req["beam"], 1);
    EXPECT_EQ ((int) req["rate"], 16000);

    // 26 quiet ticks end it with a final slice even while the interim is unanswered.
    for (int i = 0; i < 25; ++i)
        tick (0);
    EXPECT_EQ (ear.vadState, 2);
    tick (0);
    EXPECT_EQ (ear.vadState, 1);
    EXPECT_EQ (commits, juce::Array<int> ({ 2 }));
    EXPECT_EQ ((int) juce::JSON::parse (ipc.getChildFile ("voice_req.json").loadFileAsString())["beam"], 5);
    const auto slice = ipc.getChildFile ("voice_utt_2.raw");
    EXPECT_EQ (slice.getSize(), ear.takeFile.getSize() - (before + 1312 - 24000));
    // The interim and the final both count, since neither job has been run.
    EXPECT_EQ (ear.pendingSlices, 2);

    // Speech without a pause is cut once the utterance passes 704000 bytes.
    ear.inFlightId = -1;
    for (int i = 0; i < 5; ++i)
        tick (8000);
    ASSERT_EQ (ear.vadState, 2);
    const auto start = ear.uttStart;
    // Bounds the loop if no cut comes: 1000 ticks are 1312000 bytes, while the cut is due after
    // 704000 bytes, 22 s of audio.
    int guard = 0;
    while (ear.uttStart == start && guard++ < 1000)
    {
        ear.inFlightId = -1;
        tick (8000);
    }
    // Size is checked once per tick, so the cut may overshoot by one tick's audio at most. The
    // next utterance begins exactly where the last one ended and the state stays at speaking, so
    // no audio is lost between them.
    EXPECT_GT (ear.takeFile.getSize() - start, VoiceEar::cutSpeaking);
    EXPECT_LE (ear.takeFile.getSize() - start, VoiceEar::cutSpeaking + 1312);
    EXPECT_EQ (ear.uttStart, ear.takeFile.getSize());
    EXPECT_EQ (ear.vadState, 2);
    ear.setVoiceMode (false);
}

TEST_F (EarTest, RecycleSilenceWarningAndNoStallWithAFakeRecorder)
{
    ear.setVoiceMode (true);
    // 90 ticks add nothing and the last 10 add a single zero sample each, so the silence warning
    // has to come from a take that hardly grows.
    for (int i = 0; i < 100; ++i)
        tick (0, i < 90 ? 0 : 2); // nothing grows for 3.7 s: no stall under the fake recorder
    EXPECT_TRUE (messages.contains ("[voice] the mic is silent - check the input device and its level (Settings > Audio & MIDI)"));
    EXPECT_TRUE (ear.voiceOn);

    // Growing the file with truncate fills it with zeros, which takes it past the recycle limit
    // without writing all that audio.
    ASSERT_EQ (::truncate (ear.takeFile.getFullPathName().toRawUTF8(), VoiceEar::recycleBytes + 1), 0);
    messages.clear();
    tick (0, 2);
    EXPECT_TRUE (ear.voiceOn);
    EXPECT_LT (ear.takeFile.getSize(), 10);
    // The scan position must go back along with the file; an old offset would lie beyond the end
    // of the emptied take.
    EXPECT_EQ (ear.scanPos, 0);
    EXPECT_TRUE (messages.isEmpty());
    ear.setVoiceMode (false);
}

TEST_F (EarTest, AStalledRecorderIsRestartedOnceThenGivenUp)
{
    // Overrides the fixture's fake recorder setting for this test, because stalls are not acted on
    // under it.
    ScopedEnv real ("MIVODAW_VOICE_FAKEREC", nullptr);
    int starts = 0;
    bool startWorks = true;
    ear.startRecorder = [&] { ++starts; ear.recorderLabel = "arecord"; ear.takeFile.replaceWithText (""); return startWorks; }; // a new, empty take
    ear.setVoiceMode (true);
    tick (0);
    // 60 ticks without growth are 2460 ms, enough for one restart but not for giving up. The two
    // starts counted are the one from switching on and the reconnect.
    for (int i = 0; i < 60; ++i)
        tick (0, 0);
    EXPECT_TRUE (messages.contains ("[voice] the ear stalled - reconnected (arecord)"));
    EXPECT_EQ (starts, 2);
    for (int i = 0; i < 60 && ear.voiceOn; ++i)
        tick (0, 0);
    EXPECT_FALSE (ear.voiceOn);
    EXPECT_EQ (messages.strings.getLast(), "[voice] the recorder keeps dying - voice mode off (is another app holding the mic?)");

    startWorks = false;
    messages.clear();
    ear.setVoiceMode (true);
    // A failed start says this one line and no greeting, and leaves voice off.
    EXPECT_EQ (messages, juce::StringArray ({ "[voice] could not start the mic (parec/arecord/ffmpeg missing?)" }));
    EXPECT_FALSE (ear.voiceOn);
}

TEST_F (EarTest, AScriptedServerDrivesTheWords)
{
    ear.setVoiceMode (true);
    // One second of silence, so that the slices cut below lie within the take.
    ear.takeFile.appendData (juce::MemoryBlock (32000, true).getData(), 32000);
    // A scripted server: answers each request with its words.
    auto answer = [&] (int gen, const juce::String& json)
    {
        ipc.getChildFile ("voice_res.json").replaceWithText ("{\"gen\": " + juce::String (gen) + ", " + json + "}");
    };

    ear.sendSlice (0, 16000, false);
    answer (1, "\"text\": \"  hello wor \"");
    // Run directly on this thread instead of through the queue. The job removes both its slice and
    // the answer it has read, so neither is left for the next request.
    auto r = VoiceEar::runSliceJob ({ 1, ear.generation, false, ipc.getChildFile ("voice_utt_1.raw"), f.root, ipc });
    EXPECT_FALSE (ipc.getChildFile ("voice_utt_1.raw").exists());
    EXPECT_FALSE (ipc.getChildFile ("voice_res.json").exists());
    ear.handleResult (r);
    EXPECT_EQ (partials, juce::StringArray ({ "hello wor" }));

    ear.sendSlice (0, 32000, true);
    // The commit is reported when the final is sent, before any words exist; the words follow
    // later under the same number.
    EXPECT_EQ (commits, juce::Array<int> ({ 2 }));
    EXPECT_EQ (ipc.getChildFile ("voice_utt_2.raw").getSize(), 32000);
    answer (2, "\"text\": \"hello world\"");
    ear.handleResult (VoiceEar::runSliceJob ({ 2, ear.generation, true, ipc.getChildFile ("voice_utt_2.raw"), f.root, ipc }));
    EXPECT_EQ (words, juce::StringArray ({ "2:hello world" }));

    // An interim that comes back after its utterance's final is ignored; an error is said for a final only.
    ear.handleResult ({ 1, ear.generation, false, true, "stale", {} });
    EXPECT_EQ (partials.size(), 1);
    ear.sendSlice (0, 100, true);
    answer (3, "\"error\": \"model busy\"");
    ear.handleResult (VoiceEar::runSliceJob ({ 3, ear.generation, true, ipc.getChildFile ("voice_utt_3.raw"), f.root, ipc }));
    EXPECT_EQ (messages.strings.getLast(), "[voice] model busy");
    // Words are still reported for the failed final, only empty, so number 3 does not stay open
    // after its commit.
    EXPECT_EQ (words.strings.getLast(), "3:");

    // The server answered a newer request: this one leaves at once (and, final, runs the one-shot).
    answer (9, "\"text\": \"newer\"");
    // The tool prints a line of chatter before its JSON, which the one-shot has to skip; the text
    // is trimmed as well.
    f.writeTool ("voice_dictate.py", "print('loading'); print(json.dumps({'text': ' one shot '}))");
    r = VoiceEar::runSliceJob ({ 4, ear.generation, true, ipc.getChildFile ("voice_utt_4.raw"), f.root, ipc }, 30000, 6000);
    EXPECT_TRUE (r.ok);
    EXPECT_EQ (r.text, "one shot");
    ear.setVoiceMode (false);
}

TEST_F (EarTest, WithoutAServerInterimsGiveUpSilentlyAndFinalsRunTheOneShot)
{
    f.writeTool ("voice_dictate.py", "print('no json here')");
    const auto slice = ipc.getChildFile ("voice_utt_7.raw");
    slice.replaceWithText ("pcm");
    // A file of the same name with .wav beside the slice has to be cleaned up along with it.
    ipc.getChildFile ("voice_utt_7.wav").replaceWithText ("left by the tool");

    const auto began = juce::Time::getMillisecondCounter();
    auto r = VoiceEar::runSliceJob ({ 7, 0, false, slice, f.root, ipc }, 600, 300);
    // The interim waits out its time for an answer, then fails with an empty error and without
    // calling the tool, so the user hears nothing of it.
    EXPECT_GE (juce::Time::getMillisecondCounter() - began, 300u);
    EXPECT_FALSE (r.ok);
    EXPECT_EQ (r.error, "");
    EXPECT_FALSE (slice.exists());
    EXPECT_FALSE (ipc.getChildFile ("voice_utt_7.wav").exists());
    EXPECT_EQ (f.calls().size(), 0);

    // The job before deleted the slice, so it is written again.
    slice.replaceWithText ("pcm");
    r = VoiceEar::runSliceJob ({ 7, 0, true, slice, f.root, ipc }, 300, 300);
    EXPECT_EQ (r.error, "[voice] transcriber said nothing parseable");
    EXPECT_EQ (f.calls()[0], argList ({ "voice_dictate.py", "--raw", slice.getFullPathName() }));

    // A Python under the root's .venv is used for the one-shot. This one is plain text and cannot
    // be run, which gives a different error from a tool that ran but printed no JSON.
    const auto noPython = f.root.getChildFile (".venv/bin/python");
    noPython.getParentDirectory().createDirectory();
    noPython.replaceWithText ("not a program");
    r = VoiceEar::runSliceJob ({ 7, 0, true, slice, f.root, ipc }, 100, 100);
    EXPECT_EQ (r.error, "[voice] could not run voice_dictate.py");
}

TEST_F (EarTest, ASliceJobPostsItsResultOnlyWhileTheEarLives)
{
    // Here the job runs on a thread of its own, so its result has to come back through the message
    // loop.
    ear.launchJob = [] (std::function<void()> j) { std::thread (std::move (j)).detach(); };
    ear.setVoiceMode (true);
    ear.takeFile.appendData (juce::MemoryBlock (3200, true).getData(), 3200);
    ear.sendSlice (0, 3200, true);
    ipc.getChildFile ("voice_res.json").replaceWithText ("{\"gen\": 1, \"text\": \"posted\"}");
    // Dispatches messages so that the posted result can arrive: up to 300 rounds of 20 ms, about 6
    // s, ending as soon as words appear.
    for (int i = 0; i < 300 && words.isEmpty(); ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (words, juce::StringArray ({ "1:posted" }));
    EXPECT_EQ (ear.pendingSlices, 0);
    ear.setVoiceMode (false);
    EXPECT_FALSE (ear.timerRunning);
}

TEST_F (EarTest, SliceOfATakeCutShortIsNotSent)
{
    // The take ends before the slice's end (truncated under the ear): no
    // half slice goes to the server, the user hears why, nothing is pending.
    ear.setVoiceMode (true);
    for (int i = 0; i < 3; ++i)
        tick (0);
    const auto size = ear.takeFile.getSize();
    messages.clear();
    ear.sendSlice (0, size + 4096, true);
    EXPECT_FALSE (ipc.getChildFile ("voice_utt_1.raw").exists());
    EXPECT_TRUE (messages.contains ("[voice] could not slice the take (disk?)"));
    EXPECT_EQ (ear.pendingSlices, 0);

    // The refused slice has used up number 1, so this one, ending exactly at the end of the take,
    // is number 2.
    ear.sendSlice (0, size, true);
    EXPECT_EQ (ipc.getChildFile ("voice_utt_2.raw").getSize(), size);
    EXPECT_EQ (ear.pendingSlices, 1);
}

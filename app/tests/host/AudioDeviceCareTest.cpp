// Device healing, graph-rate following, capture source and buffer size,
// against a juce::AudioDeviceManager that holds a fake device type, with pactl
// answered by a fake command runner.
#include "TestSupport.h"
#include "base/UiSettings.h"
#include "base/ActivitySink.h"
#include "host/AudioDeviceCare.h"
#include <gtest/gtest.h>
#include <atomic>
#include <map>

using namespace mivodaw;
using mivodaw::test::ScopedEnv;

namespace
{
struct FakeDevice : juce::AudioIODevice
{
    FakeDevice (const juce::String& name, bool opens) : juce::AudioIODevice (name, "Fake"), opens (opens) {}

    juce::StringArray getOutputChannelNames() override { return { "L", "R" }; }
    juce::StringArray getInputChannelNames() override { return {}; }
    juce::Array<double> getAvailableSampleRates() override { return { 44100.0, 48000.0 }; }
    juce::Array<int> getAvailableBufferSizes() override { return { 256, 512 }; }
    int getDefaultBufferSize() override { return 512; }

    juce::String open (const juce::BigInteger&, const juce::BigInteger& outs, double rate, int buffer) override
    {
        // JUCE takes a non-empty string as the failure text and an empty one as success. Returning
        // here leaves isOpenNow false and the other fields as they were.
        if (! opens)
            return "device busy";
        // Stored as asked, with no check against the offered lists. The manager has already
        // replaced a rate or size that the device does not offer by the time it calls this.
        outputs = outs;
        sampleRate = rate;
        bufferSize = buffer;
        isOpenNow = true;
        return {};
    }
    void close() override { isOpenNow = false; }
    bool isOpen() override { return isOpenNow; }
    void start (juce::AudioIODeviceCallback* cb) override
    {
        callback = cb;
        // A JUCE callback must be told about the device before it is used, and start() may be
        // given null, hence the test.
        if (cb != nullptr)
            cb->audioDeviceAboutToStart (this);
    }
    void stop() override
    {
        // The callback is told before it is forgotten. A second stop() finds null and does
        // nothing, and isPlaying() turns false because it looks at this same pointer.
        if (callback != nullptr)
            callback->audioDeviceStopped();
        callback = nullptr;
    }
    bool isPlaying() override { return callback != nullptr; }
    juce::String getLastError() override { return {}; }
    int getCurrentBufferSizeSamples() override { return bufferSize; }
    double getCurrentSampleRate() override { return sampleRate; }
    int getCurrentBitDepth() override { return 32; }
    juce::BigInteger getActiveOutputChannels() const override { return outputs; }
    juce::BigInteger getActiveInputChannels() const override { return {}; }
    int getOutputLatencyInSamples() override { return 0; }
    int getInputLatencyInSamples() override { return 0; }

    bool opens;
    bool isOpenNow = false;
    double sampleRate = 48000.0;
    int bufferSize = 512;
    juce::BigInteger outputs;
    juce::AudioIODeviceCallback* callback = nullptr;
};

// A device type whose names are fixed at construction. A name can be missing in two ways: one in
// `failing` is listed and created but refuses to open, while one outside `outputs` gets no device
// at all.
struct FakeType : juce::AudioIODeviceType
{
    FakeType (juce::StringArray outs, juce::StringArray failing)
        : juce::AudioIODeviceType ("Fake"), outputs (std::move (outs)), failing (std::move (failing)) {}

    void scanForDevices() override { ++scans; }
    juce::StringArray getDeviceNames (bool wantInputNames) const override { return wantInputNames ? juce::StringArray() : outputs; }
    int getDefaultDeviceIndex (bool) const override { return 0; }
    // -1 is JUCE's answer for "not in the list". Inputs always get it, as this type has none.
    int getIndexOfDevice (juce::AudioIODevice* d, bool asInput) const override { return asInput || d == nullptr ? -1 : outputs.indexOf (d->getName()); }
    bool hasSeparateInputsAndOutputs() const override { return true; }
    juce::AudioIODevice* createDevice (const juce::String& out, const juce::String&) override
    {
        if (! outputs.contains (out))
            return nullptr;
        // The caller owns the new device. The flag is inverted: being in the failing list means
        // opens == false.
        return new FakeDevice (out, ! failing.contains (out));
    }

    juce::StringArray outputs, failing;
    int scans = 0;
};

// Answers commands from a table instead of starting processes, and records each call together with
// its standard-error flag so that tests can check what was asked and how.
struct FakeRunner : CommandRunner
{
    std::map<juce::String, juce::String> answers; // command line -> output; absent = cannot start
    juce::StringArray calls;
    juce::Array<bool> withStdErr;

    std::function<void()> onRun; // called first, on the caller's thread

    CommandOutcome run (const juce::StringArray& argv, int, bool includeStdErr) override
    {
        if (onRun)
            onRun();
        // The key is the arguments joined by single spaces, so { "/opt/fake/pactl", "info" } is
        // looked up as "/opt/fake/pactl info". The program path is part of the key and must match
        // exactly.
        const auto key = argv.joinIntoString (" ");
        // Recorded before the lookup, so a command without an answer is counted too.
        calls.add (key);
        withStdErr.add (includeStdErr);
        CommandOutcome out;
        if (auto it = answers.find (key); it != answers.end())
        {
            out.started = out.finished = true;
            out.exitCode = 0;
            out.output = it->second;
        }
        return out;
    }
};

// The hooks made here point back into this fixture. An AudioDeviceCare built inside a test body is
// destroyed before these members, so the hooks never outlive what they write to.
struct CareTest : ::testing::Test
{
    juce::AudioDeviceManager manager;
    // Not owned: the manager holds the type, and this pointer stays usable for as long as the
    // manager does.
    FakeType* type = nullptr;
    std::shared_ptr<FakeRunner> runner = std::make_shared<FakeRunner>();
    juce::StringArray uiLines, activity;
    juce::String lastGood;
    // Keeps values from the surrounding shell from steering the rate tests. A test that needs a
    // value sets its own ScopedEnv in an inner scope.
    ScopedEnv rate { "MIVODAW_RATE", nullptr }, snap { "MIVODAW_SNAPSHOT", nullptr };

    // Call this before anything makes the manager look for devices. JUCE creates the platform's
    // own types while its list of types is empty, and real hardware would then enter the test.
    void makeType (juce::StringArray outs, juce::StringArray failing = {})
    {
        auto t = std::make_unique<FakeType> (std::move (outs), std::move (failing));
        type = t.get();
        manager.addAudioDeviceType (std::move (t));
    }

    std::unique_ptr<AudioDeviceCare> makeCare()
    {
        AudioDeviceCare::Hooks hooks;
        hooks.logLine = [this] (const juce::String& l) { uiLines.add (l); };
        hooks.addActivity = [this] (const juce::String& l) { activity.add (l); };
        hooks.lastGoodOutput = [this] { return lastGood; };
        // Runs the probe inside the launching call, so runner->calls is complete when that call
        // returns. The resulting rate change still goes through the message queue, which is why
        // tests pump for it.
        hooks.launch = [] (std::function<void()> job) { job(); };
        return std::make_unique<AudioDeviceCare> (manager, hooks, runner, "/opt/fake/pactl");
    }

    // The ASSERT macros need a void function and leave just this helper when they fail. The
    // calling test goes on.
    void openOutput (const juce::String& name, double sr = 48000.0, int buffer = 256)
    {
        auto setup = manager.getAudioDeviceSetup();
        setup.outputDeviceName = name;
        setup.sampleRate = sr;
        setup.bufferSize = buffer;
        // Lets the manager fill in the channel mask that FakeDevice::open() receives as `outs`.
        setup.useDefaultOutputChannels = true;
        ASSERT_EQ (manager.setAudioDeviceSetup (setup, true), "");
        ASSERT_NE (manager.getCurrentAudioDevice(), nullptr);
    }

    // Runs the message loop in slices of 10 ms, so the default 200 rounds wait about two seconds
    // at most. Running out of rounds is silent; the expectation after the call has to catch it.
    void pumpUntil (std::function<bool()> done, int rounds = 200)
    {
        for (int i = 0; i < rounds && ! done(); ++i)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    }
};

// The rate differs from the 48000 that openOutput() uses by default, so applying it shows up as a
// switch. The version number in the second line must not be taken for a rate.
const char* const pactlInfo =
    "Server String: /run/user/1000/pulse/native\n"
    "Server Name: PulseAudio (on PipeWire 0.3.65)\n"
    "Default Sample Specification: float32le 2ch 44100Hz\n"
    "Default Channel Map: front-left,front-right\n";
} // namespace

TEST (AudioHealing, candidateOrder)
{
    const juce::StringArray names { "Default ALSA Output", "pipewire", "hw:1" };
    // The last good output leads even when it is not among the names. Next come names containing
    // "pipewire", then the rest, both groups in their listed order.
    EXPECT_EQ (healCandidates ("last", names), juce::StringArray ({ "last", "pipewire", "Default ALSA Output", "hw:1" }));
    // An empty last good output adds no entry.
    EXPECT_EQ (healCandidates ({}, names), juce::StringArray ({ "pipewire", "Default ALSA Output", "hw:1" }));
    // "hw:1" moves to the front and is not repeated at its old place.
    EXPECT_EQ (healCandidates ("hw:1", names), juce::StringArray ({ "hw:1", "pipewire", "Default ALSA Output" }));
    EXPECT_EQ (healCandidates ("last", {}), juce::StringArray ("last"));
    // The match on "pipewire" ignores case and works anywhere in the name, so both spellings pass
    // "sysdefault" while keeping their order between themselves.
    EXPECT_EQ (healCandidates ("x", { "PipeWire Sound Server", "sysdefault", "PIPEWIRE default" }),
               juce::StringArray ({ "x", "PipeWire Sound Server", "PIPEWIRE default", "sysdefault" }));
}

TEST_F (CareTest, deadOutputHealsToTheFirstCandidateThatOpens)
{
    makeType ({ "Default ALSA Output", "pipewire", "hw:1" });
    lastGood = "USB Headset"; // unplugged: not among the names
    auto care = makeCare();
    // No device has been opened yet, and that is the state the healing treats as dead.
    ASSERT_EQ (manager.getCurrentAudioDevice(), nullptr);

    EXPECT_EQ (care->healDeadAudioOutput(), "pipewire");
    EXPECT_EQ (activity, juce::StringArray ("audio output was dead (device unplugged / save-time storm) - healed to 'pipewire'"));
    ASSERT_NE (manager.getCurrentAudioDevice(), nullptr);
    EXPECT_EQ (manager.getAudioDeviceSetup().outputDeviceName, "pipewire");
    EXPECT_GE (type->scans, 1);

    // Alive now: nothing more.
    EXPECT_EQ (care->healDeadAudioOutput(), "");
    // The count stays at one, so a call that finds a living device adds no line.
    EXPECT_EQ (activity.size(), 1);
}

TEST_F (CareTest, lastGoodOutputComesFirstAndFailuresMoveOn)
{
    // The candidates are tried as hw:1, pipewire, Default ALSA Output. The first two refuse to
    // open, so the third is the result, and the failed attempts leave no lines of their own.
    makeType ({ "Default ALSA Output", "pipewire", "hw:1" }, { "hw:1", "pipewire" });
    lastGood = "hw:1";
    auto care = makeCare();
    EXPECT_EQ (care->healDeadAudioOutput(), "Default ALSA Output");
    EXPECT_EQ (activity, juce::StringArray ("audio output was dead (device unplugged / save-time storm) - healed to 'Default ALSA Output'"));
}

TEST_F (CareTest, nothingOpensNothingIsSaid)
{
    // The single candidate is listed but refuses to open, so the healing runs out of names and
    // returns an empty string.
    makeType ({ "pipewire" }, { "pipewire" });
    auto care = makeCare();
    EXPECT_EQ (care->healDeadAudioOutput(), "");
    EXPECT_TRUE (activity.isEmpty());
    EXPECT_TRUE (uiLines.isEmpty());
}

TEST_F (CareTest, rateSwitchTable)
{
    makeType ({ "pipewire", "hw:1" });
    openOutput ("pipewire");
    auto care = makeCare();

    {
        ScopedEnv r ("MIVODAW_RATE", "0");
        care->healDeviceRateToGraph();
    }
    {
        // A value that is set but unusable changes nothing and does not fall back to asking pactl:
        // the call list is still empty after these three blocks.
        ScopedEnv r ("MIVODAW_RATE", "500");
        care->healDeviceRateToGraph();
    }
    {
        ScopedEnv r ("MIVODAW_RATE", "abc"); // no digits reads as 0: off
        care->healDeviceRateToGraph();
    }
    EXPECT_TRUE (uiLines.isEmpty());
    EXPECT_TRUE (runner->calls.isEmpty());

    {
        // No pumping is needed here: a rate from the environment is applied within the call,
        // unlike one that comes from the probe.
        ScopedEnv r ("MIVODAW_RATE", "44100");
        care->healDeviceRateToGraph();
    }
    EXPECT_TRUE (runner->calls.isEmpty()); // applied at once, pactl not asked
    EXPECT_EQ (uiLines, juce::StringArray ("[ui] device rate 48000 -> 44100 (PipeWire graph rate - resampler off)"));
    EXPECT_EQ (manager.getCurrentAudioDevice()->getCurrentSampleRate(), 44100.0);
}

TEST_F (CareTest, graphRateIsOnlyAppliedToAPipeWireOutputThatOffersIt)
{
    makeType ({ "pipewire", "hw:1" });
    openOutput ("hw:1");
    auto care = makeCare();
    // The device runs at 48000 and does offer 44100, so its name alone is what rules the change
    // out.
    EXPECT_FALSE (care->applyGraphRate (44100)); // not PipeWire
    // The same care object is used on: it looks at the manager's current device on each call and
    // not at the one present when it was built.
    openOutput ("pipewire");
    EXPECT_FALSE (care->applyGraphRate (96000)); // not offered
    EXPECT_FALSE (care->applyGraphRate (48000)); // already there
    EXPECT_FALSE (care->applyGraphRate (200000)); // out of range
    EXPECT_TRUE (uiLines.isEmpty());
}

TEST_F (CareTest, unsetRateAsksPactlAndAppliesOnTheMessageThread)
{
    makeType ({ "pipewire" });
    openOutput ("pipewire");
    runner->answers["/opt/fake/pactl info"] = pactlInfo;
    auto care = makeCare();
    care->healDeviceRateToGraph();
    EXPECT_EQ (runner->calls, juce::StringArray ("/opt/fake/pactl info"));
    // The probe has already run, but its result waits in the message queue until the loop turns.
    pumpUntil ([&] { return ! uiLines.isEmpty(); });
    EXPECT_EQ (uiLines, juce::StringArray ("[ui] device rate 48000 -> 44100 (PipeWire graph rate - resampler off)"));
}

// The program's own launcher: the probe runs on a thread of its own (one
// that answers at once, as with pactl missing, may end before the launching
// call returns) and the rate still lands on the message thread.
TEST_F (CareTest, theDefaultLauncherProbesOffTheMessageThreadAndAppliesOnIt)
{
    makeType ({ "pipewire" });
    openOutput ("pipewire");
    runner->answers["/opt/fake/pactl info"] = pactlInfo;
    // Starts as true so that a probe that never ran fails the check below instead of passing it.
    std::atomic<bool> probedOnMessageThread { true };
    runner->onRun = [&] { probedOnMessageThread = juce::MessageManager::getInstance()->isThisTheMessageThread(); };
    // `launch` stays unset, which selects the built-in launcher in place of the inline one from
    // makeCare().
    AudioDeviceCare::Hooks hooks;
    hooks.logLine = [this] (const juce::String& l) { uiLines.add (l); };
    AudioDeviceCare care (manager, hooks, runner, "/opt/fake/pactl");
    care.healDeviceRateToGraph();
    pumpUntil ([&] { return ! uiLines.isEmpty(); }, 3000); // a thread of its own: a busy machine may start it late
    EXPECT_FALSE (probedOnMessageThread.load());
    EXPECT_EQ (uiLines, juce::StringArray ("[ui] device rate 48000 -> 44100 (PipeWire graph rate - resampler off)"));
    EXPECT_EQ (manager.getCurrentAudioDevice()->getCurrentSampleRate(), 44100.0);
}

TEST_F (CareTest, probeResultIsDroppedWhenTheOwnerIsGone)
{
    makeType ({ "pipewire" });
    openOutput ("pipewire");
    runner->answers["/opt/fake/pactl info"] = pactlInfo;
    // The temporary dies at the end of this statement, after the inline probe has queued its
    // result but before the message loop can deliver it.
    makeCare()->healDeviceRateToGraph(); // destroyed right away
    // Gives the queued result its chance to arrive. Without this the checks below would pass even
    // if it were still applied.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_TRUE (uiLines.isEmpty());
    EXPECT_EQ (manager.getCurrentAudioDevice()->getCurrentSampleRate(), 48000.0);
}

TEST_F (CareTest, snapshotModeLeavesTheRateAlone)
{
    makeType ({ "pipewire" });
    openOutput ("pipewire");
    // The rate alone would switch the device at once, as in rateSwitchTable, so the empty log
    // shows that snapshot mode takes precedence.
    ScopedEnv s ("MIVODAW_SNAPSHOT", "1"), r ("MIVODAW_RATE", "44100");
    makeCare()->healDeviceRateToGraph();
    EXPECT_TRUE (uiLines.isEmpty());
}

TEST (AudioHealing, pactlRateParsing)
{
    EXPECT_EQ (parseGraphRate (pactlInfo), 44100);
    EXPECT_EQ (parseGraphRate ("Default Sample Specification: s16le 2ch 48000Hz"), 48000);
    // A specification without an "Hz" entry gives 0, the value for "no rate found".
    EXPECT_EQ (parseGraphRate ("Default Sample Specification: s16le 2ch"), 0);
    // The line has to carry the full "Default Sample Specification" label; a similar one is
    // ignored.
    EXPECT_EQ (parseGraphRate ("Sample Specification: s16le 2ch 96000Hz"), 0);
    // With two matching lines the result is the second line's 22050, not the 32000 of the first.
    EXPECT_EQ (parseGraphRate ("Default Sample Specification: 1Hz 2Hz 32000Hz\nDefault Sample Specification: x 22050Hz"), 22050);
    EXPECT_EQ (parseGraphRate (""), 0);
}

TEST (AudioHealing, captureSourceSkipsMonitors)
{
    FakeRunner r;
    // In PulseAudio naming, a ".monitor" source records what an output plays, not a microphone.
    // Getting one as the default sends the search on to the source list.
    r.answers["/usr/bin/pactl get-default-source"] = "alsa_output.pci-0000_00_1f.3.analog-stereo.monitor\n";
    r.answers["/usr/bin/pactl list short sources"] =
        "0\talsa_output.pci-0000_00_1f.3.analog-stereo.monitor\tPipeWire\ts32le 2ch 48000Hz\tSUSPENDED\n"
        "1\talsa_input.usb-mic.mono-fallback\tPipeWire\ts16le 1ch 48000Hz\tRUNNING\n";
    // The name is the second column of the list. Row 0 is a monitor, so row 1 supplies the result.
    EXPECT_EQ (findCaptureSource (r), "alsa_input.usb-mic.mono-fallback");
    // Neither query wants standard error: an error text is not a source name.
    EXPECT_EQ (r.withStdErr, juce::Array<bool> ({ false, false }));

    FakeRunner direct;
    direct.answers["/usr/bin/pactl get-default-source"] = "  alsa_input.pci.analog-stereo \n";
    // The surrounding blanks and the newline are trimmed, and a usable default ends the search
    // after one command.
    EXPECT_EQ (findCaptureSource (direct), "alsa_input.pci.analog-stereo");
    EXPECT_EQ (direct.calls.size(), 1);

    FakeRunner onlyMonitors;
    onlyMonitors.answers["/usr/bin/pactl get-default-source"] = "";
    // Columns may be parted by spaces as well as tabs. The second row has a number but no name, so
    // it is passed over and nothing remains.
    onlyMonitors.answers["/usr/bin/pactl list short sources"] = "0 a.monitor x\n1\n";
    EXPECT_EQ (findCaptureSource (onlyMonitors), "");

    FakeRunner missing;
    EXPECT_EQ (findCaptureSource (missing), "");
}

TEST_F (CareTest, bufferLineSaysWhatTheDeviceActuallyRuns)
{
    makeType ({ "pipewire" });
    openOutput ("pipewire", 48000.0, 256);
    auto care = makeCare();
    care->setAudioBuffer (512);
    // 1024 is not in FakeDevice's list, so JUCE falls back to the device's default of 512. The log
    // line is built from the size read back afterwards, not from the request.
    care->setAudioBuffer (1024); // not offered: the device keeps another size
    EXPECT_EQ (uiLines, juce::StringArray ({ "[ui] audio buffer -> 512 samples",
                                             "[ui] audio buffer 1024 refused - device kept 512 samples" }));
}

TEST (AudioHealing, bufferMenuEntries)
{
    // The argument is the current size; the entry equal to it carries the tick.
    const auto entries = audioBufferMenuEntries (512);
    ASSERT_EQ (entries.size(), 5u);
    juce::StringArray captions;
    for (auto& e : entries)
        captions.add (e.caption);
    EXPECT_EQ (captions, juce::StringArray ({ "128 samples", "256 samples", "512 samples",
                                              "1024 samples  (battery-safe)", "2048 samples  (battery-safe)" }));
    EXPECT_TRUE (entries[2].ticked);
    EXPECT_FALSE (entries[0].ticked || entries[1].ticked || entries[3].ticked || entries[4].ticked);
}

TEST (CommandRunnerTest, missingProgramIsNotStartedAndARealOneIsRead)
{
    CommandRunner r;
    // An absolute path that does not exist and, below, a bare name that no search finds both count
    // as not started.
    EXPECT_FALSE (r.run ({ "/nonexistent/pactl", "info" }, 500, true).started);
    EXPECT_FALSE (r.run ({ "no-such-program-mivodaw", "x" }, 500, true).started);
    // The exit code 3 does not make the run a failure: it still counts as started and finished.
    // With standard error left out, "oops" is missing from the output.
    const auto out = r.run ({ "/bin/sh", "-c", "echo hello; echo oops >&2; exit 3" }, 4000, false);
    EXPECT_TRUE (out.started);
    EXPECT_TRUE (out.finished);
    EXPECT_EQ (out.exitCode, 3);
    EXPECT_EQ (out.output, "hello\n");
}

TEST_F (CareTest, defaultHooksUseTheSettingsFileAndTheActivitySink)
{
    const auto home = test::makeTempFolder ("home");
    // Must come before the care object saves anything: the settings file is found through HOME,
    // and the user's own would be written otherwise.
    ScopedEnv homeEnv ("HOME", home.getFullPathName().toRawUTF8());
    // The sink is shared by the whole process, so lines from earlier tests would upset the count
    // below. It is cleared again at the end for the tests that follow.
    activitySink().clearRecorded();
    makeType ({ "Default ALSA Output", "pipewire", "hw:1" });
    // Empty hooks select the defaults: the last good output goes through the UI settings, and both
    // kinds of line go to the activity sink.
    AudioDeviceCare care (manager, {}, runner, "/opt/fake/pactl");

    openOutput ("hw:1");
    care.rememberLastGoodOutput();
    EXPECT_EQ (getUiSetting ("lastGoodAudioOut", {}), "hw:1");

    manager.closeAudioDevice();
    // Without the remembered name "pipewire" would have come first, so this result shows that the
    // setting was read back.
    EXPECT_EQ (care.healDeadAudioOutput(), "hw:1"); // the remembered output comes first
    care.setAudioBuffer (256);
    const auto lines = activitySink().recorded();
    ASSERT_EQ (lines.size(), 2u);
    EXPECT_EQ (lines[0].text, "audio output was dead (device unplugged / save-time storm) - healed to 'hw:1'");
    // Healing reports through addActivity and the buffer change through logLine. The flag tells
    // the two routes apart in the shared sink.
    EXPECT_FALSE (lines[0].viaLogLine);
    EXPECT_EQ (lines[1].text, "[ui] audio buffer -> 256 samples");
    EXPECT_TRUE (lines[1].viaLogLine);
    activitySink().clearRecorded();
}

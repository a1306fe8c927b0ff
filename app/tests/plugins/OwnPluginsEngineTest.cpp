// The SFZ instrument, the spectral voice, the retuner, the CLAP and amp-model
// slots and the ears tap played through the engine, and the crash guard
// around a hosted plug-in's own code.
#include "EnginePluginSupport.h"
#include "plugins/PluginFlight.h"
#include "plugins/clap/ClapPlugin.h"
#include "plugins/ears/EarsTapPlugin.h"
#include "plugins/nam/NamPlugin.h"
#include "plugins/retune/RetunePlugin.h"
#include "plugins/sfz/SfzInstrumentPlugin.h"
#include "plugins/spectral/SpectralVoicePlugin.h"
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace mivodaw;
using namespace mivodaw::test;

namespace
{
double ownPitchOf (const juce::AudioBuffer<float>& b, double fromSeconds, double toSeconds, double rate = 44100.0)
{
    const int start = static_cast<int> (fromSeconds * rate);
    return fundamentalHz (b.getReadPointer (0, start), static_cast<int> ((toSeconds - fromSeconds) * rate), rate);
}

float ownPeakBetween (const juce::AudioBuffer<float>& b, double fromSeconds, double toSeconds, double rate = 44100.0)
{
    const int start = static_cast<int> (fromSeconds * rate);
    return b.getMagnitude (0, start, static_cast<int> ((toSeconds - fromSeconds) * rate));
}

void expectBitExact (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    ASSERT_EQ (a.getNumSamples(), b.getNumSamples());
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < a.getNumSamples(); ++i)
            ASSERT_EQ (a.getSample (c, i), b.getSample (c, i)) << c << " " << i;
}

// A project root whose plugins/clap holds the test bundle as "gain.clap".
struct ClapProject
{
    ClapProject() : rootEnv ("MIVODAW_ROOT", root.getFullPathName().toRawUTF8())
    {
        root.getChildFile ("plugins/clap").createDirectory();
        testClapBundle().copyFileTo (bundle);
    }
    juce::File root = makeTempFolder ("clapproject");
    juce::File bundle = root.getChildFile ("plugins/clap/gain.clap");
    ScopedEnv rootEnv;
};

juce::File guardFile (const juce::String& name) { return pluginGuardFolder().getChildFile (name); }
} // namespace

//==============================================================================
TEST_F (PluginEngineFixture, SfzInstrumentPlaysAGeneratedProgramThroughTheEngine)
{
    const auto folder = makeTempFolder ("sfzprog");
    writeSineWav (folder.getChildFile ("tone.wav"), 220.0, 2.0, 44100.0, 0.5f);
    const auto program = folder.getChildFile ("tone.sfz");
    program.replaceWithText ("<region> sample=tone.wav pitch_keycenter=57 lokey=0 hikey=127 ampeg_release=0.01\n");

    makeEdit();
    auto sfz = insert<SfzInstrumentPlugin> (track (0), "sfzInstrument", { { "sfz", program.getFullPathName() } }, 0);
    ASSERT_NE (sfz, nullptr);
    addNotes (track (0), { { 69, 1.0, 1.0, 127 } }, 2.0); // 0.5 s .. 1 s, an octave above the key centre
    const auto full = render (1.5);
    EXPECT_LT (ownPeakBetween (full, 0.0, 0.49), 1.0e-6f);
    EXPECT_NEAR (ownPitchOf (full, 0.6, 0.95), 440.0, 1.0);
    const float level = ownPeakBetween (full, 0.6, 0.95);
    EXPECT_GT (level, 0.1f);
    EXPECT_LT (ownPeakBetween (full, 1.1, 1.49), 1.0e-3f); // released

    sfz->gainDb = -6.0206f;
    const auto quieter = render (1.5);
    EXPECT_NEAR (ownPeakBetween (quieter, 0.6, 0.95) / level, 0.5f, 0.01f);

    // A program that does not load says so once and plays nothing.
    sfz->sfzPath = folder.getChildFile ("missing.sfz").getFullPathName();
    StderrCapture err;
    const auto silent = render (1.5);
    render (0.2);
    const auto text = err.text();
    const std::string line = "[sfz] LOAD FAILED " + folder.getChildFile ("missing.sfz").getFullPathName().toStdString();
    EXPECT_NE (text.find (line), std::string::npos) << text;
    EXPECT_EQ (silent.getMagnitude (0, 0, silent.getNumSamples()), 0.0f);
}

//==============================================================================
TEST_F (PluginEngineFixture, SpectralVoiceReplaysACapturedNoteThroughTheEngine)
{
    const auto folder = makeTempFolder ("capture");
    const auto capture = folder.getChildFile ("take.json");
    capture.replaceWithText (R"({"tracks":{"partials":[
        {"start":0,"len":2,"pitch":69,"vel":0.8,"sp":{"peak":0.5,"bend":[[0,0],[2,0]],"gain":[[0,1],[2,1]]}}]}})");

    makeEdit();
    auto voice = insert<SpectralVoicePlugin> (track (0), "spectralVoice", { { "capture", capture.getFullPathName() } }, 0);
    addNotes (track (0), { { 69, 0.0, 1.5, 102 }, { 72, 2.0, 0.5 } }, 2.0);
    const auto out = render (1.5);
    EXPECT_NEAR (ownPitchOf (out, 0.1, 0.6), 440.0, 1.0);
    // peak 0.5 x the captured gain 1 x (102/127 / 0.8): about 0.5
    EXPECT_NEAR (ownPeakBetween (out, 0.1, 0.6), 0.5f * (102.0f / 127.0f) / 0.8f, 0.01f);
    EXPECT_LT (ownPeakBetween (out, 0.80, 0.99), 1.0e-4f); // faded out 4 ms after its note ended at 0.75 s
    // No captured C5 near beat 2: a blip that is gone a quarter beat later.
    EXPECT_GT (ownPeakBetween (out, 1.0, 1.1), 0.05f);
    EXPECT_LT (ownPeakBetween (out, 1.2, 1.49), 1.0e-6f);
    EXPECT_EQ (voice->getEngine().getLoadedReference(), capture.getFullPathName());
}

//==============================================================================
TEST_F (PluginEngineFixture, RetunerPullsA452HzToneToA440InCMajorAndReportsItsLatency)
{
    makeEdit();
    addTone (track (0), 452.0f, 0.5f);
    auto retune = insert<RetunePlugin> (track (0), "mivoRetune", { { "keyRoot", 0 }, { "keyMinor", 0 } });
    ASSERT_NE (retune, nullptr);
    EXPECT_EQ (retune->getLatencySeconds(), 0.0); // the shifter's delay is known once it is prepared

    // Live: the first graph cannot know the latency; initialising the retuner
    // asks for a new graph, which re-aligns every path for it.
    edit->getTransport().ensureContextAllocated();
    auto* context = edit->getCurrentPlaybackContext();
    const auto& shifter = retune->getCore().getShifter();
    EXPECT_GT (shifter.getLatencySamples(), 0);
    EXPECT_DOUBLE_EQ (retune->getLatencySeconds(), shifter.getLatencySamples() / context->getSampleRate());
    EXPECT_TRUE (waitFor ([&] { return context->getLatencySamples() == shifter.getLatencySamples(); }))
        << context->getLatencySamples() << " / " << shifter.getLatencySamples();
    edit->getTransport().freePlaybackContext();

    const auto out = render (3.0);
    EXPECT_NEAR (ownPitchOf (out, 2.0, 2.9), 440.0, 1.0);

    // Half the strength: the square root of the full correction.
    retune->amountParam->setParameter (0.5f, juce::dontSendNotification);
    const auto half = render (3.0);
    EXPECT_NEAR (ownPitchOf (half, 2.0, 2.9), 452.0 * std::sqrt (440.0 / 452.0), 1.0);
}

// Under MIVODAW_FX_DEBUG the retuner reports its set-up, and every fortieth
// block's figures from the message thread (the audio thread never logs).
TEST_F (PluginEngineFixture, RetunerDebugLinesComeFromTheMessageThread)
{
    ScopedEnv debug ("MIVODAW_FX_DEBUG", "1");
    makeEdit();
    addTone (track (0), 452.0f, 0.5f);
    insert<RetunePlugin> (track (0), "mivoRetune", { { "keyRoot", 0 }, { "grid", "1,2,3" } });
    StderrCapture err;
    edit->getTransport().ensureContextAllocated();
    edit->getTransport().play (false);
    pump (45);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (400);
    const auto text = err.text();
    EXPECT_NE (text.find ("[retune] init fs=44100 latency="), std::string::npos) << text;
    EXPECT_NE (text.find ("ms grid=3 cells key=0/0"), std::string::npos) << text;
    EXPECT_NE (text.find ("[retune] blk=45 f0="), std::string::npos) << text;
    EXPECT_EQ (text.find ("[retune] blk=", text.find ("[retune] blk=45") + 1), std::string::npos) << text; // once
}

//==============================================================================
TEST_F (PluginEngineFixture, ClapSlotRunsTheTestBundleAtHalfGain)
{
    ClapProject project;
    makeEdit();
    addTone (track (0), 300.0f, 0.5f);
    const auto dry = render (0.5);
    auto clap = insert<ClapPlugin> (track (0), "clapHost", { { "file", "gain.clap" } }); // resolves under <root>/plugins/clap
    const auto wet = render (0.5);
    EXPECT_EQ (clap->getCore().getPluginName(), "Half Gain");
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < dry.getNumSamples(); ++i)
            ASSERT_EQ (wet.getSample (c, i), dry.getSample (c, i) * 0.5f) << c << " " << i;
    EXPECT_TRUE (describeOpenPluginFlight().isEmpty()); // the flight closed after loading

    clap->mix = 0.25f; // applies from the next block, without a reload
    const auto mixed = render (0.5);
    EXPECT_NEAR (mixed.getMagnitude (0, 4410, 8820), 0.5f * (0.25f * 0.5f + 0.75f), 1e-3f);
}

TEST_F (PluginEngineFixture, ClapSlotRefusesBundlesOutsideTheClapFoldersWithItsLine)
{
    ClapProject project;
    makeEdit();
    addTone (track (0), 300.0f, 0.5f);
    const auto dry = render (0.5);
    const auto outside = testClapBundle().getFullPathName(); // the build folder
    auto clap = insert<ClapPlugin> (track (0), "clapHost", { { "file", outside } });
    StderrCapture err;
    const auto wet = render (0.5);
    const auto text = err.text();
    EXPECT_NE (text.find ("[clap] LOAD FAILED " + outside.toStdString() + ": refused: "), std::string::npos) << text;
    EXPECT_NE (text.find ("is outside the CLAP plug-in folders"), std::string::npos) << text;
    EXPECT_FALSE (clap->getCore().isLoaded());
    expectBitExact (dry, wet);
}

TEST_F (PluginEngineFixture, AQuarantinedBundleIsNeverLoadedWhateverTheLetterCase)
{
    ClapProject project;
    makeEdit();
    addTone (track (0), 300.0f, 0.5f);
    const auto dry = render (0.3);
    auto clap = insert<ClapPlugin> (track (0), "clapHost", { { "file", project.bundle.getFullPathName() } });
    ASSERT_EQ (ClapPlugin::guardNameFor (clap->file.get()), "gain");

    quarantineFile().replaceWithText ("[\r\n  \"Other\",\r\n  \"GAIN\"\r\n]", false, false, "\r\n");
    {
        StderrCapture err;
        const auto wet = render (0.3);
        const auto text = err.text();
        EXPECT_NE (text.find ("[clap] LOAD FAILED " + project.bundle.getFullPathName().toStdString() + ": quarantined"),
                   std::string::npos)
            << text;
        EXPECT_FALSE (clap->getCore().isLoaded());
        expectBitExact (dry, wet);
    }
    releasePluginFromQuarantine ("gain");
    render (0.3);
    EXPECT_TRUE (clap->getCore().isLoaded());
    quarantineFile().deleteFile();
}

// A bundle that crashes while it is activated kills the process inside its
// flight: the marker names it and the crash receipt lies beside it, for the
// next start to count against the bundle.
TEST_F (PluginEngineFixture, ACrashInsideTheBundleLeavesItsFlightMarkerAndACrashReceipt)
{
    ClapProject project;
    makeEdit();
    auto p = edit->getPluginCache().createNewPlugin ("clapHost", {});
    auto* clap = dynamic_cast<ClapPlugin*> (p.get());
    ASSERT_NE (clap, nullptr);
    clap->file = "gain.clap";

    std::fflush (stdout);
    std::fflush (stderr);
    const pid_t child = ::fork();
    if (child == 0)
    {
        ::alarm (20);
        // The guard writes its receipt and hands the signal on to the action
        // it replaced. In the sanitised tree that is the sanitizer's report,
        // which ends the child with an abort; with the default action the
        // signal itself ends it, as it ends the program.
        ::signal (SIGSEGV, SIG_DFL);
        ::setenv ("MIVODAW_TEST_CLAP_CRASH", "1", 1);
        clap->initialise ({ 44100.0, 512 });
        ::_exit (0); // not reached
    }
    int status = 0;
    ::waitpid (child, &status, 0);
    ASSERT_TRUE (WIFSIGNALED (status) && WTERMSIG (status) == SIGSEGV) << status;

    const auto marker = guardFile ("plugin_flight." + juce::String (child) + ".json");
    const auto receipt = guardFile ("plugin_flight." + juce::String (child) + ".crash");
    ASSERT_TRUE (marker.existsAsFile());
    const auto json = juce::JSON::parse (marker.loadFileAsString());
    EXPECT_EQ (json.getProperty ("plugin", {}).toString(), "gain");
    EXPECT_EQ (json.getProperty ("phase", {}).toString(), "fx-instantiate");
    EXPECT_EQ (static_cast<int> (json.getProperty ("pid", 0)), static_cast<int> (child));
    EXPECT_TRUE (static_cast<bool> (json.getProperty ("receipt", false)));
    ASSERT_TRUE (receipt.existsAsFile());
    EXPECT_EQ (receipt.loadFileAsString(), "crash\n");
    marker.deleteFile();
    receipt.deleteFile();

    // In this process nothing crashed and no flight is left open.
    clap->initialise ({ 44100.0, 512 });
    EXPECT_TRUE (clap->getCore().isLoaded());
    EXPECT_TRUE (describeOpenPluginFlight().isEmpty());
}

//==============================================================================
TEST_F (PluginEngineFixture, AmpModelSlotWithoutItsCorePassesAudioAndSaysWhy)
{
    makeEdit();
    addTone (track (0), 300.0f, 0.5f);
    const auto dry = render (0.3);
    auto nam = insert<NamPlugin> (track (0), "namCapture", { { "file", "/no/such/amp.nam" }, { "input_db", 6.0 } });
    EXPECT_FLOAT_EQ (nam->inputParam->getCurrentValue(), 6.0f);
    StderrCapture err;
    const auto wet = render (0.3);
    const auto text = err.text();
    EXPECT_NE (text.find ("[nam] LOAD FAILED /no/such/amp.nam: "), std::string::npos) << text;
    EXPECT_NE (text.find ("/no/such/amp.nam]"), std::string::npos) << text; // the stand-in names the file
    expectBitExact (dry, wet);
}

//==============================================================================
// The ears tap on the master writes its measurement lines into the exchange
// folder while the edit plays, and its room log to the dump file at shutdown.
TEST_F (PluginEngineFixture, EarsTapMeasuresTheMasterIntoTheExchangeFolder)
{
    const auto ipc = makeTempFolder ("ipc");
    const auto dump = makeTempFolder ("roomlog").getChildFile ("room.wav");
    ScopedEnv ipcEnv ("MIVODAW_IPC", ipc.getFullPathName().toRawUTF8());
    ScopedEnv dumpEnv ("MIVODAW_ROOMLOG_DUMP", dump.getFullPathName().toRawUTF8());

    makeEdit();
    addTone (track (0), 500.0f, 0.5f);
    auto ears = dynamic_cast<EarsTapPlugin*> (insertPlugin (edit->getMasterPluginList(), "earsTap").get());
    ASSERT_NE (ears, nullptr);
    edit->getTransport().ensureContextAllocated();
    edit->getTransport().play (false);
    const auto out = pump (86); // about a second
    EXPECT_TRUE (ears->isPrepared());
    EXPECT_EQ (ears->getTap().projectRoot, appRoot()); // the engine's root (without MIVODAW_IPC its agent/ipc)
    EXPECT_EQ (ears->getTap().getEarsFile(), ipc.getChildFile ("ears.jsonl"));

    const auto file = ipc.getChildFile ("ears.jsonl");
    juce::var measured;
    ASSERT_TRUE (waitFor ([&]
    {
        juce::StringArray lines;
        lines.addLines (file.loadFileAsString());
        for (const auto& l : lines)
            if (l.contains ("\"playing\":true"))
                measured = juce::JSON::parse (l);
        return measured.isObject();
    }));
    const float expectedDb = juce::Decibels::gainToDecibels (out.getRMSLevel (0, 0, out.getNumSamples()));
    EXPECT_NEAR (static_cast<double> (measured["rms_db"][0]), expectedDb, 0.5);
    EXPECT_NEAR (static_cast<double> (measured["peak_db"][1]), juce::Decibels::gainToDecibels (0.5), 0.2);
    EXPECT_EQ (static_cast<int> (measured["xruns"]), 0);
    EXPECT_TRUE (measured.hasProperty ("cpu"));
    EXPECT_TRUE (measured.hasProperty ("bands_db"));

    // Leaving the last graph folds the ring into the room log and dumps it.
    edit->getTransport().stop (false, false);
    edit.reset();
    ASSERT_TRUE (dump.existsAsFile());
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (new juce::FileInputStream (dump), true));
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->numChannels, 2u);
    EXPECT_GE (reader->lengthInSamples, 86 * 512);
}

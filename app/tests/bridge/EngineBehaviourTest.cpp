/*
 * Checks the settings the app gives the audio engine: thread count, recordings folder, edit limits
 * and the origination time stamped on rendered files. Thread count and time are read from
 * environment variables at the moment of the call, so the tests set a variable through ScopedEnv
 * and ask again, and the last one follows the time into a real WAV file.
 */
#include "BridgeTestSupport.h"
#include "base/AppRoot.h"
#include "bridge/EngineBehaviour.h"

using namespace mivodaw;
using namespace mivodaw::test;

TEST (EngineBehaviour, AudioThreadsFromTheEnvironment)
{
    MivodawEngineBehaviour behaviour ({ appRoot() });
    const int cpus = juce::jmax (1, juce::SystemStats::getNumCpus());

    // Numbers below 1 and text that is no number give one thread; larger values are capped at the
    // machine's count. With 8 CPUs, 64 gives 8 and 2 stays 2.
    const struct { const char* value; int expected; } cases[] = {
        { "1", 1 }, { "0", 1 }, { "-3", 1 }, { "x", 1 }, { "64", juce::jmin (64, cpus) }, { "2", juce::jmin (2, cpus) },
    };

    for (const auto& c : cases)
    {
        ScopedEnv env ("MIVODAW_AUDIO_THREADS", c.value);
        EXPECT_EQ (behaviour.getNumberOfCPUsToUseForAudio(), c.expected) << c.value;
    }

    ::unsetenv ("MIVODAW_AUDIO_THREADS");
    // With the variable unset every CPU is used, unlike an unreadable value, which gives one.
    EXPECT_EQ (behaviour.getNumberOfCPUsToUseForAudio(), cpus);
}

TEST (EngineBehaviour, RecordingsFolderAndLimits)
{
    auto root = makeTempFolder ("root");
    MivodawEngineBehaviour behaviour ({ root });

    const auto folder = behaviour.getDefaultFolderForAudioRecordings();
    EXPECT_EQ (folder, root.getChildFile ("songs/.recordings"));
    // The root is a new temporary folder, so asking for the recordings folder must also have
    // created it.
    EXPECT_TRUE (folder.isDirectory());
    EXPECT_EQ (MivodawEngineBehaviour ({}).getDefaultFolderForAudioRecordings(), juce::File()) << "no project, no folder";

    const auto limits = behaviour.getEditLimits();
    EXPECT_EQ (limits.maxNumTracks, 400);
    EXPECT_EQ (limits.maxClipsInTrack, 1500);
    EXPECT_EQ (limits.maxPluginsOnClip, 5);
    EXPECT_EQ (limits.maxPluginsOnTrack, 16);
    EXPECT_EQ (limits.maxNumMasterPlugins, 16);
}

TEST (RenderEpoch, OriginationTimeFromTheEnvironment)
{
    {
        // The variable is in seconds and juce::Time in milliseconds, hence the factor of 1000.
        ScopedEnv env ("MIVODAW_RENDER_EPOCH", "1700000000");
        EXPECT_EQ (renderOriginationTime().toMilliseconds(), 1700000000000LL);
    }
    {
        // Five thousand million is above 2147483647, so parsing into 32 bits would spoil it.
        ScopedEnv env ("MIVODAW_RENDER_EPOCH", "5000000000xyz"); // past 2038, trailing text ignored
        EXPECT_EQ (renderOriginationTime().toMilliseconds(), 5000000000000LL);
    }
    {
        ScopedEnv env ("MIVODAW_RENDER_EPOCH", "soon");
        // Text without a number gives time zero, not the current time.
        EXPECT_EQ (renderOriginationTime().toMilliseconds(), 0);
    }
    {
        ScopedEnv env ("MIVODAW_RENDER_EPOCH", "");
        EXPECT_LT (std::abs (renderOriginationTime().toMilliseconds() - juce::Time::currentTimeMillis()), 5000);
    }
}

TEST_F (BridgeFixture, RenderedFilesCarryTheEpochAsTheirOriginationTime)
{
    ScopedEnv env ("MIVODAW_RENDER_EPOCH", "1700000000");
    audio::Edit edit (*engine);
    edit.ensureNumberOfAudioTracks (1);

    const auto file = makeTempFolder ("wav").getChildFile ("out.wav");
    audio::Renderer::Parameters p (edit);
    p.destFile = file;
    p.time = { 0.0, 0.1 };
    ASSERT_TRUE (audio::Renderer::renderToFile (p).wasOk());

    juce::WavAudioFormat wav;
    // The reader takes over the stream; true has it deleted if no reader can be made.
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));
    ASSERT_NE (reader, nullptr);
    // formatted() works in local time, so deriving the expected text from the same instant lets
    // the test hold in any time zone.
    const auto expected = juce::Time (1700000000000LL);
    EXPECT_EQ (reader->metadataValues[juce::WavAudioFormat::bwavOriginationDate], expected.formatted ("%Y-%m-%d"));
    EXPECT_EQ (reader->metadataValues[juce::WavAudioFormat::bwavOriginationTime], expected.formatted ("%H:%M:%S"));
}

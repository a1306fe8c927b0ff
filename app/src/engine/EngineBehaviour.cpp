/*
 * Sets the engine's thread count, recording folder and edit limits, and the origination time
 * written into rendered files. Constructing the behaviour installs the time hook.
 */
#include "engine/EngineBehaviour.h"
#include "agentlink/AppRoot.h"
#include "audioengine/AudioFileUtils.h"

namespace mivodaw
{
MivodawEngineBehaviour::MivodawEngineBehaviour()
{
    installRenderEpochHook();
}

MivodawEngineBehaviour::~MivodawEngineBehaviour() = default;

int MivodawEngineBehaviour::getNumberOfCPUsToUseForAudio()
{
    const int cpus = juce::jmax (1, juce::SystemStats::getNumCpus());
    const auto value = juce::SystemStats::getEnvironmentVariable ("MIVODAW_AUDIO_THREADS", {});

    // Tells an unset variable (all cores) from a set one, which is clamped. With 8 cores, "12"
    // gives 8, and "0" or text that is no number gives 1.
    if (std::getenv ("MIVODAW_AUDIO_THREADS") == nullptr)
        return cpus;

    return juce::jlimit (1, cpus, value.getIntValue());
}

juce::File MivodawEngineBehaviour::getDefaultFolderForAudioRecordings()
{
    auto folder = appRoot().getChildFile ("songs").getChildFile (".recordings");
    folder.createDirectory();
    return folder;
}

audio::EditLimits MivodawEngineBehaviour::getEditLimits()
{
    audio::EditLimits limits;
    limits.maxNumTracks = 400;
    limits.maxClipsInTrack = 1500;
    limits.maxPluginsOnClip = 5;
    limits.maxPluginsOnTrack = 16;
    limits.maxNumMasterPlugins = 16;
    return limits;
}

//==============================================================================
juce::Time renderOriginationTime()
{
    const auto epoch = juce::SystemStats::getEnvironmentVariable ("MIVODAW_RENDER_EPOCH", {});

    if (epoch.isEmpty())
        return juce::Time::getCurrentTime();

    // The variable holds seconds and juce::Time takes milliseconds. A fixed value gives repeated
    // renders the same origination time.
    return juce::Time (epoch.getLargeIntValue() * 1000);
}

void installRenderEpochHook()
{
    audio::setBWAVOriginationTimeProvider (&renderOriginationTime);
}
} // namespace mivodaw

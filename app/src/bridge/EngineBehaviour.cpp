/*
 * Answers the audio engine's questions about threads, recording folder and limits, and supplies
 * the time stamped into broadcast-wave files.
 */
#include "bridge/EngineBehaviour.h"
#include "base/RootWrites.h"
#include "base/Env.h"
#include "audioengine/AudioFileUtils.h"

namespace mivodaw
{
MivodawEngineBehaviour::MivodawEngineBehaviour (base::ProjectPaths p) : paths (std::move (p))
{
    installRenderEpochHook();
}

MivodawEngineBehaviour::~MivodawEngineBehaviour() = default;

int MivodawEngineBehaviour::getNumberOfCPUsToUseForAudio()
{
    // At least 1, so that the range given to jlimit below is never reversed. With 8 CPUs, "16"
    // gives 8 and "0" gives 1.
    const int cpus = juce::jmax (1, juce::SystemStats::getNumCpus());
    const auto value = base::envText ("MIVODAW_AUDIO_THREADS");

    if (! base::envIsSet ("MIVODAW_AUDIO_THREADS"))
        return cpus;

    return juce::jlimit (1, cpus, value.getIntValue());
}

juce::File MivodawEngineBehaviour::getDefaultFolderForAudioRecordings()
{
    auto folder = getProjectPaths().recordingsFolder();
    if (folder != juce::File())
        base::makeFolderInRoot (folder);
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
    const auto epoch = base::envText ("MIVODAW_RENDER_EPOCH");

    if (epoch.isEmpty())
        return juce::Time::getCurrentTime();

    // Seconds become the milliseconds juce::Time expects, in 64 bits: "1700000000" times 1000
    // would overflow an int.
    return juce::Time (epoch.getLargeIntValue() * 1000);
}

void installRenderEpochHook()
{
    // Stores a plain function pointer that needs no MivodawEngineBehaviour object, and the
    // destructor does not take it back. Installing it again sets the same pointer.
    audio::setBWAVOriginationTimeProvider (&renderOriginationTime);
}
} // namespace mivodaw

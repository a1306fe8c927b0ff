#pragma once
// The program's answers to the audio engine's policy questions, and the
// engine hooks the program installs: the origination time of rendered and
// recorded broadcast-wave files (MIVODAW_RENDER_EPOCH). The pan-law centre
// switch (MIVODAW_PANLAW = "attenuate") is read by the engine itself when it
// is created.
#include "audioengine/Engine.h"

namespace mivodaw
{
class MivodawEngineBehaviour : public audio::EngineBehaviour
{
public:
    // Installs the render-epoch hook (see installRenderEpochHook). The paths
    // are the project the engine plays for.
    explicit MivodawEngineBehaviour (base::ProjectPaths);
    ~MivodawEngineBehaviour() override;

    // MIVODAW_AUDIO_THREADS (read on every call) clamped to 1..the CPU count;
    // unset: the CPU count. A value that does not parse counts as 0, so 1.
    int getNumberOfCPUsToUseForAudio() override;

    // <project root>/songs/.recordings, created (with its parents) on every
    // call; no folder without a project root.
    juce::File getDefaultFolderForAudioRecordings() override;

    base::ProjectPaths getProjectPaths() override { return paths; }

    // Stock limits, except up to 16 master plug-ins.
    audio::EditLimits getEditLimits() override;

private:
    const base::ProjectPaths paths;
};

// The origination time of broadcast-wave metadata: MIVODAW_RENDER_EPOCH (read
// on every call) as seconds since 1970-01-01 00:00 UTC, its leading integer
// (a text without one counts as 0); empty or unset: the current time.
juce::Time renderOriginationTime();

// Points the engine's origination-time provider at renderOriginationTime.
// Idempotent; any thread.
void installRenderEpochHook();
} // namespace mivodaw

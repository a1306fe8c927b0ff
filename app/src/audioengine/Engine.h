#pragma once
// The engine: one per program. Owns the behaviour (policy answers), the device
// manager, the plug-in type registry, the audio worker pool and the property
// store. Edits are created against it and must be destroyed before it.
#include "EngineTypes.h"
#include "base/ProjectPaths.h"
#include <juce_core/juce_core.h>
#include <memory>

namespace mivodaw::audio
{
class AudioFileManager;
class BackgroundAudioIO;
class DeviceManager;
class PluginManager;
class RealtimeReclaimer;
class WorkerPool;

struct EditLimits
{
    int maxNumTracks = 400;
    int maxClipsInTrack = 1500;
    int maxPluginsOnClip = 5;
    int maxPluginsOnTrack = 16;
    int maxNumMasterPlugins = 4;
};

// Policy questions the engine asks. The program derives from it; every
// answer has a stock default.
class EngineBehaviour
{
public:
    virtual ~EngineBehaviour() = default;

    // How many CPUs render audio: the calling audio thread plus
    // (count - 1) workers. Read each time a playback graph is built.
    virtual int getNumberOfCPUsToUseForAudio();

    // Where recordings go (the stock answer is no folder).
    virtual juce::File getDefaultFolderForAudioRecordings() { return {}; }

    virtual EditLimits getEditLimits() { return {}; }

    // Where resampled copies of audio files at the playback rate are kept
    // (they are made once and reused by later runs). The stock answer is
    // ~/.cache/mivodaw/audio-proxies.
    virtual juce::File getAudioProxyFolder();

    // The project the engine plays for: where the scanned plug-in list, kits,
    // instrument sources and recordings are. The stock answer is no project.
    // Asked when the engine is created and by plug-ins and the bridge later.
    virtual base::ProjectPaths getProjectPaths() { return {}; }

    // Whether the engine opens an audio device as soon as it is created. When
    // false, call getDeviceManager().initialise() or initialiseWithNullDevice().
    virtual bool autoInitialiseDeviceManager() { return true; }
};

// The user-interface side of the engine's questions (none in this build).
class UIBehaviour
{
public:
    virtual ~UIBehaviour() = default;
};

// Named engine settings such as "countInMode". Any thread.
class PropertyStorage
{
public:
    void setProperty (const juce::Identifier& name, const juce::var& value);
    juce::var getProperty (const juce::Identifier& name, const juce::var& defaultValue = {}) const;
    bool hasProperty (const juce::Identifier& name) const;
    void removeProperty (const juce::Identifier& name);

private:
    mutable juce::CriticalSection lock;
    juce::NamedValueSet values;
};

class Engine
{
public:
    Engine (juce::String applicationName,
            std::unique_ptr<UIBehaviour> uiBehaviour = nullptr,
            std::unique_ptr<EngineBehaviour> engineBehaviour = nullptr);
    ~Engine();

    const juce::String& getApplicationName() const noexcept { return applicationName; }
    EngineBehaviour& getEngineBehaviour() const noexcept { return *engineBehaviour; }
    UIBehaviour& getUIBehaviour() const noexcept { return *uiBehaviour; }
    DeviceManager& getDeviceManager() const noexcept { return *deviceManager; }
    PluginManager& getPluginManager() const noexcept { return *pluginManager; }
    PropertyStorage& getPropertyStorage() const noexcept { return *propertyStorage; }
    AudioFileManager& getAudioFileManager() const noexcept { return *audioFileManager; }

    // The disk thread that reads, converts and writes audio files for the
    // audio side.
    BackgroundAudioIO& getBackgroundIO() const noexcept { return *backgroundIO; }

    // Engine internals shared with the edits.
    WorkerPool& getWorkerPool() const noexcept { return *workerPool; }
    RealtimeReclaimer& getReclaimer() const noexcept { return *reclaimer; }
    const std::shared_ptr<RealtimeReclaimer>& getReclaimerPtr() const noexcept { return reclaimer; }

    // Frees what the audio threads have finished with (called from the
    // message thread after graph changes; safe to call any time there).
    void collectGarbage();

private:
    struct GarbageCollector;

    juce::String applicationName;
    std::unique_ptr<UIBehaviour> uiBehaviour;
    std::unique_ptr<EngineBehaviour> engineBehaviour;
    std::shared_ptr<RealtimeReclaimer> reclaimer;
    std::unique_ptr<WorkerPool> workerPool;
    std::unique_ptr<PluginManager> pluginManager;
    std::unique_ptr<PropertyStorage> propertyStorage;
    std::unique_ptr<BackgroundAudioIO> backgroundIO;
    std::unique_ptr<AudioFileManager> audioFileManager;
    std::unique_ptr<DeviceManager> deviceManager;
    std::unique_ptr<GarbageCollector> garbageCollector;

    JUCE_DECLARE_NON_COPYABLE (Engine)
};
} // namespace mivodaw::audio

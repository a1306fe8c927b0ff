#include "Engine.h"
#include "base/Threads.h"
#include "AudioFile.h"
#include "BackgroundAudioIO.h"
#include "BuiltInPlugins.h"
#include "DeviceManager.h"
#include "PanLaw.h"
#include "PluginManager.h"
#include "Realtime.h"
#include "WorkerPool.h"
#include <juce_events/juce_events.h>

namespace mivodaw::audio
{
int EngineBehaviour::getNumberOfCPUsToUseForAudio()
{
    return juce::jmax (1, juce::SystemStats::getNumCpus());
}

juce::File EngineBehaviour::getAudioProxyFolder()
{
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".cache/mivodaw/audio-proxies");
}

void PropertyStorage::setProperty (const juce::Identifier& name, const juce::var& value)
{
    const juce::ScopedLock sl (lock);
    values.set (name, value);
}

juce::var PropertyStorage::getProperty (const juce::Identifier& name, const juce::var& defaultValue) const
{
    const juce::ScopedLock sl (lock);

    if (auto* v = values.getVarPointer (name))
        return *v;

    return defaultValue;
}

bool PropertyStorage::hasProperty (const juce::Identifier& name) const
{
    const juce::ScopedLock sl (lock);
    return values.contains (name);
}

void PropertyStorage::removeProperty (const juce::Identifier& name)
{
    const juce::ScopedLock sl (lock);
    values.remove (name);
}

//==============================================================================
// Frees retired graphs, tables and curves a few times a second, so that a
// plug-in removed while nothing else changes is still released soon.
// Frees what the reclaimer can free, five times a second while anything
// waits there; it sleeps while nothing does and the next retire wakes it.
struct Engine::GarbageCollector : private juce::Timer
{
    explicit GarbageCollector (Engine& e) : engine (e)
    {
        engine.getReclaimer().setRetireHook ([this]
        {
            if (! isTimerRunning())
                startTimer (200);
        });
        startTimer (200);
    }
    ~GarbageCollector() override
    {
        engine.getReclaimer().setRetireHook ({});
        stopTimer();
    }
    void timerCallback() override
    {
        engine.collectGarbage();
        if (engine.getReclaimer().getNumPending() == 0)
        {
            stopTimer();
            // A retire between the count and the stop found the timer running.
            if (engine.getReclaimer().getNumPending() > 0)
                startTimer (200);
        }
    }
    Engine& engine;
};

//==============================================================================
Engine::Engine (juce::String appName, std::unique_ptr<UIBehaviour> ui, std::unique_ptr<EngineBehaviour> behaviour)
    : applicationName (std::move (appName)),
      uiBehaviour (ui != nullptr ? std::move (ui) : std::make_unique<UIBehaviour>()),
      engineBehaviour (behaviour != nullptr ? std::move (behaviour) : std::make_unique<EngineBehaviour>()),
      reclaimer (std::make_shared<RealtimeReclaimer>()),
      workerPool (std::make_unique<WorkerPool>()),
      pluginManager (std::make_unique<PluginManager> (engineBehaviour->getProjectPaths().pluginListFile())),
      propertyStorage (std::make_unique<PropertyStorage>()),
      backgroundIO (std::make_unique<BackgroundAudioIO>())
{
    audioFileManager = std::make_unique<AudioFileManager> (*backgroundIO, engineBehaviour->getAudioProxyFolder());

    registerBuiltInPluginTypes (*pluginManager);

    // Decide the pan-law centre once, here, so that the audio thread never
    // runs the one-time initialisation itself.
    isPanLawCentreAttenuated();

    deviceManager = std::make_unique<DeviceManager> (*this);

    if (engineBehaviour->autoInitialiseDeviceManager())
        deviceManager->initialise();

    if (juce::MessageManager::getInstanceWithoutCreating() != nullptr)
        garbageCollector = std::make_unique<GarbageCollector> (*this);
}

Engine::~Engine()
{
    garbageCollector.reset();
    deviceManager->closeDevices();
    deviceManager.reset();
    reclaimer->waitForRunningPasses();
    reclaimer->collect();
    audioFileManager.reset();
    backgroundIO.reset();
    workerPool.reset();
}

void Engine::collectGarbage()
{
    MIVODAW_ASSERT_MESSAGE_THREAD;

    reclaimer->collect();
}
} // namespace mivodaw::audio

/*
 * Builds the program's audio engine, with its behaviour, pan law, plug-in types and list of
 * scanned plug-ins in place before the caller gets it.
 */
#include "engine/ProgramEngine.h"
#include "audioengine/PanLaw.h"
#include "audioengine/PluginManager.h"
#include "engine/BridgeRoutines.h"
#include "engine/EngineBehaviour.h"
#include "plugins/PluginTypes.h"

namespace mivodaw
{
namespace
{
// Holds the device choice from construction, so the answer is ready whenever the engine asks. The
// base constructor also installs the render time hook.
struct Behaviour : public MivodawEngineBehaviour
{
    explicit Behaviour (bool open) : openDevice (open) {}
    bool autoInitialiseDeviceManager() override { return openDevice; }
    const bool openDevice;
};
} // namespace

juce::File pluginCacheFile()
{
    return audio::PluginManager::getKnownPluginListFile();
}

void applyDefaultPanLawFromEnvironment()
{
    audio::setDefaultPanLaw (panLawChoiceFromEnvironment());
}

bool loadScannedPluginList (audio::Engine& engine)
{
    return engine.getPluginManager().loadKnownPluginList (pluginCacheFile());
}

std::unique_ptr<audio::Engine> createProgramEngine (bool openAudioDevice)
{
    auto engine = std::make_unique<audio::Engine> ("mivodaw", nullptr, std::make_unique<Behaviour> (openAudioDevice));
    applyDefaultPanLawFromEnvironment();
    registerPluginTypes (engine->getPluginManager());
    // The result is not checked: a list that fails to load still leaves a usable engine to return.
    loadScannedPluginList (*engine);
    return engine;
}
} // namespace mivodaw

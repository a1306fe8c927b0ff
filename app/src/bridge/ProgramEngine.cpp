/*
 * Builds an engine in a fixed order: construct it with its behaviour object, configure it, then
 * load the scanned plug-in list. The outcome of the list load is not passed on, so callers get an
 * engine whether or not a list was read.
 */
#include "bridge/ProgramEngine.h"
#include "audioengine/PanLaw.h"
#include "audioengine/PluginManager.h"
#include "bridge/BridgeRoutines.h"
#include "bridge/EngineBehaviour.h"
#include "plugins/PluginTypes.h"

namespace mivodaw
{
namespace
{
struct Behaviour : public MivodawEngineBehaviour
{
    Behaviour (const base::ProjectPaths& paths, bool open) : MivodawEngineBehaviour (paths), openDevice (open) {}
    // The base class receives only the paths; the device choice is kept here and answered when it
    // is asked for.
    bool autoInitialiseDeviceManager() override { return openDevice; }
    const bool openDevice;
};
} // namespace

void applyDefaultPanLawFromEnvironment()
{
    audio::setDefaultPanLaw (panLawChoiceFromEnvironment());
}

bool loadScannedPluginList (audio::Engine& engine)
{
    return engine.getPluginManager().loadKnownPluginList();
}

void configureEngine (audio::Engine& engine)
{
    applyDefaultPanLawFromEnvironment();
    registerPluginTypes (engine.getPluginManager());
}

std::unique_ptr<audio::Engine> createProgramEngine (const base::ProjectPaths& paths, bool openAudioDevice)
{
    auto engine = std::make_unique<audio::Engine> ("mivodaw", nullptr, std::make_unique<Behaviour> (paths, openAudioDevice));
    configureEngine (*engine);
    loadScannedPluginList (*engine);
    return engine;
}
} // namespace mivodaw

#include "engine/ProgramEngine.h"
#include "agentlink/AppRoot.h"
#include "audioengine/PanLaw.h"
#include "audioengine/PluginManager.h"
#include "engine/BridgeRoutines.h"
#include "engine/EngineBehaviour.h"
#include "plugins/PluginTypes.h"

namespace mivodaw
{
namespace
{
struct Behaviour : public MivodawEngineBehaviour
{
    explicit Behaviour (bool open) : openDevice (open) {}
    bool autoInitialiseDeviceManager() override { return openDevice; }
    const bool openDevice;
};
} // namespace

juce::File pluginCacheFile()
{
    return appRoot().getChildFile ("app").getChildFile ("plugins_cache.xml");
}

void applyDefaultPanLawFromEnvironment()
{
    audio::setDefaultPanLaw (panLawChoiceFromEnvironment());
}

bool loadScannedPluginList (audio::Engine& engine)
{
    if (auto xml = juce::parseXML (pluginCacheFile()))
    {
        engine.getPluginManager().knownPluginList.recreateFromXml (*xml);
        return true;
    }

    return false;
}

std::unique_ptr<audio::Engine> createProgramEngine (bool openAudioDevice)
{
    auto engine = std::make_unique<audio::Engine> ("mivodaw", nullptr, std::make_unique<Behaviour> (openAudioDevice));
    applyDefaultPanLawFromEnvironment();
    registerPluginTypes (engine->getPluginManager());
    loadScannedPluginList (*engine);
    return engine;
}
} // namespace mivodaw

/*
 * Hands each class to the plug-in manager as a template argument, which needs the full class
 * definitions and not just forward declarations.
 */
#include "PluginTypes.h"
#include "FaustFxPlugin.h"
#include "FaustInstrumentPlugin.h"
#include "audioengine/BuiltInPlugins.h"
#include "audioengine/PluginManager.h"
#include "clap/ClapPlugin.h"
#include "ears/EarsTapPlugin.h"
#include "nam/NamPlugin.h"
#include "retune/RetunePlugin.h"
#include "sfz/SfzInstrumentPlugin.h"
#include "spectral/SpectralVoicePlugin.h"

namespace mivodaw
{
void registerPluginTypes (audio::PluginManager& pm)
{
    // The eight calls after this one follow the order of pluginIdentities(), so a type added here
    // belongs at the same position there.
    pm.createBuiltInType<audio::ToneGeneratorPlugin>();
    pm.createBuiltInType<FaustInstrumentPlugin>();
    pm.createBuiltInType<SpectralVoicePlugin>();
    pm.createBuiltInType<FaustFxPlugin>();
    pm.createBuiltInType<RetunePlugin>();
    pm.createBuiltInType<EarsTapPlugin>();
    pm.createBuiltInType<NamPlugin>();
    pm.createBuiltInType<ClapPlugin>();
    pm.createBuiltInType<SfzInstrumentPlugin>();
}
} // namespace mivodaw

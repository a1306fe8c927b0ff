#pragma once
// The engine type names the bridge creates and recognises plug-ins by. A
// plug-in class is registered under exactly one type name, so a type test is
// a class test that also holds for saved edits. The names are not spelled
// here: the program's own types are named in plugins/PluginIdentity.h, the
// engine's own by their classes in audioengine/.
#include "audioengine/BuiltInPlugins.h"
#include "audioengine/CompressorPlugin.h"
#include "audioengine/EqualiserPlugin.h"
#include "audioengine/ExternalPlugin.h"
#include "audioengine/Plugin.h"
#include "audioengine/SamplerPlugin.h"
#include "plugins/PluginIdentity.h"

namespace mivodaw
{
namespace pluginTypes
{
    // The program's own plug-in types.
    inline constexpr const char* faustInstrument = plugins::faustInstrumentIdentity.typeName.data();
    inline constexpr const char* faustFx = plugins::faustFxIdentity.typeName.data();
    inline constexpr const char* spectralVoice = plugins::spectralVoiceIdentity.typeName.data();
    inline constexpr const char* sfzInstrument = plugins::sfzInstrumentIdentity.typeName.data();
    inline constexpr const char* retune = plugins::retuneIdentity.typeName.data();
    inline constexpr const char* earsTap = plugins::earsTapIdentity.typeName.data();
    inline constexpr const char* nam = plugins::namIdentity.typeName.data();
    inline constexpr const char* clap = plugins::clapIdentity.typeName.data();

    // The engine's own plug-in types.
    inline const char* const& sampler = audio::SamplerPlugin::xmlTypeName;
    inline const char* const& equaliser = audio::EqualiserPlugin::xmlTypeName;
    inline const char* const& compressor = audio::CompressorPlugin::xmlTypeName;
    inline const char* const& external = audio::ExternalPlugin::xmlTypeName;
    inline const char* const& auxSend = audio::AuxSendPlugin::xmlTypeName;
    inline const char* const& auxReturn = audio::AuxReturnPlugin::xmlTypeName;
    inline const char* const& levelMeter = audio::LevelMeterPlugin::xmlTypeName;
} // namespace pluginTypes

inline bool isPluginOfType (audio::Plugin* p, const char* typeName)
{
    return p != nullptr && p->getPluginType() == typeName;
}
} // namespace mivodaw

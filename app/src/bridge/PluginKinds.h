#pragma once
// The engine type names the bridge creates and recognises plug-ins by. A
// plug-in class is registered under exactly one type name, so a type test is
// a class test that also holds for saved edits.
#include "audioengine/Plugin.h"

namespace mivodaw
{
namespace pluginTypes
{
    inline constexpr const char* faustInstrument = "faustInstrument";
    inline constexpr const char* faustFx = "faustFx";
    inline constexpr const char* spectralVoice = "spectralVoice";
    inline constexpr const char* sfzInstrument = "sfzInstrument";
    inline constexpr const char* retune = "mivoRetune";
    inline constexpr const char* earsTap = "earsTap";
    inline constexpr const char* nam = "namCapture";
    inline constexpr const char* clap = "clapHost";
    inline constexpr const char* sampler = "sampler";
    inline constexpr const char* equaliser = "4bandEq";
    inline constexpr const char* compressor = "compressor";
    inline constexpr const char* external = "vst";
    inline constexpr const char* auxSend = "auxsend";
    inline constexpr const char* auxReturn = "auxreturn";
    inline constexpr const char* levelMeter = "level";
} // namespace pluginTypes

inline bool isPluginOfType (audio::Plugin* p, const char* typeName)
{
    return p != nullptr && p->getPluginType() == typeName;
}
} // namespace mivodaw

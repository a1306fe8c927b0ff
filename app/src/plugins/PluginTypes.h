#pragma once
// Registers the program's own plug-in types with the engine, in this order:
// the engine's tone generator ("toneGenerator"), then "faustInstrument",
// "spectralVoice", "faustFx", "mivoRetune", "earsTap", "namCapture",
// "clapHost", "sfzInstrument". A type name is the only key the engine, the
// factories and saved edits use to find a class.
namespace mivodaw
{
namespace audio
{
    class PluginManager;
}

void registerPluginTypes (audio::PluginManager&);
} // namespace mivodaw

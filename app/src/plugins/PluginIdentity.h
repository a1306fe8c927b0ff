#pragma once
// The engine identity of the program's own plug-in types: the type name the
// engine, the factories and saved edits know a class by, the name it shows,
// and its fixed answers to the engine's questions. Registration order is the
// order of pluginIdentities().
#include <array>
#include <string_view>

namespace mivodaw::plugins
{
struct PluginIdentity
{
    std::string_view className;   // the engine plug-in class
    std::string_view typeName;    // xmlTypeName and getPluginType
    std::string_view displayName; // getName and getSelectableDescription
    bool isSynth;
    bool takesMidiInput;
    bool producesAudioWhenNoAudioInput;
    bool reportsLatency; // getLatencySeconds answers a stored latency
};

inline constexpr PluginIdentity faustInstrumentIdentity { "FaustInstrumentPlugin", "faustInstrument", "FaustInstrument", true, true, true, false };
inline constexpr PluginIdentity spectralVoiceIdentity { "SpectralVoicePlugin", "spectralVoice", "SpectralVoice", true, true, true, false };
inline constexpr PluginIdentity faustFxIdentity { "FaustFxPlugin", "faustFx", "FaustFx", false, false, false, true };
inline constexpr PluginIdentity retuneIdentity { "RetunePlugin", "mivoRetune", "MivoRetune", false, false, false, true };
inline constexpr PluginIdentity earsTapIdentity { "EarsTapPlugin", "earsTap", "EarsTap", false, false, false, false };
inline constexpr PluginIdentity namIdentity { "NamPlugin", "namCapture", "NamCapture", false, false, false, false };
inline constexpr PluginIdentity clapIdentity { "ClapPlugin", "clapHost", "ClapHost", false, false, false, false };
inline constexpr PluginIdentity sfzInstrumentIdentity { "SfzInstrumentPlugin", "sfzInstrument", "SfzInstrument", true, true, true, false };

// In registration order (after the engine's own tone generator, "toneGenerator").
inline constexpr std::array<PluginIdentity, 8> pluginIdentities() noexcept
{
    return { faustInstrumentIdentity, spectralVoiceIdentity, faustFxIdentity, retuneIdentity,
             earsTapIdentity,         namIdentity,           clapIdentity,    sfzInstrumentIdentity };
}

// The identity of a type name, or null for a name that is not ours.
inline constexpr const PluginIdentity* findPluginIdentity (std::string_view typeName) noexcept
{
    for (const auto* p : { &faustInstrumentIdentity, &spectralVoiceIdentity, &faustFxIdentity, &retuneIdentity,
                           &earsTapIdentity, &namIdentity, &clapIdentity, &sfzInstrumentIdentity })
        if (p->typeName == typeName)
            return p;
    return nullptr;
}
} // namespace mivodaw::plugins

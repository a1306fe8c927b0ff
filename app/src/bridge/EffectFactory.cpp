/*
 * Turns a song effect entry into a configured engine plug-in that is not yet in any chain.
 * createFxPlugin gets the engine type from fxPluginTypeFor, hands hosted and file-based effects to
 * a helper each, and sets up the other types itself. Each path checks the type of what the cache
 * made before touching it, so a null or unexpected plug-in goes back to the caller without
 * settings.
 */
#include "bridge/EffectFactory.h"
#include "base/Threads.h"
#include "bridge/BridgeRoutines.h"
#include "bridge/ParamHelpers.h"
#include "bridge/PluginBindings.h"
#include "bridge/PluginKinds.h"
#include "base/PluginGuard.h"
#include "faust/effects/EffectDesigns.h"
#include <cmath>

namespace mivodaw
{
juce::StringArray faustEffectChoices (const base::ProjectPaths& paths)
{
    juce::StringArray names;
    for (const auto& design : faust::effectDesigns())
        names.add (design.name);
    // Only the project sources are checked for duplicates, with a case-sensitive comparison, so a
    // source that differs from a design in case alone is listed as well.
    for (const auto& source : paths.faustFxNames())
        names.addIfNotAlreadyThere (source);
    return names;
}

juce::String fxPluginTypeFor (const SongFx& fx)
{
    // The id is tested before the type, so an entry with id "vst3:Foo" and type "eq" is hosted,
    // not an equaliser.
    if (fx.id.startsWith ("vst3:")) return pluginTypes::external;
    if (fx.id.startsWith ("nam:"))  return pluginTypes::nam;
    if (fx.id.startsWith ("clap:")) return pluginTypes::clap;
    if (fx.id == "fx_retune")       return pluginTypes::retune;
    if (fx.type == "eq")            return pluginTypes::equaliser;
    if (fx.type == "comp")          return pluginTypes::compressor;
    return pluginTypes::faustFx;
}

bool findScannedPlugin (audio::Engine& engine, const juce::String& reference, juce::PluginDescription& result)
{
    const auto types = engine.getPluginManager().knownPluginList.getTypes();

    for (const auto& d : types)
    {
        // A substring is enough and list order decides: "verb" picks "SuperVerb" if it is listed
        // before "Verb". The result is written only on a match.
        if (d.name.containsIgnoreCase (reference))
        {
            result = d;
            return true;
        }
    }

    return false;
}

void loadHostedPreset (audio::Plugin& plugin, const juce::String& presetPath)
{
    MIVODAW_ASSERT_MESSAGE_THREAD;
    if (presetPath.isEmpty())
        return;

    auto* processor = hostedProcessorOf (&plugin);
    const auto file = projectPathsOf (plugin.edit).resolve (presetPath);

    if (processor == nullptr || ! file.existsAsFile())
        return;

    juce::MemoryBlock data;

    // The byte count is compared with the file size so that a partial read never reaches the
    // processor as state.
    if (! file.loadFileAsData (data) || (juce::int64) data.getSize() != file.getSize())
        return;

    processor->setStateInformation (data.getData(), (int) data.getSize());
}

namespace
{
void setPropertyAndParameter (audio::Plugin& plugin, const char* name, float value)
{
    // The value goes to both the stored property and the live parameter, if there is one of that
    // name. The parameter is set without notifying.
    setPluginProperty (plugin, name, value);

    if (auto* p = plugin.getAutomatableParameterByID (name))
        p->setParameter (value, juce::dontSendNotification);
}

audio::Plugin::Ptr createHostedEffect (audio::Edit& edit, const SongFx& fx)
{
    // Drops the five characters of "vst3:", so "vst3: Foo" searches for "Foo".
    const auto reference = fx.id.substring (5).trim();
    juce::PluginDescription description;

    if (! findScannedPlugin (edit.engine, reference, description))
        return {};

    if (isPluginQuarantined (description.name))
        return {};

    // The mark covers creation, preset and parameters, since each of them runs the plug-in's own
    // code. It must be cleared on every way out after this line, also when creation gave nothing;
    // a process that dies in between never gets to the clearing.
    markPluginFlight (description.name, "fx-instantiate");
    auto plugin = edit.getPluginCache().createNewPlugin (pluginTypes::external, description);

    if (isPluginOfType (plugin.get(), pluginTypes::external))
    {
        // The preset comes first because it replaces the whole state; the entry's own parameters
        // then override single values of it.
        loadHostedPreset (*plugin, fx.preset);
        applyPluginParams (hostedProcessorOf (plugin.get()), fx.params);
    }

    clearPluginFlight();
    return plugin;
}

audio::Plugin::Ptr createFileEffect (audio::Edit& edit, const SongFx& fx, const char* type, int prefixLength)
{
    auto plugin = edit.getPluginCache().createNewPlugin (type, {});

    if (! isPluginOfType (plugin.get(), type))
        return plugin;

    // prefixLength must match the id's prefix, 4 for "nam:" and 5 for "clap:": "nam:amps/a.nam"
    // gives "amps/a.nam", resolved against the project's paths.
    const auto file = projectPathsOf (edit).resolve (fx.id.substring (prefixLength).trim());
    setPluginProperty (*plugin, "file", file.getFullPathName());
    const bool isAmpModel = juce::String (type) == pluginTypes::nam;

    // An amp model takes only the two level names, the CLAP host only "index" and "mix"; other
    // names are skipped. The index is cut to a whole number, so 2.9 selects 2.
    for (const auto& [name, value] : fx.params)
    {
        if (isAmpModel)
        {
            if (name == "input_db" || name == "output_db")
                setPropertyAndParameter (*plugin, name.toRawUTF8(), value);
        }
        else if (name == "index")
        {
            setPluginProperty (*plugin, "index", (int) value);
        }
        else if (name == "mix")
        {
            setPropertyAndParameter (*plugin, "mix", value);
        }
    }

    return plugin;
}

void setEqualiserParam (audio::Plugin& eq, const char* paramID, float value)
{
    // Notifies, unlike setPropertyAndParameter, and writes no property itself. An ID the equaliser
    // does not have is ignored.
    if (auto* p = eq.getAutomatableParameterByID (paramID))
        p->setParameter (value, juce::sendNotification);
}
} // namespace

audio::Plugin::Ptr createFxPlugin (audio::Edit& edit, const SongFx& fx)
{
    MIVODAW_ASSERT_MESSAGE_THREAD;
    const auto type = fxPluginTypeFor (fx);

    if (type == pluginTypes::external)
        return createHostedEffect (edit, fx);

    if (type == pluginTypes::nam)
        return createFileEffect (edit, fx, pluginTypes::nam, 4);

    if (type == pluginTypes::clap)
        return createFileEffect (edit, fx, pluginTypes::clap, 5);

    auto plugin = edit.getPluginCache().createNewPlugin (type, {});

    if (! isPluginOfType (plugin.get(), type.toRawUTF8()))
        return plugin;

    if (type == pluginTypes::retune)
    {
        for (const auto& [name, value] : fx.params)
            if (name == "amount" || name == "retuneMs")
                setPropertyAndParameter (*plugin, name.toRawUTF8(), value);
    }
    else if (type == pluginTypes::equaliser)
    {
        // Each row ties a song key to the engine's parameter ID and the range the value is clamped
        // to: a "midQ" of 10 becomes 4, a "loGain" of -30 becomes -20. The IDs are looked up as
        // text, so they must match the engine's spelling exactly.
        struct Row { const char* key; const char* paramID; float lo, hi; };
        static constexpr Row rows[] = {
            { "loFreq", "Low-pass freq", 20.0f, 20000.0f },   { "hiFreq", "High-pass freq", 20.0f, 20000.0f },
            { "midFreq", "Mid freq 1", 20.0f, 20000.0f },     { "midFreq2", "Mid freq 2", 20.0f, 20000.0f },
            { "loGain", "Low-pass gain", -20.0f, 20.0f },     { "hiGain", "High-pass gain", -20.0f, 20.0f },
            { "midGain", "Mid gain 1", -20.0f, 20.0f },       { "midGain2", "Mid gain 2", -20.0f, 20.0f },
            { "midQ", "Mid Q 1", 0.1f, 4.0f },                { "midQ2", "Mid Q 2", 0.1f, 4.0f },
        };

        for (const auto& [name, value] : fx.params)
            for (const auto& row : rows)
                if (name == row.key)
                    setEqualiserParam (*plugin, row.paramID, juce::jlimit (row.lo, row.hi, value));
    }
    else if (type == pluginTypes::compressor)
    {
        for (const auto& [name, value] : fx.params)
        {
            // The threshold is converted from decibels to linear gain: -20 gives 10^(-1) = 0.1,
            // and -100 or less gives 0. The ratio is passed as its reciprocal, so 4 becomes 0.25;
            // values up to 0.01 become 1, which also avoids dividing by zero. Attack, release and
            // output gain pass unchanged.
            if (name == "threshold")
                setPluginParameter (plugin.get(), "threshold", value > -100.0f ? std::pow (10.0f, value / 20.0f) : 0.0f);
            else if (name == "ratio")
                setPluginParameter (plugin.get(), "ratio", value > 0.01f ? 1.0f / value : 1.0f);
            else if (name == "attack" || name == "release")
                setPluginParameter (plugin.get(), name.toRawUTF8(), value);
            else if (name == "outputDb")
                setPluginParameter (plugin.get(), "output gain", value);
        }
    }
    else // Faust effect
    {
        // The id is stored before the DSP check because rebuildFaustDsp receives only the plug-in,
        // not the name. Parameters follow last, as they are set by name on a plug-in that should
        // have its DSP by then.
        setPluginProperty (*plugin, "dsp", fx.id);

        if (! faustPluginHasDsp (plugin.get()))
            rebuildFaustDsp (plugin.get(), false);

        for (const auto& [name, value] : fx.params)
            setFaustParameterByName (plugin.get(), name, value);
    }

    return plugin;
}
} // namespace mivodaw

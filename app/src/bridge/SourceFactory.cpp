/*
 * Picks a plug-in by the track's source kind, gives it its properties and puts it at the head of
 * the track's plug-in list. Failures come back as text at the point where they occur, so later
 * steps of that kind do not run. Most kinds are set up before they are inserted, while the sampler
 * is inserted first and then loaded with its kit. Properties are set only after a type check,
 * because they belong to one plug-in type.
 */
#include "bridge/SourceFactory.h"
#include "base/Threads.h"
#include "bridge/BridgeRoutines.h"
#include "base/Env.h"
#include "bridge/EffectFactory.h"
#include "bridge/ParamHelpers.h"
#include "bridge/PluginBindings.h"
#include "bridge/PluginKinds.h"
#include "base/PluginGuard.h"

namespace mivodaw
{
namespace
{
// Position 0 places the instrument ahead of plug-ins already on the track.
bool insertInstrument (audio::AudioTrack& track, const audio::Plugin::Ptr& plugin)
{
    return track.pluginList.insertPlugin (plugin, 0, nullptr) != nullptr;
}

juce::String notCreated (const juce::String& type)
{
    return "could not create " + type;
}

juce::String notInserted (const juce::String& type)
{
    return "could not insert " + type;
}

// The track's parameters as the SFZ instrument's controller map: names that
// start with "cc" in any letter case are stored lower-cased, so "CC74" and
// "cc74" both address controller 74.
ParamMap sfzControllerParams (const ParamMap& params)
{
    ParamMap result;

    // If a track holds both spellings of a controller, the one visited later wins.
    for (const auto& [name, value] : params)
        result[name.startsWithIgnoreCase ("cc") ? name.toLowerCase() : name] = value;

    return result;
}
} // namespace

audio::Plugin::Ptr makeFaustInstrument (audio::Edit& edit, const SongTrack& source)
{
    MIVODAW_ASSERT_MESSAGE_THREAD;
    auto plugin = edit.getPluginCache().createNewPlugin (pluginTypes::faustInstrument, {});

    // A plug-in of another type is handed back without properties; createSourcePlugin turns a null
    // one into its error text.
    if (! isPluginOfType (plugin.get(), pluginTypes::faustInstrument))
        return plugin;

    setPluginProperty (*plugin, "dsp", source.sourceRef);
    setPluginProperty (*plugin, "voices", source.voices);
    setPluginProperty (*plugin, "oneshot", source.oneshot);

    // Faust parameters come from the compiled DSP, so a DSP has to exist before the loop below can
    // set them by name. One that is already there is not built again.
    if (! faustPluginHasDsp (plugin.get()))
        rebuildFaustDsp (plugin.get(), ! base::envSaysOff ("MIVODAW_LIGHT_PREPARE"));

    for (const auto& [name, value] : source.params)
        setFaustParameterByName (plugin.get(), name, value);

    return plugin;
}

juce::String createSourcePlugin (audio::Engine& engine, audio::Edit& edit, audio::AudioTrack& track,
                                 const SongTrack& source, KitNoteMap* kitNotes)
{
    MIVODAW_ASSERT_MESSAGE_THREAD;
    const auto& kind = source.sourceKind;
    auto& cache = edit.getPluginCache();

    if (kind == "audio")
        return {};

    if (kind == "spectral")
    {
        auto plugin = cache.createNewPlugin (pluginTypes::spectralVoice, {});

        if (plugin == nullptr)
            return notCreated (pluginTypes::spectralVoice);

        if (isPluginOfType (plugin.get(), pluginTypes::spectralVoice))
            setPluginProperty (*plugin, "capture", source.sourceRef);

        return insertInstrument (track, plugin) ? juce::String() : notInserted (pluginTypes::spectralVoice);
    }

    if (kind == "faust")
    {
        auto plugin = makeFaustInstrument (edit, source);

        if (plugin == nullptr)
            return notCreated (pluginTypes::faustInstrument);

        return insertInstrument (track, plugin) ? juce::String() : notInserted (pluginTypes::faustInstrument);
    }

    if (kind == "sample")
    {
        auto plugin = cache.createNewPlugin (pluginTypes::sampler, {});

        if (plugin == nullptr)
            return notCreated (pluginTypes::sampler);

        if (! insertInstrument (track, plugin))
            return notInserted (pluginTypes::sampler);

        // No result is taken from the loader, so a kit that is missing or only partly loaded still
        // ends as success.
        loadSampleKitInto (plugin.get(), source.sourceRef, kitNotes);
        return {};
    }

    if (kind == "sfz")
    {
        juce::String path;
        float gainDb = 0.0f;

        // Resolved before any plug-in is made, so an unknown reference leaves nothing behind on
        // the track.
        if (! resolveSfzProgram (projectPathsOf (edit).sfzLibraryFolder(), source.sourceRef, path, gainDb))
            return "sfz program not found: " + source.sourceRef;

        auto plugin = cache.createNewPlugin (pluginTypes::sfzInstrument, {});

        if (plugin == nullptr)
            return notCreated (pluginTypes::sfzInstrument);

        if (isPluginOfType (plugin.get(), pluginTypes::sfzInstrument))
        {
            // The track's gain replaces the program's gain and is not added to it: a program at -6
            // dB with a track value of 2 plays at 2 dB, not -4.
            if (const auto trackGain = source.params.find ("gainDb"); trackGain != source.params.end())
                gainDb = trackGain->second;

            setPluginProperty (*plugin, "sfz", path);
            setPluginProperty (*plugin, "gainDb", gainDb);
            setPluginProperty (*plugin, "voices", source.voices);
            // The whole parameter map goes along, gainDb included; only the spelling of the cc
            // names changes.
            setSfzControllerParams (plugin.get(), sfzControllerParams (source.params));
        }

        return insertInstrument (track, plugin) ? juce::String() : notInserted (pluginTypes::sfzInstrument);
    }

    if (kind == "vst3")
    {
        juce::PluginDescription description;

        if (! findScannedPlugin (engine, source.sourceRef.trim(), description))
            return "no scanned plug-in matches '" + source.sourceRef + "'";

        // Checked under the name found in the scanned list, not the song's spelling, and before
        // the plug-in is instantiated.
        if (isPluginQuarantined (description.name))
            return "QUARANTINED after last-session crash: " + description.name + " (retry: delete "
                 + quarantineFile().getFullPathName() + ")";

        // The marker spans creation, preset and parameters, the steps that run the plug-in's own
        // code. If the process dies among them, clearPluginFlight is not reached.
        markPluginFlight (description.name, "source-instantiate");
        auto plugin = cache.createNewPlugin (pluginTypes::external, description);

        if (isPluginOfType (plugin.get(), pluginTypes::external))
        {
            // The preset goes first so that the track's own parameters override its values.
            loadHostedPreset (*plugin, source.preset);
            applyPluginParams (hostedProcessorOf (plugin.get()), source.params);
        }

        // Cleared before the null check, so an instantiation that merely fails does not leave the
        // marker set.
        clearPluginFlight();

        if (plugin == nullptr)
            return "could not instantiate " + description.name;

        return insertInstrument (track, plugin) ? juce::String() : notInserted (description.name);
    }

    return "unknown source kind: " + kind;
}
} // namespace mivodaw

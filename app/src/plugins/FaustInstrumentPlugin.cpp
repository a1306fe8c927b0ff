/*
 * Wraps the instrument core as an engine plug-in whose design name, voice count and one-shot
 * choice live in the saved state. Changes to that state are gathered into one settings struct and
 * handed to the core, which decides when to build. During a block the audio thread notes the start
 * time, feeds the MIDI and lets the core render; the core calls back for each bound parameter's
 * value at that time. An optional debug path passes sampled values to the message thread through a
 * few atomics.
 */
#include "FaustInstrumentPlugin.h"
#include "base/Threads.h"
#include "base/Env.h"
#include "PluginIdentity.h"
#include "audioengine/Edit.h"
#include "audioengine/Track.h"
#include <cstdio>

namespace mivodaw
{
const char* FaustInstrumentPlugin::xmlTypeName = plugins::faustInstrumentIdentity.typeName.data();

namespace
{
const juce::Identifier dspID ("dsp"), voicesID ("voices"), oneshotID ("oneshot");

bool modDebugSwitch()
{
    // Read once per process, so changing the variable after the first plug-in is made has no
    // effect.
    static const bool on = base::envIsSet ("MIVODAW_MOD_DEBUG");
    return on;
}

// Copies a property from a saved tree into the plug-in's state (undoable,
// only when it differs); a property the saved tree lacks is removed.
void restoreProperty (juce::ValueTree& state, const juce::ValueTree& saved, const juce::Identifier& id, juce::UndoManager* um)
{
    if (saved.hasProperty (id))
    {
        const auto& v = saved.getProperty (id);
        if (! state.hasProperty (id) || state.getProperty (id) != v)
            state.setProperty (id, v, um);
    }
    else if (state.hasProperty (id))
    {
        state.removeProperty (id, um);
    }
}
} // namespace

FaustInstrumentPlugin::FaustInstrumentPlugin (const audio::PluginCreationInfo& info)
    : audio::Plugin (info), modDebug (modDebugSwitch())
{
    dspName.referTo (state, dspID, getUndoManager());
    // A missing property reads as 0, which asks for the default number of voices; below, a missing
    // one-shot setting reads as -1, which follows the design.
    voiceCount.referTo (state, voicesID, getUndoManager(), 0);
    oneShotOverride.referTo (state, oneshotID, getUndoManager(), -1);
    core.setDesignSource (plugins::defaultDesignSource (edit.engine.getEngineBehaviour().getProjectPaths().root));
    core.setSettings (currentSettings());
    if (modDebug)
        modPollPrinter = std::make_unique<plugins::MessageThreadPoller> ([this] { printModPoll(); }, 50);
}

FaustInstrumentPlugin::~FaustInstrumentPlugin()
{
    notifyListenersOfDeletion();
    // The poller's callback uses this object, so it is stopped before the members are destroyed.
    modPollPrinter.reset();
}

juce::String FaustInstrumentPlugin::getName() const
{
    return juce::String (plugins::faustInstrumentIdentity.displayName.data());
}

plugins::FaustInstrumentSettings FaustInstrumentPlugin::currentSettings() const
{
    plugins::FaustInstrumentSettings s;
    s.dspName = dspName.get();
    s.voiceCount = voiceCount.get();
    s.oneShotOverride = oneShotOverride.get();
    // The noise seed follows the track's place in the edit: -1 when the track
    // is not in the edit's list, 0 without a track.
    if (auto* track = getOwnerTrack())
        s.trackIndex = track->getIndexInEditTrackList();
    else
        s.trackIndex = 0;
    return s;
}

void FaustInstrumentPlugin::statePropertyChanged (const juce::Identifier& id)
{
    if (id == dspID || id == voicesID || id == oneshotID)
    {
        // The cached values may not have heard of this change yet. Without the refresh,
        // currentSettings could hand the core the old ones.
        dspName.forceUpdateOfCachedValue();
        voiceCount.forceUpdateOfCachedValue();
        oneShotOverride.forceUpdateOfCachedValue();
        // A changed name rebuilds at the next block; the rest at the next build.
        core.setSettings (currentSettings());
    }
}

void FaustInstrumentPlugin::restorePluginStateFromValueTree (const juce::ValueTree& saved)
{
    auto* um = getUndoManager();
    restoreProperty (state, saved, dspID, um);
    restoreProperty (state, saved, voicesID, um);
    restoreProperty (state, saved, oneshotID, um);
    dspName.forceUpdateOfCachedValue();
    voiceCount.forceUpdateOfCachedValue();
    oneShotOverride.forceUpdateOfCachedValue();
    // Sent once all three properties are in place, so the core ends up with the complete restored
    // set.
    core.setSettings (currentSettings());
}

void FaustInstrumentPlugin::initialise (const audio::PluginInitialisationInfo& info)
{
    ++numInitialises;
    // The track index is not one of the watched properties, so moving the track does not update
    // the core. Reading the settings again here brings the noise seed's index up to date for the
    // build.
    core.setSettings (currentSettings());
    core.initialise (info.sampleRate, info.blockSizeSamples, 4096, info.laterWork);
}

void FaustInstrumentPlugin::deinitialise() { core.deinitialise(); }

// Sends the current settings first, so the build uses the track's present place and not the one
// from the last property change.
void FaustInstrumentPlugin::rebuildDsp (bool light)
{
    MIVODAW_ASSERT_MESSAGE_THREAD;
    core.setSettings (currentSettings());
    core.rebuild (light);
}

void FaustInstrumentPlugin::prepareForFactory()
{
    MIVODAW_ASSERT_MESSAGE_THREAD;
    // Light unless the switch turns that off: the controls get bound without the cost of cloning
    // and warming up a voice pool.
    rebuildDsp (! base::envSaysOff ("MIVODAW_LIGHT_PREPARE"));
}

void FaustInstrumentPlugin::setParameterByName (const juce::String& name, float value)
{
    core.setParameterByName (name, value);
    // The engine parameter has to follow, because each block copies the host's values over the
    // zones and would undo the core's direct write. Without a prototype the core just stores the
    // value for its next build.
    if (core.hasPrototype())
        params.setByLabel (name, value, core.getBoundLabels());
}

//==============================================================================
void FaustInstrumentPlugin::bindControls (const std::vector<plugins::FaustControl>& controls, std::vector<bool>& bound)
{
    params.bind (controls, bound);
    if (! base::envIsSet ("MIVODAW_FX_DEBUG"))
        return;
    // bind has marked which controls got a parameter, so only the failures are listed, ahead of
    // the summary line.
    for (size_t i = 0; i < controls.size(); ++i)
        if (! bound[i])
            std::fprintf (stderr, "[fxdbg] inst %s: addParam FAILED for '%s'\n", core.getBuiltName().toRawUTF8(),
                          controls[i].label.c_str());
    std::fprintf (stderr, "[fxdbg] inst '%s' @%p: %d zones -> %d bound params (list size %d) oneshot=%d\n",
                  dspName.get().toRawUTF8(), static_cast<void*> (this),
                  static_cast<int> (core.getPrototypeZones().rangeMap.size()), params.size(),
                  getNumAutomatableParameters(), core.getModes().oneShot ? 1 : 0);
}

float FaustInstrumentPlugin::currentValue (int boundIndex) noexcept
{
    bool active = false;
    // Reads the parameter at the block's start time, which applyToBuffer sets before rendering.
    // The core asks once per block for each label that has zones.
    const float value = params.follow (boundIndex, blockStartTime, active);

    if (modDebug)
    {
        // Counts calls, not blocks: with four bound controls a sample is taken every 64 blocks. If
        // the last one has not been printed yet, this turn is dropped so the audio thread never
        // waits.
        if (modPollCount % 256 == 0 && ! modPollPending.load (std::memory_order_acquire))
        {
            modPollActive.store (active ? 1 : 0, std::memory_order_relaxed);
            modPollValue.store (value, std::memory_order_relaxed);
            modPollTime.store (blockStartTime, std::memory_order_relaxed);
            // Set last, with release order, so a reader that sees the flag also sees the three
            // values stored before it.
            modPollPending.store (true, std::memory_order_release);
        }
        ++modPollCount;
    }
    return value;
}

void FaustInstrumentPlugin::pushStoredValue (int boundIndex, float value) noexcept { params.push (boundIndex, value); }

void FaustInstrumentPlugin::printModPoll()
{
    MIVODAW_ASSERT_MESSAGE_THREAD;
    if (! modPollPending.load (std::memory_order_acquire))
        return;
    std::fprintf (stderr, "[modpoll] %s active=%d val=%f t=%.2f\n", dspName.get().toRawUTF8(), modPollActive.load(),
                  static_cast<double> (modPollValue.load()), modPollTime.load());
    // Cleared only after the values have been read, which keeps the audio thread from overwriting
    // them during the print.
    modPollPending.store (false, std::memory_order_release);
}

//==============================================================================
void FaustInstrumentPlugin::applyToBuffer (const audio::PluginRenderContext& rc)
{
    if (rc.destBuffer == nullptr)
        return;
    plugins::enrolAudioThread (rc);
    // Has to be set before processBlock, since currentValue uses it during that call.
    blockStartTime = rc.editTime.getStart();
    plugins::feedBlockMidi (core, rc);
    // The result is not needed here: a block skipped because a build holds the lock adds nothing
    // to the buffer.
    core.processBlock (*rc.destBuffer, rc.bufferStartSample, rc.bufferNumSamples, rc.isPlaying, rc.isRendering);
}
} // namespace mivodaw

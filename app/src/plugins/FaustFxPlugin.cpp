/*
 * Connects the Faust effect core to the engine: state, parameters, latency and the render call.
 * The design name lives in the plug-in's state and is copied to the core whenever it changes, is
 * restored or is about to be built. During a block the core calls back into currentValue, which
 * reads engine parameters at the block's start time. After builds made by initialise, rebuildDsp
 * or a served request, the declared latency is compared with the last one reported.
 */
#include "FaustFxPlugin.h"
#include "base/Threads.h"
#include "base/Env.h"
#include "PluginIdentity.h"
#include "audioengine/Edit.h"
#include <cstdio>

namespace mivodaw
{
const char* FaustFxPlugin::xmlTypeName = plugins::faustFxIdentity.typeName.data();

namespace
{
const juce::Identifier fxDspID ("dsp");

bool fxDebugSwitch()
{
    // Read once per process; a later change of the variable has no effect.
    static const bool on = base::envIsSet ("MIVODAW_FX_DEBUG");
    return on;
}
} // namespace

FaustFxPlugin::FaustFxPlugin (const audio::PluginCreationInfo& info) : audio::Plugin (info)
{
    // No design is built in the constructor. The core gets its source and name here, so whichever
    // build comes first, from initialise, rebuildDsp or a block, finds both.
    dspName.referTo (state, fxDspID, getUndoManager());
    core.setDesignSource (plugins::defaultDesignSource (edit.engine.getEngineBehaviour().getProjectPaths().root));
    core.setDspName (dspName.get());
    core.setRebuildServedCallback ([this] { latencyMayHaveChanged(); });
    if (fxDebugSwitch())
        debugPrinter = std::make_unique<plugins::MessageThreadPoller> ([this] { printFirstBlockLines(); }, 50);
}

FaustFxPlugin::~FaustFxPlugin()
{
    // Listeners are told while the object is still whole. The printer and the callback both hold
    // this, and latencyChanged, which the callback uses, is destroyed before the core, so both are
    // cut off first.
    notifyListenersOfDeletion();
    debugPrinter.reset();
    core.setRebuildServedCallback ({});
}

juce::String FaustFxPlugin::getName() const { return juce::String (plugins::faustFxIdentity.displayName.data()); }

void FaustFxPlugin::statePropertyChanged (const juce::Identifier& id)
{
    if (id == fxDspID)
    {
        // The cached value listens to the same state and may not have been told yet; without the
        // forced update get() could return the old name.
        dspName.forceUpdateOfCachedValue();
        core.setDspName (dspName.get()); // rebuilt at the next block
    }
}

void FaustFxPlugin::restorePluginStateFromValueTree (const juce::ValueTree& saved)
{
    auto* um = getUndoManager();
    if (saved.hasProperty (fxDspID))
    {
        if (state.getProperty (fxDspID) != saved.getProperty (fxDspID) || ! state.hasProperty (fxDspID))
            state.setProperty (fxDspID, saved.getProperty (fxDspID), um);
    }
    else if (state.hasProperty (fxDspID))
    {
        // A saved state without the property clears ours, so the name falls back to its default
        // instead of keeping the previous design.
        state.removeProperty (fxDspID, um);
    }
    dspName.forceUpdateOfCachedValue();
    core.setDspName (dspName.get());
}

void FaustFxPlugin::initialise (const audio::PluginInitialisationInfo& info)
{
    core.setDspName (dspName.get());
    core.initialise (info.sampleRate, info.blockSizeSamples);
    latencyMayHaveChanged();
}

void FaustFxPlugin::deinitialise() { core.deinitialise(); }

void FaustFxPlugin::rebuildDsp()
{
    MIVODAW_ASSERT_MESSAGE_THREAD;
    core.setDspName (dspName.get());
    core.rebuild();
    latencyMayHaveChanged();
}

void FaustFxPlugin::latencyMayHaveChanged()
{
    // Starts from 0, so a design without latency requests nothing. The new value is stored before
    // the request, and a repeat call with the same latency returns early.
    const double latency = core.getLatencySeconds();
    if (latency == reportedLatency)
        return;
    reportedLatency = latency;
    // The graph reads latencies when it is built: a new one re-aligns every
    // path into the buses and the master.
    latencyChanged.request();
}

void FaustFxPlugin::setParameterByName (const juce::String& name, float value)
{
    // The core keeps the value even with no design built; the engine parameter is set only where a
    // bound label matches.
    core.setParameterByName (name, value);
    params.setByLabel (name, value, core.getBoundLabels());
}

//==============================================================================
void FaustFxPlugin::bindControls (const std::vector<plugins::FaustControl>& controls, std::vector<bool>& bound)
{
    params.bind (controls, bound);
}

float FaustFxPlugin::currentValue (int boundIndex) noexcept
{
    // Runs on the audio thread, which must not print, so it only raises a flag for the poller. A
    // design without bound controls never gets here and prints no lines.
    if (! firstPollSeen)
    {
        firstPollSeen = true;
        if (debugPrinter != nullptr)
            firstBlockLinesPending.store (true, std::memory_order_release);
    }
    bool automationActive = false;
    return params.follow (boundIndex, blockStartTime, automationActive);
}

void FaustFxPlugin::pushStoredValue (int boundIndex, float value) noexcept { params.push (boundIndex, value); }

void FaustFxPlugin::printFirstBlockLines()
{
    MIVODAW_ASSERT_MESSAGE_THREAD;
    // The exchange takes the flag down as it reads it, so the lines are printed once.
    if (! firstBlockLinesPending.exchange (false, std::memory_order_acq_rel))
        return;
    const auto& labels = core.getBoundLabels();
    const auto& stored = core.getStoredValues();
    const int n = params.size();
    for (int i = 0; i < static_cast<int> (labels.size()) && i < n; ++i)
    {
        const auto& label = labels[static_cast<size_t> (i)];
        const auto s = stored.find (juce::String::fromUTF8 (label.c_str()));
        // A pending value of -999 marks a label that has no stored value.
        std::fprintf (stderr, "[fxdbg] %s zone=%s param=%f pending=%f nParams=%d\n", dspName.get().toRawUTF8(),
                      label.c_str(), static_cast<double> (params[i].getCurrentValue()),
                      s != stored.end() ? static_cast<double> (s->second) : -999.0, n);
    }
}

//==============================================================================
void FaustFxPlugin::applyToBuffer (const audio::PluginRenderContext& rc)
{
    if (rc.destBuffer == nullptr)
        return;
    plugins::enrolAudioThread (rc);
    // Must be set before processBlock, whose calls to currentValue use it; the controls of one
    // block are thus all read at the same edit time.
    blockStartTime = rc.editTime.getStart();
    core.processBlock (*rc.destBuffer, rc.bufferStartSample, rc.bufferNumSamples, rc.isRendering);
}
} // namespace mivodaw

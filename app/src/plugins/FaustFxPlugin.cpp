#include "FaustFxPlugin.h"
#include "base/Env.h"
#include "PluginIdentity.h"
#include "audioengine/Edit.h"
#include <cstdio>

namespace mivodaw
{
const char* FaustFxPlugin::xmlTypeName = plugins::faustFxIdentity.typeName.data();

namespace
{
const juce::Identifier dspID ("dsp");

bool fxDebugSwitch()
{
    static const bool on = base::envIsSet ("MIVODAW_FX_DEBUG");
    return on;
}
} // namespace

FaustFxPlugin::FaustFxPlugin (const audio::PluginCreationInfo& info) : audio::Plugin (info)
{
    dspName.referTo (state, dspID, getUndoManager());
    core.setDesignSource (plugins::defaultDesignSource (edit.engine.getEngineBehaviour().getProjectPaths().root));
    core.setDspName (dspName.get());
    core.setRebuildServedCallback ([this] { latencyMayHaveChanged(); });
    if (fxDebugSwitch())
        debugPrinter = std::make_unique<plugins::MessageThreadPoller> ([this] { printFirstBlockLines(); }, 50);
}

FaustFxPlugin::~FaustFxPlugin()
{
    notifyListenersOfDeletion();
    debugPrinter.reset();
    core.setRebuildServedCallback ({});
}

juce::String FaustFxPlugin::getName() const { return juce::String (plugins::faustFxIdentity.displayName.data()); }

void FaustFxPlugin::statePropertyChanged (const juce::Identifier& id)
{
    if (id == dspID)
    {
        dspName.forceUpdateOfCachedValue();
        core.setDspName (dspName.get()); // rebuilt at the next block
    }
}

void FaustFxPlugin::restorePluginStateFromValueTree (const juce::ValueTree& saved)
{
    auto* um = getUndoManager();
    if (saved.hasProperty (dspID))
    {
        if (state.getProperty (dspID) != saved.getProperty (dspID) || ! state.hasProperty (dspID))
            state.setProperty (dspID, saved.getProperty (dspID), um);
    }
    else if (state.hasProperty (dspID))
    {
        state.removeProperty (dspID, um);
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
    core.setDspName (dspName.get());
    core.rebuild();
    latencyMayHaveChanged();
}

void FaustFxPlugin::latencyMayHaveChanged()
{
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
    core.setParameterByName (name, value);
    const auto& labels = core.getBoundLabels();
    for (size_t i = 0; i < labels.size() && i < boundParams.size(); ++i)
        if (name == labels[i].c_str() && boundParams[i] != nullptr)
            boundParams[i]->setParameter (value, juce::dontSendNotification);
}

void FaustFxPlugin::Rebuilder::handleAsyncUpdate()
{
    if (! owner.core.rebuildRequester().serviceNow())
        owner.core.serviceRebuild();
}

bool FaustFxPlugin::Rebuilder::isUpdatePending() const noexcept { return owner.core.isRebuildRequested(); }

//==============================================================================
void FaustFxPlugin::bindControls (const std::vector<plugins::FaustControl>& controls, std::vector<bool>& bound)
{
    boundParams.clear();
    const auto& ranges = core.getZones().rangeMap;
    for (size_t i = 0; i < controls.size(); ++i)
    {
        const auto& c = controls[i];
        const auto label = juce::String::fromUTF8 (c.label.c_str());
        audio::AutomatableParameter::Ptr param = getAutomatableParameterByID (label);
        if (param == nullptr)
        {
            const auto r = ranges.find (c.label);
            const float init = r != ranges.end() ? r->second.init : c.value;
            param = addParam (label, label, juce::NormalisableRange<float> (c.rangeStart, c.rangeEnd),
                              juce::jlimit (c.rangeStart, c.rangeEnd, init));
        }
        if (param == nullptr)
            continue;
        param->setParameter (c.value, juce::dontSendNotification);
        boundParams.push_back (param);
        bound[i] = true;
    }
}

float FaustFxPlugin::currentValue (int boundIndex) noexcept
{
    if (! firstPollSeen)
    {
        firstPollSeen = true;
        if (debugPrinter != nullptr)
            firstBlockLinesPending.store (true, std::memory_order_release);
    }
    auto* param = boundParams[static_cast<size_t> (boundIndex)].get();
    if (param->isAutomationActive())
        param->updateToFollowCurve (blockStartTime);
    return param->getCurrentValue();
}

void FaustFxPlugin::pushStoredValue (int boundIndex, float value) noexcept
{
    boundParams[static_cast<size_t> (boundIndex)]->setParameter (value, juce::dontSendNotification);
}

void FaustFxPlugin::printFirstBlockLines()
{
    if (! firstBlockLinesPending.exchange (false, std::memory_order_acq_rel))
        return;
    const auto& labels = core.getBoundLabels();
    const auto& stored = core.getStoredValues();
    const int n = static_cast<int> (boundParams.size());
    for (size_t i = 0; i < labels.size() && i < boundParams.size(); ++i)
    {
        const auto s = stored.find (juce::String::fromUTF8 (labels[i].c_str()));
        std::fprintf (stderr, "[fxdbg] %s zone=%s param=%f pending=%f nParams=%d\n", dspName.get().toRawUTF8(),
                      labels[i].c_str(), static_cast<double> (boundParams[i]->getCurrentValue()),
                      s != stored.end() ? static_cast<double> (s->second) : -999.0, n);
    }
}

//==============================================================================
void FaustFxPlugin::applyToBuffer (const audio::PluginRenderContext& rc)
{
    if (rc.destBuffer == nullptr)
        return;
    plugins::enrolAudioThread (rc);
    blockStartTime = rc.editTime.getStart();
    core.processBlock (*rc.destBuffer, rc.bufferStartSample, rc.bufferNumSamples, rc.isRendering);
}
} // namespace mivodaw

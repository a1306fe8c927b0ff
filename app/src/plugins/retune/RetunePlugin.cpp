/*
 * Connects RetuneCore to the engine. Saved properties supply the grid and key, which reach the
 * core through initialise or a state restore, while applyToBuffer reads strength and glide time
 * from the automatable parameters. A poller, created only for debugging, prints figures from the
 * core's snapshot.
 */
#include "RetunePlugin.h"
#include "base/Env.h"
#include "../PluginIdentity.h"
#include "audioengine/Edit.h"
#include <cstdio>

namespace mivodaw
{
const char* RetunePlugin::xmlTypeName = plugins::retuneIdentity.typeName.data();

namespace
{
const juce::Identifier amountID ("amount"), retuneMsID ("retuneMs"), keyRootID ("keyRoot"), keyMinorID ("keyMinor"),
    gridID ("grid");
}

RetunePlugin::RetunePlugin (const audio::PluginCreationInfo& info) : audio::Plugin (info)
{
    auto* um = getUndoManager();
    amount.referTo (state, amountID, um, 1.0f);
    retuneMs.referTo (state, retuneMsID, um, 8.0f);
    keyRoot.referTo (state, keyRootID, um, -1);
    keyMinor.referTo (state, keyMinorID, um, 0);
    grid.referTo (state, gridID, um);

    amountParam = addParam ("amount", "amount", { 0.0f, 1.0f }, 1.0f);
    retuneMsParam = addParam ("retuneMs", "retuneMs", { 0.0f, 400.0f }, 8.0f);
    // The parameters start from the saved properties, because the audio path reads only the
    // parameters.
    amountParam->setParameter (amount.get(), juce::dontSendNotification);
    retuneMsParam->setParameter (retuneMs.get(), juce::dontSendNotification);
    if (base::envIsSet ("MIVODAW_FX_DEBUG"))
        debugPrinter = std::make_unique<plugins::MessageThreadPoller> ([this] { printDebugLine(); }, 100);
}

RetunePlugin::~RetunePlugin()
{
    notifyListenersOfDeletion();
    // The poller's callback uses this object, so it is stopped before the members are destroyed.
    debugPrinter.reset();
}

juce::String RetunePlugin::getName() const { return juce::String (plugins::retuneIdentity.displayName.data()); }

void RetunePlugin::initialise (const audio::PluginInitialisationInfo& info)
{
    core.prepare (info.sampleRate, info.blockSizeSamples, grid.get(), keyRoot.get(), keyMinor.get());
    lastPrintedBlock = 0;
    const double latency = core.getLatencySeconds();
    // Only a changed delay asks for a rebuild; initialising again with the same delay does not ask
    // for another.
    if (latency != reportedLatency)
    {
        // The shifter's delay is known only now; the graph re-aligns the
        // other paths when it is rebuilt.
        reportedLatency = latency;
        latencyChanged.request();
    }
}

void RetunePlugin::restorePluginStateFromValueTree (const juce::ValueTree& saved)
{
    // typed only carries the type to convert to; its value is never used. A missing property
    // returns to its default rather than keeping the value from before the restore.
    auto take = [&saved] (auto& value, const juce::Identifier& id, auto typed)
    {
        if (saved.hasProperty (id))
            value = static_cast<decltype (typed)> (saved.getProperty (id));
        else
            value.resetToDefault();
        value.forceUpdateOfCachedValue();
    };
    take (amount, amountID, 0.0f);
    take (retuneMs, retuneMsID, 0.0f);
    take (keyRoot, keyRootID, 0);
    take (keyMinor, keyMinorID, 0);
    if (saved.hasProperty (gridID))
        grid = saved.getProperty (gridID).toString();
    else
        grid.resetToDefault();
    grid.forceUpdateOfCachedValue();
    // Must follow the updates above, since it reads the restored values from the cache.
    core.setGrid (grid.get(), keyRoot.get(), keyMinor.get());
}

void RetunePlugin::printDebugLine()
{
    // Blocks 1, 41, 81 ...: the newest such block's figures.
    const auto s = core.getSnapshot();
    // At 100 blocks this gives 99 / 40 = 2, so 81; nothing more is printed until block 121. Blocks
    // skipped between two polls are not made up for.
    const int due = s.blocks < 1 ? 0 : ((s.blocks - 1) / 40) * 40 + 1;
    if (due <= lastPrintedBlock)
        return;
    lastPrintedBlock = due;
    std::fprintf (stderr, "%s\n", plugins::RetuneCore::formatDebugLine (s).toRawUTF8());
}

void RetunePlugin::applyToBuffer (const audio::PluginRenderContext& rc)
{
    if (rc.destBuffer == nullptr || rc.bufferNumSamples <= 0)
        return;
    plugins::enrolAudioThread (rc);
    // Converted once per call, so the whole buffer uses the grid cell at its start.
    const double beat = edit.tempoSequence.toBeats (rc.editTime.getStart());
    core.process (*rc.destBuffer, rc.bufferStartSample, rc.bufferNumSamples, beat, amountParam->getCurrentValue(),
                  retuneMsParam->getCurrentValue());
}
} // namespace mivodaw

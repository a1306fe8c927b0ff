/*
 * Passes each block of the mix to an EarsTap together with its edit time in seconds and beats,
 * leaving the audio as it was. Device figures go another way: sampleDeviceStats stores them in two
 * atomics on the message thread, and the tap's consumer reads them through the callback set in the
 * constructor.
 */
#include "EarsTapPlugin.h"
#include "base/Threads.h"
#include "../PluginIdentity.h"
#include "audioengine/DeviceManager.h"
#include "audioengine/Edit.h"
#include "audioengine/Engine.h"

namespace mivodaw
{
const char* EarsTapPlugin::xmlTypeName = plugins::earsTapIdentity.typeName.data();

EarsTapPlugin::EarsTapPlugin (const audio::PluginCreationInfo& info)
    : audio::Plugin (info), tap (std::make_unique<plugins::EarsTap>())
{
    tap->projectRoot = edit.engine.getEngineBehaviour().getProjectPaths().root;
    // Sampled once before the callback is set, so the tap has figures to read even if the poller
    // has not fired yet.
    sampleDeviceStats();
    tap->setStatsSource ([this]
    {
        plugins::EarsDeviceStats s;
        s.xruns = xruns.load (std::memory_order_relaxed);
        s.cpu = cpu.load (std::memory_order_relaxed);
        return s;
    });
}

EarsTapPlugin::~EarsTapPlugin()
{
    notifyListenersOfDeletion();
    tap.reset(); // stops the measuring thread before the figures it reads go
}

juce::String EarsTapPlugin::getName() const { return juce::String (plugins::earsTapIdentity.displayName.data()); }

void EarsTapPlugin::sampleDeviceStats()
{
    MIVODAW_ASSERT_MESSAGE_THREAD;
    auto& dm = edit.engine.getDeviceManager();
    // A negative count is stored as 0, so -1 reads as no xruns.
    xruns.store (juce::jmax (0, dm.getXRunCount()), std::memory_order_relaxed);
    cpu.store (dm.getCpuUsage(), std::memory_order_relaxed);
}

void EarsTapPlugin::initialise (const audio::PluginInitialisationInfo& info)
{
    tap->initialise (info.sampleRate);
    prepared.store (true);
}

void EarsTapPlugin::deinitialise()
{
    // Cleared first, so isPrepared already answers false while the tap waits for its consumer to
    // stop.
    prepared.store (false);
    tap->deinitialise();
}

void EarsTapPlugin::applyToBuffer (const audio::PluginRenderContext& rc)
{
    if (rc.destBuffer == nullptr || rc.bufferNumSamples <= 0)
        return;
    plugins::enrolAudioThread (rc);
    const double seconds = rc.editTime.getStart();
    tap->pushBlock (*rc.destBuffer, rc.bufferStartSample, rc.bufferNumSamples, rc.isPlaying || rc.isRendering, seconds,
                    edit.tempoSequence.toBeats (seconds));
}
} // namespace mivodaw

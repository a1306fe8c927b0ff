#include "startup/AudioHost.h"
#include "base/AppRoot.h"
#include "bridge/ProgramEngine.h"

namespace mivodaw
{
AudioHost::AudioHost()
    : engine (createProgramEngine ({ appRoot() }, true))
{
    care = std::make_unique<AudioDeviceCare> (engine->getDeviceManager().deviceManager, AudioDeviceCare::Hooks {});
    // The rate comes first so the real-time door later sees the final device.
    care->healDeviceRateToGraph();
    care->rememberLastGoodOutput();
    care->healDeadAudioOutput();
    startTimerHz (30);
}

AudioHost::~AudioHost()
{
    stopTimer();
    care.reset();
    engine.reset();
}

void AudioHost::tick()
{
    if (++ticks % healEveryTicks == 0)
        care->healDeadAudioOutput();
}
} // namespace mivodaw

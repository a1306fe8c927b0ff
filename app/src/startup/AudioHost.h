#pragma once
// The application's audio side until the main window owns it: the engine with
// its device manager, and the care that keeps its output alive (heals a dead
// output, runs at the sound server's rate, remembers the last good output).
#include "audioengine/DeviceManager.h"
#include "audioengine/Engine.h"
#include "host/AudioDeviceCare.h"
#include <juce_events/juce_events.h>
#include <memory>

namespace mivodaw
{
class AudioHost : private juce::Timer
{
public:
    // The output is checked again every this many 30 Hz ticks.
    static constexpr int healEveryTicks = 160;

    AudioHost();
    ~AudioHost() override;

    audio::Engine& getEngine() noexcept { return *engine; }
    AudioDeviceCare& getDeviceCare() noexcept { return *care; }

    // One tick of the 30 Hz pulse (public so the healing cadence is testable).
    void tick();

private:
    void timerCallback() override { tick(); }

    std::unique_ptr<audio::Engine> engine;
    std::unique_ptr<AudioDeviceCare> care;
    int ticks = 0;
};
} // namespace mivodaw

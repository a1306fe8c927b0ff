#pragma once
// The services' own watches on the 30 Hz pulse, added by the services: the
// agent's events, receipts, jam and candidates (every fourth tick, with a
// flood worked off a few milliseconds a tick), a transport standing still
// while it plays ("stall guard"), the sidecar's
// heartbeat and the dead audio output's healing ("heartbeat and dead
// output"), the sidecar's liveness, a finished export ("export job"), the
// master check and auto-master polls, and the engine's side of every tick
// ("engine side"): the song's deferred opening phase, the idle play head, the
// panels that follow the transport (each adds its own step), the auto-stop
// past the end of the song on show. What only the window has (the device
// care, the sheet's window) it hands in as seams; the panels that answer a
// finished export (the export button, the hear strip) set their own steps.
// Message thread.
#include "base/HotCall.h"
#include "studio/Pulse.h"
#include "studio/StallGuard.h"
#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>
#include <vector>

namespace mivodaw
{
class AudioDeviceCare;
}

namespace mivodaw::studio
{
class Studio;
class WindowActions;

class ServiceWatches
{
public:
    ServiceWatches (Studio&, WindowActions&);

    struct Seams
    {
        std::function<AudioDeviceCare*()> deviceCare; // heals a dead output (none: nothing to heal)
        // The delivery sheet goes to the chat while this component exists (none: no sheet).
        juce::Component::SafePointer<juce::Component> sheetWindow;
    };
    void addDuties (Pulse&, Seams);

    // A panel's step on the engine's side of each tick (m: the tick count
    // after the advance), run in the order added while an edit exists.
    using EngineSideStep = base::HotCall<void (int m, bool playing)>; // hot: run on every tick
    void followEngineSide (EngineSideStep);
    // Last on the engine's side, after the auto-stop (the tick's cost lines).
    std::function<void (int m)> afterEngineSide;
    // The export job ended, either way (set by the panel that started it).
    std::function<void()> exportEnded;
    // A master export done: the file to hear, its title ("EXPORT - <song>").
    std::function<void (const juce::File& audio, const juce::String& title)> exportDone;
    // A panel's look after the agent's polls, on their ticks (the XRUN chip).
    void followAgentPolls (std::function<void()>);

    // The steps (public: tests drive them).
    void stallCheck();
    void heartbeatAndDeadOutput();
    void exportJobStep();
    void engineSideSteps (int m);

    StallGuard stallGuard;
    int aliveTicks = 0;

private:
    Studio& studio;
    WindowActions& actions;
    Pulse* pulse = nullptr;
    Seams seams;
    std::vector<EngineSideStep> engineSide;
    std::vector<std::function<void()>> afterAgentPolls;

    // MIVODAW_SNAP_LISTENLIVE: the play state printed whenever it moves.
    struct ListenLiveState
    {
        bool transportPlaying = false, contextPlaying = false;
        const void* context = nullptr;
        const void* playHead = nullptr;
        bool deviceOpen = false;
        double sampleRate = 0.0;
        int blockSize = 0;
        double beat = 0.0;
        bool operator== (const ListenLiveState&) const = default;
    } listenLiveLast;
    void listenLiveTrace();
};
} // namespace mivodaw::studio

#pragma once
// Small pieces every one of the program's own engine plug-ins uses: the
// audio-thread enrolment, the block's MIDI handed to a core, and a poller
// that writes diagnostic lines from the message thread (the audio thread
// never logs).
#include "audioengine/Plugin.h"
#include <juce_events/juce_events.h>
#include <functional>

namespace mivodaw::plugins
{
// On the first block a thread renders in real time: hands the thread to the
// real-time door (flush-to-zero, priority). An offline render runs on the
// thread that asked for it (the message thread, a job's thread), which has no
// deadline and must not be raised, so its blocks enrol nothing. Real-time safe.
void enrolAudioThread (const audio::PluginRenderContext& rc) noexcept;

// Hands every message of the block (time stamps in seconds from the block
// start) to a core with addMidi (message, seconds).
template <typename Core>
void feedBlockMidi (Core& core, const audio::PluginRenderContext& rc) noexcept
{
    core.beginBlock();
    if (rc.bufferForMidiMessages != nullptr)
        for (const auto& m : *rc.bufferForMidiMessages)
            core.addMidi (m, m.getTimeStamp());
}

// Asks the edit for a new playback graph on a later turn of the message loop,
// so the engine reads a plug-in's new latency. Callable from initialise,
// which may run inside a graph build (when the edit cannot be told yet) or on
// the offline render thread; never from the audio thread.
class GraphRebuildRequest : private juce::AsyncUpdater
{
public:
    explicit GraphRebuildRequest (audio::Edit& e) : edit (e) {}
    ~GraphRebuildRequest() override { cancelPendingUpdate(); }
    void request() { triggerAsyncUpdate(); }

private:
    void handleAsyncUpdate() override;
    audio::Edit& edit;
};

// Runs a function on the message thread every period while it exists; does
// nothing without a message manager (a headless render).
class MessageThreadPoller : private juce::Timer
{
public:
    MessageThreadPoller (std::function<void()> tick, int periodMs);
    ~MessageThreadPoller() override;

private:
    void timerCallback() override;
    std::function<void()> tick;
};
} // namespace mivodaw::plugins

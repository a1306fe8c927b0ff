#pragma once
// Small pieces every one of the program's own engine plug-ins uses: the
// audio-thread enrolment, the block's MIDI handed to a core, and a poller
// that writes diagnostic lines from the message thread (the audio thread
// never logs).
#include "audioengine/Plugin.h"
#include <juce_events/juce_events.h>
#include <cstdint>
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

// The one line a Faust plug-in prints when its host guard silenced a voice
// (or an effect instance) that computed non-finite samples or ran away past
// the guard's bound:
//   "[faust] <design>: voice produced non-finite or runaway samples - silenced and reset"
// The audio thread only counts; this reporter polls the count on the message
// thread and prints at most one line per plug-in and second. A headless
// render has no message loop turning, so what is still unreported when the
// plug-in goes is printed then (the same once-a-second rule holding).
class NonFiniteReporter
{
public:
    NonFiniteReporter (std::function<std::uint32_t()> count, std::function<juce::String()> designName, int pollMs = 250);
    ~NonFiniteReporter();

    // Message thread: prints when the count moved and no line went out in the
    // last second. Answers whether it printed.
    bool poll();

    int linesPrinted() const noexcept { return printed; }

private:
    std::function<std::uint32_t()> count;
    std::function<juce::String()> designName;
    std::uint32_t reported = 0;
    juce::uint32 lastLineMs = 0;
    int printed = 0;
    MessageThreadPoller poller;
};
} // namespace mivodaw::plugins

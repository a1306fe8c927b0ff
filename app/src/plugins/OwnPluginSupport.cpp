/*
 * Helpers that carry work from the audio side to the message thread. NonFiniteReporter owns a
 * MessageThreadPoller whose timer calls poll, which turns a changed count into a rate-limited
 * line.
 */
#include "OwnPluginSupport.h"
#include "base/Threads.h"
#include "audioengine/Edit.h"
#include "base/AudioThreadTable.h"
#include <cstdio>

namespace mivodaw::plugins
{
void enrolAudioThread (const audio::PluginRenderContext& rc) noexcept
{
    if (! rc.isRendering)
        mivodaw::rt::noteAudioThread();
}

void GraphRebuildRequest::handleAsyncUpdate() { edit.markGraphDirty(); }

MessageThreadPoller::MessageThreadPoller (std::function<void()> t, int periodMs) : tick (std::move (t))
{
    if (juce::MessageManager::getInstanceWithoutCreating() != nullptr)
        startTimer (juce::jmax (1, periodMs));
}

MessageThreadPoller::~MessageThreadPoller() { stopTimer(); }

void MessageThreadPoller::timerCallback()
{
    MIVODAW_ASSERT_MESSAGE_THREAD;
    if (tick)
        tick();
}

// The poller captures this and is the last member, so it starts after the other members exist and
// stops before they go.
NonFiniteReporter::NonFiniteReporter (std::function<std::uint32_t()> c, std::function<juce::String()> name, int pollMs)
    : count (std::move (c)), designName (std::move (name)), poller ([this] { poll(); }, pollMs)
{
}

// Members are still alive here, but whatever the two callbacks refer to must also outlive the
// reporter.
NonFiniteReporter::~NonFiniteReporter() { poll(); }

bool NonFiniteReporter::poll()
{
    const auto now = count ? count() : 0u;
    if (now == reported)
        return false;
    const auto ms = juce::Time::getMillisecondCounter();
    // Returning before reported is updated leaves the change pending for a later poll.
    if (printed > 0 && ms - lastLineMs < 1000)
        return false;
    reported = now;
    lastLineMs = ms;
    ++printed;
    std::fprintf (stderr, "[faust] %s: voice produced non-finite or runaway samples - silenced and reset\n",
                  (designName ? designName() : juce::String()).toRawUTF8());
    std::fflush (stderr);
    return true;
}
} // namespace mivodaw::plugins

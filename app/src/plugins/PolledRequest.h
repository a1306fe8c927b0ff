#pragma once
// A request raised on the audio thread with one atomic store and served on the
// message thread by a timer that polls it. The audio thread never posts a
// message (the message queue locks and can allocate).
#include <juce_events/juce_events.h>
#include <atomic>
#include <functional>

namespace mivodaw::plugins
{
class PolledRequest : private juce::Timer
{
public:
    // serve runs on the message thread after a request; pollMs is the timer period.
    explicit PolledRequest (std::function<void()> serve, int pollMs = 20);
    ~PolledRequest() override;

    // Any thread, real-time safe; repeated requests coalesce.
    void request() noexcept { pending.store (true, std::memory_order_release); }
    bool isPending() const noexcept { return pending.load (std::memory_order_acquire); }

    // Message thread: serves a pending request now; answers whether one ran.
    bool serviceNow();
    // Message thread: serves now, requested or not (a pending request is taken).
    void serveNow();

private:
    void timerCallback() override;

    std::function<void()> serve;
    std::atomic<bool> pending { false };
};
// A plug-in's handle on its core's polled rebuild (or load): whether the
// audio path asked for one, and a way to serve it at once on the message
// thread instead of waiting for the poll.
struct PolledRebuilder
{
    explicit PolledRebuilder (PolledRequest& r) : request (r) {}
    void handleAsyncUpdate() { request.serveNow(); }
    bool isUpdatePending() const noexcept { return request.isPending(); }
    PolledRequest& request;
};

// Whether work that the audio thread would request may run on the calling
// thread instead: during an offline render, without a message manager, or on
// the message thread itself.
bool mayServeOnThisThread (bool rendering) noexcept;
} // namespace mivodaw::plugins

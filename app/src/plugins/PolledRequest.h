#pragma once
// A request raised on the audio thread with atomic stores and served on the
// message thread. The audio thread never posts a message (the message queue
// locks and can allocate): the first request after the loop last looked
// adds one to an event counter that the message loop watches (a non-blocking
// eight-byte write: no lock, no allocation), and the loop then serves every
// pending request of the program. Nothing polls, so a program at rest never
// wakes for them.
#include <juce_events/juce_events.h>
#include <atomic>
#include <functional>

namespace mivodaw::plugins
{
class PolledRequest
{
public:
    // serve runs on the message thread after a request.
    explicit PolledRequest (std::function<void()> serve);
    ~PolledRequest();

    // Any thread, real-time safe; repeated requests coalesce.
    void request() noexcept;
    bool isPending() const noexcept { return pending.load (std::memory_order_acquire); }

    // Message thread: serves a pending request now; answers whether one ran.
    bool serviceNow();
    // Message thread: serves now, requested or not (a pending request is taken).
    void serveNow();

private:
    std::function<void()> serve;
    std::atomic<bool> pending { false };
    bool listed = false; // served by the message loop (there is one)

    JUCE_DECLARE_NON_COPYABLE (PolledRequest)
};

// A plug-in's handle on its core's polled rebuild (or load): whether the
// audio path asked for one, and a way to serve it at once on the message
// thread instead of waiting for the loop.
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

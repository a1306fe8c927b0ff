#include "PolledRequest.h"
#include "base/Threads.h"
#include <algorithm>
#include <mutex>
#include <vector>
#include <sys/eventfd.h>
#include <unistd.h>

namespace mivodaw::plugins
{
namespace
{
// Every request of the program, and the event counter the message loop
// watches for them. Made with the first request while a message manager
// exists; gone at the framework's shutdown (requests made later build in
// place, as in a headless render).
class RequestHub : public juce::DeletedAtShutdown
{
public:
    static RequestHub* get() noexcept { return instance.load (std::memory_order_acquire); }

    static RequestHub* getOrMake()
    {
        static std::mutex making;
        const std::lock_guard<std::mutex> sl (making);
        if (auto* h = get())
            return h;
        if (juce::MessageManager::getInstanceWithoutCreating() == nullptr)
            return nullptr;
        auto* h = new RequestHub();
        if (h->fd < 0)
        {
            delete h;
            return nullptr;
        }
        instance.store (h, std::memory_order_release);
        return h;
    }

    ~RequestHub() override
    {
        instance.store (nullptr, std::memory_order_release);
        if (fd >= 0)
        {
            juce::LinuxEventLoop::unregisterFdCallback (fd);
            ::close (fd);
        }
    }

    void add (PolledRequest* r)
    {
        const std::lock_guard<std::mutex> sl (lock);
        members.push_back (r);
    }

    void remove (PolledRequest* r)
    {
        const std::lock_guard<std::mutex> sl (lock);
        members.erase (std::remove (members.begin(), members.end(), r), members.end());
    }

    // Any thread, real-time safe: one write per burst of requests.
    void signal() noexcept
    {
        if (signalled.exchange (true, std::memory_order_acq_rel))
            return;
        const std::uint64_t one = 1;
        [[maybe_unused]] const auto written = ::write (fd, &one, sizeof (one));
    }

private:
    RequestHub() : fd (::eventfd (0, EFD_NONBLOCK | EFD_CLOEXEC))
    {
        if (fd >= 0)
            juce::LinuxEventLoop::registerFdCallback (fd, [this] (int) { serveAll(); });
    }

    // The message loop: every pending request, each one still listed.
    void serveAll()
    {
        MIVODAW_ASSERT_MESSAGE_THREAD;
        std::uint64_t count = 0;
        [[maybe_unused]] const auto got = ::read (fd, &count, sizeof (count));
        // Cleared before the look, so a request made during it signals again.
        signalled.store (false, std::memory_order_release);

        {
            const std::lock_guard<std::mutex> sl (lock);
            pass.assign (members.begin(), members.end());
        }
        for (auto* r : pass)
        {
            {
                const std::lock_guard<std::mutex> sl (lock);
                if (std::find (members.begin(), members.end(), r) == members.end())
                    continue;
            }
            r->serviceNow();
        }
    }

    static inline std::atomic<RequestHub*> instance { nullptr };
    const int fd;
    std::atomic<bool> signalled { false };
    std::mutex lock;
    std::vector<PolledRequest*> members, pass;
};
} // namespace

PolledRequest::PolledRequest (std::function<void()> s) : serve (std::move (s))
{
    // Without a message loop (a headless render) nobody would serve the
    // request; the plug-ins then build in place instead of asking.
    if (auto* hub = RequestHub::getOrMake())
    {
        hub->add (this);
        listed = true;
    }
}

PolledRequest::~PolledRequest()
{
    if (listed)
        if (auto* hub = RequestHub::get())
            hub->remove (this);
}

void PolledRequest::request() noexcept
{
    pending.store (true, std::memory_order_release);
    if (listed)
        if (auto* hub = RequestHub::get())
            hub->signal();
}

bool PolledRequest::serviceNow()
{
    MIVODAW_ASSERT_MESSAGE_THREAD;
    if (! pending.exchange (false, std::memory_order_acq_rel))
        return false;
    if (serve)
        serve();
    return true;
}

void PolledRequest::serveNow()
{
    MIVODAW_ASSERT_MESSAGE_THREAD;
    pending.store (false, std::memory_order_release);
    if (serve)
        serve();
}

bool mayServeOnThisThread (bool rendering) noexcept
{
    if (rendering)
        return true;
    auto* mm = juce::MessageManager::getInstanceWithoutCreating();
    return mm == nullptr || mm->isThisTheMessageThread();
}
} // namespace mivodaw::plugins

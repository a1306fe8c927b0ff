#include "OwnPluginSupport.h"
#include "base/Threads.h"
#include "audioengine/Edit.h"
#include "base/AudioThreadTable.h"
#include <algorithm>
#include <cstdio>
#include <mutex>
#include <vector>

namespace mivodaw::plugins
{
void enrolAudioThread (const audio::PluginRenderContext& rc) noexcept
{
    if (! rc.isRendering)
        mivodaw::rt::noteAudioThread();
}

void GraphRebuildRequest::handleAsyncUpdate() { edit.markGraphDirty(); }

namespace
{
// One timer for every poller of a period. Kept for the program's life (a
// poller may go inside the tick); it stops while it has no pollers.
class SharedTicks : private juce::Timer, public juce::DeletedAtShutdown
{
public:
    explicit SharedTicks (int ms) : periodMs (ms) {}
    ~SharedTicks() override
    {
        stopTimer();
        const std::lock_guard<std::mutex> sl (registryLock());
        auto& all = registry();
        all.erase (std::remove (all.begin(), all.end(), this), all.end());
    }

    static SharedTicks* forPeriod (int ms)
    {
        const std::lock_guard<std::mutex> sl (registryLock());
        for (auto* t : registry())
            if (t->periodMs == ms)
                return t;
        auto* t = new SharedTicks (ms);
        registry().push_back (t);
        return t;
    }

    static SharedTicks* find (int ms) noexcept
    {
        const std::lock_guard<std::mutex> sl (registryLock());
        for (auto* t : registry())
            if (t->periodMs == ms)
                return t;
        return nullptr;
    }

    void add (MessageThreadPoller* p)
    {
        {
            const std::lock_guard<std::mutex> sl (lock);
            pollers.push_back (p);
        }
        if (! isTimerRunning())
            startTimer (periodMs);
    }

    void remove (MessageThreadPoller* p)
    {
        const std::lock_guard<std::mutex> sl (lock);
        pollers.erase (std::remove (pollers.begin(), pollers.end(), p), pollers.end());
    }

private:
    void timerCallback() override
    {
        MIVODAW_ASSERT_MESSAGE_THREAD;
        {
            const std::lock_guard<std::mutex> sl (lock);
            if (pollers.empty())
            {
                stopTimer();
                return;
            }
            pass.assign (pollers.begin(), pollers.end());
        }
        for (auto* p : pass)
        {
            {
                const std::lock_guard<std::mutex> sl (lock);
                if (std::find (pollers.begin(), pollers.end(), p) == pollers.end())
                    continue;
            }
            p->tickNow();
        }
    }

    static std::mutex& registryLock()
    {
        static std::mutex m;
        return m;
    }
    static std::vector<SharedTicks*>& registry()
    {
        static std::vector<SharedTicks*> all;
        return all;
    }

    const int periodMs;
    std::mutex lock;
    std::vector<MessageThreadPoller*> pollers, pass;
};
} // namespace

MessageThreadPoller::MessageThreadPoller (std::function<void()> t, int period) : tick (std::move (t)), periodMs (juce::jmax (1, period))
{
    if (juce::MessageManager::getInstanceWithoutCreating() != nullptr)
    {
        SharedTicks::forPeriod (periodMs)->add (this);
        listed = true;
    }
}

MessageThreadPoller::~MessageThreadPoller()
{
    if (listed)
        if (auto* ticks = SharedTicks::find (periodMs))
            ticks->remove (this);
}

NonFiniteReporter::NonFiniteReporter (std::function<std::uint32_t()> c, std::function<juce::String()> name, int pollMs)
    : count (std::move (c)), designName (std::move (name)), poller ([this] { poll(); }, pollMs)
{
}

NonFiniteReporter::~NonFiniteReporter() { poll(); }

bool NonFiniteReporter::poll()
{
    const auto now = count ? count() : 0u;
    if (now == reported)
        return false;
    const auto ms = juce::Time::getMillisecondCounter();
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

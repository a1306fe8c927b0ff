#include "BackgroundAudioIO.h"
#include "Realtime.h"
#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <algorithm>
#include <ctime>

namespace mivodaw::audio
{
namespace
{
void futexWaitFor (std::atomic<std::uint32_t>& word, std::uint32_t expected, int milliseconds) noexcept
{
    timespec timeout {};
    timeout.tv_sec = milliseconds / 1000;
    timeout.tv_nsec = (long) (milliseconds % 1000) * 1000000L;
    ::syscall (SYS_futex, reinterpret_cast<std::uint32_t*> (&word), FUTEX_WAIT_PRIVATE, expected, &timeout, nullptr, 0);
}

// After a pass with work the thread looks again within 5 ms; each idle pass
// doubles the wait, up to a quarter of a second. Clients ring wake() when
// they need the thread sooner, so the poll is only a safety net.
constexpr int firstPollMs = 5, longestPollMs = 250;
} // namespace

BackgroundAudioIO::BackgroundAudioIO()
{
    thread = std::thread ([this] { run(); });
}

BackgroundAudioIO::~BackgroundAudioIO()
{
    shouldExit.store (true);
    wake();

    if (thread.joinable())
        thread.join();
}

void BackgroundAudioIO::addClient (Client* c)
{
    {
        const std::lock_guard<std::mutex> sl (lock);

        for (auto* existing : clients)
            if (existing == c)
                return;

        clients.push_back (c);
        idle.store (false);
    }

    wake();
}

void BackgroundAudioIO::removeClient (Client* c)
{
    {
        const std::lock_guard<std::mutex> sl (lock);
        clients.erase (std::remove (clients.begin(), clients.end(), c), clients.end());
    }

    // Once unlisted it cannot be picked again; wait if it is being serviced.
    for (int i = 0; servicing.load (std::memory_order_acquire) == c; ++i)
        std::this_thread::sleep_for (std::chrono::microseconds (i < 100 ? 20 : 200));
}

int BackgroundAudioIO::getNumClients() const
{
    const std::lock_guard<std::mutex> sl (lock);
    return (int) clients.size();
}

void BackgroundAudioIO::wake() noexcept
{
    wakeWord.fetch_add (1, std::memory_order_release);
    futexWake (wakeWord, 1);
}

bool BackgroundAudioIO::waitUntilIdle (int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

    // Two idle passes after the call: work queued before it has been seen.
    wake();
    const auto start = idlePasses.load();

    while (juce::Time::getMillisecondCounter() < end)
    {
        if (idlePasses.load() >= start + 2)
            return true;

        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }

    return false;
}

void BackgroundAudioIO::run()
{
    juce::Thread::setCurrentThreadName ("mivodaw disk");

    std::vector<Client*> pass;
    int pollMs = firstPollMs;

    while (! shouldExit.load())
    {
        const auto seen = wakeWord.load (std::memory_order_acquire);
        bool busy = false;

        {
            {
                const std::lock_guard<std::mutex> sl (lock);
                pass.assign (clients.begin(), clients.end());
            }

            // Each client in turn gets one slice, if it is still listed.
            for (auto* c : pass)
            {
                if (shouldExit.load())
                    break;

                {
                    const std::lock_guard<std::mutex> sl (lock);

                    if (std::find (clients.begin(), clients.end(), c) == clients.end())
                        continue;

                    servicing.store (c, std::memory_order_release);
                }

                busy = c->serviceBackgroundIO() || busy;
                servicing.store (nullptr, std::memory_order_release);
            }
        }

        if (! busy)
        {
            idle.store (true);
            idlePasses.fetch_add (1);
            futexWaitFor (wakeWord, seen, pollMs);
            // Woken early: work came, so look again soon after it.
            pollMs = wakeWord.load (std::memory_order_acquire) != seen ? firstPollMs : std::min (longestPollMs, pollMs * 2);
        }
        else
        {
            idle.store (false);
            pollMs = firstPollMs;
        }
    }
}
} // namespace mivodaw::audio

#pragma once
// The engine's disk thread: one background thread that does every file
// operation the audio side needs (reading ahead for audio clips, making
// resampled proxies, writing recordings), so that the audio threads never touch
// a file.
//
// Clients register while they have work to do; the thread calls each one's
// service function in turn, as long as any reports that more work is pending,
// then sleeps until woken (any thread, real-time ones included, may wake it:
// a futex wake that never blocks) or until a short poll interval has passed.
#include <juce_core/juce_core.h>
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace mivodaw::audio
{
class BackgroundAudioIO
{
public:
    struct Client
    {
        virtual ~Client() = default;

        // Called on the disk thread. Does a bounded piece of work (one chunk
        // of a file) and answers true when more is waiting.
        virtual bool serviceBackgroundIO() = 0;
    };

    BackgroundAudioIO();
    ~BackgroundAudioIO();

    // Any thread but a real-time one. removeClient returns once the client is
    // not being serviced and never will be again.
    void addClient (Client*);
    void removeClient (Client*);

    // Any thread; real-time safe (never blocks).
    void wake() noexcept;

    int getNumClients() const;

    // Blocks until every client has reported that it has nothing more to do
    // (or the timeout passes). For tests and renders that want all loading done.
    bool waitUntilIdle (int timeoutMs);

private:
    void run();

    // The list is locked only briefly: the thread copies it for a pass and
    // checks each client is still listed before it services it, so adding and
    // removing never wait for a whole pass.
    mutable std::mutex lock;
    std::vector<Client*> clients;
    std::atomic<Client*> servicing { nullptr };
    std::atomic<std::uint32_t> wakeWord { 0 };
    std::atomic<bool> shouldExit { false }, idle { true };
    std::atomic<std::uint64_t> idlePasses { 0 };
    std::thread thread;

    JUCE_DECLARE_NON_COPYABLE (BackgroundAudioIO)
};
} // namespace mivodaw::audio

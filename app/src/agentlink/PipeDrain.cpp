/*
 * Moves a child's output into `text` on a thread of its own, so the child can keep writing while
 * the owner does other work. attach() begins a drain, and takeText() or release() ends it.
 */
#include "agentlink/PipeDrain.h"

namespace mivodaw
{
PipeDrain::PipeDrain() : juce::Thread ("pipe-drain") {}

PipeDrain::~PipeDrain()
{
    stopThread (2000);
}

void PipeDrain::attach (base::ChildProcess& p)
{
    // The old thread must be stopped first, because run() uses its process pointer outside the
    // lock.
    stopThread (2000);
    {
        const juce::ScopedLock sl (lock);
        process = &p;
        text.clear();
        byteCount = 0;
    }
    startThread();
}

juce::String PipeDrain::takeText (int timeoutMs)
{
    // Stopped before the lock is taken, since the reader needs the lock to append its last chunk.
    stopThread (timeoutMs);
    const juce::ScopedLock sl (lock);
    auto out = std::move (text);
    text = {};
    byteCount = 0;
    return out;
}

void PipeDrain::release (int timeoutMs)
{
    stopThread (timeoutMs);
    const juce::ScopedLock sl (lock);
    text = {};
    byteCount = 0;
    process = nullptr;
}

void PipeDrain::run()
{
    juce::HeapBlock<char> buffer (chunkBytes);

    while (! threadShouldExit())
    {
        base::ChildProcess* p = nullptr;
        {
            // Only the pointer is copied under the lock; holding it during the read would block
            // the owner for up to 50 ms.
            const juce::ScopedLock sl (lock);
            p = process;
        }

        if (p == nullptr)
            return;

        const int n = p->readAvailable (buffer.get(), chunkBytes, 50);

        if (n < 0)
            return; // the pipe is closed: the child and its children let go of it

        if (n == 0)
            continue; // nothing yet; look at the exit flag again

        const juce::ScopedLock sl (lock);
        text += juce::String::fromUTF8 (buffer.get(), n);
        byteCount += n;
    }
}
} // namespace mivodaw

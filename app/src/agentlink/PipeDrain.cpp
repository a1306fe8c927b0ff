#include "agentlink/PipeDrain.h"

namespace mivodaw
{
PipeDrain::PipeDrain() : juce::Thread ("pipe-drain") {}

PipeDrain::~PipeDrain()
{
    stopThread (2000);
}

void PipeDrain::attach (juce::ChildProcess& p)
{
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
        juce::ChildProcess* p = nullptr;
        {
            const juce::ScopedLock sl (lock);
            p = process;
        }

        if (p == nullptr)
            return;

        const int n = p->readProcessOutput (buffer.get(), chunkBytes);

        if (n <= 0)
        {
            if (! p->isRunning())
                return; // the pipe is closed and the process gone

            wait (20);
            continue;
        }

        const juce::ScopedLock sl (lock);
        text += juce::String::fromUTF8 (buffer.get(), n);
        byteCount += n;
    }
}
} // namespace mivodaw

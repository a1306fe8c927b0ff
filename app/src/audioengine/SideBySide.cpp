#include "SideBySide.h"
#include <juce_core/juce_core.h>
#include <atomic>
#include <thread>
#if defined(__x86_64__) || defined(__i386__)
 #include <immintrin.h>
#endif

namespace mivodaw::audio
{
void runSideBySide (const std::vector<std::function<void()>>& jobs)
{
    const int cores = (int) juce::jmax (1u, std::thread::hardware_concurrency());
    const int helpers = juce::jmin (cores - 1, (int) jobs.size() - 1, 7);
    std::atomic<size_t> next { 0 };
    const auto work = [&jobs, &next]
    {
        for (size_t i; (i = next.fetch_add (1)) < jobs.size();)
            jobs[i]();
    };

    // The helpers compute as the calling thread would (denormals flushed or
    // kept), so that what a job leaves is the same whichever thread ran it.
   #if defined(__x86_64__) || defined(__i386__)
    const unsigned int csr = _mm_getcsr();
    const auto helper = [&work, csr]
    {
        _mm_setcsr (csr);
        work();
    };
   #else
    const auto& helper = work;
   #endif
    std::vector<std::thread> threads;
    for (int h = 0; h < helpers; ++h)
        threads.emplace_back (helper);
    work();
    for (auto& t : threads)
        t.join();
}
} // namespace mivodaw::audio

#include "SideBySide.h"
#include <juce_core/juce_core.h>
#include <atomic>
#include <thread>
#include <sched.h>
#if defined(__x86_64__) || defined(__i386__)
 #include <immintrin.h>
#endif

namespace mivodaw::audio
{
void runSideBySide (const std::vector<std::function<void()>>& jobs)
{
    // The cores this process may run on (a taskset or a container narrows
    // them): helpers past those would only take turns with each other.
    cpu_set_t allowed;
    CPU_ZERO (&allowed);
    const int cores = ::sched_getaffinity (0, sizeof allowed, &allowed) == 0
                          ? juce::jmax (1, CPU_COUNT (&allowed))
                          : (int) juce::jmax (1u, std::thread::hardware_concurrency());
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

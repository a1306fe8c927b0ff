/*
 * Samples the process by CPU time into one fixed buffer and writes it out as text at the end.
 * armProfiler installs the handler and starts the timer, each tick reserves a stretch of the
 * buffer and fills it, and dumpProfile stops the timer before it reads the samples back.
 */
#include "startup/Profiler.h"
#include "base/OwnerOnly.h"
#include "base/WholeFile.h"
#include "base/Env.h"
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <execinfo.h>
#include <signal.h>
#include <sys/time.h>

namespace mivodaw
{
std::int64_t profileWords[profileCapacityWords];
std::atomic<std::int32_t> profileWordCount { 0 };

// For example "250" gives 4000 microseconds; "1000" gives 1000, raised to 2000; null or "abc"
// gives 1000000, lowered to 100000.
int profileIntervalMicros (const char* text)
{
    const long n = text != nullptr ? std::strtol (text, nullptr, 10) : 0;
    const long divisor = n > 0 ? n : 1;
    long interval = 1000000 / divisor;
    interval = std::min (interval, 100000L);
    interval = std::max (interval, 2000L);
    return (int) interval;
}

void onProfileTick (int)
{
    void* frames[profileMaxFrames];
    const int n = ::backtrace (frames, profileMaxFrames);
    if (n <= 0)
        return;
    // Reserving before writing gives ticks on different threads separate stretches. A sample that
    // does not fit is dropped but still counted, so the counter can pass the capacity and readers
    // must cap it.
    const auto old = profileWordCount.fetch_add (n + 1);
    if (old + n <= profileCapacityWords - 2)
    {
        profileWords[old] = n;
        // Relies on pointers being as wide as the buffer's 64-bit words.
        std::memcpy (&profileWords[old + 1], frames, sizeof (void*) * (size_t) n);
    }
}

void armProfiler (const char* text)
{
    void* scratch[4];
    ::backtrace (scratch, 4); // loads the unwinder outside the signal handler

    // The handler must be in place before the timer starts, because an unhandled SIGPROF ends the
    // process.
    struct sigaction sa {};
    sa.sa_handler = onProfileTick;
    sigemptyset (&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    ::sigaction (SIGPROF, &sa, nullptr);

    const int interval = profileIntervalMicros (text);
    // The clamp keeps the interval below the one second that tv_usec may hold, and above zero,
    // which would leave the timer off.
    struct itimerval timer {};
    timer.it_interval.tv_usec = interval;
    timer.it_value.tv_usec = interval;
    ::setitimer (ITIMER_PROF, &timer, nullptr);

    std::printf ("PROF armed every %dus\n", interval);
    std::fflush (stdout);
}

juce::String profileSamplesText()
{
    const int limit = std::min ((int) profileWordCount.load(), profileCapacityWords);
    juce::MemoryOutputStream out;
    int i = 0;
    while (i < limit)
    {
        const auto n = (std::int32_t) (profileWords[i] & 0xffffffff);
        // A word that is no valid count, such as the zero of an unwritten stretch, ends the walk,
        // as does a sample reaching past the buffer. With n = 3 at word 0, the addresses are words
        // 1 to 3 and the next count is word 4.
        if (n < 1 || n > profileMaxFrames || i + n >= profileCapacityWords)
            break;
        for (int k = 1; k <= n; ++k)
        {
            if (k > 1)
                out << " ";
            out << juce::String::toHexString ((juce::int64) profileWords[i + k]);
        }
        out << "\n";
        i += n + 1;
    }
    return out.toString();
}

void dumpProfile (const juce::File& projectRoot)
{
    if (! base::envIsSet ("MIVODAW_PROF"))
        return;

    struct itimerval off {};
    ::setitimer (ITIMER_PROF, &off, nullptr);

    // A relative MIVODAW_IPC is resolved against the working directory; an absolute one is taken
    // as it is.
    const auto folder = base::envIsSet ("MIVODAW_IPC") ? juce::File::getCurrentWorkingDirectory().getChildFile (base::envText ("MIVODAW_IPC"))
                                       : projectRoot.getChildFile ("agent/ipc");
    base::makeOwnerOnlyFolder (folder); // the exchange folder: the user's alone, whoever makes it first

    const int limit = std::min ((int) profileWordCount.load(), profileCapacityWords);
    const auto samples = folder.getChildFile ("prof.samples");
    const auto text = profileSamplesText();
    if (text.isEmpty())
        samples.deleteFile(); // nothing sampled: no old dump left to mislead
    else
        writeFileWhole (samples, text.toRawUTF8(), text.getNumBytesAsUTF8(), base::ownerOnlyFileMode);

    juce::FileInputStream maps (juce::File ("/proc/self/maps"));
    if (maps.openedOk())
    {
        // Reducing existing CRLF to LF first keeps the second replacement from doubling the
        // carriage return.
        const auto mapsText = maps.readEntireStreamAsString().replace ("\r\n", "\n").replace ("\n", "\r\n");
        writeFileWhole (folder.getChildFile ("prof.maps"), mapsText.toRawUTF8(), mapsText.getNumBytesAsUTF8(), base::ownerOnlyFileMode);
    }

    std::printf ("PROF dumped %d words -> %s\n", limit, samples.getFullPathName().toRawUTF8());
    std::fflush (stdout);
}
} // namespace mivodaw

/*
 * Writes a crash report from inside the crash handler: a header with the local time and the
 * identity of the executable, a backtrace, and a copy of the process's memory map. Work that needs
 * the allocator or the time zone data is done beforehand by prepareCrashLog, which leaves finished
 * paths and the UTC offset in one static state. The writer then uses only that state, static
 * buffers and its own stack. A ready flag keeps it out until preparation has succeeded, and a
 * thread id admits one writer at a time.
 */
#include "startup/CrashLog.h"
#include "base/OwnerOnly.h"
#include <juce_core/juce_core.h>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <execinfo.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace mivodaw
{
namespace
{
// Everything the handler needs, resolved before any crash.
struct CrashState
{
    // Ordered parent first, since mkdir creates one level at a time; the last entry is the one
    // that gets mode 0700.
    char dirs[3][PATH_MAX] {};
    int numDirs = 0;
    char logPath[PATH_MAX] {};
    char mapsPath[PATH_MAX] {};
    char mapsTmpPath[PATH_MAX] {};
    long tzOffset = 0;
    std::atomic<bool> ready { false };
    // Kernel id of the thread now writing, or 0 when nobody is.
    std::atomic<long> writerTid { 0 };
};

CrashState state;

// Static buffers: the handler must not need the allocator or a big stack.
char readBuffer[8192];
// Twice the read size because each newline grows to two bytes: 8192 newlines would fill all 16384.
char writeBuffer[2 * sizeof (readBuffer)];

// Returns false and leaves dest untouched when the path and its terminating zero exceed PATH_MAX,
// so a path is never cut short.
bool copyPath (char* dest, const juce::String& path)
{
    const auto* utf8 = path.toRawUTF8();
    const auto len = std::strlen (utf8);
    if (len + 1 > PATH_MAX)
        return false;
    std::memcpy (dest, utf8, len + 1);
    return true;
}

// Continues after short writes and interrupted calls. Any other error drops the rest silently, as
// a crashing process has nowhere to report it.
void writeAll (int fd, const char* data, size_t len)
{
    while (len > 0)
    {
        const auto n = ::write (fd, data, len);
        if (n < 0)
        {
            if (errno == EINTR)
                continue;
            return;
        }
        data += n;
        len -= (size_t) n;
    }
}

// Appends text, keeping room for the terminating zero.
struct Builder
{
    char* out;
    size_t capacity;
    size_t length = 0;

    // Text that does not fit is cut off. Capacity must be at least 1, because the zero is written
    // even when nothing is added.
    void add (const char* s)
    {
        while (*s != 0 && length + 1 < capacity)
            out[length++] = *s++;
        out[length] = 0;
    }

    // Digits are collected lowest first and then copied out in reverse. With v = 7 and minDigits =
    // 2 the array holds '7', '0' and the output is "07". minDigits must stay within the 24 slots.
    void addNumber (unsigned long long v, int minDigits = 1)
    {
        char digits[24];
        int n = 0;
        do
        {
            digits[n++] = (char) ('0' + (v % 10));
            v /= 10;
        } while (v != 0);
        while (n < minDigits)
            digits[n++] = '0';
        while (n > 0 && length + 1 < capacity)
            out[length++] = digits[--n];
        out[length] = 0;
    }

    void addSigned (long long v)
    {
        if (v < 0)
        {
            add ("-");
            // Adding 1 before negating avoids overflow at the smallest long long: -5 becomes 4,
            // then 5.
            addNumber ((unsigned long long) (-(v + 1)) + 1);
        }
        else
        {
            addNumber ((unsigned long long) v);
        }
    }
};

long currentTid() { return (long) ::syscall (SYS_gettid); }
} // namespace

// Does its own calendar arithmetic so the handler can call it. Returns the length without the
// terminating zero. For utcSeconds 0 and offset -3600 the text is "31 Dec 1969 11:00:00pm".
size_t formatCrashTime (char* out, size_t capacity, long long utcSeconds, long offsetSeconds)
{
    if (capacity == 0)
        return 0;

    static const char* const months[] = { "Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec" };
    const long long local = utcSeconds + offsetSeconds;
    long long days = local / 86400;
    long long secs = local % 86400;
    // Division truncates toward zero, so times before 1970 leave a negative remainder: -3600 gives
    // day 0 and -3600 seconds, corrected to day -1 and 82800.
    if (secs < 0)
    {
        secs += 86400;
        --days;
    }

    // Civil date from days since 1970-01-01 (proleptic Gregorian calendar).
    const long long z = days + 719468;
    // An era is 400 years, or 146097 days, counted from 1 March. The adjustment for negative z
    // makes the division round down.
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long doe = z - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Months count from March, which puts the leap day at the end of the year. For 1 January 1970,
    // doy is 306 and mp is 10, giving day 1 and month 1.
    const long long mp = (5 * doy + 2) / 153;
    const long long day = doy - (153 * mp + 2) / 5 + 1;
    const long long month = mp < 10 ? mp + 3 : mp - 9;
    // January and February close the March-based year, so they belong to the next calendar year.
    const long long year = yoe + era * 400 + (month <= 2 ? 1 : 0);

    const int hours = (int) (secs / 3600);
    const int minutes = (int) ((secs / 60) % 60);
    const int seconds = (int) (secs % 60);
    const int hours12 = hours == 0 ? 12 : (hours <= 12 ? hours : hours - 12);

    Builder b { out, capacity };
    out[0] = 0;
    b.addNumber ((unsigned long long) day);
    b.add (" ");
    b.add (months[month - 1]);
    b.add (" ");
    b.addSigned (year);
    b.add (" ");
    b.addNumber ((unsigned long long) hours12);
    b.add (":");
    b.addNumber ((unsigned long long) minutes, 2);
    b.add (":");
    b.addNumber ((unsigned long long) seconds, 2);
    b.add (hours >= 12 ? "pm" : "am");
    return b.length;
}

void prepareCrashLog (const juce::File& root)
{
    // Cleared first, so a crash during preparation does not use half-filled paths.
    state.ready = false;
    const auto agent = root.getChildFile ("agent");
    const auto ipc = agent.getChildFile ("ipc");
    base::makeOwnerOnlyFolder (ipc); // the exchange folder: the user's alone, whoever makes it first

    bool ok = copyPath (state.dirs[0], root.getFullPathName())
           && copyPath (state.dirs[1], agent.getFullPathName())
           && copyPath (state.dirs[2], ipc.getFullPathName())
           && copyPath (state.logPath, ipc.getChildFile ("app_crash.log").getFullPathName())
           && copyPath (state.mapsPath, ipc.getChildFile ("app_crash.maps").getFullPathName())
           && copyPath (state.mapsTmpPath, ipc.getChildFile (".app_crash.maps.tmp").getFullPathName());
    state.numDirs = 3;

    // The local offset from UTC now; the handler cannot call localtime.
    const std::time_t now = std::time (nullptr);
    std::tm local {};
    if (::localtime_r (&now, &local) != nullptr)
        state.tzOffset = local.tm_gmtoff;

    // The first backtrace loads the unwinder (which allocates); do it now.
    void* scratch[4];
    ::backtrace (scratch, 4);

    state.ready = ok;
}

void installCrashHandler (const juce::File& projectRoot)
{
    // Preparation comes before registration, so the handler finds its state filled in.
    prepareCrashLog (projectRoot);
    juce::SystemStats::setApplicationCrashHandler (crashHandler);
}

void crashHandler (void*)
{
    writeCrashLog();
}

void writeCrashLog()
{
    if (! state.ready) // never prepared: there is no file to write to
        return;

    // One writer at a time: a thread that faults again inside the handler
    // gives up; another thread crashing meanwhile waits for the process to end.
    const long tid = currentTid();
    long expected = 0;
    // On failure, expected receives the id of the thread holding the slot, which tells a nested
    // fault from a second crashing thread.
    if (! state.writerTid.compare_exchange_strong (expected, tid))
    {
        if (expected == tid)
            return;
        for (;;)
            ::pause();
    }

    // The root and agent/ as usual; the exchange folder for the user alone.
    for (int i = 0; i < state.numDirs; ++i)
        ::mkdir (state.dirs[i], i + 1 == state.numDirs ? 0700 : 0755);

    char header[512];
    Builder h { header, sizeof (header) };
    header[0] = 0;

    struct stat st {};
    const bool haveExe = ::stat ("/proc/self/exe", &st) == 0;

    void* frames[128];
    const int numFrames = ::backtrace (frames, 128);

    struct timespec ts {};
    ::clock_gettime (CLOCK_REALTIME, &ts);
    char timeText[64];
    formatCrashTime (timeText, sizeof (timeText), (long long) ts.tv_sec, state.tzOffset);

    h.add ("== CRASH ");
    h.add (timeText);
    if (haveExe)
    {
        h.add ("  exe ino=");
        h.addNumber ((unsigned long long) st.st_ino);
        h.add (" size=");
        h.addSigned ((long long) st.st_size);
        h.add (" mtime=");
        h.addSigned ((long long) st.st_mtime);
    }
    h.add (" ==\n");

    // Appending keeps earlier reports. O_NOFOLLOW refuses a symbolic link as the file itself, and
    // O_NONBLOCK keeps the open from hanging on a pipe without a reader.
    const int log = ::open (state.logPath, O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (log >= 0)
    {
        writeAll (log, header, h.length);
        // Writes straight to the descriptor, whereas backtrace_symbols would allocate its result.
        if (numFrames > 0)
            ::backtrace_symbols_fd (frames, numFrames, log);
        writeAll (log, "\n", 1);
        ::close (log);
    }

    const int maps = ::open ("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    if (maps >= 0)
    {
        // The copy goes to a temporary name and is renamed afterwards, so a reader of the final
        // name does not meet it mid-copy. Each crash replaces the previous map.
        const int out = ::open (state.mapsTmpPath, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
        if (out >= 0)
        {
            for (;;)
            {
                const auto n = ::read (maps, readBuffer, sizeof (readBuffer));
                if (n < 0 && errno == EINTR)
                    continue;
                if (n <= 0)
                    break;
                size_t len = 0;
                for (ssize_t i = 0; i < n; ++i)
                {
                    if (readBuffer[i] == '\n')
                        writeBuffer[len++] = '\r';
                    writeBuffer[len++] = readBuffer[i];
                }
                writeAll (out, writeBuffer, len);
            }
            ::close (out);
            if (::rename (state.mapsTmpPath, state.mapsPath) != 0)
                ::unlink (state.mapsTmpPath);
        }
        ::close (maps);
    }

    // Frees the slot for a later crash; a thread already paused above does not try again.
    state.writerTid = 0;
}
} // namespace mivodaw

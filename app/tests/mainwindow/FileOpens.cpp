// The opens of the C library, wrapped for FileOpenWatch (Support/FileOpens.h). Each
// wrapper finds the next definition of its name (the C library's) once and
// calls it; a thread that watches also notes the path. Only for test binaries.
#include "Support/FileOpens.h"
#include "TestSupport.h"
#include <cstdarg>
#include <cstdio>
#include <dlfcn.h>
#include <fcntl.h>
#include <mutex>

namespace
{
// Null while this thread is not watched. A FileOpenWatch points it at its thread's path list, the
// wrappers below append to that list and then call the real function, and paths() hands out a
// copy. Being per thread, it needs no lock and leaves out what other threads open.
thread_local std::vector<std::string>* openWatchList = nullptr;

// Runs before the real call, so an open that fails is listed too.
void noteOpened (const char* path)
{
    if (auto* w = openWatchList)
    {
        // The note is the test's, not the code's: its allocations are not counted.
        const bool counting = mivodaw::test::isCountingAllocationsOnThisThread();
        mivodaw::test::setCountAllocationsOnThisThread (false);
        // Off during push_back: an open made in there would otherwise append to a vector that is
        // just growing.
        openWatchList = nullptr;
        w->push_back (path != nullptr ? path : "");
        openWatchList = w;
        mivodaw::test::setCountAllocationsOnThisThread (counting);
    }
}

template <typename Fn>
Fn libcNext (const char* name)
{
    // RTLD_NEXT searches behind this binary; an ordinary lookup could find the wrapper itself and
    // recurse without end.
    return reinterpret_cast<Fn> (::dlsym (RTLD_NEXT, name));
}

mode_t openModeOf (int flags, va_list args)
{
    // The caller passes a mode only with these flags, and reading an absent one is undefined.
    // O_TMPFILE shares a bit with O_DIRECTORY, hence the comparison with the full mask.
    return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE ? (mode_t) va_arg (args, int) : 0;
}
} // namespace

extern "C"
{
int open (const char* path, int flags, ...)
{
    static const auto real = libcNext<int (*) (const char*, int, ...)> ("open");
    va_list args;
    va_start (args, flags);
    const auto mode = openModeOf (flags, args);
    va_end (args);
    noteOpened (path);
    return real (path, flags, mode);
}

int open64 (const char* path, int flags, ...)
{
    static const auto real = libcNext<int (*) (const char*, int, ...)> ("open64");
    va_list args;
    va_start (args, flags);
    const auto mode = openModeOf (flags, args);
    va_end (args);
    noteOpened (path);
    return real (path, flags, mode);
}

int openat (int dir, const char* path, int flags, ...)
{
    static const auto real = libcNext<int (*) (int, const char*, int, ...)> ("openat");
    va_list args;
    va_start (args, flags);
    const auto mode = openModeOf (flags, args);
    va_end (args);
    // A relative path is noted as given, without the folder dir stands for.
    noteOpened (path);
    return real (dir, path, flags, mode);
}

int openat64 (int dir, const char* path, int flags, ...)
{
    static const auto real = libcNext<int (*) (int, const char*, int, ...)> ("openat64");
    va_list args;
    va_start (args, flags);
    const auto mode = openModeOf (flags, args);
    va_end (args);
    noteOpened (path);
    return real (dir, path, flags, mode);
}

// The C library's fopen does not open through the wrappers above, so it needs its own.
FILE* fopen (const char* path, const char* mode)
{
    static const auto real = libcNext<FILE* (*) (const char*, const char*)> ("fopen");
    noteOpened (path);
    return real (path, mode);
}

FILE* fopen64 (const char* path, const char* mode)
{
    static const auto real = libcNext<FILE* (*) (const char*, const char*)> ("fopen64");
    noteOpened (path);
    return real (path, mode);
}
}

namespace mivodaw::test
{
namespace
{
// One list per thread, so only one watch at a time: a second would clear the first one's paths.
thread_local std::vector<std::string> openedPaths;
}

FileOpenWatch::FileOpenWatch()
{
    openedPaths.clear();
    openWatchList = &openedPaths;
}

FileOpenWatch::~FileOpenWatch() { openWatchList = nullptr; }

std::vector<std::string> FileOpenWatch::paths() const
{
    auto* w = openWatchList;
    // Watching pauses during the copy, so the list cannot grow under it.
    openWatchList = nullptr;
    auto copy = openedPaths;
    openWatchList = w;
    return copy;
}
} // namespace mivodaw::test

#pragma once
// The post-mortem a fatal signal leaves behind: one entry appended to
// <project root>/agent/ipc/app_crash.log (time, identity of the executable,
// backtrace, empty line) and a copy of /proc/self/maps in app_crash.maps.
// Both always go below the project root; MIVODAW_IPC does not move them.
//
// The handler runs inside a signal handler, possibly after a crash inside the
// allocator, so everything that needs the allocator or locks (paths, the
// time-zone offset, loading the unwinder) is done once at installation; at
// crash time only async-signal-safe calls are used (stat, open, write,
// backtrace_symbols_fd, read, rename).
#include <juce_core/juce_core.h>
#include <cstddef>

namespace mivodaw
{
// Resolves the two files below the project root, creates their folder,
// works out the local time-zone offset and loads the unwinder.
void prepareCrashLog (const juce::File& projectRoot);

// prepareCrashLog, then crashHandler through the framework's crash hook
// (SIGFPE, SIGILL, SIGSEGV, SIGBUS, SIGABRT, SIGSYS; the process is killed
// when the handler returns).
void installCrashHandler (const juce::File& projectRoot);

// The hook's function: ignores its argument and writes the crash log.
void crashHandler (void* signalNumber);

// Appends the entry, then replaces the maps copy. Failures leave no trace.
void writeCrashLog();

// "15 Dec 2026 2:05:09pm" for a moment given as seconds since 1970 (UTC) and
// the local offset from UTC in seconds; the same text the framework's
// Time::toString (date, time, seconds, 12-hour clock) gives. Writes at most
// `capacity - 1` characters plus a terminating zero; returns the length.
// Async-signal-safe.
size_t formatCrashTime (char* out, size_t capacity, long long utcSeconds, long offsetSeconds);
} // namespace mivodaw

#pragma once
// Writes to a pipe or socket whose reader has gone: a closed terminal or log
// pipe behind standard output and error, a harness that stopped reading, a
// peer that dropped the connection. By default such a write ends the whole
// process with SIGPIPE, unsaved work and all. Once the program ignores the
// signal the write fails with EPIPE like any other write error and the code
// that made it carries on. Children get the default back, as programs expect
// it when they start (an ignored signal stays ignored across exec).
#include <spawn.h>

namespace mivodaw::base
{
// Called first thing in main, before any thread starts.
void ignoreBrokenPipes() noexcept;

// Spawn attributes that start a child with the default SIGPIPE; get() is
// null when they could not be made (the child then inherits ours).
class ChildSignalDefaults
{
public:
    ChildSignalDefaults() noexcept;
    ~ChildSignalDefaults();
    ChildSignalDefaults (const ChildSignalDefaults&) = delete;
    ChildSignalDefaults& operator= (const ChildSignalDefaults&) = delete;

    const posix_spawnattr_t* get() const noexcept { return ready ? &attr : nullptr; }
    // The child leads a process group of its own (its id is the child's).
    bool ownProcessGroup() noexcept;

private:
    posix_spawnattr_t attr {};
    bool ready = false;
};
} // namespace mivodaw::base

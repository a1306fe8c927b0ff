/*
 * Sets SIGPIPE to ignored in this process and prepares spawn attributes that undo this in a child.
 * The ready flag tells the other methods whether attr may be used.
 */
#include "base/BrokenPipes.h"
#include <csignal>

namespace mivodaw::base
{
void ignoreBrokenPipes() noexcept
{
    struct sigaction sa {};
    sa.sa_handler = SIG_IGN;
    sigemptyset (&sa.sa_mask);
    ::sigaction (SIGPIPE, &sa, nullptr);
}

ChildSignalDefaults::ChildSignalDefaults() noexcept
{
    if (posix_spawnattr_init (&attr) != 0)
        return;

    sigset_t defaults;
    sigemptyset (&defaults);
    sigaddset (&defaults, SIGPIPE);
    ready = posix_spawnattr_setsigdefault (&attr, &defaults) == 0 && posix_spawnattr_setflags (&attr, POSIX_SPAWN_SETSIGDEF) == 0;

    // Freed here because the destructor leaves attr alone when ready is false.
    if (! ready)
        posix_spawnattr_destroy (&attr);
}

bool ChildSignalDefaults::ownProcessGroup() noexcept
{
    short flags = 0;
    if (! ready || posix_spawnattr_getflags (&attr, &flags) != 0)
        return false;
    // Setting flags replaces the whole set, so the signal reset is carried over.
    return posix_spawnattr_setpgroup (&attr, 0) == 0 && posix_spawnattr_setflags (&attr, (short) (flags | POSIX_SPAWN_SETPGROUP)) == 0;
}

ChildSignalDefaults::~ChildSignalDefaults()
{
    if (ready)
        posix_spawnattr_destroy (&attr);
}
} // namespace mivodaw::base

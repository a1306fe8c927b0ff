#include "studio/PulseDrive.h"

namespace mivodaw::studio
{
bool PulseDrive::refresh (double nowMs) noexcept
{
    refreshing = true;
    lastRefreshMs = nowMs;
    if (! started)
    {
        started = true;
        nextMs = nowMs + periodMs;
        return true;
    }
    if (nowMs + slackMs < nextMs)
        return false;

    nextMs += periodMs;
    if (nextMs <= nowMs)
        nextMs = nowMs + periodMs; // the loop stood still a while: the schedule starts again from here
    return true;
}

bool PulseDrive::timer (double nowMs) noexcept
{
    if (refreshing && nowMs - lastRefreshMs < refreshLapseMs)
        return false;

    // The own timer drives; a refresh that comes back goes on from this tick.
    refreshing = false;
    started = true;
    nextMs = nowMs + periodMs;
    return true;
}
} // namespace mivodaw::studio

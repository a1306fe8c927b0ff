#pragma once
// Whether the program runs its snapshot harness: true when any of
// MIVODAW_SNAPSHOT, MIVODAW_SNAP_GHOST or MIVODAW_SNAP_AUDSTREAM is set. Read
// once, at the first call; painters use it to stop fades, sweeps and easing
// so pictures are stable. Any thread.
namespace mivodaw::base
{
bool snapshotSwitchOn();
} // namespace mivodaw::base

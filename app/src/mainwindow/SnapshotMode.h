#pragma once
// Whether the program runs its self-test snapshot harness: true when any of
// MIVODAW_SNAPSHOT, MIVODAW_SNAP_GHOST or MIVODAW_SNAP_AUDSTREAM is set; read
// once, at the first call.
namespace mivodaw
{
bool snapshotMode();
} // namespace mivodaw

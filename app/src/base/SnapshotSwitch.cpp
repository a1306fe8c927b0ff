/*
 * Asks the environment once and keeps the answer in a function static, whose initialisation C++
 * makes thread-safe.
 */
#include "base/SnapshotSwitch.h"
#include "base/Env.h"

namespace mivodaw::base
{
bool snapshotSwitchOn()
{
    static const bool on = envIsSet ("MIVODAW_SNAPSHOT") || envIsSet ("MIVODAW_SNAP_GHOST") || envIsSet ("MIVODAW_SNAP_AUDSTREAM");
    return on;
}
} // namespace mivodaw::base

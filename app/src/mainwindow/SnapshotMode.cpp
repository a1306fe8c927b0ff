#include "mainwindow/SnapshotMode.h"
#include "base/Env.h"
#include <cstdlib>

namespace mivodaw
{
bool snapshotMode()
{
    static const bool on = base::envIsSet ("MIVODAW_SNAPSHOT") || base::envIsSet ("MIVODAW_SNAP_GHOST")
                           || base::envIsSet ("MIVODAW_SNAP_AUDSTREAM");
    return on;
}
} // namespace mivodaw

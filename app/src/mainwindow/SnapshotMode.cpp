/*
 * Passes on the base layer's snapshot switch, keeping no state here.
 */
#include "mainwindow/SnapshotMode.h"
#include "base/SnapshotSwitch.h"

namespace mivodaw
{
bool snapshotMode()
{
    return base::snapshotSwitchOn();
}
} // namespace mivodaw

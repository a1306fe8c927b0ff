#include "mainwindow/SnapshotMode.h"
#include <cstdlib>

namespace mivodaw
{
bool snapshotMode()
{
    static const bool on = std::getenv ("MIVODAW_SNAPSHOT") != nullptr || std::getenv ("MIVODAW_SNAP_GHOST") != nullptr
                           || std::getenv ("MIVODAW_SNAP_AUDSTREAM") != nullptr;
    return on;
}
} // namespace mivodaw

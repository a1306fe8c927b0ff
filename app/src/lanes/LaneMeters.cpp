/*
 * Finds a lane's engine track from where its index falls: song track, ghost lane or later row.
 */
#include "lanes/LaneMeters.h"

namespace mivodaw::lanes
{
std::optional<int> laneEngineTrack (int lane, const MeterCounts& c) noexcept
{
    if (lane < 0)
        return std::nullopt;
    if (lane < c.songTracks)
        return lane;
    if (lane < c.songTracks + c.ghostLanes)
        return c.takeAudible ? std::optional<int> (lane) : std::nullopt;
    // With 4 song tracks and 2 ghosts, lane 6 gives 4.
    return lane - c.ghostLanes;
}
} // namespace mivodaw::lanes

#pragma once
// Which engine audio track each lane meters. Lanes run song tracks, then
// the take's extra layers (ghost lanes), then the remaining rows; the engine
// has one audio track per track of the song it plays, then the buses.
#include <optional>

namespace mivodaw::lanes
{
struct MeterCounts
{
    int songTracks = 0;   // S: tracks of the song on show
    int ghostLanes = 0;   // G: the take's extra layers shown as lanes
    bool takeAudible = false; // the engine plays the take (auditioned, or listened live)
};

// The engine audio track lane i meters; nothing when the lane keeps
// whatever meter it had (a ghost lane while the take is not heard). An index
// past the engine's tracks means: detached, -100 dB.
std::optional<int> laneEngineTrack (int lane, const MeterCounts&) noexcept;
} // namespace mivodaw::lanes

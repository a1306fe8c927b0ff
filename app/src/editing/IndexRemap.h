#pragma once
// Lane indices that follow the tracks when one is removed, moved or copied.
// Mute, solo and the lane selection are kept by index (tracks first, then
// bus rows at track count + bus index) and are not part of an undo step, so
// every command that shifts tracks carries them along through this.
#include <optional>
#include <set>

namespace mivodaw::editing
{
struct IndexChange
{
    enum class Kind { removal, move, copy };
    Kind kind = Kind::removal;
    int index = 0;       // the track removed, moved or copied
    int destination = 0; // move only: where the track ends up
};

// One index after the change; none when the removal takes it away.
// Removal of i: i goes, k > i becomes k - 1. Move of i to e: i becomes e,
// any other k steps down past i's old place and up past e. Copy of i
// (inserted at i + 1): k > i becomes k + 1 (i itself stays).
std::optional<int> remapIndex (int k, IndexChange) noexcept;

// A set after the change; a copy also adds i + 1 when i was in the set, so
// the copy of a muted or soloed track is muted or soloed too.
std::set<int> remapIndices (const std::set<int>&, IndexChange);
} // namespace mivodaw::editing

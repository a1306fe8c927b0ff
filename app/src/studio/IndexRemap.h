#pragma once
// Lane indices that follow the tracks when the track list changes. Mute,
// solo and the lane selection are kept by lane index (tracks first, then bus
// rows at track count + bus index) and are not part of an undo step, so
// every command that inserts, appends, removes, moves or copies a track
// carries them along through this one rule, and an undo or redo that
// brings back another track list finds the soloed tracks again by identity.
// Plain functions; message thread.
#include "song/Song.h"
#include <optional>
#include <set>
#include <vector>

namespace mivodaw::studio
{
class EngineLink;

struct IndexChange
{
    enum class Kind { removal, move, copy, insertion };
    Kind kind = Kind::removal;
    int index = 0;       // the track removed, moved or copied; where a new one goes in
    int destination = 0; // move only: where the track ends up
};

// One index after the change; none when the removal takes it away.
// Removal of i: i goes, k > i becomes k - 1. Move of i to e: i becomes e,
// any other k steps down past i's old place and up past e. Copy of i
// (inserted at i + 1): k > i becomes k + 1 (i itself stays). Insertion at
// i (a new track there, or appended when i is the track count): k >= i
// becomes k + 1.
std::optional<int> remapIndex (int k, IndexChange) noexcept;

// Where each track of a song went when its track list changed: the index
// now of each track before (-1: it went), and how many tracks there are
// now. A view that keeps one track as its subject (the rack's chain, the
// roll's notes, the current lane) keeps it by index, so it hears this with
// the change and follows its track.
struct TrackFollow
{
    std::vector<int> to;
    int trackCount = 0;

    // Nothing moved: each of `count` tracks stays where it is.
    static TrackFollow unchanged (int count);
    // One more change after those already followed.
    void then (IndexChange);
    // The subject's index now: its own track's; when its track went, the
    // track that took its place (the last one past the end, -1 with no
    // tracks left). An index that named no track before stays as it is.
    int subjectAfter (int k) const noexcept;
    // Track k of the song before is no longer in the song (false for an
    // index that named no track).
    bool went (int k) const noexcept { return juce::isPositiveAndBelow (k, (int) to.size()) && to[(size_t) k] < 0; }
    // Some track is not where it was, or tracks came or went.
    bool moved() const noexcept;
};

// A set after the change; a copy also adds i + 1 when i was in the set, so
// the copy of a muted or soloed track is muted or soloed too. A new track
// is in neither set.
std::set<int> remapIndices (const std::set<int>&, IndexChange);

// The engine link's mute and solo sets after the change. The engine's own
// tracks take the sets when the edit reaches them (a delta or a rebuild).
void followTrackChange (EngineLink&, IndexChange);

// Who the lanes of a song are: each track by its id (its name when it has
// none) and how many equal ones come before it, each bus row by its bus.
struct LaneIdentities
{
    struct Key
    {
        bool bus = false;
        juce::String name;
        int nth = 0;
        bool operator< (const Key&) const;
    };
    std::vector<Key> lanes; // tracks, then bus rows
    int trackCount = 0;
};
LaneIdentities laneIdentities (const Song&);

// A set of lane indices of a song that was replaced whole (an undo, a redo)
// as lanes of the song that took its place: each lane is found again by its
// identity. With as many tracks before as after, a track that is not found
// keeps its index (a rename of a track without an id).
std::set<int> followByIdentity (const std::set<int>&, const LaneIdentities& before, const Song& after);

// The tracks of a song that was replaced whole (an undo, a redo, its file
// adopted) found again in the song that took its place, by the identities
// of laneIdentities (with as many tracks before as after, a track that is
// not found keeps its index).
TrackFollow followTracksByIdentity (const LaneIdentities& before, const Song& after);

// The lane state an undo step keeps beside its song (the song holds only the
// tracks' own mutes): who was soloed and which bus rows were muted.
struct LaneMarks
{
    std::vector<LaneIdentities::Key> soloed, busMuted;
};
LaneMarks laneMarks (const Song&, const std::set<int>& muted, const std::set<int>& soloed);

struct LaneSets
{
    std::set<int> muted, soloed;
};

// The mute and solo sets once `after` took the place of a song whose lanes
// were `before` (an undo or redo to a step that kept `marks`, or none): the
// tracks' mutes are the song's own, the bus rows' mutes are the step's; a
// lane of both songs keeps the solo it has now, a lane the step brings back
// gets the solo it had then.
LaneSets lanesAfterRestore (const LaneSets& now, const LaneIdentities& before, const Song& after, const LaneMarks* marks);
} // namespace mivodaw::studio

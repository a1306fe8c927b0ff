/*
 * Carries lane-based state across changes to the track list in two ways. A single edit is an
 * IndexChange: remapIndex holds the arithmetic, and index sets, the engine link's mutes and solos
 * and a TrackFollow all go through it. When a whole song is replaced, the laneIdentities of the
 * old song are matched against the new one, so they have to be taken before the old song goes.
 * laneMarks and lanesAfterRestore build on those identities to keep mutes and solos and bring them
 * back.
 */
#include "studio/IndexRemap.h"
#include "studio/EngineLink.h"
#include <map>
#include <tuple>

namespace mivodaw::studio
{
std::optional<int> remapIndex (int k, IndexChange c) noexcept
{
    const int i = c.index;
    switch (c.kind)
    {
        case IndexChange::Kind::removal:
            if (k == i)
                return std::nullopt;
            return k > i ? k - 1 : k;
        case IndexChange::Kind::move:
        {
            if (k == i)
                return c.destination;
            // d is k's place once track i is lifted out; putting it back at the destination pushes
            // everything from there on up by one. Moving 1 to 4: k = 3 gives d = 2 and stays 2, k
            // = 5 gives d = 4 and returns to 5.
            const int d = i < k ? k - 1 : k;
            return d >= c.destination ? d + 1 : d;
        }
        case IndexChange::Kind::copy:
            return k > i ? k + 1 : k;
        case IndexChange::Kind::insertion:
            return k >= i ? k + 1 : k;
    }
    return k;
}

std::set<int> remapIndices (const std::set<int>& in, IndexChange c)
{
    std::set<int> out;
    for (int k : in)
        if (const auto m = remapIndex (k, c))
            out.insert (*m);
    // Lanes above the copied one have already stepped up, so i + 1 is free for the copy: {1, 2}
    // with a copy of 1 becomes {1, 3}, then {1, 2, 3}.
    if (c.kind == IndexChange::Kind::copy && in.count (c.index) > 0)
        out.insert (c.index + 1);
    return out;
}

TrackFollow TrackFollow::unchanged (int count)
{
    TrackFollow f;
    f.trackCount = std::max (count, 0);
    f.to.resize ((size_t) f.trackCount);
    for (int k = 0; k < f.trackCount; ++k)
        f.to[(size_t) k] = k;
    return f;
}

void TrackFollow::then (IndexChange c)
{
    // A track that went stays at -1 through later changes, so a chain of changes can't bring it
    // back under another track's index.
    for (auto& k : to)
        if (k >= 0)
            k = remapIndex (k, c).value_or (-1);
    if (c.kind == IndexChange::Kind::removal)
        trackCount = std::max (trackCount - 1, 0);
    else if (c.kind != IndexChange::Kind::move)
        ++trackCount;
}

int TrackFollow::subjectAfter (int k) const noexcept
{
    if (! juce::isPositiveAndBelow (k, (int) to.size()))
        return k;
    if (const int now = to[(size_t) k]; now >= 0)
        return now;
    // The subject's track went: when the last of 4 tracks is removed, subject 3 becomes min (3, 2)
    // = 2.
    return std::min (k, trackCount - 1);
}

bool TrackFollow::moved() const noexcept
{
    if ((int) to.size() != trackCount)
        return true;
    for (int k = 0; k < (int) to.size(); ++k)
        if (to[(size_t) k] != k)
            return true;
    return false;
}

void followTrackChange (EngineLink& engine, IndexChange c)
{
    engine.mutedTracks = remapIndices (engine.mutedTracks, c);
    engine.soloedTracks = remapIndices (engine.soloedTracks, c);
}

bool LaneIdentities::Key::operator< (const Key& o) const { return std::tie (bus, name, nth) < std::tie (o.bus, o.name, o.nth); }

LaneIdentities laneIdentities (const Song& s)
{
    LaneIdentities ids;
    ids.trackCount = (int) s.tracks.size();
    std::map<juce::String, int> seen;
    for (const auto& t : s.tracks)
    {
        const auto name = t.id.isNotEmpty() ? t.id : t.name;
        // Tracks a, b, a without ids get nth 0, 0, 1, which keeps the two keys of a apart.
        ids.lanes.push_back ({ false, name, seen[name]++ });
    }
    for (const auto& b : s.buses)
        ids.lanes.push_back ({ true, b.id, 0 });
    return ids;
}

std::set<int> followByIdentity (const std::set<int>& lanes, const LaneIdentities& before, const Song& after)
{
    if (lanes.empty())
        return {};
    const auto to = laneIdentities (after);
    std::map<LaneIdentities::Key, int> where;
    for (int i = 0; i < (int) to.lanes.size(); ++i)
        where.emplace (to.lanes[(size_t) i], i);

    // Only tracks may fall back to their old index; a bus row whose key isn't found drops out of
    // the set.
    const bool sameTrackCount = before.trackCount == to.trackCount;
    std::set<int> out;
    for (int k : lanes)
    {
        if (! juce::isPositiveAndBelow (k, (int) before.lanes.size()))
            continue;
        if (const auto found = where.find (before.lanes[(size_t) k]); found != where.end())
            out.insert (found->second);
        else if (sameTrackCount && k < to.trackCount)
            out.insert (k);
    }
    return out;
}

TrackFollow followTracksByIdentity (const LaneIdentities& before, const Song& after)
{
    const auto now = laneIdentities (after);
    std::map<LaneIdentities::Key, int> where;
    for (int i = 0; i < now.trackCount; ++i)
        where.emplace (now.lanes[(size_t) i], i);

    TrackFollow f;
    f.trackCount = now.trackCount;
    // Entries start as gone, so a track found neither by its key nor by the equal-count fallback
    // below reads as -1.
    f.to.assign ((size_t) before.trackCount, -1);
    const bool sameTrackCount = before.trackCount == now.trackCount;
    for (int k = 0; k < before.trackCount && k < (int) before.lanes.size(); ++k)
    {
        if (const auto found = where.find (before.lanes[(size_t) k]); found != where.end())
            f.to[(size_t) k] = found->second;
        else if (sameTrackCount)
            f.to[(size_t) k] = k;
    }
    return f;
}

LaneMarks laneMarks (const Song& s, const std::set<int>& muted, const std::set<int>& soloed)
{
    LaneMarks marks;
    if (muted.empty() && soloed.empty())
        return marks;
    const auto ids = laneIdentities (s);
    for (int k : soloed)
        if (juce::isPositiveAndBelow (k, (int) ids.lanes.size()))
            marks.soloed.push_back (ids.lanes[(size_t) k]);
    // Muted tracks are left out because the song carries those mutes itself; solos are kept for
    // tracks and bus rows alike.
    for (int k : muted)
        if (k >= ids.trackCount && k < (int) ids.lanes.size())
            marks.busMuted.push_back (ids.lanes[(size_t) k]);
    return marks;
}

LaneSets lanesAfterRestore (const LaneSets& now, const LaneIdentities& before, const Song& after, const LaneMarks* marks)
{
    LaneSets out;
    for (int i = 0; i < (int) after.tracks.size(); ++i)
        if (after.tracks[(size_t) i].muted)
            out.muted.insert (i);
    out.soloed = followByIdentity (now.soloed, before, after);
    if (marks == nullptr)
        return out;

    const auto ids = laneIdentities (after);
    // Lanes of the replaced song. For these the marks have no say over solo, so a solo switched
    // off since the step was kept isn't switched on again.
    const std::set<LaneIdentities::Key> known (before.lanes.begin(), before.lanes.end());
    const std::set<LaneIdentities::Key> soloed (marks->soloed.begin(), marks->soloed.end());
    const std::set<LaneIdentities::Key> busMuted (marks->busMuted.begin(), marks->busMuted.end());
    for (int i = 0; i < (int) ids.lanes.size(); ++i)
    {
        const auto& key = ids.lanes[(size_t) i];
        if (key.bus && busMuted.count (key) > 0)
            out.muted.insert (i);
        if (known.count (key) == 0 && soloed.count (key) > 0)
            out.soloed.insert (i);
    }
    return out;
}
} // namespace mivodaw::studio

/*
 * Works out meter levels, clip lookups, clip changes and repaint areas from plain values.
 * LaneMeter and ClipMemory carry state from one call to the next, while the free functions depend
 * on their arguments alone. ClipMemory::see gets its change set from changedClipIndices, which
 * compares the lists position by position.
 */
#include "lanes/LaneFeed.h"
#include <algorithm>

namespace mivodaw::lanes
{
void LaneMeter::step (float v)
{
    // A fall covers 15% of the gap plus 0.3: from -10 with v at -20 the level goes to -11.8.
    level = v > level ? v : 0.85f * level + 0.15f * v - 0.3f;
    level = std::max (level, -100.0f);
    if (v > peak)
    {
        peak = v;
        holdCount = 0;
    }
    else if (++holdCount > 30)
        peak = std::max (-100.0f, peak - 0.9f);
}

[[gnu::hot]] int audioClipAt (const std::vector<mivodaw::SongAudioClip>& clips, double beat, double songLengthBeats)
{
    // Negated so that a NaN beat is turned away too.
    if (! (beat >= 0.0))
        return -1;
    for (int i = (int) clips.size(); --i >= 0;)
    {
        const auto& c = clips[(size_t) i];
        const double length = c.lengthBeats > 0.0 ? c.lengthBeats : songLengthBeats - c.startBeat;
        if (beat >= c.startBeat && beat < c.startBeat + length)
            return i;
    }
    return -1;
}

std::set<int> changedClipIndices (const std::vector<mivodaw::SongAudioClip>& before,
                                  const std::vector<mivodaw::SongAudioClip>& after)
{
    std::set<int> changed;
    // Clips are matched by index, so removing A from three different clips A, B, C marks 0, 1 and
    // 2.
    for (size_t i = 0; i < std::max (before.size(), after.size()); ++i)
        if (i >= before.size() || i >= after.size() || ! (before[i] == after[i]))
            changed.insert ((int) i);
    return changed;
}

[[gnu::hot]] void ClipMemory::see (const std::vector<mivodaw::SongAudioClip>& now, juce::uint32 nowMs)
{
    if (seen && now != clips)
    {
        // Has to run before clips is overwritten below, as it needs the old list.
        changed = changedClipIndices (clips, now);
        atMs = nowMs;
    }
    if (! seen || now != clips)
        clips = now;
    seen = true;
}

LaneBodyRepaint laneBodyRepaint (juce::uint32 now, double animateUntilMs, bool waveFadeRunning, bool haveChanges,
                                 juce::uint32 changesAtMs, bool changesHoldCurrentClip)
{
    if ((double) now < animateUntilMs || waveFadeRunning)
        return LaneBodyRepaint::animating;
    // The unsigned difference stays right when the millisecond counter wraps past zero.
    if (haveChanges && changesHoldCurrentClip && now - changesAtMs <= recentChangeMs)
        return LaneBodyRepaint::recentChange;
    return LaneBodyRepaint::none;
}

PlayheadColumns playheadColumns (int x0, int x1, int left, int width)
{
    const auto strip = [left, width] (int x) { return juce::Range<int> (x - left, x - left + width); };
    const bool was = x0 >= 0, is = x1 >= 0;
    if (! was || ! is)
        return { was ? strip (x0) : is ? strip (x1) : juce::Range<int>(), {} };
    // With left 2 and width 5, a move from 10 to 15 joins 8..13 and 13..18 into 8..18; a move to
    // 16 leaves two spans.
    const auto a = strip (std::min (x0, x1)), b = strip (std::max (x0, x1));
    if (b.getStart() <= a.getEnd())
        return { a.getUnionWith (b), {} };
    return { a, b };
}
} // namespace mivodaw::lanes

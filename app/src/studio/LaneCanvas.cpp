/*
 * Turns window width, song length and zoom into canvas geometry, and sets of lane numbers into
 * header badges. Nothing here keeps state: the width and the fitted length go in as arguments, and
 * the fit is worked out afresh on each call.
 */
#include "studio/LaneCanvas.h"
#include "bridge/BridgeRoutines.h"
#include <algorithm>

namespace mivodaw::studio
{
int laneCanvasWidth (int windowWidth, bool agentFirstView, bool browserRailShown)
{
    auto w = windowWidth - (agentFirstView ? 574 : 238);
    if (browserRailShown)
        w -= 206;
    // A 700 px window in the agent-first view with the rail leaves 700 - 574 - 206 = -80, so 60 is
    // returned.
    return std::max (60, w);
}

double fitLengthBeats (const Song& song, const Song* take)
{
    const auto songBeats = songLengthInBeats (song);
    return take != nullptr ? std::max (songBeats, songLengthInBeats (*take)) : songBeats;
}

double fitPixelsPerBeat (int canvasWidth, double lengthBeats)
{
    return lengthBeats > 1.0 ? canvasWidth / lengthBeats : (double) canvasWidth;
}

double visibleBeats (int canvasWidth, double lengthBeats, double pixelsPerBeat)
{
    // 800 px over 100 beats fit at 8 px per beat: a zoom of 16 shows 50 beats, a zoom of 4 all
    // 100.
    const auto fit = fitPixelsPerBeat (canvasWidth, lengthBeats);
    if (fit < pixelsPerBeat && pixelsPerBeat > 0.0)
        return canvasWidth / pixelsPerBeat;
    return lengthBeats;
}

FamilyBadges familyBadges (const LaneFamily& f, const std::set<int>& muted, const std::set<int>& soloed,
                           const std::set<juce::String>& folded, int laneTotal,
                           const std::function<bool (int lane)>& laneTouched)
{
    FamilyBadges b;
    // Starts false for a family without lanes; the loop can only clear it.
    b.allMuted = f.laneCount > 0;
    for (int lane = f.firstLane; lane < f.firstLane + f.laneCount; ++lane)
    {
        b.allMuted = b.allMuted && muted.count (lane) > 0;
        b.anySoloed = b.anySoloed || soloed.count (lane) > 0;
        if (lane < laneTotal && laneTouched && laneTouched (lane))
            b.touched = true;
    }
    b.folded = ! folded.empty() && folded.count (f.key) > 0;
    return b;
}
} // namespace mivodaw::studio

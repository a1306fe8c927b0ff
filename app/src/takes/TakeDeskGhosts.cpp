// The ghost glass's panes on the take desk: laid out over the lanes the take
// on the stand touches whenever the take's stage moves on or the lanes move.
#include "takes/TakeDesk.h"
#include "base/Env.h"
#include "base/SnapshotSwitch.h"
#include "studio/TakeStand.h"
#include "theme/UiClock.h"
#include <cstdio>

namespace mivodaw::takes
{
std::vector<GhostLane> TakeDesk::ghostLanesOf (const std::vector<studio::WindowActions::LaneDoors::Sight>& sights)
{
    std::vector<GhostLane> lanes;
    lanes.reserve (sights.size());
    for (const auto& seen : sights)
        lanes.push_back ({ seen.bounds, seen.shown, seen.touched, {} });
    return lanes;
}

void TakeDesk::layoutGhostPanes()
{
    if (ghostGlass == nullptr || ! seams.ghostView)
        return;
    auto& glass = *ghostGlass;
    const int stage = ghostStage();
    const auto view = seams.ghostView();
    auto lanes = ghostLanesOf (actions.laneDoors.lanesSeenBy (glass));
    const auto& stand = context.takeStand();
    const auto& song = context.session().song;
    for (size_t i = 0; i < lanes.size(); ++i)
    {
        // A pane is named after the song's track (the take's past its end).
        const auto& named = i < song.tracks.size() ? song.tracks : stand.takeSong.tracks;
        lanes[i].name = i < named.size() ? named[i].name : juce::String();
    }
    auto set = collectGhostPanes (stand.hasPendingTake, view.covered, lanes, view.canvas, view.veilReveal);
    const auto now = theme::nowMs();
    mergeGhostArrivals (glass.arrivedAt, set.names, now);
    glass.panes = std::move (set.panes);
    glass.paneNames = set.names;
    if (stage != glass.phase)
    {
        glass.previousPhase = glass.phase;
        glass.phaseChangedAtMs = now;
    }
    glass.phase = stage;
    glass.setVisible ((stage != 0 && ! glass.panes.empty()) || ! glass.verdictPanes.empty());
    glass.repaint();
    if (stage != 0)
        glass.toFront (false);
    if (base::snapshotSwitchOn() && base::envText ("MIVODAW_SNAPSHOT").isNotEmpty() && ! glass.panes.empty())
    {
        const auto first = glass.panes.front();
        std::printf ("GHOST panes n=%d right=%d firstY=%d h=%d\n", (int) glass.panes.size(), first.getRight(), first.getY(),
                     first.getHeight());
    }
}
} // namespace mivodaw::takes

#pragma once
// The one place lanes are made: rebuildLanes throws every lane away and
// builds them again from the song on show, row by row from the row plan,
// and hands each new lane to the window's binder, which fills its callbacks.
// The window's own steps (score page, attach tray, ruler, groups, restacking,
// scroll range, pages, overlays, layout) run through hooks, each of which
// may be empty. The old lanes are deleted by a posted message, so a lane's
// own callback may rebuild the lanes while it runs. Message thread.
#include "lanes/LaneMeters.h"
#include "lanes/LaneRows.h"
#include "lanes/Marquee.h"
#include "lanes/TrackLane.h"
#include "studio/Selection.h"

namespace mivodaw::lanes
{
struct RebuildHooks
{
    std::function<void()> refreshSongSummary;
    std::function<void()> pointScorePage;    // at the edited song, its selection cleared
    std::function<void()> refreshAttachTray;
    std::function<void()> updateRuler;       // length, sections, maps, briefs, chords, tempo
    std::function<void()> rebuildGroups;
    std::function<void()> restackPanels;
    std::function<void()> syncHorizontalScroll;
    std::function<void()> reapplyPages;      // piano roll and score page as they were
    std::function<void()> raiseOverlays;
    std::function<void()> layout;            // the window lays itself out and repaints
    std::function<bool()> arrangementInView; // new lanes are shown only while it holds
    std::function<void (TrackLane&)> addLane; // to the window, visible or not
    // Fills a new lane's callbacks for its row (row index in the plan).
    std::function<void (TrackLane&, const LaneRow&, int row)> bindRow;
    std::function<void()> attachLevelMeters;
};

struct LaneSet
{
    juce::OwnedArray<TrackLane> lanes;
    RowPlan plan; // the rows' pseudo-tracks live here until the next rebuild
};

void rebuildLanes (juce::OwnedArray<TrackLane>&, RowPlan&, studio::PanelContext&, studio::Selection&,
                   const RowPlanInput&, const RebuildHooks&);
inline void rebuildLanes (LaneSet& set, studio::PanelContext& c, studio::Selection& s, const RowPlanInput& in,
                          const RebuildHooks& h)
{
    rebuildLanes (set.lanes, set.plan, c, s, in, h);
}

// Pushes the selection into the lanes: lit notes, clip marks and flags, the
// selected mark; only lanes that change are marked stale and repainted.
void syncSelectionToLanes (juce::OwnedArray<TrackLane>&, const studio::Selection&, int songTracks);

// Every lane's header controls as the song on show and the engine's mute
// and solo sets have them now: a track row's level and pan, a bus row's
// level (its row's copy of the bus too), each track and bus row's M and S;
// a take layer keeps its own. Set without notification, so nothing is
// asked of the song again; an unchanged control does not repaint. The
// lanes follow the song's notices through this, whichever surface made
// the change.
// `onlyTrack` >= 0: the row of that song track alone.
void showHeaderValues (juce::OwnedArray<TrackLane>&, RowPlan&, const Song& onShow, const std::set<int>& muted,
                       const std::set<int>& soloed, int onlyTrack = -1);

// Every lane's meter on its engine track (or detached at -100 dB); nothing
// without an edit or while a song is being opened.
void attachLevelMeters (juce::OwnedArray<TrackLane>&, studio::EngineLink&, const MeterCounts&);

// The meter-map conversions every lane gets.
std::function<double (double)> barToBeatOver (const Song&);
std::function<double (double)> beatToBarOver (const Song&);
} // namespace mivodaw::lanes

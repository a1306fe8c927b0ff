#pragma once
// The rows a lane rebuild makes, as plain data: one per track of the song on
// show, one per extra layer of a pending take (its notes removed; they show
// through the take's change record), one per return bus; with everything a
// row needs that does not depend on the window (seams, pattern blocks, grid
// step, modulator counts, button states, the selected mark).
#include "song/Song.h"
#include <set>

namespace mivodaw::lanes
{
enum class RowKind { track, takeLayer, bus };

struct PatternBlock
{
    double startBeat = 0.0, endBeat = 0.0;
    juce::String patternId;
};

struct LaneRow
{
    RowKind kind = RowKind::track;
    int trackIndex = -1;  // the song (or take) track; -1 on bus rows
    int busIndex = -1;
    int muteRow = -1;     // index in the mute and solo sets; -1 for take layers
    const SongTrack* track = nullptr;
    int changesIndex = -1; // entry of the take's change records, -1 for none
    double tempo = 120.0;
    double setTrackLength = 16.0; // what setTrack gets
    std::vector<double> sectionBeats;
    std::vector<PatternBlock> patternBlocks;
    int modulatorCount = 0;
    double snapBeats = 0.25;
    bool muted = false, soloed = false, selected = false;
};

struct RowPlanInput
{
    const Song* edited = nullptr;  // the song being edited
    const Song* take = nullptr;    // the take, when one is on the stand or being composed
    bool auditioningTake = false, takePending = false, agentComposing = false;
    int takeChangeCount = 0;
    const std::set<int>* muted = nullptr;
    const std::set<int>* soloed = nullptr;
    int selectedTrack = -1;
    const std::set<int>* laneSelection = nullptr;
    int gridId = 1; // the grid chooser's item id
};

// Rows point into the plan's own pseudo-track vectors or into the songs of
// the input; a plan may be moved, not copied.
struct RowPlan
{
    std::vector<LaneRow> rows;
    std::vector<SongTrack> takeExtraTracks;
    std::vector<SongTrack> busTracks;
    int ghostLanes() const noexcept { return (int) takeExtraTracks.size(); }
    RowPlan() = default;
    RowPlan (RowPlan&&) = default;
    RowPlan& operator= (RowPlan&&) = default;
    RowPlan (const RowPlan&) = delete;
};

RowPlan planRows (const RowPlanInput&);

// The lane snap of a grid chooser id: 0, 4, 1, 0.5, 0.25, 0.125 beats for ids
// 1..6, never below 0.25.
double gridStepBeats (int gridId) noexcept;
SongTrack busPseudoTrack (const SongBus&);
// Beats of the section starts after bar 0.
std::vector<double> sectionSeams (const Song&);
std::vector<PatternBlock> patternBlocksOf (const Song&, const SongTrack&);
// Modulators whose target starts with the prefix ("tracks.<name>." or "buses.<id>.").
int modulatorCount (const Song&, const juce::String& prefix);
} // namespace mivodaw::lanes

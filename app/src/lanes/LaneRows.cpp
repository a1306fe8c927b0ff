/*
 * Turns the songs and window state of a RowPlanInput into an ordered list of rows. planRows
 * chooses the song on show, then appends its tracks, the take's extra layers and the buses, in
 * that order; callers rely on a track's row having the track's own index. Layer and bus rows point
 * into vectors of the same plan, so these are reserved to full size before the first pointer is
 * taken.
 */
#include "lanes/LaneRows.h"
#include "lanes/LaneTexts.h"

namespace mivodaw::lanes
{
double gridStepBeats (int gridId) noexcept
{
    static constexpr double steps[] = { 0.0, 4.0, 1.0, 0.5, 0.25, 0.125 };
    // Id 1 (0.0) and id 6 (0.125) are both raised to 0.25, and ids outside 1 to 6 are clamped to
    // the nearest end.
    return juce::jmax (0.25, steps[juce::jlimit (0, 5, gridId - 1)]);
}

SongTrack busPseudoTrack (const SongBus& bus)
{
    SongTrack t;
    t.name = "bus:" + bus.id;
    t.sourceKind = "bus";
    t.sourceRef = bus.id;
    t.gainDb = bus.gainDb;
    t.fx = bus.fx;
    t.automation = bus.automation;
    return t;
}

std::vector<double> sectionSeams (const Song& song)
{
    std::vector<double> seams;
    for (const auto& s : song.sections)
        if (s.startBar > 0.0)
            seams.push_back (song.barToBeat (s.startBar));
    return seams;
}

std::vector<PatternBlock> patternBlocksOf (const Song& song, const SongTrack& track)
{
    std::vector<PatternBlock> blocks;
    // A placement at beat 8 with 2 repeats of a 4-beat pattern covers 8 to 16. One whose pattern
    // is not found or has no length adds no block.
    for (const auto& placement : track.clips)
        for (const auto& p : song.patterns)
            if (p.id == placement.pattern && p.lengthBeats > 0.0)
                blocks.push_back ({ placement.startBeat, placement.startBeat + placement.repeats * p.lengthBeats, p.id });
    return blocks;
}

int modulatorCount (const Song& song, const juce::String& prefix)
{
    int n = 0;
    for (const auto& m : song.modulators)
        if (m.target.startsWith (prefix))
            ++n;
    return n;
}

namespace
{
bool contains (const std::set<int>* s, int i)
{
    return s != nullptr && s->count (i) > 0;
}

void addTrackRows (const RowPlanInput& in, const Song& onShow, RowPlan& plan)
{
    const auto& edited = *in.edited;
    for (int i = 0; i < (int) onShow.tracks.size(); ++i)
    {
        LaneRow r;
        r.kind = RowKind::track;
        r.trackIndex = r.muteRow = i;
        r.track = &onShow.tracks[(size_t) i];
        r.setTrackLength = onShow.barToBeat (onShow.lengthBars);
        r.sectionBeats = sectionSeams (onShow);
        r.patternBlocks = patternBlocksOf (onShow, *r.track);
        r.changesIndex = i < in.takeChangeCount ? i : -1;
        r.muted = contains (in.muted, i);
        r.soloed = contains (in.soloed, i);
        r.tempo = onShow.bpm;
        r.selected = i == in.selectedTrack || contains (in.laneSelection, i);
        r.snapBeats = gridStepBeats (in.gridId);
        // Counted in the edited song even while a take is on show, using the name of the edited
        // track at this index; tracks that only the take has get 0.
        r.modulatorCount = i < (int) edited.tracks.size()
                               ? modulatorCount (edited, "tracks." + edited.tracks[(size_t) i].name + ".")
                               : 0;
        plan.rows.push_back (std::move (r));
    }
}

void addTakeLayers (const RowPlanInput& in, RowPlan& plan)
{
    const auto& edited = *in.edited;
    // An auditioned take already has all its tracks among the track rows, so layers would show
    // them twice. The size test also keeps the unsigned subtraction below from wrapping.
    if (in.take == nullptr || ! (in.agentComposing || in.takePending) || in.auditioningTake
        || in.take->tracks.size() <= edited.tracks.size())
        return;

    // Each row keeps the address of back(), so growing the vector later would leave earlier rows
    // pointing at freed memory.
    plan.takeExtraTracks.reserve (in.take->tracks.size() - edited.tracks.size());
    const double length = juce::jmax (songLengthBeats (*in.take), songLengthBeats (edited));
    for (int i = (int) edited.tracks.size(); i < (int) in.take->tracks.size(); ++i)
    {
        auto copy = in.take->tracks[(size_t) i];
        copy.notes.clear();
        plan.takeExtraTracks.push_back (std::move (copy));

        LaneRow r;
        r.kind = RowKind::takeLayer;
        r.trackIndex = i;
        r.track = &plan.takeExtraTracks.back();
        r.setTrackLength = length;
        r.tempo = in.take->bpm;
        r.changesIndex = i < in.takeChangeCount ? i : -1;
        plan.rows.push_back (std::move (r));
    }
}

void addBusRows (const RowPlanInput& in, const Song& onShow, RowPlan& plan)
{
    plan.busTracks.reserve (onShow.buses.size());
    for (int b = 0; b < (int) onShow.buses.size(); ++b)
    {
        const auto& bus = onShow.buses[(size_t) b];
        plan.busTracks.push_back (busPseudoTrack (bus));

        LaneRow r;
        r.kind = RowKind::bus;
        r.busIndex = b;
        r.track = &plan.busTracks.back();
        r.setTrackLength = songLengthBeats (*in.edited);
        // Buses are numbered straight after the edited song's tracks, whatever the number of
        // layers between: with 4 tracks, bus 1 is 5.
        r.muteRow = (int) in.edited->tracks.size() + b;
        r.muted = contains (in.muted, r.muteRow);
        r.soloed = contains (in.soloed, r.muteRow);
        r.tempo = onShow.bpm;
        r.modulatorCount = modulatorCount (onShow, "buses." + bus.id + ".");
        plan.rows.push_back (std::move (r));
    }
}
} // namespace

RowPlan planRows (const RowPlanInput& in)
{
    RowPlan plan;
    if (in.edited == nullptr)
        return plan;

    // Falls back to the edited song when an audition is flagged but there is no take.
    const Song& onShow = in.auditioningTake && in.take != nullptr ? *in.take : *in.edited;
    addTrackRows (in, onShow, plan);
    addTakeLayers (in, plan);
    addBusRows (in, onShow, plan);
    return plan;
}
} // namespace mivodaw::lanes

// The lanes' song edits: every new lane's editing callbacks bound to the
// stack's `edits` (filled by the editing side) and its rail drops to the
// library's door, the block drag's release with the track lanes' geometry,
// a bus row's automation copy kept with the song, and the modulation menus
// at their rows' lanes.
#include "lanes/LaneStack.h"

namespace mivodaw::lanes
{
void LaneStack::bindEdits()
{
    // The block drag runs from a press on one lane to the release, perhaps on
    // another; the binder draws it meanwhile and hands over the two points.
    binder.onBlockDragRelease = [this] (juce::Point<int> from, juce::Point<int> to, bool clone)
    {
        if (lanes.isEmpty() || ! edits.blockDrag)
            return;
        std::vector<juce::Rectangle<int>> bounds;
        const int rows = std::min (lanes.size(), (int) studio.songSession.song.tracks.size());
        for (int i = 0; i < rows; ++i)
            bounds.push_back (lanes[i]->getBounds());
        juce::Component::SafePointer<TrackLane> first (lanes[0]);
        const auto xToBeat = [first] (int x) { return first != nullptr ? first->xToBeat (x - first->getX()) : 0.0; };
        edits.blockDrag (xToBeat, bounds, from, to, clone);
    };
    binder.bindEditHooks = [this] (TrackLane& lane, int track) { bindTrackEdits (lane, track); };
    binder.bindBusEditHooks = [this] (TrackLane& lane, int bus, int row) { bindBusEdits (lane, bus, row); };
    binder.bindLayerEditHooks = [this] (TrackLane& lane, int takeTrack)
    {
        if (edits.openLayerRoll)
            lane.onOpenRoll = [this, takeTrack] { edits.openLayerRoll (takeTrack); };
    };

    studio.commandTable.bind ("track.duck", [this]
    {
        if (binder.selection.selectedTrack < 0)
            studio.statusLine.set ("select a track first (click its header)");
        else
            modsMenu (binder.selection.selectedTrack);
    });
}

void LaneStack::bindTrackEdits (TrackLane& lane, int track)
{
    auto& e = edits;
    // Lanes offer the block drag only while the editing side takes it.
    if (! e.blockDrag)
        lane.onBlockDrag = nullptr;
    // The lane menu's "Selection" submenu is the block menu.
    if (e.blockMenu)
        lane.fillSelectionMenu = [&e] (juce::PopupMenu& menu) { menu = e.blockMenu(); };
    if (e.clipEdit)
        lane.onClipEdit = [&e, track] (int clip, int op, double value) { e.clipEdit (track, clip, op, value); };
    if (e.clipsEdit)
        lane.onClipsEdit = [&e, track] (std::vector<int> clips, double beats, bool copy) { e.clipsEdit (track, std::move (clips), beats, copy); };
    if (e.toggleStep)
        lane.onAccentEdit = [&e, track] (double beat) { e.toggleStep (track, beat); };
    if (e.cycleAccent)
        lane.onAccentCycle = [&e, track] (double beat) { e.cycleAccent (track, beat); };

    // The track commands of the lane's header and menu.
    const auto command = [&e, track] (std::function<void (int)> studio::LaneEdits::*member) -> std::function<void()>
    {
        if (! (e.*member))
            return {};
        return [&e, member, track] { (e.*member) (track); };
    };
    if (auto f = command (&studio::LaneEdits::deleteTrack))
        lane.onDeleteTrack = f;
    if (auto f = command (&studio::LaneEdits::duplicateTrack))
        lane.onDuplicateTrack = f;
    if (auto f = command (&studio::LaneEdits::clearLoopNotes))
        lane.onClearLoopNotes = f;
    if (auto f = command (&studio::LaneEdits::duplicateLoopBars))
        lane.onDuplicateLoopBars = f;
    if (e.rename)
        lane.onRename = [&e, track] (const juce::String& text) { e.rename (track, text); };
    if (e.colour)
        lane.onColour = [&e, track] (const juce::String& colour) { e.colour (track, colour); };
    // Up goes before the lane above, down before the lane two below.
    if (e.moveTrack)
        lane.onMoveTrack = [&e, track] (int direction) { e.moveTrack (track, direction < 0 ? track - 1 : track + 2); };
    if (e.mute)
        lane.onMute = [&e, track] (bool on) { e.mute (track, on); };
    if (e.openRoll)
        lane.onOpenRoll = [&e, track] { e.openRoll (track); };
    if (auto f = command (&studio::LaneEdits::takesMenu))
        lane.onTakesChip = f;
    if (auto f = command (&studio::LaneEdits::history))
        lane.onHistory = f;
    if (e.modsMenu)
        lane.onModsChip = [this, track] { modsMenu (track); };
    // A rail item dropped on the lane lands through the library's door.
    lane.onItemDropped = [this, track] (const juce::String& kind, const juce::String& name, double beat)
    {
        if (actions.railDrops.laneItem)
            actions.railDrops.laneItem (track, kind, name, beat);
    };
}

void LaneStack::bindBusEdits (TrackLane& lane, int bus, int row)
{
    auto& e = edits;
    // The mute with its undo step, the automation points (one drag, one undo
    // step), the delete item and the modulation menu.
    if (e.busMute)
        lane.onMute = [&e, row] (bool on) { e.busMute (row, on); };
    if (e.busAutomationGrab)
        lane.onAutomationGrab = [&e] { e.busAutomationGrab(); };
    if (e.busAutomationEdit)
        lane.onAutomationEdit = [this, bus] (int l, int p, double beat, double value, int mode)
        {
            edits.busAutomationEdit (bus, l, p, beat, value, mode, [this] (int b) { refreshBusRow (b); });
        };
    if (e.deleteBus)
        lane.onDeleteTrack = [&e, bus] { e.deleteBus (bus); };
    if (e.modsMenu)
        lane.onModsChip = [this, bus] { busModsMenu (bus); };
}

void LaneStack::refreshBusRow (int b)
{
    auto& copies = binder.plan.busTracks;
    const auto& buses = studio.songSession.song.buses;
    if (! juce::isPositiveAndBelow (b, (int) copies.size()) || ! juce::isPositiveAndBelow (b, (int) buses.size()))
        return;
    copies[(size_t) b].automation = buses[(size_t) b].automation;
    for (auto* l : lanes)
        if (l->trackSource && l->trackSource() == &copies[(size_t) b])
        {
            l->pictureStale = true;
            l->repaint();
        }
}

void LaneStack::modsMenu (int track)
{
    if (edits.modsMenu)
        edits.modsMenu (track, -1, juce::isPositiveAndBelow (track, lanes.size()) ? lanes[track] : nullptr);
}

void LaneStack::busModsMenu (int bus)
{
    const int row = (int) studio.songSession.song.tracks.size() + bus;
    if (edits.modsMenu)
        edits.modsMenu (-1, bus, juce::isPositiveAndBelow (row, lanes.size()) ? lanes[row] : nullptr);
}
} // namespace mivodaw::lanes

/*
 * Binds menu command ids to closures that look up the selected lane when they run, so a new
 * selection or rebuilt lanes need no new binding. The track items find their lane through
 * selectedSongTrack and then run that lane's own callback. The closures hold the stack, the
 * studio's members and the panel links by reference, so these must outlive the bindings and hooks.
 */
#include "lanes/LaneMenuItems.h"

namespace mivodaw::lanes
{
// With 4 song tracks, a selection of 3 stays 3 and a selection of 4 becomes -1.
int selectedSongTrack (const LaneStack& stack, const Song& song)
{
    const auto t = stack.binder.selection.selectedTrack;
    return juce::isPositiveAndBelow (t, (int) song.tracks.size()) ? t : -1;
}

void bindLaneMenuItems (LaneStack& stack, studio::Studio& studio, studio::WindowActions& actions, LaneMenuSeams seams)
{
    // Each lane's "Change sound" sub-menu and rack button, after the lane's own edits.
    auto laneHooks = std::move (stack.binder.bindEditHooks);
    // The links are read at each use, so their owners may fill them at any time before.
    stack.binder.bindEditHooks = [laneHooks, &links = actions.panelLinks] (TrackLane& lane, int track)
    {
        // Earlier hooks run first, so the two assignments below win over any value they gave these
        // callbacks.
        if (laneHooks)
            laneHooks (lane, track);
        lane.fillSoundMenu = [&links, track] (juce::PopupMenu& menu) { menu = links.call (links.soundMenu, track); };
        lane.onOpenRack = [&links, track] { links.call (links.openRack, track); };
    };

    auto& table = studio.commandTable;
    const auto& song = studio.songSession.song;
    const auto bind = [&table] (const char* id, std::function<void()> action, std::function<bool()> enabled,
                                std::function<bool()> ticked = {}, std::function<juce::String()> caption = {})
    {
        // Called outside jassert, which drops its expression in release builds and would take the
        // binding with it.
        const bool known = table.bindMenu (id, std::move (action), std::move (enabled), std::move (ticked), std::move (caption));
        jassert (known);
        juce::ignoreUnused (known);
    };
    // Takes a pointer to the member, not the callback itself, so both lane and callback are looked
    // up at each use.
    const auto onSelectedLane = [&stack, &song] (std::function<void()> TrackLane::*callback)
    {
        return [&stack, &song, callback]
        {
            const auto t = selectedSongTrack (stack, song);
            // The lanes are counted apart from the song's tracks; a missing lane or an empty
            // callback does nothing.
            if (t >= 0 && t < stack.lanes.size() && (stack.lanes[t]->*callback))
                (stack.lanes[t]->*callback)();
        };
    };
    const auto trackSelected = [&stack, &song] { return selectedSongTrack (stack, song) >= 0; };
    const auto rollAllowed = [&stack, &song, &takes = studio.takes] { return selectedSongTrack (stack, song) >= 0 && ! takes.hasPendingTake; };
    const auto& engine = studio.engine;
    // The seam is copied because seams ends with this call, while the loop bounds are read at each
    // check.
    const auto regionUsable = [&engine, usable = seams.regionUsable] { return usable && usable (engine.loopStart, engine.loopEnd); };

    bind ("edit.deleteTrack", onSelectedLane (&TrackLane::onDeleteTrack), trackSelected, {},
          [&stack, &song, caption = seams.deleteCaption]
          {
              const auto t = selectedSongTrack (stack, song);
              return caption ? caption (t >= 0 ? song.tracks[(size_t) t].name : juce::String()) : juce::String();
          });
    bind ("edit.pianoRoll", onSelectedLane (&TrackLane::onOpenRoll), rollAllowed);
    bind ("edit.duplicateRegion", onSelectedLane (&TrackLane::onDuplicateLoopBars), regionUsable);
    bind ("edit.clearRegion", onSelectedLane (&TrackLane::onClearLoopNotes), regionUsable);
    bind ("view.menuPianoRoll", onSelectedLane (&TrackLane::onOpenRoll), rollAllowed,
          [&roll = studio.viewState.roll] { return roll.shown; });

    // The engine remade from the song, and the lanes over it.
    bind ("settings.rebuild", [&stack, &studio]
    {
        // The engine comes first, so the lanes are rebuilt over the new one.
        studio.engine.rebuildEngine (studio.songSession.song);
        stack.rebuild();
        studio.statusLine.set ("engine rebuilt");
    }, {});
}
} // namespace mivodaw::lanes

#include "lanes/LanesBindings.h"
#include "lanes/LaneStack.h"
#include "lanes/LiveGrid.h"
#include "lanes/grid/GridModel.h"
#include "studio/Positions.h"

namespace mivodaw::lanes
{
namespace
{
// A lane step that runs an operation hook as it stands when the step runs
// (its owner may fill it after the lanes are bound, or never).
std::function<void()> relay (const std::function<void()>& hook)
{
    return [&hook]
    {
        if (hook)
            hook();
    };
}
} // namespace

void bindLaneStack (LaneStack& stack, LiveGrid& grid, studio::PanelContext& context, studio::WindowActions& actions, LaneStackSeams seams)
{
    auto& lanes = stack.lanes;
    auto& binder = stack.binder;
    stack.canvasWidth = std::move (seams.canvasWidth);
    // The inline ask finds the lanes and their beats in the stack's own window.
    actions.panelLinks.lanesAskPlace = [&stack] (const juce::Component&, studio::InlineAskInput& in) { stack.placeAsk (in); };
    binder.windowSteps.raiseOverlays = std::move (seams.raiseOverlays);
    binder.windowSteps.pointScorePage = relay (actions.pointScorePage);
    // The producer's desk follows the lanes through the operations' hooks.
    binder.windowSteps.refreshAttachTray = relay (actions.producer.refreshAttachTray);
    binder.notesToggled = relay (actions.producer.blockToggled);
    actions.routeGlowHook = [&stack, &actions]
    {
        stack.glowAskTargets ([&actions] (bool validTrack, const juce::String& name)
                              { return actions.askTargetLit && actions.askTargetLit (validTrack, name); });
    };
    binder.afterRebuild = [&stack, &actions]
    {
        actions.showRouteGlow(); // new lanes keep the glow
        stack.applyFolds();      // a take that landed or went may open or close families
    };
    // While a take is on the stand a header's keys and fold only say so.
    stack.previewRefusal = [say = context.status().setter()] { say (LaneBinder::standMessage); };
    // A page that zooms itself takes the zoom keys first.
    stack.pageZoom = [&actions] (double factor) { return actions.rollZoomHook && actions.rollZoomHook (factor); };
    studio::readLaneMeters (
        context.meters(), [&lanes] { return lanes.size(); }, [&lanes] (int row) { return lanes[row]->levelDb; },
        [&context] { return (int) context.session().song.buses.size(); });

    actions.stripMuteHook = [&binder] (int t, bool on) { binder.muteSolo.setStripMuteAction (t, on); };
    actions.stripSoloHook = [&binder] (int t, bool on) { binder.muteSolo.setStripSoloAction (t, on); };
    actions.toggleMuteHook = [&binder] (int t) { binder.muteSolo.toggleMuteAction (t); };
    actions.toggleSoloHook = [&binder] (int t) { binder.muteSolo.toggleSoloAction (t); };
    // A note selection made elsewhere (the roll, the score): the lanes mark
    // it and the producer's pins follow.
    actions.noteSelectionHook = [&binder, &actions] (const std::map<int, std::set<int>>& m)
    {
        binder.selection.setNoteSelection (m);
        binder.syncSelection();
        if (actions.producer.refreshPins)
            actions.producer.refreshPins();
    };
    // What of the roll reaches the lanes: a kit track's lane draws its notes again.
    actions.redrawLaneHook = [&lanes] (int track)
    {
        if (juce::isPositiveAndBelow (track, lanes.size()))
        {
            lanes[track]->pictureStale = true;
            lanes[track]->repaint();
        }
    };
    binder.openFace = [&actions] (int t, int s) { actions.openFace (t, s); };
    actions.laneDoors.reveal = [&stack] (int lane) { stack.revealLane (lane); };
    actions.laneDoors.openFamilyOf = [&stack] (int lane) { stack.openFamilyOf (lane); };
    actions.laneDoors.syncScroll = [&stack] { stack.syncHorizontalScroll(); };
    actions.laneDoors.rebuild = [&stack] { stack.rebuild(); };
    actions.laneDoors.canvas = [&stack] { return studio::WindowActions::LaneDoors::Canvas { stack.canvasW(), stack.songLengthBeats(), stack.visibleBeats() }; };
    actions.laneDoors.anchor = [&stack] (int lane) -> juce::Component*
    {
        if (juce::isPositiveAndBelow (lane, stack.lanes.size()))
            return stack.lanes[lane];
        return &stack.seat();
    };
    actions.laneDoors.sight = [&stack] (const juce::Component& over)
    {
        return lanesSeenBy (over, stack.seat(), { stack.lanes.begin(), stack.lanes.end() }, [&stack] (int i) { return stack.laneTouchedByTake (i); });
    };
    // The hand selection's pointing (lanes/HandSelection fills the binder's hook).
    actions.laneDoors.point = [&binder] (int lane)
    {
        if (binder.pointTrack)
            binder.pointTrack (lane, false);
    };
    actions.liveGridHooks.relightPads = [&binder, &grid, &context] { binder.refreshPadLights (grid.song, context.engineLink().getEdit()); };
    // The canvas's home, zoom and fit keys, the folds and the lens are the stack's.
    stack.addCanvasCommands();
    stack.addLensCommands();
}

std::vector<studio::WindowActions::LaneDoors::Sight> lanesSeenBy (const juce::Component& over, const juce::Component& from,
                                                                  const std::vector<const juce::Component*>& lanes,
                                                                  const std::function<bool (int)>& touched)
{
    std::vector<studio::WindowActions::LaneDoors::Sight> seen;
    seen.reserve (lanes.size());
    for (int i = 0; i < (int) lanes.size(); ++i)
    {
        const auto* lane = lanes[(size_t) i];
        seen.push_back ({ over.getLocalArea (&from, lane->getBounds()), lane->isVisible() && lane->getHeight() > 0, touched && touched (i) });
    }
    return seen;
}

void bindLiveGrid (LiveGrid& grid, studio::PanelContext& context, studio::WindowActions& actions, studio::HookRegistry& hooks,
                   const juce::File& projectRoot)
{
    grid.song = &context.session().song;
    grid.projectRoot = projectRoot;
    hooks.bind ("grid.onTakeBlocked", "takePreviewNoticeAction", grid.onTakeBlocked, [&actions] { actions.takePreviewNoticeAction(); });
    hooks.bind ("grid.getEdit", "", grid.getEdit, [&context] { return context.engineLink().getEdit(); });
    actions.liveGridHooks.launchScene = [&grid] (int scene) { grid.launchScene (scene); }; // its after-launch hook relights the pads
    actions.liveGridHooks.shownSong = [&grid]() -> const Song* { return grid.song; };
    actions.liveGridHooks.playingScene = [&grid] { return grid.playingScene(); };
    actions.liveGridHooks.stepScene = [&grid, &actions] (int step) { actions.launchSceneAction (grid::steppedScene (grid.currentScene, step, grid.sceneCount())); };
    actions.liveGridHooks.stopAll = [&grid] { grid.stopAll(); };
    actions.repaintLiveGrid = [&grid] { grid.repaint(); };
    // After an edit the grid redraws, with whatever else the edit surface already repaints.
    actions.editSurface.repaintMixer = [shown = juce::Component::SafePointer<LiveGrid> (&grid), before = std::move (actions.editSurface.repaintMixer)]
    {
        if (before)
            before();
        if (shown != nullptr)
            shown->repaint();
    };
    hooks.bind ("grid.onSongEdited", "songEditedAction", grid.onSongEdited, [&actions] { actions.songEditedAction(); });
    hooks.bind ("grid.onLaunch", "playAction", grid.onLaunch, [&actions] { actions.playAction(); });
    hooks.bind ("grid.getPlayheadBeats", "", grid.getPlayheadBeats, [&context]
    {
        auto& engine = context.engineLink();
        return engine.getEdit() != nullptr ? engine.playheadBeat() : 0.0;
    });
    hooks.bind ("grid.isPlaying", "", grid.isPlaying, [&context] { return context.engineLink().isPlaying(); });
    hooks.bind ("grid.onSeedFromSong", "seedLauncher", grid.onSeedFromSong, [&actions] { actions.seedLauncher(); });
    hooks.bind ("grid.barsToBeats", "", grid.barsToBeats, [&context] (double bar) { return studio::barsToBeats (context.songOnShow(), bar); }, 1.0);
    hooks.bind ("grid.beatsToBars", "", grid.beatsToBars, [&context] (double beat) { return studio::beatsToBars (context.songOnShow(), beat); }, 4.0);
    hooks.bind ("grid.onScenesLaunched", "padLightsAction", grid.onScenesLaunched, [&actions] { actions.padLightsAction(); });
    hooks.bind ("grid.onDropToSlot", "crateToSlotAction", grid.onDropToSlot,
                [&actions] (int t, int slot, const juce::String& kind, const juce::String& name) { actions.crateToSlotAction (t, slot, kind, name); },
                0, 0, juce::String(), juce::String());
}
} // namespace mivodaw::lanes

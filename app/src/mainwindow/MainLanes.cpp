// The lanes' hooks into the window: the status line, the layout pass and the
// lane stack the height and wheel hooks act on; the lane view kept per song.
#include "mainwindow/MainComponent.h"
#include "base/UiSettings.h"
#include "lanes/LaneLens.h"
#include "mainwindow/SnapshotMode.h"
#include "studio/ViewState.h"

namespace
{
juce::File viewStateFile() { return mivodaw::uiSettingsFile().getSiblingFile ("view_state.json"); }
} // namespace

void MainComponent::wireLanes()
{
    laneBinder.setStatus = [this] (const juce::String& text) { setStatus (text); };
    laneBinder.layoutWindow = [this] { resized(); };
    laneBinder.afterRebuild = [this] { showRouteGlow(); }; // new lanes keep the glow
    laneBinder.stack.heights = &views.laneHeights;
    laneBinder.stack.scale = &views.laneScale;
    laneBinder.stack.scrollBar = &views.vScrollBar;
    laneBinder.stack.saveViewState = [this] { saveViewState(); };
    laneBinder.stack.loadViewState = [this] { loadViewState(); };
    laneBinder.windowSteps.rebuildGroups = [this] { rebuildGroups(); };
    addLensCommands();
    wireSpanJump();
}

void MainComponent::saveViewState()
{
    if (mivodaw::snapshotMode() || session.songName.isEmpty())
        return;
    mivodaw::studio::LaneViewState state;
    state.folds = views.foldedFamilies;
    state.scale = views.laneScale;
    state.view = std::pair { viewStartBeat, pixelsPerBeat };
    mivodaw::studio::writeViewState (viewStateFile(), session.songName, state);
}

void MainComponent::loadViewState()
{
    views.foldedFamilies.clear();
    views.laneScale = 1.0f;
    if (mivodaw::snapshotMode() || session.songName.isEmpty())
        return;
    const auto state = mivodaw::studio::readViewState (viewStateFile(), session.songName);
    views.foldedFamilies = state.folds;
    views.laneScale = (float) state.scale;
    if (state.view.has_value()) // otherwise the view stays as it is
    {
        viewStartBeat = state.view->first;
        pixelsPerBeat = state.view->second;
        syncHorizontalScroll();
    }
}

//==============================================================================
void MainComponent::rebuildGroups()
{
    views.laneFamilies.clear();
    for (const auto& f : mivodaw::lanes::laneFamiliesFor (session.song))
        views.laneFamilies.push_back ({ f.key, f.firstLane, f.laneCount });
}

bool MainComponent::laneTouchedByTake (int lane) const
{
    const auto& changes = takeStand.takeChanges.tracks;
    if (! takeStand.hasPendingTake || ! juce::isPositiveAndBelow (lane, (int) changes.size()))
        return false;
    const auto& c = changes[(size_t) lane];
    return ! c.added.empty() || ! c.removed.empty() || ! c.moved.empty() || ! c.lines.isEmpty();
}

namespace
{
std::vector<mivodaw::studio::LaneFamily> familiesOf (const mainwindow::MainViews& views)
{
    std::vector<mivodaw::studio::LaneFamily> f;
    for (const auto& x : views.laneFamilies)
        f.push_back ({ x.key, x.firstLane, x.laneCount });
    return f;
}
} // namespace

int MainComponent::setLens (const juce::String& kind)
{
    mivodaw::lanes::LensState lens { views.foldedFamilies, savedFolds, lensKind };
    const auto result = mivodaw::lanes::setLens (lens, kind, familiesOf (views), [this] (int lane) { return laneTouchedByTake (lane); },
                                                 [this] (int lane) {
                                                     return juce::isPositiveAndBelow (lane, (int) session.song.tracks.size())
                                                                ? session.song.tracks[(size_t) lane].name
                                                                : juce::String();
                                                 });
    views.foldedFamilies = lens.folds;
    savedFolds = lens.savedFolds;
    lensKind = lens.lensKind;
    if (result.open >= 0)
        resized(); // the folded lanes hidden, the ghost panes laid out with it
    setStatus (result.status);
    return result.open;
}

void MainComponent::lensOffAction()
{
    mivodaw::lanes::LensState lens { views.foldedFamilies, savedFolds, lensKind };
    if (const auto status = mivodaw::lanes::lensOff (lens))
    {
        views.foldedFamilies = lens.folds;
        lensKind = {};
        resized();
        setStatus (*status);
    }
}

void MainComponent::foldAllAction()
{
    for (const auto& f : views.laneFamilies)
        views.foldedFamilies.insert (f.key);
    saveViewState();
    resized();
}

void MainComponent::unfoldAllAction()
{
    views.foldedFamilies.clear();
    saveViewState();
    resized();
}

void MainComponent::applyFolds()
{
    const auto hidden = mivodaw::lanes::hiddenLanes (familiesOf (views), views.foldedFamilies, lanes.size(),
                                                     [this] (int lane) { return laneTouchedByTake (lane); });
    if (std::vector<bool> (views.laneHidden) == hidden)
        return;
    resized(); // rewrites views.laneHidden
}

void MainComponent::addLensCommands()
{
    auto& table = studio.commandTable;
    const auto families = [this] { return ! views.laneFamilies.empty(); };
    const auto add = [&table] (const char* id, const char* help, const char* item, std::function<void()> action, std::function<bool()> enabled)
    {
        mivodaw::studio::Command c;
        c.id = id;
        c.section = "TRANSPORT + VIEW";
        c.help = help;
        c.menu = "View";
        c.menuItem = item;
        c.menuSection = "LANE FAMILIES";
        table.add (c);
        table.bind (id, std::move (action), std::move (enabled));
    };
    add ("view.foldAll", "folds every lane family", "Fold All Families", [this] { foldAllAction(); }, families);
    add ("view.unfoldAll", "opens every lane family", "Unfold All Families", [this] { unfoldAllAction(); },
         [this, families] { return families() && ! views.foldedFamilies.empty(); });
    add ("view.lensTouched", "shows only the families the take touches", "Lens: what the take touched", [this] { setLens ("touched"); },
         [this, families] { return families() && takeStand.hasPendingTake; });
    add ("view.lensLow", "shows only the low-end families", "Lens: the low end", [this] { setLens ("low"); }, families);
    add ("view.lensOff", "turns the lens off; your folds come back", "Lens off (your folds come back)", [this] { lensOffAction(); },
         [this, families] { return families() && lensKind.isNotEmpty(); });
    add ("view.resetRows", "the default lane height again", "Reset Row Density (ctrl+wheel on headers)",
         [this] {
             views.laneScale = 1.0f;
             actions.laneScale = 1.0;
             saveViewState();
             resized();
         },
         [this] { return std::abs (views.laneScale - 1.0f) > 0.01f; });
}

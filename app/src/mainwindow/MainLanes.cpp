// The lanes' hooks into the window: the status line, the layout pass and the
// lane stack the height and wheel hooks act on; the lane view kept per song.
#include "mainwindow/MainComponent.h"
#include "base/UiSettings.h"
#include "lanes/FamilyBars.h"
#include "lanes/LaneLens.h"
#include "editing/RoutingEdits.h"
#include "mainwindow/MainEditContext.h"
#include "mainwindow/SnapshotMode.h"
#include "studio/ViewStateFile.h"

namespace
{
juce::File viewStateFile() { return mivodaw::uiSettingsFile().getSiblingFile ("view_state.json"); }
} // namespace

void MainComponent::wireLanes()
{
    laneBinder.layoutWindow = [this] { resized(); };
    laneStack.afterLanes = [this] { refreshRulerCopies(); };
    // A folded family holding a revealed lane opens.
    laneStack.openFamilyOf = [this] (int t)
    {
        for (const auto& family : views.laneFamilies)
            if (t >= family.firstLane && t < family.firstLane + family.laneCount)
            {
                if (views.foldedFamilies.erase (family.key) > 0)
                    saveViewState();
                break;
            }
    };
    // The lanes read the take's change records while a take is shown or composed.
    laneBinder.takeChanges = &takeStand.takeChanges;
    laneBinder.agentComposing = &agentBusy;
    laneBinder.afterRebuild = [this] {
        showRouteGlow(); // new lanes keep the glow
        applyFolds();    // a take that landed or went may open or close families
    };
    laneBinder.stack.heights = &views.laneHeights;
    laneBinder.stack.scale = &views.laneScale;
    laneBinder.stack.scrollBar = &views.vScrollBar;
    laneBinder.stack.saveViewState = [this] { saveViewState(); };
    laneBinder.stack.loadViewState = [this] { loadViewState(); };
    laneBinder.windowSteps.rebuildGroups = [this] { rebuildGroups(); };
    laneBinder.windowSteps.raiseOverlays = [this] { raiseOverlays(); };
    addLensCommands();
    wireLoopCards();
    wireSpanJump();
}

void MainComponent::saveViewState()
{
    if (mivodaw::snapshotMode() || session.songName.isEmpty())
        return;
    mivodaw::studio::LaneViewState state;
    state.folds = views.foldedFamilies;
    state.scale = views.laneScale;
    state.view = std::pair { viewState.viewStartBeat, viewState.pixelsPerBeat };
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
    if (viewState.restoreViewport (state)) // otherwise the view stays as it is
        syncHorizontalScroll();
}

//==============================================================================
void MainComponent::rebuildGroups()
{
    // The old bars go at once from the window but live until a posted
    // message: the bar whose own handler rebuilt the lanes is still running.
    auto retired = std::make_shared<juce::OwnedArray<GroupBar>>();
    retired->swapWith (views.familyHeaders);
    for (auto* bar : *retired)
    {
        bar->setVisible (false);
        removeChildComponent (bar);
    }
    juce::MessageManager::callAsync ([retired] {
        while (! retired->isEmpty())
            retired->removeLast();
    });

    const auto& onShow = takeStand.auditioningTake ? takeStand.takeSong : session.song;
    views.laneFamilies.clear();
    const auto families = mivodaw::lanes::laneFamiliesFor (onShow, lanes.size());
    for (const auto& f : families)
        views.laneFamilies.push_back ({ f.key, f.firstLane, f.laneCount });

    // One bar per family; the layout pass places them.
    const auto models = mivodaw::lanes::familyBars (session.song, onShow, families, lanes.size());
    for (size_t k = 0; k < models.size(); ++k)
    {
        const auto& m = models[k];
        auto* bar = views.familyHeaders.add (new GroupBar());
        bar->name = m.name;
        bar->laneCount = m.laneCount;
        bar->hasGain = m.gainDb.has_value();
        bar->gainDb = m.gainDb.value_or (0.0);
        bar->memberColours = m.memberColours;
        const auto name = m.name;
        const int first = families[k].firstLane, count = families[k].laneCount;
        bar->onGestureStart = [this] { actions.pushUndoAction(); };
        bar->onTrim = [this, name] (double delta) { familyTrimAction (name, delta); };
        bar->onGestureEnd = [this] { actions.armSaveCountdownAction(); };
        bar->onFold = [this, name] { toggleFamilyFold (name); };
        bar->onWheel = [this] (double delta, bool ctrl) { laneBinder.laneHeightWheelAction (delta, ctrl); };
        if (session.takeGuard() == mivodaw::studio::SongSession::TakeGuard::stand && takeReview != nullptr)
        {
            // The take's preview: the keys only say so.
            bar->onMute = [this] (bool) { takeReview->takePreviewGuardAction(); };
            bar->onSolo = [this] (bool) { takeReview->takePreviewGuardAction(); };
        }
        else
        {
            bar->onMute = [this, first, count] (bool on) { familyMuteSoloAction (first, count, on, false); };
            bar->onSolo = [this, first, count] (bool on) { familyMuteSoloAction (first, count, on, true); };
        }
        addChildComponent (bar);
    }
    refreshGroupBars();
}

void MainComponent::familyTrimAction (const juce::String& group, double deltaDb)
{
    auto ctx = windowEditContext (*this);
    if (const auto now = mivodaw::editing::trimGroup (ctx, group, deltaDb))
        for (auto* bar : views.familyHeaders)
            if (bar->name == group)
            {
                bar->gainDb = *now;
                bar->repaint();
            }
}

void MainComponent::familyMuteSoloAction (int first, int count, bool on, bool solo)
{
    if (solo)
        laneBinder.muteSolo.familySoloAction (first, count, on);
    else
        laneBinder.muteSolo.familyMuteAction (first, count, on);
    refreshGroupBars();
    views.mixerPanel.repaint();
    views.mixDockPanel.repaint();
}

void MainComponent::refreshGroupBars()
{
    const auto& muted = engineLink.mutedTracks;
    const auto& soloed = engineLink.soloedTracks;
    for (int i = 0; i < views.familyHeaders.size() && i < (int) views.laneFamilies.size(); ++i)
    {
        const auto& f = views.laneFamilies[(size_t) i];
        auto* bar = views.familyHeaders[i];
        const auto badges = mivodaw::studio::familyBadges ({ f.key, f.firstLane, f.laneCount }, muted, soloed, views.foldedFamilies,
                                                          lanes.size(), [this] (int lane) { return laneTouchedByTake (lane); });
        if (const auto gain = mivodaw::lanes::storedGroupGain (session.song, f.key); gain.has_value() && bar->hasGain && bar->gainDb != *gain)
        {
            bar->gainDb = *gain;
            bar->repaint();
        }
        if (bar->folded == badges.folded && bar->allMuted == badges.allMuted && bar->anySoloed == badges.anySoloed
            && bar->ghost == badges.touched)
            continue;
        bar->folded = badges.folded;
        bar->allMuted = badges.allMuted;
        bar->anySoloed = badges.anySoloed;
        bar->ghost = badges.touched;
        bar->repaint();
    }
}

void MainComponent::toggleFamilyFold (const juce::String& key)
{
    if (takeStand.auditioningTake && takeReview != nullptr)
        return takeReview->takePreviewGuardAction();
    if (! views.foldedFamilies.erase (key))
        views.foldedFamilies.insert (key);
    saveViewState();
    refreshGroupBars();
    resized();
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
    mivodaw::lanes::LensState lens { views.foldedFamilies, viewState.savedFolds, viewState.lensKind };
    const auto result = mivodaw::lanes::setLens (lens, kind, familiesOf (views), [this] (int lane) { return laneTouchedByTake (lane); },
                                                 [this] (int lane) {
                                                     return juce::isPositiveAndBelow (lane, (int) session.song.tracks.size())
                                                                ? session.song.tracks[(size_t) lane].name
                                                                : juce::String();
                                                 });
    views.foldedFamilies = lens.folds;
    viewState.setLens (lens.lensKind, lens.savedFolds);
    if (result.open >= 0)
    {
        refreshGroupBars();
        resized(); // the folded lanes hidden, the ghost panes laid out with it
    }
    setStatus (result.status);
    return result.open;
}

void MainComponent::lensOffAction()
{
    mivodaw::lanes::LensState lens { views.foldedFamilies, viewState.savedFolds, viewState.lensKind };
    if (const auto status = mivodaw::lanes::lensOff (lens))
    {
        views.foldedFamilies = lens.folds;
        viewState.setLens ({}, viewState.savedFolds);
        refreshGroupBars();
        resized();
        setStatus (*status);
    }
}

void MainComponent::foldAllAction()
{
    for (const auto& f : views.laneFamilies)
        views.foldedFamilies.insert (f.key);
    saveViewState();
    refreshGroupBars();
    resized();
}

void MainComponent::unfoldAllAction()
{
    views.foldedFamilies.clear();
    saveViewState();
    refreshGroupBars();
    resized();
}

void MainComponent::applyFolds()
{
    // With the take gone there is nothing left to look at through the "touched" lens.
    if (viewState.lensKind == "touched" && ! takeStand.hasPendingTake)
        return lensOffAction();
    refreshGroupBars(); // the take or the mute and solo sets may have moved on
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
    const auto add = [&table] (const char* id, const char* help, const char* item, std::function<void()> action, std::function<bool()> enabled,
                               std::function<bool()> ticked = {})
    {
        mivodaw::studio::Command c;
        c.id = id;
        c.section = "TRANSPORT + VIEW";
        c.help = help;
        c.menu = "View";
        c.menuItem = item;
        c.menuSection = "LANE FAMILIES";
        c.ticked = std::move (ticked);
        table.add (c);
        table.bind (id, std::move (action), std::move (enabled));
    };
    add ("view.foldAll", "folds every lane family", "Fold All Families", [this] { foldAllAction(); }, families);
    add ("view.unfoldAll", "opens every lane family", "Unfold All Families", [this] { unfoldAllAction(); },
         [this, families] { return families() && ! views.foldedFamilies.empty(); });
    add ("view.lensTouched", "shows only the families the take touches", "Lens: what the take touched", [this] { setLens ("touched"); },
         [this, families] { return families() && takeStand.hasPendingTake; }, [this] { return viewState.lensKind == "touched"; });
    add ("view.lensLow", "shows only the low-end families", "Lens: the low end", [this] { setLens ("low"); }, families,
         [this] { return viewState.lensKind == "low"; });
    add ("view.lensOff", "turns the lens off; your folds come back", "Lens off (your folds come back)", [this] { lensOffAction(); },
         [this, families] { return families() && viewState.lensKind.isNotEmpty(); });
    add ("view.resetRows", "the default lane height again", "Reset Row Density (ctrl+wheel on headers)",
         [this] {
             views.laneScale = 1.0f;
             actions.laneScale = 1.0;
             saveViewState();
             resized();
         },
         [this] { return std::abs (views.laneScale - 1.0f) > 0.01f; });
}

// New lanes are added on top: while the stage's veil shows (or still fades)
// the main area goes back under it, the card rails stay above it, then the
// ghost panes follow the new lanes and the song picker and the console end on top.
void MainComponent::raiseOverlays()
{
    if (stageVeil.isVisible() && stageVeil.getAlpha() > 0.001f)
    {
        keepMainAreaUnderTheVeil();
        for (auto* rail : { &actionRail, &actionRailB })
            if (rail->isVisible())
                rail->toFront (false);
    }
    layoutGhostPanes();
    raiseWindowOverlays();
}

void MainComponent::raiseWindowOverlays()
{
    if (songPicker != nullptr)
        songPicker->toFront (false);
    if (agentConsole != nullptr)
        agentConsole->toFront (false);
}

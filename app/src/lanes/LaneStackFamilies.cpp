// The lane stack's families: the headers made from the song, their flags
// from the mute and solo sets, the folds and the take; a header's trim, keys
// and fold; the lens over the families with the user's folds kept aside;
// fold all and unfold all with their commands; and the lane view kept per
// song in view_state.json (snapshot mode neither reads nor writes it).
#include "lanes/LaneStack.h"
#include "base/SnapshotSwitch.h"
#include "base/UiSettings.h"
#include "lanes/FamilyBars.h"
#include "lanes/LaneLens.h"
#include "studio/HeaderRules.h"
#include "studio/LaneCanvas.h"
#include "studio/ViewStateFile.h"

namespace mivodaw::lanes
{
namespace
{
juce::File viewStateFile() { return mivodaw::uiSettingsFile().getSiblingFile ("view_state.json"); }
} // namespace

// Callers change the folds or the row scale first and call this last, so the pass sees the new
// values. Until the binder has its layoutWindow hook it does nothing.
void LaneStack::layout()
{
    if (binder.layoutWindow)
        binder.layoutWindow();
}

void LaneStack::saveViewState()
{
    const auto& session = studio.songSession;
    // Entries are stored under the song's name, so an unnamed song has nowhere to keep its view.
    if (base::snapshotSwitchOn() || session.songName.isEmpty())
        return;
    studio::LaneViewState state;
    state.folds = foldedFamilies;
    state.scale = laneScale;
    state.view = std::pair { studio.viewState.viewStartBeat, studio.viewState.pixelsPerBeat };
    studio::writeViewState (viewStateFile(), session.songName, state);
}

void LaneStack::loadViewState()
{
    // The reset comes before the early return: an unnamed song, or snapshot mode, starts with open
    // families at scale 1 instead of inheriting the previous song's folds and row heights.
    foldedFamilies.clear();
    laneScale = 1.0f;
    const auto& session = studio.songSession;
    if (base::snapshotSwitchOn() || session.songName.isEmpty())
        return;
    const auto state = studio::readViewState (viewStateFile(), session.songName);
    foldedFamilies = state.folds;
    laneScale = (float) state.scale;
    if (studio.viewState.restoreViewport (state)) // otherwise the view stays as it is
        syncHorizontalScroll();
}

//==============================================================================
void LaneStack::rebuildGroups()
{
    // The old bars go at once from the window but live until a posted
    // message: the bar whose own handler rebuilt the lanes is still running.
    auto retired = std::make_shared<juce::OwnedArray<GroupBar>>();
    // The swap leaves familyHeaders empty, so the bars added below start again at index 0, in step
    // with laneFamilies. The lambda's shared_ptr then keeps the old bars alive until the message
    // loop runs it.
    retired->swapWith (familyHeaders);
    for (auto* bar : *retired)
    {
        bar->setVisible (false);
        window.removeChildComponent (bar);
    }
    juce::MessageManager::callAsync ([retired] {
        while (! retired->isEmpty())
            retired->removeLast();
    });

    const auto& takes = studio.takes;
    const auto& song = studio.songSession.song;
    // While a take is auditioned its song decides the families. The result stays in laneFamilies,
    // which the folds, the badges and the lens read until the next rebuild.
    const auto& onShow = takes.auditioningTake ? takes.takeSong : song;
    laneFamilies = laneFamiliesFor (onShow, lanes.size());
    const auto& families = laneFamilies;

    // One bar per family; the layout pass places them.
    const auto models = familyBars (song, onShow, families, lanes.size());
    for (size_t k = 0; k < models.size(); ++k)
    {
        const auto& m = models[k];
        auto* bar = familyHeaders.add (new GroupBar());
        bar->name = m.name;
        bar->laneCount = m.laneCount;
        bar->hasGain = m.gainDb.has_value();
        bar->gainDb = m.gainDb.value_or (0.0);
        bar->memberColours = m.memberColours;
        const auto name = m.name;
        // Model k and family k describe the same family, so the two lists must keep one order. The
        // name and the lane range are captured by value because the handlers outlive this loop and
        // laneFamilies is replaced on a rebuild.
        const int first = families[k].firstLane, count = families[k].laneCount;
        // One drag is one undo step: the undo state is pushed once at the start, the trims arrive
        // as deltas, and the save countdown is armed when the drag ends.
        bar->onGestureStart = [this] { actions.pushUndoAction(); };
        bar->onTrim = [this, name] (double delta) { familyTrimAction (name, delta); };
        bar->onGestureEnd = [this] { actions.armSaveCountdownAction(); };
        bar->onFold = [this, name] { toggleFamilyFold (name); };
        bar->onWheel = [this] (double delta, bool ctrl) { binder.laneHeightWheelAction (delta, ctrl); };
        // The mute and solo handlers are chosen while the bar is made, so a change of the take
        // guard reaches them through a rebuild, not through refreshGroupBars.
        if (studio.songSession.takeGuard() == studio::SongSession::TakeGuard::stand && previewRefusal)
        {
            // The take's preview: the keys only say so.
            bar->onMute = [this] (bool) { previewRefusal(); };
            bar->onSolo = [this] (bool) { previewRefusal(); };
        }
        else
        {
            bar->onMute = [this, first, count] (bool on) { familyMuteSoloAction (first, count, on, false); };
            bar->onSolo = [this, first, count] (bool on) { familyMuteSoloAction (first, count, on, true); };
        }
        // addChildComponent adds the bar without making it visible, so it isn't painted before it
        // has been placed.
        window.addChildComponent (bar);
    }
    refreshGroupBars();
}

void LaneStack::familyTrimAction (const juce::String& group, double deltaDb)
{
    if (! edits.trimFamily)
        return;
    // The editing side answers with the resulting gain, which the bar shows instead of adding up
    // deltas itself. An empty answer leaves the bar as it was. The bar is found by name after the
    // call, so no pointer to it is held across the edit.
    if (const auto now = edits.trimFamily (group, deltaDb))
        for (auto* bar : familyHeaders)
            if (bar->name == group)
            {
                bar->gainDb = *now;
                bar->repaint();
            }
}

void LaneStack::familyMuteSoloAction (int first, int count, bool on, bool solo)
{
    if (solo)
        binder.muteSolo.familySoloAction (first, count, on);
    else
        binder.muteSolo.familyMuteAction (first, count, on);
    refreshGroupBars(); // the mixer's desks follow the session's notice themselves
}

void LaneStack::refreshGroupBars()
{
    const auto& muted = studio.engine.mutedTracks;
    const auto& soloed = studio.engine.soloedTracks;
    // Bar i belongs to family i. The double bound keeps the index valid in both lists should their
    // lengths differ.
    for (int i = 0; i < familyHeaders.size() && i < (int) laneFamilies.size(); ++i)
    {
        const auto& f = laneFamilies[(size_t) i];
        auto* bar = familyHeaders[i];
        const auto badges = studio::familyBadges (f, muted, soloed, foldedFamilies, lanes.size(), [this] (int lane) { return laneTouchedByTake (lane); });
        // Picks up a gain that changed in the song by another way than this bar's trim. A bar made
        // without a gain is skipped here; it takes a rebuild to give it one.
        if (const auto gain = storedGroupGain (studio.songSession.song, f.key); gain.has_value() && bar->hasGain && bar->gainDb != *gain)
        {
            bar->gainDb = *gain;
            bar->repaint();
        }
        // This runs after many kinds of change, so a bar whose four flags still match is not
        // repainted.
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

void LaneStack::toggleFamilyFold (const juce::String& key)
{
    if (studio.takes.auditioningTake && previewRefusal)
        return previewRefusal();
    // erase returns how many keys it removed: 0 means the family was open, so it is folded now; 1
    // means it was folded and has just been opened.
    if (! foldedFamilies.erase (key))
        foldedFamilies.insert (key);
    saveViewState();
    refreshGroupBars();
    layout();
}

bool LaneStack::laneTouchedByTake (int lane) const
{
    const auto& takes = studio.takes;
    const auto& changes = takes.takeChanges.tracks;
    // Changes are looked up by lane index, so a lane past the end of the list counts as untouched,
    // as does every lane when no take is pending.
    if (! takes.hasPendingTake || ! juce::isPositiveAndBelow (lane, (int) changes.size()))
        return false;
    const auto& c = changes[(size_t) lane];
    return ! c.added.empty() || ! c.removed.empty() || ! c.moved.empty() || ! c.lines.isEmpty();
}

int LaneStack::setLens (const juce::String& kind)
{
    auto& view = studio.viewState;
    // The lens rule works on this copy of the folds, the folds kept aside and the lens kind; the
    // results are written back below. saveViewState is not called here, so switching a lens on
    // does not by itself overwrite the folds stored for the song.
    LensState lens { foldedFamilies, view.savedFolds, view.lensKind };
    const auto& song = studio.songSession.song;
    const auto result = lanes::setLens (lens, kind, laneFamilies, [this] (int lane) { return laneTouchedByTake (lane); },
                                        [&song] (int lane) {
                                            // Bus rows sit after the track lanes and have no entry
                                            // in song.tracks, so they pass an empty name.
                                            return juce::isPositiveAndBelow (lane, (int) song.tracks.size()) ? song.tracks[(size_t) lane].name
                                                                                                           : juce::String();
                                        });
    foldedFamilies = lens.folds;
    view.setLens (lens.lensKind, lens.savedFolds);
    // A negative count means there is no new set of folds to show: the bars and the layout are
    // left alone and just the status line speaks.
    if (result.open >= 0)
    {
        refreshGroupBars();
        layout(); // the folded lanes hidden, the ghost panes laid out with it
    }
    studio.statusLine.set (result.status);
    return result.open;
}

void LaneStack::lensOffAction()
{
    auto& view = studio.viewState;
    LensState lens { foldedFamilies, view.savedFolds, view.lensKind };
    // Without a status from lensOff nothing is written back, laid out or reported.
    if (const auto status = lensOff (lens))
    {
        foldedFamilies = lens.folds;
        view.setLens ({}, view.savedFolds);
        refreshGroupBars();
        layout();
        studio.statusLine.set (*status);
    }
}

void LaneStack::foldAllAction()
{
    // Adds to the set, so keys already folded are unaffected and keys with no family at the moment
    // stay. Unfolding everything clears those too.
    for (const auto& f : laneFamilies)
        foldedFamilies.insert (f.key);
    saveViewState();
    refreshGroupBars();
    layout();
}

void LaneStack::unfoldAllAction()
{
    foldedFamilies.clear();
    saveViewState();
    refreshGroupBars();
    layout();
}

void LaneStack::openFamilyOf (int lane)
{
    // The range is half open: a family with firstLane 4 and laneCount 3 holds lanes 4, 5 and 6.
    // The erase stands last in the condition so that it runs for the family holding the lane; if
    // that one is already open, nothing is saved or laid out.
    for (const auto& f : laneFamilies)
        if (lane >= f.firstLane && lane < f.firstLane + f.laneCount && foldedFamilies.erase (f.key) > 0)
        {
            saveViewState();
            applyFolds(); // the touched lanes marked again, the family's lanes shown
            break;
        }
}

void LaneStack::applyFolds()
{
    // With the take gone there is nothing left to look at through the "touched" lens.
    if (studio.viewState.lensKind == "touched" && ! studio.takes.hasPendingTake)
        return lensOffAction();
    refreshGroupBars(); // the take or the mute and solo sets may have moved on
    // Comparing with the lanes hidden by the last layout spares a full pass when the folds make no
    // visible difference. A different number of lanes counts as a difference too.
    const auto hidden = hiddenLanes (laneFamilies, foldedFamilies, lanes.size(), [this] (int lane) { return laneTouchedByTake (lane); });
    if (std::vector<bool> (laneHidden) == hidden)
        return;
    layout(); // rewrites laneHidden
}

void LaneStack::addLensCommands()
{
    auto& table = studio.commandTable;
    const auto families = [this] { return ! laneFamilies.empty(); };
    const auto add = [&table] (const char* id, const char* help, const char* item, std::function<void()> action, std::function<bool()> enabled,
                               std::function<bool()> ticked = {})
    {
        // The entry is added first and its action bound under the same id. A command without a
        // tick rule passes an empty function.
        studio::Command c;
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
    // The tick and enable rules run long after this method returns. They may capture view by
    // reference because it names studio.viewState itself, not a local copy.
    const auto& view = studio.viewState;
    add ("view.foldAll", "folds every lane family", "Fold All Families", [this] { foldAllAction(); }, families);
    add ("view.unfoldAll", "opens every lane family", "Unfold All Families", [this] { unfoldAllAction(); },
         [this, families] { return families() && ! foldedFamilies.empty(); });
    add ("view.lensTouched", "shows only the families the take touches", "Lens: what the take touched", [this] { setLens ("touched"); },
         [this, families] { return families() && studio.takes.hasPendingTake; }, [&view] { return view.lensKind == "touched"; });
    add ("view.lensLow", "shows only the low-end families", "Lens: the low end", [this] { setLens ("low"); }, families,
         [&view] { return view.lensKind == "low"; });
    add ("view.lensOff", "turns the lens off; your folds come back", "Lens off (your folds come back)", [this] { lensOffAction(); },
         [families, &view] { return families() && view.lensKind.isNotEmpty(); });
    // The scale has two holders, laneScale and actions.laneScale, and the reset sets both. The
    // item is enabled beyond a tolerance of 0.01: 1.005 counts as the default height, 1.05 does
    // not.
    add ("view.resetRows", "the default lane height again", "Reset Row Density (ctrl+wheel on headers)",
         [this] {
             laneScale = 1.0f;
             actions.laneScale = 1.0;
             saveViewState();
             layout();
         },
         [this] { return std::abs (laneScale - 1.0f) > 0.01f; });
}

// The scale lives with the lane stack, the operations step it; the layout picks it up.
void LaneStack::stepRowScale (void (studio::WindowActions::*step)())
{
    // The step works on the copy in actions, while loadViewState sets laneScale alone. Without
    // this hand-over the first step after a song change would start from an outdated scale.
    actions.laneScale = laneScale;
    (actions.*step)();
    laneScale = (float) actions.laneScale;
    saveViewState();
    layout();
    window.repaint();
}

void LaneStack::bindRowButtons (juce::Button& shorter, juce::Button& fit, juce::Button& taller)
{
    shorter.setTooltip ("shorter rows (ctrl+shift+wheel)");
    shorter.onClick = [this] { stepRowScale (&studio::WindowActions::shrinkLanesAction); };
    fit.setTooltip ("fit rows to the window");
    fit.onClick = [this] { stepRowScale (&studio::WindowActions::resetLaneScaleAction); };
    taller.setTooltip ("taller rows (ctrl+shift+wheel)");
    taller.onClick = [this] { stepRowScale (&studio::WindowActions::growLanesAction); };
    // The row heights are read once, when the buttons are bound.
    laneHeights = studio::readLaneHeights (mivodaw::uiSettingsFile().getSiblingFile ("lane_heights.json"));
}
} // namespace mivodaw::lanes

// Song editing on the lanes and pages: a bus row's mute, automation points,
// deletion and modulation menu; the lane header drag that reorders tracks
// and its insertion marker; a lane brought into view after a drop; the
// modulation menus; the mixer's rename dialog; the rack's chain edits, the
// preset browser's source and the swing commit; the roll on a take layer.
#include "mainwindow/MainEditContext.h"
#include "editing/ModulationMenus.h"
#include "editing/MixEdits.h"
#include "editing/RollOpening.h"
#include "editing/RoutingEdits.h"
#include "editing/SoundEdits.h"
#include "editing/TrackCommands.h"
#include "studio/DropJobs.h"
#include "studio/DropRoutes.h"

using namespace mivodaw;

void MainComponent::wireTrackEditing()
{
    auto context = [this] { return windowEditContext (*this); };

    // Bus rows: the mute with its undo step, the automation points (one
    // drag, one undo step), the delete item and the modulation menu.
    auto busAutomation = std::make_shared<editing::BusAutomationEditor>();
    laneBinder.bindBusEditHooks = [this, context, busAutomation] (TrackLane& lane, int bus, int row)
    {
        lane.onMute = [context, row] (bool on)
        {
            auto ctx = context();
            editing::busRowMute (ctx, row, on);
        };
        lane.onAutomationGrab = [busAutomation] { busAutomation->pointGrabbed(); };
        lane.onAutomationEdit = [this, context, busAutomation, bus] (int l, int p, double beat, double value, int mode)
        {
            auto ctx = context();
            busAutomation->apply (ctx, bus, l, p, beat, value, mode, [this] (int b)
            {
                // The row's copy of the bus follows, and the row redraws.
                auto& copies = laneBinder.plan.busTracks;
                if (! juce::isPositiveAndBelow (b, (int) copies.size()) || ! juce::isPositiveAndBelow (b, (int) session.song.buses.size()))
                    return;
                copies[(size_t) b].automation = session.song.buses[(size_t) b].automation;
                for (auto* l : lanes)
                    if (l->trackSource && l->trackSource() == &copies[(size_t) b])
                    {
                        l->pictureStale = true;
                        l->repaint();
                    }
            });
        };
        lane.onDeleteTrack = [context, bus]
        {
            auto ctx = context();
            editing::deleteBus (ctx, bus);
        };
        lane.onModsChip = [this, bus] { busModsMenu (bus); };
    };
    laneBinder.bindLayerEditHooks = [this] (TrackLane& lane, int takeTrack)
    {
        lane.onOpenRoll = [this, takeTrack] { openTakeLayerRoll (takeTrack); };
    };

    // Track lanes: the header drag that reorders and the modulation menu.
    laneBinder.bindEditHooks = [this, bind = laneBinder.bindEditHooks] (TrackLane& lane, int track)
    {
        if (bind)
            bind (lane, track);
        lane.onReorderDrag = [this, track] (const juce::MouseEvent& e, int phase) { laneReorderDragAction (track, e, phase); };
        lane.onModsChip = [this, track] { modsMenu (track); };
    };
    studio.commandTable.bind ("track.duck", [this]
    {
        if (laneBinder.selection.selectedTrack < 0)
            setStatus ("select a track first (click its header)");
        else
            modsMenu (laneBinder.selection.selectedTrack);
    });

    // The rack took its undo step before it changed the chain, so one undo
    // restores it; the action only saves, rebuilds and says so.
    actions.rackChainChangedHook = [this, context]
    {
        auto ctx = context();
        const auto* chain = fxRack.pluginList();
        editing::chainChanged (ctx, fxRack.targetLabel(), chain != nullptr ? (int) chain->size() : 0);
    };
    actions.presetSourceHook = [context] (const juce::String& kind, const juce::String& reference)
    {
        auto ctx = context();
        editing::useSourceOnSelected (ctx, kind, reference);
    };
    actions.commitSwingHook = [context] (double amount)
    {
        auto ctx = context();
        editing::commitSwing (ctx, amount);
    };
    actions.renameChannelHook = [this] (int track) { renameChannelDialog (track); };
}

//==============================================================================
void MainComponent::laneReorderDragAction (int source, const juce::MouseEvent& e, int phase)
{
    if (takeStand.hasPendingTake)
        return;
    std::vector<editing::LaneSpan> visible;
    for (int i = 0; i < lanes.size(); ++i)
        if (lanes[i]->isVisible())
            visible.push_back ({ i, lanes[i]->getY(), lanes[i]->getHeight() });
    const auto pointer = getLocalPoint (e.eventComponent, e.getPosition());
    const int insertion = editing::reorderInsertionPoint (visible, pointer.y);
    if (phase < 2)
    {
        laneDragMarker = { source, insertion };
        repaint();
        return;
    }
    laneDragMarker = { -1, -1 };
    repaint();
    auto ctx = windowEditContext (*this);
    editing::moveTrack (ctx, source, insertion, true);
}

std::optional<mainwindow::LaneReorder> MainComponent::laneReorderMarker() const
{
    const auto [source, insertion] = laneDragMarker;
    if (! juce::isPositiveAndBelow (source, lanes.size()) || insertion < 0)
        return std::nullopt;
    // The line sits on the top edge of the lane the track would go before,
    // or under the last visible lane above that point.
    const TrackLane* below = nullptr;
    const TrackLane* above = nullptr;
    for (int i = 0; i < lanes.size(); ++i)
        if (lanes[i]->isVisible())
        {
            if (i >= insertion && below == nullptr)
                below = lanes[i];
            if (i < insertion)
                above = lanes[i];
        }
    const auto* anchor = below != nullptr ? below : above;
    if (anchor == nullptr)
        return std::nullopt;
    const auto inWindow = [this] (const juce::Component& c) { return getLocalArea (c.getParentComponent(), c.getBounds()); };
    const auto anchorArea = inWindow (*anchor);
    mainwindow::LaneReorder r;
    r.dragged = inWindow (*lanes[source]);
    r.colour = lanes[source]->accentColour();
    r.insertionY = below != nullptr ? anchorArea.getY() : anchorArea.getBottom();
    r.left = anchorArea.getX();
    r.width = anchorArea.getWidth();
    return r;
}

void MainComponent::revealLane (int t)
{
    if (! juce::isPositiveAndBelow (t, lanes.size()))
        return;
    // A folded family holding the lane opens.
    for (const auto& family : views.laneFamilies)
        if (t >= family.firstLane && t < family.firstLane + family.laneCount)
        {
            if (views.foldedFamilies.erase (family.key) > 0)
                saveViewState();
            break;
        }
    resized();
    auto& bar = views.vScrollBar;
    if (bar.isVisible() && ! lanes.isEmpty())
    {
        const int y = lanes[t]->getY() - lanes[0]->getY();
        const auto start = bar.getCurrentRangeStart();
        const auto next = editing::revealScrollStart (y, lanes[t]->getHeight(), start, bar.getCurrentRangeSize());
        if (next != start)
        {
            bar.setCurrentRangeStart (next, juce::sendNotificationSync);
            resized();
        }
    }
    lanes[t]->dropHover = true;
    lanes[t]->repaint();
    later (450, [this, t]
    {
        if (! juce::isPositiveAndBelow (t, lanes.size()))
            return;
        lanes[t]->dropHover = false;
        lanes[t]->repaint();
    });
}

//==============================================================================
namespace
{
editing::ModsMenuActions modsMenuActions (MainComponent& w, int track, int bus)
{
    juce::Component::SafePointer<MainComponent> safe (&w);
    editing::ModsMenuActions run;
    run.remove = [safe] (size_t index, const SongModulator& captured)
    {
        if (safe == nullptr)
            return;
        auto ctx = windowEditContext (*safe);
        editing::removeModulator (ctx, index, captured);
    };
    run.duck = [safe, track, bus] (const juce::String& source)
    {
        if (safe == nullptr)
            return;
        auto ctx = windowEditContext (*safe);
        if (bus >= 0)
            editing::addBusDucking (ctx, bus, source);
        else
            editing::addTrackDucking (ctx, track, source);
    };
    run.lfo = [safe, track] (const juce::String& parameter, const juce::String& sync, double depth)
    {
        if (safe == nullptr)
            return;
        auto ctx = windowEditContext (*safe);
        editing::addLfo (ctx, track, parameter, sync, depth);
    };
    return run;
}
} // namespace

void MainComponent::modsMenu (int track)
{
    const auto model = editing::trackModsMenu (session.song, track);
    if (! model.valid || ! session.standGuard())
        return;
    auto menu = editing::buildModsMenu (model, modsMenuActions (*this, track, -1));
    auto options = juce::PopupMenu::Options();
    if (juce::isPositiveAndBelow (track, lanes.size()))
        options = options.withTargetComponent (lanes[track]);
    menu.showMenuAsync (options);
}

void MainComponent::busModsMenu (int bus)
{
    const auto model = editing::busModsMenu (session.song, bus);
    if (! model.valid || ! session.standGuard())
        return;
    auto menu = editing::buildModsMenu (model, modsMenuActions (*this, -1, bus));
    auto options = juce::PopupMenu::Options();
    const int row = (int) session.song.tracks.size() + bus;
    if (juce::isPositiveAndBelow (row, lanes.size()))
        options = options.withTargetComponent (lanes[row]);
    menu.showMenuAsync (options);
}

//==============================================================================
void MainComponent::renameChannelDialog (int track)
{
    const auto& tracks = session.song.tracks;
    if (! juce::isPositiveAndBelow (track, (int) tracks.size()))
        return;
    const auto name = tracks[(size_t) track].name;
    // Owned by the window: opening another one closes this one, and closing
    // the window closes it (its answer then goes nowhere).
    renameDialogBox = std::make_unique<juce::AlertWindow> ("Rename channel", "New name for '" + name + "':", juce::MessageBoxIconType::NoIcon, this);
    auto* dialog = renameDialogBox.get();
    dialog->addTextEditor ("name", name);
    dialog->addButton ("Rename", 1, juce::KeyPress (juce::KeyPress::returnKey));
    dialog->addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));
    juce::Component::SafePointer<MainComponent> safe (this);
    juce::Component::SafePointer<juce::AlertWindow> window (dialog);
    dialog->enterModalState (true, juce::ModalCallbackFunction::create ([safe, window, track] (int result)
    {
        if (safe == nullptr || window == nullptr || safe->renameDialogBox.get() != window.getComponent())
            return;
        const std::unique_ptr<juce::AlertWindow> owned (std::move (safe->renameDialogBox)); // gone when this returns
        if (result != 1)
            return;
        auto ctx = windowEditContext (*safe);
        editing::renameTrackFromDialog (ctx, track, owned->getTextEditorContents ("name"));
    }), false);
}

//==============================================================================
void MainComponent::openPianoRoll (int track, bool force)
{
    auto ctx = windowEditContext (*this);
    const auto opening = editing::openRollOnTrack (ctx, track, force);
    if (! opening.opened)
        return;
    // The take's record of this track, found by name, before the rows are built.
    const auto& song = session.song;
    const bool composing = laneBinder.agentComposing != nullptr && *laneBinder.agentComposing;
    const auto name = juce::isPositiveAndBelow (track, (int) song.tracks.size()) ? song.tracks[(size_t) track].name : juce::String();
    takeStand.rollDeltaPosition = composing || takeStand.hasPendingTake
                                      ? studio::findRollDelta (name, song, takeStand.takeSong, takeStand.takeChanges) : -1;
    pianoRoll.drumMode = opening.drumLayout;
    pianoRoll.bindTrack (&session.song, track, false);
    rollTrackIndex = track;
    refreshHeldBackNotes();
    pianoRoll.setRegion (engineLink.loopStart, engineLink.loopEnd);
    views.backButton.setButtonText (opening.backText);
    showPianoRoll (true);
}

void MainComponent::openTakeLayerRoll (int takeTrack)
{
    if (session.songOpenPhasePending)
        session.afterSongOpened();
    const auto& take = takeStand.takeSong;
    const auto opening = editing::openRollOnTakeLayer (take, takeTrack);
    if (! opening.opened)
        return;
    // A one-track preview song: the layer's notes reach the roll through
    // the take's change record of that track.
    rollPreviewSong = Song();
    rollPreviewSong.bpm = take.bpm;
    rollPreviewSong.key = take.key;
    rollPreviewSong.lengthBars = take.lengthBars;
    rollPreviewSong.meterMap = take.meterMap;
    rollPreviewSong.sections = take.sections;
    auto layer = take.tracks[(size_t) takeTrack];
    layer.notes.clear();
    rollPreviewSong.tracks.push_back (layer);

    const bool composing = laneBinder.agentComposing != nullptr && *laneBinder.agentComposing;
    takeStand.rollDeltaPosition = composing || takeStand.hasPendingTake
                                      ? studio::findRollDelta (layer.name, session.song, take, takeStand.takeChanges) : -1;
    pianoRoll.drumMode = opening.drumLayout;
    pianoRoll.bindTrack (&rollPreviewSong, 0, true);
    refreshHeldBackNotes();
    views.backButton.setButtonText (opening.backText);
    showPianoRoll (true);
}

//==============================================================================
void MainComponent::addTrackFromRail (const juce::String& category, const juce::String& item, double beat)
{
    auto ctx = windowEditContext (*this);
    editing::addTrackFromRail (ctx, category, item, beat);
}

void MainComponent::addPresetTrack (const juce::String& pluginRef, const juce::String& presetName)
{
    // Loading the preset into the new track's plug-in belongs to the song
    // sessions' preset tools; until then the track plays the plug-in as is.
    auto ctx = windowEditContext (*this);
    editing::addPresetTrack (ctx, pluginRef, presetName);
}

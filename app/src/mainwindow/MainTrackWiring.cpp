// Song editing on the lanes and pages: a bus row's mute, automation points,
// deletion and modulation menu; the track move a lane header drag ends in;
// the modulation menus; the mixer's rename dialog; the rack's chain edits, the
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
    // A header drag released: the track moves, one undo step.
    laneStack.moveTrack = [context] (int source, int insertion)
    {
        auto ctx = context();
        editing::moveTrack (ctx, source, insertion, true);
    };
    laneBinder.bindLayerEditHooks = [this] (TrackLane& lane, int takeTrack)
    {
        lane.onOpenRoll = [this, takeTrack] { openTakeLayerRoll (takeTrack); };
    };

    // Track lanes: the modulation menu.
    laneBinder.bindEditHooks = [this, bind = laneBinder.bindEditHooks] (TrackLane& lane, int track)
    {
        if (bind)
            bind (lane, track);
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

/*
 * Connects gestures on lanes, bus rows, menus, the rack and the rail to the free edit functions,
 * and opens the piano roll on a song track or on one layer of a take. bindMenus and bind fill
 * callback slots with lambdas that capture this desk, so the slots must not be called after it is
 * gone. When a slot fires, it builds a new EditContext and passes it on with the gesture's
 * arguments. The menu and the rename dialog answer later, so they also hold a weak pointer to life
 * and do nothing once it has expired. The roll is reached through the seams handed to bind.
 */
#include "editing/TrackDesk.h"
#include "editing/BlockEdits.h"
#include "editing/ClipEdits.h"
#include "editing/DrumSteps.h"
#include "editing/EditCommands.h"
#include "editing/MixEdits.h"
#include "editing/ModulationMenus.h"
#include "editing/RollOpening.h"
#include "editing/RoutingEdits.h"
#include "editing/SoundEdits.h"
#include "editing/TrackCommands.h"

namespace mivodaw::editing
{
TrackDesk::TrackDesk (studio::Studio& s, studio::WindowActions& a)
    : studio (s), actions (a)
{
}

TrackDesk::~TrackDesk() = default;

// Built for each call and not kept, so an edit sees the state at the time of the gesture and not
// that of the binding.
EditContext TrackDesk::context() const
{
    return editContextNow (studio, actions);
}

void TrackDesk::bindMenus (studio::TrackMenuEdits& e)
{
    e.addTrack = [this] (SongTrack track)
    {
        // A named local, because the edits take EditContext by non-const reference and a temporary
        // would not bind to it.
        auto ctx = context();
        addTrack (ctx, std::move (track));
    };
    e.setSource = [this] (int track, const juce::String& category, const juce::String& item)
    {
        auto ctx = context();
        setTrackSource (ctx, track, category, item);
    };
}

void TrackDesk::bind (TrackDeskSeams given, studio::LaneEdits& e)
{
    // Stored before the slots are filled. The lambdas read seams through this when they run, so
    // the roll methods still test each function for being set.
    seams = std::move (given);
    // Each edit runs over the context as it stands when the gesture ends.
    const auto run = [this] (auto edit)
    {
        // The wrapper keeps its own copy of the edit and takes the arguments by value, so the
        // references in the lambdas below point at copies that live until the edit returns. It
        // returns nothing, so a slot that needs an answer is written out by hand.
        return [this, edit] (auto... args)
        {
            auto ctx = context();
            edit (ctx, args...);
        };
    };

    // A track lane.
    e.blockMenu = [this] { return buildBlockMenu (studio.selection(), studio::blockClipboard(), studio.commandTable); };
    e.clipEdit = run ([] (EditContext& c, int track, int clip, int op, double value) { clipEditAction (c, track, clip, op, value); });
    e.clipsEdit = run ([] (EditContext& c, int track, std::vector<int> clips, double beats, bool copy)
                       { clipsEditAction (c, track, clips, beats, copy); });
    e.toggleStep = run ([] (EditContext& c, int track, double beat) { toggleStepHit (c, track, beat); });
    e.cycleAccent = run ([] (EditContext& c, int track, double beat) { cycleStepAccent (c, track, beat); });
    e.deleteTrack = run ([] (EditContext& c, int track) { deleteTrackAt (c, track); });
    e.duplicateTrack = run ([] (EditContext& c, int track) { duplicateTrack (c, track); });
    e.clearLoopNotes = run ([] (EditContext& c, int track) { clearRegionNotes (c, track); });
    e.duplicateLoopBars = run ([] (EditContext& c, int track) { duplicateRegionNotes (c, track); });
    e.rename = run ([] (EditContext& c, int track, const juce::String& text) { renameTrack (c, track, text); });
    e.colour = run ([] (EditContext& c, int track, const juce::String& colour) { setTrackColour (c, track, colour); });
    e.mute = run ([] (EditContext& c, int track, bool on) { laneMute (c, track, on); });
    // The lane's drag asks for the undo step itself, hence the true.
    e.moveTrack = run ([] (EditContext& c, int source, int insertion) { editing::moveTrack (c, source, insertion, true); });
    e.blockDrag = [this] (std::function<double (int)> xToBeat, std::vector<juce::Rectangle<int>> lanes, juce::Point<int> from,
                          juce::Point<int> to, bool clone)
    {
        // Not made with run's one-line form, because the pixel positions must first be turned into
        // a lane and a beat offset, using the grid step of this same context.
        auto ctx = context();
        const auto move = blockDragMove (xToBeat, lanes, from, to, ctx.gridStep);
        moveBlock (ctx, move.laneOffset, clone, move.beatOffset);
    };
    e.modsMenu = [this] (int track, int bus, juce::Component* target) { modsMenu (track, bus, target); };
    e.openRoll = [this] (int track) { openPianoRoll (track, false); };
    e.openLayerRoll = [this] (int takeTrack) { openTakeLayerRoll (takeTrack); };
    // A take card's track (the take desk's cards open it through the operations).
    actions.openCardTrack = [this] (int index, const juce::String& name, bool live) { openCardTrack (index, name, live); };

    // A bus row: the automation points' drag takes one undo step.
    auto busAutomation = std::make_shared<BusAutomationEditor>();
    e.busMute = run ([] (EditContext& c, int row, bool on) { busRowMute (c, row, on); });
    // Both slots share one editor, so the grab noted here is what apply finds during the drag that
    // follows. The shared pointer keeps it alive as long as either slot exists.
    e.busAutomationGrab = [busAutomation] { busAutomation->pointGrabbed(); };
    e.busAutomationEdit = [this, busAutomation] (int bus, int l, int p, double beat, double value, int mode,
                                                 std::function<void (int)> refreshRow)
    {
        auto ctx = context();
        busAutomation->apply (ctx, bus, l, p, beat, value, mode, refreshRow);
    };
    e.deleteBus = run ([] (EditContext& c, int bus) { editing::deleteBus (c, bus); });
    // Hands back what trimGroup answers, which the wrapper from run would swallow.
    e.trimFamily = [this] (const juce::String& group, double deltaDb)
    {
        auto ctx = context();
        return trimGroup (ctx, group, deltaDb);
    };

    // The rack took its undo step before it changed the chain, so one undo
    // restores it; the action only saves, rebuilds and says so.
    actions.rackChainChangedHook = [this]
    {
        // The target and the chain size are asked for when the hook fires, so they describe the
        // rack after its change.
        auto ctx = context();
        const auto& links = actions.panelLinks;
        chainChanged (ctx, links.call (links.rackTarget), links.call (links.rackChainSize));
    };
    actions.presetSourceHook = run ([] (EditContext& c, const juce::String& kind, const juce::String& reference)
                                    { useSourceOnSelected (c, kind, reference); });
    actions.commitSwingHook = run ([] (EditContext& c, double amount) { commitSwing (c, amount); });
    actions.renameChannelHook = [this] (int track) { renameChannelDialog (track); };
    // A rail item dropped on the canvas: a track from the rail at the drop beat, or with a preset's plug-in.
    actions.railDrops.railTrack = [this] (const juce::String& rail, const juce::String& item, double beat)
    { addTrackFromRail (rail, item, beat); };
    actions.railDrops.presetTrack = [this] (const juce::String& plugin, const juce::String& preset) { addPresetTrack (plugin, preset); };
}

//==============================================================================
void TrackDesk::modsMenu (int track, int bus, juce::Component* target)
{
    // A bus index of 0 or more wins over the track. The guard is asked only once the model is
    // valid, so a row without a menu does not trigger it.
    auto& song = studio.session().song;
    const auto model = bus >= 0 ? editing::busModsMenu (song, bus) : trackModsMenu (song, track);
    if (! model.valid || ! studio.session().standGuard())
        return;
    // showMenuAsync returns at once and a pick can arrive after the desk is gone. The lambdas
    // therefore capture by value and test the token before they touch any member.
    const std::weak_ptr<int> token (life);
    ModsMenuActions run;
    // The song may change while the menu is open, so the modulator as it was listed goes along
    // with its index.
    run.remove = [this, token] (size_t index, const SongModulator& captured)
    {
        if (token.expired())
            return;
        auto ctx = context();
        removeModulator (ctx, index, captured);
    };
    run.duck = [this, token, track, bus] (const juce::String& source)
    {
        if (token.expired())
            return;
        auto ctx = context();
        if (bus >= 0)
            addBusDucking (ctx, bus, source);
        else
            addTrackDucking (ctx, track, source);
    };
    run.lfo = [this, token, track] (const juce::String& parameter, const juce::String& sync, double depth)
    {
        if (token.expired())
            return;
        auto ctx = context();
        addLfo (ctx, track, parameter, sync, depth);
    };
    auto options = juce::PopupMenu::Options();
    // Without a target component the menu opens at the mouse position.
    if (target != nullptr)
        options = options.withTargetComponent (target);
    buildModsMenu (model, run).showMenuAsync (options);
}

void TrackDesk::renameChannelDialog (int track)
{
    const auto& tracks = studio.session().song.tracks;
    if (! juce::isPositiveAndBelow (track, (int) tracks.size()))
        return;
    // A copy, since it is used for both the prompt and the text field while tracks is only a
    // reference into the live song.
    const auto name = tracks[(size_t) track].name;
    // Owned by the desk: opening another one closes this one, and the desk
    // going closes it (its answer then goes nowhere).
    renameDialog = std::make_unique<juce::AlertWindow> ("Rename channel", "New name for '" + name + "':", juce::MessageBoxIconType::NoIcon,
                                                        seams.dialogParent);
    auto* dialog = renameDialog.get();
    dialog->addTextEditor ("name", name);
    dialog->addButton ("Rename", 1, juce::KeyPress (juce::KeyPress::returnKey));
    dialog->addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));
    // Turns null when the window is deleted, which is how the callback notices that its dialog was
    // replaced.
    juce::Component::SafePointer<juce::AlertWindow> window (dialog);
    // The final false tells JUCE not to delete the window on dismissal; renameDialog owns it, and
    // a second delete would follow otherwise.
    dialog->enterModalState (true, juce::ModalCallbackFunction::create ([this, token = std::weak_ptr<int> (life), window, track] (int result)
    {
        // The token must be tested first, because renameDialog is a member and cannot be read once
        // the desk is gone. The last test ignores an answer from a window that is no longer the
        // current dialog.
        if (token.expired() || window == nullptr || renameDialog.get() != window.getComponent())
            return;
        // Moving it out empties the member before the edit runs, while the text field stays
        // readable until the end of this callback.
        const std::unique_ptr<juce::AlertWindow> owned (std::move (renameDialog)); // gone when this returns
        // 1 is the Rename button's value; Cancel gives 0.
        if (result != 1)
            return;
        auto ctx = context();
        // The index dates from when the dialog opened, so renameTrackFromDialog checks its range
        // again.
        renameTrackFromDialog (ctx, track, owned->getTextEditorContents ("name"));
    }), false);
}

//==============================================================================
void TrackDesk::openPianoRoll (int track, bool force)
{
    auto ctx = context();
    const auto opening = openRollOnTrack (ctx, track, force);
    if (! opening.opened)
        return;
    // The take's record of this track, found by name, before the rows are built.
    auto& song = studio.session().song;
    auto& stand = studio.takes;
    const bool composing = studio.agentHooks.run.busy; // the producer still composes the take
    const auto name = juce::isPositiveAndBelow (track, (int) song.tracks.size()) ? song.tracks[(size_t) track].name : juce::String();
    // Set on every opening, so a position left from an earlier roll is reset to -1 when no take is
    // being composed or pending. An index outside the song searches with an empty name.
    stand.rollDeltaPosition = composing || stand.hasPendingTake ? studio::findRollDelta (name, song, stand.takeSong, stand.takeChanges) : -1;
    if (seams.showRoll)
        seams.showRoll (&song, track, false, opening.drumLayout, opening.backText);
}

void TrackDesk::openCardTrack (int index, const juce::String& name, bool live)
{
    // Runs before the target is looked up, so the stage comes down even when the card's track
    // turns out to be gone.
    if (seams.stageDown)
        seams.stageDown();
    const auto& stand = studio.takes;
    const bool takeShown = stand.hasPendingTake || stand.takeStreaming;
    // The take's song is passed only while a take is pending or streaming; otherwise a null keeps
    // leftover take data from being matched. A hit in the song is preferred to one in the take.
    const auto target = cardRollTarget (studio.song(), takeShown ? &stand.takeSong : nullptr, index, name, live);
    if (target.songTrack >= 0)
        return openPianoRoll (target.songTrack, false);
    if (target.takeLayer >= 0)
        return openTakeLayerRoll (target.takeLayer);
    studio.status().set ("'" + name + "' is no longer on the stage - that take was retired");
}

void TrackDesk::openTakeLayerRoll (int takeTrack)
{
    auto& session = studio.session();
    // Completes a song opening still in progress, because the session's song is compared with the
    // take further down.
    if (session.songOpenPhasePending)
        session.afterSongOpened();
    auto& stand = studio.takes;
    const auto& take = stand.takeSong;
    const auto opening = openRollOnTakeLayer (take, takeTrack);
    if (! opening.opened || seams.rollPreview == nullptr)
        return;
    // A one-track preview song: the layer's notes reach the roll through
    // the take's change record of that track.
    auto& preview = *seams.rollPreview;
    // The preview is reused between openings; without the reset, earlier layers would pile up and
    // index 0 would not be the one asked for.
    preview = Song();
    preview.bpm = take.bpm;
    preview.key = take.key;
    preview.lengthBars = take.lengthBars;
    preview.meterMap = take.meterMap;
    preview.sections = take.sections;
    // Copied so that clearing the notes leaves the take untouched. The index is not checked here:
    // it relies on opening.opened being true only for a layer the take has.
    auto layer = take.tracks[(size_t) takeTrack];
    layer.notes.clear();
    preview.tracks.push_back (layer);

    const bool composing = studio.agentHooks.run.busy; // the producer still composes the take
    // Compared with the session's song and not the preview, whose only track has had its notes
    // removed.
    stand.rollDeltaPosition = composing || stand.hasPendingTake ? studio::findRollDelta (layer.name, session.song, take, stand.takeChanges) : -1;
    if (seams.showRoll)
        seams.showRoll (&preview, 0, true, opening.drumLayout, opening.backText);
}

//==============================================================================
void TrackDesk::addTrackFromRail (const juce::String& category, const juce::String& item, double beat)
{
    auto ctx = context();
    // The qualifier is needed: inside the class the plain name finds this member, which takes no
    // context, and hides the free function.
    editing::addTrackFromRail (ctx, category, item, beat);
}

void TrackDesk::addPresetTrack (const juce::String& pluginRef, const juce::String& presetName)
{
    // Loading the preset into the new track's plug-in belongs to the song
    // sessions' preset tools; until then the track plays the plug-in as is.
    auto ctx = context();
    editing::addPresetTrack (ctx, pluginRef, presetName);
}
} // namespace mivodaw::editing

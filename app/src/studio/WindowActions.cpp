/*
 * Turns the window's control and panel events into changes of the song session, the engine, the
 * agent link, the preview player or the stored settings. An operation typically reports its name
 * to `trace`, checks its preconditions (an edit, a finite number, the edit guard, a filled hook),
 * and then changes the stored value before asking the engine to apply it. Song edits go to
 * `studio.songSession.song`, while the bar steps measure `studio.songOnShow()`, which can be a
 * different song. Device writes and mixer levels bypass the undo history, whereas in-place panel
 * edits are bracketed by `pushUndoAction` and `markSongEditedAction`. The audition operations
 * share one lazily created `previewPlayer`.
 */
#include "studio/WindowActions.h"
#include "agentlink/AgentVerbs.h"
#include "base/Env.h"
#include "base/UiSettings.h"
#include "plugins/ParamWrites.h"
#include "studio/AgentRowRules.h"
#include "studio/BlockClipboard.h"
#include "studio/HeaderRules.h"
#include "studio/HookRules.h"
#include "studio/PreviewRules.h"
#include "studio/StripLevels.h"
#include <climits>
#include <cmath>
#include <cstdlib>

namespace mivodaw::studio
{
void WindowActions::status (const juce::String& text) const { studio.statusLine.set (text); }

void WindowActions::errorCard (const juce::String& title) const { studio.statusLine.notify (2, title); }

// `metronome` is declared before `studio`, so it is initialised first. It therefore binds through
// the parameter `s`, because the member `studio` is not bound yet at that point. It refers to the
// engine's own click settings, so a write to either is seen by both.
WindowActions::WindowActions (Studio& s) : metronome (s.engine.click), studio (s)
{
    // The default writer captures `this`, so it is valid only for this object at this address.
    // Replacing the hook redirects the requests of callers that go through it.
    writeVerbRequest = [this] (const juce::String& verb, const juce::var& args) { return writeThroughAgentLink (verb, args); };
    // The Codex models are offered from the start, so a stored Codex choice survives its restore.
    replaceCodexModels (models.list, readCodexModels (juce::File::getSpecialLocation (juce::File::userHomeDirectory),
                                                      [this] (const juce::String& line) { studio.logLine (line); }));
}

// Builds a fragment of a JSON object rather than a whole one. It has no braces of its own and ends
// in a comma, so `writeRequest` has to supply what surrounds it.
bool WindowActions::writeThroughAgentLink (const juce::String& verb, const juce::var& args)
{
    // The request names the song on show now, not the one of the last poll.
    studio.agent.setSongName (studio.songSession.songName);
    // Arguments that are not an object, such as a void var, are sent as `{}`, so "args" always
    // holds valid JSON. The `true` keeps the text on one line.
    const auto argsText = args.isObject() ? juce::JSON::toString (args, true) : juce::String ("{}");
    return studio.agent.requests.writeRequest ("verb", "\"verb\": " + jsonString (verb) + ", \"args\": " + argsText + ",");
}

//==============================================================================
void WindowActions::setMasterGainAction (double dB)
{
    traced ("setMasterGainAction");
    // The finite test comes first, so a NaN or infinite level returns before the edit guard is
    // asked.
    if (! std::isfinite (dB) || ! studio.songSession.editGuard())
        return;
    // The gain is set on a copy, which then replaces the song whole without an undo step, so
    // dragging the fader does not fill the history. The engine applies its volume only after the
    // session holds the new value.
    auto song = studio.songSession.song;
    song.masterGainDb = dB;
    studio.songSession.replaceWithoutUndo (std::move (song));
    studio.engine.applyMasterVolume();
}

// The mute is an engine flag, not part of the song, so no edit guard is asked and no save is
// armed. `endAuditionAction` clears the same flag.
void WindowActions::setMasterMuteAction (bool muted)
{
    traced ("setMasterMuteAction");
    studio.engine.masterMuted = muted;
    studio.engine.applyMasterVolume();
}

juce::String WindowActions::toggleMonitorDimAction (bool dimOn)
{
    traced ("toggleMonitorDimAction");
    // As with the mute, only the engine changes. The flag has to be set before
    // `applyMasterVolume`, which works out the level from it.
    studio.engine.monitorDim = dimOn;
    studio.engine.applyMasterVolume();
    const juce::String text = dimOn ? "monitors dimmed -20 dB (live only)" : "monitors full";
    status (text);
    return text;
}

//==============================================================================
template <typename Write>
void WindowActions::writeDeviceParam (const char* operation, const juce::String& name, double value, Write&& write)
{
    // Traced before the checks, so a refused write still shows up in `trace`. `operation` is the
    // public caller's name, since this helper is shared by four of them.
    traced (operation);
    if (name.isEmpty() || ! std::isfinite (value) || ! studio.songSession.editGuard())
        return;
    // `write` changes the song in place and reports whether a save is due; the index checks belong
    // to it, not to this helper. The countdown is set to 30 rather than added to, so each further
    // write of a knob drag starts it again.
    if (write (studio.songSession.song, (float) value).scheduleSave)
        studio.songSession.saveCountdown = 30;
}

void WindowActions::setTrackParamAction (int track, int fx, const juce::String& name, double value)
{
    // The lambda captures by reference, which holds only because `writeDeviceParam` calls it
    // before returning and keeps no copy. The same goes for the three wrappers below.
    writeDeviceParam ("setTrackParamAction", name, value,
                      [&] (Song& s, float v) { return plugins::writeTrackParam (s, track, fx, name, v); });
}

void WindowActions::setMasterFxParamAction (int fx, const juce::String& name, double value)
{
    writeDeviceParam ("setMasterFxParamAction", name, value,
                      [&] (Song& s, float v) { return plugins::writeMasterFxParam (s, fx, name, v); });
}

void WindowActions::setBusFxParamAction (int bus, int fx, const juce::String& name, double value)
{
    writeDeviceParam ("setBusFxParamAction", name, value,
                      [&] (Song& s, float v) { return plugins::writeBusFxParam (s, bus, fx, name, v); });
}

void WindowActions::setRollSourceParamAction (int rollTrack, const juce::String& name, double value)
{
    writeDeviceParam ("setRollSourceParamAction", name, value,
                      [&] (Song& s, float v) { return plugins::writeRollSourceParam (s, rollTrack, name, v); });
}

void WindowActions::armSaveCountdownAction()
{
    traced ("armSaveCountdownAction");
    // The same value `writeDeviceParam` uses. No guard is asked here, because the caller has
    // already made its change.
    studio.songSession.saveCountdown = 30;
}

void WindowActions::setMixImageAction (int mode)
{
    traced ("setMixImageAction");
    // Only mode 1 stores true; 0, 2 or any other mode stores false.
    setUiValue ("mixImage", mode == 1);
}

void WindowActions::setMixSignalAction (bool open)
{
    traced ("setMixSignalAction");
    setUiSetting ("mixSignal", open ? "1" : "0");
}

void WindowActions::endAuditionAction()
{
    traced ("endAuditionAction");
    // The player is stopped but kept, so the next audition reuses it.
    if (previewPlayer != nullptr)
        previewPlayer->stop();
    // Clears the master mute whoever set it, including a mute made through `setMasterMuteAction`.
    studio.engine.masterMuted = false;
    studio.engine.applyMasterVolume();
}

//==============================================================================
void WindowActions::returnToZeroAction()
{
    traced ("returnToZeroAction");
    if (auto* edit = studio.engine.getEdit())
        edit->getTransport().setPosition (0.0);
}

void WindowActions::backOneBarAction()
{
    traced ("backOneBarAction");
    if (auto* edit = studio.engine.getEdit())
    {
        // The bar's length is asked for at the playhead's own beat, so the step is worked out
        // afresh on each press. The last argument of `steppedPosition` gives the direction: false
        // is back, true is forward.
        const double step = barStepSeconds (studio.songOnShow(), studio.engine.playheadBeat());
        edit->getTransport().setPosition (steppedPosition (studio.engine.positionSeconds(), step, false));
    }
}

void WindowActions::forwardOneBarAction()
{
    traced ("forwardOneBarAction");
    if (auto* edit = studio.engine.getEdit())
    {
        const double step = barStepSeconds (studio.songOnShow(), studio.engine.playheadBeat());
        edit->getTransport().setPosition (steppedPosition (studio.engine.positionSeconds(), step, true));
    }
}

void WindowActions::gotoTypedPositionAction (const juce::String& typed)
{
    traced ("gotoTypedPositionAction");
    auto* edit = studio.engine.getEdit();
    if (edit == nullptr)
        return;
    // Bars and beats are the edited song's; the time is the sounding song's.
    const auto target = parseTypedPosition (studio.songSession.song, typed);
    // `target.value` is in seconds or in beats depending on the flag. Only beats need the engine's
    // conversion, because the transport takes seconds.
    const double seconds = target.seconds ? target.value : studio.engine.beatsToSeconds (target.value);
    edit->getTransport().setPosition (seconds);
    status ("-> " + typed);
}

void WindowActions::seekSongBeat (double songBeat)
{
    traced ("seekSongBeat");
    studio.engine.seek (songBeat);
}

void WindowActions::goToBeatWithRunway (double songBeat)
{
    traced ("goToBeatWithRunway");
    // Without an edit nothing moves, so the status must not claim a jump either.
    if (studio.engine.getEdit() == nullptr)
        return;
    studio.engine.seek (runwayBeat (songBeat));
    status (runwayStatusText (songBeat));
}

void WindowActions::playAction()
{
    traced ("playAction");
    auto& engine = studio.engine;
    // A song that is still opening has its edit built here first; otherwise playback would start
    // on an edit about to be replaced. The hook may be empty, hence the test.
    if (engine.runPendingOpenPhase)
        engine.runPendingOpenPhase();
    engine.playInPlace();
}

// Does not call `traced`, unlike its neighbours, since it runs on every paint. -1 is the "no
// pulse" answer, distinct from 0, which is the start of a beat.
float WindowActions::playheadBeatAction() const
{
    // Painting asks this: the pending open is left to its own turn of the
    // message loop (it rebuilds the edit), the transport cannot play it yet.
    auto& engine = studio.engine;
    if (engine.getEdit() == nullptr || studio.songSession.songOpenPhasePending || ! engine.isPlaying())
        return -1.0f;
    const double beat = engine.playheadBeat();
    // Written as a negated comparison so that NaN is refused together with zero and negative
    // beats.
    if (! (beat > 0.0))
        return -1.0f;
    // Beat 5.25 gives 0.25. The cap matters because a fraction just under 1 can round up to 1.0f
    // when narrowed to float, which would leave the pulse's range.
    return juce::jlimit (0.0f, 0.999999f, (float) (beat - std::floor (beat)));
}

void WindowActions::rulerLoopAction (double startBeat, double endBeat)
{
    traced ("rulerLoopAction");
    auto& engine = studio.engine;
    // The pending open runs before the loop is set, so the range lands on the edit that will play.
    if (engine.getEdit() != nullptr && engine.runPendingOpenPhase)
        engine.runPendingOpenPhase();
    // Once the take review is wired it handles the loop alone. The lines below are the fallback
    // and must not run as well.
    if (auto* t = takeActions()) // the take's hunk marks and the Loop button follow the loop
        return t->rulerLoopAction (startBeat, endBeat);
    engine.loopStart = startBeat;
    engine.loopEnd = endBeat;
    // The range is stored even when it does not loop. Beats 4 to 8 switch looping on; the cleared
    // range (-1, -1) switches it off, since -1 is not greater than -1.
    engine.loopOn = endBeat > startBeat;
    engine.applyLoopRange();
}

void WindowActions::metronomeButtonAction (bool on)
{
    traced ("metronomeButtonAction");
    // `metronome` is the engine's own settings object, so it has to change before
    // `applyClickToEdit` reads it.
    metronome.on = on;
    studio.engine.applyClickToEdit();
    setUiFlag ("click", on);
    status (metronomeStatusText (metronome.on, metronome.recordingOnly));
}

void WindowActions::clickLevelAction (double gain)
{
    traced ("clickLevelAction");
    if (! std::isfinite (gain))
        return;
    metronome.gain = (float) gain;
    setUiNumber ("clickGain", gain);
    studio.engine.applyClickToEdit();
}

void WindowActions::commitSwingAction (double amount)
{
    traced ("commitSwingAction");
    if (std::isfinite (amount) && commitSwingHook)
        commitSwingHook (amount);
}

//==============================================================================
void WindowActions::bandLevelAction (double value)
{
    traced ("bandLevelAction");
    // Relaxed order is enough because the gain is a single independent value: the audio thread
    // needs no other data to be visible along with it. The pointer is null while no jam runs.
    if (jamBandGain != nullptr)
        jamBandGain->store (bandGainFrom (value), std::memory_order_relaxed);
}

void WindowActions::setJamGenreAction (const juce::String& genre)
{
    traced ("setJamGenreAction");
    if (! base::envIsSet ("MIVODAW_SANDBOX"))
        setUiSetting ("jamGenre", genre);
}

void WindowActions::setJamVibeAction (const juce::String& vibe)
{
    traced ("setJamVibeAction");
    // A sandbox run skips only the stored preference; a running band is still told of the new vibe
    // below.
    if (! base::envIsSet ("MIVODAW_SANDBOX"))
        setUiSetting ("jamVibe", vibe);
    if (jam.vibe)
        jam.vibe (vibe);
}

void WindowActions::setJamGainAction (double value)
{
    traced ("setJamGainAction");
    // Only stores the level for later. The running band's gain is changed by `bandLevelAction`,
    // through the same `bandGainFrom` conversion, so the two agree.
    if (! base::envIsSet ("MIVODAW_SANDBOX"))
        setUiNumber ("jamGain", bandGainFrom (value));
}

//==============================================================================
void WindowActions::setSongGenreAction (int selectedId, const juce::String& boxText)
{
    traced ("setSongGenreAction");
    // Item 1 clears the source and any other item marks the genre as picked by the user. This
    // happens in quiet runs too, where only the stored preference is affected.
    genreSource = selectedId == 1 ? juce::String() : juce::String ("user");
    const bool quietRun = base::envIsSet ("MIVODAW_SANDBOX") || base::envIsSet ("MIVODAW_SNAPSHOT");
    // `genrePreference` may answer with nothing to store, in which case the settings stay as they
    // are.
    if (const auto pick = genrePreference (studio.songSession.songName, selectedId, boxText, quietRun))
        setUiSetting (pick->key, pick->value);
}

// The verb rows are the agent link's own verbs: the guard, the request, the
// status, the user's line and the producer working, for every door alike.
bool WindowActions::zeroTokenVerbAction (const juce::String& verb, const juce::String& caption, bool landsAsProposal)
{
    traced ("zeroTokenVerbAction");
    // The song's name is set before the verb because the agent link may still hold the one from
    // its last poll. The colour, restyle and intensify verbs below depend on the same order.
    studio.agent.setSongName (studio.songSession.songName);
    return studio.agent.verbs.verb (verb, caption, landsAsProposal);
}

bool WindowActions::colorVerbAction (const juce::String& word, const juce::String& caption)
{
    traced ("colorVerbAction");
    studio.agent.setSongName (studio.songSession.songName);
    return studio.agent.verbs.colour (word, caption);
}

bool WindowActions::restyleVerbAction (int selectedId, const juce::String& genre)
{
    traced ("restyleVerbAction");
    studio.agent.setSongName (studio.songSession.songName);
    return studio.agent.verbs.restyle (selectedId == 1 ? juce::String() : genre); // id 1 is "(auto)"
}

void WindowActions::intensifyAction (const juce::String& section, double amount)
{
    traced ("intensifyAction");
    if (section.trim().isEmpty() || ! std::isfinite (amount))
        return;
    // The request names the song on show now, not the one of the last poll.
    studio.agent.setSongName (studio.songSession.songName);
    studio.agent.verbs.intensify (section, (float) amount);
}

juce::String WindowActions::sceneNameAction (int scene)
{
    traced ("sceneNameAction");
    const auto& scenes = studio.songSession.song.scenes;
    // The name is trimmed only for the test and returned as stored. A blank name or an index
    // outside the list falls through to the number: scene 0 reads "Scene 1".
    if (juce::isPositiveAndBelow (scene, scenes.size()) && scenes[scene].trim().isNotEmpty())
        return scenes[scene];
    return "Scene " + juce::String (scene + 1);
}

const Song* WindowActions::liveShownSong() const { return liveGridHooks.shownSong ? liveGridHooks.shownSong() : nullptr; }

int WindowActions::liveSceneCount() const { return sceneCountFor (liveShownSong()); }

void WindowActions::launchSceneAction (int scene)
{
    // A scene key or pad past the song's scenes says so.
    const auto* shown = liveShownSong();
    // Checked before `traced`, so a refused launch is not reported as one. With four scenes, index
    // 5 says "no scene 6 - this song has 4 scenes". When no song is shown the test is skipped and
    // the grid's hook decides.
    if (const int scenes = sceneCountFor (shown); shown != nullptr && scene >= scenes)
        return status ("no scene " + juce::String (scene + 1) + " - this song has " + juce::String (scenes)
                       + (scenes == 1 ? " scene" : " scenes"));
    traced ("launchSceneAction");
    if (liveGridHooks.launchScene)
        liveGridHooks.launchScene (scene);
}

juce::String WindowActions::railItemHintAction (const juce::String& item)
{
    traced ("railItemHintAction");
    // The empty test keeps an empty item from matching a song that has no name.
    const bool open = item.isNotEmpty() && item == studio.songSession.songName;
    return "double-click to open " + item + (open ? " (already open)" : "");
}

namespace
{
// The file under the root a card's path names, resolved (links and ".."
// included); none when it lies outside the root or is not there.
juce::File blindTakeInRoot (const juce::File& root, const juce::String& relativePath)
{
    // Absolute paths are refused up front, because `getChildFile` would return such a path itself
    // instead of one under the root.
    if (relativePath.isEmpty() || juce::File::isAbsolutePath (relativePath))
        return {};
    // `realpath` writes up to PATH_MAX bytes into a buffer supplied by the caller. It fails when
    // the path does not exist, which covers the missing file.
    char real[PATH_MAX], realRoot[PATH_MAX];
    if (::realpath (root.getChildFile (relativePath).getFullPathName().toRawUTF8(), real) == nullptr
        || ::realpath (root.getFullPathName().toRawUTF8(), realRoot) == nullptr)
        return {};
    const juce::File file (juce::String::fromUTF8 (real));
    // Both sides are resolved before they are compared. Otherwise a root reached through a link
    // would match none of its own files, and a path such as "songs/../../x.wav" would look as if
    // it lay inside.
    return file.existsAsFile() && file.isAChildOf (juce::File (juce::String::fromUTF8 (realRoot))) ? file : juce::File();
}
} // namespace

void WindowActions::playRoundAction (const juce::File& file)
{
    traced ("playRoundAction");
    if (! file.existsAsFile())
        return;
    // Plays once, without looping, at 0 dB. Nothing is said when the engine has no device.
    if (auto* player = ensurePreviewPlayer())
    {
        player->play (file, false, 0.0);
        status ("round: playing " + file.getFileName());
    }
}

void WindowActions::playBlindTakeAction (const juce::String& relativePath)
{
    traced ("playBlindTakeAction");
    const auto file = blindTakeInRoot (studio.paths.root, relativePath);
    // The player is created only once the file is found, so a bad path does not open anything on
    // the device.
    auto* player = file != juce::File() ? ensurePreviewPlayer() : nullptr;
    if (player != nullptr)
        player->play (file, false, 0.0);
    // Unlike `playRoundAction`, the status leaves out the file's name, which could give away the
    // variant before the pick.
    status (player != nullptr ? "playing a blind take - identities hidden until you pick" : "that take's audio is gone (round already decided?)");
}

// Returns a borrowed pointer; `previewPlayer` keeps ownership. When the engine has no device
// manager the member stays null, so a later call tries again.
PreviewPlayer* WindowActions::ensurePreviewPlayer()
{
    if (previewPlayer == nullptr)
    {
        auto* dm = studio.engine.getDeviceManager();
        if (dm == nullptr)
            return nullptr;
        previewPlayer.reset (new PreviewPlayer (PreviewPlayer::adder (*dm), PreviewPlayer::remover (*dm)));
    }
    return previewPlayer.get();
}

void WindowActions::auditionSampleAction (const juce::File& file, double gainDb)
{
    traced ("auditionSampleAction");
    // The old sound stops first, so it goes silent even when the new file turns out not to play.
    if (previewPlayer != nullptr)
        previewPlayer->stop();
    if (ensurePreviewPlayer() == nullptr)
        return;
    // `previewPlayer` can be used directly, since `ensurePreviewPlayer` has just answered
    // non-null. The `true` makes it loop, where the round and blind takes pass false.
    if (! previewPlayer->play (file, true, gainDb))
        status ("cannot play " + file.getFileName());
}

void WindowActions::previewGainAction (double gainDb)
{
    traced ("previewGainAction");
    // Does not create a player: a level moved before the first audition is dropped, and
    // `auditionSampleAction` brings its own gain.
    if (previewPlayer != nullptr)
        previewPlayer->setGainDb (gainDb);
}

double WindowActions::previewFractionAction()
{
    traced ("previewFractionAction");
    return previewPlayer != nullptr ? previewPlayer->fraction() : 0.0;
}

bool WindowActions::previewPlayingAction()
{
    traced ("previewPlayingAction");
    return previewPlayer != nullptr && previewPlayer->isPlaying();
}

std::pair<float, float> WindowActions::previewLevelsAction()
{
    traced ("previewLevelsAction");
    return previewPlayer != nullptr ? previewPlayer->levels() : std::pair<float, float> { 0.0f, 0.0f };
}

void WindowActions::previewSeekAction (double fraction)
{
    traced ("previewSeekAction");
    if (previewPlayer != nullptr)
        previewPlayer->seek (fraction);
}

juce::File WindowActions::songRenderFileAction()
{
    traced ("songRenderFileAction");
    return songRenderFile (studio.paths.root, studio.songSession.songName);
}

void WindowActions::setStripGainAction (int track, double dB)
{
    traced ("setStripGainAction");
    // `setTrackGain` answers false when it changed nothing, as for a track outside the song, and
    // the repaint is then skipped.
    if (setTrackGain (studio.songSession, studio.engine, track, dB))
        run (stripRepaint.inspector);
}

void WindowActions::setStripPanAction (int track, double pan)
{
    traced ("setStripPanAction");
    setTrackPan (studio.songSession, studio.engine, track, pan);
}

void WindowActions::setStripPanRepaintAction (int track, double pan)
{
    traced ("setStripPanRepaintAction");
    if (setTrackPan (studio.songSession, studio.engine, track, pan))
        run (stripRepaint.inspector);
}

void WindowActions::setBusGainAction (int bus, double dB)
{
    traced ("setBusGainAction");
    // The bus level goes through the take review, which holds its guard. Until the review is wired
    // the call does nothing.
    if (auto* t = takeActions())
        t->takeOnStandGuardAction (bus, dB);
}

void WindowActions::setStripGainWithGroupsAction (int track, double dB)
{
    traced ("setStripGainWithGroupsAction");
    if (setTrackGain (studio.songSession, studio.engine, track, dB))
        run (stripRepaint.mixerPage);
}

audio::Plugin* WindowActions::selectedInstrumentAction (int selectedTrack)
{
    traced ("selectedInstrumentAction");
    // The selection is checked against the edited song's track count before the engine is asked
    // for a plug-in by that index.
    if (! isSelection ((int) studio.songSession.song.tracks.size(), selectedTrack))
        return nullptr;
    return studio.engine.trackPluginAt (selectedTrack, -1);
}

void WindowActions::setModelChoice (const juce::String& model, bool log)
{
    traced ("setModelChoice");
    const auto shown = models.set (model, log);
    // `modelChoice` is a copy of the chooser's value, so it has to be refreshed after
    // `models.set`. Reading `models.choice` earlier would give the previous model.
    modelChoice = models.choice;
    if (producer.showModelItem)
        producer.showModelItem (shown.itemId);
    if (shown.status)
        status (*shown.status);
}

//==============================================================================
void WindowActions::shrinkLanesAction()
{
    traced ("shrinkLanesAction");
    // Only the number changes here; the caller has to lay out the lanes again. The same holds for
    // growing and resetting.
    laneScale = shorterRowScale (laneScale);
}

void WindowActions::growLanesAction()
{
    traced ("growLanesAction");
    laneScale = tallerRowScale (laneScale);
}

void WindowActions::resetLaneScaleAction()
{
    traced ("resetLaneScaleAction");
    laneScale = 1.0;
}

bool WindowActions::pushUndoAction()
{
    traced ("pushUndoAction");
    // Call this before touching the song in place. On false the panel must not make its edit; on
    // true it ends with `markSongEditedAction`.
    return studio.songSession.beginEdit();
}

void WindowActions::markSongEditedAction()
{
    traced ("markSongEditedAction");
    // When `finishEdit` refuses the result the edit is taken back, so the panels that changed the
    // song must be pointed at it again, which the hook does.
    if (! studio.songSession.finishEdit ("note edit", inPlaceEditSteps))
        run (inPlaceEditRefused);
}

void WindowActions::undoButtonAction()
{
    traced ("undoButtonAction");
    studio.songSession.undo();
}

void WindowActions::redoButtonAction()
{
    traced ("redoButtonAction");
    if (studio.songSession.history.canRedo())
        studio.songSession.redo();
}

namespace
{
    void playGuide (audio::Edit& edit, int track, int pitch, int velocity)
    {
        // `track` indexes the edit's audio tracks, and an index outside them plays nothing. Pitch
        // is held to 0..127 and velocity to 1..127, because a MIDI note-on with velocity 0 counts
        // as a note-off.
        const auto tracks = audio::getAudioTracks (edit);
        if (juce::isPositiveAndBelow (track, tracks.size()))
            tracks[track]->playGuideNote (juce::jlimit (0, 127, pitch), 1, juce::jlimit (1, 127, velocity), true, true, false);
    }
} // namespace

void WindowActions::rollNoteAuditionAction (int rollTrack, int rollMode, int pitch, int velocity)
{
    traced ("rollNoteAuditionAction");
    // Only mode 0, the plain track view, sounds a note; in the other modes `rollTrack` is not used
    // to pick a track.
    if (auto* edit = studio.engine.getEdit(); edit != nullptr && rollMode == 0)
        playGuide (*edit, rollTrack, pitch, velocity);
}

void WindowActions::scoreNoteAuditionAction (int track, int pitch, double velocity01)
{
    traced ("scoreNoteAuditionAction");
    if (auto* edit = studio.engine.getEdit())
        playGuide (*edit, track, pitch, guideVelocity (velocity01));
}

void WindowActions::guideNotesOffAction()
{
    traced ("guideNotesOffAction");
    if (auto* edit = studio.engine.getEdit())
        for (auto* t : audio::getAudioTracks (*edit))
            t->turnOffGuideNotes();
}

void WindowActions::panicStopAction()
{
    traced ("panicStopAction");
    // The playing test is essential: because the call toggles, a panic on a stopped transport
    // would otherwise start it.
    if (studio.engine.getEdit() != nullptr && studio.engine.isPlaying())
        studio.engine.startPlayback(); // a toggle: it stops
    if (auto* edit = studio.engine.getEdit())
        for (auto* t : audio::getAudioTracks (*edit))
        {
            t->turnOffGuideNotes();
            // JUCE numbers MIDI channels from 1, so the loop runs 1 to 16. Every track gets the
            // message whether or not it was sounding, since held live notes are not tracked here.
            for (int channel = 1; channel <= 16; ++channel)
                t->injectLiveMidiMessage (juce::MidiMessage::allNotesOff (channel));
        }
    status ("PANIC: every note released (typing, guides, live input)");
    status ("stopped - all notes released");
}

void WindowActions::rollNotesCopiedAction()
{
    traced ("rollNotesCopiedAction");
    // The roll's copy replaced the notes of the one internal copy: they come
    // from the roll's track alone, so a paste in the lanes puts them on the
    // track it pastes to.
    blockClipboard().clipboardNoteTracks.clear();
}
} // namespace mivodaw::studio

#include "studio/WindowActions.h"
#include "base/Env.h"
#include "base/UiSettings.h"
#include "studio/AgentRowRules.h"
#include "studio/HeaderRules.h"
#include "studio/HookRules.h"
#include "studio/PreviewRules.h"

namespace mivodaw::studio
{
WindowActions::WindowActions (Studio& s) : studio (s)
{
    // The Codex models are offered from the start, so a stored Codex choice survives its restore.
    replaceCodexModels (models.list, readCodexModels (juce::File::getSpecialLocation (juce::File::userHomeDirectory),
                                                      [this] (const juce::String& line) { studio.logLine (line); }));
}

//==============================================================================
void WindowActions::setMasterGainAction (double dB)
{
    traced ("setMasterGainAction");
    if (! std::isfinite (dB))
        return;
    auto song = studio.songSession.song;
    song.masterGainDb = dB;
    studio.songSession.replaceWithoutUndo (std::move (song));
    studio.engine.applyMasterVolume();
}

void WindowActions::setMasterMuteAction (bool muted)
{
    traced ("setMasterMuteAction");
    studio.engine.masterMuted = muted;
    studio.engine.applyMasterVolume();
}

juce::String WindowActions::toggleMonitorDimAction (bool dimOn)
{
    traced ("toggleMonitorDimAction");
    studio.engine.monitorDim = dimOn;
    studio.engine.applyMasterVolume();
    const juce::String text = dimOn ? "monitors dimmed -20 dB (live only)" : "monitors full";
    status (text);
    return text;
}

void WindowActions::armSaveCountdownAction()
{
    traced ("armSaveCountdownAction");
    studio.songSession.saveCountdown = 30;
}

void WindowActions::setMixImageAction (int mode)
{
    traced ("setMixImageAction");
    setUiValue ("mixImage", mode == 1);
}

void WindowActions::setMixSignalAction (bool open)
{
    traced ("setMixSignalAction");
    setUiSetting ("mixSignal", open ? "1" : "0");
}

void WindowActions::endAuditionAction()
{
    // The preset audition player arrives with the browser; the mute it held is lifted here.
    traced ("endAuditionAction");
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
    if (studio.engine.getEdit() == nullptr)
        return;
    studio.engine.seek (runwayBeat (songBeat));
    status (runwayStatusText (songBeat));
}

void WindowActions::metronomeButtonAction (bool on)
{
    traced ("metronomeButtonAction");
    metronome.on = on;
    studio.engine.click = { metronome.on, metronome.recordingOnly, metronome.emphasiseBars, metronome.gain, metronome.countIn };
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
    studio.engine.click.gain = metronome.gain;
    studio.engine.applyClickToEdit();
}

void WindowActions::commitSwingAction (double amount)
{
    traced ("commitSwingAction");
    if (! std::isfinite (amount) || amount == studio.songSession.song.swingAmount)
        return;
    auto song = studio.songSession.song;
    song.swingAmount = amount;
    studio.commit (std::move (song), "swing");
}

//==============================================================================
void WindowActions::bandLevelAction (double value)
{
    traced ("bandLevelAction");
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
    if (! base::envIsSet ("MIVODAW_SANDBOX"))
        setUiSetting ("jamVibe", vibe);
}

void WindowActions::setJamGainAction (double value)
{
    traced ("setJamGainAction");
    if (! base::envIsSet ("MIVODAW_SANDBOX"))
        setUiNumber ("jamGain", bandGainFrom (value));
}

//==============================================================================
void WindowActions::setSongGenreAction (int selectedId, const juce::String& boxText)
{
    traced ("setSongGenreAction");
    genreSource = selectedId == 1 ? juce::String() : juce::String ("user");
    const bool quietRun = base::envIsSet ("MIVODAW_SANDBOX") || base::envIsSet ("MIVODAW_SNAPSHOT");
    if (const auto pick = genrePreference (studio.songSession.songName, selectedId, boxText, quietRun))
        setUiSetting (pick->key, pick->value);
}

bool WindowActions::zeroTokenVerbAction (const juce::String& verb, const juce::String& caption, bool landsAsProposal)
{
    traced ("zeroTokenVerbAction");
    if (verbRefused (landsAsProposal, studio.takes.hasPendingTake))
    {
        studio.logLine (pendingTakeRefusal);
        return false;
    }
    if (writeVerbRequest)
        writeVerbRequest (verb, juce::var (new juce::DynamicObject()));
    status (caption + " (zero tokens)...");
    return true;
}

bool WindowActions::colorVerbAction (const juce::String& word, const juce::String& caption)
{
    traced ("colorVerbAction");
    if (verbRefused (true, studio.takes.hasPendingTake))
    {
        studio.logLine (pendingTakeRefusal);
        return false;
    }
    auto* args = new juce::DynamicObject();
    args->setProperty ("word", word);
    args->setProperty ("amount", 0.4);
    if (writeVerbRequest)
        writeVerbRequest ("color", juce::var (args));
    status (caption + " (zero tokens)...");
    return true;
}

void WindowActions::restyleVerbAction (int selectedId, const juce::String& genre)
{
    traced ("restyleVerbAction");
    if (selectedId <= 1)
    {
        status (restyleRefusal);
        return;
    }
    auto* args = new juce::DynamicObject();
    args->setProperty ("genre", genre);
    if (writeVerbRequest)
        writeVerbRequest ("restyle", juce::var (args));
}

void WindowActions::setModelChoice (const juce::String& model, bool log)
{
    traced ("setModelChoice");
    const auto shown = models.set (model, log);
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

void WindowActions::pushUndoAction()
{
    traced ("pushUndoAction");
    studio.songSession.pushUndo();
}

void WindowActions::markSongEditedAction()
{
    traced ("markSongEditedAction");
    studio.songSession.markSongEditedAction();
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
        const auto tracks = audio::getAudioTracks (edit);
        if (juce::isPositiveAndBelow (track, tracks.size()))
            tracks[track]->playGuideNote (juce::jlimit (0, 127, pitch), 1, juce::jlimit (1, 127, velocity), true, true, false);
    }
} // namespace

void WindowActions::rollNoteAuditionAction (int rollTrack, int rollMode, int pitch, int velocity)
{
    traced ("rollNoteAuditionAction");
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

void WindowActions::clearOtherCopyAction()
{
    traced ("clearOtherCopyAction");
    otherCopies.clear();
}
} // namespace mivodaw::studio

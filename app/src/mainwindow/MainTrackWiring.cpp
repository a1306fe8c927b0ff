// The track desk seated (editing/TrackDesk: the lanes' song edits, the
// rack's chain edits, the preset browser's source, the swing commit, the
// rename dialog) over the window's own: the edit context, the rack's
// subject, the roll page; and the roll page opened on a track or on a take
// layer.
#include "mainwindow/MainEditContext.h"
#include "editing/RollOpening.h"

using namespace mivodaw;

void MainComponent::wireTrackEditing()
{
    trackDesk.bind ({ [this] { return windowEditContext (*this); },
                      [this] { return fxRack.targetLabel(); },
                      [this] { const auto* chain = fxRack.pluginList(); return chain != nullptr ? (int) chain->size() : 0; },
                      this,
                      [this] (int track) { openPianoRoll (track, false); }, // the song side first: guard and undo step
                      [this] (int takeTrack) { openTakeLayerRoll (takeTrack); } },
                    laneStack.edits);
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

// The track desk seated (editing/TrackDesk: the lanes' song edits, the
// rack's chain edits, the preset browser's source, the swing commit, the
// rename dialog, the roll's openings) over the window's own: the rack's
// subject, the roll page with its back button.
#include "mainwindow/MainComponent.h"

using namespace mivodaw;

void MainComponent::wireTrackEditing()
{
    const auto showRoll = [this] (Song* song, int track, bool readOnly, bool drumLayout, const juce::String& backText)
    {
        pianoRoll.drumMode = drumLayout;
        pianoRoll.bindTrack (song, track, readOnly);
        if (! readOnly)
            rollTrackIndex = track;
        refreshHeldBackNotes();
        if (! readOnly)
            pianoRoll.setRegion (engineLink.loopStart, engineLink.loopEnd);
        views.backButton.setButtonText (backText);
        showPianoRoll (true);
    };
    trackDesk.bind ({ [this] { return fxRack.targetLabel(); },
                      [this] { const auto* chain = fxRack.pluginList(); return chain != nullptr ? (int) chain->size() : 0; },
                      this, showRoll, &rollPreviewSong, [this] { return agentBusy; }, [this] { flushPendingLayout(); } },
                    laneStack.edits);
}

// The editing wiring: what an edit reads of the window and asks of it
// (the surface hooks the editing desks make their context over), the plan
// ticks of the agent's receipts, the rail cards, the lanes' marks of the
// block, the edit desk's window seams (the ruler's maps, where the brief
// editor points), the arrangement brought back for dropped audio, and the track
// desk seated over the window's own (the rack's subject, the roll page with
// its back button).
#include "mainwindow/MainComponent.h"
#include "editing/EditDesk.h"
#include "roll/RollBindings.h"
#include "studio/HeaderRules.h"

using namespace mivodaw;

void MainComponent::wireEditing()
{
    // What an edit asks of the window afterwards (its grid is the header's
    // snap box; the mixer's desks and the live grid repaint from their own binds).
    auto& surface = actions.editSurface;
    chat::tickPlanOnReceipts (railCardDesk, chatPanel); // an edit receipt ticks the producer's open plan
    railCardDesk.bind (surface); // the agent's receipts and the edits' asks become rail cards
    handSelection.followBlock(); // the session's selection is the lanes', redrawn with the block (lanes/HandSelection)

    editing::EditDeskSeams deskSeams;
    deskSeams.rulerTempo = &views.ruler.tempoPoints;
    deskSeams.rulerMeter = &views.ruler.meterPoints;
    deskSeams.recordArmed = [this] { return takeDesk.recordArmed; };
    deskSeams.briefArea = editing::briefAreaUnder (views.ruler);
    deskSeams.keepDialog = [this] (juce::CallOutBox& box) { dialogs.keep (box); };
    editDesk.bind (deskSeams);

    // Where dropped audio lands (the imports' desk places it; the lane stack reveals it).
    importDesk.seams.backToArrangement = [this]
    {
        if (viewState.isOpen (studio::Page::pianoRoll))
            closePianoRoll();
        // The Mix and Live pages go quietly (no toggle action): the drop's lane shows next.
        viewState.setPages (viewState.pages.without (studio::Page::mixer).without (studio::Page::live));
        seatPages();
    };

    // The track desk opens the roll on a track (roll/RollBindings); the page,
    // its back button and the take cards' held notes are the window's.
    const auto showRoll = [this] (Song* song, int track, bool readOnly, bool drumLayout, const juce::String& backText)
    {
        roll::openOnTrack (pianoRoll, studio, song, track, readOnly, drumLayout);
        markHeldBackNotes();
        views.backButton.setButtonText (backText);
        showPianoRoll (true);
    };
    trackDesk.bind ({ this, showRoll, &rollPreviewSong, [this] { flushPendingLayout(); } }, laneStack.edits);
}

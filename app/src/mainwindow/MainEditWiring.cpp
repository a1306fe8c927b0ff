// The editing wiring: what an edit reads of the window and asks of it
// (the surface hooks the editing desks make their context over), the plan
// ticks of the agent's receipts, the rail cards, the lanes' marks of the
// block, the edit desk's window seams (the ruler's maps, where the brief
// editor points), the arrangement brought back for dropped audio, and the track
// desk seated over the window's own (the rack's subject, the roll page with
// its back button).
#include "mainwindow/MainComponent.h"
#include "agentlink/PlanTicks.h"
#include "editing/EditDesk.h"
#include "editing/SectionCommands.h"
#include "roll/RollBindings.h"
#include "studio/HeaderRules.h"

using namespace mivodaw;

void MainComponent::wireEditing()
{
    // What an edit asks of the window afterwards (its grid is the header's snap box).
    auto& surface = actions.editSurface;
    juce::Component::SafePointer<MainComponent> safe (this);
    surface.repaintMixer = [safe]
    {
        if (safe == nullptr)
            return;
        safe->views.mixerPanel.repaint();
        safe->views.mixDockPanel.repaint();
        safe->liveGrid.repaint();
    };

    // An edit receipt ticks the steps of the producer's open plan it covers.
    railCardDesk.sinks.tickPlanSteps = [this] (const juce::StringArray& tracks, const juce::String& tool)
    {
        if (! tickPlanSteps (chatPanel.planSteps, chatPanel.planDone, tracks, tool).empty())
            chatPanel.repaint();
    };
    railCardDesk.bind (surface); // the agent's receipts and the edits' asks become rail cards
    handSelection.followBlock(); // the session's selection is the lanes', redrawn with the block (lanes/HandSelection)

    editing::EditDeskSeams deskSeams;
    deskSeams.rulerTempo = &views.ruler.tempoPoints;
    deskSeams.rulerMeter = &views.ruler.meterPoints;
    deskSeams.recordArmed = [this] { return recordArmed; };
    deskSeams.briefArea = [this]
    {
        const auto mouseX = juce::Desktop::getInstance().getMainMouseSource().getScreenPosition().roundToInt().x;
        return editing::SectionBriefEditor::targetArea (mouseX, views.ruler.getScreenBounds().getBottom());
    };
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
    trackDesk.bind ({ [this] { return fxRack.targetLabel(); },
                      [this] { const auto* chain = fxRack.pluginList(); return chain != nullptr ? (int) chain->size() : 0; },
                      this, showRoll, &rollPreviewSong, [this] { flushPendingLayout(); } },
                    laneStack.edits);
}

// The editing wiring: what an edit reads of the window and asks of it
// (the surface hooks the editing desks make their context over), the plan
// ticks of the agent's receipts, the rail cards' and the factory panels'
// receipt readers, the lanes' marks of the block, the edit desk's window
// seams (the prompt's focus, the roll, the ruler's maps, where the brief
// editor points), and where dropped audio lands on the window.
#include "mainwindow/MainComponent.h"
#include "agentlink/HandReceipts.h"
#include "agentlink/PlanTicks.h"
#include "agentlink/SectionBriefs.h"
#include "editing/EditDesk.h"
#include "editing/SectionCommands.h"
#include "studio/HeaderRules.h"

using namespace mivodaw;

void MainComponent::wireEditing()
{
    // What an edit reads of the window and asks of it afterwards.
    auto& surface = actions.editSurface;
    surface.gridChoice = [this] { return headerBar.snapBox.getSelectedId(); };
    juce::Component::SafePointer<MainComponent> safe (this);
    surface.showSelectionCards = [safe] (int) { if (safe != nullptr) safe->showSelectionCards(); };
    // A track added from the rail or a preset: while the stage is up (the
    // lanes behind the veil) the first rail shows the selection's rack card.
    surface.showRackCard = [safe]
    {
        if (safe == nullptr || ! safe->agentMode())
            return;
        const auto& sel = safe->laneBinder.selection;
        safe->actionRail.showRackCard (safe->session.song, sel.selectedTrack >= 0 ? sel.laneSelection : std::set<int> {});
    };
    surface.repaintMixer = [safe]
    {
        if (safe == nullptr)
            return;
        safe->views.mixerPanel.repaint();
        safe->views.mixDockPanel.repaint();
        safe->liveGrid.repaint();
    };

    auto& hooks = session.hooks;
    session.selection = &laneBinder.selection;
    hooks.receiptsFile = [this] { return agentLink.receiptsFile; };
    // An edit receipt ticks the steps of the producer's open plan it covers.
    railCardDesk.sinks.tickPlanSteps = [this] (const juce::StringArray& tracks, const juce::String& tool)
    {
        if (! tickPlanSteps (chatPanel.planSteps, chatPanel.planDone, tracks, tool).empty())
            chatPanel.repaint();
    };
    // A song replaced whole (opened again, an outside save adopted, a take
    // kept) ends the roll's gesture and the roll follows the new song.
    listening.push_back (session.listen ([this] (const studio::SongChange& change)
    {
        if (! change.remakesLanes())
            return;
        rulerDesk.refreshCopies();
        pianoRoll.songReplaced();
    }));
    // The agent's receipts become rail cards; the factory panels mark the pots they touched.
    railCardDesk.bind();
    for (auto* panel : { &factoryPanel, &deviceRow })
    {
        panel->receiptsFile = [this] { return agentLink.receiptsFile; };
        panel->songName = [this] { return session.songName; };
        panel->readTouchedPots = [] (const juce::File& file, const juce::String& name) { return collectTouchedPots (file, name).keys; };
        panel->readHandTouched = [] (const juce::File& file, const juce::String& name) { return collectTouchedPots (file, name, true).keys; };
    }
    listening.push_back (handSelection.followBlock()); // the lanes redraw with the block (lanes/HandSelection)

    editing::EditDeskSeams deskSeams;
    // A focused text field keeps its own copy and paste keys.
    deskSeams.promptFocused = [] { return dynamic_cast<juce::TextEditor*> (juce::Component::getCurrentlyFocusedComponent()) != nullptr; };
    deskSeams.rollVisible = [this] { return pianoRoll.isVisible(); };
    deskSeams.rollTrackName = [this]
    {
        const auto& tracks = session.song.tracks;
        const bool bound = pianoRoll.song == &session.song && juce::isPositiveAndBelow (pianoRoll.trackIndex, (int) tracks.size());
        return bound ? tracks[(size_t) pianoRoll.trackIndex].name : juce::String();
    };
    deskSeams.rulerTempo = &views.ruler.tempoPoints;
    deskSeams.rulerMeter = &views.ruler.meterPoints;
    deskSeams.recordArmed = [this] { return recordArmed; };
    deskSeams.rollTrack = [this] { return pianoRoll.isVisible() && pianoRoll.song == &session.song ? pianoRoll.trackIndex : -1; };
    deskSeams.briefOf = [this] (const juce::String& section) { return mivodaw::sectionBrief (session.song, section); };
    deskSeams.briefArea = [this]
    {
        const auto mouseX = juce::Desktop::getInstance().getMainMouseSource().getScreenPosition().roundToInt().x;
        return editing::SectionBriefEditor::targetArea (mouseX, views.ruler.getScreenBounds().getBottom());
    };
    deskSeams.keepDialog = [this] (juce::CallOutBox& box) { dialogs.keep (box); };
    editDesk.bind (deskSeams);

    // Where dropped audio lands (the imports' desk places it).
    auto& drops = importDesk.seams;
    drops.rollTrack = [this] { return pianoRoll.isVisible() && pianoRoll.song == &session.song ? pianoRoll.trackIndex : -2; };
    drops.revealLane = [this] (int lane) { laneStack.revealLane (lane); };
    drops.backToArrangement = [this]
    {
        if (viewState.isOpen (studio::Page::pianoRoll))
            closePianoRoll();
        // The Mix and Live pages go quietly (no toggle action): the drop's lane shows next.
        viewState.setPages (viewState.pages.without (studio::Page::mixer).without (studio::Page::live));
        seatPages();
    };
    // Lanes: a drop into a folded family opens it, so the clip is seen where it landed.
    drops.landedOnLane = [this] (int lane)
    {
        for (const auto& f : views.laneFamilies)
            if (lane >= f.firstLane && lane < f.firstLane + f.laneCount && views.foldedFamilies.erase (f.key) > 0)
            {
                saveViewState();
                laneStack.applyFolds(); // the touched lanes marked again, the family's lanes shown
                break;
            }
    };

    wireTrackEditing();
}

// The editing commands' wiring: the song session's hooks that the edits
// report through (selection marks in the lanes, receipts, pins, sections),
// the edit desk's seams (its undo, redo, block and capture commands and the
// operations' edits are editing/EditDesk's) and the brief editor's seams
// (the brief, where its editor points); the agent's receipts as rail
// cards and pot marks, and the stage's selection cards.
#include "mainwindow/MainComponent.h"
#include "agentlink/HandReceipts.h"
#include "agentlink/PlanTicks.h"
#include "agentlink/ExchangeFolder.h"
#include "agentlink/SectionBriefs.h"
#include "editing/EditDesk.h"
#include "editing/AudioDrop.h"
#include "editing/SectionCommands.h"
#include "studio/HeaderRules.h"
#include "mainwindow/MainEditContext.h"

using namespace mivodaw;

editing::EditContext windowEditContext (MainComponent& w)
{
    editing::EditContext ctx { w.session, w.laneBinder.selection };
    ctx.gridStep = editing::gridStepForId (w.headerBar.snapBox.getSelectedId());
    auto& engine = w.engineLink;
    if (engine.getEdit() != nullptr)
        ctx.transportBeat = engine.secondsToBeats (engine.positionSeconds());
    ctx.viewStartBeat = w.viewState.viewStartBeat;
    if (engine.loopStart >= 0 && engine.loopEnd > engine.loopStart)
        ctx.loopRange = std::pair<double, double> { engine.loopStart, engine.loopEnd };
    juce::Component::SafePointer<MainComponent> safe (&w);
    ctx.showSelectionCards = [safe] (int) { if (safe != nullptr) safe->showSelectionCards(); };
    // A track added from the rail or a preset: while the stage is up (the
    // lanes behind the veil) the first rail shows the selection's rack card.
    ctx.showRackCard = [safe]
    {
        if (safe == nullptr || ! safe->agentMode())
            return;
        const auto& sel = safe->laneBinder.selection;
        safe->actionRail.showRackCard (safe->session.song, sel.selectedTrack >= 0 ? sel.laneSelection : std::set<int> {});
    };
    ctx.repaintMixer = [safe]
    {
        if (safe == nullptr)
            return;
        safe->views.mixerPanel.repaint();
        safe->views.mixDockPanel.repaint();
        safe->liveGrid.repaint();
    };
    return ctx;
}

void MainComponent::wireEditing()
{
    auto& hooks = session.hooks;
    session.selection = &laneBinder.selection;
    hooks.receiptsFile = [this] { return agentLink.receiptsFile; };
    // An edit receipt ticks the steps of the producer's open plan it covers.
    railCards.tickPlanSteps = [this] (const juce::StringArray& tracks, const juce::String& tool)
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
    studio.agentHooks.onReceipt = [this] (const juce::var& receipt) { showReceiptCards (receipt); };
    for (auto* panel : { &factoryPanel, &deviceRow })
    {
        panel->receiptsFile = [this] { return agentLink.receiptsFile; };
        panel->songName = [this] { return session.songName; };
        panel->readTouchedPots = [] (const juce::File& file, const juce::String& name) { return collectTouchedPots (file, name).keys; };
        panel->readHandTouched = [] (const juce::File& file, const juce::String& name) { return collectTouchedPots (file, name, true).keys; };
    }
    listening.push_back (laneBinder.selection.listen ([this] (const studio::SelectionChange& change)
    {
        if (! change.has (studio::SelectionChange::block))
            return;
        // Every lane redraws: a transpose changes notes the selection keeps.
        for (auto* lane : lanes)
        {
            lane->pictureStale = true;
            lane->repaint();
        }
        laneBinder.syncSelection();
    }));
    // The agent's context pins follow the block.
    listening.push_back (laneBinder.selection.listen ([this] (const studio::SelectionChange& change)
    {
        if (change.has (studio::SelectionChange::block))
            agentLink.refreshPins();
    }));

    // The context as the window stands when a command runs.
    auto context = [this] { return windowEditContext (*this); };

    editing::EditDeskSeams deskSeams;
    deskSeams.context = context;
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

    // Audio drops: the tempo probe's jobs, tied to the song they were dropped on.
    dropJobs = std::make_unique<studio::DropJobs> (session, agentLink.tools.media);
    dropJobs->root = paths.root;
    dropJobs->python = pythonExe (paths.root);
    dropJobs->place = [this, context] (const juce::File& source, const juce::File& audio, int lane, double beat,
                                       const studio::LoopProbe& probe)
    {
        auto ctx = context();
        editing::DropPlaceHooks h;
        h.root = paths.root;
        h.rollTrack = pianoRoll.isVisible() && pianoRoll.song == &session.song ? pianoRoll.trackIndex : -2;
        h.revealLane = [this] (int lane) { laneStack.revealLane (lane); };
        h.notify = studio.statusLine.notifier();
        h.backToArrangement = [this]
        {
            if (viewState.isOpen (studio::Page::pianoRoll))
                closePianoRoll();
            // The Mix and Live pages go quietly (no toggle action): the drop's lane shows next.
            viewState.setPages (viewState.pages.without (studio::Page::mixer).without (studio::Page::live));
            seatPages();
        };
        // Lanes: a drop into a folded family opens it, so the clip is seen where it landed.
        if (editing::placeDroppedAudio (ctx, source, audio, lane, beat, probe, h) && lane >= 0)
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

void MainComponent::showReceiptCards (const juce::var& receipt)
{
    const auto cards = cardsFromReceipt (receipt, session.songName);
    if (! cards.applies)
        return;
    if (railCards.tickPlanSteps)
        railCards.tickPlanSteps (cards.touchedTracks, cards.tool);
    if (! railCards.addCard)
        return;
    // The cards describe the take while one streams in or waits on the stand.
    const auto& song = takeStand.takeStreaming || takeStand.hasPendingTake ? takeStand.takeSong : session.song;
    for (const auto& card : cards.songCards)
        railCards.addCard (1, card, song, false);
    for (const auto& card : cards.trackCards)
        railCards.addCard (0, card, song, false);
}

void MainComponent::showSelectionCards()
{
    if (railCards.removeSelectionCards)
        railCards.removeSelectionCards();
    if (railCards.addCard)
        for (const auto& card : selectionCards (session.song, laneBinder.selection.laneSelection))
            railCards.addCard (0, card, session.song, true);
    if (railCards.layoutFirstRail)
        railCards.layoutFirstRail();
    if (railCards.showChainCards)
        railCards.showChainCards();
}

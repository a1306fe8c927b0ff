// The editing commands' wiring: the song session's hooks that the edits
// report through (selection marks in the lanes, receipts, pins, sections),
// the command table's undo, redo and block commands, the track lanes' edit
// callbacks (block drag, clip edits, drum steps) and the ruler's section
// commands with the standing-brief editor; the agent's receipts as rail
// cards and pot marks, and the stage's selection cards.
#include "mainwindow/MainComponent.h"
#include "agentlink/HandReceipts.h"
#include "agentlink/SectionBriefs.h"
#include "editing/BlockEdits.h"
#include "editing/ClipEdits.h"
#include "editing/DrumSteps.h"
#include "editing/EditCommands.h"
#include "editing/SectionCommands.h"
#include "studio/HeaderRules.h"

using namespace mivodaw;

void MainComponent::wireEditing()
{
    auto& hooks = session.hooks;
    session.selection = &laneBinder.selection;
    hooks.receiptsFile = [this] { return agentLink.receiptsFile; };
    hooks.refreshPins = [this] { agentLink.refreshPins(); };
    // The ruler marks the briefed sections after every song change and every
    // brief or section edit.
    hooks.sectionsChanged = [this] { refreshRulerCopies(); };
    hooks.songReplaced = [this, replaced = hooks.songReplaced]
    {
        if (replaced)
            replaced();
        refreshRulerCopies();
    };
    // After an undo or redo the score page drops its selection (unless it
    // holds it) and lays out again; the piano roll rebuilds its rows.
    hooks.undoneOrRedone = [this]
    {
        auto& page = views.scorePage;
        if (page.isVisible())
        {
            if (! page.selectionHeld)
            {
                page.selection.clear();
                page.publishSelection();
            }
            page.layoutStale = true;
            page.repaint();
        }
        pianoRoll.rebuildRows();
    };
    // The roll's note operations file a receipt naming its track.
    actions.rollReceiptHook = [this] (const juce::String& operation, int noteCount, const juce::String& detail)
    {
        const auto& tracks = session.song.tracks;
        const auto name = juce::isPositiveAndBelow (pianoRoll.trackIndex, (int) tracks.size())
                              ? tracks[(size_t) pianoRoll.trackIndex].name : juce::String();
        editing::rollReceipt (session, name, operation, noteCount, detail);
    };
    // The agent's receipts become rail cards; the factory panels mark the pots they touched.
    studio.agentHooks.onReceipt = [this] (const juce::var& receipt) { showReceiptCards (receipt); };
    for (auto* panel : { &factoryPanel, &deviceRow })
    {
        panel->receiptsFile = [this] { return agentLink.receiptsFile; };
        panel->songName = [this] { return session.songName; };
        panel->readTouchedPots = [] (const juce::File& file, const juce::String& name) { return collectTouchedPots (file, name).keys; };
    }
    hooks.selectionChanged = [this]
    {
        // Every lane redraws: a transpose changes notes the selection keeps.
        for (auto* lane : lanes)
        {
            lane->pictureStale = true;
            lane->repaint();
        }
        laneBinder.syncSelection();
    };

    // The context as the window stands when a command runs.
    auto context = [this]
    {
        editing::EditContext ctx { session, laneBinder.selection };
        ctx.gridStep = editing::gridStepForId (snapBox.getSelectedId());
        if (engineLink.getEdit() != nullptr)
            ctx.transportBeat = engineLink.secondsToBeats (engineLink.positionSeconds());
        ctx.viewStartBeat = viewStartBeat;
        if (engineLink.loopStart >= 0 && engineLink.loopEnd > engineLink.loopStart)
            ctx.loopRange = std::pair<double, double> { engineLink.loopStart, engineLink.loopEnd };
        return ctx;
    };

    editing::EditCommandHooks commandHooks;
    commandHooks.context = context;
    // A focused text field keeps its own copy and paste keys.
    commandHooks.promptFocused = [] { return dynamic_cast<juce::TextEditor*> (juce::Component::getCurrentlyFocusedComponent()) != nullptr; };
    commandHooks.rollVisible = [this] { return pianoRoll.isVisible(); };
    editing::registerEditCommands (studio.commandTable, commandHooks);

    // The block drag runs from a press on one lane to the release, perhaps on
    // another; the binder draws it meanwhile and hands over the two points.
    laneBinder.onBlockDragRelease = [this, context] (juce::Point<int> from, juce::Point<int> to, bool clone)
    {
        if (lanes.isEmpty())
            return;
        std::vector<juce::Rectangle<int>> bounds;
        const int rows = std::min (lanes.size(), (int) session.song.tracks.size());
        for (int i = 0; i < rows; ++i)
            bounds.push_back (lanes[i]->getBounds());
        juce::Component::SafePointer<TrackLane> first (lanes[0]);
        const auto xToBeat = [first] (int x) { return first != nullptr ? first->xToBeat (x - first->getX()) : 0.0; };
        auto ctx = context();
        const auto move = editing::blockDragMove (xToBeat, bounds, from, to, ctx.gridStep);
        editing::moveBlock (ctx, move.laneOffset, clone, move.beatOffset);
    };
    laneBinder.bindEditHooks = [this, context] (TrackLane& lane, int track)
    {
        // The lane menu's "Selection" submenu is the block menu.
        lane.fillSelectionMenu = [this] (juce::PopupMenu& menu)
        {
            menu = editing::buildBlockMenu (laneBinder.selection, studio::blockClipboard(), studio.commandTable);
        };
        lane.onClipEdit = [context, track] (int clip, int op, double value)
        {
            auto ctx = context();
            editing::clipEditAction (ctx, track, clip, op, value);
        };
        lane.onClipsEdit = [context, track] (std::vector<int> clips, double beats, bool copy)
        {
            auto ctx = context();
            editing::clipsEditAction (ctx, track, clips, beats, copy);
        };
        lane.onAccentEdit = [context, track] (double beat)
        {
            auto ctx = context();
            editing::toggleStepHit (ctx, track, beat);
        };
        lane.onAccentCycle = [context, track] (double beat)
        {
            auto ctx = context();
            editing::cycleStepAccent (ctx, track, beat);
        };
    };

    // The ruler's section menu; the brief editor stores only while the window lives.
    actions.sectionCommandHook = [this, context] (const juce::String& command, int index)
    {
        auto ctx = context();
        juce::Component::SafePointer<MainComponent> window (this);
        editing::sectionCommand (ctx, command, index, [this, window] (const juce::String& name)
        {
            const auto mouseX = juce::Desktop::getInstance().getMainMouseSource().getScreenPosition().roundToInt().x;
            const auto area = editing::SectionBriefEditor::targetArea (mouseX, views.ruler.getScreenBounds().getBottom());
            editing::SectionBriefEditor::launch (name, mivodaw::sectionBrief (session.song, name), area,
                                                 [window, name] (const juce::String& text)
            {
                if (window == nullptr)
                    return;
                editing::EditContext c { window->session, window->laneBinder.selection };
                editing::setSectionBrief (c, name, text);
            });
        });
    };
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

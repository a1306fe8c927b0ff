/*
 * Turns agent receipts and the current selection into calls on the rail sinks. Binding points the
 * agent's receipt hook and two edit surface callbacks at this object through a captured this, so
 * it must outlive them or they must be cleared first. A sink is tested before it is called, so an
 * empty one drops just its own part of the work.
 */
#include "studio/RailCards.h"

namespace mivodaw::studio
{
RailCards::RailCards (Studio& s)
    : studio (s)
{
}

void RailCards::bind()
{
    studio.agentHooks.onReceipt = [this] (const juce::var& receipt) { showReceipt (receipt); };
}

void RailCards::bind (WindowActions::EditSurface& surface)
{
    bind();
    surface.showSelectionCards = [this] (int) { showSelection(); };
    surface.showRackCard = [this] { showRackCard(); };
}

void RailCards::showReceipt (const juce::var& receipt)
{
    const auto cards = cardsFromReceipt (receipt, studio.songSession.songName);
    if (! cards.applies)
        return;
    // Plan steps are ticked before addCard is tested, so the plan moves on even when no rail takes
    // cards.
    if (sinks.tickPlanSteps)
        sinks.tickPlanSteps (cards.touchedTracks, cards.tool);
    if (! sinks.addCard)
        return;
    const auto& stand = studio.takes;
    const auto& song = stand.takeStreaming || stand.hasPendingTake ? stand.takeSong : studio.songSession.song;
    for (const auto& card : cards.songCards)
        sinks.addCard (1, card, song, false);
    for (const auto& card : cards.trackCards)
        sinks.addCard (0, card, song, false);
}

void RailCards::showSelection()
{
    // Old selection cards go first; otherwise each new selection would pile its cards onto the
    // last one's.
    if (sinks.removeSelectionCards)
        sinks.removeSelectionCards();
    const auto& song = studio.songSession.song;
    if (sinks.addCard)
        for (const auto& card : selectionCards (song, studio.currentSelection.laneSelection))
            sinks.addCard (0, card, song, true);
    if (sinks.layoutFirstRail)
        sinks.layoutFirstRail();
    if (sinks.showChainCards)
        sinks.showChainCards();
}
void RailCards::showRackCard()
{
    if (! studio.viewState.stageShown || ! sinks.showRackCard)
        return;
    const auto& sel = studio.currentSelection;
    // Without a current lane an empty set is sent even if lanes are picked: selectedTrack -1 with
    // laneSelection {2} gives {}.
    sinks.showRackCard (sel.selectedTrack >= 0 ? sel.laneSelection : std::set<int> {});
}
} // namespace mivodaw::studio

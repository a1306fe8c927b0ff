/*
 * Connects two action rails to the desk that produces cards, mostly by filling callback slots with
 * lambdas that capture this object. Cards come in through the sinks set by bind, while song
 * changes, verdicts and rack selections are passed on to both rails. The chain flag is shared by
 * reference, so a write here is seen by its owner.
 */
#include "chat/StageRails.h"
#include "chat/ChatPanel.h"
#include "chat/DeckBindings.h"
#include "chat/ProposalDeck.h"
#include "chat/TakeCardsFlow.h"
#include "studio/AgentControls.h"
#include "studio/WindowActions.h"

namespace mivodaw::chat
{
StageRails::StageRails (studio::Studio& s, studio::RailCards& r, ActionRail& a, ActionRail& b, bool& chain)
    : studio (s), railCards (r), first (a), second (b), chainSelected (chain)
{
}

void StageRails::bindAgentModeKey (std::function<void (bool on)> stage)
{
    if (! stage)
        stage = [this] (bool on) { studio.viewState.setPanel (studio::Panel::stage, on); };
    // The stage state is read at each key press, not when the command is bound, so the key toggles
    // whatever is showing then.
    studio.commandTable.bind ("view.agentMode", [this, stage = std::move (stage)] { stage (! studio.viewState.stageShown); });
}

void StageRails::bind()
{
    auto& sinks = railCards.sinks;
    sinks.addCard = [this] (int rail, const ReceiptCard& c, const Song& song, bool selectionCard)
    {
        // Rail 0 is the first rail; any other number goes to the second.
        auto* card = (rail == 0 ? first : second).addCard ((int) c.kind, c.title, c.name, c.subtitle, song);
        if (selectionCard)
        {
            card->isSelectionCard = true;
            // The selection state is not a live one, so from here on snapshotFromSong leaves the
            // card's contents alone.
            card->state = rails::selection;
            card->repaint();
        }
    };
    sinks.removeSelectionCards = [this] { first.removeSelectionCards(); };
    sinks.layoutFirstRail = [this] { first.layoutCards(); };
    sinks.showChainCards = [this] { second.showChainCards (studio.songSession.song, chainSelected); };
    sinks.showRackCard = [this] (const std::set<int>& tracks) { first.showRackCard (studio.songSession.song, tracks); };
    sinks.dropChainCards = [this]
    {
        // Cleared before the redraw, so a later showChainCards does not bring the chain selection
        // back.
        chainSelected = false;
        second.showChainCards (studio.songSession.song, false);
    };
}

void StageRails::refreshLive()
{
    const auto& song = studio.songOnShow();
    for (auto* rail : { &first, &second })
        rail->refreshLiveCards (song);
}

void StageRails::followStand (ProposalDeck& deck, TakeCardsFlow& cards)
{
    followTakeStand (deck, cards, studio);
    refreshLive();
}

void StageRails::settleLive (int verdict)
{
    for (auto* rail : { &first, &second })
        rail->settleLiveCards (verdict);
}

void StageRails::settleOnVerdict (studio::WindowActions& actions)
{
    // Remembered so that the destructor can empty the link, which means the actions must outlive
    // this object.
    verdictLinks = &actions;
    actions.panelLinks.settleRailCards = [this] (int verdict) { settleLive (verdict); };
}

StageRails::~StageRails()
{
    if (verdictLinks != nullptr)
        verdictLinks->panelLinks.settleRailCards = nullptr; // the rails' cards go with them
}

void StageRails::showStage()
{
    const auto& sel = studio.selection();
    // With no track selected an empty set is passed, whatever laneSelection still holds.
    first.showRackCard (studio.songSession.song, sel.selectedTrack >= 0 ? sel.laneSelection : std::set<int> {});
    second.showChainCards (studio.songSession.song, chainSelected);
}

void StageRails::followRack (int code)
{
    chainSelected = code < 0;
    railsFollowRack (first, second, studio.songSession.song, code, studio.selection().laneSelection);
}

void StageRails::showRecordBand (const ProposalDeck& deck, const juce::StringArray& factorLines)
{
    auto* card = second.addCard (rails::band, "frontier", "RECORD BAND", {}, studio.songOnShow());
    // The band fields are not among addCard's arguments, so they are filled through the returned
    // card before the layout and dataChanged. A negative bandIn shows as 0.
    card->bandInside = std::max (deck.bandIn, 0);
    card->bandJudged = deck.bandJudged;
    card->bandFactors = factorLines;
    second.layoutCards(); // its height counts the lines outside the band
    card->dataChanged();
}

void StageRails::bindTakeDeck (ProposalDeck& deck, TakeCardsFlow& cards, TakeDeckDoors doors)
{
    // TakeDeckDoors holds references, so although it is passed by value this assignment sets the
    // desk's own function.
    doors.followTakeDeck = [this, &deck, &cards]
    {
        // The cards follow the stand first, because markHeldNotes compares against the changes
        // they took from their last refresh.
        followStand (deck, cards);
        cards.markHeldNotes (studio.takes.heldBackNotes); // the take's cards (the roll marks its own)
        studio.viewState.layout.relayout();
    };
    doors.rollChanged = [this, &cards] { cards.markHeldNotes (studio.takes.heldBackNotes); };
    doors.showGap = [this, &deck] (const studio::GapRecord& gap) { showRecordBand (deck, gap.factors); }; // the rail's "RECORD BAND" card
}

void tickPlanOnReceipts (studio::RailCards& cards, ChatPanel& chat)
{
    cards.sinks.tickPlanSteps = [&chat] (const juce::StringArray& tracks, const juce::String& tool)
    {
        // An empty result means no step was ticked, and the repaint is spared.
        if (! tickPlanSteps (chat.planSteps, chat.planDone, tracks, tool).empty())
            chat.repaint();
    };
}
} // namespace mivodaw::chat

#pragma once
// The stage's two action rails bound to the rail card desk (studio/
// RailCards): the desk's cards (the agent's receipts, the selection, the
// picked tracks' rack card, the chain cards) land on the rails through its
// sinks; the live cards follow the song on show and freeze at the verdict;
// the stage coming up shows the selection's cards; the record band's
// judgement lands on the second rail. `chainSelected` is the
// window's (the master or a bus chain is the selected rack). Message thread.
#include "chat/ActionRail.h"
#include "studio/RailCards.h"
#include "studio/TakeReadouts.h"
#include <functional>

class ChatPanel;
class ProposalDeck;

namespace mivodaw::studio
{
class WindowActions;
}

namespace mivodaw::chat
{
class TakeCardsFlow;

class StageRails
{
public:
    StageRails (studio::Studio&, studio::RailCards&, ActionRail& first, ActionRail& second, bool& chainSelected);
    ~StageRails();

    // Fills the desk's rail sinks.
    void bind();
    // Every live card of both rails follows the song on show.
    void refreshLive();
    // The deck and the take's cards follow the take stand (chat/DeckBindings),
    // then every live card of both rails the song on show.
    void followStand (ProposalDeck&, TakeCardsFlow&);
    // The take's verdict (1 kept, 2 passed, 0 none) freezes every live card of both rails.
    void settleLive (int verdict);
    // The verdict freezes every live card of both rails, after the chat's
    // own cards (the operations' `panelLinks.settleRailCards`, which the
    // take desk calls); the rails empty it as they go.
    void settleOnVerdict (studio::WindowActions&);
    // "view.agentMode": the stage up or down by its key. `stage` is the
    // window's stage (the lanes behind the veil, the prompt given the keys);
    // none: the view's stage switch alone.
    void bindAgentModeKey (std::function<void (bool on)> stage);
    // The stage comes up: the pointed selection's rack card on the first rail,
    // the chain cards on the second.
    void showStage();
    // The record band's judgement of the take on the deck: a card on the
    // second rail with the deck's band counts and the factors' lines.
    void showRecordBand (const ProposalDeck&, const juce::StringArray& factorLines);
    // A rack opened as the selection (a track's code, or the master's or a
    // bus's when code < 0): the chain flag set, both rails follow it.
    void followRack (int code);
    // The same as the rack desk's seam.
    std::function<void (int code)> rackFollower() { return [this] (int code) { followRack (code); }; }

    // The take desk's doors to the deck's side (the desk and the chat do not
    // see each other, so whoever holds both hands them over): after the deck
    // showed, the deck, the take's cards and the live cards follow the stand,
    // the take's cards mark the held-back notes and the window lays itself
    // out again; after the roll's link into the take moved, the take's cards
    // mark the held-back notes; a gap record the deck took lands as the
    // record band's card.
    struct TakeDeckDoors
    {
        std::function<void()>& followTakeDeck;
        std::function<void()>& rollChanged;
        std::function<void (const studio::GapRecord&)>& showGap;
    };
    void bindTakeDeck (ProposalDeck&, TakeCardsFlow&, TakeDeckDoors);

private:
    studio::WindowActions* verdictLinks = nullptr;
    studio::Studio& studio;
    studio::RailCards& railCards;
    ActionRail& first;
    ActionRail& second;
    bool& chainSelected;
    JUCE_DECLARE_NON_COPYABLE (StageRails)
};

// An edit receipt the desk takes ticks the steps of the chat's open plan it
// covers; the chat redraws when it ticked any.
void tickPlanOnReceipts (studio::RailCards&, ChatPanel&);
} // namespace mivodaw::chat

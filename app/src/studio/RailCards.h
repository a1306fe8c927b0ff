#pragma once
// The action rails' cards from the agent's receipts and the stage's
// selection: a receipt of the open song becomes a card per track it touched
// on the first rail and a song card (the master, the buses) on the second,
// and ticks the steps of the producer's open plan it covers; the selected
// tracks show as "selected" cards on the first rail. The cards describe the
// take while one streams in or waits on the stand. The rails and the chat
// take them through the sinks, which the window fills once they exist; each
// may be empty. The edits that ask for cards (a track added or duplicated, a
// sound picked) reach the desk through the operations' edit surface.
// Message thread.
#include "agentlink/HandReceipts.h"
#include "studio/Studio.h"
#include "studio/WindowActions.h"
#include <functional>
#include <set>

namespace mivodaw::studio
{
struct RailCardSinks
{
    std::function<void (int rail, const ReceiptCard&, const Song&, bool selectionCard)> addCard;
    std::function<void()> removeSelectionCards, layoutFirstRail, showChainCards;
    // The picked tracks' rack card on the first rail; the master's or a bus
    // chain no longer the selected rack, its cards off the second rail.
    std::function<void (const std::set<int>& tracks)> showRackCard;
    std::function<void()> dropChainCards;
    std::function<void (const juce::StringArray& tracks, const juce::String& tool)> tickPlanSteps;
};

class RailCards
{
public:
    explicit RailCards (Studio&);

    RailCardSinks sinks;

    // The agent's receipts reach the rails from now on (until the agent
    // link's seams are cleared).
    void bind();
    // The same, and the edits' asks for the selection's cards and the rack
    // card answered by this desk from now on.
    void bind (WindowActions::EditSurface&);

    // One parsed receipt: nothing unless it is an agent receipt of the open song.
    void showReceipt (const juce::var& receipt);
    // The selected tracks' cards replace the first rail's selection cards;
    // the rail lays out again and the second rail shows the chain's cards.
    void showSelection();
    // While the stage is up, the first rail shows the rack card of the
    // selected tracks (none when no track is selected).
    void showRackCard();

private:
    Studio& studio;

    JUCE_DECLARE_NON_COPYABLE (RailCards)
};
} // namespace mivodaw::studio

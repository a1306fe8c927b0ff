#pragma once
// A rail of action cards beside the chat on the stage: the first (side 0,
// left) holds the selection and the producer's edits to tracks, the second
// (side 1, right) the master, returns, ears and band cards. The cards sit in
// a content component inside a viewport that scrolls vertically, stacked at
// the bottom, the newest last; the rail keeps the newest 48. An event like
// the newest live card's merges into it. Message thread.
#include "chat/ActionCard.h"
#include <juce_gui_basics/juce_gui_basics.h>
#include <set>

class ActionRail : public juce::Component
{
public:
    explicit ActionRail (int side);
    ~ActionRail() override;

    static constexpr int maxCards = rails::maxCards;
    const int side; // 0 the first rail, 1 the second

    juce::Viewport viewport;
    juce::Component content;
    juce::OwnedArray<ActionCard> cards; // oldest first, the order on screen

    // Adds a card for the event, or merges it into the newest card when that
    // is live with the same kind, verb and subject. Never null; the rail
    // keeps the card. The song gives the card its first snapshot.
    ActionCard* addCard (int kind, const juce::String& verb, const juce::String& subject, const juce::String& summary,
                         const mivodaw::Song& song);
    // One selection card per selected track (side 0 only): "selected rack"
    // for a track with effects, "selected voice" without.
    void showRackCard (const mivodaw::Song&, const std::set<int>& selectedTracks);
    // The master chain card and, with buses, the returns card (side 1 only,
    // when the chain is the selected item).
    void showChainCards (const mivodaw::Song&, bool chainSelected);
    void removeSelectionCards();
    // The take's verdict (1 kept, 2 passed, 0 none) freezes every live card.
    void settleLiveCards (int verdict);
    // Every live card takes a new snapshot of the song; the rail is laid out
    // again when any did. True when there was one.
    bool refreshLiveCards (const mivodaw::Song&);
    // Every card's bounds and the content size; follows the newest card
    // while the view is within 80 px of the bottom.
    void layoutCards();
    // One tick of the pulse while the rail shows: a card slides and grows in
    // over 420 ms from when it was made (one whose slide-in ended between two
    // ticks is put in place on the next), a live card pulses for 45 s after
    // its pulse started.
    void step (juce::uint32 now);

    int cardCount() const noexcept { return cards.size(); }
    // The part of the content on show: the viewport's view position and size.
    juce::Rectangle<int> visibleArea() const;

    void resized() override;

private:
    ActionCard* addSelectionCard (int kind, const juce::String& subject, const juce::String& summary, const mivodaw::Song&);

    JUCE_DECLARE_NON_COPYABLE (ActionRail)
};

// A rack opened as the selection puts its chain's cards on the rails: a
// track's (code at least 0, the selected tracks' cards) on the first rail,
// the master's and the buses' (code below 0) on the second; both are laid
// out again.
void railsFollowRack (ActionRail& first, ActionRail& second, const mivodaw::Song&, int code, const std::set<int>& selectedTracks);

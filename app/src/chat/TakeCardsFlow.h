#pragma once
// The take in the transcript: while a take streams and while it waits on the
// stand, one live MIDI card per changed track (at most 6) and the rack card
// follow every streamed version; the verdict freezes them with a tick or a
// cross. Frozen runs read back from a conversation's cards file become the
// same kinds of cards, already marked. The card components come from the
// panel context's card maker; the transcript owns them and the index only
// points at them (the window forgets a card the transcript drops). Message
// thread.
#include "chat/ChatPanel.h"
#include "studio/HookRules.h"
#include "studio/TakeCards.h"
#include <map>
#include <set>

namespace mivodaw::chat
{
// The added notes of track `name` the user holds back (their indexes into
// the added notes, ascending): the first track of that name with changes;
// `held` maps track names to note keys.
std::vector<size_t> heldNoteIndexes (const Song& flowSong, const SongChanges&, const juce::String& name,
                                     const std::map<juce::String, std::set<juce::String>>& held);

class TakeCardsFlow
{
public:
    TakeCardsFlow (studio::PanelContext&, ChatPanel&, studio::CardIndex<juce::Component>& index);

    // What the cards' gestures do (each may be empty): open a track (index,
    // name), hold back a take note (track name, index among its added notes),
    // hear the card's range (name), show a track's first hunk while the
    // pointer is over a live card or a frozen one (name, true on enter).
    struct Actions
    {
        std::function<void (int, const juce::String&)> openTrack, openFrozenTrack;
        std::function<void (const juce::String&, size_t)> holdNote;
        std::function<void (const juce::String&)> hearCard;
        std::function<void (const juce::String&, bool)> flowHunks, frozenHunks;
    } actions;

    // Follows the take on the stand: mirrors it, creates, binds and retires
    // live cards, fills the rack card and sizes every card. Nothing while no
    // take streams or waits.
    void refresh();

    // The verdict: 1 kept, 2 passed, 0 gone without one. Live cards and the
    // rack card freeze (2, 3 or 1) and stop being live.
    void settle (int verdict);

    // One frozen-run record as cards at the end of the transcript.
    void mint (const juce::var& record);

    // The chat's width changed: every card takes its height for it.
    void resizeCards();

    // Each live card marks the take notes held back (note keys per track
    // name); a card repaints only when its marks changed.
    void markHeldNotes (const std::map<juce::String, std::set<juce::String>>& held);
    // The cards again, with the notes the stand holds back marked on them.
    void refreshWithHeldNotes()
    {
        refresh();
        markHeldNotes (context.takeStand().heldBackNotes);
    }

    // The live rack card as the verdict record keeps it (no modules: none).
    studio::VerdictRack liveRack() const;
    // The tracks of the live cards, in key order.
    juce::StringArray liveTracks() const;

    Song flowSong;            // the light mirror of the take the live cards point into
    SongChanges flowChanges;  // the take's changes as last mirrored

    studio::TakeCardView* liveCard (const juce::String& name) const;
    studio::RackCardView* liveRackCard() const;

private:
    // The index's lifetime rule, checked in debug builds wherever the index
    // hands out a card: the window forgets a card before the transcript
    // deletes it (chat.onCardRemoved), so every card it holds is one of the
    // transcript's. A card the index outlived stops the run here, saying so,
    // instead of a read of freed memory later.
    juce::Component* heldCard (juce::Component*) const;

    studio::TakeCardView* makeMidiCard (int height);
    void wireLive (studio::TakeCardView&);
    void setCardHeight (juce::Component&, int height);

    studio::PanelContext& context;
    ChatPanel& panel;
    studio::CardIndex<juce::Component>& index;
};
} // namespace mivodaw::chat

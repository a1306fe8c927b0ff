/*
 * Keeps one live card for each changed track of a running take, plus one rack card, and freezes
 * them when the take is settled. The panel owns the cards; the index holds raw pointers to them,
 * by track name for live cards and in lists for later resizing. refresh mirrors the take, plans
 * which tracks to bind or retire, and updates card state before height. settle ends the live set,
 * so the next refresh starts new cards, while mint builds already frozen cards from a stored
 * record.
 */
#include "chat/TakeCardsFlow.h"
#include "chat/CardBinding.h"
#include "chat/ChatFlow.h"
#include "chat/FrozenRun.h"
#include "chat/TakeRack.h"
#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace mivodaw::chat
{
TakeCardsFlow::TakeCardsFlow (studio::PanelContext& c, ChatPanel& p, studio::CardIndex<juce::Component>& i)
    : context (c), panel (p), index (i)
{
}

juce::Component* TakeCardsFlow::heldCard (juce::Component* card) const
{
#if ! defined(NDEBUG)
    // The index does not own its cards, so a deleted one would leave a dangling pointer. Debug
    // builds stop here, before a caller casts it; with NDEBUG the pointer passes through
    // unchecked.
    if (card != nullptr && std::none_of (panel.model.entries.begin(), panel.model.entries.end(),
                                         [card] (const auto& e) { return e.card.get() == card; }))
    {
        std::fprintf (stderr, "card lifetime broken: the take's card index holds a card the transcript has deleted\n");
        std::fflush (stderr);
        std::abort();
    }
#endif
    return card;
}

studio::TakeCardView* TakeCardsFlow::liveCard (const juce::String& name) const
{
    const auto it = index.cardsByKey.find (name);
    // Null covers both a name with no entry and a component that is not a take card.
    return it == index.cardsByKey.end() ? nullptr : dynamic_cast<studio::TakeCardView*> (heldCard (it->second));
}

studio::RackCardView* TakeCardsFlow::liveRackCard() const
{
    return dynamic_cast<studio::RackCardView*> (heldCard (index.currentRackCard));
}

juce::StringArray TakeCardsFlow::liveTracks() const
{
    juce::StringArray names;
    for (const auto& [name, card] : index.cardsByKey)
        names.add (name);
    return names;
}

std::vector<size_t> heldNoteIndexes (const Song& flowSong, const SongChanges& changes, const juce::String& name,
                                     const std::map<juce::String, std::set<juce::String>>& held)
{
    std::vector<size_t> indexes;
    const auto keys = held.find (name);
    if (keys == held.end() || keys->second.empty())
        return indexes;
    for (size_t t = 0; t < flowSong.tracks.size() && t < changes.tracks.size(); ++t)
    {
        const auto& entry = changes.tracks[t];
        // Tracks of this name without a change are passed over, so among duplicates the first
        // changed one supplies the indexes.
        if (flowSong.tracks[t].name != name || ! changesSomething (entry))
            continue;
        for (size_t i = 0; i < entry.added.size(); ++i)
            if (keys->second.count (noteKey (entry.added[i])) > 0)
                indexes.push_back (i);
        break;
    }
    return indexes;
}

void TakeCardsFlow::markHeldNotes (const std::map<juce::String, std::set<juce::String>>& held)
{
    // Frozen cards keep the marks they had. Indexes refer to the added notes in flowChanges, so
    // they match the last refresh.
    for (const auto& [name, component] : index.cardsByKey)
        if (auto* card = dynamic_cast<studio::TakeCardView*> (heldCard (component)); card != nullptr && card->state.frozen == 0)
        {
            auto marks = heldNoteIndexes (flowSong, flowChanges, name, held);
            if (marks != card->state.heldNotes)
            {
                card->state.heldNotes = std::move (marks);
                card->stateChanged();
            }
        }
}

void TakeCardsFlow::setCardHeight (juce::Component& card, int height)
{
    auto& entries = panel.model.entries;
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].card.get() == &card)
        {
            // refresh asks for a height on every pass, and this return spares a relayout when
            // nothing moved.
            if (entries[i].cardHeight == height)
                return;
            entries[i].cardHeight = height;
            panel.model.relayout ((int) i);
            panel.layoutEntries();
            return;
        }
}

studio::TakeCardView* TakeCardsFlow::makeMidiCard (int height)
{
    auto& maker = context.cardMaker().midiCard;
    if (! maker)
        return nullptr;
    auto card = maker();
    if (card == nullptr)
        return nullptr;
    // Taken before the move, since the panel owns the card afterwards. Callers must handle a null
    // result, which comes from an empty maker or one that returns nothing.
    auto* raw = card.get();
    panel.addCard (std::move (card), height);
    index.midiCards.push_back (raw);
    return raw;
}

void TakeCardsFlow::wireLive (studio::TakeCardView& card)
{
    card.onOpen = [this] (int i, const juce::String& name) { if (actions.openTrack) actions.openTrack (i, name); };
    card.onHold = [this] (const juce::String& name, size_t note) { if (actions.holdNote) actions.holdNote (name, note); };
    // Tested while wiring, unlike the other actions, which are tested when called. hearCard must
    // therefore be set before the card is made and stay set.
    if (actions.hearCard) // no hear button without its action
        card.onHear = [this] (const juce::String& name) { actions.hearCard (name); };
    card.onHover = [this] (const juce::String& name, bool on) { if (actions.flowHunks) actions.flowHunks (name, on); };
}

void TakeCardsFlow::refresh()
{
    const auto& stand = context.takeStand();
    // With no take streaming or pending the cards stay as they are.
    if (! stand.takeStreaming && ! stand.hasPendingTake)
        return;

    mirrorTakeShape (flowSong, stand.takeSong);
    flowChanges = stand.takeChanges;
    const int mode = flowMode (stand.auditioningTake, stand.listeningTake, stand.hasPendingTake);
    const int w = panel.getWidth();
    const auto now = context.nowMs();

    const auto plan = planChatFlow (flowSong, flowChanges, liveTracks());
    for (const auto& b : plan.bind)
    {
        auto* card = liveCard (b.name);
        // If no card can be made the name is not indexed, so the next refresh tries again.
        if (card == nullptr)
        {
            card = makeMidiCard (flowCardStartHeight (w));
            if (card == nullptr)
                continue;
            wireLive (*card);
            index.cardsByKey[b.name] = card;
        }
        // One position serves the mirrored song, the take's song and the change list, so all three
        // must keep the same track order.
        const auto i = (size_t) b.position;
        mirrorTakeTrack (flowSong.tracks[i], stand.takeSong.tracks[i]);
        const auto& entry = flowChanges.tracks[i];
        bindTakeCard (card->state, flowSong, b.position, &entry, mode, now, card->rollWidth());
        card->stateChanged();
        // Comes after the binding because the height depends on settingsOnly in the card's state.
        setCardHeight (*card, flowCardHeight (w, card->state.settingsOnly, ! entry.automation.empty()));
    }
    for (const auto& [name, position] : plan.unchanged)
        if (auto* card = liveCard (name))
        {
            // The null entry tells the binding that this track, though it still has a card, no
            // longer has a change.
            bindTakeCard (card->state, flowSong, position, nullptr, mode, now, card->rollWidth());
            card->stateChanged();
        }
    for (const auto& name : plan.retire)
    {
        if (auto* card = liveCard (name))
        {
            freezeTakeCard (card->state, 1);
            card->stateChanged();
        }
        // Only the live entry goes; the card stays in the panel and in midiCards. If the track
        // changes again it gets a new card.
        index.cardsByKey.erase (name);
    }

    // One rack card serves the whole take, until settle clears the pointer. Its starting height of
    // 46 is replaced below once the rows are filled.
    if (index.currentRackCard == nullptr && wantsRackCard (flowChanges))
        if (auto& maker = context.cardMaker().rackCard)
            if (auto card = maker())
            {
                auto* raw = card.get();
                panel.addCard (std::move (card), 46);
                index.rackCards.push_back (raw);
                index.currentRackCard = raw;
            }
    if (auto* rack = liveRackCard())
    {
        fillTakeRack (rack->state, context.song(), stand.takeSong, flowChanges, mode);
        rack->stateChanged();
        setCardHeight (*rack, cardRowsHeight (rack->state, rackCardWidth (w)));
    }
}

void TakeCardsFlow::settle (int verdict)
{
    // Verdict 1 freezes as 2 and verdict 2 as 3; any other value freezes as 1, the same as a
    // retired card.
    const int frozen = verdict == 1 ? 2 : verdict == 2 ? 3 : 1;
    for (const auto& [name, component] : index.cardsByKey)
        if (auto* card = dynamic_cast<studio::TakeCardView*> (heldCard (component)))
        {
            freezeTakeCard (card->state, frozen);
            card->stateChanged();
        }
    // Cleared only after the loop that walks it. The cards themselves remain and are still reached
    // by resizeCards.
    index.cardsByKey.clear();
    if (auto* rack = liveRackCard())
    {
        rack->state.state = frozen;
        rack->stateChanged();
    }
    index.currentRackCard = nullptr;
}

void TakeCardsFlow::mint (const juce::var& record)
{
    auto run = readFrozenRun (record);
    const int w = panel.getWidth();
    for (auto& state : run.cards)
    {
        auto* card = makeMidiCard (flowCardStartHeight (w));
        // Ends the track cards only; the rack below is still attempted.
        if (card == nullptr)
            break;
        // Minted cards are not entered in cardsByKey, so refresh, markHeldNotes and settle do not
        // touch them. They also get no hold or hear action.
        card->onOpen = [this] (int i, const juce::String& name) { if (actions.openFrozenTrack) actions.openFrozenTrack (i, name); };
        card->onHover = [this] (const juce::String& name, bool on) { if (actions.frozenHunks) actions.frozenHunks (name, on); };
        card->state = std::move (state);
        auto& s = card->state;
        // Filled from the frozen changes before the roll is bound and the height is worked out. A
        // settings-only card has no roll to show or fit.
        s.lines = s.frozenChanges.lines;
        s.automation = s.frozenChanges.automation;
        s.roll.shown = ! s.settingsOnly;
        s.fitPending = ! s.settingsOnly;
        bindFrozenRoll (s);
        card->stateChanged();
        setCardHeight (*card, frozenCardHeight (w, s.settingsOnly, ! s.automation.empty()));
    }
    if (! run.rack)
        return;
    auto& maker = context.cardMaker().rackCard;
    if (! maker)
        return;
    auto card = maker();
    if (card == nullptr)
        return;
    auto* raw = card.get();
    // Listed for resizing but not made the current rack card, so a live take still gets its own.
    index.rackCards.push_back (raw);
    panel.addCard (std::move (card), 46);
    raw->state = std::move (*run.rack);
    raw->stateChanged();
    setCardHeight (*raw, std::max (40, cardRowsHeight (raw->state, rackCardWidth (w))));
}

void TakeCardsFlow::resizeCards()
{
    const int w = panel.getWidth();
    // Walks the full lists rather than the live map, so settled and retired cards follow a new
    // panel width too.
    for (auto* component : index.midiCards)
        if (auto* card = dynamic_cast<studio::TakeCardView*> (heldCard (component)))
            setCardHeight (*card, flowCardHeight (w, card->state.settingsOnly, ! card->state.automation.empty()));
    for (auto* component : index.rackCards)
        if (auto* card = dynamic_cast<studio::RackCardView*> (heldCard (component)))
            setCardHeight (*card, std::max (40, cardRowsHeight (card->state, rackCardWidth (w))));
}

studio::VerdictRack TakeCardsFlow::liveRack() const
{
    studio::VerdictRack out;
    // Must be read before settle, which clears the current rack card and would leave this result
    // empty.
    const auto* rack = liveRackCard();
    if (rack == nullptr || rack->state.sections.empty())
        return out;
    juce::Array<juce::var> sections;
    for (const auto& s : rack->state.sections)
    {
        juce::Array<juce::var> rows;
        // Each row is an array without names, so its reader depends on this order of values.
        for (const auto& r : s.rows)
            rows.add (juce::Array<juce::var> { r.kind, r.label, r.value1, r.value2, r.tag, r.changed, r.bypassed,
                                               r.colour.toString() });
        // juce::var takes shared ownership of the object when it is added below, so it needs no
        // delete.
        auto* o = new juce::DynamicObject();
        o->setProperty ("title", s.title);
        o->setProperty ("col", s.colour.toString());
        o->setProperty ("rows", rows);
        sections.add (juce::var (o));
    }
    out.modules = sections;
    out.lufs = rack->state.lufs;
    out.peakDb = rack->state.truePeak;
    out.clipped = rack->state.clipped;
    return out;
}
} // namespace mivodaw::chat

/*
 * Stacks event cards in a scrolling column and animates them. An event enters through addCard,
 * which folds it into the newest card or appends a new one, gives that card a snapshot of the song
 * and calls layoutCards, where rails::layoutRail turns the cards' data into bounds. step takes the
 * current time, moves new cards into place and advances the pulse of live ones.
 * removeSelectionCards does not lay out, so its callers must call layoutCards afterwards.
 */
#include "chat/ActionRail.h"
#include "theme/UiClock.h"

ActionRail::ActionRail (int s) : side (s)
{
    // The false leaves ownership with the rail: content is a member, so the viewport must not
    // delete it.
    viewport.setViewedComponent (&content, false);
    viewport.setScrollBarsShown (true, false);
    viewport.setScrollBarThickness (4);
    addAndMakeVisible (viewport);
}

ActionRail::~ActionRail()
{
    while (! cards.isEmpty())
        cards.removeLast();
}

ActionCard* ActionRail::addCard (int kind, const juce::String& verb, const juce::String& subject,
                                 const juce::String& summary, const mivodaw::Song& song)
{
    const auto now = theme::nowMs();
    if (auto* newest = cards.getLast(); newest != nullptr && rails::mergesInto (*newest, kind, verb, subject))
    {
        rails::mergeEvent (*newest, summary, now);
        newest->repaint();
        newest->refreshFromSong (song);
        layoutCards();
        return newest;
    }

    auto* card = cards.add (new ActionCard (kind, verb, subject, summary));
    card->setInterceptsMouseClicks (true, false);
    card->touchedAtMs = now;
    content.addAndMakeVisible (card);
    card->refreshFromSong (song);

    // A call adds at most one card, so dropping one keeps the limit. The oldest goes, so the
    // pointer returned below stays valid. Trimming before layoutCards keeps the dropped card out
    // of the new bounds.
    if (cards.size() > maxCards)
        cards.remove (0); // the owned array deletes it, which takes it off the content

    layoutCards();

    card->slideFrom = side == 0 ? 46.0f : -46.0f;
    card->addedAtMs = now;
    // The first frame of the slide is set here, so the card is not painted at its final place
    // before the next step.
    if (card->isShowing())
    {
        const auto f = rails::slideFrame (0, card->slideFrom);
        card->setAlpha (f.alpha);
        // A component's transform works in its parent's coordinates, so the scale needs the centre
        // from getBounds, which ignores the transform already set.
        const auto c = card->getBounds().toFloat().getCentre();
        card->setTransform (juce::AffineTransform::scale (f.scale, f.scale, c.x, c.y).translated (f.dx, f.dy));
        card->repaint();
    }
    return card;
}

void ActionRail::removeSelectionCards()
{
    // Counting down keeps the indexes still to be visited right after a removal.
    for (int i = cards.size(); --i >= 0;)
        if (cards.getUnchecked (i)->isSelectionCard)
            cards.remove (i);
}

void ActionRail::settleLiveCards (int verdict)
{
    const int state = verdict == 1 ? rails::kept : (verdict == 2 ? rails::passed : rails::settled);
    for (auto* c : cards)
        if (c->isLive())
        {
            c->state = state;
            c->repaint();
        }
}

bool ActionRail::refreshLiveCards (const mivodaw::Song& song)
{
    bool any = false;
    for (auto* c : cards)
        if (c->isLive())
        {
            c->refreshFromSong (song);
            any = true;
        }
    if (any)
        layoutCards();
    return any;
}

ActionCard* ActionRail::addSelectionCard (int kind, const juce::String& subject, const juce::String& summary,
                                          const mivodaw::Song& song)
{
    // The state changes only after addCard returns, so the card has taken its first snapshot
    // before it becomes a selection card.
    auto* card = addCard (kind, "selected", subject, summary, song);
    card->isSelectionCard = true;
    card->state = rails::selection;
    card->repaint();
    return card;
}

void ActionRail::showRackCard (const mivodaw::Song& song, const std::set<int>& selectedTracks)
{
    removeSelectionCards();
    if (side == 0)
        for (const int index : selectedTracks)
        {
            if (index < 0 || index >= (int) song.tracks.size())
                continue;
            const auto& track = song.tracks[(size_t) index];
            if (track.fx.empty())
                addSelectionCard (rails::sound, track.name, "selected voice", song);
            else
                addSelectionCard (rails::fx, track.name, "selected rack", song);
        }
    // Needed when the removal above was not followed by an added card; otherwise addCard has
    // already laid out.
    layoutCards();
}

void ActionRail::showChainCards (const mivodaw::Song& song, bool chainSelected)
{
    removeSelectionCards();
    if (chainSelected && side == 1)
    {
        addSelectionCard (rails::master, "master", "selected chain", song);
        if (! song.buses.empty())
            addSelectionCard (rails::buses, "buses", "returns", song);
    }
    layoutCards();
}

void ActionRail::layoutCards()
{
    std::vector<const rails::CardData*> data;
    data.reserve ((size_t) cards.size());
    for (const auto* c : cards)
        data.push_back (c);
    // The content height and view position must be read before setSize below, as they still
    // describe the old layout. Entry i of the bounds belongs to card i.
    const auto L = rails::layoutRail (data, viewport.getWidth(), viewport.getHeight(), content.getHeight(),
                                      viewport.getViewPositionY());
    for (int i = 0; i < cards.size(); ++i)
        cards.getUnchecked (i)->setBounds (L.bounds[(size_t) i]);
    // The size comes before the scroll because the viewport limits its position to the content's
    // current size.
    content.setSize (L.contentWidth, L.contentHeight);
    if (L.pinned)
        viewport.setViewPosition (0, L.viewY);
}

juce::Rectangle<int> ActionRail::visibleArea() const
{
    return { viewport.getViewPositionX(), viewport.getViewPositionY(), viewport.getViewWidth(), viewport.getViewHeight() };
}

void ActionRail::resized()
{
    viewport.setBounds (getLocalBounds());
    layoutCards();
}

[[gnu::hot]] void ActionRail::step (juce::uint32 now)
{
    if (! isVisible())
        return;
    for (auto* card : cards)
    {
        if (! card->isVisible())
            continue;
        if (now - card->addedAtMs < 429 || card->isTransformed() || card->getAlpha() < 1.0f)
        {
            const auto m = rails::slideFrame (now - card->addedAtMs, card->slideFrom);
            card->setAlpha (m.alpha);
            if (m.moving)
            {
                const auto c = card->getBounds().toFloat().getCentre();
                card->setTransform (juce::AffineTransform::scale (m.scale, m.scale, c.x, c.y).translated (m.dx, m.dy));
            }
            else
                card->setTransform ({});
            card->repaint();
        }
        if (rails::pulses (*card, now))
        {
            // At 0.05 a tick a full circle takes about 126 ticks, so the pulse's speed follows the
            // rate at which step is called.
            card->pulsePhase = theme::advancePhase (card->pulsePhase, 0.05f, juce::MathConstants<float>::twoPi);
            card->repaint();
        }
    }
}

void railsFollowRack (ActionRail& first, ActionRail& second, const mivodaw::Song& song, int code, const std::set<int>& selectedTracks)
{
    first.removeSelectionCards();
    second.removeSelectionCards();
    // The code only picks the rail; the track cards come from selectedTracks. A code past the last
    // track leaves both rails without selection cards.
    if (code < 0)
        second.showChainCards (song, true);
    else if (code < (int) song.tracks.size())
        first.showRackCard (song, selectedTracks);
    first.layoutCards();
    second.layoutCards();
}

// Adding to the transcript: routing, the merging append, streaming, the final
// reply, ledger summaries, turn folding and the list's invariants.
#include "chat/ChatModel.h"
#include "theme/UiClock.h"

namespace
{
const juce::String ellipsisChar = juce::String::charToString ((juce::juce_wchar) 0x2026);
const juce::String emDash = juce::String::charToString ((juce::juce_wchar) 0x2014);
const juce::String enDash = juce::String::charToString ((juce::juce_wchar) 0x2013);
const juce::String middleDot = juce::String::charToString ((juce::juce_wchar) 0x00b7);

// Cuts off the repeat count that appendEntry adds: "open  x3" gives "open", and a text without a
// count comes back whole.
juce::String baseOf (const juce::String& text) { return text.upToFirstOccurrenceOf ("  x", false, false); }

bool aboutAWait (const juce::String& text)
{
    return text.containsIgnoreCase ("still streaming") || text.containsIgnoreCase ("composing")
           || text.containsIgnoreCase ("working");
}

// Puts a text on one line with single spaces, so replies that differ only in line breaks and
// spacing compare equal.
juce::String foldedText (const juce::String& s)
{
    auto t = s.replace ("\r\n", " ").replaceCharacter ('\n', ' ').replaceCharacter ('\r', ' ');
    while (t.contains ("  "))
        t = t.replace ("  ", " ");
    return t.trim();
}
} // namespace

ChatModel::ChatModel() : epochMs ([] { return juce::Time::currentTimeMillis(); }) {}
ChatModel::~ChatModel() = default;

void ChatModel::layoutChanged()
{
    if (onLayout)
        onLayout();
}

void ChatModel::repaint()
{
    if (onRepaint)
        onRepaint();
}

void ChatModel::stamp (Entry& e)
{
    // created is set once: addLine stamps the last entry after each append, also when the line was
    // merged into an older one, and that one must keep its time. While a line is replayed, its
    // stored time wins over the clock.
    if (e.created != 0)
        return;
    e.created = replayStampMs > 0 ? replayStampMs : epochMs ? epochMs() : 0;
    e.storedActions = replayActions;
}

void ChatModel::addReplayedLine (int kind, const juce::String& text, juce::int64 createdMs, int actions)
{
    // The stamp fields are set only for the length of this call; left set, they would date later
    // live lines too.
    replayStampMs = createdMs;
    replayActions = actions;
    addLine (kind, text);
    replayStampMs = 0;
    replayActions = 0;
}

juce::String ChatModel::normalise (const juce::String& text)
{
    // Incoming texts pass through here before they are compared with stored ones; otherwise a dash
    // or an ellipsis alone would make two equal replies differ.
    return text.replace (ellipsisChar, "...").replace (emDash, " - ").replace (enDash, "-").trim();
}

//==============================================================================
void ChatModel::logLine (const juce::String& line)
{
    if (line.startsWith ("you: "))
        addLine (userLine, line.substring (5));
    else if (line.startsWith ("ERROR"))
        addLine (errorLine, line.contains (": ") ? line.fromFirstOccurrenceOf (": ", false, false) : juce::String());
    else if (line.startsWith ("agent: ") || line.startsWith ("loop-lab: "))
    {
        const auto t = line.fromFirstOccurrenceOf (": ", false, false);
        // Tested on the raw text, since normalise would turn the ellipsis into dots. Otherwise a
        // single word of up to 39 characters counts as a tool and the rest as a reply:
        // "render_loop" against "Here is the mix".
        const int kind = t.startsWith (ellipsisChar) ? statusLine
                         : (t.containsChar (' ') || t.length() > 39) ? producerLine
                                                                       : toolLine;
        addLine (kind, t);
    }
    else if (line.startsWith ("[") && line.containsChar ('\n'))
        addLine (reportCard, line);
    else if (line.startsWith ("agent done: "))
        addFinalReply (line.substring (12));
    else if (line.startsWith ("analysis[") || line.startsWith ("cost:"))
        addLine (statusLine, line);
    else if (line.startsWith ("[ui] "))
        addLine (statusLine, line.substring (5));
    else
        addLine (statusLine, line);
}

void ChatModel::addLine (int kind, const juce::String& text, const juce::StringArray& items)
{
    if (busy)
        lastActivityMs = theme::nowMs();

    // A new plan replaces the old steps and the record of those done. "PLAN: drums · bass" gives
    // the steps "drums" and "bass"; blank pieces are skipped.
    if (kind == producerLine && ! planGuard && text.trimStart().startsWith ("PLAN:"))
    {
        planText = normalise (text);
        planSteps.clear();
        planDone.clear();
        for (auto& piece : juce::StringArray::fromTokens (text.fromFirstOccurrenceOf ("PLAN:", false, false), middleDot, {}))
            if (piece.trim().isNotEmpty())
                planSteps.add (piece.trim());
    }

    const auto countBefore = entries.size();
    appendEntry (kind, text, items);
    if (! entries.empty())
        stamp (entries.back());

    // foldOldTurns changes which entries are hidden but leaves their heights alone, so all are
    // laid out after it. An empty user line adds no entry and so folds nothing.
    if (kind == userLine && entries.size() != countBefore)
    {
        foldOldTurns();
        layoutAllEntries();
    }
}

// Returns false when the list went over maxEntries and was trimmed: indices the caller holds are
// then out of date, and trimOldest has already laid out the rest and called layoutChanged. On true
// the caller still has to announce the change.
bool ChatModel::pushEntry (Entry&& e)
{
    entries.push_back (std::move (e));
    if ((int) entries.size() > maxEntries)
    {
        trimOldest();
        return false;
    }
    auto& added = entries.back();
    added.layout (width);
    totalHeight += added.height;
    return true;
}

void ChatModel::plainAppend (int kind, const juce::String& text, const juce::StringArray& items)
{
    Entry e;
    e.type = kind;
    e.text = text;
    e.items = items;
    const auto before = entries.size();
    pushEntry (std::move (e));
    // The size has grown only if nothing was trimmed, and a trim has already called layoutChanged.
    if (entries.size() > before)
        layoutChanged();
}

// Walks back over the last 12 entries, so an erase shifts only entries already visited. The owner
// hears of a card before the erase destroys it. The caller has to call layoutChanged, and indices
// it holds may be stale.
bool ChatModel::removeCompactNearEnd()
{
    bool removed = false;
    const int limit = (int) entries.size() - 12;
    for (int i = (int) entries.size() - 1; i >= 0 && i >= limit; --i)
    {
        if (! entries[(size_t) i].compact)
            continue;
        if (auto* card = entries[(size_t) i].card.get(); card != nullptr && onCardRemoved)
            onCardRemoved (card);
        totalHeight -= entries[(size_t) i].height;
        entries.erase (entries.begin() + i);
        removed = true;
    }
    return removed;
}

int ChatModel::ledgerAbove() const
{
    for (int i = (int) entries.size() - 1; i >= 0; --i)
    {
        const auto& e = entries[(size_t) i];
        if (e.type == userLine)
            break;
        if (e.isLedger())
            return i;
    }
    return -1;
}

void ChatModel::appendEntry (int kind, const juce::String& rawText, const juce::StringArray& items)
{
    const auto text = normalise (rawText);
    // A blindRound is drawn up from its items, so it may come without text.
    if (text.isEmpty() && kind != blindRound)
        return;

    if (kind == producerLine)
    {
        const int count = (int) entries.size();
        // A finished reply looks for the live entry it was streamed into, among the last 8, and
        // matches if either text starts with the other: a streamed "Here is" becomes "Here is the
        // mix" in place. The longer text stays. The flags change before relayout, because layout
        // picks the one-row form by compact.
        for (int i = count - 1; i >= std::max (0, count - 8); --i)
        {
            auto& e = entries[(size_t) i];
            if (e.type != producerLine || ! e.live)
                continue;
            if (! (e.text == text || text.startsWith (e.text) || e.text.startsWith (text)))
                continue;
            if (text.length() >= e.text.length())
                e.text = text;
            e.live = e.compact = false;
            streamOpen = false;
            relayout (i);
            removeCompactNearEnd();
            layoutChanged();
            return;
        }
        if (removeCompactNearEnd())
            layoutChanged();
        streamOpen = false;
        plainAppend (kind, text, items);
        return;
    }

    if (kind == statusLine)
    {
        // Waiting messages replace one another rather than pile up. A status line has a fixed
        // height, so a repaint is enough.
        if (! entries.empty() && entries.back().type == statusLine && aboutAWait (entries.back().text) && aboutAWait (text))
        {
            entries.back().text = text;
            relayout ((int) entries.size() - 1);
            repaint();
            return;
        }
        plainAppend (kind, text, items);
        return;
    }

    // The kinds that get this far end the stream; a status line, handled above, leaves it as it
    // was.
    streamOpen = false;

    if (! entries.empty() && (kind == toolLine || kind == actChip))
    {
        auto& last = entries.back();
        // A repeat raises the count on the last entry: "open" becomes "open  x2", then "open  x3".
        // Chips must match in their items too.
        const bool repeat = last.type == kind && text == baseOf (last.text) && (kind == toolLine || items == last.items);
        if (repeat)
        {
            const int n = last.text.contains ("  x") ? last.text.fromFirstOccurrenceOf ("  x", false, false).getIntValue() + 1 : 2;
            last.text = baseOf (last.text) + "  x" + juce::String (n);
            relayout ((int) entries.size() - 1);
            if (const int s = ledgerAbove(); s >= 0)
                ledgerSummary (s);
            repaint();
            return;
        }
    }

    if (ledgerGrouping && (kind == toolLine || kind == actChip))
    {
        int s = ledgerAbove();
        if (s < 0)
        {
            // The summary is pushed directly and not through pushEntry, so no trim can come
            // between adding it and taking its index. It is stamped here because addLine stamps
            // only the last entry.
            Entry summary;
            summary.type = ledgerEntry;
            summary.items = { "ledger", "0" };
            stamp (summary);
            summary.layout (width);
            totalHeight += summary.height;
            entries.push_back (std::move (summary));
            s = (int) entries.size() - 1;
        }
        Entry e;
        e.type = kind;
        e.text = text;
        e.items = items;
        e.hidden = ! entries[(size_t) s].expanded;
        // After a trim, s no longer points at the summary.
        if (! pushEntry (std::move (e)))
            return;
        ledgerSummary (s);
        repaint();
        layoutChanged();
        return;
    }

    plainAppend (kind, text, items);
}

// Recounts the steps from the summary down to the next user line, so it doesn't depend on earlier
// counts. It sets hidden flags without laying anything out; a caller whose change flips them has
// to do a layout afterwards. An entry counts as one step whatever its repeat count.
void ChatModel::ledgerSummary (int index)
{
    if (! juce::isPositiveAndBelow (index, (int) entries.size()))
        return;
    auto& summary = entries[(size_t) index];
    int steps = 0;
    bool warn = false;
    juce::String last;
    for (size_t j = (size_t) index + 1; j < entries.size() && entries[j].type != userLine; ++j)
    {
        auto& e = entries[j];
        if (e.type == errorLine)
            warn = true;
        else if (e.type == toolLine || e.type == actChip)
        {
            ++steps;
            if (e.type == actChip && e.items.size() >= 2)
                last = e.text.isNotEmpty() ? e.items[1] + "  " + e.text : e.items[1];
            else
                last = e.text;
            e.hidden = ! summary.expanded;
        }
    }
    summary.items = { "ledger", juce::String (steps), last, warn ? "warn" : "" };
    summary.text = juce::String (steps) + (steps == 1 ? " step" : " steps");
    // Set by hand because the summary isn't laid out here; layout would copy the same text.
    summary.plainText = summary.text;
}

// Takes the whole text so far, not just the new part. It updates the open live entry, ignores a
// late repeat of a finished reply, reuses the turn's thinking row or starts a new live entry,
// tried in that order.
void ChatModel::setStreamingText (const juce::String& rawText, bool thinking)
{
    const auto text = normalise (rawText);
    if (text.isEmpty())
        return;

    const auto now = theme::nowMs();
    lastActivityMs = now;
    if (! thinking)
    {
        const int c = text.length();
        // Measured only when the text has grown, so a new, shorter stream just sets a new base. A
        // character counts as 0.25: 80 more in 500 ms give 20 / 0.5 = 40 a second, blended in by
        // 500 / 3000 = 0.17, so a rate of 10 moves to 15.
        if (lastStreamMs != 0 && lastStreamMs < now && lastStreamLength < c)
        {
            const double dt = (double) (now - lastStreamMs);
            const double rate = (c - lastStreamLength) * 0.25 / std::max (dt / 1000.0, 0.05);
            const double a = juce::jlimit (0.05, 0.5, dt / 3000.0);
            tokenRate = tokenRate <= 0 ? rate : tokenRate + (rate - tokenRate) * a;
        }
        lastStreamMs = now;
        lastStreamLength = c;
    }

    if (streamOpen && ! entries.empty() && entries.back().type == producerLine && entries.back().live)
    {
        auto& e = entries.back();
        if (e.text == text)
            return;
        e.text = text;
        e.compact = thinking;
        relayout ((int) entries.size() - 1);
        layoutChanged();
        return;
    }

    if (! streamOpen)
    {
        // Only the newest reply among the last 4 entries is checked. If it is finished and already
        // holds this text, or is a long text that this one continues, a new entry would show it
        // twice.
        const int count = (int) entries.size();
        for (int i = count - 1; i >= std::max (0, count - 4); --i)
        {
            const auto& e = entries[(size_t) i];
            if (e.type != producerLine)
                continue;
            if (! e.live
                && (e.text == text || e.text.startsWith (text) || (e.text.length() > 999 && text.startsWith (e.text))))
                return;
            break;
        }
    }

    if (thinking)
    {
        // A thinking row of this turn is rewritten where it stands, even with other entries after
        // it.
        const int count = (int) entries.size();
        for (int i = count - 1; i >= std::max (0, count - 64); --i)
        {
            auto& e = entries[(size_t) i];
            if (e.type == userLine)
                break;
            if (e.compact)
            {
                e.text = text;
                relayout (i);
                layoutChanged();
                return;
            }
        }
    }

    Entry e;
    e.type = producerLine;
    e.text = text;
    e.live = true;
    e.compact = thinking;
    streamOpen = true;
    const auto before = entries.size();
    pushEntry (std::move (e));
    if (entries.size() > before)
        layoutChanged();
}

void ChatModel::addFinalReply (const juce::String& rawText)
{
    const auto text = normalise (rawText);
    int candidate = -1;
    const int count = (int) entries.size();
    for (int i = count - 1; i >= std::max (0, count - 8); --i)
    {
        const auto& e = entries[(size_t) i];
        if (e.type == userLine)
            break;
        if (e.type == producerLine && ! e.compact)
        {
            candidate = i;
            break;
        }
    }

    if (candidate >= 0)
    {
        const auto a = foldedText (text);
        const auto b = foldedText (entries[(size_t) candidate].text);
        if (a.isNotEmpty() && b.isNotEmpty())
        {
            const auto& shorter = a.length() <= b.length() ? a : b;
            const auto& longer = a.length() <= b.length() ? b : a;
            // Equal texts match, as do texts sharing their first 600 characters, or a shorter one
            // of at least 80 that starts the longer. Below 80 only equality counts, because a text
            // such as "Done" could start an unrelated reply.
            const bool repeat = a == b || (shorter.length() > 599 && longer.startsWith (shorter.substring (0, 600)))
                                || (shorter.length() > 79 && longer.startsWith (shorter));
            if (repeat)
            {
                // The reply is already on show: its stream ends here, so a later
                // reply never merges into it, and a final text that goes on
                // beyond what was streamed replaces it (nothing of it is lost).
                auto& c = entries[(size_t) candidate];
                if (c.live)
                {
                    c.live = false;
                    streamOpen = false;
                }
                if (a.length() > b.length() && text != c.text)
                {
                    c.text = text;
                    relayout (candidate);
                    layoutChanged();
                }
                // This may grow or trim entries, so c must not be used after it.
                addLine (statusLine, "producer done.");
                return;
            }
        }
    }
    addLine (producerLine, text);
}

//==============================================================================
void ChatModel::relayout (int index)
{
    if (! juce::isPositiveAndBelow (index, (int) entries.size()))
        return;
    auto& e = entries[(size_t) index];
    const float old = e.height;
    e.layout (width);
    totalHeight += e.height - old;
}

void ChatModel::layoutAllEntries()
{
    // Starts from the 6 that belongs to no entry and sums afresh, which also takes in hidden flags
    // and inserted entries that totalHeight hasn't counted yet.
    totalHeight = 6;
    for (auto& e : entries)
    {
        e.layout (width);
        totalHeight += e.height;
    }
    layoutChanged();
}

void ChatModel::addCard (std::unique_ptr<juce::Component> card, int height)
{
    if (card == nullptr)
        return;
    Entry e;
    e.type = cardEntry;
    e.cardHeight = std::max (40, height);
    e.card = std::move (card);
    // When this is false, trimOldest has already announced the new layout.
    if (pushEntry (std::move (e)))
        layoutChanged();
}

void ChatModel::setEntryLevels (int kind, const std::vector<float>& levels)
{
    for (int i = (int) entries.size() - 1; i >= 0; --i)
    {
        if (entries[(size_t) i].type != kind)
            continue;
        // Levels can change the height, as a takeCard grows by 30 with them, so the newest entry
        // of the kind is laid out again.
        entries[(size_t) i].levels = levels;
        relayout (i);
        layoutChanged();
        return;
    }
}

// Cards are reported before the erase destroys them. The selection holds entry indices, which the
// erase shifts, so it is dropped.
void ChatModel::trimOldest()
{
    const int n = std::min (trimCount, (int) entries.size());
    for (int i = 0; i < n; ++i)
        if (auto* card = entries[(size_t) i].card.get(); card != nullptr && onCardRemoved)
            onCardRemoved (card);
    entries.erase (entries.begin(), entries.begin() + n);
    clearSelection();
    layoutAllEntries();
}

void ChatModel::clearTranscript()
{
    for (auto& e : entries)
        if (e.card != nullptr && onCardRemoved)
            onCardRemoved (e.card.get());
    entries.clear();
    streamOpen = false;
    clearSelection();
    layoutAllEntries();
}

void ChatModel::clearSelection()
{
    if (! hasSelection() && selStart.entry < 0 && selEnd.entry < 0)
        return;
    const bool had = selStart.entry >= 0 || selEnd.entry >= 0;
    selStart = selEnd = {};
    if (had)
        repaint();
}

//==============================================================================
void ChatModel::foldOldTurns()
{
    // Numbers the turns by their user lines. Fold lines are left out: one stands before its turn's
    // user line and would get the number of the turn above. Entries before the first user line get
    // 0 and aren't folded, as the loop below starts at 1.
    int n = 0;
    for (auto& e : entries)
    {
        if (e.type == userLine)
            e.turn = ++n;
        else if (e.type == ledgerEntry)
        {
            if (e.isLedger())
                e.turn = n;
        }
        else
            e.turn = n;
    }

    bool folded = false;
    // The newest keptTurns stay open: with 5 turns and 2 kept, turns 1 to 3 are looked at.
    for (int t = 1; t <= n - keptTurns; ++t)
    {
        int first = -1, foldLine = -1;
        bool anyShown = false, hasCard = false, any = false;
        for (int i = 0; i < (int) entries.size(); ++i)
        {
            const auto& e = entries[(size_t) i];
            if (e.turn != t)
                continue;
            if (e.isFoldLine())
            {
                if (foldLine < 0)
                    foldLine = i;
                continue;
            }
            any = true;
            if (first < 0)
                first = i;
            anyShown = anyShown || ! e.hidden;
            hasCard = hasCard || e.card != nullptr;
        }
        // Skips a turn that is already hidden, one that holds a card, and one whose fold line is
        // expanded.
        if (! any || ! anyShown || hasCard || (foldLine >= 0 && entries[(size_t) foldLine].expanded))
            continue;

        juce::String ask;
        juce::int64 time = 0;
        bool gotAsk = false, errored = false;
        int actions = 0;
        for (auto& e : entries)
        {
            if (e.turn != t || e.isFoldLine())
                continue;
            if (e.type == userLine && ! gotAsk)
            {
                ask = e.text;
                time = e.created;
                gotAsk = true;
            }
            if (e.type == toolLine || e.type == actChip)
                ++actions;
            // A replayed line brings along the number of actions stored with it.
            actions += e.storedActions;
            if (e.type == errorLine)
                errored = true;
            e.hidden = true;
        }
        folded = true;
        // An existing fold line is used again, with its text as it was.
        if (foldLine >= 0)
            continue;

        Entry fold;
        fold.type = ledgerEntry;
        fold.turn = t;
        fold.items = { errored ? "warn" : "dim" };
        // Gives, for example, 14:05 "make it louder" - 3 actions. The quoted ask is cut after 46
        // characters.
        fold.text = (time > 0 ? juce::Time (time).formatted ("%H:%M ") : juce::String()) + "\"" + ask.substring (0, 46) + "\""
                    + (ask.length() > 46 ? "..." : "") + " - " + juce::String (actions) + " action" + (actions == 1 ? "" : "s")
                    + (errored ? " - errored" : "");
        // Goes in front of the turn's first entry. It shifts later indices, which the pass for the
        // next turn finds anew, and gets its height from the layoutAllEntries that addLine calls
        // next.
        entries.insert (entries.begin() + first, std::move (fold));
    }

    if (folded && hasSelection())
    {
        selStart = selEnd = {};
        repaint();
    }
}

void ChatModel::markVariantPicked (const juce::String& label)
{
    for (int i = (int) entries.size(); --i >= 0;)
        if (entries[(size_t) i].type == blindRound)
        {
            // The height of a blindRound depends on its items alone, so a repaint is enough.
            entries[(size_t) i].text = label;
            relayout (i);
            repaint();
            return;
        }
}

void ChatModel::toggleTurnFold (int turn)
{
    bool open = false;
    for (auto& e : entries)
        if (e.isFoldLine() && e.turn == turn)
        {
            e.expanded = ! e.expanded;
            open = e.expanded;
            break;
        }

    for (auto& e : entries)
        if (e.turn == turn && ! e.isFoldLine())
            e.hidden = ! open;

    // Opening has shown all entries of the turn, so ledgerSummary hides the steps of a closed
    // ledger again. This has to come before layoutAllEntries, which gives hidden entries a height
    // of 0.
    if (open)
        for (int i = 0; i < (int) entries.size(); ++i)
            if (entries[(size_t) i].turn == turn && entries[(size_t) i].isLedger())
                ledgerSummary (i);

    clearSelection();
    layoutAllEntries();
}

// Text positions, the selection, the copy texts, the links, the transcript
// menu and the run-status texts.
#include "chat/ChatModel.h"
#include "studio/Clipboard.h"
#include "theme/Fonts.h"
#include "theme/UiClock.h"

namespace
{
// Counts the characters in all of the row's runs. Added to the row's charOffset, it gives the
// offset just past the row's text.
int runLength (const ChatModel::Row& row)
{
    int n = 0;
    for (auto& r : row.runs)
        n += r.text.length();
    return n;
}

// Punctuation does not end a word here: a double click inside "mix.wav, then" selects the comma
// along with the name.
bool wordBreak (juce::juce_wchar c) { return c == ' ' || c == '\t' || c == '\n'; }
} // namespace

// Maps a point to an entry and a character offset in its plainText. Entries without text are
// passed over. A point in the gap above an entry snaps to that entry's start, and a point below
// everything snaps to the end of the last entry with text. With no text at all the default TextPos
// comes back, so callers test for entry >= 0 before using it.
ChatModel::TextPos ChatModel::positionAt (float x, float y) const
{
    int lastAbove = -1;
    for (int i = 0; i < (int) entries.size(); ++i)
    {
        const auto& e = entries[(size_t) i];
        if (! e.hasText())
            continue;
        // This relies on entries being stored top to bottom: the first one that starts below y
        // proves that y lies in a gap or above all the text.
        if (y < e.top)
            return { i, 0 };
        if (y >= e.top + e.height)
        {
            lastAbove = i;
            continue;
        }

        const float ry = y - e.textOriginY;
        int endOffset = 0;
        for (auto& row : e.rows)
        {
            // Between two rows the position goes to the start of the lower row.
            if (row.y > ry)
                return { i, row.charOffset };
            if (ry < row.y + row.height)
            {
                const float rx = x - e.textOriginX;
                int s = 0;
                for (auto& run : row.runs)
                {
                    // Left of a run means the boundary before it; s counts the characters of the
                    // runs already passed in this row.
                    if (run.x > rx)
                        return { i, row.charOffset + s };
                    if (rx <= run.x + run.width)
                    {
                        const int n = run.text.length();
                        auto w = [&run] (int k) { return theme::textWidth (run.font, run.text.substring (0, k)); };
                        int lo = 0, hi = n;
                        // Binary search for the longest prefix of the run that ends at or left of
                        // rx. Rounding mid up is what makes lo = mid advance; rounded down, lo 3
                        // and hi 4 would give mid 3 again for ever. With n = 5 the first mid is 3:
                        // if it fits, 4 is tried next, otherwise hi becomes 2.
                        while (n >= 1)
                        {
                            const int mid = (lo + hi + 1) / 2;
                            if (rx >= run.x + w (mid))
                            {
                                lo = mid;
                                if (mid >= hi)
                                    break;
                            }
                            else
                            {
                                hi = mid - 1;
                                if (lo >= mid - 1)
                                    break;
                            }
                        }
                        // The position goes to the nearer edge of the character under the point.
                        // For a character 8 wide that starts at 20, rx 25 is past the middle at
                        // 24, so the offset moves behind it.
                        if (lo < n)
                        {
                            const float wl = w (lo);
                            if (rx - (run.x + wl) > (w (lo + 1) - wl) * 0.5f)
                                ++lo;
                        }
                        return { i, row.charOffset + s + lo };
                    }
                    s += run.text.length();
                }
                return { i, row.charOffset + s };
            }
            // Kept for a point below the last row but still inside the entry, which lands at the
            // end of the text.
            endOffset = row.charOffset + runLength (row);
        }
        return { i, endOffset };
    }
    if (lastAbove >= 0)
        return { lastAbove, entries[(size_t) lastAbove].plainText.length() };
    return {};
}

// Builds the text between the two ends, one piece per entry, with a blank line between pieces.
// Offsets are clamped to the current length of plainText, so an end beyond the text takes what is
// there.
juce::String ChatModel::selectedText() const
{
    if (! selectionNonEmpty())
        return {};
    auto a = selStart, b = selEnd;
    // A drag upwards leaves selEnd before selStart. Only the local copies are swapped, so the
    // anchor of the selection stays where the press put it.
    if (b.entry < a.entry || (b.entry == a.entry && b.offset < a.offset))
        std::swap (a, b);

    juce::StringArray pieces;
    // From {2, 5} to {4, 3} this takes entry 2 from offset 5 on, the whole of entry 3 and the
    // first three characters of entry 4.
    for (int i = a.entry; i <= b.entry && i < (int) entries.size(); ++i)
    {
        const auto& e = entries[(size_t) i];
        if (! e.hasText())
            continue;
        const int len = e.plainText.length();
        const int from = juce::jlimit (0, len, i == a.entry ? a.offset : 0);
        const int to = juce::jlimit (0, len, i == b.entry ? b.offset : len);
        pieces.add (e.plainText.substring (from, to));
    }
    return pieces.joinIntoString ("\n\n");
}

// Works from each entry's source text, not from plainText, so the result does not depend on what
// has been laid out. Card and ledger entries are left out, and a type without its own prefix is
// written as "producer: ".
juce::String ChatModel::conversationText() const
{
    juce::String out;
    for (auto& e : entries)
    {
        if (e.type == cardEntry || e.type == ledgerEntry)
            continue;
        const char* prefix = e.type == userLine    ? "you: "
                             : e.type == toolLine  ? "  tool: "
                             : e.type == actChip   ? "  act: "
                             : e.type == errorLine ? "ERROR: "
                             : e.type == takeCard  ? "TAKE: "
                                                   : "producer: ";
        out << prefix << e.text << "\n";
    }
    return out;
}

// An index outside the entries gives an empty string. An entry with no plainText falls back to its
// source text.
juce::String ChatModel::messageText (int index) const
{
    if (! juce::isPositiveAndBelow (index, (int) entries.size()))
        return {};
    const auto& e = entries[(size_t) index];
    // A long entry lays out only its first part; the copy is always whole.
    if (e.cutCharacters > 0 || e.plainText.isEmpty())
        return e.text;
    return e.plainText;
}

// Selection offsets count characters of plainText, so the end is measured there and not in the
// source text that messageText may return.
void ChatModel::selectMessage (int index)
{
    if (! juce::isPositiveAndBelow (index, (int) entries.size()))
        return;
    selStart = { index, 0 };
    selEnd = { index, entries[(size_t) index].plainText.length() };
    repaint();
}

// Spans the first to the last entry that has text. With none, the present selection stays as it
// is, and the result is true in both cases.
bool ChatModel::selectAll()
{
    int first = -1, last = -1;
    for (int i = 0; i < (int) entries.size(); ++i)
        if (entries[(size_t) i].hasText())
        {
            if (first < 0)
                first = i;
            last = i;
        }
    if (first >= 0)
    {
        selStart = { first, 0 };
        selEnd = { last, entries[(size_t) last].plainText.length() };
        repaint();
    }
    return true;
}

// Widens the offset both ways to the nearest breaks: offset 6 in "drum loop" gives 5 to 9, the
// word "loop". p.entry must be a valid index, which press ensures by dropping negative ones.
void ChatModel::selectWord (TextPos p)
{
    const auto& t = entries[(size_t) p.entry].plainText;
    if (t.isEmpty())
        return;
    int a = std::min (p.offset, t.length()), b = a;
    while (a > 0 && ! wordBreak (t[a - 1]))
        --a;
    while (b < t.length() && ! wordBreak (t[b]))
        ++b;
    // An offset with breaks on both sides holds no word, and the earlier selection is kept.
    if (a == b)
        return;
    selStart = { p.entry, a };
    selEnd = { p.entry, b };
    repaint();
}

//==============================================================================
bool ChatModel::press (float x, float y, int clicks, bool rightButton)
{
    // The right button leaves the selection untouched, so the menu can still offer to copy it.
    // This is the only path that returns true.
    if (rightButton)
        return true;
    // Cleared before the link test, because a drag state left over from an earlier press would
    // make release return before it reaches the links.
    selecting = dragged = false;
    for (auto& l : links)
        if (l.contains (x, y))
            return false;

    const auto p = positionAt (x, y);
    if (clicks >= 3)
    {
        if (p.entry >= 0)
            selectMessage (p.entry);
    }
    else if (clicks == 2)
    {
        if (p.entry >= 0)
            selectWord (p);
    }
    else
    {
        // A single press drops the old selection and anchors an empty one at p. From then on drag
        // moves selEnd alone.
        if (selStart.entry >= 0 || selEnd.entry >= 0)
        {
            selStart = selEnd = {};
            repaint();
        }
        if (p.entry >= 0)
        {
            selecting = true;
            selStart = selEnd = p;
        }
    }
    return false;
}

void ChatModel::drag (float x, float y)
{
    if (! selecting)
        return;
    dragged = true;
    selEnd = positionAt (x, y);
    repaint();
}

// Tells a click from a drag. A drag that selected something ends here and follows no link; a drag
// that ended on an empty selection still counts as a click.
void ChatModel::release (float x, float y, bool rightButton)
{
    if (rightButton)
        return;
    if (selecting)
    {
        if (dragged && selectionNonEmpty())
        {
            selecting = dragged = false;
            repaint();
            return;
        }
        selecting = false;
    }
    dragged = false;

    const float rx = std::round (x), ry = std::round (y);
    for (auto& l : links)
        if (l.contains (rx, ry))
        {
            followLink (l.id);
            return;
        }
}

// The id holds both the action and its argument: 16 calls onMakeTrack with 1, 200007 folds turn 7
// and 300012 toggles the ledger at entry 12. Ids outside these ranges do nothing, and neither does
// a link whose callback is not set.
void ChatModel::followLink (int id)
{
    auto call = [] (const std::function<void()>& f)
    {
        if (f)
            f();
    };
    if (id == 0)
        call (onAudition);
    else if (id == 1)
        call (onKeep);
    else if (id == 2)
        call (onPass);
    else if (id == 3)
        call (onPlayRenderedTake);
    else if (id == 4)
        call (onRetry);
    else if (id >= 15 && id <= 17)
    {
        if (onMakeTrack)
            onMakeTrack (id - 15);
    }
    else if ((id >= 20 && id <= 39) || (id >= 40 && id <= 47))
    {
        const bool play = id < 40;
        const int r = play ? id - 20 : id - 40;
        // Searched from the newest entry backwards, and the loop stops at the first blindRound
        // whether or not it can act, so links of older rounds have no effect.
        for (int i = (int) entries.size() - 1; i >= 0; --i)
        {
            const auto& e = entries[(size_t) i];
            if (e.type != blindRound)
                continue;
            // Each take uses four items in a row. Id 41 means take 1, needs at least 8 items and
            // picks with items[4]; id 21 plays the same take with items[5]. Once the round's text
            // is filled in, neither works any more.
            if (e.text.isEmpty() && 4 * r + 3 < e.items.size())
            {
                if (play && onPlayBlindTake)
                    onPlayBlindTake (e.items[4 * r + 1]);
                else if (! play && onPickVariant)
                    onPickVariant (e.items[4 * r]);
            }
            break;
        }
    }
    else if (id >= 100000 && id < 200000)
    {
        const int i = id - 100000;
        if (i < (int) entries.size())
        {
            entries[(size_t) i].expanded = ! entries[(size_t) i].expanded;
            relayout (i);
            layoutChanged();
        }
    }
    else if (id >= 200000 && id < 300000)
        toggleTurnFold (id - 200000);
    else if (id >= 300000 && id < 400000)
    {
        const int i = id - 300000;
        if (i < (int) entries.size() && entries[(size_t) i].isLedger())
        {
            entries[(size_t) i].expanded = ! entries[(size_t) i].expanded;
            ledgerSummary (i);
            // The selection is dropped before everything is laid out again, so no old offsets are
            // carried over to the changed ledger text.
            clearSelection();
            layoutAllEntries();
        }
    }
}

// Returns false with the clipboard left alone when nothing is selected.
bool ChatModel::copySelection()
{
    const auto t = selectedText();
    if (t.isEmpty())
        return false;
    mivodaw::studio::clipboard().copy (t);
    // flashEntry is an entry index when one message was copied, -2 for a copy not tied to a single
    // message, and -1 when no flash is running.
    flashEntry = -2;
    flashText = "copied";
    flashTime = theme::nowMs();
    repaint();
    return true;
}

bool ChatModel::escape()
{
    if (! selectionNonEmpty())
        return false;
    selStart = selEnd = {};
    repaint();
    return true;
}

// Links are tested before text, so the pointing cursor wins where both apply. A repaint is asked
// for only when the hovered link changes, not on every move.
ChatModel::Cursor ChatModel::hover (float x, float y)
{
    for (auto& l : links)
        if (l.contains (x, y))
        {
            if (hoverLink != l.id)
            {
                hoverLink = l.id;
                repaint();
            }
            return Cursor::pointing;
        }
    if (hoverLink != -1)
    {
        hoverLink = -1;
        repaint();
    }
    const int i = entryAt (y);
    if (i < 0 || ! entries[(size_t) i].hasText())
        return Cursor::arrow;
    const auto& e = entries[(size_t) i];
    const float ry = y - e.textOriginY;
    for (auto& row : e.rows)
        if (ry >= row.y && ry < row.y + row.height)
        {
            if (row.runs.empty())
                return Cursor::arrow;
            const auto& first = row.runs.front();
            const auto& last = row.runs.back();
            // The text cursor reaches 4 units left of the first run and 6 right of the last.
            if (x >= e.textOriginX + first.x - 4 && x <= e.textOriginX + last.x + last.width + 6)
                return Cursor::text;
            return Cursor::arrow;
        }
    return Cursor::arrow;
}

void ChatModel::exit()
{
    if (hoverLink != -1)
    {
        hoverLink = -1;
        repaint();
    }
}

// The top edge belongs to the entry and the bottom edge does not, so two touching entries never
// claim the same y. A gap gives -1.
int ChatModel::entryAt (float y) const
{
    for (int i = 0; i < (int) entries.size(); ++i)
    {
        const auto& e = entries[(size_t) i];
        if (e.top <= y && y < e.top + e.height)
            return i;
    }
    return -1;
}

// The ids are the values menuResult switches on, so the two must change together. The entry under
// y is handed back through the reference for that later call, and is -1 over a gap.
std::vector<ChatModel::MenuItem> ChatModel::menuItems (float y, int& entry) const
{
    entry = entryAt (y);
    const auto* e = entry >= 0 ? &entries[(size_t) entry] : nullptr;
    return { { 1, "Copy selection", selectionNonEmpty() },
             { 2, "Copy message", e != nullptr && (e->plainText.isNotEmpty() || e->text.isNotEmpty()) },
             { 3, "Select message", e != nullptr && e->hasText() },
             { 4, "Select all", true },
             { 0, {}, false }, // separator
             { 5, "Copy whole conversation", true } };
}

void ChatModel::menuResult (int result, int entry)
{
    // The entry can be -1, and the list may have changed since the menu was built, so the index is
    // checked again.
    const bool inRange = juce::isPositiveAndBelow (entry, (int) entries.size());
    switch (result)
    {
        case 1:
            copySelection();
            break;
        case 2:
            if (inRange)
            {
                mivodaw::studio::clipboard().copy (messageText (entry));
                flashEntry = entry;
                flashText = "copied";
                flashTime = theme::nowMs();
                repaint();
            }
            break;
        case 3:
            if (inRange && entries[(size_t) entry].hasText())
                selectMessage (entry);
            break;
        case 4:
            selectAll();
            break;
        case 5:
            mivodaw::studio::clipboard().copy (conversationText());
            flashEntry = -2;
            flashText = "conversation copied";
            flashTime = theme::nowMs();
            repaint();
            break;
        default:
            break;
    }
}

//==============================================================================
juce::String ChatModel::elapsedText (juce::uint32 now) const
{
    // The subtraction is unsigned and stays right when the millisecond counter wraps. The first
    // minute shows no time.
    if (runStartMs == 0 || ! busy || offline || now - runStartMs < 60000)
        return "composing";
    const auto elapsed = now - runStartMs;
    // 125000 ms gives "2:05"; the padding keeps the seconds at two digits.
    return juce::String (elapsed / 60000) + ":" + juce::String ((elapsed / 1000) % 60).paddedLeft ('0', 2);
}

// Silence comes before speed: after more than 30 seconds without activity the note reads, for
// 42500 ms, "quiet 42s". A token rate shows only while the last stream is under four seconds old.
// A time of 0 means that nothing has happened yet.
juce::String ChatModel::sideNote (juce::uint32 now) const
{
    if (! busy || offline)
        return {};
    if (lastActivityMs != 0 && now - lastActivityMs > 30000)
        return "quiet " + juce::String ((now - lastActivityMs) / 1000) + "s";
    if (lastStreamMs != 0 && now - lastStreamMs <= 3999 && tokenRate > 0.5)
        return "~" + juce::String (juce::roundToInt (tokenRate)) + " tok/s";
    return "...";
}

ChatModel::TickRepaint ChatModel::tick (juce::uint32 now)
{
    TickRepaint out;
    // The first tick that sees busy starts the run's clocks and counters. The latch keeps later
    // ticks from restarting them, and it opens again once busy ends.
    if (busy && ! runLatched)
    {
        tokenRate = 0;
        lastStreamMs = 0;
        lastStreamLength = 0;
        lastActivityMs = runStartMs = now;
        runLatched = busy;
    }
    if (! busy)
        runLatched = false;

    const float target = busy && ! offline ? 1.0f : 0.0f;
    // Each tick covers a tenth of the remaining distance, which alone would never reach zero.
    // Below 0.004 the fade out snaps to 0, some 53 ticks after full strength, and the band stops
    // being repainted.
    if (statusFade != target || statusFade > 0.004f)
    {
        statusFade += (target - statusFade) * 0.1f;
        if (target == 0 && statusFade < 0.004f)
            statusFade = 0;
    }
    out.band = statusFade > 0;

    if (busy)
        out.header = true;
    else if (offline)
        out.header = (++idleTicks % 12) == 0;

    // The tick that ends the flash still asks for a content repaint, which is what takes the text
    // off the screen.
    if (flashEntry != -1)
    {
        out.content = true;
        if (now - flashTime >= 1300)
            flashEntry = -1;
    }
    return out;
}

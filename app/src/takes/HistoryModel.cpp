/*
 * Turns history rows into a scrollable list and a small timeline, and turns mouse and key input
 * into actions. New rows, a new size or a new lane filter all go through groupRowsByDay(), which
 * rebuilds the list items that scrolling and hit tests rely on. List positions are measured from
 * the top of the content, so scroll and headerHeight() convert them to and from the view. Picking
 * a row only returns an Action; currentSha is not set here, merely cleared when the view changes.
 */
#include "takes/HistoryModel.h"
#include "theme/Fonts.h"
#include <algorithm>

namespace mivodaw::takes
{
// Cuts a known prefix up to the first colon: "accept proposal on Demo: louder drums" with song
// "Demo" becomes "louder drums". With no colon nothing is left, and a phrase chosen by kind stands
// in.
juce::String HistoryModel::cleanSubject (const HistoryStats& row, const juce::String& songName)
{
    auto text = row.subject;
    for (const char* prefix : { "accept proposal on ", "reject take on ", "revise take on " })
        if (text.startsWith (juce::String (prefix) + songName))
            text = text.containsChar (':') ? text.fromFirstOccurrenceOf (":", false, false).trim() : juce::String();
    if (text.isEmpty() || text == "(ui)")
    {
        if (row.kind == 0)
            return "accepted from the canvas";
        if (row.kind == 3)
            return "a take that was let go";
        if (row.kind == 4)
            return "reshaped by feedback";
        return row.subject;
    }
    return text;
}

// 3 and 2 give "+3 -2", 0 and 2 give "-2", and two zeros give an empty text.
juce::String HistoryModel::statsText (int added, int removed)
{
    juce::String text;
    if (added > 0)
        text << "+" << added;
    if (removed > 0)
        text << (text.isEmpty() ? "-" : " -") << removed;
    return text;
}

bool HistoryModel::listsCommits() const
{
    return std::any_of (listItems.begin(), listItems.end(), [] (const ListItem& it) { return it.kind == ListItem::commit; });
}

void HistoryModel::setSize (int w, int h)
{
    width = w;
    height = h;
    groupRowsByDay();
}

void HistoryModel::setRows (std::vector<HistoryStats> newRows, const juce::String& song, bool allSongsView,
                            const juce::String& summaryLine, const juce::StringArray& lanes)
{
    // Must be worked out before the members are overwritten. A list that was empty counts as a new
    // view, so its first rows start at the top with no selection.
    const bool sameView = song == songName && allSongsView == allSongs && ! rows.empty();
    rows = std::move (newRows);
    songName = song;
    allSongs = allSongsView;
    summary = summaryLine;
    laneNames = lanes;
    // A filter on a lane that is gone would hide rows with no chip left to switch it off, so it
    // goes before the regrouping.
    if (! laneNames.contains (laneFilter))
        laneFilter.clear();
    groupRowsByDay();
    if (! sameView)
    {
        scroll = 0.0f;
        currentSha.clear();
    }
    clampScroll();
    // Hover indices point into the old list and markers.
    hoverItem = hoverMarker = -1;
}

// Lays the items out top to bottom. For one song the banner sits at 4, the first day header at 36,
// its first commit at 54 and the next commit of that day at 110. Each item's height is 2 px less
// than its step, which leaves a gap.
void HistoryModel::groupRowsByDay()
{
    ++layoutSerial;
    listItems.clear();
    contentHeight = 4;
    if (! allSongs)
    {
        if (rows.empty())
        {
            contentHeight = 8;
            clampScroll();
            return;
        }
        listItems.push_back ({ ListItem::banner, -1, 4, 30, {} });
        contentHeight = 36;
    }

    LocalDays days (clock);
    const auto nowMs = clock.nowMs ? clock.nowMs() : 0;
    // Without a usable clock today is -1, which equals no day that gets a header.
    const auto today = nowMs < 1000 ? juce::int64 (-1) : days.dayNumber (nowMs / 1000);
    juce::int64 previousDay = -2;
    for (int i = 0; i < (int) rows.size(); ++i)
    {
        const auto& row = rows[(size_t) i];
        if (! passesLaneFilter (row, laneFilter))
            continue;
        // A row without a time gets no header and simply follows the item before it. A header
        // appears whenever the day differs from the last one, so rows must come sorted by time or
        // a day would repeat.
        if (row.epoch >= 1)
        {
            const auto day = days.dayNumber (row.epoch);
            if (day != previousDay && day >= 0)
            {
                listItems.push_back ({ ListItem::dayHeader, -1, contentHeight, 16, dayLabel (day, today) });
                contentHeight += 18;
                previousDay = day;
            }
        }
        listItems.push_back ({ ListItem::commit, i, contentHeight, allSongs ? 22 : 54, {} });
        contentHeight += allSongs ? 24 : 56;
    }
    contentHeight += 4;
    clampScroll();
}

int HistoryModel::statRowCount() const
{
    int n = 0;
    for (const auto& row : rows)
        n += isStatRow (row, laneFilter) ? 1 : 0;
    return n;
}

int HistoryModel::headerHeight() const
{
    if (allSongs)
        return 30;
    // The timeline needs two stat rows. The count follows the lane filter, so choosing a chip can
    // change the header height and with it the list's position.
    return statRowCount() >= 2 ? 88 : 51;
}

void HistoryModel::clampScroll()
{
    // Content shorter than the view gives a limit of 0, so it cannot scroll.
    if (scroll < 0.0f)
        scroll = 0.0f;
    else
        scroll = juce::jmin (scroll, (float) juce::jmax (0, contentHeight - visibleListHeight()));
}

void HistoryModel::scrollToItem (int itemIndex)
{
    if (! juce::isPositiveAndBelow (itemIndex, (int) listItems.size()))
        return;
    // Places the item about a third of the way down: y 500 in a 200 px view scrolls to 430, if the
    // content is long enough.
    scroll = (float) listItems[(size_t) itemIndex].y - 0.35f * (float) visibleListHeight();
    clampScroll();
}

int HistoryModel::itemOfSha (const juce::String& sha) const
{
    // The kind is tested first because banners and day headers carry rowIndex -1. A row hidden by
    // the filter gives -1, which scrollToItem() ignores.
    for (int i = 0; i < (int) listItems.size(); ++i)
        if (listItems[(size_t) i].kind == ListItem::commit && rows[(size_t) listItems[(size_t) i].rowIndex].sha == sha)
            return i;
    return -1;
}

int HistoryModel::chipWidth (int chip) const
{
    // Chip 0 clears the filter; chip n stands for laneNames[n - 1]. The measured text reserves
    // room for two digits after the name.
    if (chip <= 0)
        return 74;
    const auto measured = (int) theme::textWidth (theme::labelFont (8.5f), laneNames[chip - 1].substring (0, 9) + " 00");
    return juce::jlimit (44, 108, measured + 26);
}

juce::Rectangle<int> HistoryModel::chipBounds (int chip) const
{
    // Positions add up from the left: chip 1 starts at 14 + 74 + 6 = 94.
    int x = 14;
    for (int k = 0; k < chip; ++k)
        x += chipWidth (k) + 6;
    return { x, 28, chipWidth (chip), 18 };
}

// Counts the lane chips that fit, not counting chip 0. If one runs over, it steps back until the
// last chip shown also leaves more than 55 px free at the right.
int HistoryModel::visibleChipCount() const
{
    const int n = juce::jmin (laneNames.size(), maxChips);
    int overflow = -1;
    for (int j = 0; j < n && overflow < 0; ++j)
        if (chipBounds (j + 1).getRight() > width - 14)
            overflow = j;
    if (overflow < 0)
        return n;
    for (int c = overflow; c > 0; --c)
        if (chipBounds (c).getRight() < width - 55)
            return c;
    return 0;
}

// One count per entry of laneNames, in the same order and regardless of the active filter.
std::vector<int> HistoryModel::laneCounts() const
{
    std::vector<int> counts;
    for (const auto& lane : laneNames)
    {
        int n = 0;
        for (const auto& row : rows)
            n += row.hasStats && row.touched.contains (lane) ? 1 : 0;
        counts.push_back (n);
    }
    return counts;
}

// Puts the stat rows first, oldest to newest, then the rows of kind 3 and above on a lower line.
// Callers get indices into this list; rowIndex leads back to rows.
std::vector<HistoryModel::TimelineMarker> HistoryModel::timelineMarkers() const
{
    std::vector<TimelineMarker> markers;
    const float S = timelineSpan();

    std::vector<int> points; // oldest first
    for (int i = (int) rows.size() - 1; i >= 0; --i)
        if (isStatRow (rows[(size_t) i], laneFilter))
            points.push_back (i);
    if (! points.empty())
    {
        int maxMass = 1, minMass = rows[(size_t) points[0]].mass;
        for (int i : points)
        {
            maxMass = juce::jmax (maxMass, rows[(size_t) i].mass);
            minMass = juce::jmin (minMass, rows[(size_t) i].mass);
        }
        // The floor lies a little under the smallest mass, so the lightest point stays just off
        // the bottom. Masses 100 and 200 give g = 92 and range 108, hence y of about 75.1 and 64.
        // The minimum range of 1 prevents division by zero.
        const float g = 0.92f * (float) minMass;
        const float range = juce::jmax (1.0f, (float) maxMass - g);
        const int n = (int) points.size();
        for (int k = 0; k < n; ++k)
        {
            // Points are spaced evenly by order, not by time. A single point sits in the middle,
            // which also avoids dividing by n - 1 = 0.
            const float x = n == 1 ? 24.0f + S / 2.0f : 24.0f + (float) k * S / (float) (n - 1);
            const float v = ((float) rows[(size_t) points[(size_t) k]].mass - g) / range;
            const float y = v < 0.0f ? 76.0f : (v > 1.0f ? 64.0f : 76.0f - 12.0f * v);
            markers.push_back ({ points[(size_t) k], x, y, false });
        }
    }

    // Taken before more markers are added, so the search below sees only the points.
    const size_t pointCount = markers.size();
    for (int i = 0; i < (int) rows.size(); ++i)
    {
        const auto& row = rows[(size_t) i];
        if (! row.hasStats || row.kind <= 2 || ! passesLaneFilter (row, laneFilter))
            continue;
        float x = 24.0f + S;
        if (pointCount > 0)
        {
            float o = 24.0f + S;
            for (size_t k = 0; k < pointCount; ++k)
                if (rows[(size_t) markers[k].rowIndex].epoch <= row.epoch)
                    o = k + 1 < pointCount ? markers[k].x + (markers[k + 1].x - markers[k].x) / 2.0f : markers[k].x + 6.0f;
            x = juce::jmin (24.0f + S, o);
        }
        markers.push_back ({ i, x, 81.0f, true });
    }
    return markers;
}

int HistoryModel::markerHit (float x, float y) const
{
    if (allSongs || statRowCount() < 2)
        return -1;
    const auto markers = timelineMarkers();
    int best = -1;
    // A squared distance: a marker must be less than 9 px away.
    float bestD = 81.0f;
    for (int i = 0; i < (int) markers.size(); ++i)
    {
        const float dx = markers[(size_t) i].x - x, dy = markers[(size_t) i].y - y;
        const float d = dx * dx + dy * dy;
        if (d < bestD) // strictly nearer: on a tie the earlier marker stays
        {
            bestD = d;
            best = i;
        }
    }
    return best;
}

int HistoryModel::listHit (float x, float y) const
{
    const int H = headerHeight();
    if (! (x > 7.0f && y >= (float) H && x < (float) (width - 8) && y < (float) (height - 6)))
        return -1;
    if (! allSongs && ! listItems.empty() && listItems[0].kind == ListItem::banner
        && scroll > (float) (listItems[0].y + 2) && y <= (float) (H + 29))
        return 0; // the banner is pinned at the top once scrolled past
    // Converts to content coordinates: with scroll 100 and a header of 88, y 120 becomes 132. A
    // point in the gap between items hits nothing.
    const int p = (int) (scroll + (y - (float) H));
    for (int i = 0; i < (int) listItems.size(); ++i)
        if (listItems[(size_t) i].y <= p && p < listItems[(size_t) i].y + listItems[(size_t) i].height)
            return i;
    return -1;
}

bool HistoryModel::mouseMove (float x, float y)
{
    const int item = listHit (x, y);
    const int marker = allSongs ? -1 : markerHit (x, y);
    // Returns true only when the hover changed, so the caller can tell whether anything needs
    // redrawing.
    if (item == hoverItem && marker == hoverMarker)
        return false;
    hoverItem = item;
    hoverMarker = marker;
    return true;
}

// Tests the areas in order: close, the two scope buttons, chips, timeline, list. A click that
// changes nothing outside the model, such as on a chip or the scope already active, returns the
// default action.
HistoryModel::Action HistoryModel::mouseDown (float x, float y)
{
    Action action;
    const float w = (float) width;
    if (x >= w - 30 && x < w - 10 && y >= 6 && y <= 25)
    {
        action.kind = Action::close;
        return action;
    }
    if (x >= w - 252 && x < w - 152 && y >= 7 && y <= 25)
    {
        if (allSongs)
            action = { Action::scope, false, {}, {} };
        return action;
    }
    if (x >= w - 148 && x < w - 48 && y >= 7 && y <= 25)
    {
        if (! allSongs)
            action = { Action::scope, true, {}, {} };
        return action;
    }

    if (! allSongs)
    {
        const int chips = visibleChipCount();
        // Runs up to and including chips because chip 0 comes on top of the lane chips.
        for (int k = 0; k <= chips; ++k)
        {
            const auto chip = chipBounds (k);
            if (y >= 28 && y <= 45 && x >= (float) chip.getX() && x < (float) chip.getRight())
            {
                const auto target = k == 0 ? juce::String() : laneNames[k - 1];
                // Clicking the active lane again removes the filter.
                laneFilter = laneFilter == target ? juce::String() : target;
                groupRowsByDay();
                scroll = 0.0f;
                return action;
            }
        }
        if (statRowCount() >= 2)
        {
            const int hit = markerHit (x, y);
            if (hit >= 0)
            {
                // The markers are built again from unchanged state, so the index from markerHit()
                // still fits.
                const auto& row = rows[(size_t) timelineMarkers()[(size_t) hit].rowIndex];
                scrollToItem (itemOfSha (row.sha));
                return { Action::pick, false, row.sha, row.path };
            }
            if (y >= 51 && y <= 84 && x > 13 && x < w - 14)
                return action;
        }
    }

    const int item = listHit (x, y);
    if (item < 0)
        return action;
    const auto& it = listItems[(size_t) item];
    // The banner returns a pick without a sha, which leads back to the working state, and only
    // when something is selected. Day headers and commits in the all-songs view do nothing.
    if (it.kind == ListItem::banner && currentSha.isNotEmpty())
        action.kind = Action::pick;
    else if (it.kind == ListItem::commit && ! allSongs)
        action = { Action::pick, false, rows[(size_t) it.rowIndex].sha, rows[(size_t) it.rowIndex].path };
    return action;
}

// Steps through the commits in list order, so rows hidden by the lane filter are skipped. True
// means the key was handled, even when the action stays at its default.
bool HistoryModel::arrowKey (int step, bool canPick, Action& action) const
{
    action = {};
    if (allSongs || ! canPick)
        return false;
    std::vector<int> commits;
    for (const auto& it : listItems)
        if (it.kind == ListItem::commit)
            commits.push_back (it.rowIndex);
    if (commits.empty())
        return false;

    int at = -1;
    if (currentSha.isNotEmpty())
        for (int i = 0; i < (int) commits.size() && at < 0; ++i)
            if (rows[(size_t) commits[(size_t) i]].sha == currentSha)
                at = i;

    // Down with no visible selection takes the first commit, and at the last one it stays put. Up
    // from the first commit, or from a selection the filter hides, picks the working state.
    int target = -1;
    if (step > 0)
        target = at < 0 ? 0 : (at + 1 < (int) commits.size() ? at + 1 : -1);
    else if (at > 0)
        target = at - 1;
    else if (at == 0 || currentSha.isNotEmpty())
        action.kind = Action::pick; // back to the working state

    if (target >= 0)
    {
        const auto& row = rows[(size_t) commits[(size_t) target]];
        action = { Action::pick, false, row.sha, row.path };
    }
    return true;
}

void HistoryModel::wheel (float deltaY)
{
    // A positive delta moves towards the top: 0.1 scrolls 11 px.
    scroll -= 110.0f * deltaY;
    clampScroll();
}
} // namespace mivodaw::takes

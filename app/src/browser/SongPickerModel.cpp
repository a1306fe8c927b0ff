/*
 * Builds the song picker's rows from a folder listing, places its panel and answers what its rows
 * hold. songPickerEntries makes the list that a SongPickerModel is built with; refilter then sorts
 * indices into that fixed list with songOrder, keeps those that match the search and chooses the
 * selected row. The row questions read that result, so there are no rows before the first
 * refilter, and a changed sortByDate takes effect at the next one.
 */
#include "browser/SongPickerModel.h"
#include "browser/SongFolder.h"
#include "song/MediaFiles.h"
#include <algorithm>

namespace mivodaw::browser
{
std::vector<SongEntry> songPickerEntries (const juce::File& songsFolder)
{
    std::vector<SongEntry> entries;
    // Five characters are the ".json" ending, so a name needs it again to lead back to its file. A
    // changedMs of 0 or less gives way to modifiedMs.
    for (const auto& e : listSongFolder (songsFolder))
        if (! e.fileName.startsWith ("_prop_") && ! isSidecarFileName (e.fileName))
            entries.push_back ({ e.fileName.dropLastCharacters (5), e.changedMs > 0 ? e.changedMs : e.modifiedMs });
    return entries;
}

bool songOrder (const SongEntry& a, const SongEntry& b, bool sortByDate)
{
    const bool dimA = isDimSongName (a.name), dimB = isDimSongName (b.name);
    if (dimA != dimB)
        return dimB;
    if (sortByDate && a.timeMs != b.timeMs)
        return a.timeMs > b.timeMs;
    return a.name.compareIgnoreCase (b.name) < 0;
}

juce::String songAgeText (juce::int64 t, juce::int64 now)
{
    if (t < 1)
        return {};
    const auto age = now - t;
    if (age < 90000)
        return "now";
    // Whole minutes count from 90 s on, so 90 s reads "1m" and "0m" can't appear.
    if (age < 3600000)
        return juce::String (age / 60000) + "m";
    if (age < 86400000)
        return juce::String (age / 3600000) + "h";
    if (age < 2592000000LL)
        return juce::String (age / 86400000) + "d";
    return juce::Time (t).formatted ("%d %b");
}

SongPickerLayout songPickerLayout (int W, int H, juce::Rectangle<int> anchor, int rows)
{
    SongPickerLayout L;
    if (W <= 0)
        return L;
    const int shown = juce::jlimit (4, 16, rows);
    const int h0 = shown * SongPickerModel::rowHeight + 56;
    // The panel hangs 4 below the anchor, moves up when it would pass the window's bottom, and
    // shrinks once it has reached 8. With H 200, the anchor's bottom at 40 and 10 rows, h0 is 296,
    // y is 8 and h is 184.
    int y = std::max (8, H - h0 - 8);
    y = std::min (y, anchor.getBottom() + 4);
    const int x = anchor.getX() < 8 ? 8 : std::min (anchor.getX(), std::max (8, W - 348));
    const int h = std::max (0, std::min (h0, H - y - 8));
    L.panel = { x, y, 340, h };
    const int inner = std::max (0, h - 16);
    const int rowH = std::min (inner, 26);
    const int gap = std::min (inner - rowH, 6);
    L.search = { x + 8, y + 8, 222, rowH };
    L.sortName = { x + 236, y + 8, 46, rowH };
    L.sortNew = { x + 286, y + 8, 46, rowH };
    L.list = { x + 8, y + 8 + rowH + gap, 324, inner - rowH - gap };
    return L;
}

//==============================================================================
SongPickerModel::SongPickerModel (std::vector<SongEntry> found, juce::String current)
    : songs (std::move (found)), currentSong (std::move (current))
{
}

void SongPickerModel::refilter (const juce::String& searchText)
{
    const auto filter = searchText.trim().toLowerCase();
    std::vector<int> order ((size_t) songs.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = (int) i;
    // Indices are sorted rather than songs, which is const; this also keeps the pointers given out
    // by rowEntry good for the model's lifetime.
    std::sort (order.begin(), order.end(), [this] (int a, int b) { return songOrder (songs[(size_t) a], songs[(size_t) b], sortByDate); });

    visible.clear();
    for (const int i : order)
        if (filter.isEmpty() || songs[(size_t) i].name.toLowerCase().contains (filter))
            visible.push_back (i);

    selectedRow = visible.empty() ? -1 : 0;
    if (filter.isEmpty())
        for (size_t r = 0; r < visible.size(); ++r)
            if (songs[(size_t) visible[r]].name == currentSong)
            {
                selectedRow = (int) r;
                break;
            }
}

const SongEntry* SongPickerModel::rowEntry (int row) const
{
    return juce::isPositiveAndBelow (row, rowCount()) ? &songs[(size_t) visible[(size_t) row]] : nullptr;
}

bool SongPickerModel::isOpenSong (int row) const
{
    const auto* e = rowEntry (row);
    return e != nullptr && e->name == currentSong;
}

int SongPickerModel::steppedRow (int selected, int step) const
{
    if (rowCount() == 0)
        return -1;
    return juce::jlimit (0, rowCount() - 1, selected + step);
}

std::optional<juce::String> SongPickerModel::pickOnReturn (int selected) const
{
    const auto* e = rowEntry (selected < 0 ? 0 : selected);
    if (e == nullptr)
        return std::nullopt;
    return e->name;
}
} // namespace mivodaw::browser

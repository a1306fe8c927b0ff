#pragma once
// The song picker's plain side: the songs found in the songs folder, their
// order (newest first or A-Z, scratch names last), the search filter, the
// selected row, the panel's layout under the song box, the age texts and the
// arrow keys. Message thread; times are milliseconds since 1970.
#include <juce_graphics/juce_graphics.h>
#include <optional>
#include <vector>

namespace mivodaw::browser
{
struct SongEntry
{
    juce::String name;   // the file name without its extension
    juce::int64 timeMs;  // created, else last modified
};

// The folder's *.json files (not descended into, links followed) in listing
// order, less pending proposals ("_prop_") and companion files.
std::vector<SongEntry> songPickerEntries (const juce::File& songsFolder);

// Names starting "_" or "." come last, dimmed.
inline bool isDimSongName (const juce::String& name) { return name.startsWith ("_") || name.startsWith ("."); }

// Row a before row b: plain names before dim ones; then, newest first when
// sorting by date and the times differ; then by name ignoring case.
bool songOrder (const SongEntry& a, const SongEntry& b, bool sortByDate);

// The age column: empty for no time; "now" under 90 s (or in the future);
// minutes, hours, days (truncated) up to 30 days; else "05 Mar".
juce::String songAgeText (juce::int64 timeMs, juce::int64 nowMs);

// Where the picker's parts go in a window of W x H, under the song box
// `anchor` (window coordinates), for `rows` visible rows.
struct SongPickerLayout
{
    juce::Rectangle<int> panel, search, sortName, sortNew, list;
};
SongPickerLayout songPickerLayout (int width, int height, juce::Rectangle<int> anchor, int rows);

class SongPickerModel
{
public:
    static constexpr int rowHeight = 24;

    SongPickerModel (std::vector<SongEntry> songs, juce::String currentSong);

    const std::vector<SongEntry> songs; // as found; never changes
    const juce::String currentSong;
    bool sortByDate = true;
    std::vector<int> visible; // indices into songs: the rows, sorted and filtered
    int selectedRow = -1;

    // The rows again for the search text (trimmed, any case, a substring of
    // the name), in the current order; the selection: row 0 while filtering,
    // else the open song's row (exact name), else row 0 (-1: no rows).
    void refilter (const juce::String& searchText);

    int rowCount() const noexcept { return (int) visible.size(); }
    // The entry of a row; null outside the rows.
    const SongEntry* rowEntry (int row) const;
    bool isOpenSong (int row) const;

    // Up (-1) or Down (+1) from the selected row (from -1 when none),
    // within the rows; -1 while there are none.
    int steppedRow (int selected, int step) const;

    // The name Return picks: the selected row, row 0 when none; none without rows.
    std::optional<juce::String> pickOnReturn (int selected) const;
};
} // namespace mivodaw::browser

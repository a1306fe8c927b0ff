#pragma once
// What the time machine shows and where, without painting: the rows grouped
// under day headers below the NOW banner, the lane chips and their filter,
// the timeline's markers of change mass, and what a click, a key or the
// wheel does. The panel paints this and fires its callbacks with the
// answers; the window reports the version on preview in `currentSha`.
#include "takes/SongHistory.h"
#include <juce_graphics/juce_graphics.h>

namespace mivodaw::takes
{
class HistoryModel
{
public:
    struct ListItem
    {
        enum Kind
        {
            banner = 0,
            dayHeader = 1,
            commit = 2
        };
        int kind = commit;
        int rowIndex = -1;
        int y = 0, height = 0;
        juce::String label;
    };

    struct TimelineMarker
    {
        int rowIndex = -1;
        float x = 0.0f, y = 0.0f;
        bool tick = false;
    };

    // What a click or a key asks of the window.
    struct Action
    {
        enum Kind
        {
            none,    // nothing (the panel may still repaint)
            close,   // onClose
            scope,   // onScope (allSongs)
            pick     // onPick (sha, path); two empty texts: back to the working state
        };
        Kind kind = none;
        bool allSongs = false;
        juce::String sha, path;
    };

    static constexpr int maxChips = 12;

    std::vector<HistoryStats> rows;
    std::vector<ListItem> listItems;
    juce::StringArray laneNames;
    juce::String songName, summary, laneFilter, currentSha;
    bool allSongs = false;
    int contentHeight = 4; // set only with each laying out of listItems
    int layoutSerial = 0;  // counts every new laying out of listItems
    int hoverItem = -1, hoverMarker = -1;
    float scroll = 0.0f;
    int width = 0, height = 0;
    HistoryClock clock = HistoryClock::system();

    void setSize (int w, int h);
    void setRows (std::vector<HistoryStats> newRows, const juce::String& song, bool allSongsView,
                  const juce::String& summaryLine, const juce::StringArray& lanes);
    void groupRowsByDay();

    int statRowCount() const;
    bool showsTimeline() const { return ! allSongs && statRowCount() >= 2; }
    int headerHeight() const;
    int visibleListHeight() const { return height - headerHeight() - 6; }
    juce::Rectangle<int> listArea() const { return { 8, headerHeight(), width - 16, visibleListHeight() }; }
    void clampScroll();
    void scrollToItem (int itemIndex);
    // The first commit item showing the row with this id, else -1.
    int itemOfSha (const juce::String& sha) const;

    int chipWidth (int chip) const;
    juce::Rectangle<int> chipBounds (int chip) const;
    int visibleChipCount() const;
    // Rows with stats that touched each lane, in lane order.
    std::vector<int> laneCounts() const;

    float timelineSpan() const { return (float) juce::jmax (0, width - 48); }
    std::vector<TimelineMarker> timelineMarkers() const;
    int markerHit (float x, float y) const;
    int listHit (float x, float y) const;

    // A this-song row's subject without the "accept proposal on <song>:"
    // style prefix; an empty or "(ui)" remainder says what the version was.
    static juce::String cleanSubject (const HistoryStats& row, const juce::String& songName);
    // "+2 -5", "+12", "-3"; empty when nothing was added or removed.
    static juce::String statsText (int added, int removed);
    // The age without its " ago".
    static juce::String shortAge (const juce::String& age) { return age.replace (" ago", ""); }
    // Whether any row is a commit the list shows.
    bool listsCommits() const;

    // The mouse moved: true when the hover changed (repaint).
    bool mouseMove (float x, float y);
    Action mouseDown (float x, float y);
    // Up (-1) or Down (+1): whether the key is handled, and what it picks.
    bool arrowKey (int step, bool canPick, Action& action) const;
    void wheel (float deltaY);
};
} // namespace mivodaw::takes

#pragma once
// The time machine: the song's versions newest first under the NOW banner
// and day headers, lane chips that filter them, a timeline of the change
// mass, and the scope pills. Where things lie and what a click, a key or
// the wheel does is the plain `HistoryModel`; this paints it and hands the
// answers to the window's hooks (preview a version or go back to now,
// switch scope, close).
#include "takes/HistoryModel.h"
#include "theme/Fonts.h"
#include "theme/Palette.h"
#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>
#include <map>
#include <vector>

class HistoryPanel : public juce::Component
{
public:
    HistoryPanel();

    // Two empty texts: back to the working state.
    std::function<void (const juce::String& sha, const juce::String& path)> onPick;
    std::function<void (bool allSongs)> onScope;
    std::function<void()> onClose;

    // The window's rows; the same song and scope keep the scroll and preview.
    void setRows (std::vector<mivodaw::takes::HistoryStats> rows, const juce::String& songName, bool allSongs,
                  const juce::String& summary, const juce::StringArray& laneNames);
    // The version on preview, as the window reports it (empty: the working state).
    void setCurrentSha (const juce::String& sha);

    mivodaw::takes::HistoryModel model;
    float pulsePhase = 0.0f;

    // A row's per-lane picture of what it added and removed, drawn once per
    // row and size and then only blitted; emptied with every setRows.
    juce::Image stripImage (const mivodaw::takes::HistoryStats& row, int width, int height);
    std::map<juce::String, juce::Image> stripCache;

    // The surface, header, pills and lane chips change only with the rows,
    // the filter, the scope or the size: one picture of them, drawn again
    // only then (the pulse repaints the list many times a second).
    struct ChromeKey
    {
        int width = 0, height = 0;
        float scale = 0.0f;
        int rowsSerial = 0;
        bool allSongs = false;
        juce::String laneFilter, songName, summary;
        juce::StringArray laneNames;
        bool operator== (const ChromeKey&) const;
    };
    ChromeKey chromeKey;
    juce::Image chrome;
    int chromeRenders = 0; // pictures made (tests)

    // Everything that stands still between the pulse's ticks (the chrome, the
    // timeline, the list with its cards, texts and strips, the hover marks)
    // as one more picture over the chrome, drawn again only when the rows,
    // the filter, the scope, the version on preview, the hover, the scroll
    // or the size change. Each paint blits it and draws the moving parts
    // over it: the current version's ring on the timeline and bars in its
    // row, the NOW banner's return button while previewing, and the sweep
    // of rows still waiting for the history tool.
    struct StillKey
    {
        int width = 0, height = 0;
        float scale = 0.0f;
        int rowsSerial = 0, hoverItem = -1, hoverMarker = -1;
        float scroll = 0.0f;
        bool allSongs = false;
        juce::String laneFilter, songName, summary, currentSha;
        juce::StringArray laneNames;
        int layoutSerial = 0; // the model's: the list items where they were, and their content height
    };
    StillKey stillKey;
    juce::Image still;
    int stillRenders = 0; // pictures made (tests)
    // Where the still picture left out the current version's timeline point
    // (rowIndex -1: none), for the moving pass to draw it.
    mivodaw::takes::HistoryModel::TimelineMarker stillCurrentMarker;
    bool stillCurrentHovered = false;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;
    // One tick of the window's pulse while shown: true when it repainted.
    bool pulseTick();
    bool keyPressed (const juce::KeyPress&) override;
    void resized() override;

private:
    void perform (const mivodaw::takes::HistoryModel::Action&);
    // Which part a painting pass draws: what stands still, or what moves.
    enum class Layer
    {
        still,
        moving
    };
    enum class StillState
    {
        current,    // the picture shows what the panel holds
        hoverMoved, // only the hovered row or timeline point differs
        stale
    };
    StillState stillState (float scale) const;
    juce::RectangleList<int> hoverAreas() const;
    void paintStill (juce::Graphics&);
    void updateChrome (float scale);
    void paintChromeLayers (juce::Graphics&);
    void paintHeader (juce::Graphics&);
    void paintChips (juce::Graphics&);
    void paintTimeline (juce::Graphics&, Layer);
    void paintTimelineMarker (juce::Graphics&, const mivodaw::takes::HistoryModel::TimelineMarker&, bool hovered, bool current);
    void paintRows (juce::Graphics&, Layer);
    void paintRow (juce::Graphics&, juce::Rectangle<int> bounds, int itemIndex, float spineX, Layer);
    void drawWorkingStateBanner (juce::Graphics&, juce::Rectangle<int> bounds, float spineX, Layer);
    void drawReturnButton (juce::Graphics&, juce::Rectangle<float> card);
    void paintStripBox (juce::Graphics&, juce::Rectangle<int> bounds, const mivodaw::takes::HistoryStats& row, bool current,
                        bool hovered, Layer);

    int rowsSerial = 0;

    JUCE_DECLARE_NON_COPYABLE (HistoryPanel)
};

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
    void paintChrome (juce::Graphics&);
    void paintChromeLayers (juce::Graphics&);
    void paintHeader (juce::Graphics&);
    void paintChips (juce::Graphics&);
    void paintTimeline (juce::Graphics&);
    void paintRows (juce::Graphics&);
    void paintRow (juce::Graphics&, juce::Rectangle<int> bounds, int itemIndex, float spineX);
    void drawWorkingStateBanner (juce::Graphics&, juce::Rectangle<int> bounds, float spineX);
    void paintStripBox (juce::Graphics&, juce::Rectangle<int> bounds, const mivodaw::takes::HistoryStats& row, bool current,
                        bool hovered);

    int rowsSerial = 0;

    JUCE_DECLARE_NON_COPYABLE (HistoryPanel)
};

#pragma once
// The time machine: every take of every song, newest first. Until the takes
// issue builds its rows, chips and painting, it is present with the hooks
// the window binds (preview a commit or go back to now, switch to all songs,
// close) and the fields the window's timer reads.
#include "theme/Fonts.h"
#include "theme/Palette.h"
#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>
#include <vector>

class HistoryPanel : public juce::Component
{
public:
    HistoryPanel() { setWantsKeyboardFocus (true); }

    // Two empty texts: back to the working state.
    std::function<void (const juce::String& sha, const juce::String& path)> onPick;
    std::function<void (bool allSongs)> onScope;
    std::function<void()> onClose;

    juce::String currentSha; // the commit on preview; empty: the working state
    bool allSongs = false;
    float pulsePhase = 0.0f;

    // Fed by the window's pulse while the panel shows: an animation clock (+1
    // a tick), and what makes it repaint its list: the loading flag it points
    // at (null: none), or, unless compact, a row not yet done.
    struct Row
    {
        bool done = false;
    };
    float animClock = 0.0f;
    const bool* loading = nullptr;
    bool compact = false;
    std::vector<Row> rows;
    juce::Rectangle<int> listArea;

    bool keyPressed (const juce::KeyPress& key) override
    {
        if (key != juce::KeyPress::escapeKey || ! onClose)
            return false;
        onClose();
        return true;
    }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (theme::base1);
        g.setColour (theme::textDim);
        g.setFont (theme::labelFont (9.5f));
        g.drawText ("TIME MACHINE", getLocalBounds().reduced (10, 6).removeFromTop (18), juce::Justification::centredLeft);
    }

private:
    JUCE_DECLARE_NON_COPYABLE (HistoryPanel)
};

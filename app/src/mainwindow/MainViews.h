#pragma once
// The window's main-area parts that the arrangement and the pages share: the
// ruler, navigator row, scroll bars and lane-height buttons of the
// arrangement, the mixer page and the docked mixer, the score page, the
// piano roll's back button and the Mix and Live view toggles, and the lane
// stack's height and fold state. MainComponent holds one of these as
// `views`; the layout pass (MainAreaLayout.h) places them.
#include "lanes/GroupBar.h"
#include "lanes/LaneStack.h"
#include "lanes/Ruler.h"
#include "mainwindow/MainAreaLayout.h"
#include "lanes/Navigator.h"
#include "mixer/MixerPanel.h"
#include "score/ScorePage.h"
#include <juce_gui_basics/juce_gui_basics.h>
#include <map>
#include <set>

namespace mainwindow
{
using LaneFamily = mivodaw::studio::LaneFamily;

struct MainViews
{
    // The canvas's ruler, navigator and scroll bars, the family headers and
    // the lane stack's height and fold state are the lane stack's (lanes/LaneStack.h).
    MainViews (mivodaw::studio::PanelContext& context, mivodaw::lanes::LaneStack& stack)
        : ruler (stack.ruler), navigator (stack.navigator), hScrollBar (stack.hScrollBar), vScrollBar (stack.vScrollBar), mixerPanel (context, false),
          mixDockPanel (context, true), scorePage (context), familyHeaders (stack.familyHeaders), laneScale (stack.laneScale),
          laneHeights (stack.laneHeights), laneFamilies (stack.laneFamilies), foldedFamilies (stack.foldedFamilies),
          laneHidden (stack.laneHidden)
    {
        liveViewButton.setTooltip ("performance view: launch loop slots live, quantised to the bar");
        mixerViewButton.setTooltip ("mixer view: faders, pans, live meters");
    }

    Ruler& ruler;
    mivodaw::Navigator& navigator;
    juce::ScrollBar& hScrollBar;
    juce::ScrollBar& vScrollBar;
    juce::Label songSummaryLabel;
    juce::TextButton shorterRowsButton { "-" }, fitRowsButton { "=" }, tallerRowsButton { "+" };
    juce::TextButton backButton { "< Back" };
    juce::TextButton mixerViewButton { "Mix" }, liveViewButton { "Live" };
    MixerPanel mixerPanel, mixDockPanel;
    mivodaw::ScorePage scorePage;
    juce::OwnedArray<GroupBar>& familyHeaders; // one per family, made by the group rebuild

    // The lane stack.
    float& laneScale;
    std::map<juce::String, int>& laneHeights; // per track name
    std::vector<LaneFamily>& laneFamilies;
    std::set<juce::String>& foldedFamilies;
    std::vector<bool>& laneHidden;
    juce::Rectangle<int> lanesRect, dropZoneRect;
    std::vector<std::pair<int, int>> laneSlices; // the visible slice each lane was last given
    MainAreaLayout area;                         // the last pass
};
} // namespace mainwindow

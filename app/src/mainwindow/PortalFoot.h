#pragma once
// The connector strip drawn as hardware: an XLR microphone socket with its
// lamp, a DB25 "bridges" connector, a sync block with a three-position knob
// and INT / LINK / CLK lamps, and a link lamp with the number of peers. The
// painting records the three hover areas the mouse handling tests. The window
// nests it as MainComponent::PortalFoot.
#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>

namespace mainwindow
{
class PortalFoot : public juce::Component
{
public:
    PortalFoot() = default;

    std::function<bool()> micLive;  // empty: false
    std::function<int()> syncMode;  // 0 INT, 1 LINK, 2 CLK; empty: 0
    std::function<int()> linkPeers; // negative when the link is off; empty: -1
    juce::String hoverArea;         // "mic", "bridges", "sync" or empty
    juce::Rectangle<float> micArea, bridgesArea, syncArea; // written by paint

    void paint (juce::Graphics&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;

    // The hover word for a local position.
    juce::String areaAt (juce::Point<float> position) const;

    // Whether the LINK section fits (drawn only when more than 40 of the budget is left).
    bool linkSectionShown() const { return linkShown; }

private:
    bool linkShown = false;
};
} // namespace mainwindow

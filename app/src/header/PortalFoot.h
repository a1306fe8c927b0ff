#pragma once
// The connector strip drawn as hardware: an XLR microphone socket with its
// lamp, a DB25 "bridges" connector, a sync block with a three-position knob
// and INT / LINK / CLK lamps, and a link lamp with the number of peers. The
// painting records the three hover areas the mouse handling tests. The header
// (HeaderBar) holds it.
#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>
#include <optional>

namespace header
{
class PortalFoot : public juce::Component, public juce::SettableTooltipClient, private juce::Timer
{
public:
    // Twice a second (the window's pulse calls follow() every fifteenth
    // tick) it repaints while shown and the mic light, the sync segment or
    // the peer count moved, so they follow the engine.
    PortalFoot();
    ~PortalFoot() override;

    std::function<void()> onMic;     // the mic socket was clicked
    std::function<void()> onBridges; // the bridges socket was clicked
    std::function<bool()> micHot;   // the voice mic is live; empty: false
    std::function<int()> syncMode;  // 0 INT, 1 LINK, 2 CLK; empty: 0
    std::function<int()> linkPeers; // negative when the link is off; empty: -1
    std::function<void (int)> setSyncMode; // chooses the sync source
    juce::String hoverSocket;        // "mic", "bridges", "sync" or empty
    juce::Rectangle<float> micRect, bridgesRect, syncRect; // written by paint

    void paint (juce::Graphics&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    // "mic" and "bridges" call their hooks; "sync" moves INT -> LINK -> CLK -> INT.
    void mouseUp (const juce::MouseEvent&) override;
    void releaseAt (juce::Point<float> position);

    // The hover word for a local position.
    juce::String areaAt (juce::Point<float> position) const;

    // Whether the LINK section fits (drawn only when more than 40 of the budget is left).
    bool linkSectionShown() const { return linkShown; }

    void follow();

private:
    void timerCallback() override { follow(); }
    bool linkShown = false;
    struct Shown
    {
        bool mic = false;
        int sync = 0, peers = -1;
        bool operator== (const Shown&) const = default;
    };
    Shown current() const;
    std::optional<Shown> painted; // what the last paint drew
};
} // namespace header

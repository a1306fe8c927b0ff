#pragma once
// The transparent, always-on-top overlay over the arrangement lanes. While the
// agent composes a take, while a take waits for review and while it is
// auditioned, every non-empty visible lane wears a breathing glass pane in the
// stage colour with a sparkle tab; panes that appear later zoom in and a stage
// change cross-fades the colour. A verdict flash ends a take: kept takes shrink,
// sink and fade in pink; accepted ones glow green under a sweeping light.
// The window fills the members and drives tick() from its 30 Hz timer.
#include <juce_gui_basics/juce_gui_basics.h>
#include <map>
#include <vector>

class GhostGlass : public juce::Component
{
public:
    GhostGlass();

    std::vector<juce::Rectangle<int>> panes;     // lane rectangles in the overlay's coordinates
    juce::StringArray paneNames;                 // one name per pane
    std::map<juce::String, juce::uint32> arrivedAt; // clock when each pane name first appeared
    int phase = 0;                               // 0 none, 1 composing, 2 pending, 3 auditioned
    int previousPhase = 0;
    juce::uint32 phaseChangedAtMs = 0;
    std::vector<juce::Rectangle<int>> verdictPanes; // panes of a running flash; empty when none
    juce::uint32 verdictStartMs = 0;
    int verdictDurationMs = 0;                   // 470 when accepted, else 380
    bool verdictAccepted = false;                // green sweep (true) or pink shrink (false)
    bool animate = false;                        // set by the owner's first tick

    void paint (juce::Graphics&) override;
    void paintVerdict (juce::Graphics&, float progress);

    // Starts a verdict flash on the current panes (not in snapshot mode, not
    // before the first tick, not without panes).
    void show (bool accepted);

    // One tick of the window's 30 Hz timer.
    void tick();

    static juce::Colour colourOf (int stage);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GhostGlass)
};

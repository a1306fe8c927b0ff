#pragma once
// The strip under the proposal deck that lists the take's items (one pill per
// changed track and one for the song settings) with a check mark each; a
// click holds an item back from the next KEEP or takes it in again, the wheel
// scrolls the strip sideways. The held-back set is the take's; the bar only
// shows it and reports clicks. Message thread.
#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>
#include <set>

class PropItemsBar : public juce::Component
{
public:
    PropItemsBar();
    ~PropItemsBar() override;

    std::function<void (int index)> onToggle;
    juce::StringArray items;                     // "<kind>|<label>", kind added, removed, changed or settings
    std::set<int> heldBack;                      // items held back from KEEP
    std::vector<juce::Rectangle<float>> itemAreas; // per item, from the last paint; empty: not drawn
    float scroll = 0.0f;                         // px
    float contentWidth = 0.0f;                   // all pills and gaps, from the last paint

    // The pill's text and colour of an item.
    static juce::String pillText (const juce::String& item);
    static juce::Colour pillColour (const juce::String& item, bool held);
    static float pillWidth (const juce::String& item);
    // The index under a point, or -1.
    int itemAt (juce::Point<float>) const;
    // The scroll after a wheel turn.
    float scrolledBy (const juce::MouseWheelDetails&) const;

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

private:
    JUCE_DECLARE_NON_COPYABLE (PropItemsBar)
};

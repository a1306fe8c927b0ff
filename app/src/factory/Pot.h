#pragma once
// The rotary control of the factory rack (every knob on a rack unit) and of the
// live deck's Q-LINK row. A pot owns no model value: callbacks read, write and
// format the value of whatever it is wired to. The factory panel nests it as
// FactoryPanel::Pot.
#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>

namespace factory
{
class Pot : public juce::Slider
{
public:
    Pot (const juce::String& title, juce::Colour colour, float minimum, float maximum, bool bipolar);
    ~Pot() override;

    std::function<float()> readValue;
    std::function<void (float)> writeValue;
    std::function<void()> onGrab;
    std::function<void()> onRelease;
    juce::String title;
    juce::Colour colour;
    bool bipolar = false;
    bool live = true;
    bool automated = false;
    bool handTouched = false; // a hand receipt names the parameter
    bool agentMarked = false; // the agent set the parameter in this song
    juce::uint32 capColour = 0; // 0 selects the default cap
    bool modulated = false;
    std::function<juce::String()> valueText; // empty or empty text: the printed value

    // The readout text: valueText's text when non-empty, else the value with two
    // decimals for ranges up to 20 wide and none for wider ranges.
    juce::String readoutText() const;

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

private:
    void valueChangeAction();
    // The whole picture at a value, its origin at the pot's top-left.
    void paintPicture (juce::Graphics&, float proportion, const juce::String& text) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Pot)
};

// The value of a slider printed with two decimals when its range spans at most
// 20, else as a whole number.
juce::String printedValue (double value, double minimum, double maximum);
} // namespace factory

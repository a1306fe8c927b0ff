#pragma once
// The header's status text: a label that counts the changes of its text, so
// that whoever shows the text elsewhere can tell it moved without reading it
// (a read copies the text out of the label's value).
#include <juce_gui_basics/juce_gui_basics.h>

namespace header
{
class StatusLabel : public juce::Label
{
public:
    // Grows by one whenever the text changes, by whatever route.
    int changes() const noexcept { return changeCount; }

protected:
    void textWasChanged() override
    {
        ++changeCount;
        juce::Label::textWasChanged();
    }

private:
    int changeCount = 0;
};
} // namespace header

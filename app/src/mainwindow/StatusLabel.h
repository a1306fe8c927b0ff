#pragma once
// The header's status text: a label that counts the changes of its text, so
// that whoever shows the text elsewhere can tell it moved without reading it
// (a read copies the text out of the label's value). A text too long for the
// line is never lost to the cut: the label's tooltip holds it whole.
#include <juce_gui_basics/juce_gui_basics.h>

namespace mainwindow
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
        setTooltip (getText());
        juce::Label::textWasChanged();
    }

private:
    int changeCount = 0;
};
} // namespace mainwindow

#pragma once
// The settings plate over the whole window. A stub until the commands issue
// builds it; the window lays it out and keeps it hidden.
#include "studio/PanelContext.h"
#include <juce_gui_basics/juce_gui_basics.h>

class SettingsVault : public juce::Component
{
public:
    explicit SettingsVault (mivodaw::studio::PanelContext&);
    ~SettingsVault() override;

    std::function<void()> onClose;    // The plate's rows (the "Settings" menu's items), refreshed on every open.
    std::function<juce::StringArray()> rowsHook;
    juce::StringArray rows;

    void paint (juce::Graphics&) override;

private:
    mivodaw::studio::PanelContext& context;

    JUCE_DECLARE_NON_COPYABLE (SettingsVault)
};

#include "commands/SettingsVault.h"
#include "theme/Painters.h"

SettingsVault::SettingsVault (mivodaw::studio::PanelContext& c) : context (c)
{
    setWantsKeyboardFocus (true);
}

SettingsVault::~SettingsVault() = default;

void SettingsVault::paint (juce::Graphics& g) { theme::drawPanelName (g, getLocalBounds().withSizeKeepingCentre (360, 120), "SettingsVault"); }

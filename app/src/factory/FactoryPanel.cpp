#include "factory/FactoryPanel.h"
#include "theme/Painters.h"

FactoryPanel::FactoryPanel (mivodaw::studio::PanelContext& c) : context (c) {}
FactoryPanel::~FactoryPanel() = default;

void FactoryPanel::rememberPotStates() { ++rememberCount; }

void FactoryPanel::rebuild()
{
    ++rebuildCount;
    built = true;
    repaint();
}

void FactoryPanel::paint (juce::Graphics& g)
{
    theme::drawPanelName (g, getLocalBounds(), "FactoryPanel",
                          song != nullptr ? juce::String ((int) song->tracks.size()) + " devices" : juce::String());
}

#include "factory/FactoryPanel.h"
#include "theme/Painters.h"

FactoryPanel::FactoryPanel (mivodaw::studio::PanelContext& c) : context (c) {}
FactoryPanel::~FactoryPanel() = default;

void FactoryPanel::rememberPotStates() { ++rememberCount; }

void FactoryPanel::rebuild()
{
    ++rebuildCount;
    built = true;
    collectTouchedPots();
    repaint();
}

void FactoryPanel::collectTouchedPots()
{
    touchedPots.clear();
    if (! receiptsFile || ! songName || ! readTouchedPots)
        return;
    const auto name = songName();
    if (name.isNotEmpty())
        touchedPots = readTouchedPots (receiptsFile(), name);
}

void FactoryPanel::paint (juce::Graphics& g)
{
    theme::drawPanelName (g, *this, picture, "FactoryPanel",
                          song != nullptr ? juce::String ((int) song->tracks.size()) + " devices" : juce::String());
}

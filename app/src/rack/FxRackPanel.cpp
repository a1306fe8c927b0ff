#include "rack/FxRackPanel.h"
#include "theme/Painters.h"

FxRackPanel::FxRackPanel (mivodaw::studio::PanelContext& c) : context (c) {}
FxRackPanel::~FxRackPanel() = default;

void FxRackPanel::showMaster()
{
    targetName = "MASTER";
    targetTrack = -1;
}

void FxRackPanel::rebuildModules()
{
    ++rebuildCount;
    repaint();
}

void FxRackPanel::paint (juce::Graphics& g) { theme::drawPanelName (g, getLocalBounds(), "FxRackPanel", targetName); }

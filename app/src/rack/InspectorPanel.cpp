#include "rack/InspectorPanel.h"
#include "theme/Painters.h"

InspectorPanel::InspectorPanel (mivodaw::studio::PanelContext& c) : context (c)
{
    setWantsKeyboardFocus (false);
}

InspectorPanel::~InspectorPanel() = default;

void InspectorPanel::forgetEngine()
{
    cachedParameters.clear();
    selectedIndex = -1;
    cachedText.clear();
    frameCounter = 999;
}

void InspectorPanel::paint (juce::Graphics& g) { theme::drawPanelName (g, getLocalBounds(), "InspectorPanel"); }

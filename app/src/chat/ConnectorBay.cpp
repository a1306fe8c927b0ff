#include "chat/ConnectorBay.h"
#include "theme/Painters.h"

ConnectorBay::ConnectorBay (mivodaw::studio::PanelContext& c) : context (c)
{
    setWantsKeyboardFocus (true);
}

ConnectorBay::~ConnectorBay() = default;

void ConnectorBay::paint (juce::Graphics& g) { theme::drawPanelName (g, getLocalBounds().withSizeKeepingCentre (360, 120), "ConnectorBay"); }

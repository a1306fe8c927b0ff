#include "lanes/LiveGrid.h"
#include "theme/Painters.h"

LiveGrid::LiveGrid (mivodaw::studio::PanelContext& c) : context (c) {}
LiveGrid::~LiveGrid() = default;

void LiveGrid::commitPerformance (double) { recorded.clear(); }

void LiveGrid::paint (juce::Graphics& g) { theme::drawPanelName (g, getLocalBounds(), "LiveGrid"); }

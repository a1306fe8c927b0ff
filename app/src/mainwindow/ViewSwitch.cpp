/*
 * Paints only through a shared theme helper, given its bounds and name.
 */
#include "mainwindow/ViewSwitch.h"
#include "theme/Painters.h"

ViewSwitch::ViewSwitch() = default;
ViewSwitch::~ViewSwitch() = default;

void ViewSwitch::paint (juce::Graphics& g) { theme::drawPanelName (g, getLocalBounds(), "ViewSwitch"); }

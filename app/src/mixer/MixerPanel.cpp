#include "mixer/MixerPanel.h"
#include "theme/Painters.h"

MixerPanel::MixerPanel (mivodaw::studio::PanelContext& c, bool d) : docked (d), context (c) {}

MixerPanel::~MixerPanel() = default;

void MixerPanel::paint (juce::Graphics& g)
{
    theme::drawPanelName (g, *this, picture, "MixerPanel", docked ? "docked" : juce::String());
}

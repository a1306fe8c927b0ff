#include "ears/HearStrip.h"
#include "theme/Painters.h"

namespace mivodaw
{
HearStrip::HearStrip (studio::PanelContext& c) : context (c) {}
HearStrip::~HearStrip() = default;

void HearStrip::request (const juce::File& audio, const juce::String& label, const juce::File& root, double bpm)
{
    if (! audio.existsAsFile())
        return;

    lastRequest = { audio, label, root, bpm };
    ++requestCount;
    repaint();
}

void HearStrip::paint (juce::Graphics& g) { theme::drawPanelName (g, *this, picture, "HearStrip", lastRequest.label); }
} // namespace mivodaw

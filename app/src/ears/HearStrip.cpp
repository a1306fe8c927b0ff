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
    lastRenderRequest = {};
    ++requestCount;
    repaint();
}

void HearStrip::requestRender (const juce::File& songFile, const juce::String& label, const juce::File& root, double bpm)
{
    if (! songFile.existsAsFile())
        return;

    lastRenderRequest = { songFile, label, root, bpm };
    lastRequest = { {}, label, root, bpm };
    ++requestCount;
    repaint();
}

void HearStrip::paint (juce::Graphics& g) { theme::drawPanelName (g, *this, picture, "HearStrip", lastRequest.label); }
} // namespace mivodaw

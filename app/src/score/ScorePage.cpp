#include "score/ScorePage.h"
#include "theme/Painters.h"

namespace mivodaw
{
ScorePage::ScorePage (studio::PanelContext& c) : context (c) {}

ScorePage::~ScorePage() = default;

void ScorePage::publishSelection() { ++publishCount; }

void ScorePage::paint (juce::Graphics& g)
{
    theme::drawPanelName (g, *this, picture, "ScorePage",
                          takeMode ? juce::String ("take mode") : juce::String());
}
} // namespace mivodaw

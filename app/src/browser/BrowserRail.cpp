#include "browser/BrowserRail.h"
#include "theme/Fonts.h"
#include "theme/Palette.h"

void BrowserRail::paint (juce::Graphics& g)
{
    g.fillAll (theme::base2);
    g.setColour (theme::base0.withAlpha (0.5f));
    g.drawRect (getLocalBounds().reduced (1), 1);
    g.setFont (theme::uiFont (11.0f));
    auto area = getLocalBounds().reduced (8);
    for (size_t i = 0; i < rows.size() && area.getHeight() >= 18; ++i)
    {
        g.setColour ((int) i == pointedRow ? theme::text : theme::textDim);
        g.drawText (rows[i].id, area.removeFromTop (18), juce::Justification::centredLeft, true);
    }
}

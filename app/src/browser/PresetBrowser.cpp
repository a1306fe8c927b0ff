#include "browser/PresetBrowser.h"
#include "theme/Fonts.h"
#include "theme/Palette.h"

namespace mivodaw
{
PresetBrowser::PresetBrowser()
{
    searchBox.setTextToShowWhenEmpty (searchHint, juce::Colours::white.withAlpha (0.35f));
    searchBox.setFont (theme::uiFont (12.0f));
    addAndMakeVisible (searchBox);
}

void PresetBrowser::resized() { searchBox.setBounds (getLocalBounds().reduced (6).removeFromTop (26)); }

void PresetBrowser::paint (juce::Graphics& g)
{
    g.fillAll (theme::base2);
    g.setColour (theme::textDim);
    g.setFont (theme::uiFont (11.0f));
    auto rows = getLocalBounds().reduced (8).withTrimmedTop (30);
    for (const auto& e : entries)
    {
        if (rows.getHeight() < 18)
            break;
        g.drawText (e.name + "  " + e.category, rows.removeFromTop (18), juce::Justification::centredLeft, true);
    }
}
} // namespace mivodaw

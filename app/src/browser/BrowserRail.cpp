#include "browser/BrowserRail.h"
#include "theme/Fonts.h"
#include "theme/Palette.h"

void BrowserRail::rebuildRows()
{
    std::erase_if (rows, [] (const Row& r) { return r.section == "PROJECTS"; });
    for (const auto& name : projects)
        rows.push_back ({ "PROJECTS", name });
    if (pointedRow >= (int) rows.size())
        pointedRow = -1;
    repaint();
}

void BrowserRail::paint (juce::Graphics& g)
{
    g.fillAll (theme::base2);
    g.setColour (theme::base0.withAlpha (0.5f));
    g.drawRect (getLocalBounds().reduced (1), 1);
    g.setFont (theme::uiFont (11.0f));
    auto area = getLocalBounds().reduced (8);
    for (size_t i = 0; i < rows.size() && area.getHeight() >= 18; ++i)
    {
        const auto& row = rows[i];
        auto line = area.removeFromTop (18);
        const bool open = row.section == "PROJECTS" && row.id == currentSong;
        g.setColour ((int) i == pointedRow ? theme::text : open ? theme::accent : theme::textDim);
        const auto label = row.section == "PROJECTS" && projectLabels.count (row.id) > 0 ? projectLabels.at (row.id) : juce::String();
        if (label.isNotEmpty())
        {
            g.drawText (label, line.removeFromRight (std::min (line.getWidth() / 2, 64)), juce::Justification::centredRight, true);
            g.setColour ((int) i == pointedRow ? theme::text : open ? theme::accent : theme::textDim);
        }
        g.drawText (row.id, line, juce::Justification::centredLeft, true);
    }
}

#include "commands/PaletteDrop.h"
#include "theme/Fonts.h"
#include "theme/Palette.h"

PaletteDrop::PaletteDrop()
{
    setWantsKeyboardFocus (false);
    setMouseClickGrabsKeyboardFocus (false);
}

int PaletteDrop::rowAt (int y) const
{
    if (y < -1)
        return -1;
    const int row = (y - firstRowY) / rowHeight; // truncates toward zero: the band above row 0 is row 0
    return row < (int) rows.size() ? row : -1;
}

void PaletteDrop::paint (juce::Graphics& g)
{
    const auto area = getLocalBounds().toFloat();
    g.setColour (theme::base4.withAlpha (0.97f));
    g.fillRoundedRectangle (area, 10.0f);
    g.setColour (juce::Colours::white.withAlpha (0.08f));
    g.drawRoundedRectangle (area.reduced (0.5f), 10.0f, 1.0f);

    g.setColour (theme::accent.withAlpha (0.55f));
    g.fillRect (10.0f, 7.0f, 2.0f, 7.0f);
    g.setColour (theme::textFaint);
    g.setFont (theme::labelFont (7.5f));
    g.drawText ("COMMAND", 17, 0, 120, 21, juce::Justification::centredLeft, false);
    g.drawText (juce::String ((int) rows.size()) + " OF " + juce::String (verbCount) + " VERBS", 0, 0, getWidth() - 11, 21,
                juce::Justification::centredRight, false);

    for (int i = 0; i < (int) rows.size(); ++i)
    {
        const auto& row = rows[(size_t) i];
        const juce::Rectangle<float> box (5.0f, (float) (firstRowY + i * rowHeight), (float) getWidth() - 10.0f, 24.0f);
        if (i == selectedRow)
        {
            g.setColour (theme::accent.withAlpha (0.14f));
            g.fillRoundedRectangle (box, 6.0f);
            g.setColour (theme::accent.withAlpha (row.enabled ? 0.9f : 0.35f));
            g.fillRoundedRectangle (box.getX() + 4.0f, box.getCentreY() - 6.0f, 3.0f, 12.0f, 1.5f);
        }
        else if (i == hoverRow)
        {
            g.setColour (juce::Colours::white.withAlpha (0.045f));
            g.fillRoundedRectangle (box, 6.0f);
        }
        auto text = box.withTrimmedLeft (25.0f).withTrimmedRight (8.0f);
        if (row.keyText.isNotEmpty())
        {
            g.setFont (theme::monoFont (9.5f));
            g.setColour (theme::textDim.withMultipliedAlpha (row.enabled ? 1.0f : 0.5f));
            g.drawText (row.keyText, text, juce::Justification::centredRight, false);
        }
        g.setFont (theme::uiFont (12.5f));
        g.setColour (row.enabled ? theme::text : theme::textFaint.withAlpha (0.6f));
        g.drawText (row.label, text, juce::Justification::centredLeft, true);
    }
}

void PaletteDrop::mouseDown (const juce::MouseEvent& e)
{
    const int row = rowAt (e.y);
    if (row >= 0 && onRowClick)
        onRowClick (row);
}

void PaletteDrop::mouseMove (const juce::MouseEvent& e)
{
    const int row = rowAt (e.y);
    if (row != hoverRow)
    {
        hoverRow = row;
        repaint();
    }
}

void PaletteDrop::mouseExit (const juce::MouseEvent&)
{
    hoverRow = -1;
    repaint();
}

/*
 * Paints the rows it is given and turns mouse positions into row numbers. The owner fills the
 * public fields and must repaint after changing them; only a hover change repaints from here.
 * Painting and rowAt share firstRowY and rowHeight, so what is drawn and what is hit stay aligned.
 * A press goes out through onRowClick and leaves selectedRow alone.
 */
#include "commands/PaletteDrop.h"
#include "theme/Fonts.h"
#include "theme/Palette.h"

PaletteDrop::PaletteDrop()
{
    // The prompt keeps the keyboard while the drop is shown or clicked, so typing goes on
    // undisturbed.
    setWantsKeyboardFocus (false);
    setMouseClickGrabsKeyboardFocus (false);
}

int PaletteDrop::rowAt (int y) const
{
    if (y < -1)
        return -1;
    // At y 10 the result is -14 / 26 = 0, at y 50 it is 1. With three rows, y 102 gives 3, which
    // is past the end and becomes -1; an empty list gives -1 for the same reason.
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

    // The header band: what it lists and how many of how many.
    g.setColour (theme::accent.withAlpha (0.55f));
    g.fillRect (10.0f, 7.0f, 2.0f, 7.0f);
    g.setColour (theme::textFaint);
    g.setFont (theme::labelFont (7.5f).withExtraKerningFactor (0.09f));
    g.drawText ("COMMAND", 17, 0, 120, 21, juce::Justification::centredLeft, false);
    g.setColour (theme::textFaint.withMultipliedAlpha (0.7f));
    g.setFont (theme::labelFont (7.0f).withExtraKerningFactor (0.09f));
    // The first number is the rows listed, the second the total the owner set in verbCount.
    g.drawText (juce::String ((int) rows.size()) + " OF " + juce::String (verbCount) + " VERBS", 0, 0, getWidth() - 11, 21,
                juce::Justification::centredRight, false);
    g.setColour (juce::Colours::white.withAlpha (0.05f));
    g.fillRect (8.0f, 21.0f, area.getWidth() - 16.0f, 1.0f);

    for (int i = 0; i < (int) rows.size(); ++i)
    {
        const auto& row = rows[(size_t) i];
        // The box is 24 px high in a 26 px step; the 2 px gap below it still belongs to this row
        // in rowAt.
        const juce::Rectangle<float> box (5.0f, (float) (firstRowY + i * rowHeight), (float) getWidth() - 10.0f, 24.0f);
        // Selection is tested first, so a row that is both selected and hovered looks selected.
        if (i == selectedRow)
        {
            g.setColour (theme::accent.withAlpha (0.14f));
            g.fillRoundedRectangle (box, 6.0f);
            g.setColour (theme::accent.withAlpha (0.35f));
            g.drawRoundedRectangle (box, 6.0f, 1.0f);
            g.setColour (theme::accent.withAlpha (row.enabled ? 0.9f : 0.35f));
            g.fillRoundedRectangle (box.getX() + 4.0f, box.getCentreY() - 6.0f, 3.0f, 12.0f, 1.5f);
        }
        else if (i == hoverRow)
        {
            g.setColour (juce::Colours::white.withAlpha (0.045f));
            g.fillRoundedRectangle (box, 6.0f);
        }

        // `right` is the edge still free for the next piece, moving left as the key cap and the
        // section are placed. In a drop 400 wide it starts at 389; a cap 30 wide takes 359 to 389
        // and leaves 351.
        auto right = box.getRight() - 6.0f;
        if (row.keyText.isNotEmpty())
        {
            // The key as a key cap at the right edge.
            const auto font = theme::monoFont (9.5f);
            const float w = theme::textWidth (font, row.keyText) + 10.0f;
            const juce::Rectangle<float> cap (right - w, box.getCentreY() - 8.0f, w, 16.0f);
            g.setColour (theme::base0.withAlpha (row.enabled ? 0.85f : 0.45f));
            g.fillRoundedRectangle (cap, 4.0f);
            g.setColour (juce::Colours::white.withAlpha (0.08f));
            g.drawRoundedRectangle (cap, 4.0f, 1.0f);
            g.setFont (font);
            g.setColour (theme::textDim.withMultipliedAlpha (row.enabled ? 1.0f : 0.5f));
            g.drawText (row.keyText, cap, juce::Justification::centred, false);
            right = cap.getX() - 8.0f;
        }
        // Below 370 px the section is left out to make room for the label, so a drop at the
        // minimum width of 330 shows none.
        if (row.section.isNotEmpty() && getWidth() > 369)
        {
            const auto font = theme::labelFont (7.0f).withExtraKerningFactor (0.09f);
            const auto text = row.section.toUpperCase();
            const float w = theme::textWidth (font, text) + 2.0f;
            g.setFont (font);
            g.setColour (theme::textFaint.withMultipliedAlpha (row.enabled ? 0.75f : 0.4f));
            g.drawText (text, juce::Rectangle<float> (right - w, box.getY(), w, box.getHeight()), juce::Justification::centredRight, false);
            right -= w + 8.0f;
        }

        // The label, the matched letters bold and violet.
        const float labelX = 30.0f;
        // At least 40 px wide, so the area never turns negative when the pieces on the right take
        // up the row.
        const auto labelArea = juce::Rectangle<float> (labelX, box.getY(), juce::jmax (40.0f, right - labelX), box.getHeight());
        const auto plain = theme::uiFont (12.5f), bold = theme::uiFontBold (12.5f);
        const auto plainColour = row.enabled ? theme::text : theme::textFaint.withAlpha (0.6f);
        const auto matchColour = theme::violet.withMultipliedAlpha (row.enabled ? 1.0f : 0.5f);
        juce::AttributedString label;
        label.setJustification (juce::Justification::centredLeft);
        label.setWordWrap (juce::AttributedString::none);
        // Tests one index against all ranges, so overlapping or unsorted ranges need no merging
        // first.
        const auto matchedAt = [&row] (int index)
        {
            for (const auto& r : row.matched)
                if (r.contains (index))
                    return true;
            return false;
        };
        // Appends the label in runs of equal matched state. "export stems" with the ranges 0 to 2
        // and 7 to 9 gives "ex", "port ", "st", "ems". `end` starts at c + 1, so each pass moves
        // on.
        for (int c = 0; c < row.label.length();)
        {
            const bool matched = matchedAt (c);
            int end = c + 1;
            while (end < row.label.length() && matchedAt (end) == matched)
                ++end;
            label.append (row.label.substring (c, end), matched ? bold : plain, matched ? matchColour : plainColour);
            c = end;
        }
        {
            // A long label stops at the section text or the key cap.
            juce::Graphics::ScopedSaveState clip (g);
            // The saved state ends with this block, so the clip does not carry over to the next
            // row or the footer.
            g.reduceClipRegion (labelArea.toNearestInt());
            label.draw (g, labelArea);
        }
    }

    // The footer: how to drive it.
    const float footer = area.getHeight() - 16.0f;
    // heightFor leaves room for this band: three rows give a height of 121, so the line sits at
    // 105, 3 px below the last row's end at 102.
    g.setColour (juce::Colours::white.withAlpha (0.05f));
    g.fillRect (8.0f, footer, area.getWidth() - 16.0f, 1.0f);
    g.setColour (theme::textFaint.withMultipliedAlpha (0.8f));
    g.setFont (theme::labelFont (7.0f));
    g.drawText ("ARROWS CHOOSE  -  ENTER RUNS  -  ESC CLOSES", juce::Rectangle<float> (0.0f, footer + 1.0f, area.getWidth(), 15.0f),
                juce::Justification::centred, false);
}

void PaletteDrop::mouseDown (const juce::MouseEvent& e)
{
    // A press in the header band counts as row 0; one in the footer gives -1 and is ignored.
    const int row = rowAt (e.y);
    if (row >= 0 && onRowClick)
        onRowClick (row);
}

void PaletteDrop::mouseMove (const juce::MouseEvent& e)
{
    const int row = rowAt (e.y);
    // Mouse moves come in quick succession, so only a change of row causes a repaint.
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

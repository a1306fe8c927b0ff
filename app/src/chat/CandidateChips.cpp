/*
 * Draws a question with a row of chips and reports the first chip clicked. Painting and clicking
 * both run the same layout first, so the hit areas match what is drawn. The picked flag then turns
 * off both the highlight and further clicks.
 */
#include "chat/CandidateChips.h"
#include "theme/Fonts.h"
#include "theme/Palette.h"

juce::String CandidateChips::headerText() const
{
    return "which one? (\"" + query + "\" matched several)";
}

juce::String CandidateChips::chipLabel (const Candidate& c)
{
    return c.track + juce::String::formatted ("  %.1f", c.score);
}

void CandidateChips::layoutChips()
{
    // Chips stand in one row without wrapping: a label 60 px wide makes a chip of 82, and the next
    // starts at 90.
    const auto font = theme::fontOf (12.0f);
    float x = 0.0f;
    for (auto& c : candidates)
    {
        const float w = theme::textWidth (font, chipLabel (c)) + 22.0f;
        c.area = { x, 20.0f, w, 22.0f };
        x += w + 8.0f;
    }
}

void CandidateChips::paint (juce::Graphics& g)
{
    const auto b = getLocalBounds();
    g.setColour (theme::textDim);
    g.setFont (theme::fontOf (11.0f));
    g.drawText (headerText(), b.withHeight (std::min (b.getHeight(), 16)), juce::Justification::centredLeft, true);

    layoutChips();
    const auto font = theme::fontOf (12.0f);
    for (const auto& c : candidates)
    {
        const bool over = c.area.contains (mouse);
        g.setColour (picked ? theme::base4.withAlpha (0.18f) : theme::lilac.withAlpha (over ? 0.35f : 0.18f));
        g.fillRoundedRectangle (c.area, 11.0f);
        g.setColour (picked ? theme::textFaint : theme::lilac);
        g.drawRoundedRectangle (c.area.reduced (0.5f), 11.0f, 1.0f);
        g.setColour (picked ? theme::textFaint : theme::text);
        g.setFont (font);
        g.drawText (chipLabel (c), c.area, juce::Justification::centred, true);
    }
}

void CandidateChips::mouseDown (const juce::MouseEvent& e)
{
    if (picked)
        return;
    layoutChips();
    for (const auto& c : candidates)
        if (c.area.contains (e.position))
        {
            // The copy stays valid if the callback replaces the candidates, and setting picked
            // first makes a click arriving during the callback do nothing.
            const auto chosen = c;
            picked = true;
            repaint();
            if (onPick)
                onPick (chosen);
            return;
        }
}

void CandidateChips::mouseMove (const juce::MouseEvent& e)
{
    mouse = e.position;
    repaint();
}

void CandidateChips::mouseExit (const juce::MouseEvent&)
{
    // Chips start at x 0 and y 20, so this point hits none.
    mouse = { -1.0f, -1.0f };
    repaint();
}

/*
 * Draws a row of six equal segments, lights the current one and turns pointer positions into
 * segment numbers. A press is only reported through onPick; nothing here stores a new view. The
 * highlight moves once currentIndex answers differently and timerCallback sees it. Painting, hit
 * testing and the label lookups share the order of one table, whose positions are the view
 * numbers.
 */
#include "header/ViewSwitch.h"
#include "theme/Fonts.h"
#include "theme/Palette.h"

namespace
{
struct Segment
{
    const char* label;
    const char* tip;
};
// The order must agree with the numbers viewIndexFor returns, and the count of six is repeated in
// segmentAt, labelOf, tooltipOf and paint.
const Segment segments[6] = {
    { "AGENT", "AGENT - chat-first producer page  -  F4" },
    { "ARRANGE", "ARRANGE - the timeline canvas  -  F5" },
    { "SCORE", "SCORE - engraved notation editor  -  F8" },
    { "MIX", "MIX - the console desk  -  F6" },
    { "LIVE", "LIVE - session launcher grid  -  F7" },
    { "FACTORY", "FACTORY - the whole song as a machined rack  -  F9" },
};

juce::Colour accentOf (int index) { return index == 0 ? theme::lilac : theme::accent; }
} // namespace

ViewSwitch::ViewSwitch() = default;
ViewSwitch::~ViewSwitch() { stopTimer(); }

int ViewSwitch::segmentAt (float x, float width)
{
    const float segment = width / 6.0f;
    // Catches a zero width before the division, as in a switch not yet laid out.
    if (! (segment > 0.0f))
        return 0;
    const float s = x / segment;
    // The range is tested as a float first, so a far-off x never reaches the int cast. With width
    // 600, x = 250 gives s = 2.5 and segment 2; x = 600 gives 6.0 and segment 5.
    return s >= 5.0f ? 5 : s < 0.0f ? 0 : juce::jlimit (0, 5, (int) s);
}

juce::String ViewSwitch::labelOf (int index) { return index >= 0 && index < 6 ? segments[index].label : ""; }
juce::String ViewSwitch::tooltipOf (int index) { return index >= 0 && index < 6 ? segments[index].tip : ""; }

int ViewSwitch::viewIndexFor (bool stageShown, bool factory, bool score, bool live, bool mixer)
{
    // The first true flag from the left decides: factory and mixer together give 5, and no flag at
    // all gives 1.
    return stageShown ? 0 : factory ? 5 : score ? 2 : live ? 4 : mixer ? 3 : 1;
}

void ViewSwitch::mouseMove (const juce::MouseEvent& e)
{
    const int s = segmentAt (e.position.x, (float) getWidth());
    // Repaints on crossing into another segment, not on every pixel of movement.
    if (s != hoverIndex)
    {
        hoverIndex = s;
        repaint();
    }
}

void ViewSwitch::mouseExit (const juce::MouseEvent&)
{
    hoverIndex = -1;
    repaint();
}

void ViewSwitch::mouseDown (const juce::MouseEvent& e)
{
    if (onPick)
        onPick (segmentAt (e.position.x, (float) getWidth()));
}

// With the pointer outside, hoverIndex is -1 and the text is empty.
juce::String ViewSwitch::getTooltip() { return tooltipOf (hoverIndex); }

void ViewSwitch::timerCallback()
{
    const int i = currentIndex ? currentIndex() : 0;
    // shownIndex serves only to notice a change, since paint asks currentIndex itself. It starts
    // at -1, so the first poll with a valid view repaints.
    if (i != shownIndex)
    {
        shownIndex = i;
        repaint();
    }
}

void ViewSwitch::paint (juce::Graphics& g)
{
    const auto body = getLocalBounds().toFloat().reduced (1.0f);
    const auto white = juce::Colours::white.withAlpha (0.055f);
    g.setColour (white);
    g.fillRoundedRectangle (body, 8.0f);
    g.drawRoundedRectangle (body.reduced (0.5f), 8.0f, 1.0f);

    const int current = currentIndex ? currentIndex() : 1;
    const float w = body.getWidth() / 6.0f;
    const auto font = theme::labelFont (10.0f);
    for (int n = 0; n < 6; ++n)
    {
        const juce::Rectangle<float> slice (body.getX() + (float) n * w, body.getY(), w, body.getHeight());
        // Leaves 2 px on each side: a switch 602 wide has slices of 100 and cells of 96.
        const auto cell = slice.reduced (2.0f).withWidth (std::max (0.0f, w - 4.0f));
        const auto accent = accentOf (n);
        const bool hovered = n == hoverIndex;
        juce::Colour label;
        // An index outside 0..5 matches no segment, so none is lit.
        if (n == current)
        {
            g.setGradientFill ({ juce::Colour (0xff3a4152).interpolatedWith (accent, 0.22f), 0.0f, cell.getY(),
                                 juce::Colour (0xff181c26).interpolatedWith (accent, 0.10f), 0.0f, cell.getBottom(), false });
            g.fillRoundedRectangle (cell, 5.5f);
            g.setColour (accent.withAlpha (0.16f));
            g.fillRoundedRectangle (cell.reduced (1.0f), 4.5f);
            // The glow fades outwards: k = 3 draws 0.6 px out at alpha 0.165, k = 1 draws 1.8 px
            // out at 0.055.
            for (int k = 3; k >= 1; --k)
            {
                g.setColour (accent.withAlpha (0.055f * (float) k));
                g.drawRoundedRectangle (cell.expanded ((float) (4 - k) * 0.6f), 7.0f, 1.4f);
            }
            g.setColour (accent.withAlpha (0.65f));
            g.drawRoundedRectangle (cell.reduced (0.5f), 5.5f, 1.0f);
            g.setColour (accent.withAlpha (0.95f));
            g.fillRoundedRectangle (cell.getX() + 5.0f, cell.getY() + 1.2f, std::max (0.0f, cell.getWidth() - 10.0f), 1.8f, 0.9f);
            label = theme::text;
        }
        else
        {
            g.setGradientFill ({ juce::Colour (0xff1c2029), 0.0f, cell.getY(), juce::Colour (0xff262b36), 0.0f, cell.getBottom(), false });
            g.fillRoundedRectangle (cell, 5.5f);
            g.setColour (juce::Colours::black.withAlpha (0.45f));
            g.drawHorizontalLine ((int) cell.getY() + 1, cell.getX() + 5.0f, cell.getRight() - 5.0f);
            g.setColour (juce::Colours::white.withAlpha (hovered ? 0.12f : 0.06f));
            g.drawHorizontalLine ((int) cell.getBottom() - 1, cell.getX() + 5.0f, cell.getRight() - 5.0f);
            if (hovered)
            {
                g.setColour (accent.withAlpha (0.08f));
                g.fillRoundedRectangle (cell, 5.5f);
            }
            label = hovered ? theme::textFaint.brighter (0.25f) : theme::textFaint;
        }
        const auto area = cell.toNearestInt();
        g.setFont (font);
        // A dark copy one pixel up and a faint light one below make the label look engraved; the
        // label itself must come last to lie on top.
        g.setColour (juce::Colours::black.withAlpha (0.5f));
        g.drawText (segments[n].label, area.translated (0, -1), juce::Justification::centred, false);
        g.setColour (juce::Colours::white.withAlpha (0.1f));
        g.drawText (segments[n].label, area.translated (0, 1), juce::Justification::centred, false);
        g.setColour (label);
        g.drawText (segments[n].label, area, juce::Justification::centred, false);
    }
}

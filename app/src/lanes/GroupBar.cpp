#include "lanes/GroupBar.h"
#include "theme/Fonts.h"
#include "theme/Palette.h"

GroupBar::GroupBar()
{
    setRepaintsOnMouseActivity (false);
}

juce::Rectangle<int> GroupBar::foldToggleArea() const { return { 0, 0, juce::jmin (getWidth(), 22), getHeight() }; }

juce::Rectangle<int> GroupBar::trimArea() const
{
    if (! hasTrim)
        return {};
    const int w = juce::jmin (70, juce::jmax (0, getWidth() - 22));
    return { getWidth() - w, 0, w, getHeight() };
}

double GroupBar::trimForDrag (double startDb, int dy) { return juce::jlimit (-24.0, 24.0, startDb - 0.1 * dy); }

juce::String GroupBar::trimText (double dB)
{
    const auto v = std::round (dB * 10.0) / 10.0;
    return (v > 0.0 ? "+" : "") + juce::String (v == 0.0 ? 0.0 : v, 1) + " dB";
}

void GroupBar::paint (juce::Graphics& g)
{
    const auto r = getLocalBounds().toFloat();
    g.setColour (theme::base2.withAlpha (0.92f));
    g.fillRoundedRectangle (r.reduced (0.5f), 4.0f);
    g.setColour ((touched ? theme::accent : theme::base5).withAlpha (touched ? 0.9f : 0.7f));
    g.drawRoundedRectangle (r.reduced (0.5f), 4.0f, 1.0f);

    // The toggle: a right-pointing triangle folded, a down-pointing one open.
    const auto t = foldToggleArea().toFloat().withSizeKeepingCentre (8.0f, 8.0f);
    juce::Path arrow;
    if (folded)
        arrow.addTriangle (t.getX() + 1.0f, t.getY(), t.getRight() - 1.0f, t.getCentreY(), t.getX() + 1.0f, t.getBottom());
    else
        arrow.addTriangle (t.getX(), t.getY() + 1.0f, t.getRight(), t.getY() + 1.0f, t.getCentreX(), t.getBottom() - 1.0f);
    g.setColour (theme::textDim);
    g.fillPath (arrow);

    auto body = getLocalBounds().withTrimmedLeft (foldToggleArea().getWidth());
    if (hasTrim)
    {
        const auto trim = trimArea();
        body.setRight (trim.getX());
        g.setColour (trimDragging ? theme::text : theme::textDim);
        g.setFont (theme::monoFontPlain (10.0f));
        g.drawText (trimText (trimDb), trim.reduced (6, 0), juce::Justification::centredRight, false);
    }
    g.setFont (theme::labelFont (10.0f));
    g.setColour (theme::text.withAlpha (folded ? 0.7f : 0.95f));
    const auto name = key.toUpperCase();
    const int nameWidth = juce::jmin (body.getWidth(), (int) std::ceil (theme::textWidth (g.getCurrentFont(), name)) + 8);
    g.drawText (name, body.removeFromLeft (nameWidth), juce::Justification::centredLeft, true);

    // The flags as small chips after the name.
    const auto chip = [&] (const juce::String& text, juce::Colour colour) {
        const int w = (int) std::ceil (theme::textWidth (theme::labelFont (8.0f), text)) + 10;
        if (body.getWidth() < w + 4)
            return;
        auto c = body.removeFromLeft (w + 4).withTrimmedLeft (4).reduced (0, 3).toFloat();
        g.setColour (colour.withAlpha (0.25f));
        g.fillRoundedRectangle (c, 3.0f);
        g.setColour (colour);
        g.setFont (theme::labelFont (8.0f));
        g.drawText (text, c, juce::Justification::centred, false);
    };
    if (folded)
        chip ("FOLDED", theme::textDim);
    if (allMuted)
        chip ("MUTED", theme::orange);
    if (anySoloed)
        chip ("SOLO", theme::yellow);
    if (touched)
        chip ("TAKE", theme::accent);
}

void GroupBar::mouseDown (const juce::MouseEvent& e)
{
    trimDragging = false;
    if (trimArea().contains (e.getPosition()))
    {
        trimDragging = true;
        trimAtPress = trimDb;
        repaint();
        return;
    }
    if (e.mods.isPopupMenu())
        return;
    // The whole bar but the trim folds and unfolds: it is a small target.
    if (onToggleFold)
        onToggleFold();
}

void GroupBar::mouseDrag (const juce::MouseEvent& e)
{
    if (! trimDragging)
        return;
    const auto dB = trimForDrag (trimAtPress, e.getDistanceFromDragStartY());
    if (dB != trimDb && onTrim)
        onTrim (dB);
}

void GroupBar::mouseUp (const juce::MouseEvent&)
{
    if (! trimDragging)
        return;
    trimDragging = false;
    repaint();
    if (onTrimEnded)
        onTrimEnded();
}

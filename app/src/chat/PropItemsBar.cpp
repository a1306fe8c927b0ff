/*
 * Draws a sideways-scrolling row of pills, and turns clicks into item indices and wheel turns into
 * a new scroll offset. Painting does the layout: it rebuilds itemAreas with one entry per item and
 * measures contentWidth. Hit testing and the scroll limit read those two, so they answer for the
 * last paint and not for items changed since. A click goes out through onToggle and changes no
 * state here, while the wheel sets scroll and asks for a repaint.
 */
#include "chat/PropItemsBar.h"
#include "theme/Fonts.h"
#include "theme/Palette.h"

namespace
{
juce::Font pillFont() { return theme::fontOf (10.0f, juce::Font::bold); }
juce::Font itemLabelFont() { return theme::fontOf (9.5f, juce::Font::bold); }
constexpr float bandLeft = 64.0f;
} // namespace

PropItemsBar::PropItemsBar() = default;
PropItemsBar::~PropItemsBar() = default;

juce::String PropItemsBar::pillText (const juce::String& item)
{
    // Text without a bar counts wholly as the kind and leaves an empty label. So "added|Bass"
    // gives "+ Bass", while "settings|Tempo" gives plain "Tempo".
    const auto kind = item.upToFirstOccurrenceOf ("|", false, false);
    const auto label = item.fromFirstOccurrenceOf ("|", false, false);
    return (kind == "added" ? "+ " : kind == "removed" ? "- " : "") + label;
}

juce::Colour PropItemsBar::pillColour (const juce::String& item, bool held)
{
    // Held comes before the kind, so a held "added" item turns pink instead of green.
    if (held)
        return theme::pink;
    const auto kind = item.upToFirstOccurrenceOf ("|", false, false);
    if (kind == "added")
        return theme::green;
    if (kind == "removed")
        return theme::pink;
    if (kind == "settings")
        return theme::orange;
    return theme::accent;
}

float PropItemsBar::pillWidth (const juce::String& item) { return theme::textWidth (pillFont(), pillText (item)) + 30.0f; }

void PropItemsBar::paint (juce::Graphics& g)
{
    itemAreas.clear();
    const float x = 0.0f, y = 0.0f, w = (float) getWidth(), h = (float) getHeight();
    g.setColour (theme::textFaint);
    g.setFont (itemLabelFont());
    g.drawText ("TAKE", juce::Rectangle<float> (4.0f, 0.0f, 58.0f, h), juce::Justification::centredLeft, false);

    const float R = w + x - 4.0f;
    int hidden = 0;
    {
        juce::Graphics::ScopedSaveState clip (g);
        g.reduceClipRegion (juce::Rectangle<float> (bandLeft, 0.0f, std::max (0.0f, R - bandLeft), h).getSmallestIntegerContainer());
        float px = bandLeft - scroll;
        const auto font = pillFont();
        for (int i = 0; i < items.size(); ++i)
        {
            const bool held = heldBack.count (i) > 0;
            const auto colour = pillColour (items[i], held);
            const auto text = pillText (items[i]);
            const float textW = theme::textWidth (font, text);
            const float pw = textW + 30.0f;
            // A pill outside the band still adds an empty rectangle, because itemAt returns the
            // position in itemAreas as the item index. Pills past the right edge count as hidden;
            // those scrolled off to the left do not.
            if (px + pw < bandLeft || px > R)
            {
                hidden += px > R ? 1 : 0;
                itemAreas.emplace_back();
                px += pw + 5.0f;
                continue;
            }
            const juce::Rectangle<float> pill (px, h / 2.0f + y - 9.5f, pw, 19.0f);
            itemAreas.push_back (pill);
            g.setColour (colour.withAlpha (held ? 0.08f : 0.2f));
            g.fillRoundedRectangle (pill, 9.5f);
            g.setColour (colour.withAlpha (held ? 0.35f : 0.8f));
            g.drawRoundedRectangle (pill.reduced (0.5f), 9.5f, held ? 1.0f : 1.2f);

            const float mx = px + 7.0f, my = pill.getCentreY();
            if (held)
            {
                g.setColour (theme::pink);
                g.drawLine (mx, my - 3.5f, mx + 7.0f, my + 3.5f, 1.6f);
                g.drawLine (mx, my + 3.5f, mx + 7.0f, my - 3.5f, 1.6f);
            }
            else
            {
                g.setColour (theme::green);
                g.drawLine (mx, my + 0.5f, mx + 2.5f, my + 3.0f, 1.7f);
                g.drawLine (mx + 2.5f, my + 3.0f, mx + 7.0f, my - 3.0f, 1.7f);
            }
            const float room = std::max (pw - 24.0f, 0.0f);
            g.setFont (font);
            g.setColour (held ? theme::textDim : theme::text);
            g.drawText (text, juce::Rectangle<float> (px + 18.0f, pill.getY(), room, 19.0f), juce::Justification::centredLeft, false);
            if (held)
            {
                g.setColour (theme::pink.withAlpha (0.6f));
                g.drawLine (px + 18.0f, my, px + 18.0f + std::min (textW, room), my, 1.2f);
            }
            px += pw + 5.0f;
        }
        // Adding scroll back cancels the shift px started with, so the width does not depend on
        // the scroll. Pills of 60 and 80 px give 60 + 5 + 80 + 5 = 150, the last gap included.
        contentWidth = px + scroll - bandLeft;
    }
    if (hidden > 0)
    {
        g.setColour (theme::textFaint);
        g.setFont (itemLabelFont());
        g.drawText ("+" + juce::String (hidden) + " >", juce::Rectangle<float> (R - 40.0f, 0.0f, 40.0f, h),
                    juce::Justification::centredRight, false);
    }
}

int PropItemsBar::itemAt (juce::Point<float> p) const
{
    for (size_t i = 0; i < itemAreas.size(); ++i)
        if (! itemAreas[i].isEmpty() && itemAreas[i].contains (p))
            return (int) i;
    return -1;
}

void PropItemsBar::mouseDown (const juce::MouseEvent& e)
{
    const int i = itemAt (e.position);
    if (i >= 0 && onToggle)
        onToggle (i);
}

float PropItemsBar::scrolledBy (const juce::MouseWheelDetails& wheel) const
{
    // The axis with the larger movement wins, so a sideways swipe and an upright wheel both scroll
    // the row.
    const float delta = std::abs (wheel.deltaX) > std::abs (wheel.deltaY) ? wheel.deltaX : wheel.deltaY;
    // 68 is the 64 px left of the band plus the 4 px margin at its right. With 150 px of pills in
    // a 200 px bar, 132 px are visible and the limit is 18.
    const float limit = std::max (0.0f, contentWidth - ((float) getWidth() - 68.0f));
    return juce::jlimit (0.0f, limit, scroll - 120.0f * delta);
}

void PropItemsBar::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    scroll = scrolledBy (wheel);
    repaint();
}

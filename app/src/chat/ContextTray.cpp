/*
 * Draws the pins as a single row of chips and turns clicks and drops into callbacks. setShownPins
 * stores the list and asks for a repaint; paint parses each entry, colours it and records the
 * clickable rectangles in unpinAreas, which mouseDown searches later. A click is therefore judged
 * by what was last painted. The drag handlers switch dragHover, which changes the caption and
 * backdrop, and a drop goes out through onDrop without touching shownPins.
 */
#include "chat/ContextTray.h"
#include "theme/Fonts.h"
#include "theme/Palette.h"
#include "theme/TrackColour.h"

using namespace mivodaw;

// The tray takes mouse clicks itself and lets none through to child components.
ContextTray::ContextTray() { setInterceptsMouseClicks (true, false); }

bool ContextTray::setShownPins (const juce::StringArray& merged)
{
    if (merged == shownPins)
        return false;
    shownPins = merged;
    repaint();
    return true;
}

juce::Colour ContextTray::chipColour (const PinChip& chip) const
{
    // A track index outranks the key. The track's own colour is used when the callback is set and
    // returns one; otherwise the default palette is indexed modulo its size, so high indices start
    // over from its first colour.
    if (chip.trackIndex >= 0)
    {
        if (trackColour)
            if (auto own = trackColour (chip.trackIndex))
                return *own;
        return juce::Colour (defaultTrackColours[(size_t) chip.trackIndex % defaultTrackColours.size()]);
    }
    if (chip.key == "notes") return theme::accent;
    if (chip.key == "bars") return theme::orange;
    if (chip.key == "groove") return theme::violet;
    if (chip.key == "master") return theme::green;
    if (chip.key == "fx") return theme::lilac;
    if (chip.key == "slot") return juce::Colour (0xff6cd9d3);
    if (chip.key == "track") return theme::accent.withRotatedHue (0.05f);
    return theme::textDim;
}

void ContextTray::paint (juce::Graphics& g)
{
    // Cleared before anything is drawn, since both early returns below would otherwise leave
    // rectangles of an earlier paint clickable.
    unpinAreas.clear();
    const auto bounds = getLocalBounds().toFloat();
    if (dragHover)
    {
        const auto hover = bounds.reduced (1.0f);
        g.setColour (theme::accent.withAlpha (0.12f));
        g.fillRoundedRectangle (hover, 5.0f);
        g.setColour (theme::accent.withAlpha (0.6f));
        const float dashes[] { 4.0f, 3.0f };
        for (float y : { hover.getY(), hover.getBottom() })
            g.drawDashedLine ({ hover.getX(), y, hover.getRight(), y }, dashes, 2, 1.0f);
    }

    const float cy = bounds.getCentreY();
    g.setColour (theme::accent);
    g.fillEllipse (0.0f, cy - 2.5f, 5.0f, 5.0f);
    const float captionX = 9.0f;
    g.setColour (theme::textFaint);
    g.setFont (theme::fontOf (9.5f, juce::Font::bold));
    g.drawText (dragHover ? "PIN AS CONTEXT" : "PRODUCER SEES", juce::Rectangle<float> (captionX, 0.0f, 84.0f, bounds.getHeight()),
                juce::Justification::centredLeft, false);

    float x = captionX + 88.0f;
    if (shownPins.isEmpty())
    {
        g.setColour (theme::textDim);
        g.setFont (theme::fontOf (10.5f));
        g.drawText ("whole song", juce::Rectangle<float> (x, 0.0f, std::max (0.0f, bounds.getWidth() - x), bounds.getHeight()),
                    juce::Justification::centredLeft, true);
        return;
    }

    const auto chipFont = theme::fontOf (10.0f, juce::Font::bold);
    for (int i = 0; i < shownPins.size(); ++i)
    {
        const auto chip = parsePinChip (shownPins[i]);
        const auto colour = chipColour (chip);
        // The 18 px hold the dot and padding around the label, and a manual chip gets 30 more for
        // its cross: a 40 px label makes a 58 px automatic chip or an 88 px manual one.
        const float width = theme::textWidth (chipFont, chip.label) + 18.0f + (chip.manual ? 30.0f : 0.0f);
        // The last 30 px are reserved for the "+n" counter, even when this is the final chip. The
        // count includes the chip that did not fit: stopping at index 5 of 8 pins shows "+3".
        if (x + width > bounds.getWidth() - 30.0f)
        {
            g.setColour (theme::textFaint);
            g.setFont (theme::fontOf (9.5f, juce::Font::bold));
            g.drawText ("+" + juce::String (shownPins.size() - i), juce::Rectangle<float> (x, 0.0f, 30.0f, bounds.getHeight()),
                        juce::Justification::centredLeft, false);
            return;
        }
        const juce::Rectangle<float> body (x, cy - 9.0f, width, 18.0f);
        g.setColour (colour.withAlpha (0.14f));
        g.fillRoundedRectangle (body, 6.0f);
        g.setColour (colour.withAlpha (0.55f));
        g.drawRoundedRectangle (body.reduced (0.5f), 6.0f, 1.0f);
        g.setColour (colour.brighter (0.25f));
        g.fillEllipse (x + 6.0f - 2.0f, cy - 2.0f, 4.0f, 4.0f);
        g.setColour (theme::text);
        g.setFont (chipFont);
        g.drawText (chip.label, juce::Rectangle<float> (x + 13.0f, body.getY(), width - 13.0f, body.getHeight()),
                    juce::Justification::centredLeft, false);
        if (chip.manual)
        {
            const float crossX = body.getRight() - 15.0f + 7.5f;
            g.setColour (theme::textDim);
            g.drawLine (crossX - 3.0f, cy - 3.0f, crossX + 3.0f, cy + 3.0f, 1.2f);
            g.drawLine (crossX - 3.0f, cy + 3.0f, crossX + 3.0f, cy - 3.0f, 1.2f);
            // The whole chip unpins, not just the cross. Manual pins lead the list and are added
            // in order, so a position in unpinAreas equals the manual index; chips cut off by the
            // counter come later and shift nothing.
            unpinAreas.add (body.getSmallestIntegerContainer());
        }
        x += width + 6.0f;
    }
}

void ContextTray::mouseDown (const juce::MouseEvent& e)
{
    for (int i = 0; i < unpinAreas.size(); ++i)
        if (unpinAreas.getReference (i).contains (e.getPosition()))
        {
            if (onUnpin)
                onUnpin (i);
            return;
        }
}

bool ContextTray::isInterestedInDragSource (const SourceDetails& d)
{
    // Only a quick filter for the hover highlight; pinForDrop does the real parsing on release and
    // may still yield no pin.
    return d.description.toString().containsChar ('\n');
}

void ContextTray::itemDragEnter (const SourceDetails&)
{
    dragHover = true;
    repaint();
}

void ContextTray::itemDragExit (const SourceDetails&)
{
    dragHover = false;
    repaint();
}

void ContextTray::itemDropped (const SourceDetails& d)
{
    // JUCE may not call itemDragExit after a drop, so the highlight is cleared here, before the
    // return for an unset onDrop.
    dragHover = false;
    repaint();
    if (! onDrop)
        return;
    if (const auto pin = pinForDrop (d.description.toString()))
        onDrop (pin->key, pin->value);
}

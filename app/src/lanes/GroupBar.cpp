/*
 * Draws a lane family's bar and turns mouse input on it into calls of the owner's hooks. mouseDown
 * decides whether a press is a trim drag, mouseDrag sends the movement since the last event as a
 * change in dB, and mouseUp either ends that gesture or treats the release as a click. The bar
 * does not change its own gain, mute, solo or fold values; the owner answers the hooks by setting
 * them. The x positions in the hit tests and in paint are separate numbers and have to be moved
 * together.
 */
#include "lanes/GroupBar.h"
#include "theme/Fonts.h"
#include "theme/Hardware.h"
#include "theme/Painters.h"
#include "theme/Palette.h"
#include "theme/Plates.h"
#include <cmath>

GroupBar::GroupBar()
{
    // mouseEnter and mouseExit repaint for the hover look themselves, so presses and releases need
    // no automatic repaint.
    setRepaintsOnMouseActivity (false);
}

GroupBar::~GroupBar() = default;

bool GroupBar::inControlBand (juce::Point<int> p) const
{
    const int mid = getHeight() / 2;
    // For a bar 20 px high mid is 10, so y 2 to 17 counts.
    return p.y >= mid - 8 && p.y < mid + 8;
}

bool GroupBar::inGainWindow (juce::Point<int> p) const { return hasGain && inControlBand (p) && p.x >= 110 && p.x <= 159; }

juce::String GroupBar::gainText (double dB)
{
    if (! std::isfinite (dB))
        dB = 0.0;
    // Values that would round to zero become exactly 0.0, so -0.04 reads "0.0 dB" and not "-0.0
    // dB".
    const auto shown = std::abs (dB) < 0.05 ? 0.0 : dB;
    return (shown > 0.05 ? "+" : "") + juce::String (shown, 1) + " dB";
}

double GroupBar::trimStep (int dy, bool shift) { return -dy * (shift ? 0.02 : 0.1); }

void GroupBar::mouseEnter (const juce::MouseEvent&)
{
    hover = true;
    repaint();
}

void GroupBar::mouseExit (const juce::MouseEvent&)
{
    hover = false;
    repaint();
}

void GroupBar::mouseDown (const juce::MouseEvent& e)
{
    draggingGain = inGainWindow (e.getPosition());
    lastDragY = e.getPosition().y;
    if (draggingGain && onGestureStart)
        onGestureStart();
}

void GroupBar::mouseDrag (const juce::MouseEvent& e)
{
    if (! draggingGain)
        return;
    const int y = e.getPosition().y;
    const int dy = y - lastDragY;
    // Stored at once so the next event measures from here: moving from y 100 to 95 sends +0.5 dB,
    // and a purely sideways move sends nothing.
    lastDragY = y;
    if (dy != 0 && onTrim)
        onTrim (trimStep (dy, e.mods.isShiftDown()));
}

void GroupBar::mouseUp (const juce::MouseEvent& e)
{
    if (draggingGain)
    {
        // Cleared before the hook runs; the return below keeps the end of a trim drag from also
        // folding the family.
        draggingGain = false;
        if (onGestureEnd)
            onGestureEnd();
        return;
    }
    const auto p = e.getPosition();
    // A drag, a release in the trim window, a right click or letting go outside the bar must not
    // count as a click.
    if (e.mouseWasDraggedSinceMouseDown() || inGainWindow (p) || e.mods.isPopupMenu() || e.mods.isRightButtonDown()
        || ! getLocalBounds().contains (p))
        return;
    // Above and below the 16 px band these x positions belong to the fold area; inside it the
    // click ends here even when no hook is set.
    if (inControlBand (p) && p.x >= 166 && p.x <= 199)
    {
        // What one handler does may rebuild the lanes and retire this bar:
        // nothing of it is touched after the call.
        if (p.x > 182)
        {
            // One soloed member is enough for S to ask for solo off, while M asks for mute until
            // all members are muted.
            if (onSolo)
                onSolo (! anySoloed);
        }
        else if (onMute)
            onMute (! allMuted);
        return;
    }
    if (onFold)
        onFold();
}

void GroupBar::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (! inGainWindow (e.getPosition()) || ! onTrim)
        return;
    if (onGestureStart)
        onGestureStart();
    // onTrim takes a change, so the negated gain leads back to 0: at -3.0 dB it sends +3.0. The
    // hooks around it make the reset a gesture of its own.
    onTrim (-gainDb);
    if (onGestureEnd)
        onGestureEnd();
}

void GroupBar::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& w)
{
    if (! onWheel)
        return;
    // An event with no vertical part uses the horizontal one, with its sign turned.
    const double delta = w.deltaY != 0.0f ? w.deltaY : -w.deltaX;
    onWheel (delta, e.mods.isCtrlDown());
}

void GroupBar::paint (juce::Graphics& g)
{
    const auto b = getLocalBounds();
    const float x0 = (float) b.getX(), y0 = (float) b.getY();
    const float l = x0 + 1.0f, wp = (float) std::max (b.getWidth() - 2, 0), hp = (float) std::max (b.getHeight(), 0);
    const float cy = y0 + hp / 2.0f;
    const int h = b.getHeight();
    // The line along the top takes the middle member's colour; with four members that is index 2.
    const auto c = memberColours.empty() ? theme::textDim : memberColours[memberColours.size() / 2];

    theme::drawFacePlate (g, false, { l, y0, wp, hp }, 4.0f, 1.0f);
    const float s = std::max (0.5f * wp, 10.0f);
    g.setGradientFill (juce::ColourGradient (c.withAlpha (folded ? 0.95f : 0.7f), l + 10.0f, y0, c.withAlpha (0.0f), l + 10.0f + s, y0, false));
    g.fillRoundedRectangle (l + 10.0f, y0 + 1.0f, s, 2.0f, 1.0f);

    juce::Path arrow;
    if (folded)
        arrow.addTriangle (10.5f, cy - 4.5f, 10.5f, cy + 4.5f, 17.5f, cy);
    else
        arrow.addTriangle (8.5f, cy - 2.5f, 17.5f, cy - 2.5f, 13.0f, cy + 4.5f);
    g.setColour (juce::Colours::black.withAlpha (0.55f));
    g.fillPath (arrow, juce::AffineTransform::translation (0.0f, 0.8f));
    g.setColour (theme::text.withAlpha (hover ? 1.0f : 0.85f));
    g.fillPath (arrow);

    // The name, engraved; a long one is cut to the room before the keys.
    const auto nameFont = theme::labelFont (9.0f);
    const auto upper = name.toUpperCase();
    // The name gets at most 30 px before a trim window and 86 px otherwise. The count, dots and
    // GHOST plate are placed from W, so they shift with it.
    const int W = std::min ((int) std::ceil (theme::textWidth (nameFont, upper)), std::max (0, (hasGain ? 110 : 166) - 80));
    g.setFont (nameFont);
    const auto nameAt = [&] (int dy, juce::Colour colour) {
        g.setColour (colour);
        g.drawText (upper, juce::Rectangle<int> (24, dy, W + 4, h), juce::Justification::centredLeft, true);
    };
    nameAt (-1, juce::Colours::black.withAlpha (0.5f));
    nameAt (1, juce::Colours::white.withAlpha (0.1f));
    nameAt (0, theme::text.withAlpha (0.94f));

    const auto countFont = theme::monoFont (7.5f);
    const auto count = juce::String (laneCount);
    const float C = std::ceil (theme::textWidth (countFont, count));
    const juce::Rectangle<float> screen ((float) W + 32.0f, cy - 6.0f, C + 10.0f, 12.0f);
    theme::drawInsetScreen (g, screen, 3.0f);
    g.setFont (countFont);
    g.setColour (theme::text.withAlpha (0.8f));
    g.drawText (count, screen, juce::Justification::centred, false);

    // What does not fit before the first control is not drawn.
    const float room = hasGain ? 106.0f : 162.0f;
    int dots = (int) std::min<size_t> (memberColours.size(), 10);
    // Drops dots from the right until the last one's glow, 4.62 px in radius, ends within the
    // room. With a gain, W = 30 and C = 5, the second dot ends at 101.32 and a third would end at
    // 108.82, past 106, so two stay.
    while (dots > 0 && (float) W + C + 54.2f + 7.5f * (float) (dots - 1) + 4.62f > room)
        --dots;
    for (int i = 0; i < dots; ++i)
    {
        const auto mc = memberColours[(size_t) i];
        const float dx = (float) W + C + 54.2f + 7.5f * (float) i;
        g.setColour (juce::Colours::black.withAlpha (0.55f));
        g.fillEllipse (dx - 3.6f, cy - 3.6f, 7.2f, 7.2f);
        g.setColour (mc.withAlpha (0.3f));
        g.fillEllipse (dx - 4.62f, cy - 4.62f, 9.24f, 9.24f);
        g.setGradientFill (juce::ColourGradient (mc.brighter (0.55f), dx - 0.63f, cy - 0.735f, mc.darker (0.25f), dx + 2.1f, cy + 2.1f, true));
        g.fillEllipse (dx - 2.1f, cy - 2.1f, 4.2f, 4.2f);
        g.setColour (juce::Colours::white.withAlpha (0.55f));
        g.fillEllipse (dx - 1.155f, cy - 1.302f, 1.155f, 1.155f);
        g.setColour (juce::Colours::white.withAlpha (0.12f));
        g.drawEllipse (dx - 3.1f, cy - 3.1f, 6.2f, 6.2f, 0.8f);
    }
    if (ghost)
    {
        const auto font = theme::labelFont (8.0f);
        const float gx = (float) W + C + 52.0f + 7.5f * (float) dots + 4.0f;
        if (gx + theme::textWidth (font, "GHOST") + 14.0f <= room)
            theme::drawLabelPlate (g, theme::green, "GHOST", font, false, { gx, cy - 5.5f, theme::textWidth (font, "GHOST") + 14.0f, 11.0f }, 0.18f, 0.5f);
    }

    const auto key = [&] (float x, bool lit, juce::Colour colour, const char* letter) {
        const juce::Rectangle<float> r (x, (float) (h / 2 - 8), 16.0f, 16.0f);
        if (lit)
            theme::drawLitButton (g, colour, hover, r, 4.0f, 0.0f);
        else
            theme::drawButtonBase (g, hover, false, r, 4.0f);
        g.setColour (juce::Colours::white.withAlpha (lit ? 0.95f : 0.55f));
        g.setFont (theme::labelFont (9.0f));
        g.drawText (letter, r, juce::Justification::centred, false);
    };
    key (166.0f, allMuted, theme::orange, "M");
    key (184.0f, anySoloed, theme::violet, "S");

    if (hasGain)
    {
        const juce::Rectangle<float> r (110.0f, (float) (h / 2 - 8), 50.0f, 16.0f);
        theme::drawInsetScreen (g, r, 4.0f);
        g.setFont (theme::monoFont (8.5f));
        // The text lights up beyond 0.05 dB, the same limit under which gainText shows 0.0.
        g.setColour (std::abs (gainDb) > 0.05 ? theme::accent.brighter (0.2f).withAlpha (0.95f) : theme::text.withAlpha (0.6f));
        g.drawText (gainText (gainDb), r, juce::Justification::centred, false);
    }
    theme::drawScrew (g, laneCount + 71, l + wp - 8.0f, cy, 1.6f);
}

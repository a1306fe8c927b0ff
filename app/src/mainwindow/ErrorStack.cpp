/*
 * Paints the oldest three notices as cards and handles presses on them. Painting, pressing and the
 * tooltip all find a card by the same row pitch, and the press test repeats the button's place in
 * numbers of its own, so a change to the painted layout has to be made in pressAt as well. A press
 * removes its card first, then runs the action, hides an empty stack and reports the change.
 */
#include "mainwindow/ErrorStack.h"
#include "theme/Fonts.h"
#include "theme/Palette.h"
#include "theme/Relief.h"
#include "theme/SheetStore.h"
#include "theme/UiClock.h"
#include <cmath>

namespace mainwindow
{
namespace
{
// The action button's face: a label-chip relief drawn inline.
void drawActionFace (juce::Graphics& g, float bx, int by, float bw)
{
    const auto body = theme::base5.interpolatedWith (theme::accent, 0.14f);
    const float S = theme::displayScale (g);
    const int V = juce::jmax (1, juce::roundToInt (bw));
    // The key carries what varies between faces: display scale, width, height and body colour.
    // Anything else that starts to vary in the relief must join it, or a stored picture of another
    // look would be drawn.
    const std::int64_t key = (0x64LL << 56) ^ theme::scaleField (S) ^ theme::firstSizeField (V)
                             ^ theme::secondSizeField (16) ^ theme::colourField (body);
    bool fresh = false;
    // The picture is 8 px wider and higher than the 16 px high face, a margin of 4 px all round;
    // the blit steps back by the same 4 px.
    auto& img = theme::sheetStore (key, theme::spritePixels (S, (float) V + 8.0f), theme::spritePixels (S, 24.0f), fresh);
    if (fresh)
    {
        theme::BoxRelief r;
        r.centreX = ((float) V + 8.0f) / 2.0f;
        r.centreY = 12.0f;
        r.halfWidth = (float) V / 2.0f;
        r.halfHeight = 8.0f;
        r.cornerRadius = 4.5f;
        r.bevelWidth = 2.2f;
        r.bevelHeight = 1.6f;
        r.crownHeight = 0.35f;
        r.grooveCount = 0;
        r.colour = body;
        r.specularStrength = 0.55f;
        r.specularPower = 18.0f;
        r.gloss = 0.3f;
        theme::bakeBoxRelief (img, r, S, 1.0f, 1.8f, 3.0f, 0.352f);
    }
    theme::blitSprite (g, img, juce::roundToInt (bx) - 4, by - 4, S, 1.0f);
}
} // namespace

void ErrorStack::paint (juce::Graphics& g)
{
    if (items.empty())
        return;
    const float W = (float) getWidth();
    const int n = (int) items.size();
    const auto now = theme::nowMs();
    auto nz = [] (float v) { return v > 0.0f ? v : 0.0f; };

    // Cards are 40 px high on a 44 px pitch, so they start at 0, 44 and 88; later notices wait
    // until one of these goes.
    for (int i = 0; i < juce::jmin (n, 3); ++i)
    {
        const auto& item = items[(size_t) i];
        const float y0 = (float) (rowPitch * i);
        g.setColour (juce::Colours::black.withAlpha (0.24f));
        g.fillRoundedRectangle (-2.0f, y0 + 2.0f, nz (W + 4.0f), 44.0f, 9.0f);
        g.setColour (juce::Colours::black.withAlpha (0.4f));
        g.fillRoundedRectangle (-0.5f, y0 + 1.1f, nz (W + 1.0f), 41.0f, 7.5f);
        g.setGradientFill (juce::ColourGradient (theme::base5.brighter (0.13f), 0.0f, y0, theme::base5.darker (0.09f), 0.0f,
                                                 y0 + 40.0f, false));
        g.fillRoundedRectangle (0.0f, y0, W, 40.0f, 7.0f);
        juce::Path sheen;
        sheen.addRoundedRectangle (0.0f, y0, W, 11.2f, 7.0f, 7.0f, true, true, false, false);
        g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.055f), 0.0f, y0,
                                                 juce::Colours::white.withAlpha (0.0f), 0.0f, y0 + 11.2f, false));
        g.fillPath (sheen);
        g.setColour (juce::Colours::white.withAlpha (0.13f));
        g.drawRoundedRectangle (0.5f, y0 + 0.5f, nz (W - 1.0f), 39.0f, 7.0f, 1.0f);
        g.setColour (juce::Colours::white.withAlpha (0.2f));
        // In a card of 11.2 px or less the line's two ends would meet or cross.
        if (W - 5.6f > 5.6f)
            g.drawHorizontalLine ((int) y0 + 1, 5.6f, W - 5.6f);
        g.setColour (theme::pink.withAlpha (0.85f));
        g.fillRoundedRectangle (0.0f, y0, 3.0f, 40.0f, 1.5f);
        // A card younger than 900 ms wears an extra pink ring. Paint starts no timer, so the ring
        // goes with the first repaint after that.
        if (now - item.postedMs < 900u)
        {
            g.setColour (theme::pink.withAlpha (0.3f));
            g.drawRoundedRectangle (0.8f, y0 + 0.8f, nz (W - 1.6f), 38.4f, 7.0f, 1.4f);
        }

        // Space is dealt from the right: the close mark, then the button, then the message. In a
        // 300 px card B is 280, the mark covers 272 to 290 and F is left at 262.
        const int B = juce::jmax (0, juce::roundToInt (W) - 20);
        const int C = juce::jmin (B, 18);
        g.setColour (theme::textFaint);
        g.setFont (theme::fontOf (12.0f, juce::Font::bold));
        g.drawText ("x", juce::Rectangle<int> (B - C + 10, juce::roundToInt (y0) + 4, C, 32), juce::Justification::centred, true);
        int F = B - C;

        if (item.title.isNotEmpty() && item.action)
        {
            // Continuing with 300 px: the button takes 80 px, its face runs from 194 to 270, and F
            // drops to 182, so the message ends at 192, just short of it.
            const int G = juce::jmin (F, 80);
            const float bx = (float) (F - G + 12);
            const int by = juce::roundToInt (y0) + 12;
            const float bw = (float) juce::jmax (0, G - 4);
            F -= G;
            drawActionFace (g, bx, by, bw);
            g.setColour (theme::text.withAlpha (0.92f));
            g.setFont (theme::fontOf (7.5f, juce::Font::bold).withExtraKerningFactor (0.09f));
            g.drawText (item.title, juce::Rectangle<int> (juce::roundToInt (bx + 8.0f), by, juce::roundToInt (bw - 14.0f), 16),
                        juce::Justification::centredLeft, true);
        }

        g.setColour (theme::text.withAlpha (0.92f));
        g.setFont (theme::fontOf (11.0f));
        // The minimum scale of 1 keeps the letters at full width; the text may wrap to two lines
        // but is not squeezed.
        g.drawFittedText (item.text, juce::Rectangle<int> (10, juce::roundToInt (y0) + 4, juce::jmax (0, F), 32),
                          juce::Justification::centredLeft, 2, 1.0f);
    }

    if (n > 3)
    {
        g.setColour (theme::textFaint);
        g.setFont (theme::labelFont (7.5f));
        g.drawText ("... and " + juce::String (n - 3) + " more", juce::Rectangle<int> (8, 132, juce::jmax (0, (int) W - 16), 14),
                    juce::Justification::centredLeft, true);
    }
}

void ErrorStack::pressAt (juce::Point<int> p)
{
    const int row = p.y / rowPitch;
    // Integer division rounds towards zero, so a y of -10 would give row 0; the sign needs its own
    // test.
    if (p.y < 0 || row >= juce::jmin ((int) items.size(), 3))
        return;
    // A copy, because the erase destroys the element while the action still has to run.
    const auto item = items[(size_t) row];
    const int W = getWidth();
    // Matches the painted face with a little slack: at 300 px wide it accepts x from 193 to 274.
    // The height within the row does not matter.
    const bool hitButton = item.action && item.title.isNotEmpty() && p.x >= W - 107 && p.x < W - 25;
    items.erase (items.begin() + row);
    if (hitButton)
        item.action();
    // Tested after the action, which may itself have posted a new card.
    if (items.empty())
        setVisible (false);
    if (onChanged)
        onChanged();
    repaint();
}

juce::String ErrorStack::textAt (juce::Point<int> p) const
{
    const int row = p.y / rowPitch;
    if (p.y < 0 || row >= juce::jmin ((int) items.size(), 3))
        return {};
    return items[(size_t) row].text;
}

void ErrorStack::mouseDown (const juce::MouseEvent& e) { pressAt (e.getPosition()); }
} // namespace mainwindow

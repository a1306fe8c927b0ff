/*
 * Paints one take's rack as a card, reading the inherited state on each repaint and keeping
 * nothing of its own between paints. paint draws the frame, the title and the settled mark, then
 * hands over to paintEars for the readings and to paintRows for the sections. paintRows decides
 * the place and size of each item from its kind and drawItem fills that box, so the two must agree
 * on the kinds and their sizes. The card as a whole takes its colour from statusColour, the items
 * chiefly from their section.
 */
#include "rack/RackCard.h"
#include "theme/Fonts.h"
#include "theme/Hardware.h"
#include "theme/Painters.h"
#include "theme/Palette.h"
#include "theme/Plates.h"
#include <cmath>

RackCard::RackCard() { setOpaque (false); }
RackCard::~RackCard() = default;

// The state outranks the mode, which counts just when the state is not 1, 2 or 3. Mode 3 is green
// like state 2, so a live card can share the settled card's colour; the tick tells them apart.
juce::Colour RackCard::statusColour() const
{
    switch (state.state)
    {
        case 2: return theme::green;
        case 3: return theme::pink;
        case 1: return theme::textFaint;
        default: break;
    }
    return state.mode == 1 ? theme::violet : state.mode == 3 ? theme::green : theme::accent;
}

namespace
{
void cardStrokeMark (juce::Graphics& g, bool tick, float x, float y, juce::Colour colour)
{
    juce::Path p;
    if (tick)
    {
        p.startNewSubPath (x, y + 6.5f);
        p.lineTo (x + 4.5f, y + 10);
        p.lineTo (x + 11, y);
    }
    else
    {
        p.startNewSubPath (x, y);
        p.lineTo (x + 11, y + 11);
        p.startNewSubPath (x + 11, y);
        p.lineTo (x, y + 11);
    }
    g.setColour (colour.withAlpha (0.95f));
    g.strokePath (p, juce::PathStrokeType (1.8f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void readout (juce::Graphics& g, const juce::String& text, juce::Colour colour, bool highlighted, juce::Rectangle<float> box)
{
    theme::drawInsetScreen (g, box, 3);
    if (highlighted)
    {
        g.setColour (theme::accent.withAlpha (0.08f));
        g.fillRoundedRectangle (box.reduced (1), 2.5f);
    }
    g.setColour (colour);
    g.setFont (theme::monoOf (8));
    g.drawText (text, box.reduced (4, 0), juce::Justification::centredLeft, true);
}

// The signal chevron between two effects on one line.
void cardChevron (juce::Graphics& g, float x, float a)
{
    // x is the left edge of the effect to come; the mark spans x - 11 to x - 6.5, inside the 14 px
    // gap paintRows leaves before it.
    juce::Path p;
    p.startNewSubPath (x - 11, a - 3.5f);
    p.lineTo (x - 6.5f, a);
    p.lineTo (x - 11, a + 3.5f);
    g.setColour (theme::textFaint.withAlpha (0.6f));
    g.strokePath (p, juce::PathStrokeType (1.4f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

// Decides the height of a kind 0 chip: 46 px with any of these texts, 28 without. drawItem goes by
// that height and not by this test, taking 40 and up as the tall form.
bool hasDetails (const mivodaw::studio::RackCardState::Row& row)
{
    return row.value1.isNotEmpty() || row.value2.isNotEmpty() || row.tag.isNotEmpty();
}
} // namespace

// Fills the strip from the right: loudness, true peak, clip lamp, level bar. q is the width inside
// the card's 10 px margins. At q = 280 with no clips counted the boxes begin at 228, 167, 140 and
// 83; as the card narrows the bar is squeezed first and the loudness last.
void RackCard::paintEars (juce::Graphics& g, float top, float e, float q)
{
    if (e <= 0)
        return;
    g.setColour (theme::textFaint.withAlpha (0.8f));
    g.setFont (theme::labelFont (6.5f));
    g.drawText ("EARS", juce::Rectangle<float> (10, top, std::min (q, 34.0f), e), juce::Justification::centredLeft, false);
    float right = 10 + q;
    const float leftEdge = 10 + 34;
    const auto box = [&] (float wanted)
    {
        const float bw = std::min (std::max (0.0f, right - leftEdge), wanted);
        juce::Rectangle<float> r (right - bw, top, bw, e);
        right -= bw + 5;
        return r;
    };
    // A value above 900 counts as no reading. The bar below uses the same limit, so a dashed
    // loudness goes with an unlit bar.
    const auto value = [] (double v) { return v > 900 ? juce::String ("--.-") : juce::String (v, 1); };
    const auto screen = [&g] (juce::Rectangle<float> r, const juce::String& text, const char* unit)
    {
        if (r.getWidth() < 20)
            return;
        theme::drawInsetScreen (g, r, 4);
        g.setColour (theme::accent.withAlpha (0.1f));
        g.fillRoundedRectangle (r.reduced (1.5f), 3);
        const auto inner = r.withTrimmedLeft (5).withTrimmedRight (5).reduced (0, 3.5f);
        theme::drawSevenSegment (g, text, theme::accent.brighter (0.35f), inner.withTrimmedRight (17));
        g.setColour (theme::textFaint);
        g.setFont (theme::fontOf (7, juce::Font::bold).withExtraKerningFactor (0.09f));
        g.drawFittedText (unit, inner.withLeft (inner.getRight() - 17).toNearestInt(), juce::Justification::bottomLeft, 1, 0.6f);
    };
    screen (box (62), value (state.lufs), "LUFS");
    screen (box (56), value (state.truePeak), "dBTP");
    // The lamp needs 22 px alone and 40 with a count beside it. A negative count gets an unlit
    // lamp, zero a green one.
    const auto clip = box (state.clipped < 1 ? 22.0f : 40.0f);
    if (clip.getWidth() > 8)
    {
        theme::drawInsetScreen (g, clip, 4);
        const float cy = clip.getCentreY();
        if (state.clipped < 0)
            theme::drawLed (g, theme::textFaint, false, clip.getCentreX(), cy, 3.2f);
        else if (state.clipped == 0)
            theme::drawLed (g, theme::green, true, clip.getCentreX(), cy, 3.2f);
        else
        {
            theme::drawLed (g, theme::pink, true, clip.getX() + 9, cy, 3.2f);
            g.setColour (theme::pink.brighter (0.2f));
            g.setFont (theme::monoFont (9));
            g.drawText (juce::String (state.clipped), clip.withTrimmedLeft (15), juce::Justification::centred, false);
        }
    }
    const auto bar = box (52).withTrimmedTop (3).withHeight (std::max (0.0f, e - 6));
    if (bar.getWidth() < 3)
        return;
    g.setColour (juce::Colour (0xff07080c));
    g.fillRoundedRectangle (bar, 2.5f);
    // Maps -30 to -8 LUFS onto 0 to 1 and pins what lies outside; -14 gives 16 / 22, about 0.73.
    const double f = state.lufs > 900 ? 0.0 : juce::jlimit (0.0, 1.0, (state.lufs + 30) / 22);
    const int n = std::max ((int) std::floor (bar.getWidth() / 3), 1);
    // The 0.15 lights a segment slightly early. A full 52 px bar has 17 segments, and -14 LUFS
    // gives 12.36 + 0.15, so 12 are lit.
    const int lit = std::min ((int) (n * f + 0.15), n);
    if (lit > 0)
    {
        // The glow goes down before the segments, which would otherwise lie under it.
        g.setColour (theme::green2.interpolatedWith (theme::yellow, 0.5f).withAlpha ((float) (0.16 + 0.16 * f)));
        g.fillRoundedRectangle (bar.getX(), bar.getY() - 2.2f, 3.0f * (float) lit, bar.getHeight() + 4.4f, 3);
    }
    for (int i = 0; i < n; ++i)
    {
        // A single segment would divide by n - 1 = 0, hence the separate case.
        const auto c = theme::green2.interpolatedWith (theme::yellow, n < 2 ? (float) i : (float) i / (float) (n - 1));
        const juce::Rectangle<float> seg (bar.getX() + 3 * (float) i + 0.5f, bar.getY() + 0.8f, 2, bar.getHeight() - 1.6f);
        if (i >= lit)
        {
            g.setColour (c.withMultipliedBrightness (0.22f).withAlpha (0.55f));
            g.fillRoundedRectangle (seg, 0.8f);
            continue;
        }
        const bool last = i == lit - 1;
        g.setColour (last ? c.brighter (0.35f) : c);
        g.fillRoundedRectangle (seg, 0.8f);
        g.setColour (juce::Colours::white.withAlpha (last ? 0.45f : 0.18f));
        g.fillRoundedRectangle (seg.getX() + 1.1f, seg.getY(), 0.9f, seg.getHeight(), 0.6f);
    }
}

// Flows each section's items left to right and wraps them at the card's width. It is given no
// height, so the sizes below alone decide how far down the rows reach. The first section starts at
// 56, clear of the EARS strip, which ends at 47 at the latest.
void RackCard::paintRows (juce::Graphics& g, float w)
{
    const auto measure = theme::fontOf (9.5f, juce::Font::bold);
    const auto titleFont = theme::fontOf (8, juce::Font::bold).withExtraKerningFactor (0.09f);
    float y = 56;
    for (const auto& section : state.sections)
    {
        g.setColour (section.colour.withAlpha (0.9f));
        g.fillRoundedRectangle (10, y + 3.5f, 3, 9, 1.5f);
        g.setColour (theme::textFaint.brighter (0.15f));
        g.setFont (titleFont);
        g.drawText (section.title, juce::Rectangle<float> (18, y, 220, 15), juce::Justification::centredLeft, true);
        g.setColour (juce::Colours::white.withAlpha (0.05f));
        g.drawHorizontalLine ((int) (y + 8), theme::textWidth (titleFont, section.title) + 26, w - 12);

        float x = 12, lineTop = y + 17, m = 0;
        const Row* previous = nullptr; // the item before on the same line
        for (const auto& row : section.rows)
        {
            float c = 0, h = 0;
            switch (row.kind)
            {
                case 0: c = 118, h = hasDetails (row) ? 46.0f : 28.0f; break;
                case 1:
                case 2: c = 176, h = 32; break;
                case 3: c = std::min (250.0f, theme::textWidth (measure, row.label) + 26), h = 20; break;
                case 4: c = 96, h = 32; break;
                default: c = std::min (250.0f, theme::textWidth (measure, row.label) + 26), h = 32; break;
            }
            // An item wraps when it would come within 9 px of the right edge, except the first on
            // a line, which stays even if too wide. At w = 400 the 118 px chips stand at 12 and
            // 144; a third at 276 would end at 394, past 391, so it opens a new line.
            if (x > 12 && x + c >= w - 9)
            {
                lineTop += m + 6;
                x = 12;
                m = 0;
                previous = nullptr;
            }
            // previous is cleared on a wrap, so no chevron starts a line. Items share a top edge:
            // the mark sits at 23, the middle of a tall chip, when both are tall, else at 14, the
            // middle of a short one.
            if (previous != nullptr && previous->kind == 0 && row.kind == 0)
                cardChevron (g, x, lineTop + (hasDetails (*previous) && hasDetails (row) ? 23.0f : 14.0f));
            drawItem (g, row, section.colour, { x, lineTop, c, h });
            previous = &row;
            m = std::max (m, h);
            x += c + 14;
        }
        // An empty section still takes its 17 px heading and the 10 px gap.
        y = section.rows.empty() ? y + 27 : lineTop + m + 10;
    }
}

void RackCard::drawItem (juce::Graphics& g, const Row& row, juce::Colour r, juce::Rectangle<float> box)
{
    const float x = box.getX(), y = box.getY(), c = box.getWidth(), h = box.getHeight();
    // Kind 3 leaves before the transparency layer opens; a return after that point would skip
    // endTransparencyLayer and leave the layer open.
    if (row.kind == 3)
    {
        theme::drawLabelPlate (g, r, row.label, theme::uiFontBold (9.5f), row.changed, box, 0.16f, 0.55f);
        return;
    }
    // What goes away is faded and struck through.
    if (row.bypassed)
        g.beginTransparencyLayer (0.38f);
    g.setColour (juce::Colours::black.withAlpha (0.35f));
    g.fillRoundedRectangle (box.translated (0, 1.2f), 6);
    theme::drawFacePlate (g, false, box, 6, 1);
    g.setColour (row.changed ? r.withAlpha (0.55f) : juce::Colours::white.withAlpha (0.07f));
    g.drawRoundedRectangle (x + 0.5f, y + 0.5f, c - 1, h - 1, 6, row.changed ? 1.2f : 1.0f);
    if (row.changed)
        theme::drawLitLed (g, r, x + c - 9, y + 7, 2.6f);
    const auto nameColour = row.changed ? theme::text : theme::textDim.brighter (0.05f);
    if (row.kind == 0)
    {
        g.setColour (nameColour);
        g.setFont (theme::labelFont (h < 40 ? 8.5f : 8.0f));
        g.drawText (row.label, h < 40 ? juce::Rectangle<float> (x + 7, y, c - 22, h) : juce::Rectangle<float> (x + 7, y + 3, c - 22, 11),
                    juce::Justification::centredLeft, true);
        if (h >= 40)
        {
            // A tag takes the upper slot and moves value1 to the lower one, so value2 shows just
            // when there is no tag. Without a tag each value keeps its own slot, even if the other
            // is empty.
            const juce::Rectangle<float> slot1 (x + 5, y + 17, c - 10, 12), slot2 (x + 5, y + 31, c - 10, 12);
            if (row.tag.isNotEmpty())
            {
                readout (g, "'" + row.tag + "'", theme::violet.brighter (0.25f), true, slot1);
                if (row.value1.isNotEmpty())
                    readout (g, row.value1, theme::textDim, false, slot2);
            }
            else
            {
                if (row.value1.isNotEmpty())
                    readout (g, row.value1, theme::textDim, false, slot1);
                if (row.value2.isNotEmpty())
                    readout (g, row.value2, theme::textDim, false, slot2);
            }
        }
        if (row.bypassed)
        {
            g.setColour (theme::pink.withAlpha (0.75f));
            g.drawLine (x + 6, y + 9, x + 7 + theme::textWidth (theme::labelFont (8), row.label), y + 9, 1.2f);
        }
    }
    else if (row.kind == 1)
    {
        theme::drawLitLed (g, row.colour, x + 11, y + h / 2, 3.6f);
        // At the 176 px width set in paintRows k is 80, so the readout runs from x + 80 to x + 160
        // and leaves the change lamp at x + 167 free.
        const float k = (float) (int) (0.46f * c);
        g.setColour (nameColour);
        g.setFont (theme::labelFont (8.5f));
        g.drawText (row.label, juce::Rectangle<float> (x + 21, y, c - k - 27, h), juce::Justification::centredLeft, true);
        readout (g, row.tag.isNotEmpty() ? "'" + row.tag + "'" : row.value1, theme::violet.brighter (0.3f), true,
                 { x + c - k - 16, y + 6, k, h - 12 });
    }
    else if (row.kind == 2)
    {
        // A patch cable from the source to the target.
        g.setColour (r.withAlpha (0.9f));
        g.fillEllipse (x + 6, y + h - 12, 5, 5);
        g.fillEllipse (x + 14, y + 7, 5, 5);
        g.drawLine (x + 10, y + h - 10, x + 16, y + 10, 1.3f);
        g.setColour (row.changed ? theme::text : theme::textDim);
        g.setFont (theme::monoFontPlain (8));
        g.drawText (row.value1.isNotEmpty() ? row.value1 + " > " + row.value2 : row.value2,
                    juce::Rectangle<float> (x + 24, y, c - 66, h), juce::Justification::centredLeft, true);
        readout (g, row.tag, theme::textDim.brighter (0.1f), false, { x + c - 39, y + 8, 34, h - 16 });
    }
    else
    {
        // Takes kind 4 and any kind without a branch of its own.
        g.setColour (theme::textFaint);
        g.setFont (theme::labelFont (6.5f));
        g.drawText (row.label, juce::Rectangle<float> (x + 6, y + 3, c - 12, 8), juce::Justification::centredLeft, true);
        readout (g, row.value1, theme::accent.brighter (0.3f), true, { x + 5, y + 13, c - 10, 14 });
    }
    if (row.bypassed)
        g.endTransparencyLayer();
}

void RackCard::paint (juce::Graphics& g)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    const juce::Rectangle<float> P (0.5f, 0.5f, std::max (w - 1, 0.0f), std::max (h - 1, 0.0f));
    theme::drawFacePlate (g, false, P, 10, 1);
    theme::drawScrew (g, 1, P.getRight() - 8, P.getY() + 8, 2.1f);
    theme::drawScrew (g, 2, P.getX() + 8, P.getBottom() - 8, 2.1f);
    theme::drawScrew (g, 3, P.getRight() - 8, P.getBottom() - 8, 2.1f);
    const auto S = statusColour();
    // In state 0 the frame breathes with phase, its alpha running between 0.26 and 0.52; in any
    // other state it holds 0.3.
    g.setColour (S.withAlpha (state.state != 0 ? 0.3f : 0.26f + 0.26f * (0.5f + 0.5f * std::sin (phase))));
    g.drawRoundedRectangle (P, 10, 1.2f);

    const float band = std::min (h, 26.0f), q = std::max (w - 20, 0.0f);
    g.setColour (S.withAlpha (0.85f));
    g.fillRoundedRectangle (8, band / 2 - 5, 3, 10, 1.5f);
    g.setColour (theme::text);
    g.setFont (theme::labelFont (10));
    g.drawText ("THE RACK", juce::Rectangle<float> (18, 0, std::max (q - 8, 0.0f), band), juce::Justification::centredLeft, false);
    if (state.state == 2 || state.state == 3)
    {
        const float room = std::min (q, 18.0f);
        cardStrokeMark (g, state.state == 2, 10 + q - room / 2 - 5.5f, band / 2 - 5.5f, S);
    }
    // On a low card the strip shrinks; at h = 28 or less its height is zero and paintEars returns
    // at once.
    paintEars (g, band + 1, std::min (std::max (h - band - 2, 0.0f), 20.0f), q);
    paintRows (g, w);
}

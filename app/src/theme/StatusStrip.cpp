/*
 * Lays out and paints a status bar from a plain record, and caches the result as a picture. The
 * layout step walks a cursor from the left edge, handing out cells until the width runs out, then
 * measures the right-aligned text to find the free middle. The paint step runs that layout again
 * and draws its cells, but places the right-hand text itself, so both steps must agree on its
 * fonts and gaps. The picture class calls the paint step only when a text key built from size,
 * scale and record differs from the stored one.
 */
#include "theme/StatusStrip.h"
#include "theme/OpaqueCopy.h"
#include "theme/Fonts.h"
#include "theme/Hardware.h"
#include "theme/Palette.h"
#include "theme/SheetStore.h"
#include <cmath>

namespace theme
{
namespace
{
const juce::Colour labelGrey (0xff8f98abu);

juce::Font stripLabelFont() { return labelFont (6.5f); }
juce::Font stripValueFont() { return monoOf (8.5f, juce::Font::plain); }
int ceilWidth (const juce::Font& f, const juce::String& s) { return (int) std::ceil (textWidth (f, s)); }

// Hands out cells from left to right. A request is cut to the remaining budget, so with 5 px left
// take (8) gives 5 and later calls give zero-width cells at the same x. Cells therefore never pass
// the right margin.
struct Cursor
{
    int x, y, h, budget;
    juce::Rectangle<int> take (int k)
    {
        const int kk = juce::jmax (0, juce::jmin (k, budget));
        juce::Rectangle<int> cell (x, y, kk, h);
        x += kk;
        budget -= kk;
        return cell;
    }
};
} // namespace

StatusStripLayout layoutStatusStrip (juce::Rectangle<int> area, const StatusStripInfo& info)
{
    StatusStripLayout L;
    const int x = area.getX(), y = area.getY(), w = area.getWidth(), h = juce::jmax (0, area.getHeight());
    // The budget leaves 10 px free at both ends, and stays at 0 for a strip narrower than that.
    Cursor c { x + 10, y, h, juce::jmax (0, w - 20) };
    const float cy = (float) (y + h / 2);
    const float my = (float) y + (float) (h - 7) / 2.0f;

    // Text cells are measured with the font that the paint step picks from the `label` flag, so
    // the two must change together.
    auto label = [&] (const juce::String& t)
    {
        L.texts.push_back ({ t, c.take (ceilWidth (stripLabelFont(), t) + 3), labelGrey, true });
    };
    auto value = [&] (const juce::String& t, juce::Colour col)
    {
        L.texts.push_back ({ t, c.take (ceilWidth (stripValueFont(), t) + 2), col, false });
    };
    auto divider = [&]
    {
        c.take (8);
        const auto line = c.take (1);
        L.dividers.push_back ({ (float) line.getX(), (float) y + 6.0f, (float) line.getWidth(), (float) juce::jmax (0, h - 12) });
        c.take (8);
    };

    label ("CPU");
    const auto meter = c.take (46);
    // The rounded percentage drives both the text and the warning colour, so they switch together:
    // a load of 0.846 reads 85% and is already pink. It is not clamped, so 1.2 reads 120%.
    const int pct = juce::roundToInt (info.cpuLoad * 100.0f);
    L.cpuHigh = pct >= 85 ? pink : orange;
    // The meter keeps its full 46 px and is centred on its cell, so a cell cut to 20 px puts its
    // left edge 13 px before the cell.
    L.cpuMeter = { (float) meter.getX() + (float) (meter.getWidth() - 46) / 2.0f, my, 46.0f, 7.0f };
    c.take (5);
    value (juce::String (pct) + "%", pct >= 85 ? pink : text);

    if (info.ramGb > 0.005f)
    {
        divider();
        label ("RAM");
        value (juce::String (info.ramGb, 1) + " GB", text);
    }

    // A disk at 0 percent is still shown; only negative values hide the section.
    if (info.diskPercent >= 0)
    {
        divider();
        label ("DISK");
        const auto cell = c.take (30);
        L.diskMeter = { (float) cell.getX() + (float) (cell.getWidth() - 30) / 2.0f, my, 30.0f, 7.0f };
        // 92 is the first orange value. The meter and the text test the same limit.
        L.diskHigh = info.diskPercent > 91 ? orange : textDim.brighter (0.3f);
        c.take (5);
        value (juce::String (info.diskPercent) + "%", info.diskPercent > 91 ? orange : text);
    }

    if (info.rateText.isNotEmpty())
    {
        divider();
        L.screenText = info.rateText + (info.latencyText.isNotEmpty() ? "  " + info.latencyText : juce::String());
        // Leaves 6 px on either side of the centred text.
        const int sw = ceilWidth (stripValueFont(), L.screenText) + 12;
        const auto cell = c.take (sw);
        L.screen = { (float) cell.getX() + (float) (cell.getWidth() - sw) / 2.0f, (float) y + (float) (h - 14) / 2.0f,
                     (float) sw, 14.0f };
    }

    divider();
    const auto midi = c.take (11);
    // The lamp centre sits 4 px into its 11 px cell, so the 2.4 px radius drawn later ends at 6.4
    // and leaves a gap before the label.
    L.midiLamp = { (float) midi.getX() + 4.0f, cy };
    label ("MIDI IN");
    c.take (4);
    const auto xrun = c.take (11);
    L.xrunLamp = { (float) xrun.getX() + 4.0f, cy };
    label ("XRUN");
    if (info.xruns > 0)
        value (juce::String (info.xruns), orange);

    const auto rightFont = monoFontPlain (8.0f);
    // The left edge of the song text. The string, font and 10 px margin must match those in
    // drawStatusStrip, or the status line could run into the text.
    int right = x + w - 10 - ceilWidth (rightFont, info.songName + "   24-bit");
    if (info.rtText.isNotEmpty())
        right -= 26 + ceilWidth (stripLabelFont(), info.rtText);
    // With the cursor at 400 and `right` at 600, the area starts at 414 and is 172 wide, ending at
    // 586. The cursor already includes the xrun count, so the area shrinks when that appears.
    const int left = c.x + 14, room = right - 14 - left;
    if (room >= 40)
        L.statusArea = { left, y, room, h };
    return L;
}

void drawStatusStrip (juce::Graphics& g, juce::Rectangle<int> area, const StatusStripInfo& info)
{
    const auto L = layoutStatusStrip (area, info);
    const float x = (float) area.getX(), y = (float) area.getY(), w = (float) area.getWidth();
    const int h = juce::jmax (0, area.getHeight());

    g.setColour (juce::Colour (0xff0c0e14u));
    g.fillRect (area);
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.05f), x, y,
                                             juce::Colours::white.withAlpha (0.0f), x, y + 6.0f, false));
    g.fillRect (x, y, w, 6.0f);
    g.setColour (juce::Colours::black.withAlpha (0.55f));
    g.drawHorizontalLine (area.getY(), x, x + w);
    g.setColour (juce::Colours::white.withAlpha (0.05f));
    g.drawHorizontalLine (area.getY() + 1, x, x + w);

    g.setColour (juce::Colours::white.withAlpha (0.1f));
    // Dividers that fell beyond the budget have no width and are skipped.
    for (auto d : L.dividers)
        if (d.getWidth() > 0.0f)
            g.fillRect (d);

    drawStateChip (g, green, L.cpuHigh, false, L.cpuMeter, info.cpuLoad);
    if (! L.diskMeter.isEmpty())
        drawStateChip (g, textDim, L.diskHigh, false, L.diskMeter, (float) info.diskPercent / 100.0f);

    // The last drawText argument lets JUCE shorten text with an ellipsis where the cursor cut its
    // cell.
    for (const auto& t : L.texts)
    {
        g.setFont (t.label ? stripLabelFont() : stripValueFont());
        g.setColour (t.colour);
        g.drawText (t.text, t.area, juce::Justification::centredLeft, true);
    }

    if (! L.screen.isEmpty())
    {
        const auto s = L.screen;
        drawInsetScreen (g, s, 2.5f);
        g.setColour (juce::Colour (0xff05080eu));
        g.fillRoundedRectangle (s.getX() + 1.0f, s.getY() + 1.0f, juce::jmax (0.0f, s.getWidth() - 2.0f), 12.0f, 2.0f);
        const auto T = accent.brighter (0.35f);
        const juce::Rectangle<int> r (juce::roundToInt (s.getX()), juce::roundToInt (s.getY()),
                                      juce::roundToInt (s.getWidth()), 14);
        g.setFont (stripValueFont());
        // A faint copy one pixel lower goes down first, giving the text a soft glow beneath it.
        g.setColour (T.withAlpha (0.25f));
        g.drawText (L.screenText, r.translated (0, 1), juce::Justification::centred, true);
        g.setColour (T);
        g.drawText (L.screenText, r, juce::Justification::centred, true);
    }

    if (info.statusText.isNotEmpty() && ! L.statusArea.isEmpty())
    {
        g.setFont (uiFont (10.5f));
        g.setColour (textDim);
        g.drawText (info.statusText, L.statusArea, juce::Justification::centredLeft, true);
    }

    drawLed (g, green, info.midiActive, L.midiLamp.x, L.midiLamp.y, 2.4f);
    drawLed (g, pink, info.xruns > 0, L.xrunLamp.x, L.xrunLamp.y, 2.4f);

    const auto right = info.songName + "   24-bit";
    const auto rightFont = monoFontPlain (8.0f);
    const juce::Rectangle<int> inner (area.getX() + 10, area.getY(), juce::jmax (0, area.getWidth() - 20), h);
    g.setFont (rightFont);
    // A dark copy above and a light one below make the text look pressed in; the grey text must
    // come last to cover both.
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.drawText (right, inner.translated (0, -1), juce::Justification::centredRight, true);
    g.setColour (juce::Colours::white.withAlpha (0.1f));
    g.drawText (right, inner.translated (0, 1), juce::Justification::centredRight, true);
    g.setColour (labelGrey);
    g.drawText (right, inner, juce::Justification::centredRight, true);

    if (info.rtText.isNotEmpty())
    {
        // Ends the badge 26 px before the song text, the same gap the layout reserves. For a 1000
        // px strip at x 0 and `rw` 120, the badge ends at 844 and the song text starts at 870.
        const int rw = (int) std::ceil (textWidth (rightFont, right));
        const juce::Rectangle<int> badge (area.getX() + 10, area.getY(),
                                          juce::jmax (0, (area.getWidth() - 20) - (rw + 26)), h);
        drawEngravedText (g, badge, stripLabelFont(), info.rtText, juce::Justification::centredRight,
                          labelGrey.withAlpha (0.85f));
    }
}

// Holds each record field that the paint reads. A field added to the record and painted must be
// added here too, or the strip keeps showing the old picture. The area's position is left out
// because the picture is baked at the origin.
juce::String StatusStripPicture::keyFor (juce::Rectangle<int> area, const StatusStripInfo& info, float S)
{
    juce::String k;
    k << area.getWidth() << "x" << area.getHeight() << "@" << S << "|" << info.cpuLoad << "|" << info.ramGb << "|" << info.diskPercent << "|"
      << info.rateText << "|" << info.latencyText << "|" << info.xruns << (info.midiActive ? "|M|" : "|-|") << info.songName << "|"
      << info.rtText << "|" << info.statusText;
    return k;
}

void StatusStripPicture::draw (juce::Graphics& g, juce::Rectangle<int> area, const StatusStripInfo& info)
{
    if (area.isEmpty())
        return;
    const float S = displayScale (g);
    // Any change of the raw load misses, even if the percentage reads the same, since the meter
    // draws the unrounded value.
    if (auto k = keyFor (area, info, S); k != key || ! image.isValid())
    {
        key = std::move (k);
        scale = S;
        ++bakes;
        // ARGB over opaque black (as an RGB picture starts), so every pixel
        // is opaque and drawing it back is a copy of rows.
        image = juce::Image (juce::Image::ARGB, spritePixels (S, (float) area.getWidth()), spritePixels (S, (float) area.getHeight()), false,
                             juce::SoftwareImageType());
        juce::Graphics ig (image);
        // The image is created uncleared, so this fill has to come before any other drawing.
        ig.fillAll (juce::Colours::black);
        ig.addTransform (juce::AffineTransform::scale (S));
        drawStatusStrip (ig, area.withZeroOrigin(), info);
    }
    // The position is applied only here, so a strip that moves without resizing reuses its
    // picture.
    drawOpaqueSprite (g, image, area.getX(), area.getY(), scale);
}
} // namespace theme

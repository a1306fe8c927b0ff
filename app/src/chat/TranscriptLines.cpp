// The producer's working as compact lines: tool lines, act chips, status
// lines and verdict pills, the hears and report cards, the backdrop of a card
// entry, and the ledger summaries and fold lines.
#include "chat/TranscriptPainterParts.h"
#include "theme/Fonts.h"
#include "theme/Hardware.h"
#include "theme/Painters.h"
#include "theme/Palette.h"

namespace chatpaint
{
using Entry = ChatModel::Entry;

// Matching is exact and case-sensitive. Names without a branch, such as "notes", "track", "song"
// and "vocal", fall through to the accent colour, so an unknown category still paints.
juce::Colour categoryColour (const juce::String& c)
{
    if (c == "fx" || c == "sound" || c == "dj" || c == "jam")
        return theme::violet;
    if (c == "master")
        return theme::green;
    if (c == "render")
        return theme::orange;
    if (c == "ears")
        return theme::yellow;
    if (c == "read")
        return theme::textFaint;
    return theme::accent;
}

// Turns the fourth item of an act chip into the colour of its target dot. An empty item gives a
// neutral grey, "#3fa0ff" becomes "ff3fa0ff", and eight digits are taken as ARGB with their own
// alpha.
juce::Colour targetColour (const juce::String& item)
{
    if (item.isEmpty())
        return juce::Colour (0xff5d6478);
    auto hex = item.removeCharacters ("#");
    // Six digits carry no alpha. Without the prefix the top byte would be zero and the colour
    // fully transparent.
    if (hex.length() == 6)
        hex = "ff" + hex;
    // An opaque colour such as ff3fa0ff is above the signed 32-bit range, so it is parsed at 64
    // bits and then narrowed.
    return juce::Colour ((juce::uint32) hex.getHexValue64());
}

namespace
{
// The vertical thread at x 16 that ties compact lines together. It starts 2 px above the entry and
// ends at its bottom, so the segments of stacked tool lines and act chips overlap instead of
// showing a seam.
void spine (juce::Graphics& g, float y, float h)
{
    g.setColour (theme::lilac.withAlpha (0.35f));
    g.fillRect (16.0f, y - 2, 1.0f, h + 2);
}

// Draws a glyph about 10 px across, centred on (cx, cy), to fit the 14 px badge of paintActChip.
// Categories with no shape of their own, "jam" and "read" among them, end in the sparkle.
void categoryIcon (juce::Graphics& g, const juce::String& category, juce::Colour c, float cx, float cy)
{
    g.setColour (c);
    juce::Path p;
    const juce::PathStrokeType thin (1.2f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    if (category == "fx")
    {
        g.drawEllipse (cx - 4, cy - 4, 8, 8, 1.2f);
        g.drawLine (cx, cy, cx + 2.2f, cy - 2.6f, 1.2f);
    }
    else if (category == "master" || category == "ears")
    {
        // Both categories share one height table, and "ears" stops after its first three values.
        // The bars stand on a common baseline at cy + 4, so the first one, 5 high, has its top at
        // cy - 1.
        const int bars = category == "master" ? 4 : 3;
        const float heights[] = { 5, 8, 6, 9 };
        for (int i = 0; i < bars; ++i)
            g.fillRect (cx - 4.5f + 2.6f * (float) i, cy + 4 - heights[i], 1.6f, heights[i]);
    }
    else if (category == "notes")
    {
        g.fillRoundedRectangle (cx - 5, cy - 3, 6, 2, 1);
        g.fillRoundedRectangle (cx - 1, cy + 1, 6, 2, 1);
    }
    else if (category == "track")
    {
        g.fillRect (cx - 5, cy, 10.0f, 1.2f);
        g.fillRect (cx - 2, cy - 2, 4.0f, 4.0f);
    }
    else if (category == "song")
    {
        for (int i = 0; i < 3; ++i)
            g.fillRect (cx - 4.5f, cy - 3.5f + 3 * (float) i, 9.0f, 1.2f);
    }
    else if (category == "render")
    {
        g.drawLine (cx - 4, cy - 1, cx + 2, cy - 1, 1.2f);
        p.addTriangle (cx + 1, cy - 3.5f, cx + 1, cy + 1.5f, cx + 4.5f, cy - 1);
        g.fillPath (p);
        g.fillRect (cx - 4, cy + 3, 8.0f, 1.2f);
    }
    else if (category == "sound")
    {
        p.startNewSubPath (cx - 5, cy);
        p.quadraticTo (cx - 2.5f, cy - 5, cx, cy);
        p.quadraticTo (cx + 2.5f, cy + 5, cx + 5, cy);
        g.strokePath (p, thin);
    }
    else if (category == "vocal")
    {
        g.fillRoundedRectangle (cx - 1.6f, cy - 5, 3.2f, 6, 1.6f);
        p.startNewSubPath (cx - 3.5f, cy - 0.5f);
        p.quadraticTo (cx, cy + 4, cx + 3.5f, cy - 0.5f);
        g.strokePath (p, thin);
        g.fillRect (cx - 0.5f, cy + 2, 1.0f, 2.5f);
    }
    else if (category == "dj")
    {
        g.drawEllipse (cx - 5, cy - 2.5f, 5, 5, 1.1f);
        g.drawEllipse (cx + 0.2f, cy - 2.5f, 5, 5, 1.1f);
    }
    else
        theme::fillSparkle (g, c, { cx - 3.5f, cy - 3.5f, 7, 7 });
}
} // namespace

// The last 5 px of the slot stay empty as the gap to the next entry, which is why everything but
// the spine works with h - 5. The strip runs from x 24 to W - 30 and the text stops 8 px before
// its right edge.
void paintToolLine (juce::Graphics& g, ChatModel& m, int index, float y)
{
    auto& e = m.entries[(size_t) index];
    const float W = (float) m.width, h = e.height;
    spine (g, y, h);
    g.setColour (juce::Colour (0xff10131b).withAlpha (0.92f));
    g.fillRect (24.0f, y, W - 54, h - 5);
    g.setColour (juce::Colours::black.withAlpha (0.35f));
    g.drawHorizontalLine ((int) (y + h - 5), 24, W - 30);
    theme::drawLitLed (g, theme::lilac, 33, y + (h - 5) * 0.5f, 2.2f);
    // The origin has to be stored before paintSelection, which places its highlight from these two
    // fields. The 44 must match the left edge of the text box below, or the highlight slips off
    // the words.
    e.textOriginX = 44;
    e.textOriginY = y;
    paintSelection (g, m, e, index);
    drawText (g, e.text, theme::monoFontPlain (10), theme::textDim, { 44, y, std::max (0.0f, W - 82), h - 5 },
              juce::Justification::centredLeft);
}

// The items are read by position: category, verb, target, target colour. The entry's text is the
// detail. Missing later items fall back to "TOOL", no target and the grey dot. When the chip is
// too narrow the verb takes its space first, then the target, and the detail gets what remains.
void paintActChip (juce::Graphics& g, ChatModel& m, int index, float y)
{
    auto& e = m.entries[(size_t) index];
    const float W = (float) m.width, h = e.height;
    const auto category = e.items[0];
    const auto verb = (e.items.size() > 1 ? e.items[1] : juce::String ("tool")).toUpperCase();
    const auto target = e.items.size() > 2 ? e.items[2].toUpperCase() : juce::String();
    const auto colourItem = e.items.size() > 3 ? e.items[3] : juce::String();
    const auto cc = categoryColour (category);
    spine (g, y, h);

    const auto verbFont = theme::labelFont (8.5f), detailFont = theme::uiFont (10.5f), targetFont = theme::labelFont (7.5f);
    const float v = theme::textWidth (verbFont, verb);
    const float d = e.text.isNotEmpty() ? theme::textWidth (detailFont, e.text) + 8 : 0;
    const float gw = target.isNotEmpty() ? theme::textWidth (targetFont, target) + 16 : 0;
    // The natural width is the sum of the parts and their padding, capped to the panel. With v 40,
    // d 68, gw 46 and W 400 that is 40 + 34 + 68 + 46 + 14 = 202, well below the cap of 362.
    const float c = std::min (v + 34 + d + gw + 14, W - 38);
    const float k = h - 8;
    fillRR (g, theme::base0, 24, y + 1, c, k, 6);
    fillRR (g, cc.withAlpha (0.1f), 24, y + 1, c, k, 6);
    outlineRR (g, cc.withAlpha (0.209f), 24.5f, y + 1.5f, c - 1, k - 1, 6, 1);

    const float mid = y + 1 + k * 0.5f;
    fillRR (g, cc.withAlpha (0.16f), 28, mid - 7, 14, 14, 4);
    categoryIcon (g, category, cc.withAlpha (0.95f), 35, mid);

    // The room for words from x 48 to 6 px inside the chip's right edge. For the 202 px chip a is
    // 172, the verb takes 42 and r is 130.
    const float a = std::max (0.0f, c - 30);
    const float verbW = std::min (a, v + 2);
    drawText (g, verb, verbFont, cc.withMultipliedBrightness (1.15f), { 48, y + 1, verbW, k },
              juce::Justification::centredLeft);
    const float r = a - verbW;
    float t = 0;
    if (target.isNotEmpty())
    {
        t = std::min (r, gw);
        // The target is pushed against the right end: 48 + 172 - 46 = 174 in the same example. Its
        // first 10 px hold the dot.
        const float start = 48 + a - t;
        g.setColour (targetColour (colourItem).withAlpha (0.9f));
        g.fillEllipse (start + 2, mid - 2.5f, 5, 5);
        drawText (g, target, targetFont, theme::textDim, { start + 10, y + 1, std::max (0.0f, t - 10), k },
                  juce::Justification::centredLeft);
    }
    if (e.text.isNotEmpty())
        drawText (g, e.text, detailFont, theme::text.withAlpha (0.8f), { 48 + verbW + 5, y + 1, std::max (0.0f, r - t - 10), k },
                  juce::Justification::centredLeft);
}

// Paints one of two looks: a verdict pill when the text opens with one of two fixed phrases,
// otherwise plain centred text. A line with another status line next to it loses its side rules
// and is drawn fainter, so a run of them reads as one block.
void paintStatusLine (juce::Graphics& g, ChatModel& m, int index, float y)
{
    auto& e = m.entries[(size_t) index];
    const float W = (float) m.width, h = e.height;
    const bool prevStatus = index > 0 && m.entries[(size_t) index - 1].type == ChatModel::statusLine;
    const bool nextStatus = index + 1 < (int) m.entries.size() && m.entries[(size_t) index + 1].type == ChatModel::statusLine;
    const bool neighbour = prevStatus || nextStatus;
    const float c = y + h * 0.5f;
    if (! neighbour)
    {
        const float s = theme::textWidth (theme::uiFont (9.5f), e.text);
        g.setColour (theme::base7.withAlpha (0.6f));
        // The rules stop 10 px short of the text on both sides. With W 400 and s 100 they run from
        // 20 to 140 and from 260 to 380. The max and min shrink them to nothing when the text is
        // wide.
        g.drawHorizontalLine ((int) c, 20, std::max (20.0f, (W - s) * 0.5f - 10));
        g.drawHorizontalLine ((int) c, std::min ((s + W) * 0.5f + 10, W - 20), W - 20);
    }

    // The verdict is recognised by the wording alone, including its capitals. Whoever changes
    // these phrases where the entry is written must change them here too, or the pill turns back
    // into a plain line.
    const bool accepted = e.text.startsWith ("you ACCEPTED"), rejected = e.text.startsWith ("you REJECTED");
    if (accepted || rejected)
    {
        const auto colour = accepted ? theme::green : theme::pink;
        const auto font = theme::uiFontBold (9);
        // The 30 px of padding are 18 on the left for the tick or cross and 12 on the right.
        const float p = theme::textWidth (font, e.text) + 30;
        const float x = (W - p) * 0.5f;
        fillRR (g, colour.withAlpha (0.1f), x, y + 1, p, h - 3, 7);
        outlineRR (g, colour.withAlpha (0.248f), x + 0.5f, y + 1.5f, p - 1, h - 4, 7, 1);
        g.setColour (colour);
        if (accepted)
        {
            juce::Path tick;
            tick.startNewSubPath (x + 8, c + 0.5f);
            tick.lineTo (x + 10.2f, c + 2.8f);
            tick.lineTo (x + 14.4f, c - 2.6f);
            g.strokePath (tick, juce::PathStrokeType (1.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        }
        else
        {
            g.drawLine (x + 8, c - 2.8f, x + 13.6f, c + 2.8f, 1.5f);
            g.drawLine (x + 8, c + 2.8f, x + 13.6f, c - 2.8f, 1.5f);
        }
        // The words start after the mark, so the selection origin moves with the pill and not with
        // the plain layout further down.
        e.textOriginX = x + 18;
        e.textOriginY = y;
        paintSelection (g, m, e, index);
        drawText (g, e.text, font, theme::textDim.brighter (0.1f), { x + 18, y + 1, std::max (0.0f, p - 18), h - 3 },
                  juce::Justification::centredLeft);
        return;
    }
    // Repeats by hand what centred justification does in the box below, so the highlight lands on
    // the glyphs: with W 400 and a text width of 100 the origin is 150. Text wider than the box
    // starts at its left edge, 10.
    e.textOriginX = std::max (10.0f, (W - 20 - e.textWidth) * 0.5f + 10);
    e.textOriginY = y;
    paintSelection (g, m, e, index);
    drawText (g, e.text, theme::uiFont (9.5f), theme::textFaint.withAlpha (neighbour ? 0.6f : 0.9f), { 10, y, W - 20, h },
              juce::Justification::centred);
}

// The heading sits in the top band and the rows, whose y is relative to the text origin, begin 24
// px down. The card is 8 px shorter than its slot, which leaves the gap below it.
void paintHearsCard (juce::Graphics& g, ChatModel& m, int index, float y, juce::uint32 now)
{
    auto& e = m.entries[(size_t) index];
    const float W = (float) m.width, h = e.height;
    drawRaisedCard (g, theme::base0, { 10, y, W - 20, h - 8 }, 9, 1);
    outlineRR (g, theme::lilac.withAlpha (0.275f), 10.5f, y + 0.5f, W - 21, h - 9, 9, 1);
    drawText (g, "THE PRODUCER HEARS", theme::uiFontBold (10.5f), theme::lilac,
              { 22, y + 6, std::max (0.0f, W - 44), std::max (0.0f, h - 20) }, juce::Justification::topLeft);
    e.textOriginX = 23;
    e.textOriginY = y + 24;
    paintSelection (g, m, e, index);
    for (auto& row : e.rows)
        for (auto& run : row.runs)
            drawText (g, run.text, run.font, run.colour, { 23, e.textOriginY + row.y, W - 46, row.height },
                      juce::Justification::centredLeft);
    // Painted last so the badge lies over the card's top edge and its content.
    paintCopiedBadge (g, m, index, { 10, y }, W - 20, now);
}

// Built like the hears card, but its heading comes from the first line of the text. Empty text
// gives "REPORT".
void paintReportCard (juce::Graphics& g, ChatModel& m, int index, float y, juce::uint32 now)
{
    auto& e = m.entries[(size_t) index];
    const float W = (float) m.width, h = e.height;
    drawRaisedCard (g, theme::base0, { 10, y, W - 20, h - 8 }, 9, 1);
    outlineRR (g, theme::violet.withAlpha (0.22f), 10.5f, y + 0.5f, W - 21, h - 9, 9, 1);
    juce::StringArray lines;
    lines.addLines (e.text);
    auto title = lines.isEmpty() ? juce::String ("REPORT") : lines[0];
    // Only the part between the brackets is kept, in capitals: "[mix check] bass" becomes "MIX
    // CHECK". A first line without that shape is shown as it stands.
    if (title.startsWith ("[") && title.contains ("]"))
        title = title.fromFirstOccurrenceOf ("[", false, false).upToFirstOccurrenceOf ("]", false, false).toUpperCase();
    drawText (g, title, theme::uiFontBold (9.5f), theme::violet, { 22, y + 5, std::max (0.0f, W - 44), std::max (0.0f, h - 18) },
              juce::Justification::topLeft);
    e.textOriginX = 22;
    e.textOriginY = y + 20;
    paintSelection (g, m, e, index);
    for (auto& row : e.rows)
        for (auto& run : row.runs)
            drawText (g, run.text, run.font, run.colour, { 22, e.textOriginY + row.y, W - 44, 13 }, juce::Justification::centredLeft);
    paintCopiedBadge (g, m, index, { 10, y }, W - 20, now);
}

// Paints only the dark panel and the sparkle in the left margin. It draws no text and leaves the
// entry's text origin untouched.
void paintCardBackdrop (juce::Graphics& g, ChatModel& m, int index, float y)
{
    const auto& e = m.entries[(size_t) index];
    const float W = (float) m.width, h = e.height;
    fillRR (g, juce::Colours::black.withAlpha (0.2f), 22.5f, y + 5, std::max (0.0f, W - 31), std::max (0.0f, h - 9), 11);
    g.setColour (theme::lilac.withAlpha (0.16f));
    g.fillEllipse (4, y + 5, 16, 16);
    theme::fillSparkle (g, theme::lilac, { 8, y + 9, 8, 8 });
}

// Serves two kinds of entry. One that is not a ledger is a fold line for a whole turn and returns
// early; a ledger gets the spine, the LED, a step count, a preview and a chevron.
void paintLedgerEntry (juce::Graphics& g, ChatModel& m, int index, float y)
{
    auto& e = m.entries[(size_t) index];
    const float W = (float) m.width, h = e.height;
    if (! e.isLedger())
    {
        fillRR (g, theme::base0.withAlpha (0.55f), 14, y + 3, W - 28, h - 6, 9);
        const bool warn = e.items.contains ("warn");
        drawText (g, (e.expanded ? "v  " : ">  ") + e.text, theme::labelFont (7.5f),
                  (warn ? theme::orange : theme::textFaint).withAlpha (0.78f),
                  { 24, y + 3, std::max (0.0f, W - 48), std::max (0.0f, h - 6) }, juce::Justification::centredLeft);
        // The fold link is numbered by turn and the ledger link below by entry index. The bases
        // lie 100000 apart so the ids stay distinct, and a click handler can recover the number by
        // subtracting.
        addLink (m, 14, y + 3, W - 28, h - 6, 200000 + e.turn);
        return;
    }

    g.setColour (theme::lilac.withAlpha (0.35f));
    g.fillRect (16.0f, y, 1.0f, h);
    g.setColour (juce::Colour (0xff10131b).withAlpha (0.94f));
    g.fillRoundedRectangle (24, y + 3, W - 34, h - 7, 3);
    g.setColour (juce::Colours::white.withAlpha (0.06f));
    g.drawHorizontalLine ((int) (y + 4), 28, W - 14);
    g.setColour (juce::Colours::black.withAlpha (0.45f));
    g.drawRoundedRectangle (24, y + 3, W - 34, h - 7, 3, 0.8f);

    // In a ledger "warn" counts only as the fourth item, after the step count and the preview. The
    // fold line above accepts it at any position.
    const bool warn = e.items.size() > 3 && e.items[3] == "warn";
    // Stays true only if no later entry is a ledger. While the model is busy just that last one
    // has its LED lit, besides those that carry a warning.
    bool newest = true;
    for (size_t j = (size_t) index + 1; j < m.entries.size(); ++j)
        if (m.entries[j].isLedger())
            newest = false;
    theme::drawLed (g, warn ? theme::orange : theme::lilac, warn || (m.busy && newest), 34, y + 3 + (h - 7) * 0.5f, 2.3f);

    const auto count = e.items.size() > 1 ? e.items[1] : juce::String ("0");
    const auto title = "LEDGER  " + count + (count == "1" ? " STEP" : " STEPS");
    const auto font = theme::labelFont (7.5f);
    // The inner width from x 44 to W - 18 is shared by title, preview and chevron. With W 400 f is
    // 338; a title 80 wide takes 92, the chevron sits at 370, and the preview gets 338 - 92 - 12 -
    // 4 = 230 from x 138.
    const float f = std::max (0.0f, W - 62);
    const float t = std::min (f, theme::textWidth (font, title) + 12);
    drawText (g, title, font, theme::textDim.withAlpha (0.95f), { 44, y + 3, t, h - 7 }, juce::Justification::centredLeft);
    const float chevronW = std::max (0.0f, std::min (12.0f, f - t));
    drawText (g, e.expanded ? "v" : ">", theme::labelFont (8), theme::textDim.withAlpha (0.85f), { 44 + f - chevronW, y + 3, chevronW, h - 7 },
              juce::Justification::centred, false);
    // The preview shows only while the ledger is folded.
    if (! e.expanded && e.items.size() > 2 && e.items[2].isNotEmpty())
        drawText (g, e.items[2], theme::monoFontPlain (9.5f), theme::text.withAlpha (0.72f),
                  { 44 + t + 2, y + 3, std::max (0.0f, f - t - chevronW - 4), h - 7 }, juce::Justification::centredLeft);
    addLink (m, 24, y + 3, W - 34, h - 7, 300000 + index);
    e.textOriginX = 44 + t;
    e.textOriginY = y;
}
} // namespace chatpaint

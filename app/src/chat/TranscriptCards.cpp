// The transcript's control surfaces: the take card, the ears card, the blind
// round card, and the hero with its three starter cards while the
// conversation has not begun.
#include "chat/TranscriptPainterParts.h"
#include "theme/Fonts.h"
#include "theme/Painters.h"
#include "theme/Palette.h"
#include "theme/TrackColour.h"

namespace chatpaint
{
// Colours repeat after ten. The index must not be negative, since its remainder would turn into a
// huge size_t.
juce::Colour chipColour (int index) { return juce::Colour (mivodaw::defaultTrackColours[(size_t) (index % 10)]); }

// items[2] is the figure drawn under "clipped": green when it is there and reads as 0, pink for
// another count or a list that is too short.
juce::Colour earsColour (const juce::StringArray& items)
{
    return items.size() >= 3 && items[2].getIntValue() == 0 ? theme::green : theme::pink;
}

// Lays the card out from both ends: header, chips, level bars and text run down from the top, the
// three buttons sit at the bottom, and the text is clipped to what remains between. The entry's
// height includes a 10 px gap below the card. Painting also writes the text origin into the entry
// and registers the buttons as links, so it changes the model.
void paintTakeCard (juce::Graphics& g, ChatModel& m, int index, float y, juce::uint32 now)
{
    auto& e = m.entries[(size_t) index];
    const float W = (float) m.width, h = e.height;
    drawRaisedCard (g, theme::base5, { 10, y, W - 20, h - 10 }, 9, 1);
    outlineRR (g, theme::green.withAlpha (0.303f), 10.5f, y + 0.5f, W - 21, h - 11, 9, 1.2f);

    juce::Path band;
    band.addRoundedRectangle (10, y, W - 20, 24, 9, 9, true, true, false, false);
    g.setGradientFill (juce::ColourGradient (theme::green.withAlpha (0.22f), 10, y, theme::green.withAlpha (0.02f), W - 10, y, false));
    g.fillPath (band);
    g.setColour (theme::green);
    g.fillEllipse (20, y + 9, 6, 6);
    drawText (g, "TAKE", theme::uiFontBold (10), theme::green, { 34, y, std::max (0.0f, W - 68), 24 }, juce::Justification::centredLeft);
    drawText (g, "ghost notes on the canvas - audition, then decide", theme::uiFont (9.5f), theme::textFaint,
              { 34, y, std::max (0.0f, W - 68), 24 }, juce::Justification::centredRight);

    const bool chips = ! e.items.isEmpty(), bars = ! e.levels.empty();
    if (chips)
    {
        // The chips share the width equally: at W = 344 four items get 75 px each, 73 of them
        // painted. A share of 34 px or less shows the colour without a name.
        const float c = std::max (0.0f, W - 44) / (float) e.items.size();
        for (int i = 0; i < e.items.size(); ++i)
        {
            const auto colour = chipColour (i);
            const float x = 22 + (float) i * c;
            fillRR (g, colour.withAlpha (0.2f), x, y + 28, c - 2, 16, 4);
            g.setColour (colour.withAlpha (0.85f));
            g.fillRect (x + 1, y + 28 + 14, std::max (0.0f, c - 4), 2.0f);
            if (c > 34)
                drawText (g, e.items[i].toUpperCase().substring (0, 9), theme::uiFontBold (8.5f), theme::text.withAlpha (0.85f),
                          { x, y + 28, c - 2, 16 }, juce::Justification::centred);
        }
    }
    if (bars)
    {
        const float b = std::max (0.0f, W - 44) / (float) e.levels.size();
        // Centre line of the bars, which grow up and down from it by at most 11 px; the row moves
        // down 26 px when chips are above it.
        const float mid = y + (chips ? 50.0f : 24.0f) + 12;
        for (size_t i = 0; i < e.levels.size(); ++i)
        {
            const float v = e.levels[i];
            // Levels are held between 0.04 and 1, so silence still shows a thin line and an
            // overshoot stays in its row. The fixed numbers are the formulas' own end values: 11 *
            // 0.04 = 0.44 here, 0.6 * 0.04 + 0.28 = 0.304 for the alpha below. A level of 0.5
            // gives 5.5 px each way at alpha 0.58.
            const float half = v < 0.04f ? 0.44f : v > 1 ? 11.0f : 11 * v;
            const float a = v < 0.04f ? 0.304f : v > 1 ? 0.88f : 0.6f * v + 0.28f;
            g.setColour (theme::accent.withAlpha (a));
            g.fillRect (22 + (float) i * b, mid - half, std::max (1.0f, b - 1), half * 2);
        }
    }

    // Leaves room for the rows that are present. With both, the bars end at y + 73 and the text
    // starts at y + 86; with bars alone these are y + 47 and y + 60.
    const float o = chips && bars ? 78.0f : bars ? 52.0f : chips ? 48.0f : 22.0f;
    const float textTop = y + 8 + o;
    // Set before paintSelection and drawRuns, which are handed the entry but no position.
    e.textOriginX = 24;
    e.textOriginY = textTop;

    const float t = h - 10;
    // t is the painted card's height. From 40 px up the buttons are 28 high with 6 px beneath
    // them; a lower card gives them what it has less 6 px at either edge, so t = 30 makes them 18
    // high.
    const float buttonTop = t >= 40 ? y + t - 34 : y + 6;
    const float buttonH = t >= 40 ? 28 : std::max (0.0f, t - 12);
    {
        juce::Graphics::ScopedSaveState save (g);
        // Text ends 12 px above the buttons. The lower bound at textTop keeps the clip's height
        // from going negative on a short card. The saved state puts the old clip back before the
        // buttons are drawn.
        const float bottom = std::max (textTop, buttonTop - 12);
        g.reduceClipRegion (juce::Rectangle<float> (24, textTop, std::max (0.0f, W - 48), bottom - textTop).getSmallestIntegerContainer());
        paintSelection (g, m, e, index);
        drawRuns (g, e, bottom);
    }

    const float part = (W - 40) / 3;
    const char* labels[] = { "Audition", "KEEP", "PASS" };
    const juce::Colour colours[] = { theme::accent, theme::green, theme::pink };
    for (int i = 0; i < 3; ++i)
    {
        const juce::Rectangle<float> r (20 + part * (float) i + 3, buttonTop, std::max (0.0f, part - 6), buttonH);
        // hoverLink holds the id given to addLink below, so the loop index must stay the same in
        // both. The cards here share one range of ids: 0 to 2 for these buttons, 3 for the ears
        // card's play button, 15 to 17 for the starter cards, from 20 and from 40 for the blind
        // round's rows.
        const bool hovered = m.hoverLink == i;
        if (i == 1)
        {
            const auto glow = r.expanded (1.5f);
            fillRR (g, theme::green.withAlpha (hovered ? 0.3f : 0.18f), glow.getX(), glow.getY(), glow.getWidth(), glow.getHeight(), 8);
            fillRR (g, hovered ? theme::green.brighter (0.12f) : theme::green, r.getX(), r.getY(), r.getWidth(), r.getHeight(), 7);
            g.setColour (juce::Colours::white.withAlpha (0.22f));
            g.drawHorizontalLine ((int) (r.getY() + 1), r.getX() + 5, r.getRight() - 5);
            drawText (g, labels[i], theme::uiFontBold (12), theme::base0, r, juce::Justification::centred);
        }
        else
        {
            fillRR (g, colours[i].withAlpha (hovered ? 0.22f : 0.13f), r.getX(), r.getY(), r.getWidth(), r.getHeight(), 7);
            outlineRR (g, colours[i].withAlpha (hovered ? 1.0f : 0.8f), r.getX() + 0.5f, r.getY() + 0.5f, r.getWidth() - 1,
                       r.getHeight() - 1, 7, 1.2f);
            drawText (g, labels[i], theme::uiFontBold (12), theme::text, r, juce::Justification::centred);
        }
        // The link takes the very rectangle that was drawn, so the click area follows the button
        // when the layout shrinks.
        addLink (m, r.getX(), r.getY(), r.getWidth(), r.getHeight(), i);
    }
    paintCopiedBadge (g, m, index, { 10, y }, W - 20, now);
}

// items holds the title, then peak, clipped count and loudness in the order of the captions. A
// shorter list stops after its last figure: three items draw two columns and no loudness bar. The
// last 8 px of the entry's height are the gap below the card.
void paintEarsCard (juce::Graphics& g, ChatModel& m, int index, float y, bool hasPlay, juce::uint32 now)
{
    const auto& e = m.entries[(size_t) index];
    const float W = (float) m.width, h = e.height;
    const auto state = earsColour (e.items);
    drawRaisedCard (g, theme::base5, { 10, y, W - 20, h - 8 }, 9, 1);
    outlineRR (g, state.withAlpha (0.248f), 10.5f, y + 0.5f, W - 21, h - 9, 9, 1);
    drawText (g, "EARS  " + e.items[0].toUpperCase(), theme::uiFontBold (9.5f), state,
              { 22, y + 6, std::max (0.0f, W - 44), std::max (0.0f, h - 20) }, juce::Justification::topLeft);

    const float k = std::max (0.0f, W - 44) / 3;
    const char* captions[] = { "peak dBFS", "clipped", "LUFS" };
    for (int i = 0; i < 3; ++i)
    {
        if (i + 1 >= e.items.size())
            break;
        const float x = 22 + (float) i * k;
        drawText (g, captions[i], theme::uiFont (8.5f), theme::textFaint, { x, y + 26, k - 8, std::max (0.0f, h - 38) },
                  juce::Justification::topLeft);
        drawText (g, e.items[i + 1], theme::monoFont (13), i == 1 ? state : theme::text, { x, y + 37, k - 8, std::max (0.0f, h - 38) },
                  juce::Justification::topLeft);
        if (i == 2)
        {
            fillRR (g, theme::base0, x, y + 56, k - 8, 4, 2);
            // The bar spans -24 to 0 LUFS: -14 fills 10/24 of the column, about 42 percent, while
            // -30 is held at -24 and leaves it empty.
            const float L = juce::jlimit (-24.0f, 0.0f, e.items[3].getFloatValue());
            fillRR (g, theme::accent, x, y + 56, (L + 24) * (k - 8) / 24, 4, 2);
        }
    }
    if (hasPlay)
    {
        fillRR (g, state.withAlpha (0.22f), W - 42, y + 5, 24, 16, 8);
        juce::Path p;
        p.addTriangle (W - 34, y + 8.5f, W - 34, y + 17.5f, W - 25, y + 13);
        g.setColour (state);
        g.fillPath (p);
        addLink (m, W - 42, y + 5, 24, 16, 3);
    }
    paintCopiedBadge (g, m, index, { 10, y }, W - 20, now);
}

// An empty e.text means the round is still open and its rows get play and PICK links. Otherwise
// the text is the chosen label: the links are gone, the row with that label stays bright and the
// others fade.
void paintBlindRound (juce::Graphics& g, ChatModel& m, int index, float y)
{
    const auto& e = m.entries[(size_t) index];
    const float W = (float) m.width, h = e.height;
    const bool open = e.text.isEmpty();
    const auto header = open ? theme::accent : theme::textFaint;
    drawRaisedCard (g, theme::base5, { 10, y, W - 20, h - 8 }, 9, 1);
    outlineRR (g, header.withAlpha (0.248f), 10.5f, y + 0.5f, W - 21, h - 9, 9, 1);
    drawText (g, open ? juce::String ("BLIND ROUND - listen, then PICK") : "BLIND ROUND - PICKED " + e.text, theme::uiFontBold (9.5f),
              header, { 22, y + 6, std::max (0.0f, W - 44), std::max (0.0f, h - 20) }, juce::Justification::topLeft);

    // p puts a closed round's labels at x = 50, where the open round has them beside the play
    // button, so they don't jump once a pick is made. Below a W of 70 they move left with the
    // card.
    const float n = W - 40, p = std::min (n, 30.0f);
    const float rowEnd = W - 20;
    // Four items make a row: the label first, loudness third and peak fourth; the second is not
    // drawn. An incomplete group at the end is skipped, so ten items give two rows.
    for (int r = 0; r * 4 + 3 < e.items.size(); ++r)
    {
        const float top = y + 24 + 26 * (float) r;
        const bool picked = ! open && e.items[r * 4] == e.text;
        float labelX;
        if (open)
        {
            const bool hovered = m.hoverLink == 20 + r;
            // With less than 30 px of room the play button takes what there is less 4 px, and the
            // label starts at the row's right edge, where its width comes out as 0.
            const float q = n >= 30 ? 26 : std::max (0.0f, n - 4);
            fillRR (g, theme::accent.withAlpha (hovered ? 0.4f : 0.18f), 22, top + 4, q, 16, 8);
            juce::Path tri;
            tri.addTriangle (22 + q / 2 - 3, top + 8, 22 + q / 2 - 3, top + 16, 22 + q / 2 + 5, top + 12);
            g.setColour (theme::accent);
            g.fillPath (tri);
            // Play links count from 20 and PICK links from 40, which keeps the two apart for up to
            // twenty rows.
            addLink (m, 22, top + 4, q, 16, 20 + r);
            labelX = n >= 30 ? 50 : 20 + n;
        }
        else
            labelX = 20 + p;

        const float rowAlpha = open ? 1.0f : (picked ? 1.0f : 0.3f);
        const auto labelColour = open ? theme::text : (picked ? theme::accent : theme::text.withAlpha (0.3f));
        const float labelW = std::min (26.0f, std::max (0.0f, rowEnd - labelX));
        drawText (g, e.items[r * 4], theme::monoFont (15), labelColour, { labelX, top, labelW, 24 }, juce::Justification::centredLeft);
        const float after = labelX + labelW;
        // The figures stop 54 px before the row's end whether the round is open or not: PICK
        // starts 48 px before it, so 6 px stay between them.
        drawText (g, e.items[r * 4 + 2] + " LUFS   " + e.items[r * 4 + 3] + " dBFS", theme::monoFontPlain (10.5f),
                  theme::textFaint.withAlpha (rowAlpha), { after, top, std::max (0.0f, rowEnd - 54 - after), 24 },
                  juce::Justification::centredLeft);
        if (open)
        {
            const bool hovered = m.hoverLink == 40 + r;
            const float left = rowEnd - after;
            // PICK wants 46 px and 2 px on either side. With less than 50 px left after the label
            // it shrinks and follows the label instead of keeping to the right edge; with 30 px
            // left it is 26 wide.
            const float bw = left < 50 ? std::max (0.0f, left - 4) : 46;
            const float bx = left < 50 ? after + 2 : rowEnd - 2 - 46;
            fillRR (g, theme::green.withAlpha (hovered ? 0.5f : 0.2f), bx, top + 3, bw, 18, 9);
            drawText (g, "PICK", theme::uiFontBold (10), theme::green, { bx, top + 3, bw, 18 }, juce::Justification::centred);
            addLink (m, bx, top + 3, bw, 18, 40 + r);
        }
        else if (picked)
        {
            const float w = std::min (74.0f, std::max (0.0f, rowEnd - after));
            drawText (g, "-> proposal", theme::uiFontBold (10), theme::green, { rowEnd - w, top, w, 24 }, juce::Justification::centredRight);
        }
    }
}

namespace
{
// Draws inside a box of about 14 px whose top left corner is x, y. The number is the starter
// card's place in paintHero's list, so reordering the cards means reordering the branches.
void heroIcon (juce::Graphics& g, int which, juce::Colour c, float x, float y)
{
    g.setColour (c);
    if (which == 0)
    {
        // An arrow down into a tray.
        g.drawLine (x + 7, y + 1, x + 7, y + 8, 1.4f);
        juce::Path head;
        head.addTriangle (x + 3.5f, y + 6, x + 10.5f, y + 6, x + 7, y + 10);
        g.fillPath (head);
        juce::Path tray;
        tray.startNewSubPath (x + 1.5f, y + 9);
        tray.lineTo (x + 1.5f, y + 13);
        tray.lineTo (x + 12.5f, y + 13);
        tray.lineTo (x + 12.5f, y + 9);
        g.strokePath (tray, juce::PathStrokeType (1.3f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }
    else if (which == 1)
        theme::fillSparkle (g, c, { x + 0.5f, y + 0.5f, 13, 13 });
    else
    {
        // A stroked finishing mark: a tick over a line.
        juce::Path mark;
        mark.startNewSubPath (x + 2, y + 6.5f);
        mark.lineTo (x + 5.5f, y + 10);
        mark.lineTo (x + 12, y + 2.5f);
        g.strokePath (mark, juce::PathStrokeType (1.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        g.fillRect (x + 2, y + 12.5f, 10.0f, 1.2f);
    }
}
} // namespace

// Centres the greeting in the space of height m.topPad and hangs the starter cards below it. The
// vertical positions count from cy, so the group moves as one when the space changes.
void paintHero (juce::Graphics& g, ChatModel& m)
{
    const float W = (float) m.width;
    const float cx = W / 2, cy = m.topPad / 2;
    // Diameter and alpha. The discs share a centre and overlap, so the tint deepens towards the
    // sparkle.
    const float discs[][2] = { { 124, 0.045f }, { 80, 0.085f }, { 48, 0.13f } };
    for (auto& d : discs)
    {
        g.setColour (theme::lilac.withAlpha (d[1]));
        g.fillEllipse (cx - d[0] / 2, cy - 16 - d[0] / 2, d[0], d[0]);
    }
    theme::fillSparkle (g, theme::lilac.withAlpha (0.75f), { cx - 19, cy - 16 - 19, 38, 38 });
    drawText (g, "Tell the producer what to change", theme::uiFontBold (16.5f), theme::text.withAlpha (0.92f), { 0, cy + 12, W, 22 },
              juce::Justification::centred);
    drawText (g, "drag a track, groove, or preset here to give it context", theme::uiFont (11), theme::textFaint.withAlpha (0.85f),
              { 0, cy + 36, W, 15 }, juce::Justification::centred);
    // With 250 px or less the greeting stands alone and no starter links are registered.
    if (m.topPad <= 250)
        return;

    struct Card { const char* title; const char* subtitle; juce::Colour colour; };
    const Card cards[] = { { "BRING A SONG", "drop any mp3 or wav - it lands as an editable session", theme::green },
                           { "MAKE A TRACK", "one click - a full take lands free, instant, offline", theme::accent },
                           { "FINISH THIS", "arrange, mix and master what is already here", theme::lilac } };
    // Above 380 px the cards are 40 high and carry a subtitle; from there down to 250 they are 22
    // high with the title alone.
    const bool tall = m.topPad > 380;
    // The cards keep 12 px to either side until they reach 316: W = 300 gives 276 starting at 12,
    // W = 400 gives 316 starting at 42.
    const float c = std::min (W - 24, 316.0f), left = cx - c / 2;
    const float ch = tall ? 40 : 22, gap = tall ? 8 : 6;
    float top = cy + 64;
    for (int i = 0; i < 3; ++i)
    {
        const auto& card = cards[i];
        const bool hovered = m.hoverLink == 15 + i;
        drawRaisedCard (g, theme::base5.interpolatedWith (card.colour, hovered ? 0.2f : 0.085f), { left, top, c, ch }, 10,
                               hovered ? 1.25f : 0.9f);
        const auto accentColour = card.colour.withAlpha (hovered ? 0.95f : 0.7f);
        const float middle = top + ch / 2;
        fillRR (g, accentColour, left + 1.5f, tall ? middle - 11 : middle - 7, 2.5f, tall ? 22 : 14, 1.2f);
        heroIcon (g, i, card.colour.brighter (0.2f).withAlpha (hovered ? 1.0f : 0.85f), left + 13, middle - 7);
        const auto titleColour = hovered ? theme::text : theme::text.withAlpha (0.9f);
        if (tall)
        {
            drawText (g, card.title, theme::labelFont (8), titleColour, { left + 34, top + 7, c - 44, 12 }, juce::Justification::centredLeft);
            drawText (g, card.subtitle, theme::uiFont (9.5f), theme::textFaint.withAlpha (0.88f), { left + 34, top + 21, c - 40, 11 },
                      juce::Justification::centredLeft);
        }
        else
            drawText (g, card.title, theme::labelFont (8), titleColour, { left + 32, top, std::max (0.0f, c - 32), 22 },
                      juce::Justification::centredLeft);
        addLink (m, left, top, c, ch, 15 + i);
        top += ch + gap;
    }
}
} // namespace chatpaint

// The transcript painter: messages, plan, error lines, the show-all pill, the
// selection, the badge and toast, then the loop over the entries by kind.
#include "chat/TranscriptPainter.h"
#include "chat/TranscriptPainterParts.h"
#include "theme/Fonts.h"
#include "theme/Hardware.h"
#include "theme/Painters.h"
#include "theme/Palette.h"
#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace chatpaint
{
using Entry = ChatModel::Entry;

// Negative sizes become zero. Callers subtract fixed paddings from the panel width, so a very
// narrow panel can ask for less than nothing.
void fillRR (juce::Graphics& g, juce::Colour c, float x, float y, float w, float h, float r)
{
    g.setColour (c);
    g.fillRoundedRectangle (x, y, std::max (0.0f, w), std::max (0.0f, h), r);
}

// The stroke is centred on the given edge. Callers therefore pass x + 0.5 and w - 1 for a 1 px
// line, which puts it on whole pixels just inside the filled shape.
void outlineRR (juce::Graphics& g, juce::Colour c, float x, float y, float w, float h, float r, float thickness)
{
    g.setColour (c);
    g.drawRoundedRectangle (x, y, std::max (0.0f, w), std::max (0.0f, h), r, thickness);
}

// The area is rounded to whole pixels before drawing. drawRuns repeats that rounding so that both
// ways of drawing put text in the same place.
void drawText (juce::Graphics& g, const juce::String& text, const juce::Font& font, juce::Colour c,
               juce::Rectangle<float> area, juce::Justification j, bool ellipsis)
{
    g.setFont (font);
    g.setColour (c);
    g.drawText (text, area.toNearestInt(), j, ellipsis);
}

namespace
{
// A raised card's shadows, gradient, sheen and rims drawn once into an image
// and copied on later paints: on tall message cards they were most of the
// cost of a transcript paint. Keyed by colour, size and the card's place
// within a pixel, so a copy lands where a direct draw would; scrolling by
// whole pixels reuses every card on show.
struct CardImage
{
    juce::uint32 argb = 0;
    float w = 0, h = 0, corner = 0, intensity = 0, fx = 0, fy = 0;
    juce::Image image;
    juce::uint64 lastUse = 0;
};
} // namespace

// Draws through the theme function of the same name, either directly or once into a cached image.
// The cache is a function static without a lock, so calls must come from one thread.
void drawRaisedCard (juce::Graphics& g, juce::Colour colour, juce::Rectangle<float> b, float corner, float intensity)
{
    // Copies stay sharp only at one device pixel per unit; small cards are
    // cheap to draw directly.
    constexpr int margin = 4;
    // A card of 100 by 39 is drawn directly and one of 100 by 40 is cached. The upper limits keep
    // a very tall message from allocating a huge image.
    if (g.getInternalContext().getPhysicalPixelScaleFactor() != 1.0f || b.getWidth() * b.getHeight() < 4000.0f
        || b.getWidth() > 4096.0f || b.getHeight() > 4096.0f)
    {
        theme::drawRaisedCard (g, colour, b, corner, intensity);
        return;
    }
    static std::vector<CardImage> cache;
    static juce::uint64 uses = 0;
    // Splits the position into a whole pixel and a fraction from 0 up to 1. Floor matters for
    // cards partly scrolled off the top: -3.25 gives -4 and 0.75, where a cast would give -3 and a
    // negative fraction.
    const float left = std::floor (b.getX()), top = std::floor (b.getY());
    const float fx = b.getX() - left, fy = b.getY() - top;
    CardImage* hit = nullptr;
    for (auto& c : cache)
        if (c.argb == colour.getARGB() && c.w == b.getWidth() && c.h == b.getHeight() && c.corner == corner && c.intensity == intensity
            && c.fx == fx && c.fy == fy)
            hit = &c;
    if (hit == nullptr)
    {
        constexpr size_t kept = 24;
        // At 24 images the least recently used one makes room before the new one is added.
        if (cache.size() >= kept)
            cache.erase (std::min_element (cache.begin(), cache.end(),
                                           [] (const CardImage& a, const CardImage& c) { return a.lastUse < c.lastUse; }));
        CardImage c { colour.getARGB(), b.getWidth(), b.getHeight(), corner, intensity, fx, fy, {}, 0 };
        // The outer shadow reaches 2 px left and right and 6 px below.
        c.image = juce::Image (juce::Image::ARGB, (int) std::ceil (fx + b.getWidth()) + 2 * margin,
                               (int) std::ceil (fy + b.getHeight()) + 2 * margin + 4, true);
        {
            // This context lives in its own block so that it is finished with the image before the
            // image is moved into the cache and drawn.
            juce::Graphics ig (c.image);
            theme::drawRaisedCard (ig, colour, { fx + (float) margin, fy + (float) margin, b.getWidth(), b.getHeight() }, corner, intensity);
        }
        cache.push_back (std::move (c));
        // The pointer is taken after push_back, because growing the vector can move its elements.
        hit = &cache.back();
    }
    hit->lastUse = ++uses;
    // An image is drawn with the opacity of the current colour, so a translucent colour left by
    // earlier drawing would fade the card.
    g.setOpacity (1.0f);
    // Steps back by the margin to bring the card's corner onto its place. The fraction is already
    // inside the image, so the copy lands on whole pixels.
    g.drawImageAt (hit->image, (int) left - margin, (int) top - margin);
}

namespace
{
// A run's glyphs, laid out once and reused by every later paint (the words of
// a transcript are drawn again on every scroll and every stream chunk).
struct RunGlyphs
{
    juce::Font font;
    juce::GlyphArrangement glyphs;
    juce::Rectangle<float> box;
};

// Looks up by text first and then by font, since the same word may occur in several. The reference
// holds only until the next call, which may clear the map or grow the vector, so use it at once
// and don't keep it.
const RunGlyphs& glyphsOf (const juce::String& text, const juce::Font& font)
{
    struct Hash
    {
        size_t operator() (const juce::String& s) const noexcept { return (size_t) s.hash(); }
    };
    static std::unordered_map<juce::String, std::vector<RunGlyphs>, Hash> cache;
    // The limit counts distinct texts. Emptying the map comes before the lookup, so the entry
    // about to be returned survives.
    if (cache.size() > 20000)
        cache.clear();
    auto& forText = cache[text];
    for (auto& r : forText)
        if (r.font == font)
            return r;
    RunGlyphs r;
    r.font = font;
    r.glyphs.addLineOfText (font, text, 0, 0);
    // Whitespace is included in the box. Otherwise a run with leading spaces would be moved left
    // until its first visible letter met the run's x.
    r.box = r.glyphs.getBoundingBox (0, -1, true);
    forText.push_back (std::move (r));
    return forText.back();
}
} // namespace

// Draws the entry's rows from its stored text origin, which must be set beforehand. The loop stops
// at the first row starting below clipBottom, so rows have to be ordered from top to bottom.
void drawRuns (juce::Graphics& g, const Entry& e, float clipBottom)
{
    const auto clip = g.getClipBounds();
    for (auto& row : e.rows)
    {
        const float top = e.textOriginY + row.y;
        if (top > clipBottom)
            break;
        for (auto& run : row.runs)
        {
            // Drawn as a left-aligned, vertically centred line in its box, the
            // way drawText places it.
            const auto area = juce::Rectangle<float> (e.textOriginX + run.x, top, run.width + 3, row.height).toNearestInt();
            // Runs outside the clip are skipped before glyphsOf is called, so text that is off
            // screen costs no layout.
            if (! clip.intersects (area))
                continue;
            const auto& r = glyphsOf (run.text, run.font);
            g.setColour (run.colour);
            // Moves the box's left edge to the area's and centres it vertically. For an area 16
            // high and a box 12 high with its top at -9, the baseline ends up at 2 + 9 = 11 px
            // below the area's top.
            r.glyphs.draw (g, juce::AffineTransform::translation ((float) area.getX() - r.box.getX(),
                                                                  (float) area.getY() + ((float) area.getHeight() - r.box.getHeight()) * 0.5f
                                                                      - r.box.getY()));
        }
    }
}

// Registers a clickable area in the same coordinates the painters draw in. The id tells the areas
// apart, for hovering and for merging in paintTranscript, so two live links must not share one.
void addLink (ChatModel& m, float x, float y, float w, float h, int id) { m.links.push_back ({ x, y, w, h, id }); }

// Fills the selected part of each row. Call it after setting the entry's text origin and before
// drawing its text, so the highlight lies beneath the glyphs.
void paintSelection (juce::Graphics& g, const ChatModel& m, const Entry& e, int index)
{
    if (! m.selectionNonEmpty() || e.rows.empty())
        return;
    auto a = m.selStart, b = m.selEnd;
    // A selection dragged upwards or leftwards has its end before its start. Swapping local copies
    // lets the rest assume a is first and leaves the model alone.
    if (b.entry < a.entry || (b.entry == a.entry && b.offset < a.offset))
        std::swap (a, b);
    if (index < a.entry || index > b.entry)
        return;
    const int start = index == a.entry ? a.offset : 0;
    // The first and last entries are cut at their offsets and those between are taken whole. The
    // extra 1 puts the end past the last character, so the final row counts as selected beyond its
    // text.
    const int end = index == b.entry ? b.offset : e.plainText.length() + 1;

    // Converts a character offset within a row to an x. With runs "ab " and "cd", offset 4 passes
    // the first run's 3 characters and measures "c" in the second. An offset on a boundary belongs
    // to the end of the earlier run.
    auto xAt = [] (const ChatModel::Row& row, int local)
    {
        int s = 0;
        for (auto& run : row.runs)
        {
            const int n = run.text.length();
            if (local <= s + n)
                return run.x + theme::textWidth (run.font, run.text.substring (0, local - s));
            s += n;
        }
        return row.runs.empty() ? 0.0f : row.runs.back().x + row.runs.back().width;
    };

    g.setColour (theme::accent.withAlpha (0.3f));
    for (size_t r = 0; r < e.rows.size(); ++r)
    {
        const auto& row = e.rows[r];
        int n = 0;
        for (auto& run : row.runs)
            n += run.text.length();
        // The selection in the row's own offsets. For a row at 20 with 10 characters and a
        // selection from 25 to 40, lo is 5 and hi is 10.
        const int lo = std::max (0, start - row.charOffset), hi = std::min (n, end - row.charOffset);
        // A blank row has no characters, so lo and hi are equal and it would be skipped. This test
        // keeps it when the selection runs across it.
        const bool inside = start < row.charOffset && end > row.charOffset + n;
        if (! inside && hi <= lo)
            continue;
        if (hi < lo)
            continue;
        const float left = xAt (row, lo);
        float right = xAt (row, hi);
        // A 5 px tail shows that the selection goes on into the next row. It also gives a blank
        // row something to show.
        if (end > row.charOffset + n && r + 1 < e.rows.size())
            right += 5;
        float w = right - left;
        if (w < 0.5f)
            w = 2;
        g.fillRoundedRectangle (e.textOriginX + left - 1, e.textOriginY + row.y, w + 2, row.height, 2);
    }
}

// The badge is 54 px wide, ends 4 px inside the card's right edge and straddles its top. It
// disappears only when a paint happens after the 1100 have passed.
void paintCopiedBadge (juce::Graphics& g, const ChatModel& m, int index, juce::Point<float> p, float w, juce::uint32 now)
{
    // The index test keeps special negative values of flashEntry, such as the -2 used for the
    // toast, from matching an entry.
    if (m.flashEntry != index || index < 0 || now - m.flashTime > 1100)
        return;
    fillRR (g, theme::green.withAlpha (0.92f), p.x + w - 58, p.y - 8, 54, 16, 8);
    drawText (g, "copied", theme::uiFontBold (9.5f), theme::base0, { p.x + w - 58, p.y - 8, 54, 16 },
              juce::Justification::centred, false);
}

namespace
{
// Placed from the top of the visible part and not from the top of the transcript, so it appears in
// view wherever the user has scrolled.
void paintToast (juce::Graphics& g, const ChatModel& m, float W, float visibleTop)
{
    const auto font = theme::uiFontBold (10.5f);
    const float w = theme::textWidth (font, m.flashText) + 26;
    const float x = W * 0.5f - w * 0.5f, y = visibleTop + 4;
    fillRR (g, theme::base0.withAlpha (0.94f), x, y, w, 18, 9);
    outlineRR (g, theme::green.withAlpha (0.303f), x + 0.5f, y + 0.5f, w - 1, 17, 9, 1);
    drawText (g, m.flashText, font, theme::green.withAlpha (0.95f), { x, y, w, 18 }, juce::Justification::centred, false);
}

// Paints user lines, errors, plans and plain replies. Each branch draws its bubble and sets the
// text's x and the fade colour if it differs; text, fold pill and badge are then shared. The
// bubble is sized from textHeight while the transcript advances by the entry's height, so a change
// to these sizes must be made in the layout too.
void paintMessage (juce::Graphics& g, ChatModel& m, int index, float y, const TranscriptView& view)
{
    auto& e = m.entries[(size_t) index];
    const float W = (float) m.width;
    const float t = e.textHeight;
    const bool longOne = t > 248;
    const bool collapsed = longOne && ! e.expanded;
    // Text up to 248 high gets 16 px of padding. At 300 it is long: 242 when collapsed, which is 8
    // above, 208 of text and 26 for the pill, or 334 when expanded.
    const float bh = longOne ? (e.expanded ? t + 34 : 242) : t + 16;
    const float bw = std::min (e.textWidth + 28, (W - 20) * 0.87f);
    float bx = 24;
    // The collapsed text fades into this colour, so it has to resemble the bubble behind it. The
    // user and error branches replace it.
    juce::Colour fadeBase = theme::base5;

    if (e.type == ChatModel::userLine)
    {
        bx = W - 10 - bw;
        fillRR (g, juce::Colours::black.withAlpha (0.25f), bx, y + 1.5f, bw, bh, 10);
        g.setGradientFill (juce::ColourGradient (theme::accent.withAlpha (0.3f), 0, y, theme::accent.withAlpha (0.16f), 0, y + bh, false));
        g.fillRoundedRectangle (bx, y, bw, bh, 10);
        g.setColour (juce::Colours::white.withAlpha (0.1f));
        g.drawHorizontalLine ((int) (y + 1), bx + 8, bx + bw - 8);
        outlineRR (g, theme::accent.withAlpha (0.248f), bx + 0.5f, y + 0.5f, bw - 1, bh - 1, 10, 1);
        e.textOriginX = bx + 13;
        fadeBase = theme::base4.overlaidWith (theme::accent.withAlpha (0.2f));
    }
    else if (e.type == ChatModel::errorLine)
    {
        drawRaisedCard (g, theme::pink.withAlpha (0.13f), { 24, y, bw, bh }, 10, 0);
        fillRR (g, theme::pink.withAlpha (0.85f), 24, y + 3, 3, bh - 6, 1.5f);
        // The pill is offered only for errors marked with this item. It sits 8 px inside the
        // bubble's right edge.
        if (e.items.contains ("retryable"))
        {
            const auto font = theme::labelFont (7.5f);
            const float b = theme::textWidth (font, "RETRY") + 22;
            const float x = 24 + bw - b - 8;
            fillRR (g, theme::accent.withAlpha (m.busy ? 0.1f : 0.22f), x, y + 5, b, 15, 7.5f);
            outlineRR (g, theme::accent.withAlpha (m.busy ? 0.3f : 0.85f), x + 0.5f, y + 5.5f, b - 1, 14, 7.5f, 1);
            drawText (g, "RETRY", font, theme::accent.withAlpha (m.busy ? 0.3f : 0.85f), { x, y + 5, b, 15 },
                      juce::Justification::centred, false);
            addLink (m, x, y + 5, b, 15, 4);
        }
        e.textOriginX = 37;
        fadeBase = theme::base4.overlaidWith (theme::pink.withAlpha (0.13f));
    }
    else if (e.text.trimStart().startsWith ("PLAN:"))
    {
        drawRaisedCard (g, theme::lilac.withAlpha (0.1f), { 24, y, bw, bh }, 10, 1);
        fillRR (g, theme::lilac.withAlpha (0.9f), 24, y + 3, 3, bh - 6, 1.5f);
        drawText (g, "THE PLAN", theme::labelFont (8), theme::lilac, { 37, y + 1, 120, 10 }, juce::Justification::centredLeft, true);
        theme::fillSparkle (g, theme::lilac, { 8, y + 5, 8, 8 });
        // Progress belongs to the current plan only. An older plan message whose text differs from
        // planText keeps the heading without dots or a count.
        if (e.text == m.planText && ! m.planSteps.isEmpty())
        {
            // At most 14 dots are drawn, the last at x 96 + 9 * 13 = 213. The figures at the right
            // still count every step. planDone holds indices starting at 0.
            for (int i = 0; i < std::min (14, m.planSteps.size()); ++i)
            {
                g.setColour (theme::lilac.withAlpha (m.planDone.count (i) > 0 ? 0.95f : 0.25f));
                g.fillEllipse (96.0f + 9.0f * (float) i, y + 3, 5, 5);
            }
            drawText (g, juce::String ((int) m.planDone.size()) + "/" + juce::String (m.planSteps.size()), theme::monoFont (7.5f),
                      theme::lilac.withAlpha (0.9f), { 24 + bw - 46, y + 1, 38, 10 }, juce::Justification::centredRight, true);
        }
        e.textOriginX = 37;
    }
    else
    {
        drawRaisedCard (g, theme::base5.interpolatedWith (theme::lilac, 0.07f), { 24, y, bw, bh }, 10, 1);
        fillRR (g, theme::lilac.withAlpha (0.55f), 24, y + 3, 2.5f, bh - 6, 1.25f);
        g.setColour (juce::Colours::white.withAlpha (0.06f));
        g.drawHorizontalLine ((int) (y + 1), 32, 24 + bw - 8);
        g.setColour (theme::lilac.withAlpha (0.16f));
        g.fillEllipse (4, y + 1, 16, 16);
        theme::fillSparkle (g, theme::lilac, { 8, y + 5, 8, 8 });
        e.textOriginX = 37;
    }

    e.textOriginY = y + 8;
    const float visibleHeight = collapsed ? 208 : t;
    {
        // The clip is narrowed for the text alone. It returns at the end of the block, or the fold
        // pill and the badge would be cut off.
        juce::Graphics::ScopedSaveState save (g);
        g.reduceClipRegion (juce::Rectangle<float> (e.textOriginX, e.textOriginY, std::max (0.0f, bw - 26), visibleHeight)
                                .getSmallestIntegerContainer());
        paintSelection (g, m, e, index);
        // The same height bounds the clip and the row loop, so a collapsed message never walks the
        // rows it hides.
        drawRuns (g, e, e.textOriginY + visibleHeight);
    }

    if (longOne)
    {
        if (collapsed)
        {
            // Covers the last 34 px of the 208 px window, from 174 down, so the cut-off line melts
            // into the bubble.
            const juce::Rectangle<float> fade (e.textOriginX - 8, e.textOriginY + 208 - 34, std::max (0.0f, bw - 10), 34);
            g.setGradientFill (juce::ColourGradient (fadeBase.withAlpha (0.0f), 0, fade.getY(), fadeBase, 0, fade.getBottom(), false));
            g.fillRect (fade);
        }
        // Must use the same id as the addLink call below, or the pill never lights up under the
        // pointer.
        const bool hovered = m.hoverLink == 100000 + index;
        // Counts laid-out rows, so a wrapped paragraph counts once for each of its rows.
        const auto label = collapsed ? "show all " + juce::String ((int) e.rows.size()) + " lines" : juce::String ("collapse");
        const auto font = theme::uiFontBold (9.5f);
        const float p = theme::textWidth (font, label) + 32;
        const float x = bx + bw * 0.5f - p * 0.5f, top = y + bh - 21;
        fillRR (g, theme::accent.withAlpha (hovered ? 0.26f : 0.11f), x, top, p, 16, 8);
        outlineRR (g, theme::accent.withAlpha (hovered ? 0.85f : 0.4f), x + 0.5f, top + 0.5f, p - 1, 15, 8, 1);
        drawText (g, label, font, hovered ? theme::text : theme::textDim, { x + 14, top, p - 14, 16 }, juce::Justification::centred, false);
        const float c = top + 8;
        juce::Path chevron;
        if (collapsed)
        {
            chevron.startNewSubPath (x + 7, c - 1.5f);
            chevron.lineTo (x + 10, c + 2);
            chevron.lineTo (x + 13, c - 1.5f);
        }
        else
        {
            chevron.startNewSubPath (x + 7, c + 1.5f);
            chevron.lineTo (x + 10, c - 2);
            chevron.lineTo (x + 13, c + 1.5f);
        }
        g.setColour (theme::accent.withAlpha (hovered ? 1.0f : 0.7f));
        g.strokePath (chevron, juce::PathStrokeType (1.4f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        addLink (m, x, top, p, 16, 100000 + index);
    }
    paintCopiedBadge (g, m, index, { bx, y }, bw, view.now);
}
} // namespace

// Walks the entries from top to bottom, giving each its place and painting those near the clip. It
// also rebuilds m.links and stores positions in the entries, so the model changes with every
// paint.
void paintTranscript (juce::Graphics& g, ChatModel& m, const TranscriptView& view)
{
    // Only what the clip reaches is drawn. The links of the entries outside it
    // are kept from the last paint (their places have not moved, or a full
    // repaint follows the move), so a repaint of one small area never loses
    // the buttons elsewhere.
    const auto clip = g.getClipBounds().toFloat();
    auto outside = [&clip] (float top, float bottom) { return bottom < clip.getY() - 1 || top > clip.getBottom() + 1; };
    std::vector<ChatModel::Link> kept;
    // A link touching the clip is dropped here, because the entry that owns it is painted again
    // and adds it anew.
    for (auto& l : m.links)
        if (outside (l.y, l.y + l.h))
            kept.push_back (l);
    m.links.clear();
    const float W = (float) m.width;
    // The value -2 marks a message for the whole transcript instead of a badge on one entry.
    if (m.flashEntry == -2 && view.now - m.flashTime <= 1100)
        paintToast (g, m, W, view.visibleTop);

    bool anyUser = false;
    for (auto& e : m.entries)
        anyUser = anyUser || e.type == ChatModel::userLine;
    // Ids 15 to 17 go once the conditions for paintHero no longer hold. They may lie outside the
    // clip and would otherwise be carried from paint to paint with nothing drawn beneath them.
    if (anyUser || m.topPad <= 90)
        kept.erase (std::remove_if (kept.begin(), kept.end(), [] (const ChatModel::Link& l) { return l.id >= 15 && l.id <= 17; }),
                    kept.end());
    if (! anyUser && m.topPad > 90 && ! outside (0, m.topPad + 8))
        paintHero (g, m);

    float y = m.topPad + 8;
    for (int i = 0; i < (int) m.entries.size(); ++i)
    {
        auto& e = m.entries[(size_t) i];
        // Set before the checks for hidden and clipped entries, so every entry has a current top.
        // A hidden one takes no height and shares its top with the entry after it.
        e.top = y;
        if (e.hidden)
            continue;
        // An entry's drawing may reach a little beyond its slot (shadows, a
        // compact line's bubble), hence the margin.
        if (! outside (y - 8, y + e.height + 8))
        {
            switch (e.type)
            {
                case ChatModel::toolLine: paintToolLine (g, m, i, y); break;
                case ChatModel::actChip: paintActChip (g, m, i, y); break;
                case ChatModel::statusLine: paintStatusLine (g, m, i, y); break;
                case ChatModel::hearsCard: paintHearsCard (g, m, i, y, view.now); break;
                case ChatModel::reportCard: paintReportCard (g, m, i, y, view.now); break;
                case ChatModel::cardEntry: paintCardBackdrop (g, m, i, y); break;
                case ChatModel::takeCard: paintTakeCard (g, m, i, y, view.now); break;
                case ChatModel::earsCard: paintEarsCard (g, m, i, y, view.hasPlayRendered, view.now); break;
                case ChatModel::blindRound: paintBlindRound (g, m, i, y); break;
                case ChatModel::ledgerEntry: paintLedgerEntry (g, m, i, y); break;
                // User lines and errors arrive here along with plain replies and plans;
                // paintMessage tells them apart.
                default: paintMessage (g, m, i, y, view); break;
            }
        }
        // Runs for entries outside the clip as well, since the place of each later entry depends
        // on the heights before it.
        y += e.height;
    }
    // A link drawn again now (its entry reaches into the clip though the
    // link lies outside it) replaces the kept one rather than doubling it.
    for (const auto& l : kept)
        if (std::none_of (m.links.begin(), m.links.end(), [&l] (const ChatModel::Link& drawn) { return drawn.id == l.id; }))
            m.links.push_back (l);
}
} // namespace chatpaint

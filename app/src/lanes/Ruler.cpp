/*
 * Draws the timeline ruler and turns mouse input into changes to its loop, sections, tempo points
 * and meter points. Painting and hit testing both start from the snapshot made by view(), so they
 * agree on where a beat lies. paint() keeps all but the playhead in one image, keyed by
 * stillFingerprint(), and paintStill() also sets the loop button rectangles that mouseDown()
 * tests. A press leaves state that mouseDrag() and mouseUp() carry on from. Edits to the lists are
 * made in place before the matching callback runs. Menus answer later, so their actions check the
 * index again.
 */
#include "lanes/Ruler.h"
#include "theme/Fonts.h"
#include "theme/Hardware.h"
#include "theme/OpaqueCopy.h"
#include "theme/Painters.h"
#include "theme/Palette.h"
#include "theme/PaintKey.h"
#include "theme/SheetStore.h"
#include "theme/WindowBackdrop.h"
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

using namespace mivodaw;
using namespace mivodaw::lanes;

Ruler::Ruler (studio::PanelContext& c) : context (c) {}

Ruler::~Ruler()
{
    // The editors' callbacks capture `this`, so both go here, while the rest of the ruler still
    // exists. reset() empties the pointer before it deletes, so a commit fired by the deletion
    // finds no editor and returns.
    tempoEditor.reset();
    renameEditor.reset();
}

namespace
{
// A label plate whose text is centred in it: the chips are sized to their text.
void drawChip (juce::Graphics& g, juce::Colour colour, const juce::String& text, const juce::Font& font,
               juce::Rectangle<float> area, float strength)
{
    theme::drawLabelPlate (g, colour, {}, font, false, area, strength, 0.5f);
    g.setColour (theme::text.withAlpha (0.92f));
    g.setFont (font);
    g.drawText (text, area, juce::Justification::centred, false);
}
} // namespace

RulerView Ruler::view() const
{
    // Built afresh for each paint and mouse event, so a scroll, zoom or resize in between is
    // picked up.
    RulerView v;
    v.width = getWidth();
    v.height = getHeight();
    v.headerWidth = headerWidth;
    v.viewStartBeat = viewStartBeat;
    v.pixelsPerBeat = pixelsPerBeat;
    v.totalBeats = totalBeats;
    v.barToBeat = barToBeat;
    v.beatToBar = beatToBar;
    v.beatUnitAt = beatUnitAt;
    return v;
}

//==============================================================================
void Ruler::drawLoopButton (juce::Graphics& g, juce::Rectangle<int> box, const juce::String& label)
{
    const auto r = box.toFloat();
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff353c49), 0, r.getY(), juce::Colour (0xff161a22), 0,
                                             r.getBottom(), false));
    g.fillRoundedRectangle (r, 3.5f);
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.drawRoundedRectangle (r, 3.5f, 1.0f);
    g.setColour (juce::Colours::white.withAlpha (0.14f));
    // The light line is 2 px short at both ends to stay inside the rounded corners.
    g.drawHorizontalLine ((int) r.getY() + 1, r.getX() + 2.0f, r.getRight() - 2.0f);
    g.setColour (theme::text);
    g.setFont (theme::fontOf (7.0f, juce::Font::bold).withExtraKerningFactor (0.09f));
    g.drawText (label, box, juce::Justification::centred, false);
}

namespace
{
// A 64-bit fingerprint of what the ruler draws, a word at a time (a paint
// builds one on every call).
struct Fingerprint
{
    theme::PaintKey k;
    void add (std::uint64_t x) { k.add (x); }
    void add (std::int64_t x) { k.add ((std::uint64_t) x); }
    void add (int x) { k.add (x); }
    void add (bool x) { k.add (x); }
    void add (double x) { k.add (x); }
    // The exact bits go in, so the smallest change gives a new word. The tag 0xf1 in the upper
    // half sets a float apart from an integer with the same low bits: 1.0f goes in as
    // 0xf13f800000.
    void add (float x) { k.add ((std::uint64_t) std::bit_cast<std::uint32_t> (x) | ((std::uint64_t) 0xf1 << 32)); }
    void add (const juce::String& text) { k.add (text); }
    // Raw bytes (flags, levels) eight at a time, the count last.
    void bytes (const void* data, size_t n)
    {
        auto* p = static_cast<const unsigned char*> (data);
        size_t i = 0;
        for (; i + 8 <= n; i += 8)
        {
            // memcpy reads the word without needing an alignment that a byte buffer may lack.
            std::uint64_t word;
            std::memcpy (&word, p + i, 8);
            k.add (word);
        }
        // The last 0 to 7 bytes are padded with zeros. Ten bytes give one full word, one word
        // holding the other 2 bytes and then the count 10, which tells real trailing zeros from
        // padding.
        std::uint64_t rest = 0;
        std::memcpy (&rest, p + i, n - i);
        k.add (rest).add ((std::uint64_t) n);
    }
};
} // namespace

juce::uint64 Ruler::stillFingerprint (const RulerView& v, const std::vector<BarMark>& marks, float scale) const
{
    // Whatever paintStill() reads has to be added here: a value left out would keep the old
    // picture on screen after it changed. The playhead stays out, because paint() draws it over
    // the image and its movement must not remake it.
    Fingerprint f;
    f.add (getWidth());
    f.add (getHeight());
    f.add (scale);
    f.add (headerWidth);
    f.add (viewStartBeat);
    f.add (pixelsPerBeat);
    f.add (totalBeats);
    f.add (loopStart);
    f.add (loopEnd);
    f.add (highlightStart);
    f.add (highlightEnd);
    // A theme setting, not a field of the ruler: it can change while the ruler's own data stays
    // the same.
    f.add (theme::colourSafe);
    // The bars as placed: a change of the meter map or of the scale shows here.
    f.add (marks.size());
    for (const auto& m : marks)
    {
        f.add ((std::int64_t) m.number);
        f.add (m.x);
        f.add (m.major);
        f.add (m.ticks.size());
        if (! m.ticks.empty())
            f.bytes (m.ticks.data(), m.ticks.size() * sizeof (float));
    }
    // The length goes in before the items. Without it, an item moving from the end of one list to
    // the start of the next could give the same run of words.
    f.add (sections.size());
    for (const auto& s : sections)
    {
        f.add (s.name);
        f.add (s.startBar);
        // The start bar alone is not enough: after a meter change the same bar can fall on another
        // beat, and the section is then drawn elsewhere.
        f.add (v.beatOfBar (s.startBar));
    }
    f.add (briefedSections.size());
    for (const auto& b : briefedSections)
        f.add (b);
    f.add (hunkSpans.size());
    for (const auto& span : hunkSpans)
    {
        f.add (span.start);
        f.add (span.end);
    }
    f.add (focusedHunk);
    f.add (inaudibleHunks.size());
    if (! inaudibleHunks.empty())
        f.bytes (inaudibleHunks.data(), inaudibleHunks.size());
    f.add (energy.size());
    if (! energy.empty())
        f.bytes (energy.data(), energy.size() * sizeof (float));
    // The beat at which the last energy bar ends. It follows the meter map even when the levels
    // are unchanged.
    f.add (v.beatOfBar ((double) energy.size()));
    f.add (intensifying);
    f.add (intensifySection);
    f.add (intensifyAmount);
    f.add (chords.size());
    for (const auto& c : chords)
    {
        f.add (c.beat);
        f.add (c.symbol);
    }
    f.add (tempoPoints.size());
    for (const auto& t : tempoPoints)
    {
        f.add (t.bar);
        f.add (t.bpm);
        f.add (v.beatOfBar (t.bar));
    }
    f.add (meterPoints.size());
    for (const auto& m : meterPoints)
    {
        f.add (m.bar);
        f.add (m.num);
        f.add (m.den);
        f.add (v.beatOfBar (m.bar));
    }
    return f.k.value;
}

void Ruler::paint (juce::Graphics& g)
{
    // Everything but the playhead is kept as one image and made again only when
    // what it shows changes: a playing tick repaints two thin strips around the
    // playhead, which copy the image and draw the line over it.
    const auto v = view();
    // The fingerprint and paintStill() are given the same marks, so the key describes the bars
    // that are really in the picture.
    barMarksInto (v, shownMarks);
    // The clamp bounds the image: a ruler of 1000 by 40 gets at most 4000 by 160 pixels.
    const float scale = juce::jlimit (0.5f, 4.0f, theme::displayScale (g));
    // An opaque ruler holds what lies under it in the picture too: it changes with the
    // host's stamp and with where the ruler sits on it.
    const bool opaque = isOpaque();
    juce::Rectangle<int> area;
    const auto* host = opaque ? theme::findBackdropHost (*this, area) : nullptr;
    // For a ruler that is not opaque the stamp and area go in as constants, so a change behind it
    // does not remake an image that holds no backdrop.
    const auto key = theme::PaintKey()
                         .add ((std::uint64_t) stillFingerprint (v, shownMarks, scale))
                         .add (opaque)
                         .add (host != nullptr ? host->backdropStamp() : 0)
                         .add (opaque ? area : juce::Rectangle<int>())
                         .value;
    if (key != stillKey || ! stillImage.isValid())
    {
        stillKey = key;
        ++stillRenders;
        // Rounded up to keep a partial last column or row: a width of 801 at scale 1.25 is
        // 1001.25, so 1002 pixels. Taking off 0.001 stops a rounding error just above a whole
        // number from adding one more, and jmax gives a ruler of no size a valid image.
        stillImage = juce::Image (juce::Image::ARGB, juce::jmax (1, (int) std::ceil ((float) getWidth() * scale - 0.001f)),
                                  juce::jmax (1, (int) std::ceil ((float) getHeight() * scale - 0.001f)), true);
        juce::Graphics gs (stillImage);
        // paintStill() can then draw in the ruler's own units at any scale.
        gs.addTransform (juce::AffineTransform::scale (scale));
        if (opaque)
            theme::drawBackdropUnder (gs, *this);
        paintStill (gs, v, shownMarks);
        // The button rectangles belong to the picture. They are stored with it and put back on
        // each paint, so mouseDown() tests the buttons as they are shown, also when the image was
        // reused.
        stillHalve = halveButton;
        stillDouble = doubleButton;
    }
    halveButton = stillHalve;
    doubleButton = stillDouble;
    if (opaque && std::abs (scale - 1.0f) < 0.0005f)
    {
        // Every pixel of the picture is laid: its rows are copied, not blended.
        g.setColour (juce::Colours::black);
        theme::drawOpaqueImageAt (g, stillImage, 0, 0);
    }
    else
        theme::drawImageScaled (g, stillImage, 0, 0, scale);

    // 11. Playhead.
    const float w = (float) getWidth(), h = (float) getHeight();
    // A negative beat means no playhead. One that has scrolled under the header or past the right
    // edge is not drawn either.
    if (playheadBeat >= 0.0)
    {
        const float x = v.xOf (playheadBeat);
        if (x >= (float) headerWidth && x <= w)
        {
            g.setColour (juce::Colours::white.withAlpha (0.92f));
            g.drawVerticalLine ((int) x, 0.0f, h);
            juce::Path tri;
            tri.addTriangle (x - 4.5f, 0.0f, x + 4.5f, 0.0f, x, 6.5f);
            g.fillPath (tri);
        }
    }
}

// Paints from back to front, so the numbered order decides what covers what. Besides drawing, it
// clears and sets halveButton and doubleButton, so it has to run before a press can hit them.
void Ruler::paintStill (juce::Graphics& g, const RulerView& v, const std::vector<BarMark>& marks)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    const float hw = (float) headerWidth;
    const juce::Rectangle<float> body (1.0f, 0.0f, w - 2.0f, h);

    // 1. Body.
    g.setGradientFill (juce::ColourGradient (theme::base4.brighter (0.05f), 0, 0, theme::base4.darker (0.06f), 0, h, false));
    g.fillRoundedRectangle (body, 8.0f);
    g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.22f), 0, 0, juce::Colours::black.withAlpha (0.0f), 0, 6, false));
    g.fillRoundedRectangle (body, 8.0f);
    g.setColour (theme::accent.withAlpha (0.07f));
    g.drawHorizontalLine (0, 10.0f, w - 10.0f);
    g.setColour (juce::Colours::white.withAlpha (0.055f));
    g.drawHorizontalLine ((int) h - 1, 0.0f, w);

    // 2. Bar grid.
    for (const auto& m : marks)
    {
        g.setColour (m.major ? theme::base8.brighter (0.55f) : theme::base8.withAlpha (0.8f).brighter (0.15f));
        g.drawVerticalLine ((int) m.x, m.major ? h - 14.0f : h - 8.0f, h);
        g.setColour (theme::base8.withAlpha (0.4f));
        for (float t : m.ticks)
            g.drawVerticalLine ((int) t, h - 4.0f, h);
        g.setColour (theme::text.withAlpha (m.major ? 0.92f : 0.66f));
        g.setFont (theme::monoOf (11.0f, juce::Font::bold));
        g.drawText (juce::String (m.number), juce::Rectangle<float> (m.x + 4.0f, 1.0f, 40.0f, 13.0f),
                    juce::Justification::centredLeft, false);
    }

    // 3. Loop.
    halveButton = doubleButton = {};
    // The rectangles were just cleared, and an empty rectangle contains no point, so a button that
    // is not drawn below cannot be pressed.
    if (loopPresent (loopStart, loopEnd))
    {
        // The left edge stops at the header, while the right edge may lie past the ruler's width.
        // A loop that ends at or before the header edge draws nothing.
        const float x0 = juce::jmax (hw, v.xOf (loopStart)), x1 = v.xOf (loopEnd);
        if (x1 > hw)
        {
            g.setGradientFill (theme::glowGradient ({ x0, 0.0f }, x1 - x0, 0.22f));
            g.fillRect (x0, 0.0f, x1 - x0, h);
            g.setGradientFill (theme::glowGradient ({ x0, 0.0f }, x1 - x0, 0.95f));
            g.fillRect (x0, 0.0f, x1 - x0, 2.5f);
            g.setColour (theme::accent.withAlpha (0.8f));
            g.fillRect (x0, 0.0f, 1.5f, h);
            g.setColour (theme::violet.withAlpha (0.8f));
            g.fillRect (x1 - 1.5f, 0.0f, 1.5f, h);
            // The buttons stand just right of the loop: with x1 at 200 they cover 203 to 219 and
            // 221 to 237. When there is no room for both, or the ruler is 17 px high or less,
            // neither appears.
            if (x1 + 36.0f < w && h > 17.0f)
            {
                halveButton = { (int) x1 + 3, 2, 16, (int) h - 5 };
                doubleButton = { (int) x1 + 21, 2, 16, (int) h - 5 };
                drawLoopButton (g, halveButton, "/2");
                drawLoopButton (g, doubleButton, "x2");
            }
        }
    }

    g.saveState();
    // Spans and chord names may start left of the visible part, and the clip keeps them off the
    // header. It lasts until restoreState() after the chords.
    g.reduceClipRegion (juce::Rectangle<float> (hw, 0.0f, juce::jmax (0.0f, w - hw), h).toNearestInt());
    // 4. Highlighted span.
    if (highlightStart >= 0.0 && highlightStart < highlightEnd)
    {
        const float x0 = v.xOf (highlightStart), x1 = v.xOf (highlightEnd);
        g.setColour (theme::lilac.withAlpha (0.14f));
        g.fillRect (x0, 0.0f, x1 - x0, h);
        g.setColour (theme::lilac.withAlpha (0.55f));
        g.fillRect (x0, h - 2.0f, x1 - x0, 2.0f);
    }
    // 5. Hunk spans.
    const bool allResidualsKnown = ! inaudibleHunks.empty() && inaudibleHunks.size() >= hunkSpans.size();
    for (size_t i = 0; i < hunkSpans.size(); ++i)
    {
        // Clamping the start to the header makes x1 <= x0 for a span hidden wholly behind it,
        // which is then skipped along with empty ones.
        const float x0 = juce::jmax (hw, v.xOf (hunkSpans[i].start)), x1 = v.xOf (hunkSpans[i].end);
        if (x1 <= x0)
            continue;
        const bool focused = (int) i == focusedHunk;
        // The flags count only when there is at least one for every span. With fewer, no span is
        // dimmed, and the index stays inside the list.
        const bool silent = allResidualsKnown && inaudibleHunks[i] != 0;
        const float bh = focused ? 4.0f : 2.5f;
        g.setColour (theme::lilac.withAlpha (silent ? (focused ? 0.55f : 0.16f) : (focused ? 0.95f : 0.45f)));
        // At least 3 px wide, so that a very short span stays visible when zoomed out.
        g.fillRoundedRectangle (x0 + 1.0f, h - 3.0f - bh, juce::jmax (x1 - x0 - 2.0f, 3.0f), bh, 1.5f);
    }
    // 6. Energy.
    if (! energy.empty())
    {
        juce::Path curve;
        const float base = h - 14.0f;
        float firstX = -1.0f, lastX = -1.0f;
        // energy[i] holds for the whole of bar i, up to the start of bar i + 1. The curve is
        // therefore made of steps, whose widths follow the bar lengths.
        for (size_t i = 0; i < energy.size() && i < 100000; ++i)
        {
            const float xa = v.xOf (v.beatOfBar ((double) i)), xb = v.xOf (v.beatOfBar ((double) i + 1));
            if (xb < hw || xa > w)
                continue;
            // A NaN or infinite level counts as 0, so it cannot put a broken point into the path.
            const float e = juce::jlimit (0.0f, 1.0f, std::isfinite (energy[i]) ? energy[i] : 0.0f);
            // Level 0 lies on the base and level 1 lies 4 px from the top. With h at 40 the base
            // is 26 and the range 22, so a level of 0.5 gives y = 15.
            const float y = base - e * (h - 18.0f);
            const float x0 = juce::jmax (xa, hw), x1 = juce::jmin (xb, w);
            if (curve.isEmpty())
            {
                // The path begins on the base line at the first visible bar, and firstX is kept
                // for closing the fill there.
                curve.startNewSubPath (x0, base);
                firstX = x0;
            }
            curve.lineTo (x0, y);
            curve.lineTo (x1, y);
            lastX = x1;
        }
        if (! curve.isEmpty())
        {
            // The fill closes a copy along the base. Closing the curve itself would make the
            // stroke below draw a line along the bottom too.
            juce::Path filled (curve);
            filled.lineTo (lastX, base);
            filled.lineTo (firstX, base);
            filled.closeSubPath();
            g.setGradientFill (juce::ColourGradient (theme::violet.withAlpha (0.16f), 0, 4, theme::violet.withAlpha (0.02f), 0, base, false));
            g.fillPath (filled);
            g.setColour (theme::violet.withAlpha (intensifying ? 0.9f : 0.55f));
            g.strokePath (curve, juce::PathStrokeType (1.4f));
        }
        // The index is checked because the sections may have changed since the drag began.
        if (intensifying && intensifySection >= 0 && intensifySection < (int) sections.size())
        {
            const auto& s = sections[(size_t) intensifySection];
            const float x0 = v.xOf (v.beatOfBar (s.startBar)), x1 = v.xOf (sectionEndBeat (v, sections, intensifySection));
            g.setColour (theme::violet.withAlpha (0.12f));
            g.fillRect (x0, 0.0f, x1 - x0, h);
            const auto text = intensifyLabel (s.name, intensifyAmount);
            const auto font = theme::labelFont (8.0f);
            drawChip (g, theme::violet, text, font, { x0 + 3.0f, 2.0f, theme::textWidth (font, text) + 14.0f, 13.0f }, 0.28f);
        }
    }
    // 7. Chords.
    const auto chipFont = theme::labelFont (7.5f);
    // Chord names are left out once four times v.scale() falls under 12, where they would crowd
    // each other.
    if (! chords.empty() && v.scale() * 4.0 >= 12.0)
    {
        // The horizontal space that the section chips may take is gathered first, though the chips
        // are drawn later. A chord name that would meet one of these ranges is dropped.
        std::vector<juce::Range<float>> labels;
        for (const auto& s : sections)
        {
            const float x = v.xOf (v.beatOfBar (s.startBar));
            if (x >= hw - 2.0f && x <= w)
                labels.push_back ({ x - 2.0f, x + juce::jmin (theme::textWidth (chipFont, sectionChipText (s, briefedSections)) + 14.0f, 90.0f) + 4.0f });
        }
        const auto font = theme::monoFont (8.0f);
        float lastEnd = -1.0e9f;
        for (size_t i = 0; i < chords.size(); ++i)
        {
            const float x0 = v.xOf (chords[i].beat);
            // A chord lasts until the next one begins, and the last until the end of the song. Its
            // name must fit into that width.
            const float x1 = v.xOf (i + 1 < chords.size() ? chords[i + 1].beat : totalBeats);
            const float tw = theme::textWidth (font, chords[i].symbol);
            // A chord that began left of the view has its name held at the header edge, so the
            // chord in force there can still be read.
            const float tx = juce::jmax (x0 + 2.0f, hw + 2.0f), te = tx + tw + 6.0f;
            // Names keep 4 px from the one before and end 1 px before the next chord. From x0 =
            // 100 to x1 = 130, a 20 px name ends at 128 and is drawn, while a 22 px name ends at
            // 130 and is dropped.
            if (tx < lastEnd + 4.0f || te > x1 - 1.0f)
                continue;
            bool overlaps = false;
            for (const auto& r : labels)
                overlaps = overlaps || (tx <= r.getEnd() && te >= r.getStart());
            if (overlaps)
                continue;
            g.setColour (theme::violet.withAlpha (0.28f));
            g.drawVerticalLine ((int) juce::jmax (x0, hw), 12.0f, h - 2.0f);
            g.setColour (theme::text.withAlpha (0.62f));
            g.setFont (font);
            g.drawText (chords[i].symbol, juce::Rectangle<float> (tx, 12.0f, tw + 6.0f, 10.0f), juce::Justification::centredLeft, false);
            // Set only for a name that was drawn, so a dropped one takes no space from those after
            // it.
            lastEnd = te;
        }
    }
    g.restoreState();

    // 8. Sections.
    for (int i = 0; i < (int) sections.size(); ++i)
    {
        const auto& s = sections[(size_t) i];
        const auto colour = sectionColour (s.name);
        const float xs = v.xOf (v.beatOfBar (s.startBar)), xe = v.xOf (sectionEndBeat (v, sections, i));
        // The clip no longer applies here, so the band is cut to the visible part by hand. xs and
        // xe stay uncut, because the start line and the chip depend on where the section really
        // begins and ends.
        const float x0 = juce::jmax (xs, hw), x1 = juce::jmin (xe, w);
        if (x1 > x0)
        {
            g.setGradientFill (juce::ColourGradient (colour.withAlpha (0.34f), 0, 0, colour.withAlpha (0.1f), 0, 2.5f, false));
            g.fillRect (x0, 0.0f, x1 - x0, 2.5f);
            g.setGradientFill (juce::ColourGradient (colour.withAlpha (0.2f), 0, h - 14.0f, colour.withAlpha (0.11f), 0, h - 1.0f, false));
            g.fillRect (x0, h - 14.0f, x1 - x0, 13.5f);
            g.setColour (colour.withAlpha (0.38f));
            g.fillRect (x0, h - 14.0f, x1 - x0, 1.0f);
        }
        if (xs >= hw - 2.0f && xs <= w)
        {
            g.setColour (colour.withAlpha (0.65f));
            g.drawVerticalLine ((int) xs, 0.0f, h);
            const auto text = sectionChipText (s, briefedSections);
            const float tw = theme::textWidth (chipFont, text);
            // A text 60 px wide needs a section of 80 px, and one of 90 px or more needs 110. In a
            // narrower section the chip is left out instead of running into the next section.
            const float need = tw >= 90.0f ? 110.0f : tw + 20.0f;
            if (xe - xs >= need)
                drawChip (g, colour, text, chipFont, { xs + 1.5f, h - 13.5f, juce::jmin (tw + 14.0f, 104.0f), 12.0f }, 0.16f);
        }
    }
    // 9. Tempo points; 10. meter points.
    const auto mono8 = theme::monoFont (8.0f);
    for (const auto& t : tempoPoints)
    {
        // A point out of view is skipped along with its chip, so no chip stays behind at the edge.
        const float x = v.xOf (v.beatOfBar (t.bar));
        if (x < hw - 2.0f || x > w)
            continue;
        g.setColour (theme::accent.withAlpha (0.55f));
        g.drawVerticalLine ((int) x, 1.0f, h - 14.0f);
        drawChip (g, theme::accent, tempoText (t.bpm), mono8, tempoChipRect (v, t), 0.18f);
    }
    for (const auto& m : meterPoints)
    {
        const float x = v.xOf (v.beatOfBar (m.bar));
        if (x < hw - 2.0f || x > w)
            continue;
        g.setColour (theme::violet.withAlpha (0.5f));
        g.drawVerticalLine ((int) x, 1.0f, h - 14.0f);
        drawChip (g, theme::violet, juce::String (m.num) + "/" + juce::String (m.den), mono8, meterChipRect (v, tempoPoints, m), 0.18f);
    }
}

//==============================================================================
void Ruler::openMenu (std::vector<RulerMenuItem> items, std::function<void (int)> act)
{
    // Stored before the check, so the items offered can be read from lastMenu even when showMenus
    // is off and no popup opens.
    lastMenu = items;
    if (! showMenus)
        return;
    // The menu answers after this call has returned, and the ruler may be gone by then. `act`
    // holds a bare `this` from the callers, so it may run only while `self` is still set. An id of
    // 0 means the menu was dismissed.
    juce::Component::SafePointer<Ruler> self (this);
    toPopupMenu (items).showMenuAsync (juce::PopupMenu::Options(), [self, act] (int id) {
        if (self != nullptr && id != 0)
            act (id);
    });
}

bool Ruler::setHunkMarks (std::vector<BeatSpan> spans, std::vector<juce::uint8> inaudible, int focused)
{
    // The sizes are compared first because this form of std::equal reads as many items from the
    // second list as the first one has.
    const auto sameSpans = spans.size() == hunkSpans.size()
                           && std::equal (spans.begin(), spans.end(), hunkSpans.begin(), [] (const BeatSpan& a, const BeatSpan& b) {
                                  return a.start == b.start && a.end == b.end;
                              });
    // Returns false without a repaint when nothing differs, so it can be called on every update at
    // little cost.
    if (sameSpans && inaudible == inaudibleHunks && focused == focusedHunk)
        return false;
    hunkSpans = std::move (spans);
    inaudibleHunks = std::move (inaudible);
    focusedHunk = focused;
    repaint();
    return true;
}

bool Ruler::setHighlight (double startBeat, double endBeat)
{
    // Differences under a billionth of a beat are taken as rounding noise and do not cause a
    // repaint.
    if (std::abs (startBeat - highlightStart) < 1.0e-9 && std::abs (endBeat - highlightEnd) < 1.0e-9)
        return false;
    highlightStart = startBeat;
    highlightEnd = endBeat;
    repaint();
    return true;
}

// The order of the tests decides who gets the press where targets overlap: loop buttons, section
// chips, right-click menus, tempo chips and last the bare timeline.
void Ruler::mouseDown (const juce::MouseEvent& e)
{
    const auto v = view();
    const auto at = e.position;
    if (loopPresent (loopStart, loopEnd))
    {
        // A loop shorter than one beat is not halved any further.
        const bool halve = halveButton.contains (at.toInt()) && loopEnd - loopStart >= 1.0;
        if (halve || doubleButton.contains (at.toInt()))
        {
            if (halve)
                halveLoop (loopStart, loopEnd);
            else
                doubleLoop (loopStart, loopEnd, totalBeats);
            if (onLoopChanged)
                onLoopChanged (loopStart, loopEnd);
            repaint();
            return;
        }
    }
    const bool right = e.mods.isPopupMenu();
    if (int s = sectionChipAt (v, sections, at); s >= 0)
    {
        // The press only remembers the section. Whether it becomes a move or a seek is settled in
        // mouseDrag() and mouseUp().
        pressedSection = s;
        if (right)
        {
            // A right press must not leave a section held, or a later drag or release would take
            // it for one being moved.
            pressedSection = -1;
            // Without a command handler there is no menu to offer, and a right click removes the
            // section at once.
            if (onSectionCommand)
                openMenu (sectionMenu(), [this, s] (int id) { sectionMenuAction (s, id); });
            else
            {
                sections.erase (sections.begin() + s);
                if (onSectionsChanged)
                    onSectionsChanged();
                repaint();
            }
        }
        return;
    }
    pressedSection = -1;
    if (right && at.x >= (float) headerWidth)
    {
        // Meter chips are tested before tempo chips. The index is captured for the time the menu
        // is open, and the action checks it against the list again.
        if (int m = meterChipAt (v, tempoPoints, meterPoints, at); m >= 0)
            openMenu (meterMenu (meterPoints[(size_t) m]), [this, m] (int id) { meterMenuAction (m, id); });
        else if (int t = tempoChipAt (v, tempoPoints, at); t >= 0)
            openMenu (tempoMenu (tempoPoints[(size_t) t]), [this, t] (int id) { tempoMenuAction (t, id); });
        else
        {
            // The menu action gets its own copy of the beat, since pressBeat may have changed by
            // the time an item is chosen.
            const double beat = v.snappedBeatAt (at.x);
            pressBeat = beat;
            openMenu (emptyAreaMenu (v, sections, beat, loopPresent (loopStart, loopEnd)),
                      [this, beat] (int id) { emptyMenuAction (beat, id); });
        }
        return;
    }
    if (int t = tempoChipAt (v, tempoPoints, at); t >= 0)
    {
        beginTempoEdit (t);
        return;
    }
    // The fixed end of a loop drag, and the beat that picks the section for an intensify drag.
    pressBeat = v.snappedBeatAt (at.x);
}

// A drag takes one of three ways: it moves the pressed section, sets the intensify amount or spans
// a loop. Once intensifying has begun it lasts until the release, even if the pointer then turns
// sideways.
void Ruler::mouseDrag (const juce::MouseEvent& e)
{
    const auto v = view();
    if (e.mods.isPopupMenu() && e.position.x >= (float) headerWidth)
        return;
    if (pressedSection >= 0 && pressedSection < (int) sections.size())
    {
        // Only a move to another bar counts as a drag: a click that jitters still seeks.
        const double bar = v.barOfBeat (v.snappedBeatAt (e.position.x));
        if (std::abs (bar - sections[(size_t) pressedSection].startBar) > 1.0e-9)
        {
            // The section moves in place while dragging. The flag makes mouseUp() report the move
            // once, instead of at every step.
            sections[(size_t) pressedSection].startBar = bar;
            sectionDragged = true;
        }
        repaint();
        return;
    }
    const float dx = (float) e.getDistanceFromDragStartX(), dy = (float) e.getDistanceFromDragStartY();
    if (intensifying)
    {
        // The qualifier is needed: the member of the same name would hide the free function.
        intensifyAmount = lanes::intensifyAmount (dy);
        repaint();
        return;
    }
    // Intensifying needs a curve to act on and a section to name in the callback. Without both,
    // every drag spans a loop.
    if (! energy.empty() && ! sections.empty() && startsIntensify (dx, dy))
    {
        intensifying = true;
        loopStart = loopEnd = -1.0;
        // sectionAtBeat() gives a negative index for a beat in no section, and the first section
        // is then used.
        intensifySection = juce::jmax (0, sectionAtBeat (v, sections, pressBeat));
        intensifyAmount = lanes::intensifyAmount (dy);
        repaint();
        return;
    }
    const double b = v.snappedBeatAt (e.position.x);
    // Ordering the two beats lets a drag run either way: pressing at 8 and dragging back to 4
    // gives a loop from 4 to 8.
    loopStart = juce::jmin (b, pressBeat);
    loopEnd = juce::jmax (b, pressBeat);
    repaint();
}

void Ruler::mouseUp (const juce::MouseEvent& e)
{
    const auto v = view();
    if (e.mods.isPopupMenu() && e.position.x >= (float) headerWidth)
        return;
    if (pressedSection >= 0)
    {
        if (pressedSection < (int) sections.size())
        {
            // A drag that reached another bar reports the new layout, and a plain click seeks to
            // the section's start.
            if (sectionDragged)
            {
                if (onSectionsChanged)
                    onSectionsChanged();
            }
            else if (onSeek)
                onSeek (v.beatOfBar (sections[(size_t) pressedSection].startBar));
        }
        pressedSection = -1;
        sectionDragged = false;
        repaint();
        return;
    }
    if (intensifying)
    {
        // Sent before the reset below, which clears the values it passes. An amount that
        // intensifyCounts() turns down ends the drag without a callback.
        if (intensifySection >= 0 && intensifySection < (int) sections.size() && intensifyCounts (intensifyAmount)
            && onIntensify)
            onIntensify (sections[(size_t) intensifySection].name, intensifyAmount);
        intensifying = false;
        intensifySection = -1;
        intensifyAmount = 0.0f;
        repaint();
        return;
    }
    // A release within half a beat of the press is a click and clears the loop. After a press at
    // 4, a release that snaps to 4.5 clears it, while one at 5 keeps the loop. The callback then
    // gets -1 for both ends.
    if (std::abs (v.snappedBeatAt (e.position.x) - pressBeat) <= 0.5)
        loopStart = loopEnd = -1.0;
    if (onLoopChanged)
        onLoopChanged (loopStart, loopEnd);
    repaint();
}

void Ruler::mouseDoubleClick (const juce::MouseEvent& e)
{
    const auto v = view();
    if (int s = sectionChipAt (v, sections, e.position); s >= 0)
    {
        beginRename (s);
        return;
    }
    if (e.position.x < (float) headerWidth)
        return;
    // Id 1 is the branch of emptyMenuAction() that adds a section, so a double click does the same
    // as that menu item.
    emptyMenuAction (v.snappedBeatAt (e.position.x), 1);
}

void Ruler::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& d)
{
    // Sideways movement counts only when there is no vertical one, and with its sign turned. The
    // beat under the pointer goes along, so the handler can use it as a fixed point.
    if (onWheel)
        onWheel (view().beatAt (e.position.x), d.deltaY != 0.0f ? d.deltaY : -d.deltaX, e.mods.isCtrlDown());
}

//==============================================================================
void Ruler::sectionMenuAction (int section, int id)
{
    // The section list is not touched here: the command and the index go to the handler. The index
    // dates from when the menu opened, so it is checked against the present list.
    const auto command = sectionCommandFor (id);
    if (command.isNotEmpty() && section >= 0 && section < (int) sections.size() && onSectionCommand)
        onSectionCommand (command, section);
}

void Ruler::tempoMenuAction (int i, int id)
{
    // The list may have become shorter while the menu was open.
    if (i < 0 || i >= (int) tempoPoints.size())
        return;
    if (id == 1)
        beginTempoEdit (i);
    else if (id == 2)
    {
        auto& p = tempoPoints[(size_t) i];
        // Switches between 0 and 1: a curve of at most 0.01 becomes 1, and anything above it, such
        // as 0.5, becomes 0.
        p.curve = p.curve <= 0.01 ? 1.0 : 0.0;
        if (onTempoMapChanged)
            onTempoMapChanged();
    }
    else if (id == 3)
    {
        tempoPoints.erase (tempoPoints.begin() + i);
        if (onTempoMapChanged)
            onTempoMapChanged();
    }
    repaint();
}

void Ruler::meterMenuAction (int i, int id)
{
    if (i < 0 || i >= (int) meterPoints.size())
        return;
    const auto& choices = meterChoices();
    // Ids from 100 up are positions in meterChoices(), so 102 picks its third entry. The list must
    // keep its order between building the menu and this call.
    if (id >= 100 && id < 100 + (int) choices.size())
    {
        meterPoints[(size_t) i].num = choices[(size_t) id - 100].num;
        meterPoints[(size_t) i].den = choices[(size_t) id - 100].den;
    }
    else if (id == 2)
        meterPoints.erase (meterPoints.begin() + i);
    else
        return;
    // Reached only after a change, since an unknown id has already returned.
    if (onMeterMapChanged)
        onMeterMapChanged();
    repaint();
}

void Ruler::emptyMenuAction (double beat, int id)
{
    const auto v = view();
    const double bar = v.barOfBeat (beat);
    const auto& choices = meterChoices();
    if (id == 1)
    {
        SongSection s;
        // Numbered by the count and not by the names in use: with two sections present the new one
        // is "part 3".
        s.name = "part " + juce::String ((int) sections.size() + 1);
        s.startBar = bar;
        sections.push_back (s);
        if (onSectionsChanged)
            onSectionsChanged();
        repaint();
        // The new section was appended, so its index is the last one. Its name is opened for
        // editing right away.
        beginRename ((int) sections.size() - 1);
    }
    else if (id >= 100 && id < 100 + (int) choices.size())
    {
        setMeterAt (meterPoints, bar, choices[(size_t) id - 100].num, choices[(size_t) id - 100].den);
        if (onMeterMapChanged)
            onMeterMapChanged();
        repaint();
    }
    else if (id == 2)
    {
        // The point is added with baseBpm at the bar of the beat, and the returned index opens the
        // editor on that same point.
        const int i = addTempoPoint (tempoPoints, bar, baseBpm);
        if (onTempoMapChanged)
            onTempoMapChanged();
        beginTempoEdit (i);
    }
    else if (id == 3)
    {
        const int s = sectionAtBeat (v, sections, beat);
        // A beat before the first section has nothing to loop, so the present loop stays as it is.
        if (s < 0)
            return;
        loopStart = v.beatOfBar (sections[(size_t) s].startBar);
        loopEnd = sectionEndBeat (v, sections, s);
        if (onLoopChanged)
            onLoopChanged (loopStart, loopEnd);
        repaint();
    }
    else if (id == 4)
    {
        // -1 for both ends is how the ruler stores having no loop.
        loopStart = loopEnd = -1.0;
        if (onLoopChanged)
            onLoopChanged (-1.0, -1.0);
        repaint();
    }
}

//==============================================================================
void Ruler::closeEditor (std::unique_ptr<juce::TextEditor>& editor)
{
    // The editor may be the caller (its own Return or focus loss): delete it after the callback returns.
    if (auto* old = editor.release())
    {
        // release() has already emptied the owning pointer. If hiding the editor makes it lose
        // focus, the commit that follows finds null and returns instead of running twice.
        old->setVisible (false);
        // The SafePointer turns null if the editor is deleted before the message arrives, and
        // deleting null does nothing.
        juce::Component::SafePointer<juce::TextEditor> safe (old);
        juce::MessageManager::callAsync ([safe] { delete safe.getComponent(); });
    }
    repaint();
}

void Ruler::beginTempoEdit (int index)
{
    if (index < 0 || index >= (int) tempoPoints.size())
        return;
    // An editor still open on another point is dropped without taking over its text.
    closeEditor (tempoEditor);
    editingTempo = index;
    tempoEditor = std::make_unique<juce::TextEditor>();
    auto& ed = *tempoEditor;
    // This limits the characters but not their order: "1.2.3" can still be typed, so the commit
    // has to parse the text.
    ed.setInputRestrictions (6, "0123456789.");
    ed.setFont (theme::monoFont (10.0f));
    ed.setText (juce::String (tempoPoints[(size_t) index].bpm, 1), false);
    ed.setBounds (xOf (view().beatOfBar (tempoPoints[(size_t) index].bar)) + 1, 8, 62, 15);
    addAndMakeVisible (ed);
    ed.selectAll();
    // Return and loss of focus both commit. Whichever comes first closes the editor, and the other
    // then finds nothing to do.
    ed.onReturnKey = [this, index] { commitTempoEdit (index); };
    ed.onFocusLost = [this, index] { commitTempoEdit (index); };
    ed.onEscapeKey = [this] { closeEditor (tempoEditor); };
    // JUCE asserts when a component that is not on screen grabs the focus.
    if (isShowing())
        ed.grabKeyboardFocus();
}

void Ruler::commitTempoEdit (int index)
{
    // Turns away a late call: the editor has closed, or it now edits another point.
    if (tempoEditor == nullptr || editingTempo != index)
        return;
    const auto typed = parseBpm (tempoEditor->getText());
    // Text that parseBpm() rejects leaves the old tempo, and a number within 0.01 of it counts as
    // no change. The editor closes in both cases.
    if (typed && index >= 0 && index < (int) tempoPoints.size()
        && std::abs (*typed - tempoPoints[(size_t) index].bpm) > 0.01)
    {
        tempoPoints[(size_t) index].bpm = *typed;
        if (onTempoMapChanged)
            onTempoMapChanged();
    }
    editingTempo = -1;
    closeEditor (tempoEditor);
}

void Ruler::beginRename (int index)
{
    if (index < 0 || index >= (int) sections.size())
        return;
    closeEditor (renameEditor);
    renamingSection = index;
    renameEditor = std::make_unique<juce::TextEditor>();
    auto& ed = *renameEditor;
    ed.setFont (theme::fontOf (10.0f));
    ed.setText (sections[(size_t) index].name, false);
    // Placed at the bottom edge, where the section chips are drawn, and 1 px right of the
    // section's start.
    ed.setBounds (xOf (view().beatOfBar (sections[(size_t) index].startBar)) + 1, getHeight() - 15, 92, 14);
    addAndMakeVisible (ed);
    ed.selectAll();
    ed.onReturnKey = [this, index] { commitRename (index); };
    ed.onFocusLost = [this, index] { commitRename (index); };
    ed.onEscapeKey = [this] {
        // Cleared before closing, so a commit caused by the loss of focus no longer matches its
        // index and the typed name is thrown away.
        renamingSection = -1;
        closeEditor (renameEditor);
    };
    if (isShowing())
        ed.grabKeyboardFocus();
}

void Ruler::commitRename (int index)
{
    // The same guard as for the tempo: only the editor that is open for this section may commit,
    // and only once.
    if (renameEditor == nullptr || renamingSection != index)
        return;
    const auto name = renameEditor->getText().trim();
    // A name of nothing but spaces is empty after trim(), and the section then keeps its old name.
    if (name.isNotEmpty() && index >= 0 && index < (int) sections.size())
    {
        sections[(size_t) index].name = name;
        if (onSectionsChanged)
            onSectionsChanged();
    }
    renamingSection = -1;
    closeEditor (renameEditor);
}

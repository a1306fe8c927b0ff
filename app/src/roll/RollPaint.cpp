// The roll's paint pass and its background layers: rows and key strip, the
// track-colour wash, the four-beat stripes, grid lines, the highlighted
// region, time labels (sections, bar numbers, beats and sixteenths) and the
// chord names.
#include "roll/RollPass.h"
#include "theme/Fonts.h"
#include "theme/Hardware.h"
#include "theme/Painters.h"
#include "theme/Palette.h"
#include <cmath>
#include <map>
#include <tuple>

namespace mivodaw::roll
{
// Trims a rectangle to at most 16 px beyond either side of the grid and leaves its height alone.
// With a grid from 60 to 860, a span from -5000 to 100 becomes 44 to 100. The inner min and max
// handle a rectangle wholly outside: it collapses to zero width at its nearer edge instead of
// being dragged into view.
juce::Rectangle<float> keptInView (juce::Rectangle<float> r, const Frame& f)
{
    const float left = (float) f.area.getX() - 16.0f, right = (float) f.area.getRight() + 16.0f;
    if (r.getX() < left)
        r.setLeft (std::min (left, r.getRight()));
    if (r.getRight() > right)
        r.setRight (std::max (right, r.getX()));
    return r;
}

// Measures a text once per font height, style and kerning and then answers from a static map
// shared by the callers. The map has no lock, so calls must stay on one thread.
float labelWidth (const juce::Font& font, const juce::String& text)
{
    static std::map<std::tuple<juce::String, float, int, float>, float> widths;
    const auto key = std::make_tuple (text, font.getHeight(), font.getStyleFlags(), font.getExtraKerningFactor());
    if (const auto it = widths.find (key); it != widths.end())
        return it->second;
    // The whole cache is dropped once it passes 512 entries, which bounds it when texts or sizes
    // keep changing. Widths are returned by value, so clearing leaves no caller with a dangling
    // reference.
    if (widths.size() > 512)
        widths.clear();
    return widths[key] = theme::textWidth (font, text);
}

// Paints back to front: the row bands are opaque and would hide anything drawn before them, so
// grid lines, names, notes and chips follow. Drum mode leaves for its own layout before any of
// this.
void paintRoll (juce::Graphics& g, RollModel& m)
{
    Stage stage ("roll.paint");
    if (m.song == nullptr || m.boundTrack() == nullptr || m.rows.empty() || m.drumMode)
        g.fillAll (theme::base4);
    if (m.song == nullptr || m.boundTrack() == nullptr || m.rows.empty())
        return;
    // Built after the checks above, since the layers read the song and the rows through it without
    // testing them again.
    Pass pass (m);
    pass.clipTo (g.getClipBounds().toFloat());
    if (m.drumMode)
        return paintDrumLayout (g, pass);
    if (m.fitPending && pass.f.area.getHeight() >= 5)
    {
        // Fitting changes the row layout the pass has already measured, so remeasure has to follow
        // before anything is drawn. A grid under 5 px high skips the fit and leaves the request
        // pending.
        m.fitRowsToNotes();
        pass.remeasure();
    }
    // The ground around the note grid (the grid's every pixel row is filled below).
    const auto& a = pass.f.area;
    g.setColour (theme::base4);
    // These fills must precede the grid layers, because the beat lines run on below the grid to
    // the full height.
    g.fillRect (0, 0, a.getX(), pass.f.height);
    g.fillRect (a.getRight(), 0, pass.f.width - a.getRight(), pass.f.height);
    g.fillRect (a.getX(), a.getBottom(), a.getWidth(), pass.f.height - a.getBottom());
    paintRowsAndKeys (g, pass);
    paintGridLayers (g, pass);
    if (! m.compact)
        paintChordNames (g, pass);
    paintNoteLayers (g, pass);
    paintChipLayers (g, pass);
}

//==============================================================================
namespace
{
// Expects a pitch class from 0 to 11; a negative remainder would count as a black key, so callers
// normalise first.
bool whiteKey (int pc) { return pc == 0 || pc == 2 || pc == 4 || pc == 5 || pc == 7 || pc == 9 || pc == 11; }
} // namespace

// Works in two passes: the grid is filled by pixel row, then the key strip is drawn by note row. A
// row index is a position in m.rows, not a pitch, so the pitch must be looked up there.
void paintRowsAndKeys (juce::Graphics& g, Pass& pass)
{
    Stage stage ("roll.rows");
    auto& m = pass.m;
    const auto& f = pass.f;
    const float h = f.rowH;
    const int last = (int) m.rows.size() - 1;
    // With 12 px rows, a scroll of 30 and a 240 px grid, first is 30 / 12 = 2 and lastShown is 270
    // / 12 = 22. Both are capped at the last row, so the loops can index m.rows directly.
    const int first = juce::jlimit (0, last, (int) std::floor (f.scrollY / h));
    const int lastShown = std::min (last, (int) std::floor ((f.area.getHeight() + f.scrollY) / h));
    if (lastShown < first)
        return;
    const float gx = (float) f.area.getX(), gw = (float) f.area.getWidth();
    const auto whiteBand = theme::base4.interpolatedWith (theme::accent, 0.055f).brighter (0.025f);
    const bool tint = (m.scaleMode == 1 || m.scaleMode == 2) && m.scaleKnown;
    // Modes 1 and 2 both tint the scale's rows; mode 2 also puts a pink tick on the keys of shown
    // rows outside the scale.
    const bool fold = m.scaleMode == 2 && m.scaleKnown;

    // Rows holding a held-back proposal note get a mark at the key strip's edge.
    std::array<bool, 128> heldPitch {};
    if (pass.proposal != nullptr)
        for (const auto i : m.heldBack)
            if (i < pass.proposal->added.size() && juce::isPositiveAndBelow (pass.proposal->added[i].pitch, 128))
                heldPitch[(size_t) pass.proposal->added[i].pitch] = true;

    const auto cFont = theme::uiFontBold (9);
    // The bands across the grid, and over them the track colour's wash: each
    // pixel row of the grid is one opaque colour (its row's band, the even
    // octave's tint, the scale's tint, the gap or C line below the band, the
    // wash at that height, composed), filled once.
    const auto bandColour = [&] (int row)
    {
        const int p = m.rows[(size_t) row];
        // The second modulo keeps the class in 0 to 11 for a negative pitch: -1 gives -1, then 11.
        const int pc = ((p % 12) + 12) % 12;
        auto colour = whiteKey (pc) ? whiteBand : theme::base1;
        if ((p / 12) % 2 == 0)
            colour = colour.overlaidWith (theme::accent.withAlpha (0.04f));
        // The root gets 0.18 and other scale notes 0.1, scaled down as rows grow: rows up to 14 px
        // take the full tint, 20 px rows take 0.7 of it (0.126 for the root), and the factor stops
        // at 0.65.
        if (tint && m.scaleMask[(size_t) pc])
            colour = colour.overlaidWith (theme::accent.withAlpha ((pc == m.scaleRoot ? 0.18f : 0.1f) * juce::jlimit (0.65f, 1.0f, 14.0f / h)));
        return colour;
    };
    {
        // Just the pixel rows inside the clip are composed, rounded outwards so that a partly
        // covered row is still filled.
        const int top = std::max (f.area.getY(), (int) std::floor (pass.clip.getY()));
        const int bottom = std::min (f.area.getBottom(), (int) std::ceil (pass.clip.getBottom()));
        const float t = (float) f.area.getY(), washH = 0.58f * (float) f.area.getHeight();
        const auto wash = m.trackColour;
        // Pixel rows of one colour are filled together.
        int runStart = top;
        juce::Colour runColour;
        // The loop runs one step past the last pixel row: at y == bottom nothing is sampled and
        // the open run is flushed. With bottom 15 and a colour change at 13, rows from 10 are
        // filled at 13 and rows 13 and 14 at 15.
        for (int y = top; y <= bottom; ++y)
        {
            juce::Colour colour;
            if (y < bottom)
            {
                const float centre = (float) y + 0.5f;
                const double inRows = centre + f.scrollY;
                const int row = (int) std::floor (inRows / h);
                juce::Colour ground = theme::base4;
                if (row >= first && row <= lastShown)
                {
                    // The last pixel of a row counts as its gap: with 12 px rows, offsets from 11
                    // up. Below a C it takes the lighter-numbered base8 as an octave line,
                    // elsewhere base4.
                    const bool gap = inRows - row * (double) h >= h - 1.0f;
                    const int pc = ((m.rows[(size_t) row] % 12) + 12) % 12;
                    ground = ! gap ? bandColour (row) : pc == 0 ? theme::base8 : theme::base4;
                }
                // The wash fades from 0.15 at the top to 0.015 at 58% of the grid height, then
                // holds 0.02. In a 500 px grid the fade ends at 290 px, and halfway, at 145 px, it
                // is 0.0825.
                const float alpha = centre - t < washH ? 0.15f + (0.015f - 0.15f) * (centre - t) / washH : 0.02f;
                colour = ground.overlaidWith (wash.withAlpha (alpha));
            }
            if (y == top)
                runColour = colour;
            else if (y == bottom || colour != runColour)
            {
                g.setColour (runColour);
                g.fillRect ((int) gx, runStart, (int) gw, y - runStart);
                runStart = y;
                runColour = colour;
            }
        }
    }

    for (int row = first; row <= lastShown; ++row)
    {
        const int p = m.rows[(size_t) row];
        const int pc = ((p % 12) + 12) % 12;
        const bool white = whiteKey (pc);
        const float y = f.rowTop (row);
        const bool inScale = m.scaleMask[(size_t) pc];

        if (m.compact)
        {
            g.setColour (juce::Colour (white ? 0xffd4d7dcu : 0xff23262bu));
            // The key keeps at least one pixel of height when rows are thinner than 2 px.
            g.fillRect (2.0f, y, 10.0f, std::max (h - 1.0f, 1.0f));
            if (pc == 0)
            {
                g.setColour (theme::accent.withAlpha (0.85f));
                g.fillRect (0.0f, y + h - 2.0f, 12.0f, 1.5f);
            }
        }
        else if (! pass.shows ({ 0.0f, y, (float) f.keyStrip, h }))
        {
        }
        else if (white)
        {
            theme::drawReliefBox (g, juce::Colour (0xffd9dde4), { 2.0f, y, 46.0f, h - 1.0f }, 1.2f, 1.0f, 0.3f, 0.35f, 14.0f, 0.05f, 1.0f, 0.22f);
            g.setColour (juce::Colour (0xffb2b5bb));
            g.fillRect (2.0f, y + h - 1.0f, 46.0f, 1.0f);
            if (pc == 0 && h >= 9)
            {
                g.setColour (juce::Colour (0xff3a3d44));
                g.setFont (cFont);
                // Octaves are numbered so that pitch 60 reads C4 (60 / 12 - 1). The text box is at
                // least 10 px high, so a 9 px row does not squeeze the label.
                g.drawText ("C" + juce::String (p / 12 - 1), juce::Rectangle<float> (4.0f, y, 40.0f, std::max (h, 10.0f)),
                            juce::Justification::centredRight, false);
            }
            if (fold && ! inScale)
            {
                g.setColour (theme::pink.withAlpha (0.85f));
                g.fillRect (46.0f, y + h / 2 - 1.0f, 4.0f, 2.0f);
            }
            if (p == m.previewPitch)
            {
                g.setColour (theme::accent.withAlpha (0.55f));
                g.fillRoundedRectangle (2.0f, y, 46.0f, h - 1.0f, 2.0f);
            }
        }
        else
        {
            g.setColour (juce::Colour (0xffd4d7dc));
            // A light stub fills the strip to the right of the shorter black key, from 36 to 48,
            // so both kinds of key end at the same edge.
            g.fillRect (36.0f, y, 12.0f, h - 1.0f);
            theme::drawReliefBox (g, juce::Colour (0xff1f2227), { 2.0f, y, 34.0f, h - 1.0f }, 1.6f, 1.6f, 0.5f, 0.7f, 26.0f, 0.2f, 1.0f, 0.45f);
            if (fold && ! inScale)
            {
                g.setColour (theme::pink.withAlpha (0.85f));
                g.fillRect (46.0f, y + h / 2 - 1.0f, 4.0f, 2.0f);
            }
            if (p == m.previewPitch)
            {
                g.setColour (theme::accent.withAlpha (0.55f));
                g.fillRoundedRectangle (2.0f, y, 34.0f, h - 1.0f, 2.0f);
            }
        }
        // Reached for compact rows and for rows whose key was skipped as outside the clip, so the
        // held-back mark does not depend on how the key was drawn.
        if (juce::isPositiveAndBelow (p, 128) && heldPitch[(size_t) p])
        {
            g.setColour (theme::pink);
            g.fillRect ((float) f.keyStrip - 6.0f, y + 1.0f, 5.0f, std::max (2.0f, h - 2.0f));
        }
    }
}

//==============================================================================
void paintGridLayers (juce::Graphics& g, Pass& pass)
{
    Stage stage ("roll.grid");
    auto& m = pass.m;
    const auto& f = pass.f;
    const float gx = (float) f.area.getX(), t = (float) f.area.getY(), gw = (float) f.area.getWidth(), gh = (float) f.area.getHeight();
    const float gr = gx + gw;
    // Turns a beat range into a full-height rectangle cut to the grid, or an empty one when the
    // range is out of view, so callers can pass ranges that start before the scroll position.
    const auto span = [&] (double a, double b) -> juce::Rectangle<float>
    {
        const float x0 = std::max (gx, f.x (a)), x1 = std::min (gr, f.x (b));
        return x1 > x0 ? juce::Rectangle<float> (x0, t, x1 - x0, gh) : juce::Rectangle<float>();
    };

    // Four-beat stripes every eight beats.
    g.setColour (theme::accent.withAlpha (0.03f));
    // Starts at the multiple of eight at or before the view, so a stripe already under way is
    // still drawn: at beat 10 the stripe 8 to 12 shows its second half. The stripes count beats
    // and do not follow the bars.
    for (double b = std::floor (f.scrollBeat / 8) * 8; b <= f.endBeat; b += 8)
        g.fillRect (span (b, b + 4));

    // Sixteenth lines, then beat and bar lines (down through the velocity lane).
    if (f.ppb / 4 >= 5)
    {
        // Sixteenths appear from 20 px per beat. They also fall on whole beats, where the beat
        // lines drawn next cover them.
        g.setColour (theme::base6.withAlpha (0.5f));
        for (double b = std::floor (4 * f.scrollBeat) / 4; b <= f.endBeat; b += 0.25)
            g.fillRect ((int) f.x (b), (int) t, 1, (int) gh);
    }
    // Below 5 px per beat just each fourth beat is considered for a line.
    const double step = f.ppb >= 5 ? 1.0 : 4.0;
    int lastColumn = std::numeric_limits<int>::min();
    for (double b = std::floor (f.scrollBeat / step) * step; b <= f.endBeat; b += step)
    {
        const int column = (int) f.x (b);
        if (column == lastColumn) // lines closer than a pixel land on one column
            continue;
        lastColumn = column;
        // A beat is a bar line if rounding to the nearest bar and converting back returns the same
        // beat. In 4/4, beat 8 is bar 2 and maps back to 8; beat 6 is bar 1.5, rounds to 2 and
        // maps to 8, so it is not one. The tolerance absorbs rounding in the conversion.
        const bool barLine = std::abs (pass.bars.barToBeat (std::round (pass.bars.beatToBar (b))) - b) < 1e-6;
        g.setColour (barLine ? theme::base8 : theme::base6);
        g.fillRect ((float) column, t, 1.0f, (float) f.height - t);
    }

    if (m.regionStart >= 0 && m.regionEnd > m.regionStart)
    {
        const auto r = span (m.regionStart, m.regionEnd);
        if (! r.isEmpty())
        {
            // The rectangle is already cut to the view, so the glow spans the visible part of the
            // region and shifts as it scrolls past an edge.
            g.setGradientFill (theme::glowGradient ({ r.getX(), t }, r.getWidth(), 0.05f));
            g.fillRect (r);
            g.setGradientFill (theme::glowGradient ({ r.getX(), t }, r.getWidth(), 0.75f));
            g.fillRect (r.withHeight (2.0f));
        }
    }
    paintTimeLabels (g, pass, f.area);
}

//==============================================================================
juce::Colour sectionColour (const juce::String& name)
{
    static const juce::uint32 colours[] = { 0xff7c9bff, 0xff3ddc97, 0xffa78bfa, 0xffffb86b, 0xffffd36b };
    // Only the letters are hashed, so "Verse 1" and "verse 2" share a colour. A name without a to
    // z falls back to its full text, and an empty name gets the first colour.
    auto letters = name.toLowerCase().retainCharacters ("abcdefghijklmnopqrstuvwxyz");
    if (letters.isEmpty())
        letters = name;
    std::int32_t h = 0;
    // The sum is computed unsigned so that it wraps instead of overflowing. For "a" it is 97, and
    // 97 % 5 picks the third colour.
    for (auto p = letters.getCharPointer(); ! p.isEmpty(); ++p)
        h = (std::int32_t) ((std::uint32_t) h * 31u + (std::uint32_t) *p);
    // Widened to 64 bits first, because the smallest 32-bit value has no positive counterpart.
    const auto magnitude = std::abs ((std::int64_t) h);
    return juce::Colour (colours[magnitude % 5]);
}

int barLabelLevelFor (double ppb, int kept)
{
    // Level 1 from 1.75 px per beat, level 2 from 6.5; a kept level moves up
    // only past 1.1 times the new threshold and down only below 0.9 times its own.
    static constexpr double up[] = { 0.0, 1.925, 7.15 }, down[] = { 0.0, 1.575, 5.85 };
    const int target = ppb >= 6.5 ? 2 : ppb >= 1.75 ? 1 : 0;
    // A kept level outside 0 to 2 means there is no previous state, so the plain thresholds
    // decide.
    if (kept < 0 || kept > 2)
        return target;
    if (target > kept && ppb >= up[target])
        return target;
    if (target < kept && ppb < down[kept])
        return target;
    return kept;
}

void paintTimeLabels (juce::Graphics& g, Pass& pass, juce::Rectangle<int> area)
{
    Stage stage ("roll.labels");
    auto& m = pass.m;
    const auto& f = pass.f;
    const auto& bars = pass.bars;
    const auto& song = *m.song;
    const float L = (float) area.getX(), T = (float) area.getY(), R = (float) area.getRight();
    const double ppb = f.ppb, endBeat = f.endBeat;

    // Sections: a bar along the top, the name where the span starts in view.
    const auto sectionFont = theme::labelFont (7);
    for (std::size_t i = 0; i < song.sections.size(); ++i)
    {
        const double s = bars.barToBeat (song.sections[i].startBar);
        // A section lasts until the next one starts; the last runs to the end of the view, or four
        // beats if that is further.
        const double end = i + 1 < song.sections.size() ? bars.barToBeat (song.sections[i + 1].startBar) : std::max (s + 4, endBeat);
        const float x0 = std::max (L, f.x (s)), x1 = std::min (R, f.x (end));
        if (! (x1 > x0))
            continue;
        const auto colour = sectionColour (song.sections[i].name);
        g.setGradientFill (juce::ColourGradient (colour.withAlpha (0.3f), x0, T, colour.withAlpha (0.08f), x1, T, false));
        g.fillRect (x0, T, x1 - x0, 2.0f);
        // The name needs its section's start in view, with 2 px of slack, and at least 7.5 px per
        // beat.
        if (f.x (s) >= L - 2 && 4 * ppb >= 30 && pass.shows ({ f.x (s) + 14, T + 3, 86, 9 }))
        {
            g.setColour (colour.withAlpha (0.7f));
            g.setFont (sectionFont);
            g.drawText (song.sections[i].name.toUpperCase(), juce::Rectangle<float> (f.x (s) + 14, T + 3, 86, 9), juce::Justification::centredLeft,
                        false);
        }
    }

    // Bar numbers at the density the scale allows.
    m.barLabelLevel = barLabelLevelFor (ppb, m.barLabelLevel);
    const int labelStep = m.barLabelLevel == 2 ? 1 : m.barLabelLevel == 1 ? 4 : 16;
    const int brightStep = labelStep * 4;
    // The small addition keeps a playhead sitting on a bar start from rounding down into the
    // previous bar.
    const double playBar = m.playheadBeat >= 0 ? std::floor (bars.beatToBar (m.playheadBeat) + 1e-9) : -1;
    g.setFont (theme::monoOf (10.5f, juce::Font::bold));
    // Starts at a multiple of the step, so the same bars stay labelled while scrolling: with step
    // 4 and the view starting in bar index 6, it begins at index 4, shown as 5.
    for (double bar = labelStep * std::floor (std::floor (bars.beatToBar (f.scrollBeat)) / labelStep); bars.barToBeat (bar) <= endBeat;
         bar += labelStep)
    {
        const float x = f.x (bars.barToBeat (bar));
        if (x < L || ! pass.shows ({ x + 4, T + 1, 36, 12 }))
            continue;
        const auto index = (juce::int64) bar;
        // The accent needs an exact match, so a playhead inside a bar that the step leaves out
        // highlights no number.
        g.setColour (bar == playBar ? theme::accent : theme::text.withAlpha (index % brightStep == 0 ? 0.92f : 0.62f));
        g.drawText (juce::String (index + 1), juce::Rectangle<float> (x + 4, T + 1, 36, 12), juce::Justification::centredLeft, false);
    }

    // Beats, then sixteenths, once there is room for them.
    if (ppb < 36 || m.compact)
        return;
    // Sixteenth labels need 112 px per beat. Both label colours fade in with zoom: beats go from
    // 0.3 at 36 px to 0.6 at 54 px.
    const bool sixteenths = ppb / 4 >= 28;
    const auto beatFont = theme::monoFontPlain (7);
    const auto beatColour = theme::textFaint.withAlpha ((float) juce::jlimit (0.3, 0.6, (ppb - 36) / 60 + 0.3));
    const auto sixteenthColour = theme::textFaint.withAlpha ((float) juce::jlimit (0.25, 0.5, (ppb / 4 - 28) / 40 + 0.25));
    g.setFont (beatFont);
    for (double bar = std::floor (bars.beatToBar (std::max (f.scrollBeat, 0.0))); bars.barToBeat (bar) <= endBeat; ++bar)
    {
        const double start = bars.barToBeat (bar), barEnd = bars.barToBeat (bar + 1);
        const auto barText = juce::String ((juce::int64) bar + 1);
        g.setColour (beatColour);
        // Begins at the second beat, since the bar number marks the first. The margin at barEnd
        // stops rounding from adding a label on the next bar's start.
        for (double b = start + 1; b < barEnd - 1e-9 && b <= endBeat; b += 1)
        {
            const float x = f.x (b);
            if (x >= L && pass.shows ({ x + 2, T + 1, 26, 9 }))
                g.drawText (barText + "." + juce::String ((int) (b - start + 1e-9) + 1), juce::Rectangle<float> (x + 2, T + 1, 26, 9),
                            juce::Justification::centredLeft, false);
        }
        if (! sixteenths)
            continue;
        g.setColour (sixteenthColour);
        for (double b = start; b < std::min (endBeat, barEnd) - 1e-9; b += 0.25)
        {
            const double offset = b - start;
            // Whole beats already carry a bar or beat label, so they are left out here.
            if (std::abs (offset - std::round (offset)) < 1e-9)
                continue;
            const float x = f.x (b);
            if (x < L || ! pass.shows ({ x + 2, T + 11, 30, 8 }))
                continue;
            // In bar index 4, an offset of 1.5 gives beat 1 and sixteenth 2, printed as 5.2.3. The
            // small additions stop truncation from landing one too low.
            const int beat = (int) (offset + 1e-9), sixteenth = (int) ((offset - beat) * 4 + 1e-6);
            g.drawText (barText + "." + juce::String (beat + 1) + "." + juce::String (sixteenth + 1), juce::Rectangle<float> (x + 2, T + 11, 30, 8),
                        juce::Justification::centredLeft, false);
        }
    }
}

void paintChordNames (juce::Graphics& g, Pass& pass)
{
    auto& m = pass.m;
    const auto& f = pass.f;
    const auto& chords = m.songChords();
    if (chords.empty() || 4 * f.ppb < 22)
        return;
    Stage stage ("roll.chords");
    const auto font = theme::labelFont (7);
    g.setFont (font);
    // The loop compares addresses, so the highlight depends on chordAt returning a pointer into
    // the same list as songChords.
    const auto* playing = m.playheadBeat >= 0 ? m.chordAt (m.playheadBeat) : nullptr;
    float previousRight = -1e9f;
    for (const auto& c : chords)
    {
        if (c.chord.isEmpty())
            continue;
        // Chord bars count from 1 and may be fractional. Bar 3.5 gives k = 2 and frac = 0.5; in
        // 4/4 that lies between beats 8 and 12, at beat 10. Positions before bar 1 are pulled to
        // the song's start.
        const double k = std::max (std::floor (c.bar - 1 + 1e-9), 0.0), frac = std::max (c.bar - 1 - k, 0.0);
        const double a = pass.bars.barToBeat (k);
        const double beat = a + frac * (pass.bars.barToBeat (k + 1) - a);
        const float x = f.x (beat);
        // A name that would start within 8 px of the previous one's end is dropped, so the earlier
        // chord wins when zoomed out.
        if (beat > f.endBeat || x < (float) f.area.getX() - 2 || x <= previousRight + 8)
            continue;
        const float alpha = &c == playing ? 0.95f : m.chordLock ? 0.7f : 0.42f;
        g.setColour (theme::accent.withAlpha (alpha));
        if (pass.shows ({ (float) (int) x + 3, (float) f.area.getY() + 22, 72, 9 }))
            g.drawText (c.chord, juce::Rectangle<float> ((float) (int) x + 3, (float) f.area.getY() + 22, 72, 9), juce::Justification::centredLeft, false);
        // Updated even when the clip hid the name, so a partial repaint picks the same names as a
        // full one.
        previousRight = x + labelWidth (font, c.chord);
    }
}
} // namespace mivodaw::roll

// What a system carries from the song rather than from single notes: chord
// symbols, section boxes and tempo marks above it, dynamics and hairpins
// under its staves, and the lyric line under the vocal staff.
#include "score/ScorePage.h"
#include "score/ScorePaintSupport.h"
#include "theme/Palette.h"

namespace mivodaw
{
using namespace scorepaint;

// Everything here is placed from one line, m, 3.4 spaces above the first staff shown in the
// system, so the marks keep their rows whatever the staves below do.
void ScorePage::paintSystemMarks (juce::Graphics& g, int index)
{
    const auto& sys = systems[(size_t) index];
    const float S = staffSpace;
    const auto& P = palette();
    float ref = sys.y;
    if (! sys.staffTops.empty())
    {
        ref = sys.staffTops.front();
        // A negative top marks a staff that this system does not show, so the first one at zero or
        // above is the reference. A system without staves falls back to its own y.
        for (float t : sys.staffTops)
            if (t >= 0.0f)
            {
                ref = t;
                break;
            }
    }
    const float m = ref - 3.4f * S;
    const auto inSystem = [&sys] (int bar) { return bar >= sys.firstBar && bar < sys.firstBar + sys.barCount; };
    // Indexes measureLayouts unchecked, so it is called only for bars that inSystem has accepted.
    const auto barX = [this] (int bar) { return measureLayouts[(size_t) bar].x; };

    g.setColour (P.inkSoft);
    g.setFont (theme::fontOf (std::max (1.9f * S, 9.0f), juce::Font::bold));
    for (const auto& c : chordMarks)
        if (inSystem (c.bar))
            g.drawText (c.text, juce::Rectangle<int> ((int) barX (c.bar), (int) (m - S), 90, (int) (2.2f * S)), juce::Justification::centredLeft, true);

    const auto sectionFont = kerned (8.0f, juce::Font::bold);
    for (const auto& s : sectionMarks)
        if (inSystem (s.bar))
        {
            const auto name = s.text.toUpperCase();
            // The box ends at m - S, exactly where the chord row begins, so a section name and a
            // chord in the same bar do not overlap. The width is measured on the upper-case name,
            // the one that is drawn.
            const juce::Rectangle<float> box (barX (s.bar) - 2.0f, m - 3.2f * S, (float) (int) theme::textWidth (sectionFont, name) + 12.0f, 2.2f * S);
            framedBox (g, box, theme::base5.withAlpha (0.9f), 3.0f);
            g.setColour (theme::text);
            g.setFont (sectionFont);
            g.drawText (name, box.toNearestInt(), juce::Justification::centred, false);
        }

    g.setColour (P.inkSoft);
    for (const auto& t : tempoMarks)
        if (inSystem (t.bar))
        {
            const float x = barX (t.bar) + (t.bar == 0 ? 60.0f : 0.0f);
            // Without the engraving typeface only the symbol is missing; the tempo number is still
            // written.
            if (engravingTypeface() != nullptr)
                drawGlyph (g, 0xECA5, x, m + 1.2f * S, 0.75f * S);
            g.setFont (theme::monoOf (std::max (1.7f * S, 8.5f)));
            g.drawText (score::tempoMarkText (t.bpm), juce::Rectangle<int> ((int) (1.6f * S) + (int) x, (int) (m - 0.2f * S), 70, (int) (2.0f * S)),
                        juce::Justification::centredLeft, true);
        }
}

namespace
{
// Indexed by dynamic level. The code here clamps a level to 0..5 before the lookup, so a change in
// the number of entries has to change those limits too.
constexpr juce::juce_wchar dynamicGlyphs[] { 0xE52B, 0xE520, 0xE52C, 0xE52D, 0xE522, 0xE52F };
}

// Mirrors the place where paintDynamics draws the letter: 0.4 spaces left of x, with its baseline
// 6.9 spaces below the staff top plus the drop. The two have to change together, or the box no
// longer covers the mark.
juce::Rectangle<float> ScorePage::dynamicMarkBox (int index, int s, int level, float x)
{
    const float S = staffSpace, top = systems[(size_t) index].staffTops[(size_t) s];
    const auto box = theme::musicGlyphBounds (engravingFontCache, dynamicGlyphs[juce::jlimit (0, 5, level)], 0.9f * S);
    return box.translated (x - 0.4f * S, top + 6.9f * S + dynamicsDrop (index, s));
}

// How far the staff's whole row of dynamics moves down in this system to clear low notes. With S =
// 10, a staff top of 100 and hairpins alone, the marks start at 161.3; ink down to 170 gives a
// drop of 170 + 2.5 - 161.3 = 11.2, while ink down to 150 gives none.
float ScorePage::dynamicsDrop (int index, int s)
{
    const auto& staff = staves[(size_t) s];
    if (staff.dynamics.empty() && staff.hairpins.empty())
        return 0.0f;
    const float S = staffSpace, top = systems[(size_t) index].staffTops[(size_t) s];
    // The marks' highest ink (the hairpins' when no letter shows) clears the
    // notes by a quarter space.
    float markTop = top + 6.0f * S + 0.55f * S - 0.42f * S;
    // Goes through all of the staff's letters, not only those in this system, so the tallest
    // letter anywhere on the staff sets the height used.
    for (const auto& d : staff.dynamics)
    {
        const auto box = theme::musicGlyphBounds (engravingFontCache, dynamicGlyphs[juce::jlimit (0, 5, d.level)], 0.9f * S);
        // A glyph without bounds has no ink to clear, so the hairpins' height stands.
        if (! box.isEmpty())
            markTop = std::min (markTop, top + 6.9f * S + box.getY());
    }
    return std::max (0.0f, lowestNoteInk (index, s) + 0.25f * S - markTop);
}

void ScorePage::paintDynamics (juce::Graphics& g, int index)
{
    const auto& sys = systems[(size_t) index];
    const float S = staffSpace;
    const auto& P = palette();
    const int last = sys.firstBar + sys.barCount - 1;
    const double from = barStart (sys.firstBar), to = barStart (last) + barLength (last);
    const auto xOf = [this] (double beat)
    {
        const int bar = barAtBeat (beat);
        return xAtBeat (bar, beat - barStart (bar));
    };
    for (int s = 0; s < (int) staves.size() && s < (int) sys.staffTops.size(); ++s)
    {
        const auto& staff = staves[(size_t) s];
        const float top = sys.staffTops[(size_t) s];
        // Skipped before dynamicsDrop is called, which would otherwise measure from the negative
        // top of a hidden staff.
        if (top < 0.0f || (staff.dynamics.empty() && staff.hairpins.empty()))
            continue;
        const float base = top + 6.0f * S + dynamicsDrop (index, s);
        g.setColour (P.inkSoft);
        // The range includes its start and leaves out its end, both moved by the same tolerance,
        // so a letter on the bar line between two systems is drawn once, in the later one. In a
        // system of beats 16 to 32, a mark at 32 belongs to the next.
        if (engravingTypeface() != nullptr)
            for (const auto& d : staff.dynamics)
                if (d.beat >= from - 1e-6 && d.beat < to - 1e-6)
                    drawGlyph (g, dynamicGlyphs[juce::jlimit (0, 5, d.level)], xOf (d.beat) - 0.4f * S, base + 0.9f * S, 0.9f * S);
        g.setColour (P.inkSoft.withAlpha (0.8f));
        for (const auto& h : staff.hairpins)
        {
            // A hairpin that crosses systems is cut to each and drawn there as a complete wedge:
            // beats 12 to 20 in a system starting at 16 show as 16 to 20. Pieces under half a
            // beat, or narrower than three spaces, are left out.
            const double a = std::max (h.startBeat, from), b = std::min (h.endBeat, to);
            if (b - a < 0.5)
                continue;
            // The end is taken a hair early because a hairpin ending on a bar line would otherwise
            // be looked up in the following bar, which may lie in another system.
            const float x0 = xOf (a), x1 = xOf (b - 1e-6);
            if (x1 - x0 < 3.0f * S)
                continue;
            const float cy = base + 0.55f * S, half = 0.42f * S;
            within (g, { x0, cy - half, x1 - x0, 2.0f * half }, [&]
            {
                if (h.crescendo)
                {
                    g.drawLine (x0 + 1.4f * S, cy, x1, cy - half, 1.1f);
                    g.drawLine (x0 + 1.4f * S, cy, x1, cy + half, 1.1f);
                }
                else
                {
                    g.drawLine (x0, cy - half, x1 - 0.4f * S, cy, 1.1f);
                    g.drawLine (x0, cy + half, x1 - 0.4f * S, cy, 1.1f);
                }
            });
        }
    }
}

// The words sit 6.6 spaces below the staff top, or 8.5 plus the drop when the staff has dynamics
// or hairpins, so they move down together with those marks.
void ScorePage::paintLyricLine (juce::Graphics& g, int index, int s)
{
    const auto& sys = systems[(size_t) index];
    const float S = staffSpace, top = sys.staffTops[(size_t) s];
    const auto& staff = staves[(size_t) s];
    const float y = top + 4.0f * S + 2.6f * S + (staff.dynamics.empty() && staff.hairpins.empty() ? 0.0f : 1.9f * S)
                  + dynamicsDrop (index, s);
    g.setColour (palette().inkSoft);
    g.setFont (theme::uiFont (std::max (1.85f * S, 8.5f)));
    for (const auto& item : lyricItems)
    {
        const int bar = barAtBeat (item.beat);
        // Each system walks the full lyric list and keeps the items whose bar it holds, so no item
        // is drawn twice.
        if (bar < sys.firstBar || bar >= sys.firstBar + sys.barCount)
            continue;
        const float x = xAtBeat (bar, item.beat - barStart (bar));
        g.drawText (item.text, juce::Rectangle<int> ((int) (x - 1.5f * S), (int) y, (int) (12.0f * S), (int) (2.4f * S)),
                    juce::Justification::centredLeft, true);
    }
}
} // namespace mivodaw

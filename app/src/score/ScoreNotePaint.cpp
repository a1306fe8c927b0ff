// Rests, note events (ledger lines, heads, accidentals, dots, stems, flags,
// triplet marks, articulations, hover and selection rings) and beams with
// their slant rule.
#include "score/ScorePage.h"
#include "score/ScorePaintSupport.h"
#include "theme/PaintReach.h"

namespace mivodaw
{
using namespace scorepaint;

namespace
{
// The head at x is 1.25 spaces wide, so an up-stem sits at its right edge and a down-stem at its
// left, each 0.6 inside: with S = 10 and x = 100, 111.9 or 100.6. Notes, beams and the ink measure
// share this x, which makes stems meet their beam.
float stemXOf (const ScoreEvent& e, float x, float S) { return e.stemUp ? x + 1.25f * S - 0.6f : x + 0.6f; }

float naturalStemEnd (const ScoreEvent& e, float top, float S)
{
    return e.stemUp ? yAt (top, e.heads.back().position, S) - 3.5f * S : yAt (top, e.heads.front().position, S) + 3.5f * S;
}

juce::juce_wchar restGlyph (int value)
{
    // A value not listed, 4 included, takes the default glyph.
    switch (value)
    {
        case 1: return 0xE4E3;
        case 2: return 0xE4E4;
        case 8: return 0xE4E6;
        case 16: return 0xE4E7;
        case 32: return 0xE4E8;
        default: return 0xE4E5;
    }
}

juce::juce_wchar accidentalGlyph (int a)
{
    // Everything below -1 ends in the last glyph, so the caller must filter out -9, its mark for
    // no accidental, first.
    return a == 0 ? 0xE261 : a == 1 ? 0xE262 : a == -1 ? 0xE260 : a >= 2 ? 0xE263 : 0xE264;
}

juce::juce_wchar flagGlyph (int value, bool up)
{
    // Each down flag is the code point after its up flag: value 16 pointing down gives 0xE243.
    // Other values share the 0xE244 pair, so callers pass only 8 and above.
    const juce::juce_wchar base = value == 8 ? 0xE240 : value == 16 ? 0xE242 : 0xE244;
    return up ? base : base + 1;
}
} // namespace

void ScorePage::paintRest (juce::Graphics& g, const ScoreEvent& e, float x, float top, const MeasureLayout& m)
{
    const float S = staffSpace;
    g.setColour (palette().ink.withAlpha (0.55f));
    // A bar-long rest ignores the column it was given and centres on the measure: with m.x = 200,
    // width 120 and S = 10 it starts at 253.
    if (e.wholeBarRest)
        x = m.x + m.width / 2.0f - 0.7f * S;
    const bool whole = e.wholeBarRest || e.value == 1;
    if (engravingTypeface() == nullptr)
    {
        // With no music font a plain block stands in for the rest, and the dots are left out.
        g.fillRect (x, e.value <= 2 ? top + S : top + 2.0f * S, 1.2f * S, 0.5f * S);
        return;
    }
    drawGlyph (g, whole ? 0xE4E3 : restGlyph (e.value), x, whole ? top + S : top + 2.0f * S, S);
    for (int i = 0; i < e.dots; ++i)
    {
        // The dots sit in the space just above the middle line, the first 1.6 spaces right of x
        // and each further one 0.8 on.
        const juce::Rectangle<float> dot (x + 1.6f * S + (float) i * 0.8f * S, top + 1.5f * S - 0.2f * S, 0.4f * S, 0.4f * S);
        within (g, dot, [&] { g.fillEllipse (dot); });
    }
}

void ScorePage::paintNoteEvent (juce::Graphics& g, int system, int staff, int bar, const ScoreEvent& e, float x)
{
    // The stem and articulation code below calls front() and back(), which need a head.
    if (e.heads.empty())
        return;
    const float S = staffSpace, top = systems[(size_t) system].staffTops[(size_t) staff];
    const auto& P = palette();
    const bool font = engravingTypeface() != nullptr;
    const double at = barStart (bar) + e.start;
    // The end beat is excluded, so a note from beat 4 with length 1 lights up to but not at 5, and
    // a following note takes over without overlap.
    const bool sounding = transportPlaying && ! printing && playheadBeat >= at && playheadBeat < at + e.length;
    // A flipped head moves one head width to the other side of the stem. The stem, accidentals and
    // dots keep using x.
    const auto headX = [&] (const ScoreHead& h) { return h.flipped ? x + (e.stemUp ? 1.25f : -1.25f) * S : x; };

    g.setColour (P.ink.withAlpha (0.45f));
    // Only the ledger lines the clip can show are drawn: a head far off the
    // staff costs no more than one within reach of it.
    const auto clip = g.getClipBounds().toFloat();
    // This turns a y back into a staff position, where the top line is 8 and each step is half a
    // space. Two extra positions are the margin: a clip starting 30 above the staff at S = 10
    // gives 8 + 6 + 2 = 16.
    const int shownAbove = theme::heldInt (8.0 - 2.0 * (clip.getY() - top) / S + 2.0, -1000000, 1000000);
    const int shownBelow = theme::heldInt (8.0 - 2.0 * (clip.getBottom() - top) / S - 2.0, -1000000, 1000000);
    // Lines lie on even positions. Rounding toward zero (13 to 12, -3 to -2) starts a loop one
    // line early rather than skipping a visible one, and keeps its steps of 2 on lines.
    const auto even = [] (int p) { return p - (p % 2 != 0 ? (p > 0 ? 1 : -1) : 0); };
    for (const auto& h : e.heads)
    {
        const float hx = headX (h);
        const auto ledger = [&] (int p) { g.fillRect (hx - 0.4f * S, yAt (top, p, S) - 0.08f * S, 0.8f * S + 1.25f * S, std::max (0.16f * S, 0.8f)); };
        // A head at 13 gets lines at 10 and 12, one at 9 gets none; below the staff, a head at -5
        // gets -2 and -4.
        for (int p = std::max (10, even (shownBelow)); p <= std::min (h.position, shownAbove); p += 2)
            ledger (p);
        for (int p = std::min (-2, even (shownAbove)); p >= std::max (h.position, shownBelow); p -= 2)
            ledger (p);
    }

    const auto& beams = staves[(size_t) staff].bars[(size_t) bar].beams;
    // paintBeamGroup draws nothing for fewer than two events, so such a stem keeps its natural
    // length.
    const bool beamed = e.beamGroup >= 0 && e.beamGroup < (int) beams.size() && beams[(size_t) e.beamGroup].events.size() >= 2;
    const float stemX = stemXOf (e, x, S);
    const float stemEnd = beamed ? beamYAt (system, staff, bar, e.beamGroup, stemX) : naturalStemEnd (e, top, S);

    for (const auto& h : e.heads)
    {
        const float hx = headX (h), y = yAt (top, h.position, S);
        const auto key = noteRefKey ({ h.track, h.note });
        const bool selected = ! printing && selection.count (key) > 0; // the page's, never the print's
        // Later tests win: selected over sounding over marked over plain ink.
        auto colour = P.ink;
        if (h.marked)
            colour = P.lilac;
        if (sounding)
            colour = P.gold;
        if (selected)
            colour = P.accent2;
        // Velocity is held to 0..1 and mapped to 0.55..1, so the softest note stays readable; 0.5
        // gives 0.775.
        const float alpha = h.velocity < 0.0f ? 0.55f : h.velocity > 1.0f ? 1.0f : 0.55f + 0.45f * h.velocity;
        colour = colour.withAlpha (alpha);
        g.setColour (colour);
        // Shapes 1 and 2 are tested before the value, so they keep their glyph at any length.
        if (font)
            drawGlyph (g, h.shape == 1 ? 0xE0A9 : h.shape == 2 ? 0xE0B3 : e.value == 1 ? 0xE0A2 : e.value == 2 ? 0xE0A3 : 0xE0A4, hx, y, S);
        else
        {
            // The fallback head is an ellipse tilted about its centre, filled for values above 2
            // and outlined for the rest.
            juce::Path head;
            head.addEllipse (hx, y - 0.62f * S, 1.25f * S, 1.24f * S);
            head.applyTransform (juce::AffineTransform::rotation (-0.35f, hx + 0.625f * S, y));
            within (g, head.getBounds(), [&]
            {
                if (e.value > 2)
                    g.fillPath (head);
                else
                    g.strokePath (head, juce::PathStrokeType (1.4f));
            });
        }
        // Selection outranks hover, and neither ring is drawn in print.
        if (selected || (! printing && hoverNoteKey.isNotEmpty() && hoverNoteKey == key))
        {
            g.setColour (selected ? P.accent2.withAlpha (0.5f) : P.ink.withAlpha (0.25f));
            const juce::Rectangle<float> ring (hx - 0.35f * S, y - S, 0.7f * S + 1.25f * S, 2.0f * S);
            within (g, ring, [&] { g.drawEllipse (ring, 1.2f); });
        }
        if (h.shownAccidental != -9 && font)
        {
            g.setColour (colour.withAlpha (0.95f));
            drawGlyph (g, accidentalGlyph (h.shownAccidental), x - 1.35f * S, y, S);
        }
        g.setColour (colour.withAlpha (0.9f));
        // An even position is on a line, where a dot would be lost, so it rises half a space into
        // the gap above.
        const float lift = (h.position % 2 == 0) ? -0.5f * S : 0.0f;
        for (int i = 0; i < e.dots; ++i)
        {
            const juce::Rectangle<float> dot (x + 1.25f * S + 0.45f * S + (float) i * 0.8f * S, y + lift - 0.22f * S, 0.44f * S, 0.44f * S);
            within (g, dot, [&] { g.fillEllipse (dot); });
        }
    }

    g.setColour (P.ink.withAlpha (0.9f));
    if (e.value > 1)
    {
        const float w = std::max (0.12f * S, 0.8f);
        // The stem starts at the head farthest from its tip, so it passes through the whole chord.
        const float far = yAt (top, (e.stemUp ? e.heads.front() : e.heads.back()).position, S);
        // The tip may be above or below that head; min and abs give a positive height either way.
        g.fillRect (stemX - w / 2.0f, std::min (stemEnd, far), w, std::abs (far - stemEnd));
    }
    // Events in a beam group get their triplet mark from paintBeamGroup instead.
    if (e.beamGroup < 0 && font)
    {
        if (e.value >= 8)
            drawGlyph (g, flagGlyph (e.value, e.stemUp), stemX - 0.55f, stemEnd, S);
        // y is the glyph's baseline, so below a down-stem the offset must also leave room for the
        // glyph's height.
        if (e.triplet)
            drawGlyph (g, 0xE883, x + 0.25f * S, e.stemUp ? stemEnd - 0.6f * S : stemEnd + 1.8f * S, 0.8f * S);
    }
    // These flags are articulation bits, not stem flags: 1 draws a dot, 2 a glyph that needs the
    // music font.
    if (e.flags != 0)
    {
        const auto& ref = e.stemUp ? e.heads.front() : e.heads.back();
        const float dir = e.stemUp ? 1.0f : -1.0f; // marks go below an up-stem, above a down-stem
        float y = yAt (top, ref.position, S) + 1.15f * S * dir;
        // Beside a head on a line, 1.15 spaces would land almost on the next line. The extra 0.3
        // puts the mark near the middle of the following gap: 14.5 at S = 10, between lines at 10
        // and 20.
        if (ref.position % 2 == 0 && ref.position >= 0 && ref.position <= 8)
            y += 0.3f * S * dir;
        const float cx = x + 0.625f * S;
        if ((e.flags & 1) != 0)
        {
            const juce::Rectangle<float> dot (cx - 0.21f * S, y - 0.21f * S, 0.42f * S, 0.42f * S);
            within (g, dot, [&] { g.fillEllipse (dot); });
        }
        if ((e.flags & 2) != 0 && font)
            drawGlyph (g, e.stemUp ? 0xE4A1 : 0xE4A0, cx - 0.55f * S, e.stemUp ? y + 1.1f * S : y - 0.5f * S, 0.8f * S);
    }
}

float ScorePage::lowestNoteInk (int system, int staff) const
{
    const auto& sys = systems[(size_t) system];
    const float S = staffSpace, top = sys.staffTops[(size_t) staff];
    const auto& bars = staves[(size_t) staff].bars;
    // y grows downward, so the lowest ink is the largest y. Starting from top gives the result for
    // a staff without notes.
    float lowest = top;
    for (int b = sys.firstBar; b < sys.firstBar + sys.barCount && b < (int) bars.size() && b < (int) measureLayouts.size(); ++b)
    {
        const auto& bar = bars[(size_t) b];
        const auto& m = measureLayouts[(size_t) b];
        for (const auto& voice : bar.voices)
            for (const auto& e : voice)
            {
                if (e.rest || e.heads.empty())
                    continue;
                for (const auto& h : e.heads)
                    lowest = std::max (lowest, yAt (top, h.position, S) + 0.65f * S);
                // An up-stem or a whole note puts no stem below its heads.
                if (e.stemUp || e.value <= 1)
                    continue;
                const int c = columnOf (m, e.start);
                const bool beamed = e.beamGroup >= 0 && e.beamGroup < (int) bar.beams.size() && bar.beams[(size_t) e.beamGroup].events.size() >= 2;
                // An event without a column has no x to look up on the beam, so it falls back to
                // the natural stem end.
                const float end = beamed && c >= 0 ? beamYAt (system, staff, b, e.beamGroup, stemXOf (e, m.columnX[(size_t) c], S)) + 0.5f * S
                                                   : naturalStemEnd (e, top, S);
                lowest = std::max (lowest, end);
            }
    }
    return lowest;
}

float ScorePage::beamYAt (int system, int staff, int bar, int beamGroup, float x) const
{
    const auto& b = staves[(size_t) staff].bars[(size_t) bar];
    const auto& group = b.beams[(size_t) beamGroup];
    const auto& m = measureLayouts[(size_t) bar];
    const float S = staffSpace, top = systems[(size_t) system].staffTops[(size_t) staff];
    const auto& events = b.voices[group.voice];
    struct Stem
    {
        float x, end;
        bool up;
    };
    std::vector<Stem> stems;
    // Events without a column or heads are skipped here and in paintBeamGroup alike, so both work
    // from the same stems.
    for (int i : group.events)
    {
        const auto& e = events[(size_t) i];
        const int c = columnOf (m, e.start);
        if (c < 0 || e.heads.empty())
            continue;
        stems.push_back ({ stemXOf (e, m.columnX[(size_t) c], S), naturalStemEnd (e, top, S), e.stemUp });
    }
    if (stems.empty())
        return top;
    const float xF = stems.front().x, xL = stems.back().x;
    // The slant is limited to one space over the group: natural ends 50 and 80 at S = 10 give a
    // line from 50 to 60.
    float yF = stems.front().end, yL = yF + juce::jlimit (-S, S, stems.back().end - yF);
    const auto lineAt = [&] (float xs) { return xF < xL ? yF + (xs - xF) * (yL - yF) / (xL - xF) : yF; };
    for (const auto& s : stems)
    {
        const float yx = lineAt (s.x);
        // No stem may end up shorter than its natural length, so the whole line shifts and keeps
        // its slope. Up-stems ending at 50, 30, 50 move a flat line from 50 to 30. lineAt reads yF
        // and yL by reference and sees earlier shifts; with all stems one way the shifts go one
        // way too, so one pass is enough.
        const float shift = s.up && s.end < yx ? s.end - yx : ! s.up && s.end > yx ? s.end - yx : 0.0f;
        yF += shift;
        yL += shift;
    }
    // Stems at one x have no slope, and dividing by their distance would fail.
    if (xF >= xL)
        return yF;
    return yF + (yL - yF) * juce::jlimit (0.0f, 1.0f, (x - xF) / (xL - xF));
}

void ScorePage::paintBeamGroup (juce::Graphics& g, int system, int staff, int bar, const BeamGroup& group)
{
    if (group.events.size() < 2)
        return;
    const auto& b = staves[(size_t) staff].bars[(size_t) bar];
    const auto& m = measureLayouts[(size_t) bar];
    const auto& events = b.voices[group.voice];
    const float S = staffSpace;
    int index = -1;
    // The index is found by address, so group must be the element of this bar's beams itself; a
    // copy leaves -1 and nothing is drawn.
    for (int i = 0; i < (int) b.beams.size(); ++i)
        if (&b.beams[(size_t) i] == &group)
            index = i;
    struct Member
    {
        float x;
        int value;
    };
    std::vector<Member> members;
    for (int i : group.events)
    {
        const auto& e = events[(size_t) i];
        const int c = columnOf (m, e.start);
        if (c >= 0 && ! e.heads.empty())
            members.push_back ({ stemXOf (e, m.columnX[(size_t) c], S), e.value });
    }
    if (members.size() < 2 || index < 0)
        return;
    const auto& first = events[(size_t) group.events.front()];
    // u points from the stem tips back toward the heads, so the beam's thickness and its further
    // levels grow inward.
    const float u = first.stemUp ? 1.0f : -1.0f;
    const float xF = members.front().x, xL = members.back().x;
    const float yF = beamYAt (system, staff, bar, index, xF), yL = beamYAt (system, staff, bar, index, xL);
    const auto lineAt = [&] (float x) { return xF < xL ? yF + (yL - yF) * juce::jlimit (0.0f, 1.0f, (x - xF) / (xL - xF)) : yF; };
    g.setColour (palette().ink.withAlpha (0.92f));
    const auto segment = [&] (int level, float xa, float xb)
    {
        // Levels are 0.72 spaces apart and 0.5 thick, which leaves a gap of 0.22: at S = 10 they
        // start at 0, 7.2 and 14.4.
        const float off = (float) level * u * 0.72f * S, t = 0.5f * S * u;
        juce::Path p;
        p.startNewSubPath (xa, lineAt (xa) + off);
        p.lineTo (xb, lineAt (xb) + off);
        p.lineTo (xb, lineAt (xb) + off + t);
        p.lineTo (xa, lineAt (xa) + off + t);
        p.closeSubPath();
        within (g, p.getBounds(), [&] { g.fillPath (p); });
    };
    segment (0, xF, xL);
    for (int level = 1; level <= 2; ++level)
    {
        const int least = level == 1 ? 16 : 32;
        const auto part = [&] (size_t i) { return members[i].value >= least; };
        // Neighbours that both reach the level are joined. A lone one gets a stub of 1.1 spaces:
        // values 8, 16, 8 give a stub to the right of the middle stem, while 8, 16 gives one to
        // the left of the last. In 16, 16, 8 the second is already joined, so no stub is added.
        for (size_t i = 1; i < members.size(); ++i)
        {
            const bool prev = part (i - 1), cur = part (i);
            if (prev && cur)
                segment (level, members[i - 1].x, members[i].x);
            else if (prev && ! (i >= 2 && part (i - 2)))
                segment (level, members[i - 1].x, members[i - 1].x + 1.1f * S);
            else if (cur && ! prev && i + 1 == members.size())
                segment (level, members[i].x - 1.1f * S, members[i].x);
        }
    }
    if (first.triplet && engravingTypeface() != nullptr)
    {
        const float mid = (xF + xL) / 2.0f;
        drawGlyph (g, 0xE883, mid - 0.4f * S, first.stemUp ? lineAt (mid) - 0.7f * S : lineAt (mid) + 2.0f * S, 0.8f * S);
    }
}
} // namespace mivodaw

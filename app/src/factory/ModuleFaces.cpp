/*
 * Draws the little screen pictured for a module: paintModuleFace picks a drawing by the module's
 * kind, and the free functions above it turn parameter values into decibels, echo bars or envelope
 * widths. The curve cases leave their result in two shared paths, an outline and a filled area,
 * which are coloured in one place after the switch. The clip and colours set while painting are
 * undone by saved graphics states, and the glass goes on last so that it lies over the drawing.
 * Glow traces, the graticule and single glass layers are offered as separate functions, with the
 * glow available for a juce::Graphics or a raster target.
 */
#include "factory/ModuleFaces.h"
#include "theme/FilterCurves.h"
#include "theme/Fonts.h"
#include "theme/Goniometer.h"
#include "theme/Hardware.h"
#include "theme/PaintTiming.h"
#include "theme/Palette.h"
#include "theme/RackHardware.h"
#include <array>
#include <cmath>

namespace factory::moduleFaces
{
namespace
{
// Magnitude of a second-order low-pass: r is the frequency relative to the cutoff, and at r = 1
// the result is 20 log10 (q), so q = 1 gives 0 dB and q = 0.1 gives -20 dB. q must not be zero;
// eqResponseDb keeps it at 0.1 or more.
float lowPassDb (float f, float cutoff, float q)
{
    const float r = f / std::max (1.0f, cutoff);
    // The floor keeps the logarithm finite when the denominator nears zero, which caps the result
    // at +120 dB.
    return -10.0f * std::log10 (std::max ((1.0f - r * r) * (1.0f - r * r) + (r / q) * (r / q), 1e-12f));
}

// Shares lowPassDb's denominator but has r to the fourth on top, so the response falls towards low
// frequencies. The outer floor stops it at -120 dB, which also covers f = 0.
float highPassDb (float f, float cutoff, float q)
{
    const float r = cutoff <= 1.0f ? f : f / cutoff;
    const float den = std::max ((1.0f - r * r) * (1.0f - r * r) + (r / q) * (r / q), 1e-12f);
    return 10.0f * std::log10 (std::max (r * r * r * r / den, 1e-12f));
}
} // namespace

// The label is compared with lower-case names, so callers must lower-case it first. Labels other
// than the ones tested here fall through to the single-knob filter at the end.
float eqResponseDb (const juce::String& l, const ParamRead& p, float f)
{
    if (l == "ms_eq")
        return mivodaw::biquadMagnitudeDb (false, p ("mid_low", 0.0f), p ("low_freq", 250.0f), f)
               + mivodaw::biquadMagnitudeDb (true, p ("mid_high", 0.0f), p ("high_freq", 8000.0f), f);
    const float q = std::max (0.1f, p ("res", l == "filter" ? 0.9f : 1.1f));
    if (l == "filter" || l == "lowpass")
        return lowPassDb (f, p ("cutoff", 18000.0f), q);
    if (l == "hipass")
        return highPassDb (f, p ("cutoff", 80.0f), q);
    const float k = p ("knob", 0.0f);
    // Turning the knob down sweeps the low-pass from 18000 Hz at 0 to 60 Hz at -1 on a logarithmic
    // scale; -0.5 lands near 1039 Hz. Because the sweep starts at 18000 Hz, the curve does not
    // jump as the knob leaves the centre.
    if (k < 0.0f)
        return lowPassDb (f, 60.0f * std::pow (300.0f, 1.0f + k), q) + highPassDb (f, 20.0f, q);
    // Turning it up sweeps the high-pass instead, from 20 Hz at 0 to 2000 Hz at 1, with 200 Hz at
    // 0.5. It too meets the centre position without a jump.
    if (k > 0.0f)
        return lowPassDb (f, 18000.0f, q) + highPassDb (f, 20.0f * std::pow (100.0f, k), q);
    return lowPassDb (f, 18000.0f, q) + highPassDb (f, 20.0f, q);
}

// The side curve uses the same two corner frequencies as the mid curve in eqResponseDb, so both
// bend at the same places. width is added as a flat decibel offset over the whole range.
float msSideDb (const ParamRead& p, float f)
{
    return mivodaw::biquadMagnitudeDb (false, p ("side_low", 0.0f), p ("low_freq", 250.0f), f)
           + mivodaw::biquadMagnitudeDb (true, p ("side_high", 0.0f), p ("high_freq", 8000.0f), f) + p ("width", 0.0f);
}

// Returns pairs of time in milliseconds and amplitude, beginning with the undelayed sound at time
// 0 and amplitude 1. With 250 ms and 0.35 the amplitudes are 1, 0.35, 0.1225 and 0.043; the next,
// 0.015, is under the 0.02 limit and ends the list.
std::vector<std::pair<float, float>> echoTaps (float timeMs, float feedback)
{
    // The 5 ms minimum makes the loop below advance, and a non-finite time is replaced before it
    // can reach the sum.
    const float time = std::max (5.0f, std::isfinite (timeMs) ? timeMs : 250.0f);
    // Keeping feedback below 1 makes the amplitudes shrink, so at 0.97 the list ends after 129
    // entries at the latest. Zero feedback leaves just the first.
    const float fb = juce::jlimit (0.0f, 0.97f, std::isfinite (feedback) ? feedback : 0.35f);
    std::vector<std::pair<float, float>> taps;
    for (float t = 0.0f, a = 1.0f; t < 2000.0f && a > 0.02f; t += time, a *= fb)
        taps.emplace_back (t, a);
    return taps;
}

// Widths are fractions that add up to 1, so the envelope fills the plot whatever the pots say.
// With the fallbacks the raw widths 0.04, 0.199, 0.16 and 0.135 total 0.534, which makes attack
// about 0.07 and decay about 0.37. The added constants leave a visible width for a pot at zero.
EnvelopeShape envelopeShape (const PotProportion& pot)
{
    // An empty pot function and a pot without a value both end in the fallback.
    auto get = [&] (const char* name, float fallback) { auto v = pot ? pot (name) : std::nullopt; return v ? *v : fallback; };
    const float a = 0.3f * get ("attack", 0.0f) + 0.04f, d = 0.34f * get ("decay", 0.35f) + 0.08f, s = 0.16f;
    const float r = 0.3f * get ("release", 0.25f) + 0.06f;
    const float total = a + d + s + r;
    return { a / total, d / total, s / total, r / total, juce::jlimit (0.0f, 1.0f, get ("sustain", 0.0f)) };
}

// Static compressor curve in decibels, with a parabola joining the two straight parts across the
// knee. For thresh -24, ratio 3 and knee 12, an input of -24 gives x = 6 and an output of -25. At
// the upper edge, -18, the parabola gives -22, exactly what the straight line gives, so there is
// no step.
float kneeOut (float in, float thresh, float ratio, float knee)
{
    ratio = std::max (1.0f, ratio);
    // A knee near zero skips the parabola, which divides by the knee width.
    if (knee > 0.01f && in > thresh - knee / 2.0f && in < thresh + knee / 2.0f)
    {
        const float x = in - thresh + knee / 2.0f;
        return in + (1.0f / ratio - 1.0f) * x * x / (2.0f * knee);
    }
    return in <= thresh ? in : thresh + (in - thresh) / ratio;
}

juce::String faceCaption (ModuleKind kind)
{
    switch (kind)
    {
        case ModuleKind::eq: return "EQ";
        case ModuleKind::knee: return "KNEE";
        case ModuleKind::wall: return "WALL";
        case ModuleKind::drive: return "DRIVE";
        case ModuleKind::hit: return "HIT";
        case ModuleKind::width: return "WIDTH";
        case ModuleKind::echo: return "ECHO";
        case ModuleKind::tail: return "TAIL";
        case ModuleKind::duck: return "DUCK";
        // Kinds not named above share this caption, matching the default case of paintModuleFace,
        // which draws an envelope.
        default: return "EG";
    }
}

namespace
{
// Layers are numbered from back to front: dark scanlines, darkened corners, a highlight at the
// upper left and a dark rim. Other numbers paint nothing. The caller must already have clipped to
// the rounded glass, since the gradients fill the full rectangle.
void paintGlassLayer (juce::Graphics& g, int layer, bool scanlines, juce::Rectangle<float> a, float corner)
{
    if (layer == 0)
    {
        if (! scanlines || a.getHeight() < 22.0f)
            return;
        g.setColour (juce::Colours::black.withAlpha (0.13f));
        for (float y = a.getY() + 1.0f; y < a.getBottom(); y += 3.0f)
            g.fillRect (a.getX(), y, a.getWidth(), 1.0f);
    }
    else if (layer == 1)
    {
        // The radial gradient runs from the centre to a corner, so the darkness reaches its full
        // 0.3 just at the corners and is weaker along the edges.
        g.setGradientFill (juce::ColourGradient (juce::Colours::transparentBlack, a.getCentreX(), a.getCentreY(),
                                                 juce::Colours::black.withAlpha (0.3f), a.getX(), a.getY(), true));
        g.fillRect (a);
    }
    else if (layer == 2)
    {
        g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.11f), a.getX() + 0.22f * a.getWidth(),
                                                 a.getY() + 0.1f * a.getHeight(), juce::Colours::transparentWhite,
                                                 a.getX() + 0.6f * a.getWidth(), a.getY() + 0.8f * a.getHeight(), true));
        g.fillRect (a);
    }
    else if (layer == 3)
    {
        g.setColour (juce::Colours::black.withAlpha (0.3f));
        g.drawRoundedRectangle (a.reduced (1.0f), std::max (1.0f, corner - 1.0f), 2.0f);
    }
}

// Narrows the clip of g and leaves it that way, so each caller saves the graphics state first.
void clipToGlass (juce::Graphics& g, juce::Rectangle<float> a, float corner)
{
    juce::Path clip;
    clip.addRoundedRectangle (a, corner);
    g.reduceClipRegion (clip);
}
} // namespace

void drawScreenGlass (juce::Graphics& g, bool scanlines, juce::Rectangle<float> a, float corner)
{
    if (a.isEmpty())
        return;
    juce::Graphics::ScopedSaveState save (g);
    clipToGlass (g, a, corner);
    for (int layer = 0; layer < screenGlassLayers; ++layer)
        paintGlassLayer (g, layer, scanlines, a, corner);
}

// Paints one layer with the same clip as drawScreenGlass. Calling it for each index from 0
// upwards, in order, builds the same stack.
void drawScreenGlassLayer (juce::Graphics& g, int layer, bool scanlines, juce::Rectangle<float> a, float corner)
{
    if (a.isEmpty())
        return;
    juce::Graphics::ScopedSaveState save (g);
    clipToGlass (g, a, corner);
    paintGlassLayer (g, layer, scanlines, a, corner);
}

void drawGraticule (juce::Graphics& g, juce::Colour colour, juce::Rectangle<float> G, int rows, int tickRows)
{
    if (G.getWidth() < 12.0f || G.getHeight() < 8.0f)
        return;
    g.setColour (colour.withAlpha (0.13f));
    for (int i = 1; i < 10; ++i)
        g.fillRect (G.getX() + (float) i * G.getWidth() / 10.0f, G.getY(), 1.0f, G.getHeight());
    for (int j = 1; j < rows; ++j)
        g.fillRect (G.getX(), G.getY() + (float) j * G.getHeight() / (float) rows, G.getWidth(), 1.0f);
    // The centre lines come after the fainter grid so that they stay brighter where they cross or
    // cover it.
    g.setColour (colour.withAlpha (0.28f));
    g.fillRect (G.getCentreX(), G.getY(), 1.0f, G.getHeight());
    g.fillRect (G.getX(), G.getCentreY(), G.getWidth(), 1.0f);
    // Ticks appear just on larger screens. Fifty steps across ten columns give five per column,
    // and at the minimum width of 120 they are 2.4 pixels apart.
    if (G.getWidth() >= 120.0f && G.getHeight() >= 40.0f)
    {
        for (float tx = G.getX(); tx <= G.getRight(); tx += G.getWidth() / 50.0f)
            g.fillRect (tx, G.getCentreY() - 1.5f, 1.0f, 3.0f);
        for (float ty = G.getY(); ty <= G.getBottom(); ty += G.getHeight() / (float) tickRows)
            g.fillRect (G.getCentreX() - 1.5f, ty, 3.0f, 1.0f);
    }
}

namespace
{
// The glow's six pieces, oldest first: the points each spans and its two
// colours (the wide halo, then the core), dimmer the older and the more
// jagged the piece.
struct GlowPiece
{
    // Both indices are inclusive, and one piece's b is the next one's a, so the trace has no gaps.
    int a, b;
    juce::Colour halo, core;
};

// Points run from oldest to newest. Integer division spreads them over six pieces: 13 points give
// 0-2, 2-4 and so on up to 10-12, while 4 points fill just three of the six.
template <typename Draw>
void forEachGlowPiece (const std::vector<juce::Point<float>>& pts, juce::Colour colour, Draw&& draw)
{
    const int k = (int) pts.size() - 1;
    for (int i = 0; i < 6; ++i)
    {
        const int a = i * k / 6, b = (i + 1) * k / 6;
        // Short traces produce empty pieces; they must be skipped because the averages below
        // divide by b - a.
        if (b <= a)
            continue;
        // Rises from about 0.13 for the oldest piece to about 0.83 for the newest.
        const float age = std::exp (-2.2f * (1.0f - ((float) i + 0.5f) / 6.0f));
        const float dx = std::abs (pts[(size_t) b].x - pts[(size_t) a].x) / (float) (b - a);
        float mdy = 0.0f;
        for (int j = a + 1; j <= b; ++j)
            mdy += std::abs (pts[(size_t) j].y - pts[(size_t) j - 1].y);
        mdy /= (float) (b - a);
        // Dims pieces whose mean vertical step is large compared with their horizontal advance. A
        // flat piece gets 1; with dx = 1, a mean step of 6 gives 6 / 12 = 0.5, and the factor
        // stops at 0.45 so steep parts remain visible.
        const float q = juce::jlimit (0.45f, 1.0f, 3.0f * (dx + 1.0f) / (mdy + 3.0f * (dx + 1.0f)));
        draw (GlowPiece { a, b, colour.withAlpha ((0.3f * age + 0.1f) * q), colour.brighter (0.45f).withAlpha ((0.55f * age + 0.45f) * q) });
    }
}

// haloExtra is added to the stroke width, while the other two are dot radii. Both drawGlowTrace
// overloads use them, so a change here keeps the two looking alike.
constexpr float haloExtra = 1.8f, headHalo = 2.6f, headCore = 1.1f;
juce::Colour headHaloColour (juce::Colour c) { return c.brighter (0.45f).withAlpha (0.35f); }
juce::Colour headCoreColour() { return juce::Colours::white.withAlpha (0.85f); }

// Marks the newest point, which is the last one; pts must not be empty.
void drawGlowHead (juce::Graphics& g, const std::vector<juce::Point<float>>& pts, juce::Colour colour)
{
    const auto head = pts.back();
    g.setColour (headHaloColour (colour));
    g.fillEllipse (head.x - headHalo, head.y - headHalo, 2.0f * headHalo, 2.0f * headHalo);
    g.setColour (headCoreColour());
    g.fillEllipse (head.x - headCore, head.y - headCore, 2.0f * headCore, 2.0f * headCore);
}
} // namespace

void drawGlowTrace (juce::Graphics& g, const std::vector<juce::Point<float>>& pts, juce::Colour colour, float width)
{
    if (pts.size() < 2)
        return;
    forEachGlowPiece (pts, colour, [&] (const GlowPiece& piece)
    {
        // Each piece needs its own path because its colours differ.
        juce::Path path;
        path.startNewSubPath (pts[(size_t) piece.a]);
        for (int j = piece.a + 1; j <= piece.b; ++j)
            path.lineTo (pts[(size_t) j]);
        g.setColour (piece.halo);
        // The halo goes down before the narrower core. Butt ends stop at the point two pieces
        // share; rounded ends would overlap there and show as brighter spots, as the colours are
        // translucent.
        g.strokePath (path, juce::PathStrokeType (width + haloExtra, juce::PathStrokeType::curved, juce::PathStrokeType::butt));
        g.setColour (piece.core);
        g.strokePath (path, juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::butt));
    });
    drawGlowHead (g, pts, colour);
}

void drawGlowTrace (const traceRaster::Target& target, const std::vector<juce::Point<float>>& pts, juce::Colour colour, float width)
{
    if (pts.size() < 2)
        return;
    forEachGlowPiece (pts, colour, [&] (const GlowPiece& piece)
    {
        // One more than the index difference, because the end point belongs to the piece as well.
        const int count = piece.b - piece.a + 1;
        traceRaster::strokePolyline (target, pts.data() + piece.a, count, width + haloExtra, piece.halo);
        traceRaster::strokePolyline (target, pts.data() + piece.a, count, width, piece.core);
    });
    // The head's dots as the ellipses fillEllipse would fill.
    const auto head = pts.back();
    // Kept between calls on each thread, so it has to be cleared before each dot or the previous
    // ellipse would be filled again.
    thread_local juce::Path dot;
    for (const auto& [radius, dotColour] : { std::pair { headHalo, headHaloColour (colour) }, std::pair { headCore, headCoreColour() } })
    {
        dot.clear();
        dot.addEllipse (head.x - radius, head.y - radius, 2.0f * radius, 2.0f * radius);
        traceRaster::fillPath (target, dot, dotColour);
    }
}

namespace
{
// The plot rectangle with its centre and bottom worked out once. N counts the steps along a
// sampled curve, which therefore has N + 1 points.
struct Plot
{
    juce::Rectangle<float> P;
    float cx, cy, bottom;
    int N;
};

void grid (juce::Graphics& g, const Plot& p, juce::Colour a, int columns, int rows)
{
    if (p.P.getWidth() < 12.0f || p.P.getHeight() < 8.0f)
        return;
    g.setColour (a.withAlpha (0.13f));
    for (int i = 1; i < columns; ++i)
        g.fillRect (p.P.getX() + (float) i * p.P.getWidth() / (float) columns, p.P.getY(), 1.0f, p.P.getHeight());
    for (int j = 1; j < rows; ++j)
        g.fillRect (p.P.getX(), p.P.getY() + (float) j * p.P.getHeight() / (float) rows, p.P.getWidth(), 1.0f);
    g.setColour (a.withAlpha (0.28f));
    g.fillRect (p.cx, p.P.getY(), 1.0f, p.P.getHeight());
    g.fillRect (p.P.getX(), p.cy, p.P.getWidth(), 1.0f);
}

// Aligned to the top right, leaving the top left to the caption.
void smallText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area)
{
    g.setColour (theme::textFaint.withAlpha (0.7f));
    g.setFont (theme::monoFontPlain (5.5f));
    g.drawText (text, area, juce::Justification::topRight, true);
}
} // namespace

// Parameters are looked up by name through param, with a fallback given at each use; pot matters
// just for the envelope in the default case. Areas of 8 by 6 or smaller in either direction are
// left unpainted, which keeps the inset plot rectangle from having a zero or negative size.
void paintModuleFace (juce::Graphics& g, const Unit& unit, const Module& m, juce::Rectangle<float> area,
                      const ParamRead& param, const PotProportion& pot)
{
    const theme::ScopedPaintTime timing ("module.face");
    if (area.getWidth() <= 8.0f || area.getHeight() <= 6.0f)
        return;
    theme::drawInsetScreen (g, area, 4.0f);
    theme::drawInnerShadow (g, area.getPosition() + juce::Point<float> (1.0f, 1.0f), { area.getWidth() - 2.0f, area.getHeight() - 2.0f }, 4.0f, 0.9f);
    Plot p;
    p.P = { area.getX() + 4.0f, area.getY() + 3.0f, area.getWidth() - 8.0f, area.getHeight() - 6.0f };
    p.cx = p.P.getCentreX();
    p.cy = p.P.getCentreY();
    p.bottom = p.P.getBottom();
    // About one step for every two pixels, so a plot 100 wide gets 50, and never fewer than 8.
    p.N = std::max (8, (int) std::floor (p.P.getWidth()) / 2);
    const auto a = m.fxIndex < 0 ? unit.colour : m.colour;
    const auto& P = p.P;

    // The rounded clip set next stays in force for everything drawn until the function returns.
    juce::Graphics::ScopedSaveState save (g);
    juce::Path clip;
    clip.addRoundedRectangle (P, 2.5f);
    g.reduceClipRegion (clip);
    g.setGradientFill (juce::ColourGradient (a.withAlpha (0.16f), p.cx, p.cy, a.withAlpha (0.0f), P.getX(), P.getY(), true));
    g.fillRect (P);
    if (P.getWidth() >= 4.0f && P.getHeight() >= 4.0f)
    {
        g.setTiledImageFill (theme::glowGrainTile (a), (int) P.getX(), (int) P.getY(), 0.1f);
        g.fillRect (P);
    }

    const bool big = m.kind == ModuleKind::eq || m.kind == ModuleKind::knee;
    // Four by four cells for the equaliser, six by six for the knee, eight by four for the rest.
    // The knee plot covers 60 dB each way, so one of its cells is 10 dB.
    grid (g, p, a, m.kind == ModuleKind::eq ? 4 : big ? 6 : 8, m.kind == ModuleKind::eq ? 4 : big ? 6 : 4);

    // The switch fills these two and the code after it paints them. A case that leaves them empty
    // gets no outline or area.
    juce::Path curve, fill;
    auto steps = [&] (auto fn)
    {
        for (int i = 0; i <= p.N; ++i)
        {
            const auto pt = fn ((float) i / (float) p.N);
            if (i == 0)
                curve.startNewSubPath (pt);
            else
                curve.lineTo (pt);
        }
    };
    // Copies the curve as it stands, so it must run after the last point is added. It closes the
    // area down the right side and back along baseY, which suits curves that run from the left
    // edge to the right.
    auto fillFrom = [&] (float baseY)
    {
        fill = curve;
        fill.lineTo (P.getRight(), baseY);
        fill.lineTo (P.getX(), baseY);
        fill.closeSubPath();
    };
    const auto label = m.label.toLowerCase();
    switch (m.kind)
    {
        case ModuleKind::eq:
        {
            // 18 dB up or down reaches 0.48 of the height, leaving a thin margin at the top and
            // bottom; 9 dB moves the curve by 0.24.
            auto yOf = [&] (float dB) { return p.cy - juce::jlimit (-1.0f, 1.0f, dB / 18.0f) * 0.48f * P.getHeight(); };
            g.setColour (a.withAlpha (0.1f));
            // Three decades from 20 Hz span the width, so 1000 Hz sits at log10 (50) / 3, about
            // 0.57. The curve below uses the inverse, 20 * 1000^t, and the two must change
            // together.
            for (float f : { 100.0f, 1000.0f, 10000.0f })
                g.fillRect (P.getX() + std::log10 (f / 20.0f) * P.getWidth() / 3.0f, P.getY(), 1.0f, P.getHeight());
            g.setColour (juce::Colours::white.withAlpha (0.09f));
            g.fillRect (P.getX(), p.cy, P.getWidth(), 1.0f);
            steps ([&] (float t) { const float f = 20.0f * std::pow (1000.0f, t); return juce::Point<float> (P.getX() + t * P.getWidth(), yOf (eqResponseDb (label, param, f))); });
            fillFrom (p.bottom);
            if (label == "ms_eq")
            {
                // The side curve has its own path so that it stays dashed and is neither filled
                // nor stroked with the main curve.
                juce::Path side, dashed;
                for (int i = 0; i <= p.N; ++i)
                {
                    const float t = (float) i / (float) p.N, f = 20.0f * std::pow (1000.0f, t);
                    const juce::Point<float> pt (P.getX() + t * P.getWidth(), yOf (msSideDb (param, f)));
                    i == 0 ? side.startNewSubPath (pt) : side.lineTo (pt);
                }
                const float dash[] { 3.0f, 3.0f };
                juce::PathStrokeType (1.0f).createDashedStroke (dashed, side, dash, 2);
                g.setColour (a.withAlpha (0.55f));
                g.fillPath (dashed);
            }
            break;
        }
        case ModuleKind::knee:
        {
            const float thresh = param ("thresh", -24.0f), ratio = std::max (1.0f, param ("ratio", 3.0f));
            const float knee = param ("knee", 0.0f), makeup = param ("makeup", 0.0f);
            g.setColour (juce::Colours::white.withAlpha (0.1f));
            // The diagonal shows output equal to input, for comparison with the compressed curve.
            g.drawLine (P.getX(), p.bottom, P.getRight(), P.getY(), 1.0f);
            // Makeup gain is added here and not in kneeOut, so it shifts the curve and the
            // threshold marker together.
            auto yOf = [&] (float out) { return p.bottom - juce::jlimit (0.0f, 1.0f, (out + makeup + 60.0f) / 60.0f) * P.getHeight(); };
            steps ([&] (float t) { const float inDb = -60.0f + 60.0f * t; return juce::Point<float> (P.getX() + t * P.getWidth(), yOf (kneeOut (inDb, thresh, ratio, knee))); });
            fillFrom (p.bottom);
            g.setColour (a.withAlpha (0.9f));
            g.fillRect (P.getX() + (thresh + 60.0f) / 60.0f * P.getWidth() - 2.0f, yOf (thresh) - 2.0f, 4.0f, 4.0f);
            break;
        }
        case ModuleKind::wall:
        {
            const float c = juce::jlimit (-12.0f, 0.0f, param ("ceiling", -1.0f));
            // Maps -24 to 0 dB onto the height: a ceiling of -12 sits halfway up. The level
            // history below uses the same scale, so levels can be read against the line.
            const float yc = p.bottom - juce::jlimit (0.0f, 1.0f, (c + 24.0f) / 24.0f) * (P.getHeight() - 2.0f);
            g.setColour (juce::Colour (0xffff6b8au).withAlpha (0.16f));
            g.fillRect (P.getX(), P.getY(), P.getWidth(), yc - P.getY());
            g.setColour (juce::Colour (0xffff6b8au).withAlpha (0.9f));
            g.fillRect (P.getX(), yc, P.getWidth(), 1.0f);
            const int n = (int) unit.levelHistory.size();
            for (int i = 0; i < n; ++i)
            {
                // Reads the ring from historyIndex and wraps round: with four entries and index 2
                // the order is 2, 3, 0, 1. The entry just before the index ends up at the right
                // edge.
                const float dB = unit.levelHistory[(size_t) ((unit.historyIndex + i) % n)];
                // With a single entry the divisor would be zero without the lower limit of 1.
                const juce::Point<float> pt (P.getX() + (float) i * P.getWidth() / (float) std::max (1, n - 1),
                                             p.bottom - juce::jlimit (0.0f, 1.0f, (dB + 24.0f) / 24.0f) * (P.getHeight() - 2.0f));
                i == 0 ? curve.startNewSubPath (pt) : curve.lineTo (pt);
            }
            fillFrom (p.bottom);
            smallText (g, juce::String (c, 1), { P.getX(), yc + 1.0f, P.getWidth(), 8.0f });
            break;
        }
        case ModuleKind::drive:
        {
            const float d = param ("drive", 0.0f);
            // Steepness of the tanh curve: zero or less gives 1, a drive of 1 gives 4 and a drive
            // of 10 gives 4.5.
            const float k = d <= 0.0f ? 1.0f : d <= 1.5f ? 1.0f + 3.0f * d : 1.0f + 0.35f * d;
            // Dividing by tanh (k) pins both ends of the curve to full height, so drive changes
            // just the bend. k is at least 1, so this is never zero.
            const float norm = std::tanh (k);
            g.setColour (juce::Colours::white.withAlpha (0.1f));
            g.drawLine (P.getX(), p.bottom, P.getRight(), P.getY(), 1.0f);
            steps ([&] (float t) { const float u = -1.0f + 2.0f * t; return juce::Point<float> (P.getX() + t * P.getWidth(), p.cy - std::tanh (k * u) / norm * (P.getHeight() / 2.0f - 1.0f)); });
            // The curve passes above and below the centre, so the area is closed along the centre
            // line.
            fillFrom (p.cy);
            break;
        }
        case ModuleKind::hit:
        {
            const float at = juce::jlimit (-1.0f, 1.0f, param ("attack", 0.0f)), su = juce::jlimit (-1.0f, 1.0f, param ("sustain", 0.0f));
            juce::Path ref;
            for (int i = 0; i <= p.N; ++i)
            {
                const float t = (float) i / (float) p.N;
                // The reference is the hit with both controls at zero: a fast part of 0.55 and a
                // slow part of 0.45, starting at 1.
                const float v = std::min (1.0f, 0.55f * std::exp (-28.0f * t) + 0.45f * std::exp (-3.2f * t));
                const juce::Point<float> pt (P.getX() + t * P.getWidth(), p.bottom - v * (P.getHeight() - 2.0f));
                i == 0 ? ref.startNewSubPath (pt) : ref.lineTo (pt);
            }
            g.setColour (juce::Colours::white.withAlpha (0.22f));
            g.strokePath (ref, juce::PathStrokeType (1.0f));
            steps ([&] (float t)
            {
                // Attack scales the fast part and sustain the slow one. Attack at -1 removes the
                // fast part, so the curve starts at 0.45; at 1 the sum would be 1.55 and is held
                // at 1.
                const float v = juce::jlimit (0.0f, 1.0f, 0.55f * (1.0f + at) * std::exp (-28.0f * t) + 0.45f * (1.0f + su) * std::exp (-3.2f * t));
                return juce::Point<float> (P.getX() + t * P.getWidth(), p.bottom - v * (P.getHeight() - 2.0f));
            });
            fillFrom (p.bottom);
            break;
        }
        case ModuleKind::width:
        {
            const float w = juce::jlimit (0.0f, 1.0f, param ("width", 0.5f)), mono = param ("mono_below", 120.0f);
            const float R = std::min (P.getHeight(), P.getWidth() / 2.0f) - 2.0f, gy = p.bottom - 1.0f;
            g.setColour (a.withAlpha (0.12f));
            g.drawEllipse (p.cx - R, gy - R, 2.0f * R, 2.0f * R, 0.8f);
            g.drawLine (p.cx - 0.71f * R, gy - 0.71f * R, p.cx + 0.71f * R, gy - 0.71f * R, 0.6f);
            // Half the opening angle: width 1 gives 45 degrees to each side and 0.5 gives 22.5.
            const float A = w * juce::MathConstants<float>::pi / 4.0f;
            fill.startNewSubPath (p.cx, gy);
            // Arc angles are measured clockwise from straight up, so -A to A is centred on the
            // vertical. The sine and cosine below find the same end points for the outline.
            fill.addCentredArc (p.cx, gy, R, R, 0.0f, -A, A);
            fill.closeSubPath();
            curve.startNewSubPath (p.cx - R * std::sin (A), gy - R * std::cos (A));
            curve.lineTo (p.cx, gy);
            curve.lineTo (p.cx + R * std::sin (A), gy - R * std::cos (A));
            smallText (g, "MONO < " + juce::String (juce::roundToInt (mono)), { P.getX(), P.getY(), P.getWidth(), 8.0f });
            break;
        }
        case ModuleKind::echo:
        {
            const float mix = juce::jlimit (0.0f, 1.0f, param ("mix", 0.3f));
            const float x0 = P.getX() + 3.0f, W = P.getWidth() - 6.0f;
            g.setColour (a.withAlpha (0.1f));
            // These marks use the same 2000 ms span at which echoTaps stops, so every bar falls
            // within the scale.
            for (float ms : { 500.0f, 1000.0f, 1500.0f })
                g.fillRect (x0 + W * ms / 2000.0f, P.getY(), 1.0f, P.getHeight());
            bool first = true;
            for (const auto& [t, amp] : echoTaps (param ("time", 250.0f), param ("feedback", 0.35f)))
            {
                // The first bar keeps its full height. Repeats are scaled from 0.55 at mix 0 to 1
                // at mix 1, so they remain visible with the mix down; 0.3 gives 0.685.
                const float h = amp * (P.getHeight() - 3.0f) * (first ? 1.0f : (1.0f - mix) * 0.55f + mix);
                g.setColour (a.withAlpha (first ? 0.95f : 0.6f * amp + 0.3f));
                g.fillRoundedRectangle (x0 + W * t / 2000.0f, p.bottom - h, std::max (2.0f, 0.012f * W), h, 1.0f);
                first = false;
            }
            // The bars are painted directly and both paths stay empty, so the shared painting
            // after the switch adds nothing here.
            break;
        }
        case ModuleKind::tail:
        {
            const float size = juce::jlimit (0.0f, 1.0f, param ("size", 0.5f)), damp = param ("damp", 4000.0f);
            // Size 0 gives 0.3 s, 0.5 gives 1.725 s and 1 gives 6 s.
            const float rt = 5.7f * size * size + 0.3f, gg = (damp - 500.0f) / 12000.0f;
            // A lower damp gives a larger factor and a faster fall: 4000 gives about 1.31. Below
            // 500 it is fixed at 1.6 and above 12500 at 0.6.
            const float d = gg < 0.0f ? 1.6f : gg > 1.0f ? 0.6f : juce::jlimit (0.6f, 1.6f, 1.6f - gg);
            // The plot spans 6 seconds. exp (-6.91) is about 0.001, or -60 dB, so with d = 1 the
            // curve has dropped 60 dB after rt seconds.
            steps ([&] (float t) { return juce::Point<float> (P.getX() + t * P.getWidth(), p.bottom - (P.getHeight() - 2.0f) * std::exp (-6.91f * 6.0f * t * d / rt)); });
            fillFrom (p.bottom);
            smallText (g, "RT " + juce::String (rt, 1) + " s", { P.getX(), P.getY(), P.getWidth(), 8.0f });
            break;
        }
        case ModuleKind::duck:
        {
            const float depth = juce::jlimit (0.0f, 1.0f, param ("depth", 0.5f));
            const float rel = std::max (0.02f, juce::jlimit (0.02f, 1.0f, param ("release", 0.25f)));
            const float rate = std::max (0.5f, param ("rate", 4.0f));
            g.setColour (a.withAlpha (0.1f));
            for (int i = 1; i < 4; ++i)
                g.fillRect (P.getX() + (float) i * P.getWidth() / 4.0f, P.getY(), 1.0f, P.getHeight());
            steps ([&] (float t)
            {
                // The width holds rate cycles, each starting with the deepest dip. Multiplying by
                // rate in the divisor makes recovery take the same share of the width at any rate:
                // phase / rate against 0.25 * rel.
                const float phase = std::fmod (rate * t, 1.0f), e = std::exp (-phase / (0.25f * rate * rel));
                return juce::Point<float> (P.getX() + t * P.getWidth(), p.bottom - (1.0f - depth * e) * (P.getHeight() - 2.0f));
            });
            fillFrom (p.bottom);
            break;
        }
        default:
        {
            const auto e = envelopeShape (pot);
            const float top = P.getY() + 3.0f, base = p.bottom - 1.0f, ys = base - e.sustain * (base - top);
            const float xa = P.getX() + e.attack * P.getWidth(), xd = xa + e.decay * P.getWidth();
            const float xs = xd + e.plateau * P.getWidth(), xr = xs + e.release * P.getWidth();
            curve.startNewSubPath (P.getX(), base);
            curve.lineTo (xa, top);
            // The control point lies a quarter of the way along and close to the target level, so
            // the line drops quickly and then flattens. The release below is bent the same way.
            curve.quadraticTo (xa + 0.25f * (xd - xa), ys + 0.15f * (top - ys), xd, ys);
            curve.lineTo (xs, ys);
            curve.quadraticTo (xs + 0.25f * (xr - xs), base + 0.15f * (ys - base), xr, base);
            // The envelope begins and ends on the base line, so closing the copy is enough and
            // fillFrom is not needed.
            fill = curve;
            fill.closeSubPath();
            break;
        }
    }
    // Area first, then a wide faint stroke, then a thin bright one, which together look like a
    // glowing line.
    g.setColour (a.withAlpha (0.16f));
    g.fillPath (fill);
    g.setColour (a.withAlpha (0.3f));
    g.strokePath (curve, juce::PathStrokeType (2.6f, juce::PathStrokeType::curved, juce::PathStrokeType::butt));
    g.setColour (a.brighter (0.3f).withAlpha (0.95f));
    g.strokePath (curve, juce::PathStrokeType (1.2f, juce::PathStrokeType::curved, juce::PathStrokeType::butt));
    g.setColour (theme::textFaint.withAlpha (0.6f));
    g.setFont (theme::labelFont (5.5f));
    g.drawText (faceCaption (m.kind), P.reduced (2.0f, 0.0f), juce::Justification::topLeft, true);
    // Has to come last to cover the caption and curve. Scanlines are requested from a plot height
    // of 40, a stricter limit than the 22 in paintGlassLayer.
    drawScreenGlass (g, P.getHeight() >= 40.0f, P, 2.5f);
}
} // namespace factory::moduleFaces

/*
 * Draws the small picture on an insert's card: a filter response, a transfer curve, an envelope,
 * echo bars or a level trace, chosen from the insert's name and kind. Parameters come from the
 * live plug-in first, then the song entry, then a default, with non-finite numbers replaced before
 * they reach any geometry. Each branch of the drawing either collects points for a shared outline
 * and fill, builds its own paths, or paints directly and turns the shared stroke off. The caption
 * is chosen by a separate chain of tests that runs in the same order as the drawing's branches,
 * and the two must stay in step.
 */
#include "rack/InspectorCurves.h"
#include "theme/FilterCurves.h"
#include "theme/Fonts.h"
#include "theme/Hardware.h"
#include "theme/Palette.h"
#include <cmath>

namespace mivodaw::rack
{
namespace
{
constexpr double curvePi = 3.14159265358979323846;

// Keeps a NaN or infinity from a plug-in or a song out of the path coordinates.
float finiteOr (float v, float fallback) { return std::isfinite (v) ? v : fallback; }

// The RBJ peaking filter's magnitude at 44.1 kHz, the corner held to 10 Hz .. 20 kHz.
double peakingDb (double gainDb, double freq, double q, double f)
{
    // A is the square root of the linear gain, because the peak's height at the centre is A
    // squared. 12 dB gives A of about 1.995, and A squared is about 3.98, which is 12 dB again.
    const double A = std::pow (10.0, juce::jlimit (-60.0, 60.0, gainDb) / 40.0);
    const double w0 = 2.0 * curvePi * juce::jlimit (10.0, 20000.0, freq) / 44100.0;
    const double alpha = std::sin (w0) / (2.0 * std::max (q, 0.1));
    const double c = std::cos (w0);
    const double b0 = 1 + alpha * A, b1 = -2 * c, b2 = 1 - alpha * A, a0 = 1 + alpha / A, a1 = -2 * c, a2 = 1 - alpha / A;
    const double w = 2.0 * curvePi * f / 44100.0;
    const auto mag = [w] (double x0, double x1, double x2) {
        // The squared magnitude of a three-term polynomial on the unit circle, written out without
        // complex numbers. Being squared, it takes 10 rather than 20 times the logarithm. The
        // coefficients need no division by a0, since it cancels in the ratio, and the 1e-12 floors
        // avoid a zero divisor and the logarithm of zero.
        return x0 * x0 + x1 * x1 + x2 * x2 + 2.0 * (x0 * x1 + x1 * x2) * std::cos (w) + 2.0 * x0 * x2 * std::cos (2.0 * w);
    };
    return 10.0 * std::log10 (std::max (mag (b0, b1, b2), 1e-12) / std::max (mag (a0, a1, a2), 1e-12));
}

// A two-pole response in which `r0` is the linear gain at the corner: at f = fc the result is 20
// log10 (r0), so 1.1 shows a bump of about 0.8 dB. An octave above, with r0 at 1, it is about -11
// dB. A corner of 1 Hz or less counts as 1 Hz; `r0` must not be zero, which the caller ensures.
double lowpassDb (double f, double fc, double r0)
{
    const double u = fc <= 1.0 ? f : f / fc;
    return -10.0 * std::log10 (std::max ((1 - u * u) * (1 - u * u) + (u / r0) * (u / r0), 1e-12));
}

// The mirror image of the low-pass: an octave below the corner, with r0 at 1, it is also about -11
// dB. The inner floor protects the division and the outer one limits the result to -120 dB.
double highpassDb (double f, double fc, double r0)
{
    const double u = f / std::max (fc, 1.0);
    return 10.0 * std::log10 (std::max (std::pow (u, 4.0) / std::max ((u / r0) * (u / r0) + (1 - u * u) * (1 - u * u), 1e-12), 1e-12));
}

// These tests expect a lower-case name. A name can claim a curve whatever the kind says, so the
// order in which they are asked matters: a "pump" of the duck kind gets the duck curve because
// kinds are tested before the LFO names.
bool isEqCurve (const juce::String& n, InsertKind k) { return n == "bell" || n == "deess" || n == "match_eq" || k == InsertKind::eq; }
bool isDynamicsCurve (const juce::String& n, InsertKind k) { return k == InsertKind::dynamics || n == "gate" || n == "multiband"; }
bool isDriveCurve (const juce::String& n, InsertKind k) { return k == InsertKind::drive || n == "bass_grit" || n == "crush"; }
bool isLfoCurve (const juce::String& n) { return n == "chorus" || n == "flanger" || n == "tremolo" || n == "pump" || n == "widen"; }
} // namespace

// The first live parameter of that name settles the answer: if its value is not finite the
// fallback is returned, not the song's stored value. The entry is consulted only when no live
// parameter matches.
float curveParam (const CurveInputs& in, const juce::String& name, float fallback)
{
    if (in.live != nullptr)
        for (const auto& p : *in.live)
            if (p.isSet() && p.name().equalsIgnoreCase (name))
                return finiteOr (p.value(), fallback);
    if (in.entry != nullptr)
        if (const auto found = in.entry->params.find (name); found != in.entry->params.end())
            return finiteOr ((float) found->second, fallback);
    return fallback;
}

// Reads live parameters only. Without a live plug-in the fallback is used even where the song
// stores a value, because a stored value comes without the range needed to normalise it.
float curveParamNorm (const CurveInputs& in, const juce::String& name, float fallback)
{
    if (in.live != nullptr)
        for (const auto& p : *in.live)
            if (p.isSet() && p.name().equalsIgnoreCase (name))
                return juce::jlimit (0.0f, 1.0f, finiteOr (p.normalisedValue(), fallback));
    return fallback;
}

juce::String curveCaption (const CurveInputs& in)
{
    // Without an entry the name tests cannot match, so the kind alone picks the caption, ending at
    // "EG".
    const auto n = in.entry != nullptr ? fxDisplayName (*in.entry).toLowerCase() : juce::String();
    const auto k = in.kind;
    if (isEqCurve (n, k))
        return "EQ";
    if (isDynamicsCurve (n, k))
        return n == "gate" ? "GATE" : "KNEE";
    if (k == InsertKind::wall)
        return "WALL";
    if (isDriveCurve (n, k))
        return n == "crush" ? "BITS" : "DRIVE";
    if (k == InsertKind::hit)
        return "HIT";
    if (k == InsertKind::width)
        return "WIDTH";
    if (k == InsertKind::echo || n == "dubdelay")
        return "ECHO";
    if (k == InsertKind::tail)
        return "TAIL";
    if (k == InsertKind::duck)
        return "DUCK";
    if (isLfoCurve (n))
        return "LFO";
    if (n == "trim")
        return "LEVEL";
    if (n == "polarity")
        return "PHASE";
    if (in.entry != nullptr && in.entry->id.startsWith ("vst3:"))
        return "VST3";
    return "EG";
}

// Returns true only for the wall picture, which follows the level history and so can change with
// no parameter edit. False covers the other pictures as well as the case where nothing was drawn.
bool drawCurve (juce::Graphics& g, const CurveInputs& in)
{
    const auto s = in.screen;
    // The entry is dereferenced freely below, so this must stay ahead of all drawing.
    if (in.entry == nullptr || s.getWidth() < 2.0f || s.getHeight() < 2.0f)
        return false;
    theme::drawInsetScreen (g, s, 4.0f);
    const juce::Rectangle<float> P (s.getX() + 3.0f, s.getY() + 2.5f, std::max (s.getWidth() - 6.0f, 0.0f), std::max (s.getHeight() - 5.0f, 0.0f));
    // Restores the caller's clip region on return; the inset frame is drawn before it so that the
    // rounded clip does not cut it.
    juce::Graphics::ScopedSaveState keep (g);
    juce::Path clip;
    clip.addRoundedRectangle (P, 2.5f);
    g.reduceClipRegion (clip);
    const auto accent = in.accent;
    g.setGradientFill (juce::ColourGradient (accent.withAlpha (0.1f), 0.0f, P.getY(), juce::Colours::black.withAlpha (0.35f), 0.0f, P.getBottom(), false));
    g.fillRect (P);
    g.setColour (accent.withAlpha (0.08f));
    for (int k = 1; k <= 3; ++k)
        g.drawVerticalLine ((int) (P.getX() + (float) k * P.getWidth() / 4.0f), P.getY(), P.getBottom());
    g.drawHorizontalLine ((int) (P.getY() + P.getHeight() / 3.0f), P.getX(), P.getRight());
    g.drawHorizontalLine ((int) (P.getY() + 2.0f * P.getHeight() / 3.0f), P.getX(), P.getRight());

    const auto name = fxDisplayName (*in.entry).toLowerCase();
    const auto kind = in.kind;
    // One step per two pixels, and at least 8 so that a tiny screen still has a shape and `i / N`
    // never divides by zero. A width of 114 gives 57 steps and 58 points.
    const int N = std::max ((int) P.getWidth() / 2, 8);
    const float midY = P.getY() + 0.5f * P.getHeight();
    juce::Path curve, fill;
    bool drawsCurve = true, trace = false;
    std::vector<juce::Point<float>> pts;
    pts.reserve ((size_t) N + 1);
    // Maps 0 to the bottom edge and 1 to two pixels below the top, leaving room for the stroke;
    // values outside 0..1 are clamped.
    const auto y01 = [&P] (double v) { return (float) (P.getBottom() - juce::jlimit (0.0, 1.0, v) * (P.getHeight() - 2.0f)); };
    const auto centreLine = [&] (float alpha) {
        g.setColour (juce::Colours::white.withAlpha (alpha));
        g.drawHorizontalLine ((int) midY, P.getX(), P.getRight());
    };
    const auto diagonal = [&] {
        g.setColour (juce::Colours::white.withAlpha (0.1f));
        g.drawLine (P.getX(), P.getBottom(), P.getRight(), P.getY(), 1.0f);
    };
    const auto cp = [&in] (const char* n, float d) { return curveParam (in, n, d); };

    if (isEqCurve (name, kind))
    {
        centreLine (0.09f);
        // The default corners lie near the ends of the audible range, so a filter whose cutoff
        // cannot be read shows as almost flat.
        const double cutoff = cp ("cutoff", name == "hipass" ? 80.0f : 18000.0f), res = cp ("res", name == "filter" ? 0.9f : 1.1f);
        const double knob = cp ("knob", 0.0f), freq = cp ("freq", 1000.0f);
        // A de-esser is pictured as a narrow dip whose depth grows by 3 dB per unit of ratio:
        // ratio 4 gives -9 dB, and 7 or more stays at -18 dB.
        const double gain = name == "deess" ? -std::min (std::max ((cp ("ratio", 4.0f) - 1.0) * 3.0, 0.0), 18.0) : (double) cp ("gain", 0.0f);
        const double q = name == "deess" ? 3.0 : std::max ((double) cp ("q", 1.0f), 0.1);
        // The single DJ knob drives two filters in series. Below zero the low-pass corner falls
        // from 18 kHz to 60 Hz at -1, passing about 1039 Hz at -0.5; above zero the high-pass
        // corner rises from 20 Hz to 2 kHz at 1, passing 200 Hz at 0.5. `knobUp` leaves the
        // high-pass at 20 Hz while the knob is negative.
        const double r0 = std::max (res, 0.1), fc = std::max (cutoff, 1.0), knobUp = std::max (knob, 0.0);
        // Centre frequencies and parameter names are paired by index, so the two tables must
        // change together, and the loop below relies on ascending order.
        static const double bands[] { 85, 171, 344, 691, 1389, 2790, 5609, 11272 };
        static const char* const bandNames[] { "g85", "g171", "g344", "g691", "g1389", "g2790", "g5609", "g11272" };
        for (int i = 0; i <= N; ++i)
        {
            // A logarithmic axis from 20 Hz to 20 kHz, with about 632 Hz in the middle. Where a
            // branch combines two filters it adds their decibels, which equals multiplying their
            // gains.
            const double t = (double) i / N, f = 20.0 * std::pow (1000.0, t);
            double H = 0.0;
            if (name == "ms_eq")
                H = biquadMagnitudeDb (false, cp ("mid_low", 0.0f), cp ("low_freq", 250.0f), (float) f)
                    + biquadMagnitudeDb (true, cp ("mid_high", 0.0f), cp ("high_freq", 8000.0f), (float) f);
            else if (name == "filter" || name == "lowpass")
                H = lowpassDb (f, fc, r0);
            else if (name == "hipass")
                H = highpassDb (f, fc, r0);
            else if (name == "djfilter")
                H = lowpassDb (f, knob < 0.0 ? 60.0 * std::pow (300.0, 1.0 + knob) : 18000.0, r0) + highpassDb (f, 20.0 * std::pow (100.0, knobUp), r0);
            else if (name == "match_eq")
            {
                // Flat beyond the outer bands and linear in log frequency between neighbours. Near
                // 980 Hz, midway between 691 and 1389 on this axis, gains of 2 and 6 dB give 4 dB.
                if (f <= bands[0])
                    H = cp (bandNames[0], 0.0f);
                else if (f >= bands[7])
                    H = cp (bandNames[7], 0.0f);
                else
                    for (int b = 0; b < 7; ++b)
                        if (f < bands[b + 1])
                        {
                            const double u = (std::log (f) - std::log (bands[b])) / (std::log (bands[b + 1]) - std::log (bands[b]));
                            H = cp (bandNames[b], 0.0f) + u * (cp (bandNames[b + 1], 0.0f) - cp (bandNames[b], 0.0f));
                            break;
                        }
            }
            else if (name == "bell" || name == "deess")
                H = peakingDb (gain, freq, q, f);
            // An equaliser with a name not handled above keeps H at 0 and shows a flat line. The
            // limit of 18 dB maps to 46% of the height on either side of the centre.
            H = std::isfinite (H) ? juce::jlimit (-18.0, 18.0, H) : 0.0;
            pts.push_back ({ P.getX() + (float) t * P.getWidth(), midY - 0.46f * P.getHeight() * (float) H / 18.0f });
        }
    }
    else if (isDynamicsCurve (name, kind))
    {
        const double thresh = cp ("thresh", -24.0f);
        // Held to at least 1, so the curve never expands and the divisions below are defined. For
        // "multiband" the mid band's ratio stands in when there is no plain one.
        const double ratio = std::max ((double) cp ("ratio", name == "multiband" ? cp ("mid_ratio", 3.0f) : 3.0f), 1.0);
        const double knee = cp ("knee", 0.0f), makeup = cp ("makeup", 0.0f), depth = cp ("depth", 24.0f);
        diagonal();
        const auto outOf = [&] (double x) {
            // A gate lowers everything under the threshold by `depth`: with a threshold of -24 and
            // a depth of 24, -30 dB comes out at -54.
            if (name == "gate")
                return x < thresh ? x - depth : x;
            // A quadratic bend that meets the straight lines at both knee edges without a step.
            // With threshold -24, ratio 3 and knee 6, an input of -24 gives -24.5. The 0.01 test
            // also avoids dividing by a zero knee.
            if (knee > 0.01 && thresh - knee / 2 < x && x < thresh + knee / 2)
                return x + (1.0 / ratio - 1.0) * std::pow (x - thresh + knee / 2, 2.0) / (2.0 * knee);
            // Above the threshold only a fraction of the excess remains: with threshold -24 and
            // ratio 3, 0 dB in gives -16 out.
            return x <= thresh ? x : thresh + (x - thresh) / ratio;
        };
        const auto yOf = [&] (double out) { return (float) (P.getBottom() - juce::jlimit (0.0, 1.0, (out + makeup + 60.0) / 60.0) * P.getHeight()); };
        for (int i = 0; i <= N; ++i)
        {
            const double x = 60.0 * i / N - 60.0;
            pts.push_back ({ P.getX() + (float) ((x + 60.0) / 60.0) * P.getWidth(), yOf (outOf (x)) });
        }
        // The dot marks the threshold itself, raised by the makeup gain but not bent by the knee.
        const float dotX = P.getX() + (float) juce::jlimit (0.0, 1.0, (thresh + 60.0) / 60.0) * P.getWidth();
        g.setColour (accent.withAlpha (0.9f));
        g.fillEllipse (dotX - 2.0f, yOf (thresh) - 2.0f, 4.0f, 4.0f);
    }
    else if (kind == InsertKind::wall)
    {
        trace = true;
        const double ceiling = cp ("ceiling", -1.0f);
        // Maps -24..0 dB to 0..1, but a ceiling under -12 dB stays at mid-height, the same value
        // the formula gives at -12. A ceiling of -1 lands at about 0.96.
        const double u = ceiling < -12.0 ? 0.5 : ceiling > 0.0 ? 1.0 : juce::jlimit (0.0, 1.0, (ceiling + 24.0) / 24.0);
        // Uses the same two-pixel headroom as `y01`, so the ceiling line and the level trace share
        // one scale.
        const float yc = (float) (P.getBottom() - (P.getHeight() - 2.0f) * u);
        g.setColour (theme::pink.withAlpha (0.16f));
        g.fillRect (P.withBottom (yc));
        g.setColour (theme::pink.withAlpha (0.9f));
        g.drawLine (P.getX(), yc, P.getRight(), yc, 1.0f);
        for (int k = 0; k < 64; ++k)
        {
            // Reads the 64-slot ring from `historyIndex` onwards: an index of 10 puts slot 10 at
            // the left and slot 9 at the right. The second modulo brings a negative index back
            // into range, so -3 starts at slot 61. Without levels the trace lies on the bottom.
            const float level = in.levels != nullptr ? (*in.levels)[(size_t) ((k + in.historyIndex) % 64 + 64) % 64] : -100.0f;
            pts.push_back ({ P.getX() + (float) k * P.getWidth() / 63.0f, y01 (((double) finiteOr (level, -100.0f) + 24.0) / 24.0) });
        }
    }
    else if (isDriveCurve (name, kind))
    {
        diagonal();
        const double drive = cp ("drive", 0.0f), bits = cp ("bits", 16.0f);
        // Two scales for drive: up to 1.5 each unit adds 3, so 1 gives k = 4; above that each unit
        // adds 0.35, so 12 gives 5.2. Zero or less gives 1, and as k is never below 1, `norm` is
        // never zero.
        const double k = drive > 1.5 ? 1.0 + 0.35 * std::min (drive, 1e6) : drive > 0.0 ? 1.0 + 3.0 * drive : 1.0;
        // Dividing by tanh (k) keeps full scale at full scale, so more drive bends the curve
        // without making it taller.
        const double norm = std::tanh (k);
        // Steps per polarity: 4 bits give 8, and an input of 0.3 is rounded to 0.25. The end cases
        // equal the formula at 2 and 16 bits.
        const double steps = bits > 16.0 ? 32768.0 : bits < 2.0 ? 2.0 : std::pow (2.0, bits - 1.0);
        for (int i = 0; i <= N; ++i)
        {
            const double v = 2.0 * i / N - 1.0;
            const double out = name == "crush" ? std::round (v * steps) / steps : std::tanh (v * k) / norm;
            pts.push_back ({ P.getX() + (float) ((v + 1.0) / 2.0) * P.getWidth(), midY - (0.5f * P.getHeight() - 1.0f) * (float) juce::jlimit (-1.0, 1.0, out) });
        }
    }
    else if (kind == InsertKind::hit)
    {
        // Each control scales its own part of the envelope from nothing at -1 to double at 1; at 0
        // the curve coincides with the faint reference. Attack 1 with sustain 0 starts at 1.55,
        // which `y01` clips to the top.
        const double attack = juce::jlimit (-1.0f, 1.0f, cp ("attack", 0.0f)), sustain = juce::jlimit (-1.0f, 1.0f, cp ("sustain", 0.0f));
        juce::Path reference;
        for (int i = 0; i <= N; ++i)
        {
            const double t = (double) i / N, e1 = std::exp (-28.0 * t), e2 = std::exp (-3.2 * t);
            const float x = P.getX() + (float) t * P.getWidth();
            const juce::Point<float> r (x, y01 (std::min (1.0, 0.55 * e1 + 0.45 * e2)));
            i == 0 ? reference.startNewSubPath (r) : reference.lineTo (r);
            pts.push_back ({ x, y01 (0.55 * (attack + 1.0) * e1 + 0.45 * (sustain + 1.0) * e2) });
        }
        g.setColour (juce::Colours::white.withAlpha (0.22f));
        g.strokePath (reference, juce::PathStrokeType (1.0f));
    }
    else if (kind == InsertKind::width)
    {
        const double width = juce::jlimit (0.0f, 1.0f, cp ("width", 0.5f));
        const float cx = P.getCentreX(), cy = P.getBottom() - 1.0f, R = std::max (std::min (P.getHeight(), 0.5f * P.getWidth()) - 2.0f, 0.0f);
        g.setColour (accent.withAlpha (0.12f));
        g.drawEllipse (cx - R, cy - R, 2.0f * R, 2.0f * R, 0.8f);
        // The half-angle of the wedge, up to 45 degrees: width 0.5 opens 22.5 degrees to each side
        // of vertical. This branch leaves `pts` empty, so its own fill and curve are used as they
        // are.
        const float a = (float) (width * curvePi / 4.0);
        fill.addPieSegment (cx - R, cy - R, 2.0f * R, 2.0f * R, -a, a, 0.0f);
        curve.startNewSubPath (cx - R * std::sin (a), cy - R * std::cos (a));
        curve.lineTo (cx, cy);
        curve.lineTo (cx + R * std::sin (a), cy - R * std::cos (a));
    }
    else if (kind == InsertKind::echo || name == "dubdelay")
    {
        drawsCurve = false;
        // The floor of 5 ms makes the loop below advance and end, and feedback stays below 1 so
        // that the repeats die away.
        const double time = std::max ((double) cp ("time", 250.0f), 5.0), feedback = juce::jlimit (0.0f, 0.97f, cp ("feedback", 0.35f));
        const double mix = juce::jlimit (0.0f, 1.0f, cp ("mix", 0.3f));
        double tap = 0.0, amp = 1.0;
        for (bool first = true; tap < 2000.0 && amp > 0.02; first = false)
        {
            // The first bar is the dry sound at full height; the repeats are scaled by the mix, by
            // 0.685 at a mix of 0.3. With feedback 0.35 and 250 ms, bars stand at 0, 250, 500 and
            // 750 ms, and the next, at 0.015, falls under the 0.02 limit.
            const double shown = first ? amp : amp * ((1.0 - mix) * 0.55 + mix);
            const float bw = std::max (0.014f * (P.getWidth() - 4.0f), 1.5f), bh = (P.getHeight() - 3.0f) * (float) shown;
            g.setColour (accent.withAlpha (first ? 0.95f : (float) (0.3 + 0.6 * amp)));
            g.fillRoundedRectangle (P.getX() + 2.0f + (P.getWidth() - 4.0f) * (float) (tap / 2000.0), P.getBottom() - bh, bw, bh, 1.0f);
            tap += time;
            amp *= feedback;
        }
    }
    else if (kind == InsertKind::tail)
    {
        // Size 0..1 gives a decay of 0.3 to 6 seconds, growing with the square; 0.5 gives 1.725.
        const double size = juce::jlimit (0.0f, 1.0f, cp ("size", 0.5f)), decay = 5.7 * size * size + 0.3;
        const double d = (cp ("damp", 4000.0f) - 500.0) / 12000.0;
        // A lower damping frequency makes the tail fall faster: 4000 Hz gives a factor of about
        // 1.31, and the factor stays within 0.6..1.6.
        const double factor = d < 0.0 ? 1.6 : d > 1.0 ? 0.6 : juce::jlimit (0.6, 1.6, 1.6 - d);
        for (int i = 0; i <= N; ++i)
        {
            const double t = (double) i / N;
            // The width spans 6 seconds, and -6.91 is close to ln (0.001), so the tail is 60 dB
            // down after decay / factor seconds, about 1.32 for the defaults.
            pts.push_back ({ P.getX() + (float) t * P.getWidth(), y01 (std::exp (6.0 * t * -6.91 / decay * factor)) });
        }
    }
    else if (kind == InsertKind::duck)
    {
        const double depth = juce::jlimit (0.0f, 1.0f, cp ("depth", 0.5f)), release = juce::jlimit (0.02f, 1.0f, cp ("release", 0.25f));
        double rate = cp ("rate", 4.0f);
        // Held to at least 0.5 because the recovery below divides by it.
        rate = rate > 0.5 ? std::min (rate, 1e4) : 0.5;
        for (int i = 0; i <= N; ++i)
        {
            const double t = (double) i / N, phase = t * rate - std::floor (t * rate);
            // `rate` is the number of dips across the width. Dividing the phase by it makes the
            // recovery take the same width at each rate. At rate 4, depth 0.5 and release 0.25,
            // the level is 0.5 at the dip and about 0.93 half a cycle later.
            pts.push_back ({ P.getX() + (float) t * P.getWidth(), y01 (1.0 - depth * std::exp (-(phase / (0.25 * rate)) / release)) });
        }
    }
    else if (isLfoCurve (name) || name == "trim" || name == "polarity")
    {
        double amplitude = 0.0, cycles = 1.0;
        if (isLfoCurve (name))
        {
            const double rate = juce::jlimit (0.05f, 20.0f, cp ("rate", 1.0f));
            // The 0.45 cancels the factor applied when the points are made, so full depth swings
            // 42% of the height.
            amplitude = juce::jlimit (0.0f, 1.0f, cp ("depth", 0.5f)) * 0.42 / 0.45;
            cycles = juce::jlimit (1.0, 6.0, 1.5 * rate);
        }
        else
        {
            centreLine (0.1f);
            // Trim scales a half-height sine by its gain: 0 dB gives 0.5, -6 dB about 0.25, and +6
            // dB is held at 0.95. A flipped polarity negates the amplitude, so the wave starts
            // downwards.
            amplitude = name == "trim" ? juce::jlimit (-0.95, 0.95, 0.5 * std::pow (10.0, juce::jlimit (-24.0f, 24.0f, cp ("level", 0.0f)) / 20.0))
                                       : (cp ("flip", 0.0f) > 0.5f ? -0.7 : 0.7);
        }
        for (int i = 0; i <= N; ++i)
        {
            const double t = (double) i / N;
            pts.push_back ({ P.getX() + (float) t * P.getWidth(), midY - (float) (std::sin (2.0 * curvePi * t * cycles) * amplitude * 0.45) * P.getHeight() });
        }
        // Filled from the centre.
        fill.startNewSubPath (pts.front().x, midY);
        for (const auto& p : pts)
            fill.lineTo (p);
        fill.lineTo (P.getRight(), midY);
        fill.closeSubPath();
    }
    else if (in.entry->id.startsWith ("vst3:"))
    {
        // Reached only when no name or kind above matched; the plug-in's name takes the place of a
        // curve.
        drawsCurve = false;
        g.setFont (theme::labelFont (6.5f));
        g.setColour (accent.withAlpha (0.85f));
        g.drawFittedText (fxDisplayName (*in.entry).toUpperCase(), P.reduced (2.0f).toNearestInt(), juce::Justification::centred, 2);
    }
    else
    {
        const float a = curveParamNorm (in, "attack", 0.0f), d = curveParamNorm (in, "decay", 0.35f), su = curveParamNorm (in, "sustain", 0.0f),
                    r = curveParamNorm (in, "release", 0.25f);
        // Each stage has a minimum share so it stays visible, and dividing by the total T makes
        // the release end at the right edge. With the defaults T is 0.534 and the attack takes
        // about 7% of the width.
        const float A = 0.3f * a + 0.04f, D = 0.34f * d + 0.08f, S = 0.16f, R = 0.3f * r + 0.06f, T = A + D + S + R;
        const float x1 = P.getX() + P.getWidth() * A / T, x2 = x1 + P.getWidth() * D / T, x3 = x2 + P.getWidth() * S / T, x4 = x3 + P.getWidth() * R / T;
        const float bottom = P.getBottom() - 1.0f, top = P.getY() + 3.0f, ys = bottom - juce::jlimit (0.0f, 1.0f, su) * (bottom - top);
        curve.startNewSubPath (P.getX(), bottom);
        curve.lineTo (x1, top);
        // The control point lies early in the segment and close to its final level, so the decay
        // drops quickly and then flattens, as the release does below.
        curve.quadraticTo (x1 + 0.25f * (x2 - x1), ys + 0.15f * (top - ys), x2, ys);
        curve.lineTo (x3, ys);
        curve.quadraticTo (x3 + 0.25f * (x4 - x3), bottom - 0.15f * (bottom - ys), x4, bottom);
        // The envelope starts and ends on the bottom line, so closing the copy is enough to make
        // the fill.
        fill = curve;
        fill.closeSubPath();
    }

    // Only for branches that collected points; the width and envelope branches have already built
    // their paths.
    if (! pts.empty())
    {
        curve.startNewSubPath (pts.front());
        for (size_t i = 1; i < pts.size(); ++i)
            curve.lineTo (pts[i]);
        // Keeps a fill made by the branch itself, as the sine pictures do around the centre line.
        if (fill.isEmpty())
        {
            // Filled from the bottom.
            fill.startNewSubPath (pts.front().x, P.getBottom());
            for (const auto& p : pts)
                fill.lineTo (p);
            fill.lineTo (P.getRight(), P.getBottom());
            fill.closeSubPath();
        }
    }
    if (drawsCurve)
    {
        // A wide, faint stroke under a thin, bright one gives the line its glow.
        g.setColour (accent.withAlpha (0.16f));
        g.fillPath (fill);
        g.setColour (accent.withAlpha (0.3f));
        g.strokePath (curve, juce::PathStrokeType (2.4f, juce::PathStrokeType::curved, juce::PathStrokeType::butt));
        g.setColour (accent.brighter (0.3f).withAlpha (0.95f));
        g.strokePath (curve, juce::PathStrokeType (1.1f, juce::PathStrokeType::curved, juce::PathStrokeType::butt));
    }
    g.setFont (theme::labelFont (5.4f));
    g.setColour (theme::textFaint.withAlpha (0.65f));
    g.drawText (curveCaption (in), juce::Rectangle<float> (P.getX() + 2.0f, P.getY(), std::max (P.getWidth() - 4.0f, 0.0f), P.getHeight()),
                juce::Justification::topLeft, false);
    // The gloss goes on last, over the curve and caption alike, fading out at 45% of the height.
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.13f), 0.0f, P.getY(), juce::Colours::white.withAlpha (0.0f), 0.0f,
                                             P.getY() + 0.45f * P.getHeight(), false));
    g.fillRect (P.withHeight (0.45f * P.getHeight()));
    return trace;
}
} // namespace mivodaw::rack

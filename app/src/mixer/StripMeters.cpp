// A strip's meters: the master's VU needle or live scope (spectrum or stereo
// image), and the fader with its scale (face), its cap and ink (set layer)
// and the level meter with its clip lamp and hold line (live layer).
#include "mixer/MixerPanel.h"
#include "theme/Painters.h"
#include "mixer/ClipParts.h"
#include "mixer/StripFaces.h"
#include "theme/Fonts.h"
#include "theme/Glass.h"
#include "theme/Goniometer.h"
#include "theme/Hardware.h"
#include "theme/PaintTiming.h"
#include "theme/Palette.h"
#include "theme/Spectrum.h"
#include <cmath>

using namespace mivodaw;

namespace
{
using MeterRect = juce::Rectangle<int>;
using MeterRectF = juce::Rectangle<float>;

// A fader value's height on the slot.
float faderY (double v, bool isMaster, float fy, float fh)
{
    // y grows downwards, so the fraction is taken off the bottom: with fy = 100 and fh = 200 a
    // track's 0 dB (0.8) lies at y = 140.
    return fy + fh - mixer::faderFraction (v, isMaster) * fh;
}
} // namespace

// Shows the live scope once masterScope is ready and returns there; until then, or without a
// scope, it paints the VU needle.
void MixerPanel::paintMasterScope (juce::Graphics& g, const Strip& s, MeterRect scopeRow)
{
    const auto m = scopeRow.toFloat().reduced (2.0f, 1.0f);
    if (m.getWidth() <= 0.0f || m.getHeight() <= 0.0f)
        return;
    if (masterScope != nullptr && masterScope->ready)
    {
        theme::drawInsetScreen (g, m, 4.0f);
        const auto inner = m.reduced (3.0f);
        // The stereo image also needs 40 px of inner height, that is a row of 48 px before the two
        // insets; a lower row shows the spectrum even in mode 1.
        if (masterScopeMode == 1 && masterPeaks && inner.getHeight() >= 40.0f)
        {
            // Kept between paints so that a repaint need not allocate them; the count below is
            // clamped to their 1024 samples.
            thread_local std::vector<float> left (1024), right (1024);
            const int n = juce::jlimit (0, 1024, masterPeaks (left.data(), right.data(), 1024));
            theme::drawGoniometer (g, theme::accent, left.data(), right.data(), n, inner);
        }
        else
        {
            theme::drawFilledTrace (masterScope->levelsAndPeaks(), g, theme::accent, inner, 1.0f);
            float reference[72] {};
            if (referenceTrace && referenceTrace (reference))
                theme::drawTraceWithLabel (g, reference, theme::orange, inner);
        }
        return;
    }

    const theme::ScopedPaintTime t ("strip.masterVU");
    // The needle moves on from its stored position at each VU paint, so its motion depends on
    // regular repaints, and it rests while the scope is shown.
    meters.masterNeedle = mixer::needleStep (meters.masterNeedle, s.levelDb);
    g.setGradientFill (juce::ColourGradient (juce::Colours::transparentBlack, 0.0f, m.getY(), juce::Colour (0xff101318u), 0.0f,
                                             m.getBottom(), false));
    g.fillRoundedRectangle (m, 4.0f);
    const float cx = m.getCentreX(), cy = m.getBottom() + 8.0f;
    // The pivot lies 8 px below the plate. 0.707 is the sine of 45 degrees, so at full swing the
    // tip, at R - 4, stays 2 px inside the plate's sides; the second term bounds the arc by the
    // plate's height.
    const float R = std::min ((m.getWidth() / 2.0f - 2.0f) / 0.707f + 4.0f, m.getHeight() + 2.0f);
    auto angleOf = [] (float v) {
        // Maps -24 to +4 dB onto -45 to +45 degrees, zero being upright. 0 dB comes to 32.1
        // degrees, where the pink arc below begins.
        const float u = juce::jlimit (0.0f, 1.0f, (v + 24.0f) / 28.0f);
        return juce::degreesToRadians (90.0f * u - 45.0f);
    };
    {
        // The needle starts at the pivot outside the plate, so without this clip its foot would
        // show below the edge.
        juce::Graphics::ScopedSaveState state (g);
        juce::Path clip;
        clip.addRoundedRectangle (m, 4.0f);
        g.reduceClipRegion (clip);
        juce::Path arc;
        arc.addCentredArc (cx, cy, R - 6.0f, R - 6.0f, 0.0f, juce::degreesToRadians (32.1f), juce::degreesToRadians (45.0f), true);
        g.setColour (theme::pink.withAlpha (0.55f));
        g.strokePath (arc, juce::PathStrokeType (1.0f));
        for (const float v : { -20.0f, -10.0f, -6.0f, -3.0f, 0.0f, 3.0f })
        {
            const float a = angleOf (v);
            g.setColour ((v >= 0.0f ? theme::pink : theme::textFaint).withAlpha (0.8f));
            g.drawLine (cx + (R - 9.0f) * std::sin (a), cy - (R - 9.0f) * std::cos (a), cx + (R - 5.0f) * std::sin (a),
                        cy - (R - 5.0f) * std::cos (a), 0.9f);
        }
        const float a = angleOf (meters.masterNeedle);
        const float tx = cx + (R - 4.0f) * std::sin (a), ty = cy - (R - 4.0f) * std::cos (a);
        g.setColour (juce::Colours::black);
        g.drawLine (cx + 1.0f, cy + 1.0f, tx + 1.0f, ty + 1.0f, 1.0f);
        g.setColour (juce::Colour (0xffe8e2cfu));
        g.drawLine (cx, cy, tx, ty, 1.0f);
        g.setColour (meters.masterNeedle >= 0.0f ? theme::pink : theme::accent);
        const float dx = cx + (R - 8.0f) * std::sin (a), dy = cy - (R - 8.0f) * std::cos (a);
        g.fillEllipse (dx - 1.5f, dy - 1.5f, 3.0f, 3.0f);
        theme::drawGlassSprite (g, m.getX(), m.getY(), m.getWidth(), m.getHeight(), 4.0f);
    }
    g.setColour (theme::textFaint);
    g.setFont (theme::labelFont (7.0f));
    g.drawText ("VU", m.reduced (4.0f, 2.0f), juce::Justification::bottomLeft, false);
    g.setColour (theme::accent.withAlpha (0.3f));
    g.drawRoundedRectangle (m, 4.0f, 1.0f);
}

// Layer 0 is the scale, layer 2 the cap and its ink, and any other value the meter. The three
// share one split of the zone, so a change to the widths moves them together.
void MixerPanel::paintFaderAndMeter (juce::Graphics& g, const Strip& s, MeterRect zone, int layer)
{
    const theme::ScopedPaintTime t ("strip.fader+meter");
    const float fx = (float) zone.getX(), fy = (float) zone.getY(), fw = (float) zone.getWidth(), fh = (float) zone.getHeight();
    const float mw = std::min (12.0f, fw);
    // The gap shrinks with the zone, so the slot's width does not go negative: 40 px give a 25 px
    // slot, 13 px give none.
    const float sw = fw - mw - std::min (3.0f, fw - mw);
    const double bottom = s.isMaster ? -12.0 : -24.0;

    if (layer == 0)
    {
        if (sw > 0.0f)
            theme::drawInsetScreen (g, { fx, fy, sw, fh }, 3.0f);
        for (const int v : { 0, -6, -12, -18 })
        {
            // The master's scale ends at -12 dB; faderY would clamp -18 onto its bottom.
            if (v < bottom)
                continue;
            const float ty = faderY (v, s.isMaster, fy, fh);
            g.setColour (v == 0 ? theme::textFaint : theme::base6);
            theme::drawHLine (g, ty, fx + 1.0f, fx + sw - 1.0f);
            // The numbers stand left of the zone, so about 13 px have to be free there.
            theme::drawEngravedText (g, MeterRect (juce::roundToInt (fx) - 13, juce::roundToInt (ty) - 5, 12, 10), theme::monoFont (7.5f), juce::String (v),
                      juce::Justification::centredRight, theme::text.withAlpha (0.9f));
        }
        g.setColour (theme::base6.withAlpha (0.5f));
        for (const int v : { -3, -9, -15, -21 })
            if (v >= bottom)
                theme::drawHLine (g, faderY (v, s.isMaster, fy, fh), fx + 1.0f, fx + 4.0f);
        g.setColour (juce::Colours::black.withAlpha (0.5f));
        g.fillRoundedRectangle (fx + sw / 2.0f - 1.0f, fy + 3.0f, 2.0f, std::max (0.0f, fh - 6.0f), 1.0f);
        return;
    }

    if (layer == 2)
    {
        // The cap is 19 px tall around capY and overhangs the zone by up to 10 px at the ends of
        // its travel, which the 12 px margin takes in.
        mixer::paintWithin (g, zone.withTrimmedRight (juce::roundToInt (mw)).expanded (4, 12), [&] {
        const theme::ScopedPaintTime ink ("strip.ink+cap");
        const float capY = faderY (s.gainDb, s.isMaster, fy, fh);
        g.setGradientFill (juce::ColourGradient (s.colour.withAlpha (0.17f), 0.0f, capY, s.colour.withAlpha (0.03f), 0.0f, fy + fh, false));
        g.fillRoundedRectangle (fx + 3.0f, capY + 4.0f, std::max (0.0f, sw - 6.0f), std::max (0.0f, fy + fh - capY - 6.0f), 3.0f);
        theme::drawHardwareButton (g, s.colour, { fx - 2.0f, capY - 9.0f, std::max (0.0f, sw + 4.0f), 19.0f }, 1.0f);
        });
        return;
    }

    const theme::ScopedPaintTime lamps ("strip.lamp+leds+peak");
    const float mx = fx + fw - mw;
    const juce::Graphics::ScopedSaveState meterClip (g);
    g.reduceClipRegion (MeterRect (juce::roundToInt (mx) - 3, zone.getY() - 3, juce::roundToInt (mw) + 6, zone.getHeight() + 6));
    const float lampH = std::min (7.0f, fh);
    const MeterRectF lamp (mx, fy, mw, lampH);
    mixer::paintWithin (g, lamp.expanded (3.0f).getSmallestIntegerContainer(), [&] {
        // The held peak lights the lamp, not the current level, so a short clip stays visible
        // while it is held.
        const bool clip = s.holdDb > -0.05f;
        g.setColour (clip ? theme::pink : juce::Colour (0xff2c1218u));
        g.fillRoundedRectangle (lamp, 2.0f);
        if (clip)
        {
            g.setColour (theme::pink.withAlpha (0.5f));
            g.drawRoundedRectangle (lamp.expanded (1.5f), 3.0f, 1.0f);
        }
        g.setColour (juce::Colours::black.withAlpha (0.4f));
        g.drawRoundedRectangle (lamp, 2.0f, 0.8f);
    });

    const MeterRect body (juce::roundToInt (mx), juce::roundToInt (fy + lampH + 2.0f), juce::roundToInt (mw),
                     juce::roundToInt (std::max (0.0f, fh - lampH - 2.0f)));
    // A zone too short for both keeps the lamp and drops the column.
    if (body.getHeight() <= 0)
        return;
    const auto tip = s.levelDb > -3.0f ? theme::pink : (s.levelDb > -10.0f ? theme::yellow : theme::green2);
    theme::drawMeterColumn (g, body, mixer::meterFraction (s.levelDb), theme::green2, tip);
    // Below -47 dB the line would lie at the column's foot, so it is left out.
    if (s.holdDb > -47.0f)
    {
        const float hy = (float) body.getY() + (1.0f - mixer::meterFraction (s.holdDb)) * (float) body.getHeight();
        g.setColour (s.holdDb > -3.0f ? theme::pink : theme::text);
        g.fillRect (mx - 1.0f, hy, mw + 2.0f, 2.0f);
    }
}

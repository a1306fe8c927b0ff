/*
 * Draws a row of four connector sections and turns clicks on three of them into calls of the hooks
 * its owner sets. paint() deals out the width from left to right and records the clickable
 * rectangles as it goes; areaAt() tests those, so hover and clicks follow the layout last painted.
 * current() samples the hooks, and follow() compares that with the sample the last paint kept, to
 * repaint only on a change.
 */
#include "header/PortalFoot.h"
#include "theme/Fonts.h"
#include "theme/Shown.h"
#include "theme/Hardware.h"
#include "theme/Palette.h"
#include "theme/Plates.h"
#include <cmath>

namespace header
{
namespace
{
// The width still free in the row. A section that does not fit gets what is left and the ones
// after it get 0, so sections shrink instead of overlapping. With 60 left, take (44) returns 44,
// and a following take (74) returns the remaining 16.
struct Budget
{
    float cursor, left;
    // Takes min(k, what is left) and returns the start and width taken.
    std::pair<float, float> take (float k)
    {
        const float kk = std::max (0.0f, std::min (k, left));
        const float start = cursor;
        cursor += kk;
        left -= kk;
        return { start, kk };
    }
};
} // namespace

PortalFoot::PortalFoot()
{
    setTooltip ("SOCKET ROW - XLR = the voice mic, DB25 = the bridges vault, SYNC = INT / LINK / MIDI CLK, LINK = peers in the room");
}

PortalFoot::~PortalFoot() = default;

PortalFoot::Shown PortalFoot::current() const
{
    return { micHot ? micHot() : false, syncMode ? syncMode() : 0, linkPeers ? linkPeers() : -1 };
}

void PortalFoot::follow()
{
    // `painted` is empty until the first paint and then differs from every value. While the
    // component is hidden nothing is recorded, so a change made meanwhile is still found once it
    // shows.
    if (theme::isShownNow (*this) && painted != current())
        repaint();
}

void PortalFoot::mouseUp (const juce::MouseEvent& e) { releaseAt (e.position); }

void PortalFoot::releaseAt (juce::Point<float> p)
{
    const auto socket = areaAt (p);
    // Each branch also needs its hook, so a click on an unwired socket calls nothing. The sync
    // source wraps: from 2, (2 + 1) % 3 = 0.
    if (socket == "mic" && onMic)
        onMic();
    else if (socket == "bridges" && onBridges)
        onBridges();
    else if (socket == "sync" && syncMode && setSyncMode)
        setSyncMode ((syncMode() + 1) % 3);
    repaint();
}

juce::String PortalFoot::areaAt (juce::Point<float> p) const
{
    // The rectangles are empty before the first paint and contain no point then. LINK has no
    // rectangle, so a point there gives the empty word.
    if (micRect.contains (p))
        return "mic";
    if (bridgesRect.contains (p))
        return "bridges";
    if (syncRect.contains (p))
        return "sync";
    return {};
}

void PortalFoot::mouseMove (const juce::MouseEvent& e)
{
    const auto a = areaAt (e.position);
    if (a != hoverSocket)
    {
        hoverSocket = a;
        setMouseCursor (a.isNotEmpty() ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
        repaint();
    }
}

void PortalFoot::mouseExit (const juce::MouseEvent&)
{
    if (hoverSocket.isNotEmpty())
    {
        hoverSocket.clear();
        repaint();
    }
}

void PortalFoot::paint (juce::Graphics& g)
{
    // follow() compares against this; if it stayed empty, each call while shown would ask for a
    // repaint.
    painted = current();
    const auto bnd = getLocalBounds().toFloat();
    const float x = bnd.getX(), y = bnd.getY(), w = bnd.getWidth(), h = bnd.getHeight();
    const int b = (int) (y + h);
    theme::drawFacePlate (g, false, bnd, 7.0f, 0.96f);
    const float rx = x + 2.0f + std::max (0.0f, w - 4.0f) - 7.0f, by = y + 2.0f + std::max (0.0f, h - 4.0f) - 7.0f;
    theme::drawScrew (g, 0, x + 9.0f, y + 9.0f, 2.4f);
    theme::drawScrew (g, 1, rx, y + 9.0f, 2.4f);
    theme::drawScrew (g, 2, x + 9.0f, by, 2.4f);
    theme::drawScrew (g, 3, rx, by, 2.4f);

    const float rh = std::max (0.0f, h - 10.0f);
    const float cy = y + 5.0f + rh / 2.0f;
    // Sixteen pixels stay free at either end. A width of 300 leaves 268, of which the sections and
    // gaps before the LINK text take 44 + 10 + 74 + 10 + 120 + 8 = 266.
    Budget budget { x + 16.0f, w - 32.0f > 0.0f ? w - 32.0f : 0.0f };
    auto caption = [&] (const juce::String& text, juce::Rectangle<int> area, const juce::Font& font, bool hot,
                        juce::Justification just = juce::Justification::centred)
    { theme::drawEngravedText (g, area, font, text, just, hot ? theme::text : theme::textFaint); };

    // MIC
    {
        const auto [mx, mw] = budget.take (44.0f);
        micRect = { mx, y + 5.0f, mw, rh };
        const float jx = mx + mw / 2.0f;
        g.setColour (juce::Colours::black.withAlpha (0.5f));
        g.fillEllipse (jx - 14.0f, cy - 14.0f, 28.0f, 28.0f);
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff6a7185u), jx - 10.0f, cy - 10.0f, juce::Colour (0xff2a2f3au),
                                                 jx + 8.0f, cy + 8.0f, true));
        g.fillEllipse (jx - 12.5f, cy - 12.5f, 25.0f, 25.0f);
        g.setColour (juce::Colour (0xff101318u));
        g.fillEllipse (jx - 9.0f, cy - 9.0f, 18.0f, 18.0f);
        g.setColour (juce::Colour (0xffb8bfd0u));
        for (int i = 0; i < 3; ++i)
        {
            // The pins stand 120 degrees apart. As y grows downwards, the first one, at 90
            // degrees, sits at the bottom.
            const float th = juce::MathConstants<float>::halfPi + (float) i * juce::MathConstants<float>::twoPi / 3.0f;
            g.fillEllipse (jx + 4.6f * std::cos (th) - 1.4f, cy + 4.6f * std::sin (th) - 1.4f, 2.8f, 2.8f);
        }
        g.setColour (juce::Colour (0xff2a2f3au));
        g.fillRect (jx - 2.0f, cy - 13.5f, 4.0f, 3.0f);
        theme::drawLed (g, theme::pink, micHot && micHot(), jx + 15.0f, cy - 11.0f, 2.0f);
        caption ("MIC XLR", { (int) jx - 22, b - 11, 44, 9 }, theme::labelFont (5.4f), hoverSocket == "mic");
    }

    // BRIDGES
    budget.take (10.0f);
    {
        const auto [bx, bw] = budget.take (74.0f);
        bridgesRect = { bx, y + 5.0f, bw, rh };
        // Eight pixels on either side are kept for the screws, so 74 gives a shell of 58. At 16 or
        // less only the caption is drawn.
        const float L = bw - 16.0f, left = bx + 8.0f;
        if (L > 0.0f)
        {
            juce::Path shell;
            shell.startNewSubPath (left, cy - 8.0f);
            shell.lineTo (left + L, cy - 8.0f);
            shell.lineTo (left + L - 4.0f, cy + 8.0f);
            shell.lineTo (left + 4.0f, cy + 8.0f);
            shell.closeSubPath();
            g.setColour (juce::Colours::black.withAlpha (0.5f));
            g.fillPath (shell, juce::AffineTransform::translation (0.0f, 1.0f));
            g.setGradientFill (juce::ColourGradient (juce::Colour (0xff7a8196u), left, cy - 8.0f, juce::Colour (0xff353a48u), left,
                                                     cy + 8.0f, false));
            g.fillPath (shell);
            g.setColour (juce::Colour (0xff0f1218u));
            // Thirteen holes above and twelve below make 25. With L = 58 they stand 44 / 12 = 3.67
            // apart, and the lower row's shift of 1.8 puts it about halfway between the upper
            // ones.
            for (int i = 0; i <= 12; ++i)
                g.fillEllipse (left + 7.0f + (float) i * (L - 14.0f) / 12.0f, cy - 4.5f, 1.8f, 1.8f);
            for (int i = 0; i <= 11; ++i)
                g.fillEllipse (left + 7.0f + (float) i * (L - 14.0f) / 12.0f + 1.8f, cy + 1.5f, 1.8f, 1.8f);
            theme::drawScrew (g, 5, left - 5.0f, cy, 2.2f);
            theme::drawScrew (g, 6, left + L + 5.0f, cy, 2.2f);
        }
        caption ("BRIDGES DB25", { (int) bx, b - 11, (int) bw, 9 }, theme::labelFont (7.0f), hoverSocket == "bridges");
    }

    // SYNC
    budget.take (10.0f);
    const int s = syncMode ? syncMode() : 0;
    {
        const auto [sx, sw] = budget.take (120.0f);
        syncRect = { sx, y + 5.0f, sw, rh };
        const float kw = std::min (sw, 30.0f);
        if (kw > 0.0f)
        {
            // Centres the 26-pixel knob in its slot. A slot cut to 20 gives -3, so the knob
            // reaches past both sides.
            const float o = kw == 30.0f ? 2.0f : (kw - 26.0f) / 2.0f;
            theme::drawKnob (g, { sx + o, y + 5.0f + (rh - 26.0f) / 2.0f, 26.0f, 26.0f }, (float) s * 0.5f, 1.0f, theme::accent,
                             false, juce::Colours::transparentBlack);
        }
        float lampLeft = sw - kw;
        float cx0 = sx + kw;
        const char* names[] = { "INT", "LINK", "CLK" };
        const juce::Colour colours[] = { theme::accent, theme::green, theme::orange };
        for (int i = 0; i < 3; ++i)
        {
            // At full width each lamp gets (120 - 30) / 3 = 30. The running rest keeps the three
            // together within the section.
            const float cw = std::max (0.0f, std::min (lampLeft, (sw - kw) / 3.0f));
            lampLeft -= cw;
            theme::drawLed (g, colours[i], i == s, cx0 + cw / 2.0f, cy - 7.0f, 2.2f);
            g.setColour (i == s ? theme::text : theme::textFaint);
            g.setFont (theme::labelFont (7.0f));
            g.drawText (names[i], juce::Rectangle<int> (juce::roundToInt (cx0), juce::roundToInt (cy - 1.0f), juce::roundToInt (cw), 12),
                        juce::Justification::centred, true);
            cx0 += cw;
        }
        caption ("SYNC", { (int) sx, b - 11, (int) sw, 9 }, theme::labelFont (5.4f), hoverSocket == "sync");
    }

    // LINK
    const auto [gx, gw] = budget.take (8.0f);
    // With 266 taken before it and 32 for the ends, LINK appears only when the component is wider
    // than 266 + 32 + 40 = 338.
    linkShown = budget.left > 40.0f;
    if (linkShown)
    {
        const float lx = gx + gw, r = budget.left;
        const int p = linkPeers ? linkPeers() : -1;
        theme::drawLed (g, theme::green, p >= 0, lx + 8.0f, cy - 3.0f, 2.6f);
        g.setColour (p >= 0 ? theme::text : theme::textFaint);
        g.setFont (theme::monoFont (8.0f));
        // A count of 0 is still a link that is on: it reads "0 peers" with the lamp lit, while a
        // negative count reads "--".
        const juce::String t = p < 0 ? juce::String ("--") : juce::String (p) + (p == 1 ? " peer" : " peers");
        g.drawText (t, juce::Rectangle<int> (juce::roundToInt (lx + 16.0f), juce::roundToInt (cy - 9.0f),
                                             juce::roundToInt (std::max (0.0f, r - 16.0f)), 12),
                    juce::Justification::centredLeft, true);
        caption ("LINK", { (int) lx, b - 11, (int) r, 9 }, theme::labelFont (5.4f), false, juce::Justification::centredLeft);
    }
}
} // namespace header

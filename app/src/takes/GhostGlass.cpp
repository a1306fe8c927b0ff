/*
 * Draws glass panes over lane rectangles and a short flash when a take is accepted or kept out.
 * The two run independently: live panes follow phase and panes, while a flash runs on its own copy
 * of the rectangles, so it can outlast them. tick() only decides which areas to repaint and when
 * to hide; paint() works every animation value out afresh from the clock. The timing limits in
 * tick() and paint() therefore have to agree, or an animation stops part-way. In snapshot mode the
 * clock-driven effects are replaced by fixed values, which makes the picture repeatable.
 */
#include "takes/GhostGlass.h"
#include "base/SnapshotSwitch.h"
#include "theme/Painters.h"
#include "theme/Palette.h"
#include "theme/UiClock.h"
#include <cmath>

GhostGlass::GhostGlass()
{
    // The glass covers the lanes, so clicks must fall through to what lies beneath.
    setInterceptsMouseClicks (false, false);
    setAlwaysOnTop (true);
}

juce::Colour GhostGlass::colourOf (int stage)
{
    if (stage == 1)
        return theme::violet;
    if (stage == 3)
        return theme::green;
    // Stage 2 lands here, and so does 0 or any unknown value.
    return theme::accent;
}

void GhostGlass::show (bool accepted)
{
    if (mivodaw::base::snapshotSwitchOn() || ! animate || panes.empty())
        return;
    // A copy, so the flash keeps its rectangles even if panes is refilled or emptied while it
    // runs. A second call during a flash restarts it with the new verdict.
    verdictPanes = panes;
    verdictAccepted = accepted;
    verdictStartMs = theme::nowMs();
    verdictDurationMs = accepted ? 470 : 380;
    setVisible (true);
    toFront (false);
    repaint();
}

void GhostGlass::tick()
{
    // Set before the visibility check, so a hidden glass still becomes ready for show().
    animate = true;
    if (! isVisible())
        return;
    if (verdictPanes.empty() && phase == 0)
    {
        setVisible (false);
        return;
    }
    const auto now = theme::nowMs();
    if (! verdictPanes.empty())
    {
        if (now - verdictStartMs < (juce::uint32) juce::jmax (0, verdictDurationMs))
        {
            // The pink pane sinks up to 6 px below its lane, so the margin must cover that plus
            // the stroke; a smaller one would leave trails.
            for (auto p : verdictPanes)
                repaint (p.expanded (10));
        }
        else
        {
            verdictPanes.clear();
            if (phase == 0 || panes.empty())
            {
                setVisible (false);
                return;
            }
            // A full repaint wipes the last flash frame while the live panes stay up.
            repaint();
        }
    }
    // Matches the 220 ms colour fade in paint(). During it all panes repaint; afterwards only
    // those still zooming in do.
    if (! mivodaw::base::snapshotSwitchOn() && now - phaseChangedAtMs < 220u)
    {
        for (auto p : panes)
            repaint (p.expanded (2));
        return;
    }
    for (size_t i = 0; i < panes.size(); ++i)
    {
        // A pane without a name has no arrival time, so it never zooms.
        if ((int) i >= paneNames.size())
            break;
        auto it = arrivedAt.find (paneNames[(int) i]);
        if (it != arrivedAt.end() && now - it->second <= 200u)
            repaint (panes[i].expanded (2));
    }
}

void GhostGlass::paint (juce::Graphics& g)
{
    const auto now = theme::nowMs();
    if (! verdictPanes.empty())
    {
        // The divisor is at least 1, so a zero duration cannot divide by zero.
        const float p = std::min (1.0f, (float) (now - verdictStartMs) / (float) juce::jmax (1, verdictDurationMs));
        paintVerdict (g, p);
    }
    if (phase == 0)
        return;

    const bool snap = mivodaw::base::snapshotSwitchOn();
    const bool live = animate && ! snap;
    float breath = 0.5f;
    // Swings between 0 and 1 every 1600 ms: 1 at 400 ms into a cycle, 0 at 1200 ms. Without
    // animation it rests at 0.5.
    if (live)
        breath = 0.5f + 0.5f * std::sin ((float) now * juce::MathConstants<float>::twoPi / 1600.0f);
    float e = 1.0f;
    if (live)
    {
        const float h = (float) (now - phaseChangedAtMs) / 220.0f;
        // Smoothstep easing, slow at both ends: 55 ms gives h = 0.25 and e of about 0.16, 110 ms
        // gives 0.5.
        e = h > 1.0f ? 1.0f : h * h * (3.0f - 2.0f * h);
    }
    // Coming from phase 0 there is no earlier colour, so the new one is used at once.
    const auto col = colourOf (previousPhase != 0 ? previousPhase : phase).interpolatedWith (colourOf (phase), e);
    // Strength of the glass filling. It fades out on entering phase 3 and back in on leaving it,
    // so an auditioned lane ends up with only its outline and tab. From 2 to 3 after 110 ms it is
    // 0.5.
    float glow = 1.0f;
    if (previousPhase == 3 && phase == 3)
        glow = 0.0f;
    else if (phase == 3)
        glow = 1.0f - e;
    else if (previousPhase == 3)
        glow = e;

    for (size_t i = 0; i < panes.size(); ++i)
    {
        const auto pane = panes[i];
        const float w2 = (float) pane.getWidth() - 2.0f, h2 = (float) pane.getHeight() - 2.0f;
        if (w2 <= 0.0f || h2 <= 0.0f)
            continue;
        juce::Rectangle<float> R ((float) pane.getX() + 1.0f, (float) pane.getY() + 1.0f, w2, h2);
        bool layer = false;
        if (live && (int) i < paneNames.size())
        {
            auto it = arrivedAt.find (paneNames[(int) i]);
            if (it != arrivedAt.end())
            {
                const float t = (float) (now - it->second) / 200.0f;
                if (t <= 1.0f)
                {
                    // The arriving pane grows from a 3 px inset while fading in: at 100 ms s is
                    // 0.5, so the inset is 1.5 px and the opacity half. From 0.995 on it is drawn
                    // as finished, which spares the layer.
                    const float s = t * t * (3.0f - 2.0f * t);
                    if (s < 0.995f)
                    {
                        const float d = 3.0f * (1.0f - s);
                        R = { (float) pane.getX() + 1.0f + d, (float) pane.getY() + 1.0f + d,
                              std::max (0.0f, w2 - 2.0f * d), std::max (0.0f, h2 - 2.0f * d) };
                        g.beginTransparencyLayer (s);
                        layer = true;
                    }
                }
            }
        }

        if (glow > 0.001f)
        {
            g.setColour (juce::Colours::white.withAlpha (0.037f * glow));
            g.fillRoundedRectangle (R, 7.0f);
            g.setColour (col.withAlpha (0.05f * glow));
            g.fillRoundedRectangle (R, 7.0f);
            // The top highlight takes 35% of the height but at most 16 px: a 30 px pane gets 10.5.
            const float gh = juce::jlimit (0.0f, 16.0f, R.getHeight() * 0.35f);
            g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.07f * glow), R.getX(), R.getY(),
                                                     juce::Colours::white.withAlpha (0.0f), R.getX(), R.getY() + gh, false));
            g.fillRoundedRectangle (R.withHeight (gh), 7.0f);
        }
        g.setColour (col.withAlpha (0.26f + 0.26f * breath));
        g.drawRoundedRectangle (R, 7.0f, 1.5f);

        if (R.getWidth() > 60.0f && R.getHeight() > 20.0f)
        {
            const juce::Rectangle<float> T (R.getRight() - 24.0f, R.getY() + 1.0f, 23.0f, 15.0f);
            juce::Path tab;
            // Only the top right and bottom left corners are round, so the tab nestles into the
            // pane's own top right corner.
            tab.addRoundedRectangle (T.getX(), T.getY(), 23.0f, 15.0f, 6.0f, 6.0f, false, true, true, false);
            g.setColour (col.withAlpha (0.22f + 0.12f * breath));
            g.fillPath (tab);
            g.setColour (col.withAlpha (0.55f));
            g.strokePath (tab, juce::PathStrokeType (1.0f));
            const float cx = T.getX() + 11.5f, cy = T.getY() + 7.5f;
            juce::Path star;
            star.startNewSubPath (cx, cy - 7.0f);
            // The control points sit close to the centre, which pulls the sides inward into a
            // four-pointed star.
            star.quadraticTo (cx + 0.896f, cy - 0.896f, cx + 7.0f, cy);
            star.quadraticTo (cx + 0.896f, cy + 0.896f, cx, cy + 7.0f);
            star.quadraticTo (cx - 0.896f, cy + 0.896f, cx - 7.0f, cy);
            star.quadraticTo (cx - 0.896f, cy - 0.896f, cx, cy - 7.0f);
            star.closeSubPath();
            g.setColour (col.withAlpha (0.35f + 0.3f * breath));
            g.fillPath (star);
            theme::fillSparkle (g, juce::Colours::white.withAlpha (0.92f), { T.getX() + 7.0f, T.getY() + 3.0f, 9.0f, 9.0f });
        }
        // Each opened layer must be closed before the next pane; the size checks above do not skip
        // this.
        if (layer)
            g.endTransparencyLayer();
    }
}

void GhostGlass::paintVerdict (juce::Graphics& g, float p)
{
    // p runs from 0 to 1 and k fades the colours out against it.
    const float k = 1.0f - p;
    for (auto pane : verdictPanes)
    {
        const float w2 = (float) pane.getWidth() - 2.0f, h2 = (float) pane.getHeight() - 2.0f;
        if (w2 <= 0.0f || h2 <= 0.0f)
            continue;
        const float X = (float) pane.getX() + 1.0f, Y = (float) pane.getY() + 1.0f;
        if (verdictAccepted)
        {
            const auto c = theme::green;
            g.setColour (c.withAlpha (0.16f * k));
            g.fillRoundedRectangle (X, Y, w2, h2, 7.0f);
            g.setColour (c.withAlpha (0.8f * k));
            g.drawRoundedRectangle (X, Y, w2, h2, 7.0f, 1.5f);
            const float s = std::sin (p * juce::MathConstants<float>::pi);
            // The 48 px band is centred on X + p * w2, so its middle travels from the left edge to
            // the right. Its brightness follows a half sine, zero at both ends and strongest
            // midway.
            const float sx = p * w2 + X - 24.0f;
            juce::ColourGradient sweep (c.withAlpha (0.0f), sx, Y + 0.5f * h2, c.withAlpha (0.0f), sx + 48.0f, Y + 0.5f * h2, false);
            sweep.addColour (0.5, juce::Colours::white.withAlpha (juce::jlimit (0.0f, 1.0f, 0.55f * s)));
            // Restores the clip at the end of this block, so the next pane is not cut to this one.
            juce::Graphics::ScopedSaveState state (g);
            g.reduceClipRegion (juce::Rectangle<int>::leftTopRightBottom ((int) X, (int) Y, (int) (X + w2), (int) (Y + h2)));
            g.setGradientFill (sweep);
            g.fillRect (sx, Y, 48.0f, h2);
        }
        else
        {
            const auto c = theme::pink;
            // Each side loses up to 16% of the shorter edge. For 200 x 50 at p = 0.5, f is 4: the
            // pane is 192 x 42 and has sunk a further 3 px.
            const float f = std::min (w2, h2) * p * 0.16f;
            const juce::Rectangle<float> R (X + f, Y + f + 6.0f * p, std::max (0.0f, w2 - 2.0f * f), std::max (0.0f, h2 - 2.0f * f));
            g.setColour (c.withAlpha (0.15f * k));
            g.fillRoundedRectangle (R, 7.0f);
            g.setColour (c.withAlpha (0.6f * k));
            g.drawRoundedRectangle (R, 7.0f, 1.4f);
        }
    }
}

#include "mixer/PatchField.h"
#include "mixer/CablePath.h"
#include "mixer/PortSprites.h"
#include <cmath>
#include <cstdlib>
#include <map>

namespace
{
bool drawn (const PatchCable& c) { return c.from.getDistanceFrom (c.to) >= 8.0f; }

float swayOf (const PatchCable& c, float t) { return std::sin (0.7f * t + c.seed) + 0.9f * c.wobble * std::sin (c.seed + 4.6f * t); }

juce::PathStrokeType stroke (float width) { return { width, juce::PathStrokeType::mitered, juce::PathStrokeType::rounded }; }
} // namespace

void PatchField::setCables (std::vector<PatchCable> next)
{
    // The first current cable of each key.
    std::map<juce::String, const PatchCable*> byKey;
    for (const auto& o : cables)
        byKey.emplace (o.key, &o);
    for (auto& c : next)
    {
        c.seed = (float) (std::llabs ((long long) c.key.hashCode()) % 628) * 0.01f;
        const auto found = byKey.find (c.key);
        if (found == byKey.end())
        {
            c.wobble = 8.0f; // newly plugged: it swings
            continue;
        }
        const auto* old = found->second;
        c.wobble = old->wobble;
        if (old->from.getDistanceFrom (c.from) > 14.0f || old->to.getDistanceFrom (c.to) > 14.0f)
            c.wobble = std::max (c.wobble, 5.0f);
    }
    const bool cleared = next.empty() && ! cables.empty();
    cables = std::move (next);
    if (cleared)
        repaint();
}

juce::Point<float> PatchField::hangPoint (const PatchCable& c, float t)
{
    const auto P = c.from + c.fromDir * 24.0f, Q = c.to + c.toDir * 24.0f;
    const float hang = std::min (0.12f * std::abs (c.to.x - c.from.x) + 8.0f + 0.025f * std::abs (c.to.y - c.from.y), 46.0f);
    const float bottom = std::max (P.y, Q.y) + std::max (hang * c.slack + 0.4f * std::sin (0.8f * t + c.seed), 2.0f);
    const float f = P.y > Q.y ? 0.42f : 0.58f;
    return { P.x + (Q.x - P.x) * f + swayOf (c, t), bottom };
}

juce::Path PatchField::cablePath (const PatchCable& c) const
{
    if (! c.waypoints.empty())
        return mivodaw::mixer::makeCablePath (c.waypoints, c.from, c.fromDir, c.to, c.toDir, 24.0f, swayOf (c, phase));
    const auto P = c.from + c.fromDir * 24.0f, Q = c.to + c.toDir * 24.0f;
    const auto low = hangPoint (c, phase);
    juce::Path path;
    path.startNewSubPath (c.from);
    path.lineTo (P);
    path.cubicTo (P + c.fromDir * 26.4f, { low.x - 0.45f * (low.x - P.x), low.y }, low);
    path.cubicTo ({ low.x + 0.45f * (Q.x - low.x), low.y }, Q + c.toDir * 26.4f, Q);
    path.lineTo (c.to);
    return path;
}

void PatchField::drawCable (juce::Graphics& g, const juce::Path& path, juce::Colour colour, bool thin)
{
    const float W = thin ? 3.4f : 6.2f, k = thin ? 0.55f : 1.0f;
    const auto layer = [&] (float dx, float dy, juce::Colour c, float width) {
        g.setColour (c);
        g.strokePath (path, stroke (width), juce::AffineTransform::translation (dx, dy));
    };
    layer (2.4f, 5.0f, juce::Colours::black.withAlpha (0.1f * k), W + 4.0f);
    layer (1.6f, 3.2f, juce::Colours::black.withAlpha (0.2f * k), W + 1.2f);
    layer (0.0f, 0.0f, juce::Colours::black.withAlpha (0.6f * k), W + 1.7f);
    const auto body = colour.darker (0.3f);
    layer (0.0f, 0.0f, body.withSaturation (std::min (1.0f, body.getSaturation() * 1.06f)).withAlpha (thin ? 0.6f : 0.98f), W);
    layer (0.0f, 0.2f * W, colour.darker (0.85f).withAlpha (0.35f * k), 0.52f * W);
    layer (0.0f, -0.22f * W, colour.brighter (0.42f).withAlpha (thin ? 0.16f : 0.42f), 0.4f * W);
    layer (0.0f, -0.30f * W, juce::Colours::white.withAlpha (thin ? 0.1f : 0.3f), 0.17f * W);
}

void PatchField::paint (juce::Graphics& g)
{
    const auto clip = g.getClipBounds().toFloat();
    for (const auto& c : cables)
    {
        if (! drawn (c))
            continue;
        const auto path = cablePath (c);
        if (! path.getBounds().expanded (12.0f).intersects (clip))
            continue; // what does not show is not drawn
        drawCable (g, path, c.colour, c.thin);
        if (c.flow <= 0.001f)
            continue;
        const float L = path.getLength (juce::AffineTransform(), 0.6f);
        const float W = c.thin ? 3.4f : 6.2f;
        for (int k = 0; k < 2; ++k)
        {
            const float u = phase * c.flow * 0.11f + 0.1f * c.seed + 0.5f * (float) k;
            const float d = (u - std::floor (u)) * L;
            if (d < 34.0f || d > L - 34.0f)
                continue; // never at the jacks
            const auto p1 = path.getPointAlongPath (std::max (d - 8.0f, 0.0f), juce::AffineTransform(), 0.6f);
            const auto p2 = path.getPointAlongPath (std::min (d + 8.0f, L), juce::AffineTransform(), 0.6f);
            g.setColour (c.colour.brighter (0.65f).withAlpha (0.45f));
            g.drawLine ({ p1, p2 }, 0.52f * W);
            g.setColour (juce::Colours::white.withAlpha (0.38f));
            g.drawLine ({ p1.translated (0.0f, -0.16f * W), p2.translated (0.0f, -0.16f * W) }, 0.22f * W);
        }
    }
    for (const auto& c : cables)
    {
        if (! drawn (c) || ! clip.expanded (24.0f).intersects (juce::Rectangle<float> (c.from, c.to)))
            continue;
        mivodaw::mixer::drawPortSprite (g, c.colour, c.thin, c.fromBody, c.from, c.fromDir);
        mivodaw::mixer::drawPortSprite (g, c.colour, c.thin, c.toBody, c.to, c.toDir);
    }
}

/*
 * Turns a sound's name into a colour by searching it for known word fragments, and draws small
 * icons from lines and filled shapes. The two functions share no data: the colour lookup takes
 * free text, while the icon drawing compares its category word exactly and is given its colour by
 * the caller. Icon shapes are placed as fractions of an inset box, so they follow the size of the
 * bounds.
 */
#include "theme/SoundCategories.h"
#include <cmath>
#include <vector>

namespace theme
{
juce::Colour soundCategoryColour (const juce::String& name)
{
    struct Group
    {
        std::vector<const char*> words;
        juce::uint32 colour;
    };
    // The order decides when a name fits several groups. "Bass Drum" meets "drum" before the bass
    // group is reached and gets 0xffe8837b; "Steel Drum" stops one group earlier, at "steel".
    // "clave" has to stand before the shorter "clav", which would match it too.
    static const Group groups[] = {
        { { "fx_", "reverb", "delay", "filter", "saturate", "widen", "pump", "trim", "brickwall", "compress" }, 0xff9aa7ff },
        { { "marimba", "kalimba", "steel", "vibra", "log_", "bell", "glock", "harp", "chime" }, 0xff81c995 },
        { { "kick", "snare", "hat", "clap", "perc", "808", "909", "drum", "shaker", "rim", "cymbal", "tom", "timpani",
            "clave" },
          0xffe8837b },
        { { "bass", "sub", "reese", "wobble" }, 0xffc792ea },
        { { "key", "organ", "rhodes", "clav", "piano", "accordion" }, 0xfff2d97f },
        { { "brass", "sax", "horn", "trumpet" }, 0xfff8b48a },
        { { "lead", "saw", "pluck", "acid", "arp", "flute", "whistle" }, 0xff6cd9d3 },
        { { "pad", "string", "vox", "choir", "drone" }, 0xff7aa2f7 },
    };
    const auto n = name.toLowerCase();
    for (const auto& group : groups)
        for (auto* w : group.words)
            if (n.contains (w))
                return juce::Colour (group.colour);
    return juce::Colour (0xff8fa1b3u);
}

void drawCategoryIcon (juce::Graphics& g, const juce::String& category, juce::Colour colour, juce::Rectangle<float> b)
{
    const float x = b.getX(), y = b.getY(), w = b.getWidth(), h = b.getHeight();
    // The line grows with the width but never gets thinner than 1.1: a 20 wide box gives 2.2, and
    // from 10 down the minimum holds.
    const float s = std::max (0.11f * w, 1.1f);
    const juce::PathStrokeType stroke (s, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    // Inset by half a stroke on each side, so a line running along the edge of the W x H box keeps
    // its full thickness inside the bounds.
    const float x0 = x + s / 2.0f, y0 = y + s / 2.0f;
    const float W = std::max (w - s, 0.0f), H = std::max (h - s, 0.0f);
    const float cx = x0 + W / 2.0f, cy = y0 + H / 2.0f;

    // Strokes a dark copy 0.8 lower first, so the coloured line lies over its own shadow. It
    // leaves the colour at 0.92 alpha, which is why branches that fill afterwards set theirs
    // again.
    auto strokeIt = [&] (const juce::Path& p)
    {
        g.setColour (juce::Colours::black.withAlpha (0.4f));
        g.strokePath (p, stroke, juce::AffineTransform::translation (0.0f, 0.8f));
        g.setColour (colour.withAlpha (0.92f));
        g.strokePath (p, stroke);
    };

    if (category == "drum")
    {
        const float a = 0.08f * W;
        juce::Path p;
        p.addEllipse (x0 + a, y0 + a, W - 2.0f * a, H - 2.0f * a);
        strokeIt (p);
        g.setColour (colour.withAlpha (0.95f));
        g.fillEllipse (cx - 0.13f * W, cy - 0.13f * H, 0.26f * W, 0.26f * H);
    }
    else if (category == "bass")
    {
        juce::Path p;
        p.startNewSubPath (x0, cy);
        // Both control points coincide above the box, yet the curve stays inside: it passes its
        // middle a quarter of the way from control to ends, at 0.25 x 0.5H - 0.75 x 0.05H, about
        // 0.09H below y0.
        p.cubicTo (x0 + 0.25f * W, y0 - 0.05f * H, x0 + 0.25f * W, y0 - 0.05f * H, cx, cy);
        p.cubicTo (x0 + 0.75f * W, y0 + 1.05f * H, x0 + 0.75f * W, y0 + 1.05f * H, x0 + W, cy);
        strokeIt (p);
    }
    else if (category == "keys")
    {
        g.setColour (colour.withAlpha (0.92f));
        // Each key is 0.9 narrower than its third, which leaves the gaps between them; the max
        // keeps the width from going negative in a tiny box.
        for (int i = 0; i < 3; ++i)
            g.fillRoundedRectangle (x0 + (float) i * W / 3.0f + 0.4f, y0 + 0.1f * H, std::max (W / 3.0f - 0.9f, 0.0f),
                                    0.85f * H, 1.0f);
        g.setColour (colour.withAlpha (0.75f));
        // The two short keys lie across the gaps near W/3 and 2W/3, so they must be filled after
        // the long ones.
        g.fillRoundedRectangle (x0 + 0.24f * W, y0 + 0.1f * H, 0.18f * W, 0.48f * H, 0.8f);
        g.fillRoundedRectangle (x0 + 0.6f * W, y0 + 0.1f * H, 0.18f * W, 0.48f * H, 0.8f);
    }
    else if (category == "lead")
    {
        g.setColour (colour.withAlpha (0.92f));
        for (int i = 0; i < 4; ++i)
        {
            // Heights 0.28, 0.5, 0.72 and 0.94 of H, measured up from the bottom edge.
            const float bar = (0.22f * (float) i + 0.28f) * H;
            g.fillRoundedRectangle (x0 + 0.26f * (float) i * W, y0 + H - bar, 0.18f * W, bar, 1.0f);
        }
    }
    else if (category == "pad" || category == "strings")
    {
        juce::Path p;
        for (int i = 0; i < 3; ++i)
        {
            const float yy = y0 + (0.25f * (float) i + 0.3f) * H;
            p.startNewSubPath (x0 + 0.05f * W, yy);
            // A quadratic rises half way to its control point, so each arch peaks 0.16H above its
            // ends; the top one, at 0.3H, reaches 0.14H.
            p.quadraticTo (cx, yy - 0.32f * H, x0 + 0.95f * W, yy);
        }
        strokeIt (p);
        if (category == "strings")
        {
            // Stroked as a path of its own, so the bow's shadow falls on the arches already drawn.
            juce::Path bow;
            bow.startNewSubPath (x0 + 0.15f * W, y0 + H);
            bow.lineTo (x0 + 0.9f * W, y0 + 0.15f * H);
            strokeIt (bow);
        }
    }
    else if (category == "guitar")
    {
        juce::Path p;
        p.addEllipse (x0, cy - 0.2f * H, 0.55f * W, 0.55f * H);
        p.startNewSubPath (x0 + 0.48f * W, cy + 0.02f * H);
        p.lineTo (x0 + W, y0 + 0.1f * H);
        strokeIt (p);
    }
    else if (category == "vocal")
    {
        juce::Path p;
        // The corner radius is half the width, which rounds the ends fully into a capsule.
        p.addRoundedRectangle (cx - 0.16f * W, y0, 0.32f * W, 0.55f * H, 0.16f * W);
        p.startNewSubPath (cx - 0.3f * W, cy + 0.02f * H);
        p.quadraticTo (cx, cy + 0.42f * H, cx + 0.3f * W, cy + 0.02f * H);
        p.startNewSubPath (cx, cy + 0.32f * H);
        p.lineTo (cx, y0 + H);
        strokeIt (p);
    }
    else if (category == "sampler" || category == "audio")
    {
        static constexpr float fractions[] = { 0.35f, 0.7f, 0.95f, 0.55f, 0.3f };
        g.setColour (colour.withAlpha (0.92f));
        for (int i = 0; i < 5; ++i)
        {
            const float bar = fractions[i] * H;
            // Centred on cy, so the bars grow up and down alike.
            g.fillRoundedRectangle (x0 + 0.3f + 0.2f * (float) i * W, cy - bar / 2.0f, 0.14f * W, bar, 0.7f);
        }
    }
    else if (category == "effect" || category == "return")
    {
        juce::Path p;
        p.startNewSubPath (x0, cy + 0.25f * H);
        p.cubicTo (x0 + 0.3f * W, y0 - 0.2f * H, x0 + 0.7f * W, y0 + 1.2f * H, x0 + W, cy - 0.25f * H);
        strokeIt (p);
        g.setColour (colour.withAlpha (0.95f));
        // The end dots are 3.2 across at every icon size; the 1.6 centres them on the curve's ends
        // vertically.
        g.fillEllipse (x0 - 0.5f, cy + 0.25f * H - 1.6f, 3.2f, 3.2f);
        g.fillEllipse (x0 + W - 2.7f, cy - 0.25f * H - 1.6f, 3.2f, 3.2f);
    }
    else if (category == "utility" || category == "master")
    {
        juce::Path p;
        p.startNewSubPath (cx, y0);
        p.lineTo (cx, y0 + H);
        strokeIt (p);
        g.setColour (colour.withAlpha (0.95f));
        g.fillRoundedRectangle (cx - 0.28f * W, cy - 0.12f * H, 0.56f * W, 0.24f * H, 1.0f);
    }
    else
    {
        juce::Path p;
        p.startNewSubPath (x0, cy);
        p.cubicTo (x0 + 0.2f * W, y0, x0 + 0.3f * W, y0, cx, cy);
        p.cubicTo (x0 + 0.7f * W, y0 + H, x0 + 0.8f * W, y0 + H, x0 + W, cy);
        strokeIt (p);
    }
}
} // namespace theme

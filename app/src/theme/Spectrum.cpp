/*
 * Fills the analyser's constant tables and draws 72-band traces. FilledTraceShape splits the work:
 * build turns levels and peaks into outlines, and draw only fills them, so one build can serve
 * many paints with different colours and intensities. Both painters place their points through
 * bandPoint, which makes a filled and a dashed trace line up in the same box.
 */
#include "theme/Spectrum.h"
#include "theme/Fonts.h"
#include <cmath>
#include <cstddef>

namespace mivodaw
{
// The filled trace gets one pointer and finds the peaks at lp + 72, so a member or padding between
// the two arrays would make it draw wrong values.
static_assert (offsetof (SpectrumAnalyser, peaks) == offsetof (SpectrumAnalyser, levels) + sizeof (float) * 72,
               "levels and peaks must form one block");

SpectrumAnalyser::SpectrumAnalyser() : fftBuffer ((size_t) fftSize)
{
    for (int i = 0; i < numBands; ++i)
    {
        levels[i] = 0.0f;
        peaks[i] = 0.0f;
        // Equal ratios, not equal steps: band 0 is 30 Hz, band 71 is 30 x 600 = 18000 Hz, and each
        // band lies about 9.4 percent above the one before.
        bandHz[i] = (float) (30.0 * std::pow (600.0, (double) i / 71.0));
    }
    window[0] = 0.0f;
    for (int i = 1; i < fftSize; ++i)
        window[i] = (float) (0.5 - 0.5 * std::cos (2.0 * juce::MathConstants<double>::pi * i / 2047.0));
}
} // namespace mivodaw

namespace theme
{
namespace
{
juce::Point<float> bandPoint (juce::Rectangle<float> b, int i, float v)
{
    // Divides by 71 so that band 71 lands on the right edge: in a box 142 wide the points are 2
    // apart. Height is flipped because y grows downwards, so 0 lies on the bottom edge and 1 on
    // the top.
    return { b.getX() + (float) i * b.getWidth() / 71.0f, b.getY() + b.getHeight() - b.getHeight() * v };
}
} // namespace

void FilledTraceShape::build (const float* lp, juce::Rectangle<float> b)
{
    // Cleared before the size test, so a refused build leaves no outlines of the previous trace
    // behind.
    area.clear();
    glow.clear();
    line.clear();
    peak.clear();
    bounds = b;
    empty = lp == nullptr || b.getWidth() < 8.0f || b.getHeight() < 4.0f;
    if (empty)
        return;
    const float* levels = lp;
    const float* peaks = lp + 72;
    const float x = b.getX(), y = b.getY(), w = b.getWidth(), h = b.getHeight();

    juce::Path levelLine, peakLine;
    // Starts and ends on the bottom edge, so closing the path runs along the floor and the fill
    // lies under the levels.
    area.startNewSubPath (x, y + h);
    for (int i = 0; i < 72; ++i)
    {
        const auto p = bandPoint (b, i, levels[i]);
        area.lineTo (p);
        if (i == 0)
            levelLine.startNewSubPath (p);
        else
            levelLine.lineTo (p);
        const auto q = bandPoint (b, i, peaks[i]);
        if (i == 0)
            peakLine.startNewSubPath (q);
        else
            peakLine.lineTo (q);
    }
    area.lineTo (x + w, y + h);
    area.closeSubPath();
    juce::PathStrokeType (3.5f).createStrokedPath (glow, levelLine);
    juce::PathStrokeType (1.2f).createStrokedPath (line, levelLine);
    juce::PathStrokeType (0.8f).createStrokedPath (peak, peakLine);
}

void FilledTraceShape::draw (juce::Graphics& g, juce::Colour colour, float intensity) const
{
    if (empty)
        return;
    const float x = bounds.getX(), y = bounds.getY(), h = bounds.getHeight();
    // Clamped after multiplying, so an intensity above 1 saturates: at 2 the gradient runs from
    // 1.0 to 0.12.
    auto a = [intensity] (float v) { return juce::jlimit (0.0f, 1.0f, v * intensity); };
    g.setGradientFill (juce::ColourGradient (colour.withAlpha (a (0.55f)), x, y, colour.withAlpha (a (0.06f)), x, y + h, false));
    g.fillPath (area);
    g.setColour (colour.withAlpha (a (0.25f)));
    g.fillPath (glow);
    g.setColour (colour.brighter (0.35f).withAlpha (a (0.95f)));
    g.fillPath (line);
    g.setColour (juce::Colours::white.withAlpha (a (0.5f)));
    g.fillPath (peak);
}

void drawFilledTrace (const float* lp, juce::Graphics& g, juce::Colour colour, juce::Rectangle<float> b, float intensity)
{
    // Builds the outlines anew on every call; a caller that repaints unchanged bands can keep a
    // FilledTraceShape instead.
    FilledTraceShape shape;
    shape.build (lp, b);
    shape.draw (g, colour, intensity);
}

// Reads 72 levels only, so no peaks need to follow them.
void drawTraceWithLabel (juce::Graphics& g, const float* levels, juce::Colour colour, juce::Rectangle<float> b)
{
    if (levels == nullptr || b.getWidth() < 8.0f || b.getHeight() < 4.0f)
        return;
    juce::Path p;
    for (int i = 0; i < 72; ++i)
    {
        const auto pt = bandPoint (b, i, levels[i]);
        if (i == 0)
            p.startNewSubPath (pt);
        else
            p.lineTo (pt);
    }
    g.setColour (colour.withAlpha (0.28f));
    g.strokePath (p, juce::PathStrokeType (3.2f, juce::PathStrokeType::curved, juce::PathStrokeType::butt));

    juce::Path dashed;
    // Dashes of 4 with gaps of 3; the faint wide stroke beneath stays unbroken and joins them.
    const float pattern[] = { 4.0f, 3.0f };
    juce::PathStrokeType (1.3f, juce::PathStrokeType::curved, juce::PathStrokeType::butt)
        .createDashedStroke (dashed, p, pattern, 2);
    g.setColour (colour.withAlpha (0.95f));
    g.fillPath (dashed);

    g.setFont (fontOf (7.0f, juce::Font::bold));
    // The label box ends 2 short of the right edge: for an edge at 200 it spans 176 to 198.
    g.drawText ("REF", juce::Rectangle<int> ((int) (b.getX() + b.getWidth()) - 24, (int) b.getY(), 22, 9),
                juce::Justification::centredRight, true);
}
} // namespace theme

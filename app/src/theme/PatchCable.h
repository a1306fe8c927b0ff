#pragma once
// One patch cable of the rack's rear: a thick rubber lead hanging under its
// own weight between two points, with a metal plug barrel at each end. The
// lead is shaded per pixel as a round tube (braided jacket, soft shadow)
// once per distinct cable and kept in the sprite store; a cable whose padded
// area is very large is stroked instead. Message thread.
#include <juce_graphics/juce_graphics.h>
#include <cstdint>

namespace theme
{
// How far below its lower end a cable hangs: 0.06 of the height difference,
// slack of the horizontal span, plus 8, kept within 6..120.
float cableSag (juce::Point<float> from, juce::Point<float> to, float slack);

// The hanging curve: a cubic from `from` to `to` with both control points at
// 0.3 and 0.7 of the span, `sag` below the lower end.
juce::Path cablePath (juce::Point<float> from, juce::Point<float> to, float sag);

// The sprite key of one cable at a quantised display scale q (1..127): every
// input of the picture packed in.
std::int64_t patchCableKey (juce::Colour colour, juce::Point<float> from, juce::Point<float> to, float thickness,
                            float slack, int q);

// Padded areas above this many square units are stroked, not rendered.
constexpr float patchCableSpriteLimit = 180000.0f;

void drawPatchCable (juce::Graphics& g, juce::Colour colour, juce::Point<float> from, juce::Point<float> to,
                     float thickness, float slack);

// The resting cable of the wiring pass: the same painter (the colour's alpha
// is the cable's opacity).
inline void drawCable (juce::Graphics& g, juce::Colour colour, juce::Point<float> from, juce::Point<float> to,
                       float thickness, float slack)
{
    drawPatchCable (g, colour, from, to, thickness, slack);
}
} // namespace theme

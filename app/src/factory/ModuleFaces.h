#pragma once
// The small face screens of the rack's modules: what an effect does with its
// settings (a filter response, a compressor's knee, a limiter's ceiling over
// the recent level, a drive curve, a transient envelope, a width wedge, echo
// taps, a reverb decay, a ducking pump) or an instrument's envelope. The
// curve rules are plain functions; the painter reads the parameters through
// a reader (the module's pots first, then the song's entry).
#include "factory/RackUnits.h"
#include "factory/TraceRaster.h"
#include <functional>
#include <vector>

namespace factory::moduleFaces
{
// A parameter by name with a fallback.
using ParamRead = std::function<float (const juce::String& name, float fallback)>;
// A pot of the module by name (ignoring case) as the proportion of its range; none when absent.
using PotProportion = std::function<std::optional<float> (const juce::String& name)>;

// The response in dB of an "eq" face at frequency f by its lower-cased label
// (ms_eq: the mid curve; filter/lowpass; hipass; any other: the DJ filter).
float eqResponseDb (const juce::String& lowerLabel, const ParamRead&, float f);
// The side curve of "ms_eq".
float msSideDb (const ParamRead&, float f);

// The echo taps over two seconds: (time in ms, amplitude), first the dry tap.
std::vector<std::pair<float, float>> echoTaps (float timeMs, float feedback);

// The four segment widths of the envelope face (attack, decay, sustain
// plateau, release) as fractions of the width, and the sustain level.
struct EnvelopeShape
{
    float attack, decay, plateau, release, sustain;
};
EnvelopeShape envelopeShape (const PotProportion&);

// The compressor's output level for an input level (dB).
float kneeOut (float in, float thresh, float ratio, float knee);

// The caption of a face kind ("EQ", "KNEE", ...; "EG" for the envelope and any unknown kind).
juce::String faceCaption (ModuleKind);

// Paints a face into the area.
void paintModuleFace (juce::Graphics&, const Unit&, const Module&, juce::Rectangle<float> area, const ParamRead&,
                      const PotProportion&);

// The glass over a small screen: scanlines (when asked and 22 units high), a
// vignette, a highlight and a dark rim.
void drawScreenGlass (juce::Graphics&, bool scanlines, juce::Rectangle<float> area, float corner);
// One of the glass's layers alone, clipped as drawScreenGlass clips it: 0 the
// scanlines, 1 the vignette, 2 the highlight, 3 the rim. Each baked alone
// into a clear picture and blended in this order, they draw what the glass
// draws, pixel for pixel.
constexpr int screenGlassLayers = 4;
void drawScreenGlassLayer (juce::Graphics&, int layer, bool scanlines, juce::Rectangle<float> area, float corner);

// A screen's graticule: ten columns and `rows` rows of faint lines, the
// brighter centre cross, and (on a screen at least 120 x 40) small ticks
// along the cross, 50 across and `tickRows` down. Nothing under 12 x 8.
void drawGraticule (juce::Graphics&, juce::Colour, juce::Rectangle<float> area, int rows, int tickRows);

// A glowing trace in six segments, the newest brightest, with a head dot.
void drawGlowTrace (juce::Graphics&, const std::vector<juce::Point<float>>& points, juce::Colour, float width);
// The same glow with its six pieces drawn straight into a picture's pixels:
// what the context version draws on a context of the target's scale and
// offset (clipped by its mask), within a level or two, for a fraction of the
// cost, the head's dots too.
void drawGlowTrace (const traceRaster::Target&, const std::vector<juce::Point<float>>& points, juce::Colour, float width);
} // namespace factory::moduleFaces

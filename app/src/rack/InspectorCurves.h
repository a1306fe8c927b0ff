#pragma once
// The small screen of an insert block: what the effect does to the sound,
// drawn from its current values (an EQ's response, a compressor's or gate's
// transfer curve, a limiter's wall over the track's level, a drive curve, a
// transient envelope, a width wedge, echo taps, a reverb tail, a ducking
// envelope, an LFO, a level or phase wave, a VST3 plate, or an envelope).
// Display only: closed-form formulas at 44.1 kHz, every value clamped before
// it reaches a path.
#include "rack/InspectorModel.h"
#include "studio/ParamView.h"
#include <array>

namespace mivodaw::rack
{
struct CurveInputs
{
    const SongFx* entry = nullptr;
    InsertKind kind = InsertKind::plain;
    juce::Colour accent;
    juce::Rectangle<float> screen;
    const std::vector<studio::ParamView>* live = nullptr; // the entry's ranked live parameters
    const std::array<float, 64>* levels = nullptr;        // the track's level ring, dB
    int historyIndex = 0;                                 // its oldest entry
};

// A live parameter's value by name (case ignored), else the stored value
// under exactly that name, else the default.
float curveParam (const CurveInputs&, const juce::String& name, float fallback);
// A live parameter's normalised value by name, else the default as given.
float curveParamNorm (const CurveInputs&, const juce::String& name, float fallback);

// Paints the screen; answers whether it shows the level trace (a wall).
bool drawCurve (juce::Graphics&, const CurveInputs&);
// The caption a screen shows ("EQ", "KNEE", "GATE", "WALL", ...).
juce::String curveCaption (const CurveInputs&);
} // namespace mivodaw::rack

#pragma once
// One paint pass of the roll: the model, the frame it was measured in, the
// bar map, the bound track and the proposal, shared by the painters of the
// layers (RollPaint*.cpp). Internal to the roll's painting.
#include "roll/RollPainter.h"
#include "theme/PaintTiming.h"

namespace mivodaw::roll
{
struct Pass
{
    RollModel& m;
    Frame f;
    BarMap bars;
    const SongTrack* track = nullptr;
    const TrackChanges* proposal = nullptr;
    bool piano = true;
    juce::Rectangle<float> clip; // what this paint may draw: nothing outside is drawn at all

    explicit Pass (RollModel& model)
        : m (model), f (model.frame()), bars (model.song), track (model.boundTrack()), proposal (model.proposalChanges()),
          piano (! model.compact && ! model.drumMode)
    {
    }
    bool shows (juce::Rectangle<float> r) const noexcept { return r.intersects (clip); }
    // The frame again after the first fit changed the rows' height.
    void remeasure()
    {
        f = m.frame();
        clipTo (clip);
    }
    // The note's colour, chance factor and whether it lies in the view.
    // (Against the beats the clip spans, which a partial repaint narrows.)
    bool beatsVisible (const SongNote& n) const { return n.start + n.len >= beatLo && n.start <= beatHi; }
    double beatLo = 0, beatHi = 0;
    // What this paint may draw, and the beats it spans (a few pixels wider).
    void clipTo (juce::Rectangle<float> c)
    {
        clip = c;
        beatLo = std::max (f.scrollBeat, (c.getX() - 16 - (float) f.area.getX()) / f.ppb + f.scrollBeat);
        beatHi = std::min (f.endBeat, (c.getRight() + 16 - (float) f.area.getX()) / f.ppb + f.scrollBeat);
    }
};

// A paint stage timed under its label while MIVODAW_PERF_PAINT is set.
struct Stage
{
    explicit Stage (const char* label) : timer (label) {}
    ~Stage() { theme::notePaintTime (timer); }
    theme::PaintTimer timer;
};

// Layers of the piano and compact layouts.
void paintRowsAndKeys (juce::Graphics&, Pass&);
void paintGridLayers (juce::Graphics&, Pass&);
void paintTimeLabels (juce::Graphics&, Pass&, juce::Rectangle<int> area);
void paintChordNames (juce::Graphics&, Pass&);
void paintNoteLayers (juce::Graphics&, Pass&);
void paintChipLayers (juce::Graphics&, Pass&);
// The drum layouts.
void paintDrumLayout (juce::Graphics&, Pass&);

// The width of a text in a font (theme::textWidth), remembered: the chips'
// and chord names' texts come back on every paint.
float labelWidth (const juce::Font&, const juce::String&);

// A note box limited to a little beyond the view, so a note millions of
// pixels long is drawn as one that ends just off the edge.
juce::Rectangle<float> keptInView (juce::Rectangle<float> r, const Frame& f);
} // namespace mivodaw::roll

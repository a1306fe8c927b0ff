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

    explicit Pass (RollModel& model)
        : m (model), f (model.frame()), bars (model.song), track (model.boundTrack()), proposal (model.proposalChanges()),
          piano (! model.compact && ! model.drumMode)
    {
    }
    // The frame again after the first fit changed the rows' height.
    void remeasure() { f = m.frame(); }
    // The note's colour, chance factor and whether it lies in the view.
    bool beatsVisible (const SongNote& n) const { return n.start + n.len >= f.scrollBeat && n.start <= f.endBeat; }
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

// A note box limited to a little beyond the view, so a note millions of
// pixels long is drawn as one that ends just off the edge.
juce::Rectangle<float> keptInView (juce::Rectangle<float> r, const Frame& f);
} // namespace mivodaw::roll

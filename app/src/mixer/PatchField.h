#pragma once
// The patch field behind the stage: wires from the action rails' cards (and
// from the prompt while a take streams) to the flip panel's strips. Until the
// mixer's work paints it, it keeps the wires the window hands it with their
// motion state, which survives across ticks for a wire whose label stays.
#include <juce_gui_basics/juce_gui_basics.h>
#include <algorithm>
#include <vector>

class PatchField : public juce::Component
{
public:
    PatchField() { setInterceptsMouseClicks (false, false); }

    struct Wire
    {
        juce::Point<float> start, end;
        std::vector<juce::Point<float>> corners;
        juce::Point<float> bend;    // the direction the wire bows
        juce::uint32 colour = 0;    // ARGB
        float highlight = 0.0f;
        bool mark = false;
        juce::String label;         // identifies the wire from tick to tick

        // Motion state, kept by setWires.
        float energy = 0.0f;
        float phase = 0.0f;
    };

    std::vector<Wire> wires;
    float motionPhase = 0.0f;

    // Replaces the wires: a new label starts with energy 8 and a phase from
    // its label; a kept one keeps its motion, and gets energy of at least 5
    // when an end moved more than 14 px.
    void setWires (std::vector<Wire> next)
    {
        for (auto& w : next)
        {
            const auto old = std::find_if (wires.begin(), wires.end(), [&w] (const Wire& o) { return o.label == w.label; });
            if (old == wires.end())
            {
                w.energy = 8.0f;
                w.phase = (float) ((juce::uint64) w.label.hashCode64() % 628u) * 0.01f;
                continue;
            }
            w.energy = old->energy;
            w.phase = old->phase;
            if (old->start.getDistanceFrom (w.start) > 14.0f || old->end.getDistanceFrom (w.end) > 14.0f)
                w.energy = std::max (w.energy, 5.0f);
        }
        wires = std::move (next);
    }

private:
    JUCE_DECLARE_NON_COPYABLE (PatchField)
};

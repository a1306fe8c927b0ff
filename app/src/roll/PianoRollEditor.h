#pragma once
// The piano roll. A stub until the piano-roll issue builds it: it is bound
// to a track (in drum mode for a drum source) and shown over the canvas.
#include "studio/PanelContext.h"
#include <juce_gui_basics/juce_gui_basics.h>

class PianoRollEditor : public juce::Component
{
public:
    explicit PianoRollEditor (mivodaw::studio::PanelContext&);
    ~PianoRollEditor() override;

    int trackIndex = -1;
    int bindMode = 0;
    bool drumMode = false;

    void bindTrack (int track, int mode);

    // The roll's own view: pixels per beat (0: its fit rule) and start beat.
    double pixelsPerBeat = 0.0, viewStartBeat = 0.0;
    // One zoom step by a factor about the middle of the note area (0.02..640).
    void zoomBy (double factor);

    void paint (juce::Graphics&) override;

private:
    mivodaw::studio::PanelContext& context;

    JUCE_DECLARE_NON_COPYABLE (PianoRollEditor)
};

#include "roll/PianoRollEditor.h"
#include "theme/Painters.h"

PianoRollEditor::PianoRollEditor (mivodaw::studio::PanelContext& c) : context (c)
{
    setWantsKeyboardFocus (true);
}

PianoRollEditor::~PianoRollEditor() = default;

void PianoRollEditor::bindTrack (int track, int mode)
{
    trackIndex = track;
    bindMode = mode;
    if (mode == 0)
        boundSong = nullptr; // a song track: the edited song
    repaint();
}

void PianoRollEditor::paint (juce::Graphics& g)
{
    const auto& song = boundSong != nullptr ? *boundSong : context.song();
    const auto name = juce::isPositiveAndBelow (trackIndex, (int) song.tracks.size()) ? song.tracks[(size_t) trackIndex].name : juce::String();
    theme::drawPanelName (g, getLocalBounds(), "PianoRollEditor", name + (drumMode ? " (drums)" : ""));
}

void PianoRollEditor::zoomBy (double factor)
{
    const double old = pixelsPerBeat > 0.0 ? pixelsPerBeat : 16.0;
    const double centre = viewStartBeat + ((double) getWidth() / old) * 0.5;
    pixelsPerBeat = juce::jlimit (0.02, 640.0, old * factor);
    viewStartBeat = centre - old / std::max (pixelsPerBeat, 0.02) * (centre - viewStartBeat);
    repaint();
}

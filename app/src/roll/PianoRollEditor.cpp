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
    repaint();
}

void PianoRollEditor::paint (juce::Graphics& g)
{
    const auto& song = context.song();
    const auto name = juce::isPositiveAndBelow (trackIndex, (int) song.tracks.size()) ? song.tracks[(size_t) trackIndex].name : juce::String();
    theme::drawPanelName (g, getLocalBounds(), "PianoRollEditor", name + (drumMode ? " (drums)" : ""));
}

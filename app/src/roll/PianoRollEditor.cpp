#include "roll/PianoRollEditor.h"
#include "roll/RollPainter.h"

PianoRollEditor::PianoRollEditor() { setWantsKeyboardFocus (true); }

PianoRollEditor::~PianoRollEditor() = default;

mivodaw::roll::Pointer PianoRollEditor::pointerOf (const juce::MouseEvent& e)
{
    const auto& m = e.mods;
    return { e.getPosition(), m.isLeftButtonDown(), m.isRightButtonDown(), m.isShiftDown(),
             m.isCommandDown() || m.isCtrlDown(), m.isAltDown() };
}

void PianoRollEditor::repaintArea (juce::Rectangle<int> area)
{
    if (area.isEmpty())
        repaint();
    else
        repaint (area);
}

void PianoRollEditor::mouseMove (const juce::MouseEvent& e)
{
    setMouseCursor (overEdgeZone (e.getPosition()) ? juce::MouseCursor::LeftRightResizeCursor : juce::MouseCursor::NormalCursor);
}

void PianoRollEditor::mouseDown (const juce::MouseEvent& e) { press (pointerOf (e)); }

void PianoRollEditor::mouseDrag (const juce::MouseEvent& e) { drag (pointerOf (e)); }

void PianoRollEditor::mouseUp (const juce::MouseEvent&) { release(); }

void PianoRollEditor::mouseDoubleClick (const juce::MouseEvent& e) { doubleClick (pointerOf (e)); }

void PianoRollEditor::paint (juce::Graphics& g) { mivodaw::roll::paintRoll (g, *this); }

void PianoRollEditor::paintOverChildren (juce::Graphics& g) { mivodaw::roll::paintPocket (g, *this); }

// Musical typing gets the keys first; the roll's own keys come with its
// note operations.
bool PianoRollEditor::keyPressed (const juce::KeyPress& key) { return onKeyPress && onKeyPress (key); }

bool PianoRollEditor::keyStateChanged (bool isKeyDown)
{
    if (onKeyStateChange && onKeyStateChange())
        return true;
    return juce::Component::keyStateChanged (isKeyDown);
}

void PianoRollEditor::resized() { resizedTo (getWidth(), getHeight()); }

void PianoRollEditor::zoomBy (double factor)
{
    const double old = pixelsPerBeat();
    const auto area = noteArea();
    const double centre = scrollBeat + area.getWidth() / old * 0.5;
    zoom = juce::jlimit (0.02, 640.0, old * factor);
    const double now = pixelsPerBeat();
    scrollBeat = centre - area.getWidth() / now * 0.5;
    updateScrollRange();
    repaint();
}

/*
 * Connects the roll's model to the window: mouse, wheel, key and size events become plain model
 * calls, and what the model asks for comes back as repaints, a popup menu, a delayed timeout or a
 * text box. Work that finishes later, in the menu's callback or a timer, holds a SafePointer and
 * does nothing once the roll is gone. Keyboard focus moves to the menu or the value box and is
 * then taken back, since the roll's own keys act only while it has the focus.
 */
#include "roll/PianoRollEditor.h"
#include "roll/RollPainter.h"
#include "theme/Fonts.h"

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
    // An empty area stands for the whole roll, so a caller with nothing to redraw must not call
    // this.
    if (area.isEmpty())
        repaint();
    else
        repaint (area);
}

void PianoRollEditor::mouseMove (const juce::MouseEvent& e)
{
    // JUCE sends moves only while no button is down, so the cursor picked here stays through a
    // drag.
    setMouseCursor (overEdgeZone (e.getPosition()) ? juce::MouseCursor::LeftRightResizeCursor : juce::MouseCursor::NormalCursor);
}

void PianoRollEditor::mouseDown (const juce::MouseEvent& e) { press (pointerOf (e)); }

void PianoRollEditor::mouseDrag (const juce::MouseEvent& e) { drag (pointerOf (e)); }

void PianoRollEditor::mouseUp (const juce::MouseEvent&) { release(); }

void PianoRollEditor::mouseDoubleClick (const juce::MouseEvent& e) { doubleClick (pointerOf (e)); }

void PianoRollEditor::paint (juce::Graphics& g) { mivodaw::roll::paintRoll (g, *this); }

void PianoRollEditor::paintOverChildren (juce::Graphics& g) { mivodaw::roll::paintPocket (g, *this); }

// Musical typing gets the keys first (the model asks its hook), then the
// roll's own keys.
bool PianoRollEditor::keyPressed (const juce::KeyPress& key) { return handleKey (key); }

void PianoRollEditor::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& w)
{
    const auto& m = e.mods;
    wheel (e.getPosition(), w.deltaX, w.deltaY, m.isShiftDown(), m.isCtrlDown() || m.isCommandDown(), m.isAltDown());
}

void PianoRollEditor::opsMenu (int noteIndex)
{
    auto ops = buildOpsMenu (noteIndex);
    juce::Component::SafePointer<PianoRollEditor> safe (this);
    // The menu answers after this method has returned, and std::function needs a copyable
    // callback: the shared pointer keeps the actions alive without copying them.
    auto actions = std::make_shared<std::vector<std::function<void()>>> (std::move (ops.actions));
    ops.menu.showMenuAsync ({}, [safe, actions] (int chosen)
                           {
                               if (safe != nullptr)
                                   safe->opsMenuClosed (chosen, *actions);
                           });
}

void PianoRollEditor::opsMenuClosed (int chosen, const std::vector<std::function<void()>>& actions)
{
    // An id below firstId wraps to a huge index here, so the range test below must come before any
    // use of it.
    const auto item = (std::size_t) (chosen - OpsMenu::firstId);
    // An action may delete the roll, hence the second look at the pointer before the focus is
    // touched.
    juce::Component::SafePointer<PianoRollEditor> safe (this);
    if (chosen >= OpsMenu::firstId && item < actions.size())
        actions[item]();
    // The roll's keys act again at once (copy, paste ...), chosen or dismissed.
    if (safe != nullptr)
        safe->takeKeysBack (6);
}

void PianoRollEditor::takeKeysBack (int tries)
{
    // The display hands the focus back from the menu's own window a moment
    // after it closes: asked for again until it holds, for a few turns.
    if (! isShowing() || hasKeyboardFocus (false))
        return;
    // Starting from 6 tries, the focus is asked for at most six times with five waits of 50 ms
    // between, about a quarter of a second.
    grabKeyboardFocus();
    if (hasKeyboardFocus (false) || tries <= 1)
        return;
    juce::Component::SafePointer<PianoRollEditor> safe (this);
    juce::Timer::callAfterDelay (50, [safe, tries]
                                 {
                                     if (safe != nullptr)
                                         safe->takeKeysBack (tries - 1);
                                 });
}

void PianoRollEditor::scheduleWheelMessageEnd()
{
    // Each call starts a timer of its own and cancels none, so several calls in a row bring as
    // many timeouts.
    juce::Component::SafePointer<PianoRollEditor> safe (this);
    juce::Timer::callAfterDelay (460, [safe]
                                 {
                                     if (safe != nullptr)
                                         safe->wheelMessageTimeout();
                                 });
}

bool PianoRollEditor::keyStateChanged (bool isKeyDown)
{
    if (onKeyStateChange && onKeyStateChange())
        return true;
    return juce::Component::keyStateChanged (isKeyDown);
}

void PianoRollEditor::resized() { resizedTo (getWidth(), getHeight()); }

void PianoRollEditor::visibilityChanged()
{
    if (onShowChanged)
        onShowChanged();
}

void PianoRollEditor::zoomBy (double factor)
{
    // Steps from the scale in use, not from zoom, which zoomWhileShown may have set to 0. The
    // middle beat stays put: 800 pixels at 40 per beat, scrolled to beat 10, centre on beat 20; at
    // 80 per beat the scroll becomes 15.
    const double old = pixelsPerBeat();
    const auto area = noteArea();
    const double centre = scrollBeat + area.getWidth() / old * 0.5;
    zoom = juce::jlimit (0.02, 640.0, old * factor);
    // Read again because the limits may have cut the step short.
    const double now = pixelsPerBeat();
    scrollBeat = centre - area.getWidth() / now * 0.5;
    updateScrollRange();
    repaint();
}

void PianoRollEditor::openValueEditor (int chip)
{
    const auto text = valueEditorText (chip);
    propEditorChip = chip;
    if (propEditor == nullptr)
    {
        propEditor = std::make_unique<juce::TextEditor> (juce::String());
        propEditor->setFont (theme::uiFont (11));
        propEditor->setJustification (juce::Justification::centred);
        propEditor->onReturnKey = [this] { propReturnAction(); };
        propEditor->onEscapeKey = [this] { propEscapeAction(); };
        // Losing the focus drops the typed text; only return applies it.
        propEditor->onFocusLost = [this]
        {
            propEditor->setVisible (false);
            propEditorChip = -1;
        };
        addChildComponent (*propEditor);
    }
    // The limit guards the array index alone; propEditorChip keeps the number as given.
    const auto r = infoChips[(std::size_t) juce::jlimit (0, 3, chip)].toNearestInt();
    propEditor->setBounds (r.getX() - 6, r.getY() - 2, std::max (0, r.getWidth() + 12), std::max (0, r.getHeight() + 4));
    propEditor->setText (text, false);
    // Shown before the focus is asked for, as a hidden component cannot take it.
    propEditor->setVisible (true);
    propEditor->grabKeyboardFocus();
    propEditor->selectAll();
}

void PianoRollEditor::propReturnAction()
{
    if (propEditor == nullptr)
        return;
    // Applied before closing, which resets the chip to -1.
    if (propEditorChip >= 0)
        applyPropText (propEditorChip, propEditor->getText());
    propEscapeAction();
}

void PianoRollEditor::propEscapeAction()
{
    propEditorChip = -1;
    if (propEditor != nullptr)
        propEditor->setVisible (false);
    if (isShowing())
        grabKeyboardFocus();
}

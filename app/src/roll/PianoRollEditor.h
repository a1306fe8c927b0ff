#pragma once
// The piano roll: one track's notes on a shaded keyboard (or, for a drum
// track, a step sequencer of every drum track), edited by mouse. The roll is
// its plain model (roll/RollModel.h) as a component: it hands its mouse
// events to the model, paints the model (roll/RollPainter.h) and repaints
// what the model asks. The main window shows one as its roll page, bound to
// the edited song; every MIDI card embeds one, compact and read-only, bound
// to the card's own song. Message thread.
#include "roll/RollModel.h"
#include "studio/Listeners.h"

class PianoRollEditor : public juce::Component, public mivodaw::roll::RollModel
{
public:
    PianoRollEditor();
    ~PianoRollEditor() override;

    // The take's version of the roll's track (its notes removed), with the
    // take's tempo and length; the window keeps it while a take is on the stand.
    mivodaw::Song takeReference;
    // What the binding listens to (roll/RollBindings), for the roll's life.
    mivodaw::studio::Connection listening;
    // The chord vote's findings the roll's chord names show (roll/RollBindings).
    mivodaw::studio::Connection chordVoteHeard;
    // The take stand's notices the roll follows (roll/RollFollow).
    mivodaw::studio::Connection standFollow;

    // The value editor over a selection chip (made on first use, hidden
    // between uses): return applies its text to the selected notes, escape
    // and a lost focus close it.
    std::unique_ptr<juce::TextEditor> propEditor;
    void propReturnAction();
    void propEscapeAction();

    // One zoom step by a factor about the middle of the note area (the
    // window's zoom keys while the roll shows).
    void zoomBy (double factor);

    // The pointer state of a mouse event.
    static mivodaw::roll::Pointer pointerOf (const juce::MouseEvent&);

    void mouseMove (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    bool keyPressed (const juce::KeyPress&) override;
    bool keyStateChanged (bool isKeyDown) override;
    void resized() override;
    void visibilityChanged() override;
    // The note-operation menu (ctrl + right-click on a note), shown without
    // blocking; the roll has the keys again once it closes.
    void opsMenu (int noteIndex) override;
    // The menu's close: the chosen item's action (0 or an unknown id: none),
    // then the keys back to the roll.
    void opsMenuClosed (int chosen, const std::vector<std::function<void()>>& actions);
    // Asks for the keyboard focus until it holds (at most `tries` turns 50 ms apart).
    void takeKeysBack (int tries);

protected:
    void repaintArea (juce::Rectangle<int>) override;
    void openValueEditor (int chip) override;
    void scheduleWheelMessageEnd() override;

    JUCE_DECLARE_NON_COPYABLE (PianoRollEditor)
};

#pragma once
// The MIDI card the chat shows for one track of a take: a small hardware
// panel with a status lamp, the track's name, the counts of added and removed
// notes, the change lines as tags, a motion strip for automation lanes, a
// still view of the track's notes with the take's added and removed notes,
// and, once settled, a tick (kept) or a cross (passed). The frame's colour
// follows the refresh mode while the card is live. Clicks on the title and
// the hear button, and the pointer entering or leaving, go to the card's
// actions. Message thread.
#include "studio/TakeCards.h"

class MidiCard : public mivodaw::studio::TakeCardView
{
public:
    MidiCard();
    ~MidiCard() override;

    juce::Rectangle<int> playButton; // written by paint; empty when not drawn
    float pulse = 0.0f;              // animation phase (radians)
    static constexpr juce::uint32 glowMs = 520; // how long a new note's ring lasts

    int rollWidth() const override { return rollArea().getWidth(); }
    void stateChanged() override;

    // The area the notes are drawn in (below the title row and motion strip).
    juce::Rectangle<int> rollArea() const;
    // The status colour: the verdict's, else the mode's.
    juce::Colour statusColour() const;

    // The index among the roll's added notes of the take note under a point
    // (-1: none).
    int addedNoteAt (juce::Point<float>) const;

    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

private:
    // Where the roll draws notes: its note area, the pitch range, the scale.
    struct NoteGeometry
    {
        bool valid = false;
        juce::Rectangle<float> inner;
        int lo = 0, hi = 0;
        double viewStart = 0.0, ppb = 1.0;
        float rowH = 1.5f;
        juce::Rectangle<float> rect (const mivodaw::SongNote&) const;
    };
    NoteGeometry noteGeometry() const;
    void paintHeader (juce::Graphics&, float w, float h);
    void paintMotion (juce::Graphics&, float w);
    void paintNotes (juce::Graphics&);

    JUCE_DECLARE_NON_COPYABLE (MidiCard)
};

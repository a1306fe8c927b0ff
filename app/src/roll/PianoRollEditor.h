#pragma once
// The piano roll. A stub until the piano-roll issue builds it: it is bound
// to a track (in drum mode for a drum source) and shown over the canvas.
#include "roll/RollRows.h"
#include "studio/PanelContext.h"
#include <juce_gui_basics/juce_gui_basics.h>

class PianoRollEditor : public juce::Component
{
public:
    explicit PianoRollEditor (mivodaw::studio::PanelContext&);
    ~PianoRollEditor() override;

    int trackIndex = -1;
    double snapBeats = 0.25; // the grid the notes snap to (0: off)
    int bindMode = 0;
    bool drumMode = false;
    // What opening the roll sets beside the track: the song it is bound to
    // (the edited song, or the one-track preview of a take layer; null: the
    // context's song), the scale from the key and the transport's loop range
    // (beats; -1: none). The take's record of the track is the take stand's
    // `rollDeltaPosition`.
    const mivodaw::Song* boundSong = nullptr;
    bool scaleOn = false;
    int scaleRoot = 0;
    std::array<bool, 12> scaleMask {};
    double loopStart = -1.0, loopEnd = -1.0;

    // Hooks the window fills (each may be empty until then).
    std::vector<mivodaw::SongNote>* noteClipboard = nullptr;
    std::function<void()> onSongEdited;
    std::function<void (int lane)> onLaneChanged;
    std::function<void (const juce::String& note)> onHunkHold; // a take note's index, as text
    std::function<void (int pitch, int velocity)> auditionNote;
    std::function<void()> allNotesOff;
    std::function<bool (const juce::KeyPress&)> keyPressedHook;
    std::function<bool()> keyStateChanged;
    std::function<void()> grooveMenu;
    std::function<void()> pushUndo;
    // The producer's humanize kernel over the roll's notes (track, note
    // indices, a seed): the notes changed, -1 when nothing was done.
    std::function<int (int track, const std::vector<int>& notes, const juce::String& seed)> humanize;
    // After each note operation: its name, how many notes, a detail (may be empty).
    std::function<void (const juce::String& operation, int noteCount, const juce::String& detail)> rollReceipt;
    std::function<void()> afterNoteCopy;

    void bindTrack (int track, int mode);
    // The take's version of the roll's track (its notes removed), with the
    // take's tempo and length: what the roll shows the track against.
    mivodaw::Song takeReference;

    // The take's record of the bound track (its added and removed notes, the
    // ghost notes the roll shows over it); the window finds it, null when
    // there is none or the hook is empty.
    std::function<const mivodaw::TrackChanges*()> changeRecord;
    const mivodaw::TrackChanges* takeRecord() const { return changeRecord ? changeRecord() : nullptr; }

    // The bound track (null when the index is no track of the bound song)
    // and its name (empty then).
    const mivodaw::SongTrack* boundTrack() const;
    juce::String boundTrackName() const;

    // The row list, top row first: the pitch of each row, one per pitch of
    // the bound track's notes and ghost notes; and the row of each pitch
    // (-1: no row). Built again from the song after binding, after an undo or
    // redo replaced it and when the take's record of the track changed.
    std::vector<int> rows;
    mivodaw::roll::PitchRows rowOfPitch = mivodaw::roll::pitchRowTable ({});
    void rebuildRows();
    int rowRebuilds = 0;

    // The take's added notes the user holds back (indexes into the record's
    // added notes): drawn struck through, with a mark on their rows. True
    // (and repainted) when the set changed.
    std::set<size_t> heldBack;
    bool setHeldBack (std::set<size_t> held);

    // The roll's own view: pixels per beat (0: its fit rule) and start beat.
    double pixelsPerBeat = 0.0, viewStartBeat = 0.0;
    // The playhead in song beats (-1: not playing); the window's feed sets it
    // while the roll shows, and a change repaints the roll.
    double playheadBeat = -1.0;
    void setPlayheadBeat (double beat)
    {
        if (beat == playheadBeat)
            return;
        playheadBeat = beat;
        repaint();
    }
    // One zoom step by a factor about the middle of the note area (0.02..640).
    void zoomBy (double factor);

    void paint (juce::Graphics&) override;

    // Where the rows are drawn: the key strip at the left, the notes right of
    // it, the whole song across; a note's box (empty when its pitch has no row).
    juce::Rectangle<float> keyStrip() const;
    juce::Rectangle<float> noteArea() const;
    float rowHeight() const;
    // The scale every note box shares, worked out once for a pass over the notes.
    struct NoteScale
    {
        float left = 0.0f, rowHeight = 0.0f;
        double pixelsPerBeat = 0.0;
    };
    NoteScale noteScale() const;
    juce::Rectangle<float> noteBounds (const mivodaw::SongNote&, const NoteScale&) const;
    juce::Rectangle<float> noteBounds (const mivodaw::SongNote& n) const { return noteBounds (n, noteScale()); }
    // The take's added note under a point (an index into the record's added
    // notes; -1: none). A right-click on one goes to `onHunkHold`.
    int takeNoteAt (juce::Point<float>) const;
    void mouseDown (const juce::MouseEvent&) override;

private:
    mivodaw::studio::PanelContext& context;

    JUCE_DECLARE_NON_COPYABLE (PianoRollEditor)
};

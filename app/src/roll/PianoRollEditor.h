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
    std::function<void (const juce::String& hunk)> onHunkHold;
    std::function<void (int pitch, int velocity)> auditionNote;
    std::function<void()> allNotesOff;
    std::function<bool (const juce::KeyPress&)> keyPressedHook;
    std::function<bool()> keyStateChanged;
    std::function<void()> grooveMenu;
    std::function<void()> pushUndo;
    std::function<void()> humanize;
    // After each note operation: its name, how many notes, a detail (may be empty).
    std::function<void (const juce::String& operation, int noteCount, const juce::String& detail)> rollReceipt;
    std::function<void()> afterNoteCopy;

    void bindTrack (int track, int mode);
    // The take's version of the roll's track (its notes removed), with the
    // take's tempo and length: what the roll shows the track against.
    mivodaw::Song takeReference;

    // Rows, hover and drag built again from the song after it was replaced
    // (an undo or redo); the stub only counts and repaints.
    void rebuildRows()
    {
        ++rowRebuilds;
        repaint();
    }
    int rowRebuilds = 0;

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

private:
    mivodaw::studio::PanelContext& context;

    JUCE_DECLARE_NON_COPYABLE (PianoRollEditor)
};

#pragma once
// Musical typing: while it is on, the letters play notes into the target
// lane's instrument through the engine's live MIDI input, and every note
// played or released lands in the played-notes ring a phrase is captured
// from. The toggle, the key presses (17 note letters, Z/X octave, C/V
// velocity), the releases when keys go up, and the panic that silences every
// note the program can have started. Message thread; the engine hands the
// injected messages to the audio thread.
#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include "studio/PlayedRing.h"
#include <functional>
#include <map>

namespace mivodaw::commands
{
// Where the notes go: the live input of the edit's audio tracks (tracks of
// the song first, in the engine's order). No edit: no tracks.
struct LiveNotes
{
    virtual ~LiveNotes() = default;
    virtual int audioTrackCount() const = 0;
    virtual void inject (int audioTrack, const juce::MidiMessage&) = 0;
    virtual void guideNotesOff (int audioTrack) = 0;
};

class MusicalTyping
{
public:
    bool typingOn = false;
    int typingOctave = 48;   // the note A plays, 12 .. 96
    int typingVelocity = 100; // 12 .. 127
    // Held keys: key code -> (note, audio track it went to).
    std::map<int, std::pair<int, int>> heldTypingKeys;
    // The window's played-notes ring (capture reads it); none: nothing is kept.
    studio::PlayedRing* playedRing = nullptr;

    // What the typing reads of the window.
    LiveNotes* output = nullptr;
    std::function<double()> nowMs;                         // the high-resolution millisecond counter
    std::function<bool (double& songBeat)> transportBeat; // true while playing, with the playhead's song beat
    std::function<void()> repaintKeys;                     // the KEYS button shows held keys

    // The target lane's name ("(no lanes)" without tracks) for the toggle's text.
    // Flips typing; turning it off releases every held key. Returns the status text.
    juce::String toggle (const juce::String& laneName);

    // A key press while typing is on and no shift, ctrl or alt is held; the
    // target track index is the lane's audio track. False when not consumed.
    // `status` receives the octave and velocity texts.
    bool keyPressed (const juce::KeyPress&, int targetTrack, const std::function<void (const juce::String&)>& status);

    // Releases every held key that `isDown` says is up, in key-code order, each
    // with a note-off event in the ring; true when one was released.
    bool releaseKeysUp (const std::function<bool (int keyCode)>& isDown);

    // Releases every held key, then every audio track's guide notes and 16
    // all-notes-off messages. Typing stays as it was. Returns the status text.
    juce::String panic();

    static const juce::String noteLetters; // "awsedftgyhujkolp;"
    static juce::String helpTail();

private:
    // Every held key released (its note off) and forgotten; the KEYS button repaints.
    void releaseAll();
    void release (int keyCode, std::pair<int, int> noteAndTrack);
    void appendEvent (int note, float velocity, bool on);
};

// "C3" for 48 (sharps; middle C, 60, is C4).
juce::String typingNoteName (int note);
} // namespace mivodaw::commands

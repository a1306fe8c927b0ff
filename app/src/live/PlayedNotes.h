#pragma once
// Notes from the MIDI inputs into the played-note history (the capture
// command reads it): a note-off at velocity 0.8, a note-on at its velocity
// kept within 0.05..1. While a live jam runs (and its band has played its
// first phrase), every note-on is also appended to the jam's human-notes file
// as one line, {"start": <beats since the first phrase, 3 decimals>, "len":
// 0.25, "pitch": <note>, "vel": <velocity as received, 2 decimals>}.
// Message thread.
#include "studio/PlayedRing.h"
#include <juce_core/juce_core.h>
#include <functional>

namespace mivodaw::live
{
// Where the transport is when a note is handled: the song beat while it plays.
struct TransportNow
{
    double timeMs = 0.0;
    bool playing = false;
    double songBeat = 0.0;
};

// The history entry of a note from an input.
studio::PlayedEvent playedNoteOff (int note, const TransportNow&);
studio::PlayedEvent playedNoteOn (int note, float velocity, const TransportNow&);

// The live jam's file of what the human played (the jam fills it while it runs).
struct JamNotes
{
    bool running = false;
    juce::File humanFile;            // none: nothing is written
    juce::uint32 firstPhraseMs = 0;  // the band's first phrase (millisecond counter); 0: not yet
    double bpm = 120.0;

    bool wanted() const noexcept { return running && firstPhraseMs > 0 && humanFile != juce::File(); }
};

// One line of the human-notes file (with its line feed).
juce::String humanNoteLine (double startBeats, int pitch, float velocity);
// Appends the note-on's line; false when the file does not open (nothing said).
bool appendHumanNote (const JamNotes&, juce::uint32 nowMs, int pitch, float velocity);
} // namespace mivodaw::live

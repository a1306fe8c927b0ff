#pragma once
// Whether a track is a drum and which one, the key of the score, and how a
// pitch is spelled on a staff (letter, alteration, octave, staff position).
#include "score/ScoreRecords.h"

namespace mivodaw
{
// The drum voice of a track from the words of its name, source reference and
// preset: 0 kick, 1 snare or rim, 2 clap, 3 closed hi-hat, 4 open hi-hat,
// 6 ride, 7 crash and other cymbals, 9 toms and hand drums, 10 floor tom,
// 11 shakers and noise; 12 a pitched track (melodic words win over drum
// words: a "bass drum" is pitched). Voices 5 (pedal hi-hat) and 8 (high tom)
// have a place on the staff though no word leads to them.
int drumVoiceOf (const SongTrack& track);
inline int classifyTrack (const SongTrack& track) { return drumVoiceOf (track); }

// A drum voice's place on a percussion staff and its head (0 normal, 1
// cross, 2 circled cross); every voice above 10 is written like 11.
struct DrumPlace
{
    int position = 9, shape = 1;
};
DrumPlace drumPlaceOf (int voice);

// The key of a key text ("A minor", "F#m", "Eb dorian"); C major, text "C",
// when the text is empty or does not start with a letter A..G.
ScoreKey parseScoreKey (const juce::String& keyText);
inline ScoreKey parseKey (const juce::String& keyText) { return parseScoreKey (keyText); }

// A pitch as written in a key.
struct SpelledPitch
{
    int letter = 0;     // 0..6: C D E F G A B
    int alteration = 0; // -2..2
    int octave = 4;     // MIDI 60 is in octave 4
    int step = 28;      // letter + 7 x octave (middle C 28)
};
SpelledPitch spellPitch (int pitch, int fifths, bool minor, int tonicLetter);

// The key signature's own alteration of a letter.
int keySignatureAlteration (int letter, int fifths);

// Staff positions of diatonic steps: E4 on a treble staff's bottom line, G2 on a bass staff's.
inline int staffPositionOfStep (int step, int clef) { return step - (clef == 1 ? 18 : 30); }
inline int stepOfStaffPosition (int position, int clef) { return position + (clef == 1 ? 18 : 30); }
} // namespace mivodaw

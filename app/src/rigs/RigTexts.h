#pragma once
// The plain texts and rules the song rigs print or judge: the frozen
// transport text of a window captured as if playing, the file name a device
// face is captured under, a lane's and the ghost glass's state lines, the
// drum names of the drum stage and the beat of bar 4 of the audition cycle.
#include "song/Song.h"

class TrackLane;
class GhostGlass;

namespace mivodaw
{
// The beat a window frozen as if playing shows: 35 % into the song, at least beat 4.
double snapAliveBeat (const Song&);

// The transport text of that beat: "<bar>.<beat>.1  |  <m>:<ss.s>" (4/4
// counting, seconds at the song's tempo; a tempo of 1 or less counts as 1).
juce::String snapAliveText (double beat, double bpm);

// The capture file of a device face: "face_" + the name with every character
// other than a letter, a digit, "_", "-" and "." made "_", and no "..", so a
// name taken from the song or a plug-in never reaches outside the folder.
juce::String faceCaptureFileName (const juce::String& faceName);

// One lane's state: "sel=.. lvl=.. bloom=.. dim=t/l.ll ghosts=.. dirty=.. over=.. clip=a..b b=x y w h".
juce::String snapLaneState (const TrackLane*);

// The glass's state: "mode=m/p n=.. flash=.. vis=.. keys=a,b rects=x:y:w:h;.." (four rects at most).
juce::String snapGlassState (const GhostGlass&);

// A drum track by name: its lower-cased name holds one of the drum words.
bool rigIsDrumTrackName (const juce::String& name);

// The General MIDI drum name of a pitch ("(note)" for any other, or none: -1).
juce::String rigGmDrumName (int pitch);

// Song beats to the start of bar 4 through the meter map (16 without one).
double rigBeatOfBar4 (const Song&);
} // namespace mivodaw

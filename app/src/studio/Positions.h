#pragma once
// Positions on the window's time line. The song counts quarter-note beats and
// places its meter changes at bars; the engine's tempo sequence counts beats
// in the unit of the time signature in force (eighths under 6/8) and plays in
// seconds. Every panel that converts between them (ruler, navigator, stage,
// live grid, jog wheel, transport display) goes through these functions, on
// the meter map of the song on show. Plain functions, any thread.
#include "song/Song.h"

namespace mivodaw::studio
{
// Bar position -> song beat, and back (the song's own conversions).
double barsToBeats (const Song&, double bar);
double beatsToBars (const Song&, double songBeat);

// Length of one meter beat at a bar position, in song beats: 4 / den of the
// last meter point at or before the bar (+1e-9); 1 before any point.
double beatUnitAt (const Song&, double bar);

// Song beat -> engine beat (negative positions count as 0), and back.
double songToEngineBeats (const Song&, double songBeat);
double engineToSongBeats (const Song&, double engineBeat);

// The transport display's position line for a transport at `seconds` whose
// playhead is at `songBeat`: bar, beat and sixteenth (from 1), then minutes
// and seconds with one decimal, joined by "  |  " ("1.1.1  |  0:00.0").
juce::String positionText (const Song&, double songBeat, double seconds);
// What that text is made of (bar, beat and sixteenth from 1; minutes and
// the tenths within the minute), and the text made of it.
struct PositionFields
{
    long bar = 0, beat = 0, sixteenth = 0;
    long long minutes = 0, secondTenths = 0;
    bool operator== (const PositionFields&) const = default;
};
PositionFields positionFields (const Song&, double songBeat, double seconds);
juce::String positionText (const PositionFields&);

// The display's second line: the status text, the label's text, or both
// joined by "  -  ".
juce::String displayStatusText (const juce::String& statusText, const juce::String& labelText);
} // namespace mivodaw::studio

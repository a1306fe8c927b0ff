#pragma once
// The plain geometry of one lane: beats to pixels and back, the header's two
// layouts, the clip and note hit tests and the note-box layout the painter
// and the marquee share. Everything is a function of a LaneView (the lane's
// size and zoom) and the track shown, so it is tested without a component.
//
// The gestures split header from body at the fixed column 210 whatever the
// lane's width; the beat area itself starts 4 px right of min(width, 210).
#include "song/Song.h"
#include "song/SongChanges.h"
#include <juce_graphics/juce_graphics.h>
#include <set>
#include <vector>

namespace mivodaw::lanes
{
inline constexpr int headerColumn = 210; // x <= 209 is header for every gesture
inline constexpr int gripHeight = 7;     // the height grip: the header's bottom 7 px
inline constexpr int gripWidth = 10;     // the reorder grip: x <= 9

struct LaneView
{
    int width = 0, height = 0;
    double viewStartBeat = 0.0;
    double pixelsPerBeat = 0.0; // <= 0: the song is fitted into the lane
    double lengthBeats = 16.0;  // the song's length in beats
};

int headerWidth (const LaneView&) noexcept;          // min(width, 210)
double effectivePixelsPerBeat (const LaneView&) noexcept;
float beatToX (const LaneView&, double beat) noexcept;
double xToBeat (const LaneView&, int x) noexcept; // not clamped

bool inHeightGrip (const LaneView&, int x, int y) noexcept;
bool inReorderGrip (const LaneView&, int x, int y) noexcept;

// The header children's bounds and visibility by the lane height.
struct HeaderLayout
{
    juce::Rectangle<int> name, mute, solo, gain, pan;
    bool gainVisible = false, panVisible = false;
};
HeaderLayout headerLayout (int width, int height) noexcept;

// The header's chips are drawn on lanes at least this tall.
inline constexpr int chipsMinHeight = 50;

// The chips' row: 15 px at y 22, between the name and the control row. On a lane
// too low for both rows as they stand, it rises toward the name's bottom and then
// loses height, so chips and controls never share a pixel.
struct ChipRow
{
    int y = 22, height = 15;
};
ChipRow chipRow (int laneHeight) noexcept;

// An audio clip without a length reaches the song end, at least half a beat.
double effectiveClipLength (const SongAudioClip&, double songLengthBeats) noexcept;

// Zones of a clip hit: 1 body (move), 2 left edge (trim the start), 3 right edge.
struct ClipHit
{
    int clip = -1;
    int zone = 0;
};
ClipHit clipAt (const LaneView&, const SongTrack*, int x, int y) noexcept;

// The pitches a lane's rows span: from the lowest to the highest of the track's
// notes and the take's added and removed ones, at least an octave (centred on the
// notes when they span less); an octave from 60 without notes. The painter's rows
// and the note boxes the gestures hit both come from it.
struct PitchSpan
{
    int lowest = 60, span = 12;
};
PitchSpan pitchSpanOf (const SongTrack*, const TrackChanges* changes) noexcept;

// The note boxes: pitch range and rows from the notes taken into account.
struct NoteLayout
{
    int lowest = 60, span = 12;
    int innerHeight = 0; // max(0, h - 8)
    int rowHeight = 8;
    int boxHeight = 14;
};
NoteLayout noteLayout (int laneHeight, const SongTrack*, const TrackChanges* changes);
juce::Rectangle<float> noteBox (const LaneView&, const NoteLayout&, const SongNote&) noexcept;

int noteAt (const LaneView&, const SongTrack*, int x, int y);
bool overSelectedNote (const LaneView&, const SongTrack*, const TrackChanges*, const std::set<size_t>& selected,
                       int x, int y);

// The pitch drawn at a lane-relative y (the inverse of the note layout), 0..127.
int pitchAtY (const NoteLayout&, int y) noexcept;

// A drop over the lanes: the first lane (of the first min(lanes, tracks))
// whose vertical extent holds y (-1 for none), and the beat under x on a
// lane's own view of time, in the window's coordinates: past the lane's
// header (its width up to 210) and 4 px, never below 0.
int laneUnder (const std::vector<juce::Range<int>>& laneSpans, int trackCount, int y);
struct LaneTime
{
    int left = 0, width = 0;
    double pixelsPerBeat = 0.0; // 0: the lane fits its length
    double lengthBeats = 0.0;
    double viewStartBeat = 0.0;
};
double dropBeatAt (int x, const LaneTime&);
} // namespace mivodaw::lanes

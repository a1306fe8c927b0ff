#pragma once
// The plain parts the take-review and history rigs share: the two probes'
// texts (the history panel over the stage and the lanes under it), the
// synthetic render pair the residual and null rigs hand the residual tool,
// the three-track seed song of the cherry-seat rig, and writing a JSON value
// the way the song writer does.
#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>
#include <vector>

namespace mivodaw
{
// "agentMode=<0|1> vis=<0|1> z_ok=<0|1> clearRoom=<0|1> bounds=<x> <y> <w> <h>".
// clearRoom is 1 when the panel and the factory port do not overlap (or
// either has no area); rectangles that only touch do not overlap.
juce::String historyPanelProbeText (bool agentMode, bool panelVisible, bool panelAboveVeil,
                                    juce::Rectangle<int> panel, juce::Rectangle<int> factoryPort);

// One lane (or bus row) as the overflow probe sees it: its bounds, whether
// it shows, and its content: the offset of the slice it paints and that
// slice's height (a negative height: the whole lane).
struct ProbedLane
{
    juce::Rectangle<int> bounds;
    bool visible = false;
    int contentOffset = 0;
    int contentHeight = -1;
};

// "lanes=<n> vis=<n> off=<n> banded=<n> bleed=<n> barbleed=<n> hist=<0|1> scale=<s.ss>".
juce::String laneOverflowProbeText (const std::vector<ProbedLane>& lanes, const std::vector<ProbedLane>& busRows,
                                    juce::Rectangle<int> laneArea, bool historyVisible, float laneScale);

// The render pair: 16 s of a 220 Hz sine at 0.2, 44100 Hz, and in the take
// the same doubled for 12 <= t < 14 s.
constexpr int rigRenderRate = 44100;
constexpr int rigRenderFrames = 705600;
float rigRenderSample (int frame, bool take) noexcept;

// Writes one of the pair (2 channels, 16-bit WAV, no metadata), replacing
// the file; false when it could not be written whole.
bool writeRigRender (const juce::File& file, bool take);

// The cherry-seat rig's seed: a track {"name", "source": {"kind": "faust",
// "id": "pluck"}, "notes": [{"start", "len", "pitch", "vel"}]} and a song
// {"version": 1, "bpm": 120, "lengthBars": 4, "tracks": [A 60, B <pitch>, C 67]}.
juce::var seedTrackVar (const juce::String& name, int pitch);
juce::var seedSongVar (int bPitch);

// A JSON value written as the song writer writes it: several lines, at
// most 15 decimal places, CR LF line ends, replacing the file whole.
bool writeJsonLikeSongWriter (const juce::var& value, const juce::File& file);

// The track names of a song file's "tracks" in order, and the first note's
// pitch of the last track named `name` that has notes (-1 when none).
// False when the file does not read as a JSON object.
bool readSeatOrder (const juce::File& file, const juce::String& name, juce::StringArray& order, int& pitch);
} // namespace mivodaw

#include "song/Song.h"
namespace mivodaw
{
// Appends `count` copies of the track's first note (its chance and origin
// kept), half a beat apart from `startBeat`: length 0.25, pitch 48 + i,
// velocity 0.7. Nothing for a track without notes.
void appendRigNotes (SongTrack& track, double startBeat, int count);
} // namespace mivodaw

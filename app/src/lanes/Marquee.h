#pragma once
// The rubber band across the lanes as plain maths: which notes and audio
// clips a rectangle (window coordinates) covers, and what each lane shows of
// the block afterwards (its clip marks, the two block flags, its lit notes).
#include "lanes/LaneGeometry.h"
#include "studio/Selection.h"

namespace mivodaw::lanes
{
struct MarqueeLane
{
    juce::Rectangle<int> bounds; // in window coordinates
    bool visible = true;
    double viewStartBeat = 0.0, pixelsPerBeat = 0.0, lengthBeats = 16.0;
    const SongTrack* track = nullptr;      // the track the lane draws
    const TrackChanges* changes = nullptr; // the take's changes to it, while a take is pending

    LaneView view() const noexcept { return { bounds.getWidth(), bounds.getHeight(), viewStartBeat, pixelsPerBeat, lengthBeats }; }
};

struct MarqueeResult
{
    std::map<int, studio::NoteIndices> notes;
    std::map<int, studio::ClipIndices> clips;
    int lanesHit = 0;
};

// The song's notes laid out for the steps of one marquee drag: each track's
// starts, ends (start + the length, at least 0.05) and pitches side by side,
// and, when the starts ascend (as songs keep them), the longest note, so a
// step looks only at the notes that can reach its beat span. The steps of a
// drag then read a few bytes per candidate note instead of every note whole.
struct MarqueeNoteIndex
{
    struct Track
    {
        std::vector<double> starts, ends;
        std::vector<int> pitches;
        bool ascending = true;
        double longest = 0.0; // the longest end - start
    };
    std::vector<Track> tracks;
};
MarqueeNoteIndex indexNotesForMarquee (const Song&);

// Replaces nothing itself: the caller stores the result in its Selection.
// Notes and clips are those of `song`'s track i for lane i < min(lanes, tracks).
// With an index of the same song the notes are found through it; a track
// whose note count no longer matches its index is scanned from the song.
// Either way the result is the same.
MarqueeResult marqueeSelect (const std::vector<MarqueeLane>&, const Song& song, juce::Rectangle<int> rect,
                             const MarqueeNoteIndex* index = nullptr);

// The pitch band a one-lane rectangle selects (the band reaches 2 px beyond it).
std::pair<int, int> marqueePitchBand (const MarqueeLane&, juce::Rectangle<int> rect);

// The normalised rectangle of two corners.
juce::Rectangle<int> marqueeRect (juce::Point<int> a, juce::Point<int> b) noexcept;

// What lane i shows of the clip selection.
struct LaneClipMarks
{
    std::set<int> clips;
    bool clipsSelectedElsewhere = false;
    bool mixedSelection = false;
    bool operator== (const LaneClipMarks&) const = default;
};
LaneClipMarks clipMarksFor (const studio::Selection&, int lane);

// Makes a lane's mirror equal to the selection's indices, inserting and
// erasing only where the two differ (a marquee step changes a few notes at
// its edges, not the thousands it covers). True when anything changed.
bool mirrorIndices (std::set<size_t>& mirror, const studio::NoteIndices& wanted);
// The same when the mirror last showed `shown`: only the difference of the
// two sorted lists touches the mirror. A mirror that does not look like
// `shown` (another size or other ends) is compared whole instead.
bool mirrorIndices (std::set<size_t>& mirror, const studio::NoteIndices& shown, const studio::NoteIndices& wanted);
} // namespace mivodaw::lanes

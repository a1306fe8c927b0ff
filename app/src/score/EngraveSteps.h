#pragma once
// The engraving's working records and its two later stages, for the
// engraving's own files: the bar filling (notes cut at bar lines into
// written values with ties, heads, the short-note fill, the rests) and the
// notation marks (accidentals, seconds, beams, stems, onsets, range,
// accents, dynamics, hairpins, the take's crossed heads).
#include "score/ScoreRecords.h"
#include <cstdint>

namespace mivodaw::engrave
{
// One note of a staff after quantisation.
struct PlacedNote
{
    double start = 0.0, end = 0.0;
    int pitch = 60;
    float velocity = 0.8f;
    int track = 0, note = 0;
    int drum = 12; // the drum voice on a drum staff, 12 on a melodic one
    bool marked = false;
};

struct Chord
{
    double start = 0.0, end = 0.0;
    std::vector<PlacedNote> notes;
};

// What the later stages know of one staff.
struct StaffWork
{
    const Song& source;                 // song-note lengths by track and note index
    const std::vector<ScoreBar>& grid;  // the bar grid (start, length, meter)
    std::vector<std::uint8_t> triplets; // one flag per absolute beat
    int fifths = 0, tonic = 0;
    bool minor = false;
    std::vector<Chord> voices[2];
};

// The last grid bar whose start is at most the beat + 1e-6 (0 when none).
int barIndexAt (const std::vector<ScoreBar>& grid, double beat);

// Bars, written notes and rests of the staff (its bars hold the grid's copy).
void fillStaffBars (ScoreStaff&, const StaffWork&);
// The marks, then the take's crossed heads when there are any.
void markStaff (ScoreStaff&, const StaffWork&, const EngraveOptions&);
} // namespace mivodaw::engrave

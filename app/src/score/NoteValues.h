#pragma once
// How a length in beats is written: the note-value tables, the placement
// rules that say whether a note or a rest of a given start and length may be
// one written value at its place in a bar, the recursive splitting of the
// spans that may not, the rest event, the note key of take marks and the
// reader of lyric entries. Pure functions; every comparison of two times
// uses a tolerance of 1e-6 beats.
#include "score/ScoreRecords.h"
#include "song/Song.h"
#include <cstdint>
#include <utility>

namespace mivodaw
{
struct NoteValue
{
    int value = 4; // 1 whole .. 32 thirty-second
    int dots = 0;
};

// The note-value table (4 whole, 3 dotted half, ... 0.125 thirty-second); a
// length it does not hold is written as a plain quarter (found false).
NoteValue plainNoteValue (double length, bool* found = nullptr);
// 1/3 a triplet eighth, 2/3 a triplet quarter, 1/6 a triplet sixteenth.
bool tripletNoteValue (double length, NoteValue& out);
bool isTableLength (double length);

// What the placement rules know of a bar.
struct BarContext
{
    double length = 4.0;
    int numerator = 4, denominator = 4;
    std::vector<double> boundaries; // 0, then the running sums of the beat groups
    std::vector<std::uint8_t> triplets; // one per beat of the bar, from its start

    // The flag of the bar's beat that holds the position (clamped into the list).
    bool tripletAt (double position) const;
    bool fourFour() const noexcept { return numerator == 4 && denominator == 4; }
};
// A bar's context: its own triplet flags are the staff's flags of its beats
// (entries 0 .. ceiling(length), unset beyond the staff's flags).
BarContext barContextOf (const ScoreBar& bar, const std::vector<std::uint8_t>& staffTriplets);

// May a note (or a rest) of start a and length b inside the bar be written
// as one value? The number is a by-product the callers do not use.
struct FitResult
{
    bool fits = false;
    double number = 0.0;
};
FitResult noteFits (const BarContext&, double a, double b);
FitResult restFits (const BarContext&, double a, double b);

// The best point to cut [a, b) at: the first candidate of the highest rank
// on a grid of 1/8 (1/6 on a triplet beat), the middle when there is none.
double bestSplitPoint (const BarContext&, double a, double b);

// The rest event's closure: the voice, the bar, the staff's triplet flags
// (one per absolute beat) and the voice's events.
struct RestSink
{
    int voice = 0;
    const ScoreBar& bar;
    const std::vector<std::uint8_t>& triplets;
    std::vector<ScoreEvent>& events;
};
// Appends one rest at start a (in the bar) of length b.
void scoreAddEvent (const RestSink&, double a, double b);

// Cuts [b, c) into pieces that each fit (the note rule, or the rest rule),
// in time order; splitNote appends (start, length) pairs, splitRest rests.
// The depth starts at 1; past 24 a span is taken whole. The number they
// return is not used by the callers.
double splitNote (const BarContext&, bool restRule, int depth, std::vector<std::pair<double, double>>& out, double b, double c);
double splitRest (const BarContext&, bool restRule, int depth, const RestSink&, double b, double c);

// The note key of the take marks (the take review's note key).
juce::String scoreNoteKey (const SongNote& note);

// Appends {beat, text} for each element of an array value that is an object
// holding both "beat" and "text"; anything else adds nothing.
void readLyricEntries (std::vector<LyricItem>& out, const juce::var& value);
} // namespace mivodaw

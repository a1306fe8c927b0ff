#include "takes/TakeSketch.h"
#include <array>
#include "theme/TrackColour.h"
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace mivodaw::takes
{
TakeSummary summarizeTake (const SongChanges& changes, const Song& song, const Song& take)
{
    TakeSummary s;
    double lo = 1e18, hi = -1e18;
    const auto cover = [&] (const SongNote& n)
    {
        lo = std::min (lo, n.start);
        hi = std::max (hi, n.start + n.len);
    };

    int added = 0, removed = 0, moved = 0, props = 0;
    for (size_t i = 0; i < changes.tracks.size(); ++i)
    {
        const auto& t = changes.tracks[i];
        added += (int) t.added.size();
        removed += (int) t.removed.size();
        moved += (int) t.moved.size();
        props += t.lines.size();
        for (const auto& n : t.added)
            cover (n);
        for (const auto& n : t.removed)
            cover (n);
        for (const auto& m : t.moved)
            cover (m.after);

        if (s.chips.size() >= TakeSummary::maxChips || (t.added.empty() && t.removed.empty() && t.lines.isEmpty()))
            continue;
        // Raw counts: a moved note shows as one added and one removed.
        const SongTrack* track = i < song.tracks.size() ? &song.tracks[i] : i < take.tracks.size() ? &take.tracks[i] : nullptr;
        juce::String label = track != nullptr ? track->name : juce::String ("track");
        if (! t.added.empty())
            label << " +" << (int) t.added.size();
        if (! t.removed.empty())
            label << "/-" << (int) t.removed.size();
        if (! t.lines.isEmpty())
            label << " ~" << t.lines.size();
        s.chips.push_back ({ label, track != nullptr ? trackColour (*track, (int) i) : trackColour (juce::String(), (int) i) });
    }

    for (const auto& section : take.sections)
        s.sections.add (section.name);
    s.added = added - moved;
    s.removed = removed - moved;
    s.moved = moved;
    s.props = props + changes.lines.size();

    if (lo < hi)
    {
        const int first = barIndexAt (take, lo) + 1;
        const int last = barIndexAt (take, hi - 0.001) + 1;
        s.spanStart = lo;
        s.spanEnd = hi;
        s.spanLabel = "b" + juce::String (first) + (last > first ? "-" + juce::String (last) : juce::String());
    }
    return s;
}

bool summaryDiffers (const TakeSummary& s, int added, int removed, int moved, int props, size_t chipCount)
{
    return s.added != added || s.removed != removed || s.moved != moved || s.props != props || s.chips.size() != chipCount;
}

int barIndexAt (const Song& song, double beat)
{
    double pointBar = 0.0, pointBeat = 0.0, beatsPerBar = 4.0;
    for (const auto& p : song.meterMap)
    {
        const double at = song.barToBeat (p.bar);
        if (beat + 1e-9 <= at)
            break;
        pointBar = p.bar;
        pointBeat = at;
        beatsPerBar = p.num * 4.0 / std::max (1, p.den);
    }
    // Whole bars since the point, truncated: a beat just before the point
    // (within 1e-9) stays in the point's bar.
    return (int) (pointBar + std::trunc ((beat - pointBeat) / beatsPerBar));
}

//==============================================================================
namespace
{
// The words are plain ASCII, and in UTF-8 their bytes never occur inside
// another character, so a byte search finds exactly what a text search would.
bool nameHasAny (const char* lowerName, std::initializer_list<const char*> words)
{
    for (const auto* w : words)
        if (std::strstr (lowerName, w) != nullptr)
            return true;
    return false;
}

int bandOf (double hz)
{
    const double x = juce::jlimit (55.0, 12000.0, hz);
    const int band = (int) ((std::log (x) - std::log (55.0)) / std::log (12000.0 / 55.0) * TakeSketch::bands);
    return juce::jlimit (0, TakeSketch::bands - 1, band);
}

// The drawing keeps its cells column by column, 16 to a column: the 14
// bands, a row that takes what is drawn nowhere (a kick's octave) and one
// unused, so a note's cells lie together and no branch picks the rows.
constexpr int rowsPerColumn = 16;
constexpr int nowhereRow = TakeSketch::bands;

// Velocities are summed as whole multiples of 2^-32: whole numbers add
// exactly and to the same total in any order, so a column's onsets can be
// summed apart and added once, and equal notes give exactly equal shares.
constexpr double unitsPerVelocity = 4294967296.0;
using Units = juce::int64;

Units unitsOf (double velocity) { return (Units) (velocity * unitsPerVelocity + 0.5); }

// The velocity within 0.05..1 without a branch (compilers emit max and min
// instructions for this form): random velocities would make a branch guess
// wrong often. 0.05 goes first so that a NaN velocity becomes 0.05.
double clampedVelocity (double velocity)
{
    return std::min (std::max (0.05, velocity), 1.0);
}

// Where a note of one pitch lands on one track: its own row and a second one
// that gets `second` times its velocity.
struct NoteRows
{
    std::uint32_t own = 0, other = nowhereRow;
};

// A pitch's band and its octave's, worked out once per MIDI pitch: the
// logarithms per note would cost more than the rest of the drawing.
struct PitchBands
{
    int own = 0, octave = 0;
};

PitchBands pitchBandsOf (int pitch)
{
    const double hz = 440.0 * std::pow (2.0, (pitch - 69) / 12.0);
    return { bandOf (hz), bandOf (2.0 * hz) };
}

const std::array<PitchBands, 128>& pitchBandTable()
{
    static const auto table = []
    {
        std::array<PitchBands, 128> t {};
        for (int p = 0; p < 128; ++p)
            t[(size_t) p] = pitchBandsOf (p);
        return t;
    }();
    return table;
}

// A track's kind, worked out once from its name, and the rows of every MIDI
// pitch on it.
struct TrackDrawing
{
    bool hat = false, snare = false, kick = false;
    double second = 0.45;
    std::array<NoteRows, 128> rows {};

    explicit TrackDrawing (const juce::String& name)
    {
        const auto lowerName = name.toLowerCase();
        const char* lower = lowerName.toRawUTF8();
        hat = nameHasAny (lower, { "hat", "ride", "crash", "shaker", "cymbal" });
        snare = nameHasAny (lower, { "snare", "clap", "rim" });
        kick = nameHasAny (lower, { "kick", "sub", "808" });
        second = hat ? 0.7 : 0.45;
        const auto& table = pitchBandTable();
        for (size_t p = 0; p < table.size(); ++p)
            rows[p] = rowsOf (table[p]);
    }

    NoteRows rowsOf (PitchBands b) const
    {
        if (hat)
            return { 12, 13 };
        return { (std::uint32_t) (snare ? 9 : kick ? std::min (b.own, 2) : b.own), (std::uint32_t) (kick ? nowhereRow : b.octave) };
    }

    // Below MIDI pitch 0 and above 127 the frequency already lies outside
    // 55 Hz..12 kHz, where the bands are clamped: the end pitches' rows hold.
    NoteRows rowsFor (int pitch) const
    {
        if ((unsigned) pitch > 127u)
            pitch = pitch < 0 ? 0 : 127;
        return rows[(size_t) pitch];
    }
};

// The column of a beat: beat / length x columns truncated, within
// 0..columns-1. A multiplication guesses it and the first beat of each
// column, found once, settles it, so it is exactly the column the division
// gives, without a division per note.
class Columns
{
public:
    Columns (double lengthBeats, int columns)
        : length (lengthBeats), perBeat (columns / lengthBeats), last (columns - 1.0), count (columns), firstBeat ((size_t) columns + 1)
    {
        firstBeat[0] = -std::numeric_limits<double>::infinity();
        firstBeat[(size_t) columns] = std::numeric_limits<double>::infinity();
        for (int k = 1; k < columns; ++k)
            firstBeat[(size_t) k] = firstBeatOf (k);
    }

    int of (double beat) const
    {
        // max (0, x) first: a beat that is not a number lands in column 0.
        int c = (int) std::min (std::max (0.0, beat * perBeat), last);
        c += beat >= firstBeat[(size_t) c + 1] ? 1 : 0;
        c -= beat < firstBeat[(size_t) c] ? 1 : 0;
        return c;
    }

    // Column c holds the beats from start (c) up to, not including, start (c + 1).
    double start (int c) const { return firstBeat[(size_t) c]; }

private:
    double length, perBeat, last;
    int count;
    std::vector<double> firstBeat; // [k]: the smallest beat whose division reaches column k

    double exactly (double beat) const { return beat / length * count; }

    double firstBeatOf (int k) const
    {
        // The division is monotonic in the beat: step a few representable
        // numbers from the guess to the exact edge.
        double x = k * length / count;
        for (int i = 0; i < 64 && exactly (x) >= k; ++i)
            x = std::nextafter (x, -std::numeric_limits<double>::infinity());
        for (int i = 0; i < 64 && exactly (x) < k; ++i)
            x = std::nextafter (x, std::numeric_limits<double>::infinity());
        return x;
    }
};

// How far ahead of the drawing the notes are asked for from memory.
constexpr size_t notesAhead = 32;

// One pass over a track's notes. Notes mostly come sorted by start, so most
// lie in the column of the note before: two comparisons find that, and only
// a note in another column looks its column up. The onsets of a column are
// summed in a register until the notes leave it.
void drawTrack (const SongTrack& track, const Columns& columns, Units* cells, Units* envelope)
{
    const TrackDrawing drawing (track.name);
    // The second row's share in units: scaling by 2^32 is exact, so this is
    // the same as converting second x velocity.
    const double secondUnits = drawing.second * unitsPerVelocity;
    int column = 0;
    double from = columns.start (0), to = columns.start (1);
    Units* columnCells = cells;
    Units onset = 0;

    const SongNote* notes = track.notes.data();
    const size_t count = track.notes.size();
    for (size_t i = 0; i < count; ++i)
    {
        const SongNote& n = notes[i];
        // The notes stream from memory: ask for those a few lines ahead
        // (an address past the end is never read, only hinted).
        __builtin_prefetch (reinterpret_cast<const void*> (reinterpret_cast<std::uintptr_t> (notes + i) + notesAhead * sizeof (SongNote)));
        const double start = n.start;
        if (! (start >= from && start < to))
        {
            envelope[column] += onset;
            onset = 0;
            column = columns.of (start);
            from = columns.start (column);
            to = columns.start (column + 1);
            columnCells = cells + (size_t) column * rowsPerColumn;
        }
        const double v = clampedVelocity (n.vel);
        const Units own = unitsOf (v), other = (Units) (v * secondUnits + 0.5);
        onset += own;

        const auto rows = drawing.rowsFor (n.pitch);
        Units* cell = columnCells;
        cell[rows.own] += own;
        cell[rows.other] += other;

        // A note that reaches into later columns lights them too.
        const double end = start + std::max (n.len, 0.05);
        if (end >= to)
            for (int c = column + 1, last = columns.of (end); c <= last; ++c)
            {
                cell += rowsPerColumn;
                cell[rows.own] += own;
                cell[rows.other] += other;
            }
    }
    envelope[column] += onset;
}
} // namespace

TakeSketch sketchTake (const Song& take, const Song& song, const juce::String& songName)
{
    double length = take.barToBeat (take.lengthBars);
    int columns = 64;
    if (length <= 4.0)
        length = 4.0;
    else
        columns = juce::jlimit (64, 256, (int) std::ceil (length));

    const size_t width = (size_t) columns;
    std::vector<Units> cells (width * rowsPerColumn, 0);
    std::vector<Units> envelope (width, 0);
    const Columns columnOf (length, columns);
    for (const auto& track : take.tracks)
        if (! track.muted)
            drawTrack (track, columnOf, cells.data(), envelope.data());

    Units top = 0, topOnset = 0;
    for (size_t c = 0; c < width; ++c)
        for (size_t b = 0; b < (size_t) TakeSketch::bands; ++b)
            top = std::max (top, cells[c * rowsPerColumn + b]);
    for (auto e : envelope)
        topOnset = std::max (topOnset, e);

    TakeSketch sketch;
    sketch.levels.assign ((size_t) TakeSketch::bands, std::vector<int> (width, 0));
    sketch.onsets.assign (width, 0);
    if (top > 0)
        for (size_t b = 0; b < (size_t) TakeSketch::bands; ++b)
            for (size_t c = 0; c < width; ++c)
                sketch.levels[b][c] = (int) std::round (std::sqrt ((double) cells[c * rowsPerColumn + b] / (double) top) * 9.0);
    if (topOnset > 0)
        for (size_t c = 0; c < width; ++c)
            sketch.onsets[c] = (int) std::round ((double) envelope[c] * 9.0 / (double) topOnset);

    sketch.bpm = take.bpm > 0.0 ? take.bpm : song.bpm > 0.0 ? song.bpm : 120.0;
    sketch.seconds = length * 60.0 / sketch.bpm;
    sketch.title = "TAKE (sketch) - " + songName;
    return sketch;
}
} // namespace mivodaw::takes

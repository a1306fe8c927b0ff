#include "takes/TakeSketch.h"
#include <array>
#include "theme/TrackColour.h"
#include <cmath>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__) && defined(__x86_64__)
#include <emmintrin.h>
#endif
#include <limits>

namespace mivodaw::takes
{
juce::String changedTrackName (const Song& song, const Song& take, size_t i, const char* fallback)
{
    for (const auto* s : { &song, &take })
        if (i < s->tracks.size() && s->tracks[i].name.isNotEmpty())
            return s->tracks[i].name;
    return fallback;
}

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
        juce::String label = changedTrackName (song, take, i, "track");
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

// The drawing keeps its cells column by column, 32 to a column, so a note's
// cells lie together and no branch picks them:
//   0..13   each band's own share (full velocity)
//   14      what is drawn nowhere (a kick's octave)
//   15      the own shares of notes that began in an earlier column: the
//           column's onsets are its own shares (0..13) less these
//   16..29  each band's octave share, summed at full velocity and scaled by
//           0.45 once at the end
//   30      a cymbal's second share, scaled by 0.7 at the end (band 13); 31 unused
// Every note adds the same amount to both its cells, so no note works out a
// second share of its own, and its own cell is always one of 0..13, so no
// note counts its onset apart.
constexpr int cellsPerColumn = 32;
constexpr std::uint32_t nowhereCell = TakeSketch::bands, laterCell = 15, octaveCells = 16, cymbalCell = 30;
constexpr double octaveShare = 0.45, cymbalShare = 0.7;

// Velocities are summed as whole multiples of 2^-32: whole numbers add
// exactly and to the same total in any order, so a column's onsets can be
// summed apart and added once, and equal notes give exactly equal shares.
using Units = juce::int64;

// A double's bits as a whole number. Read from a note in memory, they go
// straight to a whole-number register, without a trip through a
// floating-point one.
juce::int64 bitsOf (const double& x)
{
    juce::int64 bits;
    std::memcpy (&bits, &x, sizeof bits);
    return bits;
}

// A velocity (0.05..1) added to 2^20 lands where the doubles lie exactly
// 2^-32 apart, so the sum's bits less those of 2^20 are the velocity in
// units, rounded to the nearest: one addition in place of a multiplication
// and a conversion. The velocity is first clamped to 0.05..1 without a
// branch (random velocities would make a branch guess wrong often, and left
// to itself the compiler branches here); a NaN velocity becomes 0.05.
struct VelocityUnits
{
    static constexpr double carrierValue = 1048576.0;
    juce::int64 carrierBits = bitsOf (carrierValue);
#if defined(__SSE2__) && defined(__x86_64__)
    __m128d low = _mm_set_sd (0.05), high = _mm_set_sd (1.0), carrier = _mm_set_sd (carrierValue);

    Units of (const double& velocity) const
    {
        // maxsd gives its second operand when either is not a number.
        const auto clamped = _mm_min_sd (_mm_max_sd (_mm_load_sd (&velocity), low), high);
        return _mm_cvtsi128_si64 (_mm_castpd_si128 (_mm_add_sd (clamped, carrier))) - carrierBits;
    }
#else
    Units of (const double& velocity) const { return bitsOf (std::min (std::max (0.05, velocity), 1.0) + carrierValue) - carrierBits; }
#endif
};

// Where a note of one pitch lands on one track: its own cell and its second.
struct NoteCells
{
    std::uint8_t own = 0, second = nowhereCell;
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

// The cells of every MIDI pitch on one kind of track, own and second apart,
// so a note's two cells are two plain loads.
struct KindCells
{
    std::array<std::uint8_t, 128> own {}, second {};
};

// A track's kind, worked out once from its name, and the cells of every MIDI
// pitch on it (one table per kind, made once).
struct TrackDrawing
{
    bool hat = false, snare = false, kick = false;
    const KindCells* cells = nullptr;

    explicit TrackDrawing (const juce::String& name)
    {
        const auto lowerName = name.toLowerCase();
        const char* lower = lowerName.toRawUTF8();
        hat = nameHasAny (lower, { "hat", "ride", "crash", "shaker", "cymbal" });
        snare = nameHasAny (lower, { "snare", "clap", "rim" });
        kick = nameHasAny (lower, { "kick", "sub", "808" });
        cells = &cellsByKind()[(size_t) (hat ? 4 : 0) + (snare ? 2 : 0) + (kick ? 1 : 0)];
    }

    // Below MIDI pitch 0 and above 127 the frequency already lies outside
    // 55 Hz..12 kHz, where the bands are clamped: the end pitches' cells hold.
    static size_t rowOf (int pitch)
    {
        return __builtin_expect ((unsigned) pitch > 127u, 0) ? (pitch < 0 ? 0 : 127) : (size_t) pitch;
    }
    NoteCells cellsFor (int pitch) const { return { cells->own[rowOf (pitch)], cells->second[rowOf (pitch)] }; }

private:
    static NoteCells cellsOf (bool hat, bool snare, bool kick, PitchBands b)
    {
        if (hat)
            return { 12, cymbalCell };
        return { (std::uint8_t) (snare ? 9 : kick ? std::min (b.own, 2) : b.own),
                 (std::uint8_t) (kick ? nowhereCell : octaveCells + (std::uint32_t) b.octave) };
    }

    // [hat x 4 + snare x 2 + kick]: the cells of every pitch for that kind.
    static const std::array<KindCells, 8>& cellsByKind()
    {
        static const auto tables = []
        {
            std::array<KindCells, 8> t {};
            const auto& bands = pitchBandTable();
            for (size_t kind = 0; kind < t.size(); ++kind)
                for (size_t p = 0; p < bands.size(); ++p)
                {
                    const auto lit = cellsOf ((kind & 4) != 0, (kind & 2) != 0, (kind & 1) != 0, bands[p]);
                    t[kind].own[p] = lit.own;
                    t[kind].second[p] = lit.second;
                }
            return t;
        }();
        return tables;
    }
};

// The column of a beat: beat / length x columns truncated, within
// 0..columns-1. A multiplication guesses it and the first beat of each
// column, found once, settles it, so it is exactly the column the division
// gives, without a division per note.
//
// Each column also keeps a quick test for the common note: one that starts
// in it and ends well before its end. For doubles that are not negative the
// order of their bits as whole numbers is the order of their values, so the
// test is three whole-number comparisons: the start's bits within the
// test's from..to, and the length's bits at most `reach`'s (a negative
// length counts as 0.05, no more than `reach`). `to` is the last start
// from which the end, rounded as the drawing rounds it, stays before the
// next column even for a note `reach` long, so a note that passes the test
// lights its own column only. Every other note (negative or not a number,
// late in the column, long) takes the exact steps.
class Columns
{
public:
    Columns (double lengthBeats, int columns)
        : length (lengthBeats), perBeat (columns / lengthBeats), last (columns - 1.0), count (columns),
          reach (std::min (0.5, lengthBeats / columns / 4.0)), firstBeat ((size_t) columns + 1), quick ((size_t) columns)
    {
        firstBeat[0] = -std::numeric_limits<double>::infinity();
        firstBeat[(size_t) columns] = std::numeric_limits<double>::infinity();
        for (int k = 1; k < columns; ++k)
            firstBeat[(size_t) k] = firstBeatOf (k);
        for (int k = 0; k < columns; ++k)
            quick[(size_t) k] = quickTestOf (k);
    }

    int of (double beat) const
    {
        // max (0, x) first: a beat that is not a number lands in column 0.
        // An endless beat (a start near the largest double plus its length)
        // reaches the last column's end, which is endless too: it stays in
        // the last column.
        int c = (int) std::min (std::max (0.0, beat * perBeat), last);
        c += c + 1 < count && beat >= firstBeat[(size_t) c + 1] ? 1 : 0;
        c -= beat < firstBeat[(size_t) c] ? 1 : 0;
        return c;
    }

    // Column c holds the beats from start (c) up to, not including, start (c + 1).
    double start (int c) const { return firstBeat[(size_t) c]; }

    struct QuickTest
    {
        juce::int64 from = 1, to = 0; // start bits within from..to (empty: 1..0)
    };
    const QuickTest& quickTest (int c) const { return quick[(size_t) c]; }
    juce::int64 reachBits() const { return bitsOf (reach); }

private:
    double length, perBeat, last;
    int count;
    double reach;                   // the longest note the quick test passes (beats)
    std::vector<double> firstBeat;  // [k]: the smallest beat whose division reaches column k
    std::vector<QuickTest> quick;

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

    QuickTest quickTestOf (int k) const
    {
        // A note shorter than 0.05 beats lasts 0.05: a shorter reach would
        // pass notes the test cannot vouch for.
        if (! (reach >= 0.05))
            return {};
        const double from = std::max (0.0, start (k)), to = start (k + 1);
        // Rounding is monotonic: when last + reach rounds below `to`, so does
        // any shorter sum. Step down from the guess until it does.
        double lastStart = to - reach;
        for (int i = 0; i < 64 && ! (lastStart + reach < to); ++i)
            lastStart = std::nextafter (lastStart, -std::numeric_limits<double>::infinity());
        if (! (lastStart + reach < to) || ! (lastStart >= from))
            return {};
        return { bitsOf (from), bitsOf (lastStart) };
    }
};

// How far ahead of the drawing the notes are asked for from memory.
constexpr size_t notesAhead = 32;

// The column a track's pass is in, and the exact steps for a note the
// column's quick test does not vouch for.
class TrackPass
{
public:
    TrackPass (const Columns& c, Units* allCells) : columns (c), cells (allCells) { enter (0); }

    Columns::QuickTest quick;
    Units* columnCells = nullptr;

    // Kept apart from the quick notes' loop, so that loop keeps its few
    // values in registers: notes mostly come sorted, so this is mostly the
    // first note of a column or one late in it.
    [[gnu::noinline]] void exactNote (const SongNote& n, Units v, NoteCells lit)
    {
        const double start = n.start;
        if (! (start >= from && start < to))
            enter (columns.of (start));
        Units* cell = columnCells;
        cell[lit.own] += v;
        cell[lit.second] += v;

        // A note that reaches into later columns lights them too, with no
        // onset there.
        const double end = start + std::max (n.len, 0.05);
        if (end >= to)
            for (int c = column + 1, lastColumn = columns.of (end); c <= lastColumn; ++c)
            {
                cell += cellsPerColumn;
                cell[lit.own] += v;
                cell[lit.second] += v;
                cell[laterCell] += v;
            }
    }

private:
    const Columns& columns;
    Units* cells;
    int column = 0;
    double from = 0.0, to = 0.0;

    void enter (int c)
    {
        column = c;
        from = columns.start (c);
        to = columns.start (c + 1);
        quick = columns.quickTest (c);
        columnCells = cells + (size_t) c * cellsPerColumn;
    }
};

// One pass over a track's notes. Most notes pass their column's quick test
// and only add their velocity to two cells; the rest take the exact steps:
// find the column and light the later columns a long note reaches.
void drawTrack (const SongTrack& track, const Columns& columns, Units* cells)
{
    const TrackDrawing drawing (track.name);
    const juce::int64 reachBits = columns.reachBits();
    TrackPass pass (columns, cells);
    auto quick = pass.quick;
    Units* columnCells = pass.columnCells;
    const VelocityUnits units;
    const std::uint8_t* const own = drawing.cells->own.data();
    const std::uint8_t* const second = drawing.cells->second.data();

    const auto draw = [&] (const SongNote& n)
    {
        const Units v = units.of (n.vel);
        const size_t row = TrackDrawing::rowOf (n.pitch);
        const juce::int64 startBits = bitsOf (n.start);
        if (__builtin_expect (startBits >= quick.from && startBits <= quick.to && bitsOf (n.len) <= reachBits, 1))
        {
            columnCells[own[row]] += v;
            columnCells[second[row]] += v;
            return;
        }
        pass.exactNote (n, v, drawing.cellsFor (n.pitch));
        quick = pass.quick;
        columnCells = pass.columnCells;
    };

    // Four notes at a time, with one hint per cache line they span (four
    // notes of 48 bytes fill three lines), not one per note: the notes
    // stream from memory, so ask for those a few lines ahead. An address
    // past the end is never read, only hinted.
    const SongNote* n = track.notes.data();
    const SongNote* const end = n + track.notes.size();
    for (; end - n >= 4; n += 4)
    {
        const auto ahead = reinterpret_cast<std::uintptr_t> (n) + notesAhead * sizeof (SongNote);
        for (std::uintptr_t line = 0; line < 4 * sizeof (SongNote); line += 64)
            __builtin_prefetch (reinterpret_cast<const void*> (ahead + line));
        draw (n[0]);
        draw (n[1]);
        draw (n[2]);
        draw (n[3]);
    }
    for (; n != end; ++n)
        draw (*n);
}

// A band's level in one column, in units: its own share and its scaled
// second shares.
double bandLevel (const Units* column, size_t band)
{
    double level = (double) column[band] + octaveShare * (double) column[octaveCells + band];
    if (band == 13)
        level += cymbalShare * (double) column[cymbalCell];
    return level;
}

// A level of 0..9 rounded half away from zero, as std::round does, without
// a library call per cell: the whole part and the rest of a number this
// small are exact.
int roundedLevel (double level)
{
    const int whole = (int) level;
    return whole + (level - whole >= 0.5 ? 1 : 0);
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
    std::vector<Units> cells (width * cellsPerColumn, 0);
    const Columns columnOf (length, columns);
    for (const auto& track : take.tracks)
        if (! track.muted)
            drawTrack (track, columnOf, cells.data());

    std::vector<Units> envelope (width, 0);
    for (size_t c = 0; c < width; ++c)
    {
        const Units* column = cells.data() + c * cellsPerColumn;
        Units onsets = -column[laterCell];
        for (size_t b = 0; b < (size_t) TakeSketch::bands; ++b)
            onsets += column[b];
        envelope[c] = onsets;
    }

    std::vector<double> levels (width * TakeSketch::bands);
    double top = 0.0;
    Units topOnset = 0;
    for (size_t c = 0; c < width; ++c)
        for (size_t b = 0; b < (size_t) TakeSketch::bands; ++b)
            top = std::max (top, levels[c * TakeSketch::bands + b] = bandLevel (cells.data() + c * cellsPerColumn, b));
    for (auto e : envelope)
        topOnset = std::max (topOnset, e);

    TakeSketch sketch;
    sketch.levels.assign ((size_t) TakeSketch::bands, std::vector<int> (width, 0));
    sketch.onsets.assign (width, 0);
    if (top > 0.0)
        for (size_t b = 0; b < (size_t) TakeSketch::bands; ++b)
            for (size_t c = 0; c < width; ++c)
                sketch.levels[b][c] = roundedLevel (std::sqrt (levels[c * TakeSketch::bands + b] / top) * 9.0);
    if (topOnset > 0)
        for (size_t c = 0; c < width; ++c)
            sketch.onsets[c] = roundedLevel ((double) envelope[c] * 9.0 / (double) topOnset);

    sketch.bpm = take.bpm > 0.0 ? take.bpm : song.bpm > 0.0 ? song.bpm : 120.0;
    sketch.seconds = length * 60.0 / sketch.bpm;
    sketch.title = "TAKE (sketch) - " + songName;
    return sketch;
}
} // namespace mivodaw::takes

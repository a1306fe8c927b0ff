// What a take changes at a glance: the deck's chips, totals and bar span,
// and the take's sketch for the hear strip. Plain functions over songs.
#include "takes/TakeSketch.h"
#include "base/Json.h"
#include "song/SongFile.h"
#include "theme/TrackColour.h"
#include <gtest/gtest.h>
#include <limits>
#include <numeric>

using namespace mivodaw;
using namespace mivodaw::takes;

namespace
{
SongNote note (double start, double len, int pitch = 60, double vel = 0.8)
{
    SongNote n;
    n.start = start;
    n.len = len;
    n.pitch = pitch;
    n.vel = vel;
    return n;
}

SongTrack track (const juce::String& name, std::vector<SongNote> notes = {})
{
    SongTrack t;
    t.id = t.name = name;
    t.notes = std::move (notes);
    return t;
}

Song songWith (std::vector<SongTrack> tracks, double lengthBars = 16)
{
    Song s;
    s.lengthBars = lengthBars;
    s.tracks = std::move (tracks);
    return s;
}

TakeSummary summaryOf (const Song& song, const Song& take)
{
    return summarizeTake (describeSongChanges (song, take), song, take);
}

juce::StringArray labels (const TakeSummary& s)
{
    juce::StringArray out;
    for (const auto& c : s.chips)
        out.add (c.label);
    return out;
}

int total (const TakeSketch& k)
{
    int sum = 0;
    for (const auto& row : k.levels)
        for (int v : row)
            sum += v;
    for (int v : k.onsets)
        sum += v;
    return sum;
}
} // namespace

TEST (TakeSketch, ChipsCountEachChangedTrackUpToEight)
{
    // Nine tracks each gain a note: eight chips, all nine in the totals.
    std::vector<SongTrack> tracks;
    for (int i = 0; i < 9; ++i)
        tracks.push_back (track ("T" + juce::String (i)));
    const auto song = songWith (tracks);
    auto take = song;
    for (auto& t : take.tracks)
        t.notes.push_back (note (4, 1));
    const auto s = summaryOf (song, take);
    ASSERT_EQ (s.chips.size(), 8u);
    EXPECT_EQ (s.chips.front().label, "T0 +1");
    EXPECT_EQ (s.chips.back().label, "T7 +1");
    EXPECT_EQ (s.added, 9);
    EXPECT_EQ (s.chips[3].colour, trackColour (juce::String(), 3));

    // A moved-only track: its chip shows the pairs as added and removed,
    // the totals only as moved.
    const auto bassSong = songWith ({ track ("Bass", { note (0, 1, 40), note (4, 1, 43) }) });
    auto moved = bassSong;
    moved.tracks[0].notes = { note (0.5, 1, 40), note (4.5, 1, 43) };
    const auto m = summaryOf (bassSong, moved);
    EXPECT_EQ (labels (m).joinIntoString ("|"), "Bass +2/-2");
    EXPECT_EQ (m.added, 0);
    EXPECT_EQ (m.removed, 0);
    EXPECT_EQ (m.moved, 2);

    // A property change alone counts a track; a new track is named from the
    // take; song-level changes add to the property total; the sections are
    // the take's.
    auto withColour = songWith ({ track ("Keys"), track ("Pad") });
    withColour.tracks[1].color = "#ff112233";
    auto changed = withColour;
    changed.tracks[0].gainDb = -6;
    changed.tracks[1].notes.push_back (note (0, 1));
    changed.tracks.push_back (track ("Lead", { note (0, 1) }));
    changed.bpm = 128;
    changed.sections = { { "Intro", 0 }, { "Drop", 4 } };
    const auto p = summaryOf (withColour, changed);
    EXPECT_EQ (labels (p).joinIntoString ("|"), "Keys ~1|Pad +1|Lead +1 ~1");
    EXPECT_EQ (p.chips[1].colour, juce::Colour (0xff112233)) << "the song's track colour";
    EXPECT_EQ (p.chips[2].colour, trackColour (juce::String(), 2));
    EXPECT_EQ (p.props, 4) << "Keys' gain, Lead's arrival, the tempo and the sections";
    EXPECT_EQ (p.sections, juce::StringArray ("Intro", "Drop"));

    // A chip is named after the song's track, else the take's, else "track";
    // an empty name counts as none, so no chip shows its counts alone.
    struct Naming
    {
        const char* songName; // nullptr: the song has no such track
        const char* takeName;
        const char* label;
    };
    const std::vector<Naming> namings {
        { "Bass", "Bass", "Bass +1" },
        { "", "", "track +1" },
        { "", "Pad", "Pad +1 ~1" },   // named in the take (the name is a change too)
        { "Bass", "", "Bass +1 ~1" }, // the song's name holds
        { nullptr, "Lead", "Lead +1 ~1" },
        { nullptr, "", "track +1 ~1" },
    };
    for (const auto& c : namings)
    {
        auto before = songWith ({ track ("Keys") });
        if (c.songName != nullptr)
            before.tracks.push_back (track (c.songName));
        auto after = songWith ({ track ("Keys"), track (c.takeName, { note (0, 1) }) });
        const auto named = summaryOf (before, after);
        EXPECT_EQ (labels (named).joinIntoString ("|"), c.label) << (c.songName != nullptr ? c.songName : "(none)") << " / " << c.takeName;
    }
}

TEST (TakeSketch, TheBarSpan)
{
    const auto song = songWith ({ track ("Bass") });
    struct Case
    {
        const char* what;
        std::vector<SongNote> added;
        double start, end;
        juce::String label;
    };
    const std::vector<Case> cases {
        { "all inside bar 3", { note (8, 1), note (10, 1.5) }, 8, 11.5, "b3" },
        { "bar 3 to the downbeat of bar 5", { note (8, 1), note (12, 4) }, 8, 16, "b3-4" },
        { "just past the downbeat", { note (8, 1), note (12, 4.01) }, 8, 16.01, "b3-5" },
        { "a zero-length note places nothing", { note (8, 0) }, -1, -1, "" },
    };
    for (const auto& c : cases)
    {
        auto take = song;
        take.tracks[0].notes = c.added;
        const auto s = summaryOf (song, take);
        EXPECT_EQ (s.spanStart, c.start) << c.what;
        EXPECT_DOUBLE_EQ (s.spanEnd, c.end) << c.what;
        EXPECT_EQ (s.spanLabel, c.label) << c.what;
    }

    // Only settings: nothing placed in time.
    auto tempo = song;
    tempo.bpm = 90;
    const auto s = summaryOf (song, tempo);
    EXPECT_EQ (s.spanStart, -1.0);
    EXPECT_EQ (s.spanEnd, -1.0);
    EXPECT_EQ (s.spanLabel, "");
    EXPECT_TRUE (s.chips.empty());
    EXPECT_GE (s.props, 1);

    // Removed notes and a moved note's new place count too.
    auto base = songWith ({ track ("Bass", { note (20, 1, 40), note (40, 1, 50) }) });
    auto take = base;
    take.tracks[0].notes = { note (40.5, 1, 50) };
    const auto r = summaryOf (base, take);
    EXPECT_EQ (r.spanStart, 20.0);
    EXPECT_EQ (r.spanEnd, 41.5);
    EXPECT_EQ (r.spanLabel, "b6-11");
}

TEST (TakeSketch, BarsFollowTheTakesMeterMap)
{
    Song s;
    s.meterMap = { { 2, 3, 4 } }; // 3/4 from the third bar (beat 8)
    struct Case
    {
        double beat;
        int bar;
    };
    for (const auto& c : std::vector<Case> { { 0, 0 }, { 7.9, 1 }, { 8 - 1e-10, 2 }, { 8 - 1e-6, 1 }, { 8, 2 }, { 10.9, 2 }, { 11, 3 } })
        EXPECT_EQ (barIndexAt (s, c.beat), c.bar) << c.beat;
    EXPECT_EQ (barIndexAt (Song {}, 15.99), 3);

    // The span's label reads the take's bars: changes over beats 8..14 in 3/4.
    auto song = songWith ({ track ("Bass") });
    auto take = song;
    take.meterMap = s.meterMap;
    take.tracks[0].notes = { note (8, 1), note (13, 1) };
    EXPECT_EQ (summaryOf (song, take).spanLabel, "b3-4");
}

TEST (TakeSketch, ASummaryDiffersByItsTotalsAndChipCountOnly)
{
    TakeSummary s;
    s.added = 3;
    s.removed = 1;
    s.moved = 0;
    s.props = 2;
    s.chips = { { "Bass +3/-1", {} } };
    EXPECT_FALSE (summaryDiffers (s, 3, 1, 0, 2, 1)) << "labels are not compared";
    EXPECT_TRUE (summaryDiffers (s, 3, 1, 0, 2, 2));
    EXPECT_TRUE (summaryDiffers (s, 2, 1, 0, 2, 1));
    EXPECT_TRUE (summaryDiffers (s, 3, 0, 0, 2, 1));
    EXPECT_TRUE (summaryDiffers (s, 3, 1, 1, 2, 1));
    EXPECT_TRUE (summaryDiffers (s, 3, 1, 0, 0, 1));
}

TEST (TakeSketch, ColumnsFollowTheTakesLength)
{
    struct Case
    {
        double bars;
        int columns;
        double seconds; // at 120 bpm
    };
    for (const auto& c : std::vector<Case> { { 1, 64, 2 }, { 2, 64, 4 }, { 17, 68, 34 }, { 100, 256, 200 } })
    {
        const auto k = sketchTake (songWith ({}, c.bars), Song {}, "demo");
        EXPECT_EQ (k.columns(), c.columns) << c.bars;
        ASSERT_EQ (k.levels.size(), 14u);
        for (const auto& row : k.levels)
            EXPECT_EQ ((int) row.size(), c.columns) << c.bars;
        EXPECT_DOUBLE_EQ (k.seconds, c.seconds) << c.bars;
        EXPECT_EQ (total (k), 0) << "no notes: all zero";
    }

    // The tempo: the take's, else the song's, else 120; the title names the song.
    auto take = songWith ({}, 4);
    Song song;
    take.bpm = 0;
    song.bpm = 90;
    auto k = sketchTake (take, song, "demo");
    EXPECT_EQ (k.bpm, 90.0);
    EXPECT_DOUBLE_EQ (k.seconds, 16 * 60.0 / 90.0);
    EXPECT_EQ (k.title, "TAKE (sketch) - demo");
    song.bpm = 0;
    EXPECT_EQ (sketchTake (take, song, "demo").bpm, 120.0);
}

TEST (TakeSketch, BandsByTrackKindAndPitch)
{
    // Two bars: 64 columns over 8 beats, 8 columns a beat.
    const auto bandsLit = [] (const SongTrack& t)
    {
        const auto k = sketchTake (songWith ({ t }, 2), Song {}, "x");
        std::vector<int> lit;
        for (int b = 0; b < 14; ++b)
            if (k.levels[(size_t) b][0] > 0)
                lit.push_back (b);
        return lit;
    };
    struct Case
    {
        const char* name;
        int pitch;
        std::vector<int> bands;
    };
    const std::vector<Case> cases {
        { "Closed Hat", 60, { 12, 13 } },
        { "Snare", 60, { 5, 9 } }, // band 9 and the octave's band
        { "Keys", 60, { 4, 5 } },
        { "Kick", 36, { 0 } },
        { "Kick snare", 36, { 9 } }, // snare-like and kick-like: band 9, no octave
        { "808", 80, { 2 } },         // kick-like: at most band 2
        { "Lead", 69, { 5, 7 } },     // A4 and its octave
        { "Pad", 20, { 0 } },         // 26 Hz and its octave both clamp to 55 Hz
    };
    for (const auto& c : cases)
        EXPECT_EQ (bandsLit (track (c.name, { note (0, 1, c.pitch) })), c.bands) << c.name;

    // Columns c0..c1 and the envelope; the loudest cell is 9, the rest scale
    // by the square root; a muted track draws nothing.
    auto lead = track ("Lead", { note (0, 1, 69, 1.0), note (4, 0.01, 69, 0.25) });
    auto muted = track ("Other", { note (2, 1, 30, 1.0) });
    muted.muted = true;
    const auto k = sketchTake (songWith ({ lead, muted }, 2), Song {}, "x");
    EXPECT_EQ (k.levels[5][0], 9);
    EXPECT_EQ (k.levels[5][8], 9) << "a one-beat note reaches the next beat's first column";
    EXPECT_EQ (k.levels[5][9], 0);
    EXPECT_EQ (k.levels[5][32], 5) << "round (sqrt (0.25) x 9) = 4.5 rounds away from zero";
    EXPECT_EQ (k.levels[5][33], 0) << "a note shorter than 0.05 beats lasts 0.05";
    EXPECT_EQ (k.levels[7][0], 6) << "the octave at 0.45: round (sqrt (0.45) x 9)";
    EXPECT_EQ (k.onsets[0], 9);
    EXPECT_EQ (k.onsets[32], 2) << "round (0.25 x 9)";
    EXPECT_EQ (k.onsets[16], 0) << "the muted track adds no onset";
    for (int b = 0; b < 4; ++b)
        EXPECT_EQ (k.levels[(size_t) b][16], 0) << "the muted track adds no band " << b;

    // Notes past the take's end land in the last column.
    const auto late = sketchTake (songWith ({ track ("Lead", { note (30, 4, 69) }) }, 2), Song {}, "x");
    EXPECT_EQ (late.onsets[63], 9);
}

namespace
{
// The sketch done the plain way, step by step as it is described: the
// frequency and its bands worked out per note, the grid one row per band,
// every cell summed in floating point in note order.
TakeSketch plainSketch (const Song& take)
{
    const auto hasAny = [] (const juce::String& lower, std::initializer_list<const char*> words)
    {
        for (const auto* w : words)
            if (lower.contains (w))
                return true;
        return false;
    };
    const auto band = [] (double hz)
    {
        const double x = juce::jlimit (55.0, 12000.0, hz);
        return juce::jlimit (0, 13, (int) ((std::log (x) - std::log (55.0)) / std::log (12000.0 / 55.0) * 14));
    };

    double length = take.barToBeat (take.lengthBars);
    int columns = 64;
    if (length <= 4.0)
        length = 4.0;
    else
        columns = juce::jlimit (64, 256, (int) std::ceil (length));
    std::vector<std::vector<double>> grid (14, std::vector<double> ((size_t) columns, 0.0));
    std::vector<double> envelope ((size_t) columns, 0.0);
    for (const auto& t : take.tracks)
    {
        if (t.muted)
            continue;
        const auto name = t.name.toLowerCase();
        const bool hat = hasAny (name, { "hat", "ride", "crash", "shaker", "cymbal" });
        const bool snare = hasAny (name, { "snare", "clap", "rim" });
        const bool kick = hasAny (name, { "kick", "sub", "808" });
        for (const auto& n : t.notes)
        {
            const int c0 = juce::jlimit (0, columns - 1, (int) (n.start / length * columns));
            const int c1 = std::max (c0, std::min (columns - 1, (int) ((n.start + std::max (n.len, 0.05)) / length * columns)));
            const double v = juce::jlimit (0.05, 1.0, n.vel);
            envelope[(size_t) c0] += v;
            const double f = 440.0 * std::pow (2.0, (n.pitch - 69) / 12.0);
            for (int c = c0; c <= c1; ++c)
            {
                if (hat)
                {
                    grid[12][(size_t) c] += v;
                    grid[13][(size_t) c] += 0.7 * v;
                    continue;
                }
                grid[(size_t) (snare ? 9 : kick ? std::min (band (f), 2) : band (f))][(size_t) c] += v;
                if (! kick)
                    grid[(size_t) band (2 * f)][(size_t) c] += 0.45 * v;
            }
        }
    }
    double g = 1e-9, e = 1e-9;
    for (const auto& row : grid)
        for (double x : row)
            g = std::max (g, x);
    for (double x : envelope)
        e = std::max (e, x);

    TakeSketch k;
    k.levels.assign (14, std::vector<int> ((size_t) columns, 0));
    k.onsets.assign ((size_t) columns, 0);
    for (size_t b = 0; b < 14; ++b)
        for (size_t c = 0; c < (size_t) columns; ++c)
            k.levels[b][c] = (int) std::round (std::sqrt (grid[b][c] / g) * 9.0);
    for (size_t c = 0; c < (size_t) columns; ++c)
        k.onsets[c] = (int) std::round (envelope[c] * 9.0 / e);
    return k;
}

// Notes at random within from..to, sorted by start unless told otherwise.
std::vector<SongNote> scatteredNotes (juce::Random& random, int count, double from, double to, bool sorted = true)
{
    std::vector<SongNote> notes;
    for (int i = 0; i < count; ++i)
        notes.push_back (note (from + random.nextDouble() * (to - from), random.nextDouble() * 3.0, 20 + random.nextInt (100),
                               random.nextDouble()));
    if (sorted)
        std::sort (notes.begin(), notes.end(), [] (const SongNote& a, const SongNote& b) { return a.start < b.start; });
    return notes;
}
} // namespace

TEST (TakeSketch, DrawsWhatThePlainStepsDraw)
{
    juce::Random random (118);

    // Every kind of track, and the notes the steps clamp: starts before 0
    // and past the end, lengths of 0 and below, velocities outside 0..1,
    // pitches outside the MIDI range, notes out of order.
    std::vector<SongNote> odd { note (-3.0, 1.0, 60, 0.5),  note (-0.01, 0.0, 61, -1.0), note (0.0, -2.0, 200, 2.0),
                                note (7.99, 0.02, -12, 0.03), note (8.0, 40.0, 127, 1.0), note (300.0, 1.0, 0, 0.7),
                                note (2.0, 0.5, 64, 0.9),     note (1.0, 0.5, 64, 0.9) };
    auto muted = track ("Strings", scatteredNotes (random, 50, 0.0, 64.0));
    muted.muted = true;
    const auto kinds = songWith ({ track ("Closed Hat", scatteredNotes (random, 200, 0.0, 64.0)),
                                   track ("Snare", scatteredNotes (random, 200, 0.0, 64.0)),
                                   track ("Kick", scatteredNotes (random, 200, 0.0, 64.0)),
                                   track ("Kick snare", scatteredNotes (random, 100, 0.0, 64.0)),
                                   track ("Sub Bass", scatteredNotes (random, 300, 0.0, 64.0)), muted,
                                   track ("Keys", scatteredNotes (random, 300, -2.0, 70.0, false)), track ("Odd", odd) },
                                 16);

    // Starts and ends exactly on column edges, where one rounding more or
    // less changes the column: 17 bars (one column a beat), 100 bars (a
    // column every 1.5625 beats), 1000 bars, and a 7/8 meter.
    const auto onEdges = [] (double bars, double step, int count)
    {
        std::vector<SongNote> notes;
        for (int i = 0; i < count; ++i)
            notes.push_back (note (i * step, step * (i % 3), 36 + i % 50, 0.25 + 0.25 * (i % 4)));
        return songWith ({ track ("Lead", notes), track ("Ride", notes) }, bars);
    };
    auto sevenEight = onEdges (50, 0.875, 200);
    // 123 bars: notes one representable number before each column's first
    // beat, where a multiplication in place of the division lands a column late.
    std::vector<SongNote> hair;
    for (int k = 1; k < 256; ++k)
    {
        const double edge = k * 492.0 / 256.0;
        hair.push_back (note (std::nextafter (edge, 0.0), std::nextafter (edge, 0.0) - edge + 492.0 / 256.0, 40 + k % 60, 0.1 + 0.003 * k));
    }
    sevenEight.meterMap = { { 0.0, 7, 8 } };

    // 1000 bars, columns 15.625 beats wide: short notes are drawn without the
    // exact steps only when they surely end inside their column, so notes
    // that end exactly on the next column's first beat, a hair before it, or
    // are a hair too long for that must still light what the steps light.
    std::vector<SongNote> nearEnds;
    for (int k = 1; k < 120; ++k)
    {
        const double edge = k * 15.625;
        const int pitch = 30 + k % 70;
        nearEnds.push_back (note (edge - 0.5, 0.5, pitch, 0.3));                                 // ends on the edge
        nearEnds.push_back (note (std::nextafter (edge - 0.5, 0.0), 0.5, pitch + 1, 0.6));       // a hair before
        nearEnds.push_back (note (edge - 0.75, std::nextafter (0.5, 1.0), pitch + 2, 0.9));      // a hair longer
        nearEnds.push_back (note (edge - 0.25, 0.25, pitch + 3, 0.45));                          // ends on the edge
        nearEnds.push_back (note (std::nextafter (edge, 0.0), 0.01, pitch + 4, 0.7));            // the column's last beat
        nearEnds.push_back (note (edge, -0.0, pitch + 5, 0.2));                                  // the next column's first
    }

    // Equal velocities: cells that are exact multiples of each other.
    std::vector<SongNote> equal;
    for (int i = 0; i < 64; ++i)
        for (int j = 0; j <= i % 5; ++j)
            equal.push_back (note (i * 0.125, 0.1, 48 + 12 * (i % 3), 0.8));

    const auto large = [&random]
    {
        std::vector<SongTrack> tracks;
        for (const char* name : { "Drums kick", "Hat", "Bass", "Pad", "Lead", "Clap" })
            tracks.push_back (track (name, scatteredNotes (random, 3000, 0.0, 4000.0)));
        return songWith (std::move (tracks), 1000);
    }();

    struct Case
    {
        const char* what;
        Song take;
    };
    const std::vector<Case> cases {
        { "every kind of track and every clamp", kinds },
        { "17 bars, notes on the beats", onEdges (17, 1.0, 68) },
        { "100 bars, notes on the column edges", onEdges (100, 400.0 / 256.0, 256) },
        { "1000 bars, notes on the column edges", onEdges (1000, 4000.0 / 256.0, 256) },
        { "7/8, notes on the eighths", sevenEight },
        { "50 bars, notes on the beats", onEdges (50, 1.0, 200) },
        { "123 bars, notes a hair before the column edges", songWith ({ track ("Lead", hair) }, 123) },
        { "1000 bars, notes ending on and near the column edges", songWith ({ track ("Lead", nearEnds), track ("Hat", nearEnds) }, 1000) },
        { "one bar: 64 columns over 4 beats", songWith ({ track ("Keys", scatteredNotes (random, 100, 0.0, 4.0)) }, 1) },
        { "equal velocities", songWith ({ track ("Keys", equal) }, 2) },
        { "1000 bars, six busy tracks", large },
        { "no notes", songWith ({ track ("Keys") }, 8) },
    };
    for (const auto& c : cases)
    {
        const auto fast = sketchTake (c.take, Song {}, "x");
        const auto plain = plainSketch (c.take);
        EXPECT_EQ (fast.levels, plain.levels) << c.what;
        EXPECT_EQ (fast.onsets, plain.onsets) << c.what;
        // Each take draws something, or nothing when it has no notes.
        EXPECT_EQ (total (fast) > 0, ! c.take.tracks.front().notes.empty()) << c.what;
    }
}

// Numbers beyond a double's range: a note far past the end whose length is
// as large ends at infinity. Such notes land in the last column, one that
// starts before time in the first, one that never ends lights every column
// from its start; nothing is drawn outside the sketch (an endless end once
// lit a column past the last one: the sanitizer build, scripts/test.sh
// --debug, and valgrind report it). The song reader refuses such a take; a
// song made in the program can still hold one, so the sketch is built of it
// directly.
TEST (TakeSketch, NotesBeyondAnyLengthStayInsideTheSketch)
{
    Song take;
    take.lengthBars = 16;
    SongTrack lead;
    lead.name = "Lead";
    const double largest = std::numeric_limits<double>::max();
    lead.notes = { { largest, largest, 60, 0.8, 1.0, {} }, { -largest, 1, 62, 0.8, 1.0, {} }, { 8, largest, 64, 0.8, 1.0, {} } };
    take.tracks.push_back (lead);

    const auto k = sketchTake (take, Song {}, "x");
    ASSERT_EQ (k.columns(), 64);
    EXPECT_EQ (k.onsets[63], 9) << "far past the end: the last column";
    EXPECT_EQ (k.onsets[0], 9) << "before time: the first column";
    EXPECT_EQ (k.onsets[8], 9);
    for (int c = 8; c < 64; ++c)
        EXPECT_GT (k.levels[4][(size_t) c] + k.levels[5][(size_t) c], 0) << "a note without end lights column " << c;
    // Nothing else: no onset, and no level in the columns between.
    EXPECT_EQ (std::accumulate (k.onsets.begin(), k.onsets.end(), 0), 27);
    for (const auto& row : k.levels)
        EXPECT_EQ (std::accumulate (row.begin() + 1, row.begin() + 8, 0), 0);
}

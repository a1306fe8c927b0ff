// The roll's model without a component: binding, the key's scale, the rows
// of each layout, the note area and scale, row heights, note boxes, the
// scroll limits, following the playhead, revealing pitches, the texts, and
// the same answers from the roll's bar map as from the song itself.
#include "RollTestSupport.h"
#include "song/KeyScale.h"
#include "theme/Palette.h"
#include "theme/TrackColour.h"

using namespace mivodaw;
using test::rollNote;
using test::rollSong;
using test::TestRoll;

TEST (RollGeometry, ScaleAndScrollLimitsOfTheNoteArea)
{
    // 640 px of notes: the piano layout's key strip (52) and overview strip (12) beside them.
    struct Case
    {
        const char* what;
        double bars, zoom, scrollAsked;
        double ppb, scrollGot;
    };
    const Case cases[] = {
        { "8 bars fit the width", 8, 0, 0, 20, 0 },
        { "a zoom below the fit keeps the fit", 8, 5, 0, 20, 0 },
        { "zoomed in: the scroll stops with the song's end at the right", 8, 40, 100, 40, 16 },
        { "100 bars show 64 beats", 100, 0, 1000, 10, 336 },
        { "a negative scroll becomes 0", 100, 0, -3, 10, 0 },
        { "a quarter bar: one beat across", 0.25, 0, 5, 640, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto song = rollSong (c.bars, { {} });
        TestRoll roll;
        roll.bind (song, 0, false, 704, 400);
        EXPECT_EQ (roll.noteArea(), juce::Rectangle<int> (52, 0, 640, 336));
        roll.zoom = c.zoom;
        roll.scrollBeat = c.scrollAsked;
        roll.updateScrollRange();
        EXPECT_DOUBLE_EQ (roll.pixelsPerBeat(), c.ppb);
        EXPECT_NEAR (roll.scrollBeat, c.scrollGot, 1e-9);
        EXPECT_NEAR (roll.xToBeat (roll.beatToX (3.25)), 3.25, 1e-6);
    }
    // Unbound: 16 beats, nothing to hit, no rows.
    TestRoll unbound;
    unbound.resizedTo (704, 400);
    EXPECT_DOUBLE_EQ (unbound.songBeats(), 16.0);
    EXPECT_DOUBLE_EQ (unbound.pixelsPerBeat(), 40.0);
    EXPECT_TRUE (unbound.rows.empty());
    bool edge = false;
    EXPECT_EQ (unbound.noteAt ({ 100, 100 }, edge), -1);
}

TEST (RollGeometry, TheAreaOfEachLayout)
{
    struct Case
    {
        const char* what;
        bool compact, drum;
        int w, h;
        juce::Rectangle<int> area;
        float rowH;
    };
    // One row (an empty track counts middle C) in the shared-height layouts.
    const Case cases[] = {
        { "piano", false, false, 800, 400, { 52, 0, 736, 336 }, 14.0f },
        { "compact piano, tall", true, false, 300, 160, { 14, 0, 286, 136 }, 136.0f / 13 },
        { "compact piano, short", true, false, 300, 120, { 14, 0, 286, 120 }, 120.0f / 13 },
        { "drum", false, true, 800, 400, { 52, 0, 748, 336 }, 336.0f },
        { "compact drum", true, true, 300, 120, { 6, 0, 294, 120 }, 120.0f },
        { "narrower than a key strip", false, false, 40, 30, { 40, 0, 0, 0 }, 14.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto song = rollSong (4, { {} });
        TestRoll roll;
        roll.compact = c.compact;
        roll.drumMode = c.drum;
        roll.bind (song, 0, c.compact, c.w, c.h);
        EXPECT_EQ (roll.noteArea(), c.area);
        EXPECT_FLOAT_EQ (roll.rowHeight(), c.rowH);
    }
}

TEST (RollGeometry, TheKeysScale)
{
    struct Case
    {
        const char* key;
        bool known;
        int root;
        std::set<int> classes;
    };
    const Case cases[] = {
        { "F#m", true, 6, { 6, 8, 9, 11, 1, 2, 4 } },
        { "maj", false, 0, {} },
        { "Bbmaj7", true, 10, { 10, 0, 2, 3, 5, 7, 9 } },
        { "Am", true, 9, { 9, 11, 0, 2, 4, 5, 7 } },
        { "A minor", true, 9, { 9, 11, 0, 2, 4, 5, 7 } },
        { "A dorian", true, 9, { 9, 11, 1, 2, 4, 6, 8 } },
        { "", false, 0, {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.key);
        auto song = rollSong (4, { {} }, c.key);
        TestRoll roll;
        roll.bind (song);
        EXPECT_EQ (roll.scaleKnown, c.known);
        if (! c.known)
            continue;
        EXPECT_EQ (roll.scaleRoot, c.root);
        std::set<int> got;
        for (int pc = 0; pc < 12; ++pc)
            if (roll.scaleMask[(size_t) pc])
                got.insert (pc);
        EXPECT_EQ (got, c.classes);
    }
    // A key text of a mebibyte reads as quickly as any other.
    auto huge = rollSong (4, { {} }, "Am" + juce::String::repeatedString ("x", 1 << 20));
    TestRoll roll;
    roll.bind (huge);
    EXPECT_TRUE (roll.scaleKnown);
    EXPECT_EQ (roll.scaleRoot, 9);
}

namespace
{
SongTrack kitTrack (const char* name, const char* kind, const char* ref, std::vector<SongNote> notes)
{
    SongTrack t;
    t.name = name;
    t.sourceKind = kind;
    t.sourceRef = ref;
    t.notes = std::move (notes);
    return t;
}

juce::String joined (const std::vector<int>& v)
{
    juce::StringArray s;
    for (const int x : v)
        s.add (juce::String (x));
    return s.joinIntoString (" ");
}
} // namespace

TEST (RollGeometry, TheRowsOfEachLayout)
{
    // A kit: the bound drums, another drum track without notes, a hat track,
    // an audio loop named "drums" and a bass.
    Song song = rollSong (4, {});
    song.tracks = { kitTrack ("Drums", "faust", "kick_808", { rollNote (0, 0.25, 36), rollNote (1, 0.25, 38), rollNote (1, 0.25, 38) }),
                    kitTrack ("Perc", "faust", "conga", {}),
                    kitTrack ("Lead", "faust", "supersaw", { rollNote (0, 1, 64) }),
                    kitTrack ("drums", "audio", "drums.wav", {}),
                    kitTrack ("Hats", "sample", "pad", { rollNote (0, 0.25, 42) }) };
    TrackChanges take;
    take.added = { rollNote (2, 0.25, 46) };
    take.removed = { rollNote (3, 0.25, 300), rollNote (3, 0.25, -5) };

    struct Case
    {
        const char* what;
        int track;
        bool compact, drum, readOnly, withTake;
        int scaleMode;
        const char* key;
        const char* rows;
        const char* kitTracks; // empty: one per row, the bound track
    };
    const Case cases[] = {
        { "the kit: the bound track first, then every drum track by source or name", 0, false, true, false, true, 1, "", "46 38 36 36 42", "0 0 0 1 4" },
        { "a read-only drum roll: only the bound track", 0, false, true, true, true, 1, "", "46 38 36", "" },
        { "a compact drum roll, the take left out", 0, true, true, true, false, 1, "", "38 36", "" },
        { "an empty track counts middle C", 1, true, true, true, false, 1, "", "60", "" },
        { "compact piano: six pitches around the used ones", 2, true, false, true, false, 1, "", "70 69 68 67 66 65 64 63 62 61 60 59 58", "" },
        { "an empty track in the compact piano layout", 1, true, false, true, false, 1, "", "66 65 64 63 62 61 60 59 58 57 56 55 54", "" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        TestRoll roll;
        roll.compact = c.compact;
        roll.drumMode = c.drum;
        roll.scaleMode = c.scaleMode;
        if (c.withTake)
            roll.proposal = [&take] { return &take; };
        roll.bind (song, c.track, c.readOnly);
        EXPECT_EQ (joined (roll.rows), c.rows);
        EXPECT_EQ (roll.rows.size(), roll.kitTracks.size());
        if (juce::String (c.kitTracks).isNotEmpty())
            EXPECT_EQ (joined (roll.kitTracks), c.kitTracks);
        else
            for (const int t : roll.kitTracks)
                EXPECT_EQ (t, c.track);
        // The table follows the rows; the later of two equal rows wins.
        for (size_t r = 0; r < roll.rows.size(); ++r)
            EXPECT_GE (roll.rowOfPitch[(size_t) roll.rows[r]], (int) r);
    }

    // The piano layout: all 128 pitches; folded to C major with a note at
    // C#4: the 75 pitches of the scale and that one.
    auto piano = rollSong (4, { { rollNote (0, 1, 61), rollNote (1, 1, 300) } }, "C");
    TestRoll roll;
    roll.bind (piano);
    EXPECT_EQ (roll.rows.size(), 128u);
    EXPECT_EQ (roll.rows.front(), 127);
    EXPECT_EQ (roll.rowOfPitch[60], 67);
    roll.scaleMode = 2;
    roll.refreshNotes();
    EXPECT_EQ (roll.rows.size(), 76u);
    EXPECT_GE (roll.rowOfPitch[61], 0);
    EXPECT_EQ (roll.rowOfPitch[63], -1);
    // Unknown key: the fold keeps every pitch.
    piano.key = "maj";
    roll.bind (piano);
    roll.scaleMode = 2;
    roll.refreshNotes();
    EXPECT_EQ (roll.rows.size(), 128u);
    // A track index past the tracks: no rows, the palette colour of its place.
    roll.bind (piano, 13);
    EXPECT_TRUE (roll.rows.empty());
    EXPECT_EQ (roll.trackColour, mivodaw::trackColour (juce::String(), 3));
}

TEST (RollGeometry, NoteBoxesOnlyForNotesWithARowInView)
{
    auto song = rollSong (8, { { rollNote (2, 1, 60), rollNote (2, 1, -5), rollNote (2, 1, 300), rollNote (40, 1, 60), rollNote (2, 0, 60),
                                 rollNote (2, 1e9, 60), rollNote (0, 1, 127) } });
    TestRoll roll;
    roll.bind (song, 0, false, 704, 400); // 20 px per beat, rows of 14 px
    roll.scrollY = roll.rowOfPitch[72] * 14.0; // C5 at the top
    const auto& n = roll.notes();
    const auto box = roll.noteBounds (n[0]);
    EXPECT_EQ (box, juce::Rectangle<float> (92, 12 * 14 + 1.5f, 19, 11));
    EXPECT_TRUE (roll.noteBounds (n[1]).isEmpty()) << "pitch -5 has no row";
    EXPECT_TRUE (roll.noteBounds (n[2]).isEmpty()) << "pitch 300 has no row";
    EXPECT_TRUE (roll.noteBounds (n[3]).isEmpty()) << "past the view";
    EXPECT_EQ (roll.noteBounds (n[4]).getWidth(), 4.0f) << "a note of no length is still 4 px wide";
    EXPECT_FALSE (roll.noteBounds (n[5]).isEmpty()) << "a very long note starting in view";
    EXPECT_TRUE (roll.noteBounds (n[6]).isEmpty()) << "its row is above the view";
    // Hits follow the same rows: the -5 and 300 notes are never hit.
    bool edge = false;
    EXPECT_EQ (roll.noteAt (roll.at (2.5, 60), edge), 5) << "the last note drawn on top wins";
}

TEST (RollGeometry, FollowingThePlayhead)
{
    auto song = rollSong (16, { {} }); // 64 beats; 32 in view
    TestRoll roll;
    roll.bind (song, 0, false, 704, 400);
    roll.zoom = 20;
    roll.chase = false;
    roll.jumpPending = false;

    // Inside 15 % .. 85 %: only the strips of the old and new positions.
    roll.setPlayheadBeat (10);
    EXPECT_EQ (roll.scrollBeat, 0.0);
    roll.repaints.clear();
    roll.setPlayheadBeat (11);
    ASSERT_EQ (roll.repaints.size(), 2u);
    EXPECT_EQ (roll.repaints[0], juce::Rectangle<int> (52 + 200 - 76, 0, 82, 400));
    EXPECT_EQ (roll.repaints[1], juce::Rectangle<int> (52 + 220 - 76, 0, 82, 400));
    roll.repaints.clear();
    roll.setPlayheadBeat (11.0 + 1e-12);
    EXPECT_TRUE (roll.repaints.empty()) << "no move, no repaint";

    // Past 85 %: the view pages so the playhead sits at 15 %.
    roll.setPlayheadBeat (30);
    EXPECT_NEAR (roll.scrollBeat, 25.2, 1e-9);
    EXPECT_TRUE (roll.repaints.back().isEmpty()) << "the whole roll";

    // The user moved the view: no paging until the transport stops.
    roll.followSuspended = true;
    roll.setPlayheadBeat (60);
    EXPECT_NEAR (roll.scrollBeat, 25.2, 1e-9);
    roll.setPlayheadBeat (-1);
    EXPECT_FALSE (roll.followSuspended);
    roll.setPlayheadBeat (60);
    EXPECT_NEAR (roll.scrollBeat, 32.0, 1e-9) << "paged, then held by the song's end";

    // CHASE: a new binding jumps once to a running playhead, wherever it is.
    roll.chase = true;
    roll.bindTrack (&song, 0, false);
    roll.zoom = 20;
    roll.setPlayheadBeat (12);
    EXPECT_NEAR (roll.scrollBeat, 12 - 0.15 * 32, 1e-9);
    roll.setPlayheadBeat (13);
    EXPECT_NEAR (roll.scrollBeat, 12 - 0.15 * 32, 1e-9) << "once only";
}

TEST (RollGeometry, RevealingPitchesAndTheFirstFit)
{
    auto song = rollSong (4, { { rollNote (0, 1, 40), rollNote (1, 1, 52) } });
    TestRoll roll;
    roll.bind (song, 0, false, 704, 400);
    roll.scrollY = 0;
    roll.revealPitches (40, 52);
    // The lower pitch's row bottom reaches the grid's bottom.
    EXPECT_NEAR (roll.scrollY, (roll.rowOfPitch[40] + 1) * 14.0 - 336, 1e-9);
    roll.revealPitches (100, 110);
    EXPECT_NEAR (roll.scrollY, roll.rowOfPitch[110] * 14.0, 1e-9);

    // The first paint's fit: a span of 12 + 5 rows around pitch 46, the rows
    // no taller than 14 px on a grid of 336 px.
    roll.fitRowsToNotes();
    EXPECT_FALSE (roll.fitPending);
    EXPECT_NEAR (roll.rowZoom, 14.0, 1e-9);
    EXPECT_NEAR (roll.scrollY, roll.rowHeight() * (roll.rowOfPitch[46] + 0.5) - 168, 1e-3);
    // A taller grid lets the rows grow to 26 px; the whole keyboard shrinks them to 6.
    roll.resizedTo (704, 1000);
    roll.fitRowsToNotes();
    EXPECT_NEAR (roll.rowZoom, 26.0, 1e-9);
    song.tracks[0].notes = { rollNote (0, 1, 0), rollNote (1, 1, 127) };
    roll.resizedTo (704, 400);
    roll.fitRowsToNotes();
    EXPECT_NEAR (roll.rowZoom, 6.0, 1e-9);
    // A track without notes: a 5-row span around middle C.
    auto empty = rollSong (4, { {} });
    roll.bind (empty, 0, false, 704, 400);
    roll.fitRowsToNotes();
    EXPECT_NEAR (roll.rowZoom, 14.0, 1e-9) << "336 / 5 is capped at 14";
    EXPECT_NEAR (roll.scrollY, 14 * (roll.rowOfPitch[60] + 0.5) - 168, 1e-9);
}

TEST (RollGeometry, Texts)
{
    struct Length
    {
        double beats;
        const char* text;
    };
    for (const auto& c : std::initializer_list<Length> { { 0.25, "1/16" }, { 0.5, "1/8" }, { 1, "1/4" }, { 1.5, "3/8" }, { 2, "1/2" }, { 3, "3/4" },
                                                         { 0.75, "3/16" }, { 6, "3/2" }, { 4, "1 beat x4" }, { 8, "2 beat x4" },
                                                         { 64, "16 beat x4" }, { 0.3, "0.30b" }, { 2.5, "5/8" }, { 0.05, "0.05b" },
                                                         { 4.0000001, "1 beat x4" }, { 0, "0.00b" } })
        EXPECT_EQ (roll::RollModel::lengthText (c.beats), c.text) << c.beats;

    for (const auto& [pitch, name] : std::initializer_list<std::pair<int, const char*>> { { 60, "C4" }, { 61, "C#4" }, { 0, "C-1" }, { 127, "G9" }, { 52, "E3" } })
        EXPECT_EQ (roll::RollModel::noteName (pitch), name);

    auto song = rollSong (8, { {} });
    TestRoll roll;
    roll.bind (song);
    for (const auto& [beat, text] : std::initializer_list<std::pair<double, const char*>> { { 0, "1.1.1" }, { 5.25, "2.2.2" }, { 3.9999999999, "2.1.1" }, { 31.75, "8.4.4" } })
        EXPECT_EQ (roll.positionText (beat), text) << beat;
    // In 3/4 from bar 4 (beat 16): beat 20.5 is bar 6, beat 2, sixteenth 3.
    song.meterMap = { { 4, 3, 4 } };
    EXPECT_EQ (roll.positionText (20.5), "6.2.3");
}

TEST (RollGeometry, TheBarMapAnswersAsTheSongDoes)
{
    std::vector<std::pair<const char*, std::vector<SongMeterPoint>>> maps {
        { "none", {} },
        { "3/4 from bar 4", { { 4, 3, 4 } } },
        { "a point at the start", { { 0, 7, 8 }, { 2, 4, 4 } } },
        { "two points on one bar: the later wins", { { 3, 5, 4 }, { 3, 6, 8 }, { 10, 4, 4 } } },
        { "out of order", { { 8, 3, 4 }, { 2, 5, 8 } } },
        { "a point before the start", { { -2, 3, 4 }, { 5, 4, 4 } } },
    };
    // One point per bar for three thousand bars.
    std::vector<SongMeterPoint> dense;
    for (int b = 0; b < 3000; ++b)
        dense.push_back ({ (double) b, 3 + b % 5, b % 3 == 0 ? 8 : 4 });
    maps.emplace_back ("a point per bar", dense);

    for (const auto& [what, points] : maps)
    {
        SCOPED_TRACE (what);
        Song song;
        song.meterMap = points;
        const roll::BarMap bars (&song);
        const double lastBar = points.size() > 100 ? 3005.0 : 40.0, step = points.size() > 100 ? 3.25 : 0.25;
        // A map the reader gives (ordered, from the song's start) goes both ways.
        const bool readable = points.empty()
                              || (points.front().bar >= 0
                                  && std::is_sorted (points.begin(), points.end(), [] (const auto& a, const auto& b) { return a.bar < b.bar; }));
        for (double bar = -1; bar < lastBar; bar += step)
        {
            ASSERT_NEAR (bars.barToBeat (bar), song.barToBeat (bar), 1e-9) << bar;
            if (readable)
            {
                ASSERT_NEAR (bars.beatToBar (bars.barToBeat (bar)), bar, 1e-9) << bar;
            }
        }
        for (double beat = -2; beat < 160.0; beat += 0.5)
            ASSERT_NEAR (bars.beatToBar (beat), song.beatToBar (beat), 1e-9) << beat;
    }
}

// The roll painted into images with a fixed clock (set MIVODAW_SHOT_DIR to
// keep them): the bar numbers' density, bar lines through a meter change,
// section colours, the chips and the rectangles they leave for the mouse,
// the notes' looks (chance, selection, pattern copies, the proposal), the
// playhead's sheen, the compact layout, and the drum layout's step grid.
#include "RollTestSupport.h"
#include "../theme/ThemeTestSupport.h"
#include "Support/FakeClocks.h"
#include "theme/Palette.h"
#include <numeric>

using namespace mivodaw;
using test::paintedRoll;
using test::rollNote;
using test::rollSong;
using test::TestRoll;

namespace
{
float brightness (const juce::Image& image, int x, int y) { return image.getPixelAt (x, y).getPerceivedBrightness(); }

// Whether a pixel's hue lies within `tolerance` of a colour's (around the circle).
bool hueNear (juce::Colour c, juce::Colour ref, float tolerance)
{
    const float d = std::abs (c.getHue() - ref.getHue());
    return std::min (d, 1.0f - d) < tolerance && c.getSaturation() > 0.2f;
}

// The brightest pixel just outside a stem's head (centre cx, cy; radius 3):
// where its ring is drawn (radius 3.5).
float ringBrightness (const juce::Image& image, float cx, float cy)
{
    float best = 0;
    for (int y = (int) cy - 5; y <= (int) cy + 5; ++y)
        for (int x = (int) cx - 5; x <= (int) cx + 5; ++x)
            if (const float d = juce::Point<float> ((float) x + 0.5f, (float) y + 0.5f).getDistanceFrom ({ cx, cy }); d >= 3.4f && d <= 4.1f)
                best = std::max (best, brightness (image, x, y));
    return best;
}

// How far a pixel is from a colour (0: the same).
float distance (juce::Colour a, juce::Colour b)
{
    return std::abs (a.getFloatRed() - b.getFloatRed()) + std::abs (a.getFloatGreen() - b.getFloatGreen()) + std::abs (a.getFloatBlue() - b.getFloatBlue());
}

struct PaintRig
{
    test::FakeClock clock;
    Song song;
    TestRoll roll;

    explicit PaintRig (Song s, int w = 900, int h = 400) : song (std::move (s))
    {
        roll.bind (song, 0, false, w, h);
    }
    juce::Image paint (const char* name = nullptr) { return paintedRoll (roll, name); }
};
} // namespace

TEST (RollPaint, BarNumbersChangeDensityOnlyPastTheirMargins)
{
    struct Case
    {
        int kept;
        double ppb;
        int level;
    };
    const Case cases[] = {
        { -1, 7.0, 2 },  { -1, 6.4, 1 }, { -1, 1.0, 0 },  { 1, 7.1, 1 },  { 1, 7.15, 2 }, { 2, 5.9, 2 }, { 2, 5.85, 2 },
        { 2, 5.84, 1 },  { 2, 1.0, 0 },  { 0, 1.9, 0 },   { 0, 1.925, 1 }, { 1, 1.58, 1 }, { 1, 1.57, 0 }, { 0, 9.0, 2 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (roll::barLabelLevelFor (c.ppb, c.kept), c.level) << c.kept << " at " << c.ppb;

    // A paint keeps the level: zooming slowly across 6.5 px per beat.
    PaintRig rig (rollSong (64, { {} }));
    auto& roll = rig.roll;
    for (const auto& [ppb, level] : std::initializer_list<std::pair<double, int>> { { 5.0, 1 }, { 7.0, 1 }, { 7.2, 2 }, { 6.0, 2 }, { 5.8, 1 } })
    {
        roll.zoom = ppb;
        rig.paint();
        EXPECT_EQ (roll.barLabelLevel, level) << ppb;
    }
}

TEST (RollPaint, BarLinesFollowTheMeterMap)
{
    // 3/4 from bar 4: bar lines at beats 16, 19, 22, plain beat lines between.
    auto song = rollSong (8, { {} });
    song.meterMap = { { 4, 3, 4 } };
    PaintRig rig (song, 900, 400);
    auto& roll = rig.roll;
    roll.zoom = 30;
    const auto image = rig.paint ("roll_three_four.png");
    const int y = 200;
    for (const double bar : { 4.0, 8.0, 12.0, 16.0, 19.0, 22.0 })
        for (const double beat : { bar + 1, bar + 2 })
            EXPECT_GT (brightness (image, (int) roll.beatToX (bar), y), brightness (image, (int) roll.beatToX (beat), y) + 0.01f)
                << "bar line at " << bar << " against the beat at " << beat;
    EXPECT_EQ (roll.positionText (19), "6.1.1");
    EXPECT_EQ (roll.positionText (20), "6.2.1");
}

TEST (RollPaint, SectionsAreColouredByTheirLetters)
{
    EXPECT_EQ (roll::sectionColour ("Verse 1"), roll::sectionColour ("verse"));
    EXPECT_EQ (roll::sectionColour ("CHORUS!!"), roll::sectionColour ("chorus"));
    const std::set<juce::uint32> palette { 0xff7c9bff, 0xff3ddc97, 0xffa78bfa, 0xffffb86b, 0xffffd36b };
    for (const char* name : { "Intro", "Drop", "", "123", "Bridge 2", "Verse 1" })
        EXPECT_EQ (palette.count (roll::sectionColour (name).getARGB()), 1u) << name;

    // The sections' bars run along the grid's top edge, in those colours.
    auto song = rollSong (8, { {} });
    song.sections = { { "Verse 1", 0 }, { "verse", 4 } };
    PaintRig rig (song);
    const auto image = rig.paint ("roll_sections.png");
    const auto a = image.getPixelAt ((int) rig.roll.beatToX (2), 0), b = image.getPixelAt ((int) rig.roll.beatToX (18), 0);
    EXPECT_LT (distance (a, b), 0.25f);
}

TEST (RollPaint, ChipsLeaveTheirRectanglesForTheMouse)
{
    // One selected note C4 at beat 0, velocity 0.5, 1 beat long.
    auto song = rollSong (8, { { rollNote (0, 1, 60, 0.5), rollNote (2, 0.25, 62), rollNote (3, 0.5, 64) } }, "Am");
    struct Case
    {
        const char* what;
        bool compact;
        int width;
        std::set<std::size_t> selection;
        bool key, chase, scale;
        int infoChips;
    };
    const Case cases[] = {
        { "a compact preview 300 px wide: the key chip alone", true, 300, { 0 }, true, false, false, 0 },
        { "260 px wide: no chips at all", true, 260, { 0 }, false, false, false, 0 },
        { "a grid of 560 px: no selection chips", false, 560 + 64, { 0 }, true, true, true, 0 },
        { "a wide grid: all four", false, 1600, { 0 }, true, true, true, 4 },
        { "no selection", false, 1600, {}, true, true, true, 0 },
        { "a stale selection", false, 1600, { 9 }, true, true, true, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        PaintRig rig (song, c.width, 400);
        auto& roll = rig.roll;
        roll.compact = c.compact;
        roll.bindTrack (&rig.song, 0, c.compact);
        roll.resizedTo (c.width, 400);
        roll.selection = c.selection;
        rig.paint();
        EXPECT_EQ (! roll.keyChip.isEmpty(), c.key);
        EXPECT_EQ (! roll.chaseChip.isEmpty(), c.chase);
        EXPECT_EQ (! roll.scaleChip.isEmpty(), c.scale);
        int drawn = 0;
        for (const auto& chip : roll.infoChips)
            drawn += chip.isEmpty() ? 0 : 1;
        EXPECT_EQ (drawn, c.infoChips);
        // A press on a chip that was not drawn reaches the grid, not the chip.
        if (! c.compact && c.infoChips == 0)
        {
            EXPECT_NE ((int) roll.decidePress ({ { 500, 10 } }).kind, (int) roll::PressKind::selectionChip);
        }
    }

    PaintRig rig (song, 1600, 400);
    rig.roll.selection = { 0 };
    EXPECT_EQ (roll::selectionChipTexts (rig.roll), (juce::StringArray { "PITCH C4", "VEL 64", "AT 1.1.1", "LEN 1/4" }));
    rig.roll.selection = { 1, 2 };
    EXPECT_EQ (roll::selectionChipTexts (rig.roll), (juce::StringArray { "PITCH D4~E4", "VEL 102", "AT 1.3.1", "LEN ~1/16" }));
    rig.roll.selection = { 0, 1, 2 };
    rig.roll.dragMode = 9;
    rig.roll.scrubChip = 1;
    rig.paint ("roll_chips.png");
    EXPECT_EQ (roll::hintText (1), "wheel=OCTAVES  drag the keys=fly  ctrl+wheel=zoom  ctrl+shift+wheel=row size | hold B=brush  "
                                   "K=knife  drag=move  edge=resize  right-DRAG=erase  ctrl+rclick=OPS");
    EXPECT_EQ (roll::hintText (3), "3 notes | Q=quantize  H=humanize  alt+wheel=vel  Z=zoom  ctrl+L=legato  ctrl+B=repeat  "
                                   "p=all copies  shift+P=detach  ctrl+rclick=OPS  del");
}

TEST (RollPaint, TheHintPillStaysInsideANarrowGrid)
{
    for (int width : { 1600, 900, 500, 300 })
    {
        PaintRig rig (rollSong (32, { {} }), width, 400);
        rig.roll.selection = { 0 };
        rig.paint (width == 300 ? "roll_narrow_pill.png" : nullptr);
        const auto grid = rig.roll.frame().area.toFloat();
        const auto pill = rig.roll.hintPill;
        ASSERT_FALSE (pill.isEmpty()) << width;
        EXPECT_GE (pill.getX(), grid.getX()) << width;
        EXPECT_LE (pill.getRight(), grid.getRight()) << width;
    }
}

TEST (RollPaint, TheFollowChipShowsOnlyWhileFollowingIsOff)
{
    PaintRig rig (rollSong (32, { {} }), 900, 400);
    auto& roll = rig.roll;
    roll.chase = roll.jumpPending = false;
    roll.setPlayheadBeat (4);
    rig.paint();
    EXPECT_TRUE (roll.followChip.isEmpty()) << "playing with follow on";
    roll.followSuspended = true;
    rig.paint ("roll_follow_off.png");
    ASSERT_FALSE (roll.followChip.isEmpty());
    EXPECT_NEAR (roll.followChip.getRight(), roll.noteArea().getRight() - 10, 0.01);
    EXPECT_NEAR (roll.followChip.getY(), roll.noteArea().getBottom() - 40, 0.01);
    // A click on it follows again.
    roll.click (roll.followChip.getCentre().toInt());
    EXPECT_FALSE (roll.followSuspended);
    roll.setPlayheadBeat (-1);
    roll.follow = false;
    rig.paint();
    EXPECT_TRUE (roll.followChip.isEmpty()) << "stopped";
}

namespace
{
// The piano roll's notes painted large: 40 px per beat, rows of 20 px.
struct NotesRig : PaintRig
{
    NotesRig() : PaintRig (rollSong (8, { {} }, "C"), 900, 440)
    {
        roll.zoom = 40;
        roll.rowZoom = 20;
        roll.fitPending = false;
        roll.scrollY = roll.rowOfPitch[72] * 20.0; // C5 at the top
    }
    juce::Rectangle<float> box (int i) const { return roll.noteBounds (song.tracks[0].notes[(size_t) i]); }
};
} // namespace

TEST (RollPaint, NotesShowTheirChanceSelectionAndPatternCopies)
{
    NotesRig rig;
    rig.song.tracks[0].notes = { rollNote (1, 2, 60, 0.8, 0.5), rollNote (4, 2, 60, 0.8, 1.0), rollNote (1, 2, 64, 1.0, 1.0),
                                 rollNote (4, 2, 64, 0.8, 1.0, "pat:a:0:1"), rollNote (7, 2, 64, 0.8, 1.0, "det:pat:a:1:1") };
    rig.roll.selection = { 2 };
    const auto image = rig.paint ("roll_notes.png");

    // Chance 0.5: the top edge is dashed (3 on, 2 off); chance 1: one line.
    const auto edgeRuns = [&] (int i)
    {
        const auto b = rig.box (i);
        const int y = (int) (b.getY() + 0.5f);
        std::vector<float> row;
        for (int x = (int) b.getX() + 4; x < (int) b.getRight() - 4; ++x)
            row.push_back (brightness (image, x, y));
        const float mean = std::accumulate (row.begin(), row.end(), 0.0f) / (float) row.size();
        int changes = 0;
        bool last = false;
        for (const float v : row)
        {
            const bool lit = v > mean + 0.01f;
            changes += lit != last ? 1 : 0;
            last = lit;
        }
        return changes;
    };
    EXPECT_GE (edgeRuns (0), 20) << "dashes";
    EXPECT_LE (edgeRuns (1), 3) << "a solid outline";

    // The selected note is orange with a white outline; the others are not.
    const auto selected = rig.box (2);
    EXPECT_LT (distance (image.getPixelAt ((int) selected.getCentreX(), (int) selected.getBottom() - 3), theme::orange), 0.45f);
    // (Faces are drawn on whole pixels: the box's top rounded.)
    EXPECT_GT (image.getPixelAt ((int) selected.getCentreX(), juce::roundToInt (selected.getY())).getPerceivedBrightness(), 0.85f);
    EXPECT_GT (distance (image.getPixelAt ((int) rig.box (1).getCentreX(), (int) rig.box (1).getBottom() - 3), theme::orange), 0.45f);
    // Its stem's head wears a white ring in the velocity lane.
    rig.roll.selection.clear();
    const auto unselected = rig.paint();
    const float headX = selected.getX() + 1, headY = 440 - 5 - 52 + 0.5f;
    EXPECT_GT (ringBrightness (image, headX, headY), ringBrightness (unselected, headX, headY) + 0.15f);

    // Only the pattern copy carries the two-bar mark (dark on the light note,
    // over its velocity bar).
    const auto mark = [&] (int i) { return brightness (image, (int) rig.box (i).getX() + 2, (int) rig.box (i).getY() + 3); };
    EXPECT_LT (mark (3), mark (4) - 0.2f);
    EXPECT_NEAR (mark (4), mark (1), 0.05f) << "a detached copy looks like any other note";
}

TEST (RollPaint, TheProposalHeldBackAndRemoved)
{
    NotesRig rig;
    TrackChanges take;
    take.added = { rollNote (1, 2, 62, 0.8), rollNote (4, 2, 62, 0.8) };
    take.removed = { rollNote (1, 2, 57) };
    rig.roll.proposal = [&take] { return &take; };
    rig.roll.refreshNotes();
    rig.roll.heldBack = { 1 };
    const auto image = rig.paint ("roll_proposal.png");
    const auto centre = [&] (const SongNote& n) { return image.getPixelAt ((int) rig.roll.noteBounds (n).getCentreX() + 9, (int) rig.roll.noteBounds (n).getCentreY()); };
    EXPECT_TRUE (hueNear (centre (take.added[0]), theme::green, 0.05f)) << "green";
    // The held-back note is pink and struck through; the removed one too, without a fill.
    const auto held = rig.roll.noteBounds (take.added[1]);
    const auto strike = image.getPixelAt ((int) held.getCentreX(), (int) held.getCentreY());
    EXPECT_TRUE (hueNear (strike, theme::pink, 0.05f));
    EXPECT_FALSE (hueNear (centre (take.added[1]), theme::green, 0.1f));
    const auto removed = rig.roll.noteBounds (take.removed[0]);
    EXPECT_TRUE (hueNear (image.getPixelAt ((int) removed.getCentreX(), (int) removed.getCentreY()), theme::pink, 0.05f));
    // Given back, it turns green.
    rig.roll.heldBack.clear();
    const auto back = rig.paint();
    EXPECT_TRUE (hueNear (back.getPixelAt ((int) held.getCentreX() + 9, (int) held.getCentreY()), theme::green, 0.05f));
    // A held index past the added notes changes nothing.
    rig.roll.heldBack = { 7 };
    const auto stale = rig.paint();
    EXPECT_EQ (stale.getPixelAt ((int) held.getCentreX() + 9, (int) held.getCentreY()),
               back.getPixelAt ((int) held.getCentreX() + 9, (int) held.getCentreY()));
}

TEST (RollPaint, ThePlayheadsSheenLightsOnlyWhatItPassed)
{
    NotesRig rig;
    // A long note under the playhead, one that ended long before, one after.
    rig.song.tracks[0].notes = { rollNote (1, 6, 60, 0.3), rollNote (0, 0.5, 62, 0.3), rollNote (5, 2, 64, 0.3) };
    auto& roll = rig.roll;
    roll.chase = roll.jumpPending = false;
    const auto still = rig.paint();
    roll.setPlayheadBeat (4.5);
    const auto playing = rig.paint ("roll_sheen.png");
    const int px = (int) roll.beatToX (4.5);
    const auto under = rig.box (0);
    const int y = (int) under.getCentreY();
    EXPECT_GT (brightness (playing, px - 8, y), brightness (still, px - 8, y) + 0.05f) << "just behind the playhead";
    EXPECT_NEAR (brightness (playing, px + 12, y), brightness (still, px + 12, y), 0.01f) << "ahead of it";
    const auto gone = rig.box (1);
    EXPECT_NEAR (brightness (playing, (int) gone.getCentreX(), (int) gone.getCentreY()), brightness (still, (int) gone.getCentreX(), (int) gone.getCentreY()),
                 0.01f)
        << "ended more than 72 px before";
    const auto ahead = rig.box (2);
    EXPECT_NEAR (brightness (playing, (int) ahead.getRight() - 6, (int) ahead.getCentreY()),
                 brightness (still, (int) ahead.getRight() - 6, (int) ahead.getCentreY()), 0.01f)
        << "starts after it";
}

TEST (RollPaint, TheCompactLayout)
{
    // 120 px tall: no velocity lane, no stems, no names, no marks; 160 px: a lane with stems.
    auto song = rollSong (4, { { rollNote (1, 2, 60, 1.0, 1.0, "pat:a:0:0") } }, "C");
    auto silent = song;
    silent.tracks[0].notes.front().pitch = 200; // no row: drawn nowhere
    for (const int h : { 120, 160 })
    {
        SCOPED_TRACE (h);
        TestRoll roll;
        roll.compact = true;
        roll.bind (song, 0, true, 400, h);
        const auto image = paintedRoll (roll, h == 120 ? "roll_compact_120.png" : "roll_compact_160.png");
        EXPECT_EQ (roll.bandHeight(), h == 120 ? 0 : 24);
        // The bottom rows with and without the note: a stem only with the lane.
        const auto rowsBefore = roll.rows;
        roll.song = &silent;
        const auto without = paintedRoll (roll);
        roll.song = &song;
        const int stemX = (int) roll.beatToX (1.0) + 1;
        const float stem = brightness (image, stemX, h - 8), none = brightness (without, stemX, h - 8);
        if (h == 120)
            EXPECT_NEAR (stem, none, 0.01f) << "no stem";
        else
            EXPECT_GT (stem, none + 0.1f) << "a stem";
        EXPECT_TRUE (roll.chaseChip.isEmpty());
        EXPECT_EQ (roll.rows, rowsBefore);
    }
}

namespace
{
// A kit of three tracks bound to the first: lanes 42 and 36 of "Kick",
// 38 of "Snare", 69 of "Shaker".
Song threeTrackKit()
{
    Song s;
    s.lengthBars = 4;
    const auto track = [] (const char* name, const char* ref, std::vector<SongNote> notes)
    {
        SongTrack t;
        t.name = name;
        t.sourceRef = ref;
        t.notes = std::move (notes);
        return t;
    };
    s.tracks = { track ("Kick", "kick_909", { rollNote (0, 0.22, 36, 1.0), rollNote (1.13, 0.22, 42, 1.0), rollNote (2, 0.22, 36, 0.5, 0.2) }),
                 track ("Snare", "snare_tight", { rollNote (1, 0.22, 38) }), track ("Shaker", "perc_shaker", { rollNote (0.5, 0.22, 69) }) };
    return s;
}
} // namespace

TEST (RollPaint, TheStepSequencer)
{
    EXPECT_EQ (roll::drumLaneName (52), "E3");
    EXPECT_EQ (roll::drumLaneName (46), "HAT OPEN");
    EXPECT_EQ (roll::drumLaneName (36), "KICK");

    auto song = threeTrackKit();
    TestRoll roll;
    roll.drumMode = true;
    roll.bind (song, 0, false, 692, 364);
    ASSERT_EQ (roll.rows, (std::vector<int> { 42, 36, 38, 69 }));
    EXPECT_EQ (roll::kitTitle (roll), "THE KIT   -   KICK + 2 LANES   -   STEP SEQUENCER   -   16ths   -   click a cell = a hit, drag = velocity");
    const auto image = paintedRoll (roll, "roll_kit.png");
    const auto grid = roll.stepGridArea();
    EXPECT_EQ (grid, juce::Rectangle<int> (52, 0, 640, 300)) << "four lanes of 75 px";

    // The hit at 1.13 beats lies in the column of 1.25.
    const int laneY = grid.getY() + 75 / 2;
    const auto cellColour = [&] (double beat) { return image.getPixelAt ((int) roll.beatToX (beat) + 5, laneY); };
    EXPECT_LT (distance (cellColour (1.25), roll.trackColour), distance (cellColour (1.0), roll.trackColour) - 0.2f);
    // A hit of chance 0.2 is fainter than one of chance 1.
    const int kickY = grid.getY() + 75 + 37;
    EXPECT_LT (brightness (image, (int) roll.beatToX (2.0) + 5, kickY), brightness (image, (int) roll.beatToX (0.0) + 5, kickY));

    // The velocity lane rings the note under a drag, but only of the bound track.
    roll.velDragNote = 0;
    roll.velDragTrack = 0;
    const auto ringed = paintedRoll (roll);
    roll.velDragTrack = 1;
    const auto other = paintedRoll (roll);
    const float headX = roll.beatToX (0.0) + 1, headY = 364 - 5 - 52 + 0.5f;
    EXPECT_GT (ringBrightness (ringed, headX, headY), ringBrightness (other, headX, headY) + 0.15f);

    // Lane heights: one lane on 364 px is 140 px, centred; six lanes on 200 px share 136.
    auto one = rollSong (4, { { rollNote (0, 0.22, 36) } });
    one.tracks[0].sourceRef = "kick";
    TestRoll single;
    single.drumMode = true;
    single.bind (one, 0, false, 692, 364);
    EXPECT_EQ (single.stepGridArea(), juce::Rectangle<int> (52, 80, 640, 140));
    for (int p = 37; p < 42; ++p)
        one.tracks[0].notes.push_back (rollNote (0, 0.22, p));
    single.bind (one, 0, false, 692, 200);
    EXPECT_EQ (single.rows.size(), 6u);
    EXPECT_EQ (single.stepGridArea(), juce::Rectangle<int> (52, 0, 640, 136));
    paintedRoll (single, "roll_kit_six_lanes.png");

    // The compact drum layout: the grid from 6 px, the whole height.
    TestRoll card;
    card.drumMode = card.compact = true;
    card.bind (song, 0, true, 300, 100);
    EXPECT_EQ (card.stepGridArea(), juce::Rectangle<int> (6, 0, 294, 100));
    paintedRoll (card, "roll_kit_compact.png");
}

TEST (RollPaint, BadInputPaintsWithoutStalling)
{
    // A 10,000-bar song with a meter point per bar, 100,000 notes of odd
    // pitches and lengths, and a key of a mebibyte: painted whole and zoomed in.
    Song song = rollSong (10000, { {} }, "F#m" + juce::String::repeatedString ("?", 1 << 20));
    for (int b = 0; b < 10000; ++b)
        song.meterMap.push_back ({ (double) b, 3 + b % 3, 4 });
    song.sections = { { "A", 0 }, { "B", 5000 } };
    auto& notes = song.tracks[0].notes;
    juce::Random random (7);
    for (int i = 0; i < 100000; ++i)
        notes.push_back (rollNote (i * 0.3, i % 97 == 0 ? 1e9 : i % 13 == 0 ? 0 : 0.25, i % 50 == 0 ? -5 : i % 51 == 0 ? 300 : 20 + random.nextInt (90)));
    TestRoll roll;
    roll.bind (song, 0, false, 1600, 900);
    roll.selection = { 5, 99999, 200000 };
    for (const double zoom : { 0.0, 0.001, 60.0 })
    {
        roll.zoom = zoom;
        roll.scrollBeat = 12345;
        roll.updateScrollRange();
        const auto image = paintedRoll (roll);
        EXPECT_EQ (image.getWidth(), 1600);
    }
    EXPECT_TRUE (roll.scaleKnown);
    EXPECT_EQ (song.tracks[0].notes.size(), 100000u) << "showing never changes the song";
}

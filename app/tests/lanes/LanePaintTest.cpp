// The lane painter and the canvas renderer, as functions of a plain paint
// state at a fixed time: decisions as tables, pictures measured by pixels.
#include "../TestSupport.h"
#include "../theme/ThemeTestSupport.h"
#include "lanes/LaneBlends.h"
#include "lanes/LaneGeometry.h"
#include "lanes/LanePaint.h"
#include "lanes/LaneLed.h"
#include "lanes/PixelBlend.h"
#include "theme/Fonts.h"
#include "theme/LaneTints.h"
#include "theme/Palette.h"
#include "theme/SheetStore.h"
#include <functional>
#include <tuple>

using namespace mivodaw;
using namespace mivodaw::lanes;
using mivodaw::test::Canvas;
using mivodaw::test::countOpaque;
using mivodaw::test::samePixels;

namespace
{
SongNote spanNote (double start, double len, int pitch, double vel = 1.0)
{
    SongNote n;
    n.start = start;
    n.len = len;
    n.pitch = pitch;
    n.vel = vel;
    return n;
}

LanePaintState stateOf (const SongTrack* t, int w, int h)
{
    LanePaintState s;
    s.width = w;
    s.height = h;
    s.track = t;
    s.colour = juce::Colour (0xff7aa2f7);
    s.lengthBeats = 16.0;
    return s;
}

// The canvas of a state alone (canvas size w - 218 by h - 8).
juce::Image canvasOf (const LanePaintState& s, LanePaintCache& cache)
{
    renderCanvas (s, cache, s.width - juce::jmin (s.width, 210) - 8, s.height - 8, 1.0f);
    return cache.canvas;
}

juce::Image laneOf (const LanePaintState& s, LanePaintCache& cache)
{
    Canvas c (s.width, s.height);
    paintLane (c.g, s, cache);
    return c.image;
}

juce::Image layerOf (const LanePaintState& s, int pass)
{
    LanePaintCache cache;
    Canvas c (s.width, s.height);
    paintLayer (c.g, s, cache, pass);
    return c.image;
}

// Columns (in x) where two images differ anywhere.
std::pair<int, int> differingColumns (const juce::Image& a, const juce::Image& b)
{
    int first = -1, last = -1;
    for (int x = 0; x < a.getWidth(); ++x)
        for (int y = 0; y < a.getHeight(); ++y)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
            {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
    return { first, last };
}

int differingPixels (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    int n = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                ++n;
    return n;
}

int topmostOpaqueRow (const juce::Image& im, juce::Rectangle<int> area, int alphaAbove = 8)
{
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (im.getPixelAt (x, y).getAlpha() > alphaAbove)
                return y;
    return -1;
}
} // namespace

//==============================================================================
TEST (LaneCanvasDecisions, DrumStepsTurnOnAt22AndKeepTheirStateInsideTheBand)
{
    SongTrack kick;
    kick.name = "Kick";
    SongTrack pad;
    pad.name = "Pad";
    SongTrack sampled;
    sampled.name = "loop";
    sampled.sourceKind = "sample";
    sampled.sourceRef = "DrumKit";
    EXPECT_TRUE (isDrumLane (&kick));
    EXPECT_TRUE (isDrumLane (&sampled));
    EXPECT_FALSE (isDrumLane (&pad));
    EXPECT_FALSE (isDrumLane (nullptr));

    struct Step { double px; bool steps; };
    const std::vector<Step> zoom { { 22.0, true }, { 20.0, true }, { 19.8, true }, { 19.7, false },
                                   { 22.0, false }, { 24.1, false }, { 24.2, true } };
    int state = -1;
    for (const auto& z : zoom)
        EXPECT_EQ (decideDrumSteps (&kick, z.px, state), z.steps) << z.px;
    int other = -1;
    EXPECT_FALSE (decideDrumSteps (&pad, 40.0, other));
}

TEST (LaneCanvasDecisions, GridLevelsSwitchWithHysteresisAfterTheFirstDecision)
{
    int first = -1;
    EXPECT_EQ (decideGridLevel (1.74, first), 0);
    first = -1;
    EXPECT_EQ (decideGridLevel (1.75, first), 1);
    first = -1;
    EXPECT_EQ (decideGridLevel (7.0, first), 2);

    struct Step { double px; int level; };
    const std::vector<Step> zoom { { 1.0, 0 }, { 1.9, 0 }, { 1.925, 1 }, { 7.6, 1 }, { 7.7, 2 },
                                   { 6.3, 2 }, { 6.29, 1 }, { 1.575, 1 }, { 1.57, 0 } };
    int level = -1;
    for (const auto& z : zoom)
        EXPECT_EQ (decideGridLevel (z.px, level), z.level) << z.px;
}

// The holds that keep a zoom near a threshold steady do not outlive a resize:
// a canvas drawn at a large size (beat lines, drum steps) and then at a small
// one (inside both holds' bands) is the canvas a fresh lane draws there, not
// one striped with the large size's beat lines.
TEST (LaneCanvasDecisions, AResizeDecidesTheGridAndTheStepsAfresh)
{
    SongTrack melodic;
    melodic.name = "Bass";
    melodic.sourceRef = "acid303";
    for (int b = 0; b < 16; b += 2)
        melodic.notes.push_back (spanNote (b, 1.0, 40 + b % 5));
    SongTrack drums;
    drums.name = "Kick";
    drums.sourceRef = "kick_808";
    for (int b = 0; b < 16; ++b)
        drums.notes.push_back (spanNote (b, 0.25, 36));
    for (const auto* t : { &melodic, &drums })
    {
        SCOPED_TRACE (t->name.toStdString());
        auto big = stateOf (t, 3600, 90);
        big.pixelsPerBeat = 210.0;
        auto small = stateOf (t, 560, 90);
        small.pixelsPerBeat = t == &drums ? 21.0 : 6.7;
        LanePaintCache resized;
        canvasOf (big, resized);
        const auto after = canvasOf (small, resized);
        LanePaintCache fresh;
        const auto opened = canvasOf (small, fresh);
        EXPECT_TRUE (samePixels (after, opened));
        EXPECT_EQ (resized.gridLevel, fresh.gridLevel);
        EXPECT_EQ (resized.stepModeState, fresh.stepModeState);
    }
    // A zoom at one size keeps its hold: no flicker at the threshold.
    auto zoomed = stateOf (&melodic, 560, 90);
    zoomed.pixelsPerBeat = 8.0;
    LanePaintCache hold;
    canvasOf (zoomed, hold);
    zoomed.pixelsPerBeat = 6.7;
    canvasOf (zoomed, hold);
    EXPECT_EQ (hold.gridLevel, 2);
}

TEST (LaneCanvasDecisions, PitchRangeAndNoteColour)
{
    SongTrack t;
    t.notes = { spanNote (0, 1, 36) };
    auto l = pitchLayoutFor (&t, nullptr, 100);
    EXPECT_EQ (l.low, 30);
    EXPECT_EQ (l.range, 12);
    EXPECT_FLOAT_EQ (l.noteHeight, juce::jlimit (8.0f, 22.0f, 90.0f / 13.0f));
    EXPECT_FLOAT_EQ (pitchLayoutFor (&t, nullptr, 43).noteHeight, 8.0f);

    t.notes.push_back (spanNote (1, 1, 60));
    l = pitchLayoutFor (&t, nullptr, 100);
    EXPECT_EQ (l.low, 36);
    EXPECT_EQ (l.range, 24);
    EXPECT_EQ (pitchLayoutFor (nullptr, nullptr, 100).low, 60);

    // A dark lane colour is lifted just far enough; a light one stays.
    const auto dark = juce::Colour (0xff202428);
    const auto lifted = noteColourFor (dark);
    EXPECT_GE (relativeLuminance (lifted), 0.205);
    EXPECT_LT (relativeLuminance (lifted), 0.215);
    EXPECT_EQ (noteColourFor (juce::Colour (0xfff2d97f)), juce::Colour (0xfff2d97f));
}

// The painter's pitch rows and the note boxes the gestures hit span the same pitches.
TEST (LaneCanvasDecisions, PaintedRowsAndHitBoxesSpanTheSamePitches)
{
    struct Case
    {
        const char* what;
        std::vector<int> pitches, added, removed;
        int lowest, span;
    } cases[] = {
        { "no notes", {}, {}, {}, 60, 12 },
        { "one note", { 36 }, {}, {}, 30, 12 },
        { "inside an octave: centred", { 60, 67 }, {}, {}, 57, 12 },
        { "eleven apart: centred", { 48, 59 }, {}, {}, 47, 12 },
        { "an octave apart: as they are", { 48, 60 }, {}, {}, 48, 12 },
        { "a drum kit", { 36, 38, 42, 46, 49, 51, 35, 81 }, {}, {}, 35, 46 },
        { "the lowest and highest MIDI notes", { 0, 127 }, {}, {}, 0, 127 },
        { "the lowest alone", { 0 }, {}, {}, -6, 12 },
        { "the highest alone", { 127 }, {}, {}, 121, 12 },
        { "a take's added and removed notes widen it", { 60 }, { 72 }, { 40 }, 40, 32 },
        { "only a take's notes", {}, { 64 }, {}, 58, 12 },
        // A pitch outside MIDI's range is drawn at its nearer edge.
        { "pitches outside MIDI's range", { -3, 130 }, {}, {}, 0, 127 },
        { "one pitch above MIDI's range", { 130 }, {}, {}, 121, 12 },
        { "pitches at an int's ends", { std::numeric_limits<int>::min(), 60, std::numeric_limits<int>::max() }, {}, {}, 0, 127 },
    };
    auto notesOf = [] (const std::vector<int>& pitches) {
        std::vector<SongNote> notes;
        for (size_t i = 0; i < pitches.size(); ++i)
            notes.push_back (spanNote ((double) i, 1.0, pitches[i]));
        return notes;
    };
    for (const auto& k : cases)
    {
        SCOPED_TRACE (k.what);
        SongTrack t;
        t.notes = notesOf (k.pitches);
        TrackChanges changes;
        changes.added = notesOf (k.added);
        changes.removed = notesOf (k.removed);
        const auto* take = k.added.empty() && k.removed.empty() ? nullptr : &changes;
        const auto span = pitchSpanOf (&t, take);
        EXPECT_EQ (span.lowest, k.lowest);
        EXPECT_EQ (span.span, k.span);
        for (const int height : { 40, 120 })
        {
            const auto rows = pitchLayoutFor (&t, take, height - 8);
            const auto boxes = noteLayout (height, &t, take);
            EXPECT_EQ (rows.low, k.lowest) << height;
            EXPECT_EQ (rows.range, k.span) << height;
            EXPECT_EQ (boxes.lowest, k.lowest) << height;
            EXPECT_EQ (boxes.span, k.span) << height;
        }
    }
    EXPECT_EQ (pitchLayoutFor (nullptr, nullptr, 100).low, noteLayout (108, nullptr, nullptr).lowest);
}

TEST (LaneCanvasDecisions, NoteBlocksMergeSnapToBarsAndSplitAtSections)
{
    struct Case
    {
        const char* name;
        std::vector<SongNote> notes;
        std::vector<double> sections;
        std::vector<std::pair<double, double>> blocks;
    };
    const std::vector<Case> cases {
        { "gap under a bar joins", { spanNote (0, 0.5, 60), spanNote (4, 0.5, 60) }, {}, { { 0, 8 } } },
        { "gap over a bar splits", { spanNote (0, 0.5, 60), spanNote (4.5, 0.5, 60) }, {}, { { 0, 4 }, { 4, 8 } } },
        { "a section splits", { spanNote (0, 16, 60) }, { 8.0 }, { { 0, 8 }, { 8, 16 } } },
        { "a section at an end does not", { spanNote (0, 16, 60) }, { 0.0, 16.0 }, { { 0, 16 } } },
        { "a zero-length note fills a bar", { spanNote (5, 0, 60) }, {}, { { 4, 8 } } },
    };
    for (const auto& c : cases)
    {
        const auto spans = noteBlocks (c.notes, c.sections, {}, {});
        std::vector<std::pair<double, double>> got;
        for (const auto& s : spans)
            got.push_back ({ s.start, s.end });
        EXPECT_EQ (got, c.blocks) << c.name;
    }
    // Three beats a bar through the meter callbacks.
    const auto threes = noteBlocks ({ spanNote (1, 0.5, 60) }, {}, [] (double bar) { return bar * 3.0; },
                                    [] (double beat) { return beat / 3.0; });
    ASSERT_EQ (threes.size(), 1u);
    EXPECT_DOUBLE_EQ (threes[0].end, 3.0);
}

//==============================================================================
TEST (LaneCanvas, AClipWithoutALengthReachesTheSongEnd)
{
    SongTrack t;
    SongAudioClip clip;
    clip.file = "/nowhere/a.wav";
    clip.startBeat = 10.0;
    t.audioClips = { clip };
    SongTrack bare;
    auto s = stateOf (&t, 218 + 160, 120); // 160 px of canvas: 10 px a beat
    auto b = stateOf (&bare, 218 + 160, 120);
    LanePaintCache c1, c2;
    const auto [from, to] = differingColumns (canvasOf (s, c1), canvasOf (b, c2));
    EXPECT_NEAR (from, 100, 1); // the outline's antialiasing may touch the column before
    EXPECT_EQ (to, 159); // 6 beats: max(6, 60 - 1) px, outline included
}

TEST (LaneCanvas, PeaksPendingDrawAPlaceholderAndReadyPeaksAWaveform)
{
    SongTrack t;
    SongAudioClip clip;
    clip.file = "clip.wav";
    clip.lengthBeats = 16.0;
    t.audioClips = { clip };
    auto s = stateOf (&t, 218 + 160, 120); // canvas 112 high: body 100, half height 48
    s.projectRoot = juce::File ("/root/of/project");
    auto peaks = std::make_shared<Peaks>();
    juce::File asked;
    s.peaks = [&] (const juce::File& f) {
        asked = f;
        return std::shared_ptr<const Peaks> (peaks);
    };
    auto none = s;
    none.peaks = {};

    LanePaintCache c0, c1, c2, c3;
    const auto without = canvasOf (none, c0);
    const auto pending = canvasOf (s, c1);
    EXPECT_EQ (asked.getFullPathName(), "/root/of/project/clip.wav");
    const int centre = 56;
    EXPECT_GT (differingPixels (pending, without, { 20, centre, 100, 1 }), 90);
    EXPECT_EQ (differingPixels (pending, without, { 20, centre - 10, 100, 8 }), 0);

    peaks->state = 1;
    peaks->lengthSeconds = 8.0;
    peaks->bins.assign (1024, 0.5f);
    const auto ready = canvasOf (s, c2);
    EXPECT_GT (differingPixels (ready, without, { 20, centre - 20, 100, 1 }), 90); // 24 px up from the centre

    // The wave's fade: hidden at 0, part way at 0.5.
    auto hidden = s;
    hidden.waveAlpha = 0.0f;
    auto half = s;
    half.waveAlpha = 0.5f;
    LanePaintCache c4, c5;
    const auto gone = canvasOf (hidden, c4);
    const auto halfway = canvasOf (half, c5);
    EXPECT_EQ (differingPixels (gone, without, { 20, centre - 20, 100, 1 }), 0);
    EXPECT_GT (differingPixels (halfway, without, { 20, centre - 20, 100, 1 }), 90);
    EXPECT_GT (differingPixels (halfway, ready, { 20, centre - 20, 100, 1 }), 90);

    // A peak of 0.01 still draws 2 % of the half height: about a pixel.
    peaks->bins.assign (1024, 0.01f);
    const auto quiet = canvasOf (s, c3);
    EXPECT_GT (differingPixels (quiet, without, { 20, centre, 100, 1 }), 90);
    EXPECT_EQ (differingPixels (quiet, without, { 20, centre - 4, 100, 1 }), 0);
}

TEST (LaneCanvas, DrumLanesShowStepCellsWhenZoomedIn)
{
    SongTrack kick;
    kick.name = "Kick";
    kick.notes = { spanNote (0, 0.25, 36), spanNote (1, 0.25, 36) };
    auto s = stateOf (&kick, 218 + 400, 80);
    s.pixelsPerBeat = 24.0;
    LanePaintCache cache;
    const auto steps = canvasOf (s, cache);
    EXPECT_EQ (cache.stepModeState, 1);
    // A hit cell (step 0) is lit in the note colour, an empty cell (step 1) is dark.
    // Step 0 (a hit) spans x 1..5, step 1 (empty) x 7..11.
    const auto hit = steps.getPixelAt (3, 36), empty = steps.getPixelAt (9, 36);
    EXPECT_GT (hit.getBrightness(), empty.getBrightness() + 0.2f);

    s.pixelsPerBeat = 10.0;
    canvasOf (s, cache);
    EXPECT_EQ (cache.stepModeState, 0);
}

TEST (LaneCanvas, SelectedNotesAreHighlightedAndNotesSitOnTheirPitchRows)
{
    SongTrack t;
    t.notes = { spanNote (0, 2, 60), spanNote (4, 2, 72) };
    auto s = stateOf (&t, 218 + 160, 120);
    LanePaintCache a, b;
    const auto plain = canvasOf (s, a);
    std::set<size_t> lit { 0 };
    s.selectedNotes = &lit;
    const auto selected = canvasOf (s, b);
    const auto pl = pitchLayoutFor (&t, nullptr, 112);
    const int y60 = (int) (pl.yOf (60) + pl.noteHeight / 2), y72 = (int) (pl.yOf (72) + pl.noteHeight / 2);
    EXPECT_GT (y60, y72);
    // The highlight washes the note toward white.
    EXPECT_LT (selected.getPixelAt (10, y60).getSaturation(), plain.getPixelAt (10, y60).getSaturation() - 0.1f);
    EXPECT_EQ (selected.getPixelAt (50, y72), plain.getPixelAt (50, y72));
    // The note is drawn where its pitch row is, not elsewhere in its column.
    EXPECT_GT (plain.getPixelAt (50, y72).getAlpha(), plain.getPixelAt (50, y60).getAlpha());
}

TEST (LaneCanvas, AReviewPulseShowsTheListedNotesGreenAndEasesBack)
{
    SongTrack t;
    t.name = "Bass";
    t.notes = { spanNote (0, 2, 60), spanNote (4, 2, 72) };
    auto s = stateOf (&t, 218 + 160, 120);
    const auto pl = pitchLayoutFor (&t, nullptr, 112);
    const int y60 = (int) (pl.yOf (60) + pl.noteHeight / 2), y72 = (int) (pl.yOf (72) + pl.noteHeight / 2);
    LanePaintCache plainCache;
    const auto plain = canvasOf (s, plainCache);
    const auto greenness = [] (juce::Colour c) { return (int) c.getGreen() - (int) c.getBlue(); };

    ReviewPulse pulse;
    pulse.stampMs = 1000.0;
    pulse.notesByTrack["Bass"] = { noteKey (t.notes[0]) };
    s.reviewPulse = &pulse;
    struct Case
    {
        double nowMs;
        bool stillMode;
        bool green;     // the listed note shows green
        int animating; // the canvas must be drawn again (-1: not asked)
    };
    const Case cases[] {
        { 1000.0, false, true, 1 },  // the pulse starts in green
        { 1200.0, false, true, 1 },  // still on its way back
        { 1470.0, false, false, 0 }, // back in its own colour: the last render of the pulse
        { 1000.0, true, false, -1 }, // snapshots show no pulse (and the lane hands none over)
    };
    for (const auto& c : cases)
    {
        LanePaintCache cache;
        s.nowMs = c.nowMs;
        s.stillMode = c.stillMode;
        const auto image = canvasOf (s, cache);
        const auto at = image.getPixelAt (10, y60);
        if (c.green)
            EXPECT_GT (greenness (at), greenness (plain.getPixelAt (10, y60)) + 40) << c.nowMs;
        else
            EXPECT_EQ (at, plain.getPixelAt (10, y60)) << c.nowMs;
        EXPECT_EQ (image.getPixelAt (50, y72), plain.getPixelAt (50, y72)) << c.nowMs; // not listed
        if (c.animating >= 0)
        {
            EXPECT_EQ (canvasAnimating (cache, &pulse, &t), c.animating == 1) << c.nowMs;
        }
    }
    // Another lane's track is not listed; a pulse stamped after the last render is noticed.
    SongTrack other;
    other.name = "Keys";
    EXPECT_FALSE (canvasAnimating (plainCache, &pulse, &other));
    EXPECT_TRUE (canvasAnimating (plainCache, &pulse, &t));
}

//==============================================================================
TEST (LaneNotePainter, WidthRowsAndVelocity)
{
    NoteContext c;
    c.pixelsPerBeat = 40.0;
    c.contentHeight = 40.0f;
    c.pitchSpan = 1;
    c.lowestPitch = 60;
    c.blockHeight = 8.0f;
    EXPECT_FLOAT_EQ (noteBoxFor (c, spanNote (0, 0, 60)).w, 2.0f);
    // Under 44 px the row step is 8 whatever the span: 40 - 6 - 8 = 26 px between the two pitches.
    EXPECT_FLOAT_EQ (noteBoxFor (c, spanNote (0, 1, 60)).y - noteBoxFor (c, spanNote (0, 1, 61)).y, 26.0f);

    auto topAndAlpha = [] (float velocity) {
        Canvas canvas (40, 40);
        // 5.5 px wide: neither narrow nor glowing, so the body alone sets the alpha.
        paintNote (canvas.g, { 5.0f, 20.0f, 5.5f, 10.0f }, juce::Colours::red.withAlpha (0.8f), false, false, velocity, 1.0f);
        return std::pair { topmostOpaqueRow (canvas.image, { 0, 0, 40, 40 }, 60), (int) canvas.at (7, 25).getAlpha() };
    };
    const auto full = topAndAlpha (1.0f), half = topAndAlpha (0.5f);
    EXPECT_EQ (full.first - half.first, 2);
    EXPECT_NEAR (half.second, full.second / 2, 6);
}

TEST (LaneNotePainter, NarrowNotesSitOnDevicePixels)
{
    Canvas canvas (20, 20, 2.0f);
    paintNote (canvas.g, { 3.3f, 4.4f, 2.2f, 8.0f }, juce::Colours::white.withAlpha (0.5f), false, false, 1.0f, 2.0f);
    // Every pixel is either fully covered or untouched: no soft edges.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
        {
            const auto a = canvas.at (x, y).getAlpha();
            EXPECT_TRUE (a == 0 || a > 150) << x << "," << y << " " << (int) a;
        }
}

//==============================================================================
TEST (LaneCurves, FlatLanesRunThroughTheMiddleAndHandlesKeepTheirDistance)
{
    SongAuto flat;
    flat.target = "gainDb";
    flat.points = { { 4.0, 0.5, 0 }, { 8.0, 0.5, 0 } };
    CurveView v;
    v.pixelsPerBeat = 10.0;
    v.visibleEndBeat = 16.0;
    v.areaHeight = 40.0f;
    Canvas c (200, 40);
    paintAutomationCurves (c.g, { flat }, theme::orange, false, false, v, {}, false, false);
    printf ("\n");
    EXPECT_GT (c.at (60, 20).getAlpha(), 150);
    EXPECT_EQ (c.at (60, 30).getAlpha(), 0);

    SongAuto dense;
    dense.target = "pan";
    for (int i = 0; i < 5; ++i)
        dense.points.push_back ({ 10.0 + 0.3 * i, (double) (i % 2), 0 });
    Canvas d (200, 40);
    const auto drawn = paintAutomationCurves (d.g, { dense }, theme::orange, false, false, v, {}, false, false);
    EXPECT_EQ (drawn.handles, 3); // x 100, 106, 112; 103 and 109 are too close
    for (const auto& p : dense.points)
        EXPECT_GT (d.at ((int) std::round (p.beat * 10.0), p.v > 0.5 ? 4 : 35).getAlpha(), 60) << p.beat;
}

TEST (LaneCurves, TheSecondLaneSitsLowerInAnotherHue)
{
    SongAuto empty, lane;
    empty.target = "a";
    lane.target = "cutoff";
    lane.points = { { 4.0, 0.5, 0 }, { 12.0, 0.5, 0 } };
    CurveView v;
    v.pixelsPerBeat = 10.0;
    v.areaHeight = 80.0f;
    Canvas first (200, 80), second (200, 80);
    paintAutomationCurves (first.g, { empty, lane }, theme::orange, false, false, v, {}, false, false);
    paintAutomationCurves (second.g, { empty, empty, lane }, theme::orange, false, false, v, {}, false, false);
    const juce::Rectangle<int> chipColumn (50, 0, 20, 36);
    EXPECT_EQ (topmostOpaqueRow (second.image, chipColumn) - topmostOpaqueRow (first.image, chipColumn), 12);
    const float hueA = first.at (100, 40).getHue(), hueB = second.at (100, 40).getHue();
    EXPECT_NEAR (std::fmod (hueB - hueA + 1.0f, 1.0f), 0.13f, 0.02f);
}

// Handles filled in batches draw the very pixels of handles drawn one by one,
// handles close enough to share a pixel (5 px apart, crossing rings) included.
TEST (LaneCurves, HandlesInBatchesMatchHandlesOneByOne)
{
    struct Case
    {
        const char* what;
        double spacing, ppb;
        std::function<double (int)> value;
        float scale;
    } cases[] = {
        { "zigzag, far apart", 1.0, 12.3, [] (int i) { return (double) (i % 2); }, 1.0f },
        { "level, 5 px apart", 0.5, 10.0, [] (int) { return 0.5; }, 1.0f },
        { "level, 5.3 px apart", 0.53, 10.0, [] (int) { return 0.5; }, 1.0f },
        { "slow rise, 6 px apart", 0.6, 10.0, [] (int i) { return 0.02 * i; }, 1.0f },
        { "level, 6.8 px apart", 0.68, 10.0, [] (int) { return 0.25; }, 1.0f },
        { "dense random", 0.37, 14.1, [] (int i) { return std::fmod (i * 0.618, 1.0); }, 1.0f },
        { "retina", 0.53, 10.0, [] (int i) { return std::sin (i * 0.4); }, 2.0f },
    };
    for (const auto& k : cases)
    {
        SCOPED_TRACE (k.what);
        std::vector<SongAuto> lanes (2);
        lanes[0].target = "gainDb";
        lanes[1].target = "pan";
        for (int i = 0; i < 60; ++i)
        {
            lanes[0].points.push_back ({ 0.3 + i * k.spacing, k.value (i), 0 });
            lanes[1].points.push_back ({ 0.1 + i * k.spacing * 1.1, 1.0 - k.value (i), 0 });
        }
        CurveView v;
        v.pixelsPerBeat = k.ppb;
        v.visibleEndBeat = 400.0 / k.ppb;
        v.areaHeight = 60.0f;
        Canvas batched (400, 60, k.scale), single (400, 60, k.scale);
        const auto a = paintAutomationCurves (batched.g, lanes, theme::orange, false, false, v, {}, false, true);
        v.batchHandles = false;
        const auto b = paintAutomationCurves (single.g, lanes, theme::orange, false, false, v, {}, false, true);
        EXPECT_GT (a.handles, 40);
        EXPECT_EQ (a.handles, b.handles);
        EXPECT_TRUE (samePixels (batched.image, single.image));
    }
}

TEST (LaneCurves, TakeCurvesFadeInOnceOrAtOnceInSnapshots)
{
    TrackChanges changes;
    SongAuto lane;
    lane.target = "pan";
    lane.points = { { 0.0, 0.0, 0 }, { 8.0, 1.0, 0 } };
    changes.automation = { lane };
    LanePaintCache cache;
    stampArrivals (cache, &changes, 1000.0, true, false);
    EXPECT_EQ (cache.arrivals.count ("Cpan"), 1u);
    EXPECT_DOUBLE_EQ (cache.animateUntil, 1240.0);
    CurveView v;
    v.pixelsPerBeat = 10.0;
    Canvas c (200, 40);
    auto alphaAt = [&] (double now, bool still) {
        v.nowMs = now;
        return paintAutomationCurves (c.g, changes.automation, theme::green2, true, true, v, cache.arrivals, true, still)
            .lastAlpha;
    };
    EXPECT_LT (alphaAt (1000.0, false), 0.01f);
    EXPECT_NEAR (alphaAt (1120.0, false), 0.5f, 0.01f);
    EXPECT_FLOAT_EQ (alphaAt (1000.0, true), 1.0f);
    // Stamped once: a later paint keeps the first stamp.
    stampArrivals (cache, &changes, 5000.0, true, false);
    EXPECT_FLOAT_EQ (alphaAt (5000.0, false), 1.0f);
    // A freshly built lane (no arrival animation yet) shows them arrived.
    LanePaintCache fresh;
    stampArrivals (fresh, &changes, 1000.0, false, false);
    EXPECT_DOUBLE_EQ (fresh.arrivals["Cpan"], 760.0);
    EXPECT_DOUBLE_EQ (fresh.animateUntil, 0.0);
    // In snapshots nothing is stamped at all.
    LanePaintCache still;
    stampArrivals (still, &changes, 1000.0, true, true);
    EXPECT_TRUE (still.arrivals.empty());
}

//==============================================================================
TEST (LanePainting, ALaneScrolledOutPaintsNothing)
{
    SongTrack t;
    t.name = "bass";
    auto s = stateOf (&t, 600, 80);
    s.visibleTop = 80;
    s.visibleBottom = 80;
    LanePaintCache cache;
    EXPECT_EQ (countOpaque (laneOf (s, cache), { 0, 0, 600, 80 }), 0);
    EXPECT_EQ (cache.faceBakes, 0);
}

TEST (LanePainting, SmallLanesDropPlateTrayAndGlass)
{
    SongTrack t;
    t.name = "bass";
    SongTrack none;
    auto at = [&] (int h, bool selected) {
        auto s = stateOf (&t, 600, h);
        s.selected = selected;
        return s;
    };
    // Glass (pass 1) only above 29 px.
    EXPECT_EQ (layerOf (at (29, false), 1).getPixelAt (400, 14).getAlpha(), 0);
    EXPECT_GT (layerOf (at (30, false), 1).getPixelAt (400, 14).getAlpha(), 0);
    // The plate fill (pass 0) only above 29 px.
    auto bare = stateOf (&none, 600, 29);
    bare.track = nullptr;
    EXPECT_EQ (layerOf (at (29, false), 0).getPixelAt (100, 14), layerOf (bare, 0).getPixelAt (100, 14));
    bare.height = 30;
    EXPECT_NE (layerOf (at (30, false), 0).getPixelAt (100, 14), layerOf (bare, 0).getPixelAt (100, 14));

    // 22..33 px: the red dot when selected (no LED), at 34 the LED.
    const auto dot = layerOf (at (30, true), 3).getPixelAt (18, 15);
    EXPECT_GT (dot.getRed(), 180);
    EXPECT_LT (dot.getGreen(), 120);
    const auto led = layerOf (at (40, true), 3);
    EXPECT_GT (led.getPixelAt (195, 9).getRed(), 150);
    EXPECT_LT (led.getPixelAt (18, 20).getRed(), 150);
}

TEST (LanePainting, TheEmptyHintNeedsRoomAndAnEmptyTrack)
{
    SongTrack empty, full;
    empty.name = full.name = "vox";
    full.notes = { spanNote (0, 1, 60) };
    const juce::Rectangle<int> hintArea (227, 10, 250, 40);
    auto diff = [&] (int w, int h) {
        auto a = stateOf (&empty, w, h), b = stateOf (&full, w, h);
        return differingPixels (layerOf (a, 1), layerOf (b, 1), hintArea.getIntersection ({ 0, 0, w, h }));
    };
    EXPECT_GT (diff (600, 60), 50);  // glass 387 px wide
    EXPECT_EQ (diff (500, 60), 0);   // glass 287 px
    EXPECT_EQ (diff (600, 39), 0);   // too low
}

TEST (LanePainting, ChipsFoldIntoTheMoreChipWhenTheBudgetIsShort)
{
    SongTrack t;
    t.name = "lead";
    t.sourceRef = "x";
    t.extra = juce::JSON::parse (R"({"takes": [1, 2]})");
    t.sends = { SongSend {} };
    auto s = stateOf (&t, 800, 80);
    s.modulatorCount = 3;

    const auto font = theme::uiFontBold (8.5f);
    const float soundW = theme::textWidth (font, "x") + 24.0f, fxW = theme::textWidth (font, "+fx") + 16.0f;
    const int hw = (int) std::ceil (18.0f + soundW + 4.0f + fxW + 4.0f + 60.0f);
    const auto tight = planChips (s, hw);
    EXPECT_EQ (tight.rects.hiddenChipCount, 2); // takes and mods hidden, sends fits
    EXPECT_EQ (tight.rects.more.getWidth(), 26);
    EXPECT_FALSE (tight.rects.fx.isEmpty());
    EXPECT_TRUE (tight.rects.takes.isEmpty());
    EXPECT_EQ (tight.chips.back().text, "+2");

    const auto roomy = planChips (s, 400);
    EXPECT_EQ (roomy.rects.hiddenChipCount, 0);
    EXPECT_TRUE (roomy.rects.more.isEmpty());
    EXPECT_FALSE (roomy.rects.takes.isEmpty());
    EXPECT_FALSE (roomy.rects.mods.isEmpty());
    // Chips never leave the header's budget.
    for (const auto& c : roomy.chips)
        EXPECT_LE (c.area.getRight(), 400.0f - 9.0f + 0.01f) << c.kind;

    // The painted lane hands the rectangles to the mouse handling.
    LanePaintCache cache;
    auto lane = stateOf (&t, 800, 80);
    lane.modulatorCount = 3;
    laneOf (lane, cache);
    EXPECT_EQ (cache.chips.fx, planChips (lane, 210).rects.fx);
    EXPECT_EQ (cache.chips.hiddenChipCount, planChips (lane, 210).rects.hiddenChipCount);
    auto low = lane;
    low.height = 49;
    laneOf (low, cache);
    EXPECT_TRUE (cache.chips.fx.isEmpty());
}

TEST (LanePainting, MeterColoursAndThePeakMark)
{
    EXPECT_EQ (meterLevelColour (-3.0f), theme::yellow);
    EXPECT_EQ (meterLevelColour (-2.9f), theme::pink);
    EXPECT_EQ (meterLevelColour (-10.0f), theme::green2);
    EXPECT_EQ (meterLevelColour (-9.9f), theme::yellow);

    SongTrack t;
    t.name = "bass";
    auto header = [&] (float level, float peak) {
        auto s = stateOf (&t, 400, 80);
        s.meterDb = level;
        s.peakHoldDb = peak;
        return layerOf (s, 3);
    };
    const juce::Rectangle<int> meter (203, 4, 7, 72);
    const auto silent = header (-100.0f, -100.0f);
    EXPECT_EQ (differingPixels (header (-48.0f, -47.5f), silent, meter), 0);
    EXPECT_GT (differingPixels (header (-48.0f, -46.0f), silent, meter), 4);
    EXPECT_GT (differingPixels (header (-6.0f, -100.0f), silent, meter), 100);
}

TEST (LanePainting, FacesRebakeOnAHeightChangeButNotForThePlayhead)
{
    SongTrack t;
    t.name = "keys";
    t.notes = { spanNote (0, 1, 60) };
    auto s = stateOf (&t, 600, 80);
    LanePaintCache cache;
    laneOf (s, cache);
    EXPECT_EQ (cache.faceBakes, 1);
    const int renders = cache.canvasRenders;
    s.playheadBeat = 4.0;
    laneOf (s, cache);
    s.meterDb = -6.0f;
    laneOf (s, cache);
    EXPECT_EQ (cache.faceBakes, 1);
    EXPECT_EQ (cache.canvasRenders, renders);
    EXPECT_DOUBLE_EQ (cache.shownPlayheadBeat, 4.0);
    EXPECT_FLOAT_EQ (cache.shownMeterDb, -6.0f);
    s.height = 90;
    laneOf (s, cache);
    EXPECT_EQ (cache.faceBakes, 2);
    EXPECT_EQ (cache.canvasRenders, renders + 1);
    s.selected = true;
    laneOf (s, cache);
    EXPECT_EQ (cache.faceBakes, 3);
    // A stale mark alone renders the canvas again, not the faces.
    cache.needsRedraw = true;
    laneOf (s, cache);
    EXPECT_EQ (cache.faceBakes, 3);
    EXPECT_EQ (cache.canvasRenders, renders + 2);
}

// The largest difference of one colour channel between two images of one size.
int largestChannelDifference (const juce::Image& a, const juce::Image& b)
{
    int most = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            most = juce::jmax (most, std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()),
                               std::abs (p.getBlue() - q.getBlue()));
            most = juce::jmax (most, std::abs (p.getAlpha() - q.getAlpha()));
        }
    return most;
}

// The lane drawn as its passes draw it: pass 0 and pass 1 each baked through the
// renderer into a picture of the whole lane, then face A, the wash pass, face B and
// the top pass with the canvas image.
juce::Image layeredLaneOf (const LanePaintState& s, float scale)
{
    LanePaintCache cache;
    {
        Canvas warm (s.width, s.height, scale);
        paintLane (warm.g, s, cache); // the wash's picture, as the lane has it
    }
    auto faceOf = [&] (int pass) {
        juce::Image face (juce::Image::ARGB, juce::jmax (1, (int) std::ceil (s.width * scale - 0.001f)),
                          juce::jmax (1, (int) std::ceil (s.height * scale - 0.001f)), true, juce::SoftwareImageType());
        juce::Graphics g (face);
        g.addTransform (juce::AffineTransform::scale (scale));
        paintLayer (g, s, cache, pass);
        return face;
    };
    const auto faceA = faceOf (0), faceB = faceOf (1);
    Canvas c (s.width, s.height, scale, juce::Colours::black);
    auto face = [&] (const juce::Image& image) {
        juce::Graphics::ScopedSaveState save (c.g);
        c.g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
        c.g.drawImageTransformed (image, juce::AffineTransform::scale (1.0f / scale));
    };
    face (faceA);
    paintLayer (c.g, s, cache, 2);
    face (faceB);
    paintLayer (c.g, s, cache, 3);
    return c.image;
}

juce::Image bakedLaneOf (const LanePaintState& s, LanePaintCache& cache, float scale)
{
    Canvas c (s.width, s.height, scale, juce::Colours::black);
    paintLane (c.g, s, cache);
    return c.image;
}

TEST (LanePainting, TheBakedBodyShowsWhatThePassesDraw)
{
    SongTrack t;
    t.name = "keys";
    t.notes = { spanNote (0, 1, 60), spanNote (2, 0.5, 64), spanNote (5, 2, 67), spanNote (9, 1, 55) };
    struct Case
    {
        const char* what;
        int width, height;
        float scale;
        bool selected;
        double playhead;
        float meterDb = -100.0f, peakDb = -100.0f;
    } cases[] = {
        { "plain", 600, 80, 1.0f, false, -1.0 },
        { "selected and playing", 600, 80, 1.0f, true, 6.0 },
        { "retina", 500, 60, 2.0f, false, 3.0 },
        { "header edge between pixels", 500, 60, 1.25f, true, 3.0 },
        { "narrower than the header", 180, 60, 1.0f, false, -1.0 },
        { "loud, with a peak mark", 600, 80, 1.0f, false, 6.0, -2.0f, -1.0f },
        { "half way up the meter", 600, 120, 1.0f, true, 6.0, -20.0f, -12.0f },
        { "loud on a retina screen", 500, 60, 2.0f, false, 3.0, -8.0f, -4.0f },
    };
    for (const auto& k : cases)
    {
        SCOPED_TRACE (k.what);
        auto s = stateOf (&t, k.width, k.height);
        s.selected = k.selected;
        s.playheadBeat = k.playhead;
        s.meterDb = k.meterDb;
        s.peakHoldDb = k.peakDb;
        LanePaintCache cache;
        EXPECT_LE (largestChannelDifference (bakedLaneOf (s, cache, k.scale), layeredLaneOf (s, k.scale)), 2);
        // Warm: the same picture again from the cache.
        EXPECT_LE (largestChannelDifference (bakedLaneOf (s, cache, k.scale), layeredLaneOf (s, k.scale)), 2);
    }
}

TEST (LanePainting, TheHeaderFollowsTheLevelAndTheChips)
{
    SongTrack t;
    t.name = "keys";
    t.sourceRef = "rhodes";
    t.notes = { spanNote (0, 1, 60) };
    auto s = stateOf (&t, 600, 80);
    LanePaintCache cache;
    // Each step: a new level, or new chips, against a fresh drawing of the passes.
    const std::function<void()> steps[] {
        [&] { s.meterDb = -30.0f; },
        [&] { s.meterDb = -29.99f; }, // the same wash and lights as drawn
        [&] { s.meterDb = -6.0f; s.peakHoldDb = -2.0f; },
        [&] { t.grooveName = "mpc_swing"; },
        [&] { s.modulatorCount = 3; },
        [&] { s.meterDb = -100.0f; s.peakHoldDb = -100.0f; },
    };
    std::uint64_t lastKey = 0;
    int step = 0;
    for (const auto& change : steps)
    {
        SCOPED_TRACE (step++);
        change();
        EXPECT_LE (largestChannelDifference (bakedLaneOf (s, cache, 1.0f), layeredLaneOf (s, 1.0f)), 2);
        if (step == 2)
        {
            EXPECT_EQ (cache.headerKey, lastKey); // nothing drawn changed: no new header
        }
        else
        {
            EXPECT_NE (cache.headerKey, lastKey);
        }
        lastKey = cache.headerKey;
    }
}

TEST (LanePainting, APlayingMeterRepaintsOnlyWhatMoved)
{
    // A lane 600 x 80: the header is 210 px wide, the meter's column 201..213.
    const juce::Rectangle<int> none, meter (201, 0, 12, 80), whole (0, 0, 213, 80);
    struct Case
    {
        const char* what;
        float level, peak, nextLevel, nextPeak;
        juce::Rectangle<int> expected;
    } cases[] = {
        { "a fifth of a dB: no segment, step or row moves", -20.0f, -10.0f, -20.2f, -10.0f, none },
        { "a segment moves, the lights' step stays", -20.0f, -10.0f, -21.5f, -10.0f, meter },
        { "the peak mark falls a row", -20.0f, -10.0f, -20.0f, -11.0f, meter },
        { "a peak mark appears", -20.0f, -100.0f, -20.0f, -30.0f, meter },
        { "the peak turns pink", -20.0f, -3.1f, -20.0f, -2.9f, meter },
        { "the lights and wash step", -20.0f, -10.0f, -30.0f, -10.0f, whole },
        { "silence stays silent", -100.0f, -100.0f, -90.0f, -100.0f, none },
    };
    for (const auto& k : cases)
    {
        SCOPED_TRACE (k.what);
        EXPECT_EQ (levelRepaintArea (levelLookOf (k.level, k.peak, 600, 80), levelLookOf (k.nextLevel, k.nextPeak, 600, 80)),
                   k.expected);
    }

    // What a paint shows is what it recorded, and looks that repaint nothing draw nothing new.
    SongTrack t;
    t.name = "keys";
    t.notes = { spanNote (0, 1, 60) };
    auto s = stateOf (&t, 600, 80);
    s.meterDb = -20.0f;
    s.peakHoldDb = -10.0f;
    LanePaintCache cache;
    const auto before = laneOf (s, cache);
    EXPECT_EQ (levelRepaintArea (cache.shownLevels, levelLookOf (-20.0f, -10.0f, 600, 80)), none);
    s.meterDb = -20.2f;
    EXPECT_EQ (largestChannelDifference (laneOf (s, cache), before), 0);
}

TEST (LanePainting, AMeterMovingUpAndDownReusesItsHeaders)
{
    SongTrack t;
    t.name = "keys";
    t.sourceRef = "rhodes";
    t.notes = { spanNote (0, 1, 60) };
    auto s = stateOf (&t, 600, 80);
    LanePaintCache cache;
    for (const float db : { -20.0f, -30.0f, -20.0f, -30.0f, -6.0f, -20.0f })
    {
        SCOPED_TRACE (db);
        s.meterDb = db;
        EXPECT_LE (largestChannelDifference (bakedLaneOf (s, cache, 1.0f), layeredLaneOf (s, 1.0f)), 2);
    }
    EXPECT_EQ (cache.headerBakes, 3); // -20, -30 and -6 dB, each once
    // New faces leave no stale header to reuse (a selection marks the canvas stale, as the lane does).
    s.selected = true;
    s.meterDb = -30.0f;
    cache.needsRedraw = true;
    EXPECT_LE (largestChannelDifference (bakedLaneOf (s, cache, 1.0f), layeredLaneOf (s, 1.0f)), 2);
    EXPECT_EQ (cache.headerBakes, 4);
}

// A meter swinging over its whole range, down and back up and over again, in steps
// that land on every level step of the lights: each header is drawn once and each
// one taken back from the spares (its opaque middle a view into its pixels) shows
// what the passes draw for that level.
TEST (LanePainting, AMeterSwingingOverEveryStepDrawsEachHeaderOnce)
{
    SongTrack t;
    t.name = "keys";
    t.sourceRef = "rhodes";
    t.notes = { spanNote (0, 1, 60) };
    auto s = stateOf (&t, 600, 80);
    LanePaintCache cache;
    std::vector<float> swing;
    for (int pass = 0; pass < 2; ++pass)
    {
        for (int step = 16; step >= 0; --step)
            swing.push_back (-42.0f + 42.0f * (float) step / 16.0f);
        for (int step = 1; step <= 16; ++step)
            swing.push_back (-42.0f + 42.0f * (float) step / 16.0f - 0.5f); // inside the same steps
    }
    swing.push_back (-100.0f);
    for (const float db : swing)
    {
        SCOPED_TRACE (db);
        s.meterDb = db;
        s.peakHoldDb = db + 3.0f;
        EXPECT_LE (largestChannelDifference (bakedLaneOf (s, cache, 1.0f), layeredLaneOf (s, 1.0f)), 2);
    }
    EXPECT_EQ (cache.headerBakes, 17); // steps 0..16, each once (silence is step 0)
    EXPECT_TRUE (cache.headerCore.isValid());
}

TEST (LanePainting, TheBakedBodyFollowsTheCanvasAndTheFaces)
{
    SongTrack t;
    t.name = "keys";
    t.notes = { spanNote (0, 1, 60) };
    auto s = stateOf (&t, 600, 80);
    LanePaintCache cache;
    bakedLaneOf (s, cache, 1.0f);
    // New notes and a stale mark: the body must show the new canvas, not the old one.
    t.notes.push_back (spanNote (8, 4, 72));
    cache.needsRedraw = true;
    EXPECT_LE (largestChannelDifference (bakedLaneOf (s, cache, 1.0f), layeredLaneOf (s, 1.0f)), 2);
    // A selection rebakes the faces and, marked stale as the lane marks it, the canvas: both show.
    s.selected = true;
    cache.needsRedraw = true;
    EXPECT_LE (largestChannelDifference (bakedLaneOf (s, cache, 1.0f), layeredLaneOf (s, 1.0f)), 2);
}

// Pixels along the lane's border, outside the header and the canvas, that
// lean to the "good" green: the routing preview's glow.
int glowPixels (const juce::Image& image)
{
    int n = 0;
    const int w = image.getWidth(), h = image.getHeight();
    auto greenish = [&] (int x, int y)
    {
        const auto c = image.getPixelAt (x, y);
        return c.getGreen() > c.getRed() + 30 && c.getGreen() > c.getBlue() + 20 && c.getAlpha() > 40;
    };
    for (int x = 230; x < w - 12; ++x)
        for (int y : { 1, 2, h - 3, h - 2 })
            n += greenish (x, y) ? 1 : 0;
    for (int y = 12; y < h - 12; ++y)
        for (int x : { w - 3, w - 2 })
            n += greenish (x, y) ? 1 : 0;
    return n;
}

TEST (LanePainting, TheRoutedLaneGlowsGreenAndOnlyWhileLit)
{
    SongTrack t;
    t.name = "bass";
    t.notes = { spanNote (0, 1, 40), spanNote (4, 2, 43) };
    for (const auto& [w, h, scale] : { std::tuple { 600, 80, 1.0f }, std::tuple { 500, 40, 2.0f } })
    {
        SCOPED_TRACE (juce::String (w) + "x" + juce::String (h) + " at " + juce::String (scale));
        auto s = stateOf (&t, w, h);
        LanePaintCache cache;
        const auto plain = bakedLaneOf (s, cache, scale);
        const int bakes = cache.faceBakes;
        EXPECT_EQ (glowPixels (plain.rescaled (w, h)), 0);

        // The same cache: lighting the lane bakes the faces again and the glow shows.
        s.askTarget = true;
        const auto lit = bakedLaneOf (s, cache, scale);
        EXPECT_EQ (cache.faceBakes, bakes + 1);
        EXPECT_GT (glowPixels (lit.rescaled (w, h)), w - 250);
        EXPECT_LE (largestChannelDifference (lit, layeredLaneOf (s, scale)), 2);

        s.askTarget = false;
        EXPECT_EQ (glowPixels (bakedLaneOf (s, cache, scale).rescaled (w, h)), 0);
    }
}

TEST (LanePainting, ThePlayheadIsDrawnOnlyInsideTheSong)
{
    SongTrack t;
    t.name = "keys";
    auto s = stateOf (&t, 218 + 160, 60);
    LanePaintCache a, b;
    const auto stopped = laneOf (s, a);
    s.playheadBeat = 8.0;
    const auto playing = laneOf (s, b);
    const int x = 214 + 80;
    EXPECT_GT (playing.getPixelAt (x, 30).getBrightness(), 0.9f);
    EXPECT_NEAR (differingColumns (stopped, playing).first, x - 34, 1); // the trail fades in from alpha 0
}

// The glow left of the playhead comes from stored images, away from the canvas's
// left edge and near it (where the trail starts at the edge): the same pixels as
// the gradient within the images' sixteenth-of-a-pixel steps, and lanes of one
// height share each image.
TEST (LanePainting, ThePlayheadsGlowFromStoredImagesMatchesTheGradient)
{
    SongTrack t;
    t.name = "keys";
    // 10 px a beat from the canvas's left edge at x 214.
    const double beats[] = { 0.03, 0.55, 1.725, 2.0, 3.39, 3.4, 3.41, 8.0, 8.03125, 12.47, 15.99 };
    for (const double beat : beats)
    {
        SCOPED_TRACE (beat);
        auto s = stateOf (&t, 600, 72);
        s.pixelsPerBeat = 10.0;
        s.playheadBeat = beat;
        LanePaintCache stored, filled;
        filled.glowImagesOn = false;
        const auto expected = laneOf (s, filled);
        EXPECT_LE (largestChannelDifference (laneOf (s, stored), expected), 1);
        LanePaintCache another;
        const auto bakes = theme::sheetStoreMisses();
        laneOf (s, another);
        EXPECT_EQ (theme::sheetStoreMisses(), bakes); // the second lane reuses the glow
    }
}

TEST (LanePainting, TheBodysOpaqueMiddleIsCopiedExactly)
{
    SongTrack t;
    t.name = "keys";
    t.notes = { spanNote (0, 1, 60), spanNote (2, 0.5, 64), spanNote (5, 2, 67) };
    for (const auto& [w, h, selected, scale] : { std::tuple { 600, 80, false, 1.0f }, std::tuple { 600, 40, true, 1.0f },
                                                 std::tuple { 500, 60, false, 2.0f } })
    {
        SCOPED_TRACE (juce::String (w) + "x" + juce::String (h) + " at " + juce::String (scale));
        auto s = stateOf (&t, w, h);
        s.selected = selected;
        s.playheadBeat = 6.0;
        LanePaintCache copied, blended;
        blended.bodyCoreOn = false;
        for (int paint = 0; paint < 2; ++paint) // cold, then warm
            EXPECT_EQ (largestChannelDifference (bakedLaneOf (s, copied, scale), bakedLaneOf (s, blended, scale)), 0);
        EXPECT_EQ (copied.bodyCore.isValid(), scale == 1.0f);
        EXPECT_EQ (copied.headerCore.isValid(), scale == 1.0f); // the header's middle too
        EXPECT_FALSE (blended.bodyCore.isValid());
        EXPECT_FALSE (blended.headerCore.isValid());
        // A level that moves rebakes the header and its middle with it.
        for (const float db : { -30.0f, -6.0f, -1.0f })
        {
            s.meterDb = db;
            s.peakHoldDb = db + 1.0f;
            EXPECT_EQ (largestChannelDifference (bakedLaneOf (s, copied, scale), bakedLaneOf (s, blended, scale)), 0) << db;
        }
    }
}

TEST (LanePainting, ThePlayheadsEchoFromTilesMatchesTheFilledNotes)
{
    SongTrack t;
    t.name = "keys";
    juce::Random random (7);
    for (int i = 0; i < 300; ++i)
        t.notes.push_back (spanNote (i * 0.25 + 0.013, 0.1 + random.nextDouble() * 0.8, 40 + random.nextInt (30),
                                 0.3 + 0.7 * random.nextDouble()));
    struct Case
    {
        const char* what;
        int width, height;
        double playhead, viewStart, pixelsPerBeat;
    } cases[] = {
        { "whole song in view", 900, 80, 40.3, 0.0, 0.0 },
        { "zoomed in", 900, 80, 12.37, 8.0, 30.0 },
        { "tall lane, echo across a tile edge", 900, 200, 17.11, 0.0, 22.0 },
        { "scrolled: notes behind the playhead lie under the header", 900, 60, 9.05, 8.5, 25.0 },
        { "compact lane", 700, 40, 52.6, 0.0, 0.0 },
    };
    for (const auto& k : cases)
    {
        SCOPED_TRACE (k.what);
        auto s = stateOf (&t, k.width, k.height);
        s.lengthBeats = 80.0;
        s.playheadBeat = k.playhead;
        s.viewStartBeat = k.viewStart;
        s.pixelsPerBeat = k.pixelsPerBeat;
        LanePaintCache tiles, path;
        path.echoTilesOn = false;
        const auto a = laneOf (s, tiles), b = laneOf (s, path);
        EXPECT_LE (largestChannelDifference (a, b), 2);
        EXPECT_GT (tiles.echoTileBuilds, 0);
        EXPECT_EQ (path.echoTileBuilds, 0);

        // The next tick reuses the tiles; a view change makes them again.
        const int built = tiles.echoTileBuilds;
        s.playheadBeat += 0.1;
        laneOf (s, tiles);
        EXPECT_EQ (tiles.echoTileBuilds, built);
        s.viewStartBeat += 1.0;
        s.playheadBeat += 1.0;
        path.needsRedraw = tiles.needsRedraw = true;
        EXPECT_LE (largestChannelDifference (laneOf (s, tiles), laneOf (s, path)), 2);
        EXPECT_GT (tiles.echoTileBuilds, built);
    }

    // A note edited in place (the count unchanged) redraws the lane, and its echo follows.
    auto s = stateOf (&t, 900, 80);
    s.lengthBeats = 80.0;
    s.playheadBeat = 40.3;
    LanePaintCache tiles, path;
    path.echoTilesOn = false;
    laneOf (s, tiles);
    for (auto& n : t.notes)
        if (n.start > 38.0 && n.start < 40.3)
            n.pitch = n.pitch > 50 ? 42 : 68, n.len += 0.3;
    path.needsRedraw = tiles.needsRedraw = true;
    EXPECT_LE (largestChannelDifference (laneOf (s, tiles), laneOf (s, path)), 2);
}

TEST (LanePainting, APlayingEchoFollowsTheNotesTickByTick)
{
    // Dense chords on a compact lane (rows overlap inside pixels) and a playhead moving a
    // fraction of a pixel a tick: the notes starting under the playhead's own columns
    // change on most ticks.
    SongTrack t;
    t.name = "pads";
    for (int i = 0; i < 600; ++i)
        for (const int pitch : { 48, 49, 52 })
            t.notes.push_back (spanNote (i * 0.1, 0.35, pitch + i % 5));
    struct Case
    {
        const char* what;
        int width, height;
        double pixelsPerBeat, step;
    } cases[] = {
        { "a third of a pixel a tick", 900, 40, 4.0, 0.08 },
        { "notes narrower than a pixel apart", 900, 60, 1.5, 0.3 },
    };
    for (const auto& k : cases)
    {
        SCOPED_TRACE (k.what);
        auto s = stateOf (&t, k.width, k.height);
        s.lengthBeats = 64.0;
        s.pixelsPerBeat = k.pixelsPerBeat;
        LanePaintCache tiles, path;
        path.echoTilesOn = false;
        int worst = 0;
        for (s.playheadBeat = 3.01; s.playheadBeat < 60.0; s.playheadBeat += k.step)
            worst = juce::jmax (worst, largestChannelDifference (laneOf (s, tiles), laneOf (s, path)));
        EXPECT_LE (worst, 2);
    }
}

TEST (LanePainting, TheEchosOwnColumnsFromStoredOutlinesMatchTheFilledPathExactly)
{
    // The playhead's own columns summed from each note's stored outline against the
    // same notes filled as one path, tick by tick: many notes start inside each pixel
    // (as in a long song seen whole), rows overlap, the playhead crosses tile edges,
    // and a scrolled view puts notes under the header.
    juce::Random random (11);
    SongTrack dense;
    dense.name = "dense";
    for (int i = 0; i < 2000; ++i)
        dense.notes.push_back (spanNote (i * 0.25 + random.nextDouble() * 0.01, 0.1 + random.nextDouble() * 0.4,
                                     24 + random.nextInt (80), random.nextDouble()));
    SongTrack chords;
    chords.name = "chords";
    for (int i = 0; i < 400; ++i)
        for (const int pitch : { 48, 49, 52 })
            chords.notes.push_back (spanNote (i * 0.13, 0.2 + (i % 7) * 0.3, pitch + i % 5));
    struct Case
    {
        const char* what;
        const SongTrack* track;
        int width, height;
        double lengthBeats, viewStart, pixelsPerBeat, from, step;
    } cases[] = {
        { "nine notes a pixel, a tenth of a pixel a tick", &dense, 600, 80, 500.0, 0.0, 0.0, 60.3, 0.25 },
        { "tall lane, wide notes", &dense, 900, 200, 500.0, 0.0, 6.0, 20.1, 0.37 },
        { "overlapping chords across a tile edge", &chords, 900, 44, 60.0, 0.0, 14.0, 2.5, 0.05 },
        { "scrolled, under the header", &chords, 800, 60, 60.0, 7.5, 9.0, 8.0, 0.11 },
        { "the playhead stepping back", &dense, 600, 80, 500.0, 0.0, 0.0, 90.3, -0.25 },
        { "the playhead skipping half a pixel a tick", &dense, 600, 80, 500.0, 0.0, 0.0, 40.1, 1.3 },
    };
    for (const auto& k : cases)
    {
        SCOPED_TRACE (k.what);
        auto s = stateOf (k.track, k.width, k.height);
        s.lengthBeats = k.lengthBeats;
        s.viewStartBeat = k.viewStart;
        s.pixelsPerBeat = k.pixelsPerBeat;
        LanePaintCache outlines, filled;
        filled.echoEdgesOn = false;
        int worst = 0, ticks = 0;
        for (s.playheadBeat = k.from; ticks < 120; s.playheadBeat += k.step, ++ticks)
            worst = juce::jmax (worst, largestChannelDifference (laneOf (s, outlines), laneOf (s, filled)));
        EXPECT_EQ (worst, 0);
        EXPECT_FALSE (outlines.echoEdges.empty());
        EXPECT_TRUE (filled.echoEdges.empty());
    }
}

TEST (LanePainting, TheLedFromItsPictureMatchesTheDrawnOne)
{
    SongTrack t;
    t.name = "keys";
    for (const auto& [selected, height, scale] : { std::tuple { false, 80, 1.0f }, std::tuple { true, 80, 1.0f },
                                                   std::tuple { true, 34, 1.0f }, std::tuple { true, 60, 2.0f } })
    {
        SCOPED_TRACE (juce::String (selected ? "lit, " : "dark, ") + juce::String (height) + " px at " + juce::String (scale));
        auto s = stateOf (&t, 600, height);
        s.selected = selected;
        s.meterDb = -4.0f; // the meter's glow meets the lit LED's
        LanePaintCache picture, drawn;
        for (int paint = 0; paint < 2; ++paint)
        {
            setLedPictures (false);
            const int made = ledPictureCount();
            const auto reference = bakedLaneOf (s, drawn, scale);
            EXPECT_EQ (ledPictureCount(), made);
            setLedPictures (true);
            EXPECT_LE (largestChannelDifference (bakedLaneOf (s, picture, scale), reference), 2);
        }
    }
    EXPECT_GE (ledPictureCount(), 2); // lit and dark, stored once for every lane
}

// Notes dense enough that the playhead's echo covers much of its strip and notes
// start inside the playhead's own pixel on most ticks (as in a long song seen whole).
SongTrack tickTrack()
{
    SongTrack t;
    t.name = "keys";
    juce::Random random (5);
    for (int i = 0; i < 400; ++i)
        t.notes.push_back (spanNote (i * 0.2 + random.nextDouble() * 0.05, 0.1 + random.nextDouble() * 0.6, 40 + random.nextInt (30),
                                 0.3 + 0.7 * random.nextDouble()));
    return t;
}

// The echo of the notes behind the playhead stays inside the canvas: with the view
// scrolled, notes that started before it lie left of the canvas, under the header,
// and a playhead near the canvas's left edge must not draw them there.
TEST (LanePainting, ThePlayheadsEchoStaysOffTheHeader)
{
    const auto t = tickTrack();
    struct Case
    {
        const char* what;
        double playhead, viewStart, pixelsPerBeat;
        float scale;
        bool tiles;
        juce::Point<int> origin; // where the lane sits in the window's pixels
    } cases[] = {
        { "from tiles, 10 px right of the canvas's edge", 8.9, 8.5, 25.0, 1.0f, true, {} },
        { "as a filled path", 8.9, 8.5, 25.0, 1.0f, false, {} },
        { "the playhead's band touching the canvas's edge", 8.58, 8.5, 25.0, 1.0f, true, {} },
        { "zoomed out, the whole trail under the header", 20.5, 20.0, 6.0, 1.0f, true, {} },
        { "the lane drawn at an offset in the window", 8.9, 8.5, 25.0, 1.0f, true, { 37, 11 } },
        { "display scale 2", 8.9, 8.5, 25.0, 2.0f, true, {} },
    };
    for (const auto& k : cases)
    {
        SCOPED_TRACE (k.what);
        auto s = stateOf (&t, 900, 60);
        s.lengthBeats = 80.0;
        s.viewStartBeat = k.viewStart;
        s.pixelsPerBeat = k.pixelsPerBeat;
        auto paint = [&] (double playhead) {
            s.playheadBeat = playhead;
            LanePaintCache cache;
            cache.echoTilesOn = k.tiles;
            Canvas c (900 + k.origin.x, 60 + k.origin.y, k.scale, juce::Colours::black);
            c.g.setOrigin (k.origin);
            paintLane (c.g, s, cache);
            return c.image;
        };
        const auto playing = paint (k.playhead), stopped = paint (-1.0);
        // Everything left of the canvas (x 214): the header and the gap after it.
        const auto header = (juce::Rectangle<int> (0, 0, 214, 60) + k.origin).toFloat() * k.scale;
        EXPECT_EQ (differingPixels (playing, stopped, header.getSmallestIntegerContainer()), 0);
    }
}

TEST (LanePainting, PicturesBlendedInPlaceMatchDrawImageAt)
{
    const auto t = tickTrack();
    struct Case
    {
        const char* what;
        int width, height;
        bool selected;
        double playhead, viewStart, pixelsPerBeat;
        float meterDb, peakDb, scale;
        bool twoRectangles; // the clip: two rectangles with a gap (the renderer hands out each one's rows)
    } cases[] = {
        { "quiet, the playhead mid canvas", 900, 80, false, 40.3, 0.0, 0.0, -100.0f, -100.0f, 1.0f, false },
        { "loud with a peak mark, a lit LED", 900, 80, true, 12.0, 0.0, 0.0, -4.0f, -1.0f, 1.0f, false },
        { "the playhead by the canvas's left edge", 900, 80, false, 0.4, 0.0, 0.0, -20.0f, -12.0f, 1.0f, false },
        { "scrolled and zoomed", 900, 60, false, 9.05, 8.5, 25.0, -8.0f, -3.0f, 1.0f, false },
        { "compact lane", 700, 40, true, 52.6, 0.0, 0.0, -10.0f, -6.0f, 1.0f, false },
        { "a clip of two rectangles", 900, 80, false, 40.3, 0.0, 0.0, -6.0f, -2.0f, 1.0f, true },
        { "retina: drawImageAt either way", 500, 60, false, 6.0, 0.0, 0.0, -6.0f, -2.0f, 2.0f, false },
    };
    for (const auto& k : cases)
    {
        SCOPED_TRACE (k.what);
        auto s = stateOf (&t, k.width, k.height);
        s.lengthBeats = 80.0;
        s.selected = k.selected;
        s.playheadBeat = k.playhead;
        s.viewStartBeat = k.viewStart;
        s.pixelsPerBeat = k.pixelsPerBeat;
        s.meterDb = k.meterDb;
        s.peakHoldDb = k.peakDb;
        // In place; drawn by drawImageAt; and through a clip made of a path, where the
        // renderer hands out no rows and everything (the echo too) is drawn as an image
        // (the echo's offsets and coverage are checked there, its arithmetic below).
        LanePaintCache inPlace, drawn, pathClipped;
        auto paint = [&] (LanePaintCache& cache, bool blendInPlace, bool clipByPath) {
            setInPlaceBlends (blendInPlace);
            Canvas c (k.width, k.height, k.scale, juce::Colours::black);
            juce::RectangleList<int> clip ({ 0, 0, k.width, k.height });
            if (k.twoRectangles)
            {
                clip = juce::RectangleList<int> ({ 0, 0, 230, k.height });
                clip.add ({ k.width / 2 - 60, 3, 200, k.height - 10 });
            }
            if (clipByPath)
                c.g.reduceClipRegion (clip.toPath());
            else
                c.g.reduceClipRegion (clip);
            paintLane (c.g, s, cache);
            setInPlaceBlends (true);
            return c.image;
        };
        for (int run = 0; run < 2; ++run) // cold, then warm
        {
            const auto expected = paint (inPlace, true, false);
            EXPECT_EQ (largestChannelDifference (expected, paint (drawn, false, false)), 0) << run;
            // (Under a path clip the renderer rasterises the playhead's band and line, rectangles
            // on fractional pixels, a level or two apart from a rectangle clip.)
            EXPECT_LE (largestChannelDifference (expected, paint (pathClipped, true, true)), 2) << run;
        }
    }
}

TEST (LanePainting, StoredPicturesAreDrawnWholeWhateverColourTheContextHolds)
{
    // A parent's paint can leave a translucent colour in the context a lane paints
    // through; the lane's stored pictures (header, body) must still be drawn whole.
    const auto t = tickTrack();
    for (const float scale : { 1.0f, 2.0f })
    {
        SCOPED_TRACE (scale);
        auto s = stateOf (&t, 700, 80);
        s.lengthBeats = 80.0;
        s.playheadBeat = 30.0;
        s.meterDb = -9.0f;
        LanePaintCache plain, tinted;
        for (int run = 0; run < 2; ++run) // cold, then warm
        {
            Canvas a (700, 80, scale, juce::Colours::black), b (700, 80, scale, juce::Colours::black);
            paintLane (a.g, s, plain);
            b.g.setColour (juce::Colours::white.withAlpha (0.3f));
            paintLane (b.g, s, tinted);
            EXPECT_EQ (largestChannelDifference (a.image, b.image), 0) << run;
        }
    }
}

// What one playing tick asks a lane to repaint: the header's parts whose look moved (as
// the lane's showLevels asks) and the playhead's strips at the old and the new beat
// (as the window's pulse asks: 76 px left of the playhead's column, 82 wide).
juce::RectangleList<int> tickAreas (const LanePaintState& before, const LanePaintState& after, const LanePaintCache& cache)
{
    juce::RectangleList<int> areas;
    const auto& shown = cache.shownLevels;
    areas.add (shown.meterLit < 0 ? juce::Rectangle<int> (0, 0, juce::jmin (after.width, 214), after.height)
                                  : levelRepaintArea (shown, levelLookOf (after.meterDb, after.peakHoldDb, after.width, after.height)));
    for (const auto* s : { &before, &after })
        if (s->playheadBeat >= 0.0)
        {
            const int x = (int) beatToX ({ s->width, s->height, s->viewStartBeat, s->pixelsPerBeat, s->lengthBeats }, s->playheadBeat);
            areas.add ({ x - 76, 0, 82, s->height });
        }
    return areas;
}

TEST (LanePainting, ATickRepaintedOnlyWhereItAsksMatchesAWholePaint)
{
    const auto t = tickTrack();
    struct Case
    {
        const char* what;
        int width, height;
        bool selected;
        double viewStart, pixelsPerBeat, from, step;
        std::vector<std::pair<float, float>> levels; // level and peak, tick by tick
    } cases[] = {
        { "the lights and wash step each tick, the playhead by the header", 900, 80, false, 0.0, 0.0, 0.3, 0.25,
          { { -12.0f, -6.0f }, { -15.0f, -6.0f }, { -12.0f, -6.0f }, { -15.0f, -5.0f } } },
        { "a meter segment and the peak mark only", 900, 80, false, 0.0, 0.0, 30.0, 0.25,
          { { -20.0f, -10.0f }, { -21.5f, -10.0f }, { -21.5f, -11.0f }, { -20.0f, -30.0f } } },
        { "a selected lane with its lit LED, loud", 900, 80, true, 0.0, 0.0, 20.0, 0.3,
          { { -4.0f, -1.0f }, { -2.0f, -0.5f }, { -6.0f, -0.5f }, { -1.0f, -0.2f } } },
        { "silent: only the strips", 900, 80, false, 0.0, 0.0, 55.5, 0.25,
          { { -100.0f, -100.0f }, { -100.0f, -100.0f }, { -100.0f, -100.0f } } },
        { "scrolled: notes behind the playhead lie under the header", 900, 60, false, 8.5, 25.0, 9.05, 0.11,
          { { -8.0f, -3.0f }, { -11.0f, -3.0f }, { -8.0f, -4.0f } } },
        { "compact lane", 700, 40, false, 0.0, 0.0, 52.6, 0.2, { { -10.0f, -6.0f }, { -14.0f, -6.0f }, { -30.0f, -7.0f } } },
        { "the playhead jumps", 900, 80, false, 0.0, 0.0, 10.0, 40.0, { { -12.0f, -6.0f }, { -15.0f, -6.0f }, { -12.0f, -6.0f } } },
    };
    for (const auto& k : cases)
    {
        SCOPED_TRACE (k.what);
        auto s = stateOf (&t, k.width, k.height);
        s.lengthBeats = 80.0;
        s.selected = k.selected;
        s.viewStartBeat = k.viewStart;
        s.pixelsPerBeat = k.pixelsPerBeat;
        s.playheadBeat = k.from;
        s.meterDb = k.levels.front().first;
        s.peakHoldDb = k.levels.front().second;
        // Two caches with one history: one repaints the old picture where the tick asks,
        // the other paints each tick whole.
        LanePaintCache partial, whole;
        Canvas shown (k.width, k.height, 1.0f, juce::Colours::black);
        paintLane (shown.g, s, partial);
        laneOf (s, whole);
        for (size_t tick = 1; tick < k.levels.size(); ++tick)
        {
            SCOPED_TRACE (tick);
            const auto before = s;
            s.playheadBeat += k.step;
            s.meterDb = k.levels[tick].first;
            s.peakHoldDb = k.levels[tick].second;
            {
                juce::Graphics::ScopedSaveState save (shown.g);
                shown.g.reduceClipRegion (tickAreas (before, s, partial));
                shown.g.fillAll (juce::Colours::black); // the window's backdrop under the areas
                paintLane (shown.g, s, partial);
            }
            Canvas fresh (k.width, k.height, 1.0f, juce::Colours::black);
            paintLane (fresh.g, s, whole);
            // The selection's outline is a stroke drawn over the lane on each paint: where an
            // area's edge cuts it, the renderer's antialiasing there moves by a level or three.
            EXPECT_LE (largestChannelDifference (shown.image, fresh.image), k.selected ? 3 : 0);
        }
    }
}

// The largest difference of one stored (premultiplied) channel between two
// ARGB images of one size: what a translucent canvas adds where it is drawn.
int largestStoredDifference (const juce::Image& a, const juce::Image& b)
{
    const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly), db (b, juce::Image::BitmapData::readOnly);
    int most = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto* p = da.getPixelPointer (x, y);
            const auto* q = db.getPixelPointer (x, y);
            for (int c = 0; c < 4; ++c)
                most = juce::jmax (most, std::abs ((int) p[c] - (int) q[c]));
        }
    return most;
}

// How many stored channels of two ARGB images of one size differ by more than `levels`.
int storedDifferencesOver (const juce::Image& a, const juce::Image& b, int levels)
{
    const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly), db (b, juce::Image::BitmapData::readOnly);
    int n = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            for (int c = 0; c < 4; ++c)
                n += std::abs ((int) da.getPixelPointer (x, y)[c] - (int) db.getPixelPointer (x, y)[c]) > levels ? 1 : 0;
    return n;
}

// The canvas starts from its tint made once; whatever the canvas showed
// before (another colour, the selection, notes) leaves nothing behind.
TEST (LaneCanvas, ARenderStartsFromTheTintOfItsOwnColourAndSelection)
{
    SongTrack t;
    t.name = "keys";
    t.notes = { spanNote (0, 1, 60), spanNote (2, 0.5, 64), spanNote (5, 2, 67) };
    SongTrack empty;
    empty.name = "pad";
    struct Case
    {
        const char* what;
        const SongTrack* track;
        juce::uint32 colour;
        bool selected;
        double ppb;
    } cases[] = {
        { "plain", &t, 0xff7aa2f7, false, 0.0 },
        { "selected", &t, 0xff7aa2f7, true, 0.0 },
        { "another colour", &t, 0xffe0af68, false, 0.0 },
        { "no notes", &empty, 0xffe0af68, true, 0.0 },
        { "zoomed", &t, 0xff7aa2f7, false, 40.0 },
    };
    LanePaintCache reused;
    for (int round = 0; round < 2; ++round)
        for (const auto& k : cases)
        {
            SCOPED_TRACE (juce::String (k.what) + " round " + juce::String (round));
            auto s = stateOf (k.track, 600, 80);
            s.colour = juce::Colour (k.colour);
            s.selected = k.selected;
            s.pixelsPerBeat = k.ppb;
            LanePaintCache fresh;
            const auto expected = canvasOf (s, fresh).createCopy();
            EXPECT_EQ (largestChannelDifference (canvasOf (s, reused), expected), 0);
        }
}

// A render starts from the background it stored (tint, stripes, grid, section
// marks, brackets, edge shading and, without clips, the note blocks) while what
// that shows stays the same; whatever changes, the canvas matches a fresh render.
TEST (LaneCanvas, TheBackgroundIsReusedUntilWhatItShowsChanges)
{
    SongTrack t;
    t.name = "keys";
    for (int i = 0; i < 24; ++i)
        t.notes.push_back (spanNote (i * 0.5, 0.4, 50 + (i * 7) % 19, 0.3 + 0.02 * i));
    std::vector<double> sections { 8.0 };
    std::vector<PatternBlock> patterns { { 0.0, 8.0, "verse_a" } };
    std::set<size_t> lit;
    const std::function<double (double)> threeBeatsBarToBeat = [] (double bar) { return bar * 3.0; };
    const std::function<double (double)> threeBeatsBeatToBar = [] (double beat) { return beat / 3.0; };
    auto s = stateOf (&t, 700, 90);
    s.lengthBeats = 32.0;
    s.sectionBeats = &sections;
    s.patternBlocks = &patterns;
    s.selectedNotes = &lit;
    LanePaintCache reused;
    // The first render paints the background without keeping it; the second
    // paints it again and keeps it.
    canvasOf (s, reused);
    ASSERT_EQ (reused.backgroundRenders, 1);
    EXPECT_FALSE (reused.background.isValid());
    canvasOf (s, reused);
    ASSERT_EQ (reused.backgroundRenders, 2);
    EXPECT_TRUE (reused.background.isValid());
    struct Change
    {
        const char* what;
        std::function<void()> apply;
        bool newBackground;
    } changes[] = {
        { "nothing", [] {}, false },
        { "notes selected", [&] { lit = { 1, 2, 3 }; }, false },
        { "a note moved inside its block", [&] { t.notes[4].pitch += 3, t.notes[4].start += 0.1; }, false },
        { "a note's velocity", [&] { t.notes[5].vel = 0.1; }, false },
        { "a note two bars after the others", [&] { t.notes.push_back (spanNote (24.0, 0.5, 60)); }, true },
        { "the lane selected", [&] { s.selected = true; }, true },
        { "another colour", [&] { s.colour = juce::Colour (0xffe0af68); }, true },
        { "a section splitting a block", [&] { sections.push_back (4.0); }, true },
        { "a section where no notes are", [&] { sections.push_back (30.0); }, true },
        { "a pattern renamed", [&] { patterns[0].patternId = "verse_b"; }, true },
        { "scrolled", [&] { s.viewStartBeat = 2.0; }, true },
        { "zoomed in", [&] { s.pixelsPerBeat = 50.0; }, true },
        { "three beats a bar", [&] {
              s.barToBeat = &threeBeatsBarToBeat;
              s.beatToBar = &threeBeatsBeatToBar;
          }, true },
        { "taller", [&] { s.height = 120; }, true },
        { "an audio clip: the blocks leave the background", [&] { t.audioClips.push_back ({}); t.audioClips[0].startBeat = 1.0; t.audioClips[0].lengthBeats = 2.0; }, true },
        { "a note edited beside the clip", [&] { t.notes[6].pitch -= 2; }, false },
    };
    for (const auto& c : changes)
    {
        SCOPED_TRACE (c.what);
        const int renders = reused.backgroundRenders;
        c.apply();
        LanePaintCache fresh;
        const auto expected = canvasOf (s, fresh).createCopy();
        EXPECT_EQ (largestChannelDifference (canvasOf (s, reused), expected), 0);
        EXPECT_EQ (reused.backgroundRenders, renders + (c.newBackground ? 1 : 0));
        // A new background is kept by the next render that shows it; later ones copy it.
        EXPECT_EQ (largestChannelDifference (canvasOf (s, reused), expected), 0);
        EXPECT_EQ (largestChannelDifference (canvasOf (s, reused), expected), 0);
        EXPECT_EQ (reused.backgroundRenders, renders + (c.newBackground ? 2 : 0));
    }
}

// On whole pixels a dense lane's narrow notes are written straight into the
// canvas: the same pixels as filling each through the renderer.
TEST (LaneCanvas, NarrowNotesWrittenDirectlyMatchTheRenderersFills)
{
    SongTrack t;
    t.name = "hats";
    juce::Random random (3);
    for (int i = 0; i < 600; ++i)
        t.notes.push_back (spanNote (i * 0.1 + random.nextDouble() * 0.05, 0.02 + random.nextDouble() * 0.3, 40 + random.nextInt (30),
                                 random.nextDouble()));
    t.notes[7].chance = 0.4;
    std::set<size_t> lit { 10, 11 };
    for (const auto& [height, selected, ppb] : { std::tuple { 80, false, 0.0 }, std::tuple { 40, true, 0.0 },
                                                  std::tuple { 120, false, 9.0 } })
    {
        SCOPED_TRACE (juce::String (height) + (selected ? " selected" : "") + " at " + juce::String (ppb));
        auto s = stateOf (&t, 900, height);
        s.lengthBeats = 64.0;
        s.pixelsPerBeat = ppb;
        s.selectedNotes = selected ? &lit : nullptr;
        LanePaintCache direct, filled;
        filled.directNotesOn = false;
        const auto expected = canvasOf (s, filled).createCopy();
        EXPECT_EQ (largestChannelDifference (canvasOf (s, direct), expected), 0);
    }
}

// One colour blended over a run of pixels (four or two at a time where the processor
// allows, the rest one by one) gives each pixel what PixelARGB::blend gives it.
TEST (LanePixels, AColourBlendedOverARunMatchesThePixelBlend)
{
    juce::Random random (3);
    const juce::Colour colours[] = { juce::Colours::transparentBlack, juce::Colour (0xff7aa2f7),
                                     juce::Colour (0x40ffffff), juce::Colour (0x01ff0000), juce::Colour (0xfe102030),
                                     juce::Colour (0x8c20e0a0) };
    for (const auto colour : colours)
        for (const int length : { 0, 1, 2, 3, 4, 5, 6, 7, 9, 33 })
        {
            std::vector<juce::PixelARGB> pixels ((size_t) length + 1);
            for (auto& p : pixels)
            {
                const auto alpha = (juce::uint8) (random.nextBool() ? 255 : random.nextInt (256));
                p = juce::Colour ((juce::uint8) random.nextInt (256), (juce::uint8) random.nextInt (256),
                                  (juce::uint8) random.nextInt (256), alpha).getPixelARGB();
            }
            auto expected = pixels;
            std::vector<juce::uint32> blended;
            for (const auto& p : pixels)
                blended.push_back (p.getNativeARGB());
            const auto source = colour.getPixelARGB();
            for (int i = 0; i < length; ++i)
                expected[(size_t) i].blend (source);
            blendRun (blended.data(), length, source.getNativeARGB());
            for (size_t i = 0; i < pixels.size(); ++i) // the pixel after the run stays
                EXPECT_EQ (blended[i], expected[i].getNativeARGB())
                    << colour.toDisplayString (true) << ", run of " << length << ", pixel " << i;
        }
}

// Pixels blended over pixels in memory (the playhead's glow, the rims) match
// PixelARGB::blend for every kind of source pixel (transparent, opaque, nearly
// either, translucent) over every run length the wide and the narrow steps share.
TEST (LanePixels, PixelsBlendedOverPixelsMatchThePixelBlend)
{
    juce::Random random (5);
    auto pixel = [&] (int kind) {
        const int alpha = kind == 0 ? 0 : kind == 1 ? 255 : kind == 2 ? 1 : kind == 3 ? 254 : random.nextInt (256);
        return juce::Colour ((juce::uint8) random.nextInt (256), (juce::uint8) random.nextInt (256), (juce::uint8) random.nextInt (256),
                             (juce::uint8) alpha).getPixelARGB();
    };
    for (const int length : { 0, 1, 3, 4, 5, 8, 11, 37, 64 })
    {
        std::vector<juce::PixelARGB> under, over;
        for (int i = 0; i <= length; ++i)
        {
            under.push_back (pixel (random.nextInt (5)));
            over.push_back (pixel (random.nextInt (5)));
        }
        std::vector<juce::uint32> blended, from;
        for (int i = 0; i <= length; ++i)
            blended.push_back (under[(size_t) i].getNativeARGB()), from.push_back (over[(size_t) i].getNativeARGB());
        auto expected = under;
        for (int i = 0; i < length; ++i)
            expected[(size_t) i].blend (over[(size_t) i]);
        blendPixels (blended.data(), from.data(), length);
        for (size_t i = 0; i < blended.size(); ++i) // the pixel after the run stays
            EXPECT_EQ (blended[i], expected[i].getNativeARGB()) << "run of " << length << ", pixel " << i;
    }
}

// Pictures laid into pictures in memory (a lane's body) match the renderer's
// drawImageAt pixel for pixel: transparent, opaque and translucent pixels, parts
// cut at either image's edges.
TEST (LanePixels, BlendingIntoAPictureMatchesDrawImageAt)
{
    juce::Random random (7);
    auto pictureOf = [&] (int w, int h) {
        juce::Image image (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                const int kind = random.nextInt (4); // transparent, opaque, two translucent
                const auto alpha = (juce::uint8) (kind == 0 ? 0 : (kind == 1 ? 255 : random.nextInt (256)));
                image.setPixelAt (x, y, juce::Colour ((juce::uint8) random.nextInt (256), (juce::uint8) random.nextInt (256),
                                                      (juce::uint8) random.nextInt (256), alpha));
            }
        return image;
    };
    const auto under = pictureOf (90, 40), over = pictureOf (50, 30);
    for (const auto& [x, y, part] : { std::tuple { 10, 5, over.getBounds() }, std::tuple { 60, 20, over.getBounds() },
                                      std::tuple { -7, -3, over.getBounds() }, std::tuple { 3, 4, juce::Rectangle<int> (5, 6, 30, 12) } })
    {
        auto expected = under.createCopy(), blended = under.createCopy();
        {
            juce::Graphics g (expected);
            g.setOpacity (1.0f);
            g.drawImage (over, x, y, part.getWidth(), part.getHeight(), part.getX(), part.getY(), part.getWidth(), part.getHeight());
        }
        blendImageInto (blended, x, y, over, part);
        EXPECT_TRUE (samePixels (blended, expected)) << x << ", " << y;
    }
}

// Rounded rectangles filled in memory where they cover whole pixels, the corners
// through the renderer: the same pixels as the renderer's fill of the whole shape,
// for solid colours and gradients straight down or across, over a picture that
// already holds translucent pixels, with the context's origin moved, shapes cut at
// the image's edges and corners larger than half the shape.
TEST (LanePixels, RoundedFillsInPlaceMatchTheRenderersFills)
{
    juce::Random random (11);
    juce::Image under (juce::Image::ARGB, 160, 48, true, juce::SoftwareImageType());
    for (int y = 0; y < under.getHeight(); ++y)
        for (int x = 0; x < under.getWidth(); ++x)
            under.setPixelAt (x, y, juce::Colour ((juce::uint8) random.nextInt (256), (juce::uint8) random.nextInt (256),
                                                  (juce::uint8) random.nextInt (256), (juce::uint8) random.nextInt (256)));
    const auto lc = juce::Colour (0xffc792ea);
    const juce::FillType down (juce::ColourGradient (juce::Colour (0xff303848), 0, 1, juce::Colour (0xff1c222c), 0, 47, false));
    const juce::FillType across (juce::ColourGradient (lc.withAlpha (0.17f), 1, 0, lc.withAlpha (0.0f), 120.5f, 0, false));
    const juce::FillType fadeDown (juce::ColourGradient (juce::Colours::black.withAlpha (0.22f), 0, 2, juce::Colours::transparentBlack, 0, 8, false));
    const juce::FillType solid (juce::Colours::black.withAlpha (0.16f));
    struct Case
    {
        const char* what;
        juce::FillType fill;
        juce::Rectangle<int> area;
        float corner;
        bool left, right;
        juce::Point<int> origin;
    } cases[] = {
        { "straight down, all corners", down, { 1, 1, 158, 46 }, 9.0f, true, true, {} },
        { "across, all corners", across, { 1, 1, 158, 46 }, 9.0f, true, true, {} },
        { "solid, right corners", solid, { 11, 2, 140, 44 }, 8.0f, false, true, {} },
        { "fading down, right corners", fadeDown, { 11, 2, 140, 44 }, 8.0f, false, true, {} },
        { "origin moved left: the shape's left end outside", down, { 1, 1, 258, 46 }, 9.0f, true, true, { -100, 0 } },
        { "origin moved, across", across, { 1, 1, 258, 46 }, 9.0f, true, true, { -100, 0 } },
        { "cut at the right and bottom edges", solid, { 100, 20, 90, 60 }, 9.0f, true, true, {} },
        { "cut at the right edge, across", across, { 1, 1, 258, 46 }, 9.0f, true, true, {} },
        { "corner larger than half the shape", down, { 5, 5, 13, 7 }, 9.0f, true, true, {} },
        { "odd height, across", across, { 3, 10, 150, 9 }, 9.0f, true, true, { 0, -3 } },
    };
    for (const auto& k : cases)
    {
        SCOPED_TRACE (k.what);
        auto expected = under.createCopy(), written = under.createCopy();
        {
            juce::Graphics g (expected);
            g.setOrigin (k.origin);
            juce::Path shape;
            shape.addRoundedRectangle ((float) k.area.getX(), (float) k.area.getY(), (float) k.area.getWidth(), (float) k.area.getHeight(),
                                       k.corner, k.corner, k.left, k.right, k.left, k.right);
            g.setFillType (k.fill);
            g.fillPath (shape);
        }
        {
            juce::Graphics g (written);
            g.setOrigin (k.origin);
            const PixelTarget target { written, k.origin };
            EXPECT_TRUE (fillRoundedInPlace (g, &target, k.area, k.corner, k.left, k.right, k.fill));
        }
        EXPECT_TRUE (samePixels (written, expected));
    }
    // Without a target, or for a slanted gradient, the renderer fills it.
    auto g0 = under.createCopy();
    juce::Graphics g (g0);
    const PixelTarget target { g0, {} };
    EXPECT_FALSE (fillRoundedInPlace (g, nullptr, { 1, 1, 50, 20 }, 9.0f, true, true, solid));
    EXPECT_FALSE (fillRoundedInPlace (g, &target, { 1, 1, 50, 20 }, 9.0f, true, true,
                                      juce::ColourGradient (lc, 0, 0, lc.withAlpha (0.0f), 40, 30, false)));
}

// The faces' large fills written in place on whole pixels: face A, face B and the
// body face are the same pixels as the renderer's, for lanes of every size that
// changes what the passes draw (no plate, no tray, no glass, the empty hint), selected,
// routed and without a track.
TEST (LanePixels, FacesWrittenInPlaceMatchTheRenderersFaces)
{
    SongTrack full, empty;
    full.name = empty.name = "keys";
    full.sourceRef = "rhodes";
    full.notes = { spanNote (0, 1, 60) };
    struct Case
    {
        const char* what;
        const SongTrack* track;
        int width, height;
        bool selected, askTarget;
        juce::uint32 colour;
    } cases[] = {
        { "plain", &full, 900, 80, false, false, 0xff7aa2f7 },
        { "selected and routed", &full, 900, 80, true, true, 0xffe8837b },
        { "empty track: the hint", &empty, 900, 60, false, false, 0xff81c995 },
        { "24 px: no plate, tray or glass", &full, 700, 24, true, false, 0xfff2d97f },
        { "30 px: plate and glass, no tray", &full, 700, 30, false, true, 0xff6cd9d3 },
        { "glass too narrow", &full, 236, 80, false, false, 0xff7aa2f7 },
        { "no track", nullptr, 900, 80, false, false, 0xfff8b48a },
        { "tall and wide", &full, 1920, 240, false, false, 0xff9aa7ff },
    };
    for (const auto& k : cases)
    {
        SCOPED_TRACE (k.what);
        auto s = stateOf (k.track, k.width, k.height);
        s.selected = k.selected;
        s.askTarget = k.askTarget;
        s.colour = juce::Colour (k.colour);
        s.volumeVisible = s.panVisible = true;
        s.volumeBounds = { 60, k.height - 20, 70, 14 };
        s.panBounds = { 134, k.height - 20, 60, 14 };
        LanePaintCache written, rendered;
        rendered.directPixelsOn = false;
        laneOf (s, written);
        laneOf (s, rendered);
        ASSERT_TRUE (written.bodyFace.isValid());
        EXPECT_TRUE (samePixels (written.faceA, rendered.faceA));
        EXPECT_TRUE (samePixels (written.faceB, rendered.faceB));
        EXPECT_TRUE (samePixels (written.bodyFace, rendered.bodyFace));
        EXPECT_EQ (written.faceA.getWidth(), 211); // the header and one column
    }
}

// Lanes that look the same share their face pictures through the program's sheet
// store: a lane made again, or another track whose plate looks the same, bakes
// nothing; another colour, a selection or an empty track bakes only the pictures that
// show it. Shared or not, the lane shows the same pixels.
TEST (LanePainting, LanesThatLookTheSameShareTheirFaces)
{
    theme::sheetStoreClearForTesting();
    SongTrack keys, keys2, empty;
    keys.name = "Track 1";
    keys2.name = "Track 2";
    keys.sourceRef = keys2.sourceRef = empty.sourceRef = "supersaw";
    empty.name = "Track 3";
    keys.notes = keys2.notes = { spanNote (0, 1, 60) };
    ASSERT_EQ (theme::plateColoursFor ("supersaw Track 1"), theme::plateColoursFor ("supersaw Track 2"));
    auto first = stateOf (&keys, 900, 80);
    LanePaintCache a;
    const int before = faceBakeCount();
    laneOf (first, a);
    EXPECT_EQ (faceBakeCount() - before, 4); // faces A and B, the body face, the wash
    struct Case
    {
        const char* what;
        std::function<void (LanePaintState&)> change;
        int bakes;
        bool sameA, sameB;
    } cases[] = {
        { "the same lane made again", [] (LanePaintState&) {}, 0, true, true },
        { "another track, the same plate", [&] (LanePaintState& s) { s.track = &keys2; }, 0, true, true },
        { "another colour: face A, the body face and the wash", [] (LanePaintState& s) { s.colour = juce::Colour (0xffe8837b); }, 3, false, true },
        { "selected: the faces, not the wash", [] (LanePaintState& s) { s.selected = true; }, 3, false, false },
        { "an empty track: face B and the body face", [&] (LanePaintState& s) { s.track = &empty; }, 2, true, false },
        { "taller: everything", [] (LanePaintState& s) { s.height = 96; }, 4, false, false },
    };
    for (const auto& k : cases)
    {
        SCOPED_TRACE (k.what);
        auto s = first;
        k.change (s);
        LanePaintCache shared, own;
        own.shareFaces = false;
        const int bakes = faceBakeCount();
        const auto picture = laneOf (s, shared);
        EXPECT_EQ (faceBakeCount() - bakes, k.bakes);
        EXPECT_EQ (shared.faceA.getPixelData() == a.faceA.getPixelData(), k.sameA);
        EXPECT_EQ (shared.faceB.getPixelData() == a.faceB.getPixelData(), k.sameB);
        EXPECT_TRUE (samePixels (picture, laneOf (s, own)));
    }
}

// A picture let go of is handed out again at its size, never while still in use;
// spares beyond the pool's limits are let go.
TEST (LanePixels, PicturesLetGoOfAreUsedAgain)
{
    PicturePool pool (2, 1 << 20);
    auto a = pool.take (100, 20);
    const auto* pixelsOfA = a.getPixelData();
    auto b = pool.take (100, 20);
    EXPECT_NE (b.getPixelData(), pixelsOfA); // a is still in use
    a = {};
    auto c = pool.take (100, 20);
    EXPECT_EQ (c.getPixelData(), pixelsOfA);
    EXPECT_EQ (pool.reuseCount(), 1);
    EXPECT_NE (pool.take (50, 20).getPixelData(), pixelsOfA); // another size: a new picture
    b = c = {};
    // Three spares (100 x 20 twice, 50 x 20) over a limit of two: one is let go at the next take.
    auto d = pool.take (10, 10);
    EXPECT_EQ (pool.heldCount(), 3u);
    pool.releaseSpares();
    EXPECT_EQ (pool.heldCount(), 1u); // d alone
    PicturePool small (8, 100 * 20 * 4);
    for (int i = 0; i < 3; ++i)
        small.take (100, 20 + i);
    small.take (1, 1);
    EXPECT_EQ (small.heldCount(), 2u); // one 100 x 20 spare fits the bytes, and the new one
}

// A lane made after another went writes its body into the pixels the other let go
// of: every pixel is written again, so nothing of the old lane shows.
TEST (LanePainting, ALaneMadeAgainUsesTheBodyPixelsOfOneThatWent)
{
    SongTrack keys, bass;
    keys.name = "keys";
    bass.name = "bass";
    keys.notes = { spanNote (0, 1, 60), spanNote (4, 2, 67) };
    bass.notes = { spanNote (2, 1, 36) };
    auto old = stateOf (&keys, 700, 80);
    old.selected = true;
    old.playheadBeat = 3.0;
    auto fresh = stateOf (&bass, 700, 80);
    fresh.colour = juce::Colour (0xff81c995);
    auto went = std::make_unique<LanePaintCache>();
    laneOf (old, *went);
    const auto* pixels = went->body.getPixelData();
    went.reset();
    LanePaintCache made;
    const auto picture = bakedLaneOf (fresh, made, 1.0f);
    EXPECT_EQ (made.body.getPixelData(), pixels);
    EXPECT_LE (largestChannelDifference (picture, layeredLaneOf (fresh, 1.0f)), 2);
}

// On whole pixels the background's tint and edge shading are written a row at a
// time: the same pixels as the renderer's gradient fills, stripes, grid, section
// marks and brackets between them included, on short lanes whose shading overlaps too.
TEST (LaneCanvas, TintAndShadingByRowsMatchTheRenderersGradients)
{
    SongTrack t;
    t.name = "keys";
    for (int i = 0; i < 30; ++i)
        t.notes.push_back (spanNote (i * 0.75, 0.5, 48 + (i * 5) % 17, 0.2 + 0.025 * i));
    std::vector<double> sections { 4.0, 10.0 };
    std::vector<PatternBlock> patterns { { 0.0, 8.0, "verse_a" } };
    struct Case
    {
        const char* what;
        int height;
        bool selected;
        juce::uint32 colour;
        double ppb;
    } cases[] = {
        { "plain", 80, false, 0xff7aa2f7, 0.0 },
        { "selected", 80, true, 0xff7aa2f7, 0.0 },
        { "tall, another colour", 160, false, 0xffe0af68, 0.0 },
        { "selected, shorter than the selection's wash", 18, true, 0xff9ece6a, 0.0 },
        { "shading top and bottom overlapping", 16, false, 0xfff7768e, 0.0 },
        { "zoomed in to beats", 90, true, 0xff7aa2f7, 40.0 },
        { "scrolled by a fraction, lines between pixels", 70, false, 0xff9aa7ff, 13.3 },
        { "far out, a line every four bars", 60, false, 0xfff2d97f, 1.2 },
        { "a line a bar", 60, true, 0xff81c995, 3.1 },
        { "blocks cut by both edges", 84, false, 0xffc792ea, 52.7 },
    };
    for (const auto& k : cases)
    {
        SCOPED_TRACE (k.what);
        auto s = stateOf (&t, 800, k.height);
        s.lengthBeats = 24.0;
        s.selected = k.selected;
        s.colour = juce::Colour (k.colour);
        s.pixelsPerBeat = k.ppb;
        s.viewStartBeat = k.ppb == 13.3 ? 0.37 : (k.ppb == 52.7 ? 1.3 : 0.0);
        s.sectionBeats = &sections;
        s.patternBlocks = &patterns;
        LanePaintCache rows, filled;
        filled.rowFillsOn = false;
        const auto expected = canvasOf (s, filled).createCopy();
        EXPECT_EQ (largestChannelDifference (canvasOf (s, rows), expected), 0);
    }
}

// On whole pixels a curve's lines and handles are written straight into the
// pixels: the same picture as the renderer's strokes and fills but for a level or
// so at the lines' anti-aliased edges, whatever the shape.
TEST (LaneCurves, CurvesWrittenToPixelsMatchTheRenderersStrokes)
{
    struct Case
    {
        const char* what;
        std::vector<SongAutoPoint> points;
        double ppb, viewStart;
    } cases[] = {
        { "zigzag", {}, 12.3, 0.0 },
        { "flat, on a pixel row", { { 1.0, 0.5, 0 }, { 20.0, 0.5, 0 } }, 10.0, 0.0 },
        { "steep step at one beat", { { 1.0, 0.0, 0 }, { 8.0, 0.0, 0 }, { 8.0, 1.0, 0 }, { 20.0, 1.0, 0 } }, 10.0, 0.0 },
        { "one point", { { 6.0, 0.3, 0 } }, 10.0, 0.0 },
        { "dense, many points a pixel", {}, 0.9, 0.0 },
        { "begins and ends outside the view", { { -10.0, 0.1, 0 }, { 5.0, 0.9, 0 }, { 12.0, 0.2, 0 }, { 90.0, 0.7, 0 } }, 9.7, 2.3 },
        { "sharp turns", { { 2.0, 0.0, 0 }, { 3.0, 1.0, 0 }, { 4.0, 0.0, 0 }, { 4.5, 1.0, 0 }, { 9.0, 0.0, 0 } }, 31.0, 0.0 },
    };
    for (int i = 0; i < 40; ++i)
        cases[0].points.push_back ({ 0.3 + i * 0.9, (double) (i % 2) * 0.8 + 0.1, 0 });
    for (int i = 0; i < 300; ++i)
        cases[4].points.push_back ({ i * 0.33, 0.5 + 0.5 * std::sin (i * 0.7), 0 });
    for (const auto& k : cases)
    {
        SCOPED_TRACE (k.what);
        std::vector<SongAuto> lanes (2);
        lanes[0].target = "gainDb";
        lanes[0].points = k.points;
        lanes[1].target = "pan";
        for (auto p : k.points)
            lanes[1].points.push_back ({ p.beat + 0.4, 1.0 - p.v, 0 });
        CurveView v;
        v.pixelsPerBeat = k.ppb;
        v.viewStartBeat = k.viewStart;
        v.visibleEndBeat = k.viewStart + 400.0 / k.ppb;
        v.areaHeight = 60.0f;
        Canvas stroked (400, 60), written (400, 60);
        stroked.g.fillAll (juce::Colour (0xff202633));
        written.g.fillAll (juce::Colour (0xff202633));
        const auto a = paintAutomationCurves (stroked.g, lanes, theme::orange, false, false, v, {}, false, true);
        juce::Image::BitmapData pixels (written.image, juce::Image::BitmapData::readWrite);
        v.pixels = &pixels;
        const auto b = paintAutomationCurves (written.g, lanes, theme::orange, false, false, v, {}, false, true);
        EXPECT_EQ (a.handles, b.handles);
        // Edge pixels differ by a part of a pixel's coverage (most where two lines
        // meet in one pixel, inside a sharp turn): no channel by more than about a
        // quarter of the way from the line to the ground, and few by more than 12 levels.
        EXPECT_LE (largestChannelDifference (stroked.image, written.image), 72);
        EXPECT_LE (storedDifferencesOver (stroked.image, written.image, 12), 400 * 60 * 4 / 100);
        // The same ink: the pictures' total difference from the ground within 2 %.
        auto ink = [] (const juce::Image& im) {
            double sum = 0.0;
            for (int y = 0; y < im.getHeight(); ++y)
                for (int x = 0; x < im.getWidth(); ++x)
                {
                    const auto p = im.getPixelAt (x, y);
                    sum += std::abs (p.getRed() - 0x20) + std::abs (p.getGreen() - 0x26) + std::abs (p.getBlue() - 0x33);
                }
            return sum;
        };
        EXPECT_NEAR (ink (written.image) / ink (stroked.image), 1.0, 0.02);
    }
}

// A canvas a lane let go of is taken by the next lane of that size (its pages
// mapped already) and shows nothing of the old lane; a canvas a lane still holds is
// never handed to another.
TEST (LaneCanvas, ALaneTakesTheCanvasAnotherLaneLetGo)
{
    SongTrack busy, quiet;
    busy.name = "keys";
    for (int i = 0; i < 40; ++i)
        busy.notes.push_back (spanNote (i * 0.4, 0.3, 50 + i % 20));
    quiet.name = "pad";
    quiet.notes = { spanNote (3.0, 2.0, 60) };
    auto a = stateOf (&busy, 641, 71), b = stateOf (&quiet, 641, 71); // a size no other test renders
    a.colour = juce::Colour (0xffe8837b);
    auto pixelsOf = [] (const juce::Image& im) { return juce::Image::BitmapData (im, juce::Image::BitmapData::readOnly).data; };

    auto first = std::make_unique<LanePaintCache>();
    const auto* held = pixelsOf (canvasOf (a, *first));
    LanePaintCache second;
    EXPECT_NE (pixelsOf (canvasOf (b, second)), held); // still held by the first lane
    first.reset();
    LanePaintCache third;
    const auto reused = canvasOf (b, third);
    EXPECT_EQ (pixelsOf (reused), held);
    EXPECT_EQ (largestChannelDifference (reused, second.canvas), 0);
}

// The track's own curves are drawn once into a layer and laid over each
// render until a point, the zoom or the size changes; the picture matches
// curves drawn straight onto the canvas.
TEST (LaneCanvas, CurvesAreKeptAsALayerUntilTheyOrTheViewChange)
{
    SongTrack t;
    t.name = "lead";
    t.notes = { spanNote (0, 1, 60), spanNote (2, 0.5, 64), spanNote (5, 2, 67) };
    for (const char* target : { "gainDb", "pan", "cutoff" })
    {
        SongAuto lane;
        lane.target = target;
        for (int i = 0; i < 20; ++i)
            lane.points.push_back ({ i * 0.8, std::sin (i * 0.7 + (double) lane.target.length()), 0 });
        t.automation.push_back (lane);
    }
    auto s = stateOf (&t, 700, 120);
    LanePaintCache layered, direct;
    direct.curvesLayerOn = false;
    // The layer is laid over the canvas as one more blend, so a pixel's rounding
    // may differ: at most 3 levels, and more than 2 at no more than a few channels.
    auto same = [&] {
        const auto a = canvasOf (s, layered).createCopy();
        const auto b = canvasOf (s, direct);
        EXPECT_LE (storedDifferencesOver (a, b, 2), 4);
        return largestStoredDifference (a, b);
    };
    // New curves are drawn straight onto the first render; the next render of the
    // same curves makes the layer, and the renders after it use it.
    EXPECT_EQ (same(), 0);
    EXPECT_EQ (layered.curvesRenders, 1);
    EXPECT_FALSE (layered.curves.isValid());
    EXPECT_EQ (direct.curvesRenders, 0);
    EXPECT_LE (same(), 3); // the notes or the take may change: the curves stay
    EXPECT_EQ (layered.curvesRenders, 2);
    EXPECT_TRUE (layered.curves.isValid());
    EXPECT_LE (same(), 3);
    EXPECT_EQ (layered.curvesRenders, 2);

    struct Change
    {
        const char* what;
        std::function<void()> apply;
    } changes[] = {
        { "a point moved", [&] { t.automation[1].points[4].v += 0.5; } },
        { "a point added", [&] { t.automation[0].points.push_back ({ 15.5, 0.0, 0 }); } },
        { "a lane renamed", [&] { t.automation[2].target = "resonance"; } },
        { "zoomed in", [&] { s.pixelsPerBeat = 60.0; } },
        { "scrolled", [&] { s.viewStartBeat = 3.0; } },
        { "taller", [&] { s.height = 160; } },
        { "a lane removed", [&] { t.automation.pop_back(); } },
    };
    for (const auto& c : changes)
    {
        SCOPED_TRACE (c.what);
        const int renders = layered.curvesRenders;
        c.apply();
        EXPECT_EQ (same(), 0);
        EXPECT_FALSE (layered.curves.isValid());
        EXPECT_LE (same(), 3);
        EXPECT_TRUE (layered.curves.isValid());
        EXPECT_EQ (layered.curvesRenders, renders + 2);
    }
    t.automation.clear();
    EXPECT_EQ (same(), 0);
    EXPECT_FALSE (layered.curves.isValid());
}

// Rendered states side by side, written into the scratch folder for a look:
// tall, compact and 24 px lanes, chip overflow, drum cells, a take with
// ghosts and curves, a lit block.
TEST (LanePainting, GalleryOfStates)
{
    SongTrack bass;
    bass.name = "bass";
    bass.sourceRef = "sub_clean";
    for (int i = 0; i < 16; ++i)
        bass.notes.push_back (spanNote (i * 1.0, 0.75, 36 + (i * 5) % 12, 0.4 + 0.04 * i));
    SongAuto cutoff;
    cutoff.target = "cutoff";
    cutoff.points = { { 0, 0.2, 0 }, { 8, 0.9, 0 }, { 16, 0.4, 0 } };
    bass.automation = { cutoff };
    SongTrack kick;
    kick.name = "kick";
    for (int i = 0; i < 16; ++i)
        kick.notes.push_back (spanNote (i * 1.0, 0.25, 36));
    SongTrack busy = bass;
    busy.name = "lead";
    busy.extra = juce::JSON::parse (R"({"takes": [1, 2, 3]})");
    busy.sends = { SongSend {} };
    busy.fx.resize (2);
    TrackChanges take;
    take.added = { spanNote (2.5, 0.5, 43), spanNote (6.5, 0.5, 40) };
    take.removed = { bass.notes[3] };
    SongAuto pan;
    pan.target = "pan";
    pan.points = { { 0, -1, 0 }, { 16, 1, 0 } };
    take.automation = { pan };
    take.lines = { "notes", "pan" };

    struct Row
    {
        const SongTrack* track;
        int height;
        bool selected;
        double ppb;
        const TrackChanges* changes;
        int modulators;
    };
    const std::vector<Row> rows { { &bass, 120, false, 0, nullptr, 0 }, { &bass, 60, true, 0, nullptr, 0 },
                                  { &bass, 24, false, 0, nullptr, 0 }, { &busy, 80, false, 0, nullptr, 2 },
                                  { &kick, 70, false, 30, nullptr, 0 }, { &bass, 110, true, 0, &take, 0 } };
    int total = 0;
    for (const auto& r : rows)
        total += r.height + 6;
    Canvas sheet (1000, total, 1.0f, theme::base1);
    int y = 0;
    std::set<size_t> lit { 2, 3 };
    for (size_t i = 0; i < rows.size(); ++i)
    {
        const auto& r = rows[i];
        auto s = stateOf (r.track, 1000, r.height);
        s.trackIndex = (int) i;
        s.colour = laneColourFor (r.track, (int) i);
        s.selected = r.selected;
        s.pixelsPerBeat = r.ppb;
        s.changes = r.changes;
        s.modulatorCount = r.modulators;
        s.stillMode = true;
        s.meterDb = -8.0f;
        s.peakHoldDb = -4.0f;
        s.playheadBeat = 6.0;
        s.selectedNotes = r.selected ? &lit : nullptr;
        LanePaintCache cache;
        juce::Graphics::ScopedSaveState save (sheet.g);
        sheet.g.setOrigin (0, y);
        sheet.g.reduceClipRegion (0, 0, 1000, r.height);
        paintLane (sheet.g, s, cache);
        y += r.height + 6;
    }
    // MIVODAW_TEST_GALLERY names a folder that outlives the run (the scratch root does not).
    const auto folder = std::getenv ("MIVODAW_TEST_GALLERY") != nullptr ? juce::File (std::getenv ("MIVODAW_TEST_GALLERY"))
                                                                        : test::makeTempFolder ("gallery");
    const auto file = folder.getChildFile ("lanes.png");
    file.deleteFile();
    juce::FileOutputStream out (file);
    ASSERT_TRUE (out.openedOk());
    EXPECT_TRUE (juce::PNGImageFormat().writeImageToStream (sheet.image, out));
    std::printf ("[gallery] %s\n", file.getFullPathName().toRawUTF8());
}

// The colour-safe palette switched between two paints: each lane's next paint,
// made over what it kept from the paints before (canvas, its background and
// curve layers, faces, header), shows what a lane painted for the first time
// under the new palette shows. The rows use every switched colour: curves,
// a take's notes and curves, the sound, sends and change chips, a hot meter.
TEST (LanePainting, ASwitchedPaletteReachesEveryKeptPicture)
{
    SongTrack bass;
    bass.name = "bass";
    bass.sourceRef = "sub_clean";
    for (int i = 0; i < 16; ++i)
        bass.notes.push_back (spanNote (i * 1.0, 0.75, 36 + (i * 5) % 12, 0.4 + 0.04 * i));
    SongAuto cutoff;
    cutoff.target = "cutoff";
    cutoff.points = { { 0, 0.2, 0 }, { 8, 0.9, 0 }, { 16, 0.4, 0 } };
    bass.automation = { cutoff };
    SongTrack busy = bass;
    busy.name = "lead";
    busy.sourceKind = "sample";
    busy.sourceRef = "vox_chop";
    busy.sends = { SongSend {} };
    busy.fx.resize (1);
    TrackChanges take;
    take.added = { spanNote (2.5, 0.5, 43), spanNote (6.5, 0.5, 40) };
    take.removed = { bass.notes[3] };
    SongAuto pan;
    pan.target = "pan";
    pan.points = { { 0, -1, 0 }, { 16, 1, 0 } };
    take.automation = { pan };
    take.lines = { "notes", "pan" };

    struct Row
    {
        const char* what;
        const SongTrack* track;
        int height;
        const TrackChanges* changes;
        float meterDb;
    };
    const Row rows[] { { "curves", &bass, 90, nullptr, -20.0f },
                       { "a take over the lane", &bass, 110, &take, -8.0f },
                       { "chips and a hot meter", &busy, 80, &take, -1.0f } };
    auto largestDifference = [] (const juce::Image& a, const juce::Image& b) {
        int worst = 0;
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
            {
                const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
                for (const int d : { p.getRed() - q.getRed(), p.getGreen() - q.getGreen(), p.getBlue() - q.getBlue(), p.getAlpha() - q.getAlpha() })
                    worst = std::max (worst, std::abs (d));
            }
        return worst;
    };
    const bool before = theme::colourSafe;
    for (const bool from : { false, true })
        for (const auto& r : rows)
        {
            SCOPED_TRACE (juce::String (r.what) + (from ? ", to the usual palette" : ", to the colour-safe palette"));
            auto s = stateOf (r.track, 700, r.height);
            s.changes = r.changes;
            s.meterDb = r.meterDb;
            s.peakHoldDb = r.meterDb;
            s.stillMode = true;
            theme::setColourSafe (from);
            LanePaintCache kept;
            const auto old = laneOf (s, kept);
            laneOf (s, kept); // the second paint keeps the layers it repeats
            theme::setColourSafe (! from);
            const auto next = laneOf (s, kept);
            LanePaintCache fresh;
            const auto expected = laneOf (s, fresh);
            EXPECT_GT (largestDifference (old, expected), 40) << "the palette shows in the lane";
            EXPECT_LE (largestDifference (next, expected), 2);
        }
    theme::setColourSafe (before);
}

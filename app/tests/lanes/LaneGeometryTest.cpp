// Lane geometry, drags, release, wheel and drops, as plain functions.
#include "lanes/LaneGeometry.h"
#include "lanes/LaneGestures.h"
#include <gtest/gtest.h>

using namespace mivodaw;
using namespace mivodaw::lanes;

namespace
{
// The defaults give 10 px per beat over 16 beats, with the view start left as LaneView sets it.
// The hit tests below count on beat 0 landing at x 214, the 210 px header plus a 4 px margin.
LaneView view (int w, int h, double ppb = 10.0, double len = 16.0)
{
    LaneView v;
    v.width = w;
    v.height = h;
    v.pixelsPerBeat = ppb;
    v.lengthBeats = len;
    return v;
}

SongAudioClip clip (double start, double len)
{
    SongAudioClip c;
    c.startBeat = start;
    c.lengthBeats = len;
    return c;
}
} // namespace

TEST (LaneGeometry, FitModeAndScale)
{
    // A scale of 0 px per beat selects fit mode, where the beat area is divided by the song
    // length. Here that is 1000 - 210 - 8 = 782 px for one beat.
    auto v = view (1000, 60, 0.0, 1.0);
    // At most one beat: the whole beat area spans one beat.
    EXPECT_DOUBLE_EQ (effectivePixelsPerBeat (v), 1000 - 210 - 8);
    // The divisor does not go below one beat, so half a beat still gives 782 and not 1564.
    v.lengthBeats = 0.5;
    EXPECT_DOUBLE_EQ (effectivePixelsPerBeat (v), 1000 - 210 - 8);
    // A beat area under 8 px: 0.01 px per beat.
    v.width = 215;
    // 215 - 210 - 8 is -3, so dividing by the length would give a negative scale. The fixed 0.01
    // keeps it above zero for code that divides by it.
    EXPECT_DOUBLE_EQ (effectivePixelsPerBeat (v), 0.01);
    v = view (1000, 60, 20.0);
    v.viewStartBeat = 2.0;
    // x is 214 + (beat - view start) * scale, so beat 3 seen from beat 2 at 20 px per beat is 214
    // + 20 = 234. The next check runs the same numbers backwards.
    EXPECT_FLOAT_EQ (beatToX (v, 3.0), 214.0f + 20.0f);
    EXPECT_DOUBLE_EQ (xToBeat (v, 234), 3.0);
    // x 0 gives 2 - 10.7 = -8.7, so a caller that needs a beat inside the song has to clamp the
    // result itself.
    EXPECT_DOUBLE_EQ (xToBeat (v, 0), 2.0 - 214.0 / 20.0); // not clamped
}

TEST (LaneGeometry, NarrowLaneKeepsHeaderColumn)
{
    const auto v = view (150, 60);
    EXPECT_EQ (headerWidth (v), 150);
    EXPECT_FLOAT_EQ (beatToX (v, 0.0), 154.0f);
    // The lane is 150 px wide, yet the grip still answers at x 209. It is bounded by the fixed 210
    // px column and not by headerWidth, which has shrunk to 150.
    for (int x : { 0, 100, 209 })
        EXPECT_TRUE (inHeightGrip (v, x, 55)) << x;
    EXPECT_FALSE (inHeightGrip (v, 210, 55));
    EXPECT_TRUE (inReorderGrip (v, 9, 10));
    EXPECT_FALSE (inReorderGrip (v, 10, 10));
    EXPECT_FALSE (inReorderGrip (v, 5, 53));
}

TEST (LaneGeometry, HeaderLayouts)
{
    // 34 px is the lowest height with the tall layout; 33 already gives the compact one. The
    // button row hangs from the bottom edge at height - 17, so it is at y 17 here and at y 19 for
    // a height of 36.
    const auto tall34 = headerLayout (800, 34);
    EXPECT_EQ (tall34.name, juce::Rectangle<int> (21, 1, 177, 18));
    EXPECT_EQ (tall34.mute, juce::Rectangle<int> (6, 17, 22, 16));
    EXPECT_EQ (tall34.solo, juce::Rectangle<int> (30, 17, 22, 16));
    EXPECT_EQ (tall34.gain, juce::Rectangle<int> (56, 17, 72, 16));
    EXPECT_EQ (tall34.pan, juce::Rectangle<int> (130, 17, 198 - 22 - 2 - 22 - 4 - 72 - 4, 16));
    // The gain and pan rectangles are filled in even when hidden, so drawing and hit tests must
    // ask the flags and not look for an empty rectangle. Gain does not simply vanish as the lane
    // shrinks: it shows at 36, hides at 34, shows again in the compact layout at 33 and 24, and
    // hides at 23.
    EXPECT_FALSE (tall34.gainVisible);
    EXPECT_FALSE (tall34.panVisible);
    const auto tall36 = headerLayout (800, 36);
    EXPECT_TRUE (tall36.gainVisible);
    EXPECT_TRUE (tall36.panVisible);
    EXPECT_EQ (tall36.mute.getY(), 19);

    // Compact: A = 176, B = 34, R = 176 - 34 - 3 = 139, G = 46.
    const auto c33 = headerLayout (800, 33);
    EXPECT_FALSE (c33.panVisible);
    // Compact controls are 18 px high and centred with integer division: (33 - 18) / 2 = 7, then 3
    // at height 24 and 2 at height 23.
    EXPECT_EQ (c33.mute, juce::Rectangle<int> (24 + 176 - 34, 7, 16, 18));
    EXPECT_EQ (c33.solo, juce::Rectangle<int> (24 + 176 - 34 + 18, 7, 16, 18));
    EXPECT_TRUE (c33.gainVisible);
    EXPECT_EQ (c33.gain, juce::Rectangle<int> (24 + 139 - 46, 7, 46, 18));
    EXPECT_EQ (c33.name, juce::Rectangle<int> (24, 7, 139 - 46 - 2, 18));
    const auto c24 = headerLayout (800, 24);
    EXPECT_TRUE (c24.gainVisible);
    EXPECT_EQ (c24.mute.getHeight(), 18);
    EXPECT_EQ (c24.mute.getY(), 3);
    const auto c23 = headerLayout (800, 23);
    EXPECT_FALSE (c23.gainVisible);
    // With gain hidden, the name takes over its 46 px and the gap beside it, growing from 91 to
    // 137 px.
    EXPECT_EQ (c23.name, juce::Rectangle<int> (24, 2, 139 - 2, 18));
    EXPECT_EQ (c23.mute.getHeight(), 18);
    EXPECT_EQ (headerLayout (800, 22).mute.getHeight(), 18);
}

TEST (LaneGeometry, ClipAt)
{
    SongTrack t;
    // At 10 px per beat the clips cover x 214 to 254, 244 to 284 and 334 to 374. The first two
    // overlap on purpose, and their order in the vector decides which one is hit.
    t.audioClips = { clip (0, 4), clip (3, 4), clip (12, 0) };
    const auto v = view (1000, 60, 10.0, 16.0); // beat 0 at x 214
    // Zone 0 is no hit, 1 the body, 2 the left edge and 3 the right edge. ClipDrag takes the same
    // numbers for move, trim start and trim end.
    struct Case { int x, y, clip, zone; };
    const Case cases[] = {
        { 214, 30, 0, 2 },      // the first clip's left edge
        { 224, 30, 0, 1 },      // its body
        { 244, 30, 1, 2 },      // within 6 px of clip 1's left edge, inside clip 0
        { 238, 30, 1, 2 },      // 6 px left of clip 1's left edge (x 244), inside clip 0
        { 254, 30, 1, 1 },      // overlap: the later clip wins
        { 260, 30, 1, 1 },
        { 284, 30, 1, 3 },      // clip 1 ends at beat 7 (x 284)
        { 290, 30, 1, 3 },
        { 291, 30, -1, 0 },
        { 334, 30, 2, 2 },      // a length-0 clip at 12 reaches the song end (16, x 374)
        { 374, 30, 2, 3 },
        { 360, 30, 2, 1 },
        { 224, 4, -1, 0 },      // y <= 4
        { 224, 56, -1, 0 },     // y >= h - 4
        { 209, 30, -1, 0 },     // header
    };
    for (const auto& c : cases)
    {
        const auto hit = clipAt (v, &t, c.x, c.y);
        EXPECT_EQ (hit.clip, c.clip) << c.x << "," << c.y;
        EXPECT_EQ (hit.zone, c.zone) << c.x << "," << c.y;
    }
    EXPECT_EQ (clipAt (v, nullptr, 224, 30).clip, -1);
    // Only 0.2 beats remain between 15.8 and the song end at 16, so the length is raised to the
    // 0.5 minimum and the clip reaches past the end.
    EXPECT_DOUBLE_EQ (effectiveClipLength (clip (15.8, 0), 16.0), 0.5);
}

TEST (LaneGeometry, NoteBoxesAndPitches)
{
    SongTrack t;
    for (int p : { 48, 60, 72 })
    {
        SongNote n;
        n.start = p - 48;
        n.len = 1;
        n.pitch = p;
        t.notes.push_back (n);
    }
    const auto v = view (1000, 120, 10.0, 32.0);
    const auto l = noteLayout (120, &t, nullptr);
    EXPECT_EQ (l.lowest, 48);
    EXPECT_EQ (l.span, 24);
    // The span of 24 semitones needs 25 rows, and 102 / 25 is 4 in integers, so the lower limit of
    // 8 applies. 25 rows of 8 px do not fit in 112 px, so neighbouring pitches overlap.
    EXPECT_EQ (l.rowHeight, juce::jlimit (8, 22, (112 - 10) / 25));
    for (int i = 0; i < 3; ++i)
    {
        const auto box = noteBox (v, l, t.notes[(size_t) i]).toNearestInt();
        EXPECT_EQ (noteAt (v, &t, box.getCentreX(), box.getCentreY()), i);
        EXPECT_TRUE (overSelectedNote (v, &t, nullptr, { (size_t) i }, box.getCentreX(), box.getCentreY()));
        // The index wraps round to a different note, so the pointer is over a note that exists but
        // is not selected.
        EXPECT_FALSE (overSelectedNote (v, &t, nullptr, { (size_t) ((i + 1) % 3) }, box.getCentreX(), box.getCentreY()));
    }
    // A narrow range is centred on 12 semitones; no notes gives 60..72.
    SongTrack narrow;
    narrow.notes.resize (1);
    narrow.notes[0].pitch = 64;
    // The range is widened to 12 semitones around the single pitch: 64 - 6 = 58.
    EXPECT_EQ (noteLayout (60, &narrow, nullptr).lowest, 58);
    EXPECT_EQ (noteLayout (60, nullptr, nullptr).lowest, 60);
    EXPECT_EQ (noteLayout (40, &t, nullptr).rowHeight, 8);
    EXPECT_EQ (noteLayout (40, &t, nullptr).boxHeight, 14);
    // The pitch under y runs from the top (highest) to the bottom (lowest).
    EXPECT_EQ (pitchAtY (l, 7), 72);
    EXPECT_EQ (pitchAtY (l, 7 + (112 - 6 - l.rowHeight)), 48);
    // The condition works out as 288 > 127, so the expected value is 127: far above the lane the
    // pitch stops at the top of the MIDI range.
    EXPECT_EQ (pitchAtY (l, -500), 127 < 48 + 24 * 10 ? 127 : 0);
    // Stale selection indices are skipped.
    EXPECT_FALSE (overSelectedNote (v, &t, nullptr, { 99 }, 300, 50));
}

TEST (LaneGestures, DragPreviews)
{
    // The clip covers beats 4 to 6 and is held one beat after its start. A move keeps that offset,
    // while a trim takes the pointer beat itself: beat 4.6 at snap 0.25 trims the start to 4.5.
    ClipDrag d;
    d.origStart = 4.0;
    d.origLength = 2.0;
    d.grabBeat = 5.0;
    struct Case { int zone; double beat, snap, start, length; };
    const Case cases[] = {
        { 2, 9.0, 0.25, 5.75, 0.25 },   // trim start past the end
        { 2, -3.0, 0.25, 0.0, 6.0 },    // before 0: start 0, end kept
        { 2, 4.6, 0.25, 4.5, 1.5 },
        { 3, 4.1, 0.25, 4.0, 0.25 },    // end under 0.25
        { 3, 7.1, 0.25, 4.0, 3.0 },
        { 1, 1.0, 0.25, 0.0, 2.0 },     // a move before 0 lands at 0
        { 1, 6.1, 1.0, 5.0, 2.0 },      // the clip start snaps, not the pointer
        { 1, 5.03, 0.01, 4.0, 2.0 },    // snap 0.01 acts as 0.0625
        { 1, 5.04, 0.01, 4.0625, 2.0 },
    };
    for (const auto& c : cases)
    {
        d.zone = c.zone;
        const auto p = clipDragPreview (d, c.beat, c.snap);
        EXPECT_DOUBLE_EQ (p.start, c.start) << c.zone << " " << c.beat;
        EXPECT_DOUBLE_EQ (p.length, c.length) << c.zone << " " << c.beat;
        if (c.zone == 1)
        {
            // The other clips of a group follow the snapped shift and not the raw pointer
            // distance. Beat 6.1 at snap 1 gives 1.0, not 1.1.
            EXPECT_DOUBLE_EQ (p.groupDelta, c.start - 4.0);
        }
    }
}

TEST (LaneGestures, ReleaseDecision)
{
    ClipDrag d;
    d.clip = 2;
    d.origStart = 4.0;
    d.origLength = 2.0;
    d.previewStart = 4.0 + 5e-7;
    d.previewLength = 2.0;
    d.zone = 1;
    // Within 1e-6 (also after dragging away and back): nothing.
    auto r = clipReleaseEdit (d, { 2 }, true, false, false, true, true);
    EXPECT_EQ (r.kind, ReleaseEdit::nothing);
    EXPECT_TRUE (r.clearGroupPreview);
    d.previewStart = 6.0;
    // The clip has now moved two beats, but with the sixth argument false a single-clip edit is
    // not produced.
    EXPECT_EQ (clipReleaseEdit (d, { 2 }, false, false, false, false, true).kind, ReleaseEdit::nothing);

    // For a clipEdit, op 0 is a move, 7 a move with alt, 1 a start trim and 2 a length change;
    // value is the new start, or the new length for op 2. The clipsMove rows leave both unchecked.
    struct Case { int zone; bool alt; std::vector<int> sel; bool elsewhere, mixed; int kind, op; double value; };
    const Case cases[] = {
        { 1, false, { 2 }, false, false, ReleaseEdit::clipEdit, 0, 6.0 },
        { 1, true, { 2 }, false, false, ReleaseEdit::clipEdit, 7, 6.0 },
        { 2, false, { 2 }, false, false, ReleaseEdit::clipEdit, 1, 6.0 },
        { 3, false, { 2 }, false, false, ReleaseEdit::clipEdit, 2, 3.0 },
        { 1, false, { 1, 2 }, false, false, ReleaseEdit::clipsMove, 0, 0.0 },
        { 1, true, { 2 }, true, false, ReleaseEdit::clipsMove, 0, 0.0 },
        { 1, false, { 2 }, false, true, ReleaseEdit::clipsMove, 0, 0.0 },
    };
    d.previewLength = 3.0;
    for (const auto& c : cases)
    {
        d.zone = c.zone;
        // Each zone gets a preview that differs from the original 4.0 and 2.0 in the value it
        // edits; otherwise the 1e-6 test would turn the case into nothing.
        d.previewLength = c.zone == 3 ? 3.0 : 2.0;
        d.previewStart = c.zone == 3 ? 4.0 : 6.0;
        r = clipReleaseEdit (d, c.sel, c.elsewhere, c.mixed, c.alt, true, true);
        EXPECT_EQ (r.kind, c.kind);
        if (r.kind == ReleaseEdit::clipEdit)
        {
            EXPECT_EQ (r.clip, 2);
            EXPECT_EQ (r.op, c.op);
            EXPECT_DOUBLE_EQ (r.value, c.value);
        }
        else
        {
            EXPECT_EQ (r.clips, c.sel);
            // A group move carries a shift, 6.0 - 4.0 = 2.0, because its clips start at different
            // beats. Alt travels in the copy flag here, not in op 7.
            EXPECT_DOUBLE_EQ (r.delta, 2.0);
            EXPECT_EQ (r.copy, c.alt);
        }
    }
    // Several selected but no onClipsMove: the single edit.
    d.zone = 1;
    // The drag still holds the last case's preview start of 6.0, so there is a real move to
    // report. It falls back to clip 2 alone, though clip 1 is selected too.
    EXPECT_EQ (clipReleaseEdit (d, { 1, 2 }, false, false, false, true, false).kind, ReleaseEdit::clipEdit);
}

TEST (LaneGestures, WheelRouting)
{
    using W = WheelRoute;
    struct Case { int x; double dx, dy; bool ctrl, shift, laneWheel; int target; bool zoom; double delta; };
    // The order of the rules matters: ctrl with shift is tested before ctrl alone, or the first
    // row would go to the timeline. Zoom is set only for the lanes target, so ctrl over the
    // timeline comes back with zoom false.
    const Case cases[] = {
        { 300, 0, 1, true, true, true, W::lanes, true, 1 },
        { 100, 0, 1, true, false, true, W::lanes, true, 1 },
        { 100, 0, 1, false, false, true, W::lanes, false, 1 },
        { 300, 0, 1, false, false, true, W::scroll, false, 1 },
        { 300, 0, 1, true, false, true, W::timeline, false, 1 },
        { 300, 0, 1, false, true, true, W::timeline, false, 1 },
        { 300, 2, 0, false, false, true, W::timeline, false, -2 }, // horizontal only: negated
        { 300, 0, 1, true, true, false, W::timeline, false, 1 },   // no lane wheel: steps 1, 2 go to 5
        { 100, 0, 1, true, false, false, W::timeline, false, 1 },
        { 100, 0, 1, false, false, false, W::scroll, false, 1 },   // step 3 treated like the body
    };
    for (const auto& c : cases)
    {
        const auto r = routeWheel (c.x, c.dx, c.dy, c.ctrl, c.shift, c.laneWheel);
        EXPECT_EQ (r.target, c.target) << c.x << c.ctrl << c.shift << c.laneWheel;
        EXPECT_EQ (r.zoom, c.zoom);
        EXPECT_DOUBLE_EQ (r.delta, c.delta);
    }
}

TEST (LaneGestures, Drops)
{
    EXPECT_FALSE (acceptsDragDescription ("CTX\ntrack\nbass"));
    EXPECT_FALSE (acceptsDragDescription ("one line"));
    EXPECT_FALSE (parseDrop ("one line", 300, 4.0));
    EXPECT_FALSE (parseDrop ("CTX\ntrack\nbass", 300, 4.0));
    auto d = parseDrop ("CRATE\nloop.json", 300, 4.5);
    // The checks below dereference the optional, so the test has to stop here if it is empty.
    ASSERT_TRUE (d);
    EXPECT_EQ (d->kind, "CRATE");
    EXPECT_EQ (d->payload, "loop.json");
    EXPECT_DOUBLE_EQ (d->beat, 4.5);
    // x 209 is still on the header, where a drop has no beat of its own, so the 4.5 passed in is
    // replaced by 0.
    EXPECT_DOUBLE_EQ (parseDrop ("CRATE\nloop.json", 209, 4.5)->beat, 0.0);
    EXPECT_DOUBLE_EQ (parseDrop ("CRATE\nloop.json", 300, -2.0)->beat, 0.0);
    // A huge hostile description: no crash, two lines taken.
    const auto big = "PRESETS\n" + juce::String::repeatedString ("x", 1 << 20) + "\nmore";
    EXPECT_EQ (parseDrop (big, 300, 1.0)->payload.length(), 1 << 20);
}

TEST (LaneGestures, TheLaneAndBeatUnderADrop)
{
    // A span includes its start and excludes its end, so y 100 is lane 0 and y 280 is below the
    // last lane. Spans past the track count do not take drops: with two tracks, y 230 gives -1.
    const std::vector<juce::Range<int>> spans { { 100, 160 }, { 160, 220 }, { 220, 280 } };
    struct Case
    {
        int y, tracks, lane;
    };
    for (const auto& c : { Case { 99, 3, -1 }, Case { 100, 3, 0 }, Case { 170, 3, 1 }, Case { 230, 3, 2 }, Case { 230, 2, -1 },
                           Case { 280, 3, -1 } })
        EXPECT_EQ (laneUnder (spans, c.tracks, c.y), c.lane) << c.y;

    // 1,000 px wide at 40 px a beat from beat 8: x 414 is beat 13; x 100 (over the header) 5.15.
    const LaneTime lane { 0, 1000, 40.0, 64.0, 8.0 };
    EXPECT_DOUBLE_EQ (dropBeatAt (414, lane), 13.0);
    // 8 + (100 - 214) / 40 = 5.15. Unlike parseDrop, this function does not turn the header into
    // beat 0; it goes on counting leftwards and stops only at 0.
    EXPECT_DOUBLE_EQ (dropBeatAt (100, lane), 5.15);
    EXPECT_DOUBLE_EQ (dropBeatAt (0, { 0, 1000, 40.0, 64.0, 0.0 }), 0.0) << "never below 0";
    // Without its own scale the lane fits its length: (1000 - 210 - 8) / 17 px a beat.
    EXPECT_NEAR (dropBeatAt (214 + 46, { 0, 1000, 0.0, 17.0, 0.0 }), 1.0, 1e-9);
}

TEST (LaneGestures, AutomationDragValue)
{
    // h 48: band 32 from y 8.
    EXPECT_DOUBLE_EQ (automationDragValue (8, 48, 0, 1), 1.0);
    EXPECT_DOUBLE_EQ (automationDragValue (40, 48, 0, 1), 0.0);
    EXPECT_DOUBLE_EQ (automationDragValue (24, 48, 0, 1), 0.5);
    EXPECT_DOUBLE_EQ (automationDragValue (-50, 48, 2, 4), 4.0); // above the top: the maximum
    EXPECT_DOUBLE_EQ (automationDragValue (500, 48, 2, 4), 2.0);
}

// A lane that stands on its window's stored backdrop alone is opaque and paints
// that backdrop itself, kept with its body as one picture: what it shows must be
// what a see-through lane over the window's own paint shows, in a full paint and
// in a playing tick's column painted alone from the kept picture, and the kept
// picture must follow every change of what it holds.
#include "../studio/StudioTestSupport.h"
#include "../theme/BackdropTestSupport.h"
#include "lanes/TrackLane.h"
#include "theme/Palette.h"

using namespace mivodaw;
using namespace mivodaw::lanes;
using test::ScopedEnv;

namespace
{
constexpr int laneX = 12, laneY = 40;

SongTrack trackWithNotes (int pitchShift = 0)
{
    SongTrack t;
    t.id = t.name = "keys";
    t.sourceRef = "test_sine";
    for (int i = 0; i < 24; ++i)
    {
        SongNote n;
        n.start = i * 1.25;
        n.len = 0.9 + 0.1 * (i % 3);
        n.pitch = 48 + (i * 5 + pitchShift) % 19;
        t.notes.push_back (n);
    }
    return t;
}

// A window (the test host, whose stored backdrop is a ramp with a band that
// follows its stamp) with one lane on it.
struct Scene
{
    test::BackdropTestHost host;
    TrackLane lane;

    Scene (studio::Studio& studio, const SongTrack& t, bool opaque) : lane (studio)
    {
        host.setSize (900, 170);
        host.addAndMakeVisible (lane);
        lane.setBounds (laneX, laneY, 860, 70);
        lane.lengthBeats = 32.0;
        lane.pixelsPerBeat = 30.0;
        lane.setTrack (&t, 32.0);
        lane.standOnBackdrop (opaque);
    }
};

// The lane's columns a tick repaints when the playhead moves from one beat to
// another (76 px left of it to 6 px right, at both places), in the window.
juce::Rectangle<int> columnOf (const TrackLane& lane, double from, double to)
{
    juce::Rectangle<int> area;
    for (const double b : { from, to })
        if (b >= 0.0)
        {
            const int x = (int) lane.beatToX (b);
            area = area.getUnion ({ x - 76, 0, 82, lane.getHeight() });
        }
    return area.translated (lane.getX(), lane.getY()).getIntersection (lane.getBounds());
}

// Paints only `area` of the window into `image`, as the window's peer paints a
// repaint: the area cleared, then the window and its children clipped to it.
void paintAreaOnly (juce::Component& window, juce::Image& image, juce::Rectangle<int> area)
{
    if (area.isEmpty())
        return;
    image.clear (area);
    juce::LowLevelGraphicsSoftwareRenderer context (image, {}, juce::RectangleList<int> (area));
    juce::Graphics g (context);
    window.paintEntireComponent (g, true);
}

void setPlayhead (TrackLane& lane, double beat)
{
    lane.playheadBeat = lane.paintedPlayheadBeat = beat;
}

struct OpaqueLaneFixture : ::testing::Test
{
    ScopedEnv nullAudio { "MIVODAW_NULL_AUDIO", "1" };
    juce::File root = test::makeProjectRoot();
    test::FakeClock clock;
    studio::Studio studio { base::ProjectPaths { root } };
};
} // namespace

// The one-pass column against a fresh full paint of a see-through lane, over
// playhead places (the lane's ends, off screen, over notes) and views.
TEST_F (OpaqueLaneFixture, TheColumnFromTheKeptPictureShowsWhatAFreshPaintShows)
{
    struct Case
    {
        const char* what;
        double from, to;                     // the playhead's beats before and after the tick
        std::function<void (TrackLane&)> set; // the view, applied to both lanes
    };
    const Case cases[] = {
        { "moving over notes", 6.1, 6.2, {} },
        { "a jump over notes", 3.0, 11.3, {} },
        { "just after the start (the glow cut at the canvas's left edge)", 0.02, 0.05, {} },
        { "near the lane's right end", 20.0, 20.4, {} },
        { "at the song's end (not drawn)", 31.9, 32.0, {} },
        { "stopping", 9.0, -1.0, {} },
        { "starting", -1.0, 9.0, {} },
        { "off screen to the right of a zoomed view", 8.0, 30.0, [] (TrackLane& l) { l.pixelsPerBeat = 90.0; } },
        { "a scrolled view", 12.0, 12.2, [] (TrackLane& l) { l.viewStartBeat = 7.5; } },
        { "a taller lane", 5.0, 5.1, [] (TrackLane& l) { l.setSize (860, 96); } },
        { "a selected lane", 5.0, 5.1, [] (TrackLane& l) { l.laneSelected = true; } },
    };
    const auto track = trackWithNotes();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Scene kept (studio, track, true);
        if (c.set)
            c.set (kept.lane);
        ASSERT_TRUE (kept.lane.isOpaque());
        setPlayhead (kept.lane, c.from);
        auto image = test::paintWithChildren (kept.host);
        ASSERT_EQ (kept.lane.paintCache.stripBakes, 1);
        ASSERT_TRUE (kept.lane.paintCache.stripOpaque);

        setPlayhead (kept.lane, c.to);
        const auto column = columnOf (kept.lane, c.from, c.to);
        paintAreaOnly (kept.host, image, column);
        EXPECT_EQ (kept.lane.paintCache.stripBakes, 1) << "a moving playhead needs no new picture";

        Scene fresh (studio, track, false);
        if (c.set)
            c.set (fresh.lane);
        ASSERT_FALSE (fresh.lane.isOpaque());
        setPlayhead (fresh.lane, c.to);
        const auto expected = test::paintWithChildren (fresh.host);
        EXPECT_LE (test::largestPixelDifference (image, expected, column), 2);
        // And the opaque lane's own full paint.
        EXPECT_LE (test::largestPixelDifference (test::paintWithChildren (kept.host), expected, kept.host.getLocalBounds()), 2);
        EXPECT_EQ (fresh.lane.paintCache.stripBakes, 0) << "a see-through lane keeps no strip";
    }
}

// Each kind of change to what the kept picture holds: the column painted after it
// shows the new look, as a fresh paint of the changed lane does.
TEST_F (OpaqueLaneFixture, TheKeptPictureIsMadeAgainWhenWhatItHoldsChanges)
{
    struct Case
    {
        const char* what;
        std::function<void (Scene&, SongTrack&)> change; // as the window makes it
        bool newPicture;
    };
    const bool colourSafe = theme::colourSafe;
    const Case cases[] = {
        { "a song edit", [] (Scene& s, SongTrack& t) { t.notes[4].pitch += 5; t.notes[5].start += 0.5; s.lane.setTrack (&t, 32.0); }, true },
        { "another song", [] (Scene& s, SongTrack& t) { t = trackWithNotes (7); t.name = "pad"; s.lane.setTrack (&t, 32.0); }, true },
        { "a scroll", [] (Scene& s, SongTrack&) { s.lane.viewStartBeat = 2.0; s.lane.pictureStale = true; }, true },
        { "a zoom", [] (Scene& s, SongTrack&) { s.lane.pixelsPerBeat = 44.0; s.lane.pictureStale = true; }, true },
        { "a new height", [] (Scene& s, SongTrack&) { s.lane.setSize (860, 84); }, true },
        { "selected", [] (Scene& s, SongTrack&) { s.lane.laneSelected = true; s.lane.pictureStale = true; }, true },
        { "the window's backdrop", [] (Scene& s, SongTrack&) { ++s.host.stamp; }, true },
        { "the lane moved on the window", [] (Scene& s, SongTrack&) { s.lane.setTopLeftPosition (laneX, laneY + 3); }, true },
        // The window only repaints for the palette; the lane sees it changed and
        // draws its canvas again.
        { "the colour-safe palette", [&] (Scene&, SongTrack&) { theme::setColourSafe (! colourSafe); }, true },
        { "muted (the switch over the kept picture)", [] (Scene& s, SongTrack&) {
              s.lane.muteButton.setToggleState (true, juce::dontSendNotification); }, false },
        { "nothing", [] (Scene&, SongTrack&) {}, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto keptTrack = trackWithNotes(), freshTrack = trackWithNotes();
        Scene kept (studio, keptTrack, true);
        setPlayhead (kept.lane, 6.0);
        auto image = test::paintWithChildren (kept.host);
        const int bakes = kept.lane.paintCache.stripBakes;
        ASSERT_EQ (bakes, 1);

        c.change (kept, keptTrack);
        ASSERT_TRUE (kept.lane.isOpaque());
        setPlayhead (kept.lane, 6.2);
        // What the window repaints for the change (all of the lane for most, the
        // switch for the mute), then the tick's column.
        paintAreaOnly (kept.host, image, kept.lane.getBounds());
        paintAreaOnly (kept.host, image, columnOf (kept.lane, 6.0, 6.2));
        EXPECT_EQ (kept.lane.paintCache.stripBakes, bakes + (c.newPicture ? 1 : 0));

        Scene fresh (studio, freshTrack, false);
        c.change (fresh, freshTrack);
        setPlayhead (fresh.lane, 6.2);
        const auto expected = test::paintWithChildren (fresh.host);
        // Right of the header (whose name and faders take the lane's colour when the
        // lanes are rebuilt): the kept picture's part, the playhead's column with it.
        EXPECT_LE (test::largestPixelDifference (image, expected, kept.lane.getBounds().withTrimmedLeft (214)), 2);
        theme::setColourSafe (colourSafe);
    }
}

// Shown in part (scrolled half out of the lanes' view), a lane is see-through:
// its parent paints what shows where the lane does not, and it keeps no strip. At a display scale other
// than 1 the opaque lane paints what lies under it without a strip, the same.
TEST_F (OpaqueLaneFixture, ALaneShownInPartIsSeeThroughAndOtherScalesPaintTheSame)
{
    const auto track = trackWithNotes();
    Scene kept (studio, track, true);
    ASSERT_TRUE (kept.lane.isOpaque());
    test::paintWithChildren (kept.host);
    ASSERT_FALSE (kept.lane.paintCache.strip.empty());
    kept.lane.setVisibleSlice (20, kept.lane.getHeight());
    EXPECT_FALSE (kept.lane.isOpaque());
    EXPECT_TRUE (kept.lane.paintCache.strip.empty() && ! kept.lane.paintCache.under.isValid())
        << "a lane shown in part (or scrolled away) lets its strip go";
    kept.lane.setVisibleSlice (0, 1 << 24);
    EXPECT_TRUE (kept.lane.isOpaque());
    kept.lane.standOnBackdrop (false);
    EXPECT_FALSE (kept.lane.isOpaque());
    kept.lane.standOnBackdrop (true);

    Scene fresh (studio, track, false);
    for (auto* lane : { &kept.lane, &fresh.lane })
        setPlayhead (*lane, 6.1);
    const int bakes = kept.lane.paintCache.stripBakes;
    const auto scaled = test::paintWithChildren (kept.host, 2.0f);
    EXPECT_EQ (kept.lane.paintCache.stripBakes, bakes) << "no strip at another scale";
    EXPECT_TRUE (kept.lane.paintCache.strip.empty());
    const auto expected = test::paintWithChildren (fresh.host, 2.0f);
    EXPECT_LE (test::largestPixelDifference (scaled, expected, scaled.getBounds()), 2);
}

// A playing meter repaints the lane's header alone (its meter's column, or all of it when
// the lights step): over the kept picture, the header's opaque middle is copied without the
// strip's pixels under it, and what shows must be what a fresh paint shows.
TEST_F (OpaqueLaneFixture, TheHeaderRepaintedOverTheKeptPictureShowsWhatAFreshPaintShows)
{
    struct Case
    {
        const char* what;
        float level, peak;                      // the meter after the tick
        std::function<juce::Rectangle<int> (const TrackLane&)> area; // lane pixels repainted
        bool selected;
    };
    const auto meterColumn = [] (const TrackLane& l) {
        const auto look = levelLookOf (l.meterLevel, l.meterPeak, l.getWidth(), l.getHeight());
        return levelRepaintArea ({}, look).getIntersection (juce::Rectangle<int> (200, 0, 16, l.getHeight()));
    };
    const Case cases[] = {
        { "the meter's column, a segment up", -10.0f, -4.0f, meterColumn, false },
        { "the meter's column of a selected lane", -3.0f, -1.0f, meterColumn, true },
        { "the whole header as the lights step", -20.0f, -8.0f, [] (const TrackLane& l) { return juce::Rectangle<int> (0, 0, 214, l.getHeight()); }, false },
        { "a part of the header across the plate's edge", -6.0f, -2.0f, [] (const TrackLane& l) { return juce::Rectangle<int> (4, 10, 40, l.getHeight() - 20); }, false },
        { "the header and the canvas by it", -12.0f, -12.0f, [] (const TrackLane& l) { return juce::Rectangle<int> (150, 0, 120, l.getHeight()); }, false },
    };
    const auto track = trackWithNotes();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Scene kept (studio, track, true);
        kept.lane.laneSelected = c.selected;
        setPlayhead (kept.lane, 6.1);
        kept.lane.meterLevel = -30.0f;
        kept.lane.meterPeak = -20.0f;
        auto image = test::paintWithChildren (kept.host);
        ASSERT_TRUE (kept.lane.paintCache.stripOpaque);
        ASSERT_TRUE (kept.lane.paintCache.headerCore.isValid()) << "the header's middle is copied";

        kept.lane.meterLevel = c.level;
        kept.lane.meterPeak = c.peak;
        const auto area = c.area (kept.lane).translated (laneX, laneY);
        paintAreaOnly (kept.host, image, area);

        Scene fresh (studio, track, false);
        fresh.lane.laneSelected = c.selected;
        setPlayhead (fresh.lane, 6.1);
        fresh.lane.meterLevel = c.level;
        fresh.lane.meterPeak = c.peak;
        const auto expected = test::paintWithChildren (fresh.host);
        EXPECT_LE (test::largestPixelDifference (image, expected, area), 2);
    }
}

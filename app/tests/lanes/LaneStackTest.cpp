// The lane stack over the services alone (no window): the lanes follow the
// song through the session's notices, a header drag moves its track and the
// lanes follow the move, the stack's own status line speaks while a take is
// heard, the engine's notices keep the meters attached, the pulse's feed
// reaches every lane, a revealed lane is scrolled to and marked, and the
// lane the routed ask names glows. The plain rules of the drag and the
// reveal first.
#include "../studio/BareStudioFixture.h"
#include "ears/HearStrip.h"
#include "editing/TrackCommands.h"
#include "agentlink/RoutePreview.h"
#include "lanes/LaneStack.h"
#include "song/SongFile.h"
#include "studio/ViewStateFile.h"

using namespace mivodaw;
using namespace mivodaw::lanes;

TEST (LaneDrag, TheInsertionPointFollowsTheVisibleLaneCentres)
{
    // Lanes 0..3 at 60 px each; lane 2 folded away (not visible).
    const std::vector<LaneSpan> lanes { { 0, 0, 60 }, { 1, 60, 60 }, { 3, 120, 60 } };
    struct Case { int y, insertion; };
    const Case cases[] = {
        { -5, 0 },  // above everything: the top
        { 30, 0 },  // on lane 0's centre: not above it
        { 31, 1 },  // just past lane 0's centre
        { 119, 2 }, // past lane 1's centre
        { 151, 4 }, // past the visible lane 3, the hidden lane 2 skipped
        { 900, 4 }, // below everything
    };
    for (const auto& c : cases)
        EXPECT_EQ (reorderInsertionPoint (lanes, c.y), c.insertion) << c.y;
    EXPECT_EQ (reorderInsertionPoint ({}, 40), 0);
}

TEST (LaneReveal, TheScrollMovesOnlyAsFarAsTheLaneNeeds)
{
    struct Case { int y, height; double start, size, expected; };
    const Case cases[] = {
        { 100, 50, 0, 400, 0 },     // already in view
        { 100, 50, 120, 400, 100 }, // above the view: its top at the top
        { 500, 80, 0, 400, 180 },   // below: its bottom at the bottom
        { 0, 900, 50, 400, 0 },     // taller than the view, above: its top
        { 10, 20, 0, 5, 25 },       // never scrolled past its own end
    };
    for (const auto& c : cases)
        EXPECT_EQ (revealScrollStart (c.y, c.height, c.start, c.size), c.expected) << c.y << " from " << c.start;
}

namespace
{
juce::MouseEvent mouseAt (juce::Component& on, juce::Point<int> p)
{
    const auto at = p.toFloat();
    return { juce::Desktop::getInstance().getMainMouseSource(), at, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &on, &on,
             juce::Time::getCurrentTime(), at, juce::Time::getCurrentTime(), 1, false };
}

struct StackFixture : test::BareStudioFixture
{
    juce::Component window;
    LaneStack stack { studio, actions, window };
    int remakes = 0;
    studio::Connection following = stack.followSong ([this] { ++remakes; });

    StackFixture()
    {
        studio.engine.createEngine (studio.paths, true);
        window.setBounds (0, 0, 1200, 600);
        // The window's track move, over the session and the selection.
        stack.edits.moveTrack = [this] (int source, int insertion)
        {
            editing::EditContext ctx (studio.songSession, studio.selection());
            editing::moveTrack (ctx, source, insertion, true);
        };
    }
    ~StackFixture() override
    {
        if (auto* e = studio.engine.getEdit())
            e->getTransport().stop (false, false);
    }

    void openSong (const Song& s)
    {
        const auto f = root.getChildFile ("songs/demo.json");
        ASSERT_TRUE (saveSong (s, f));
        ASSERT_TRUE (studio.songSession.loadSong (f));
        studio.songSession.afterSongOpened();
    }
    // The lanes stacked 60 px apart, as a layout pass would seat them.
    void seat()
    {
        for (int i = 0; i < stack.lanes.size(); ++i)
        {
            stack.lanes[i]->setBounds (0, i * 60, 1000, 60);
            stack.lanes[i]->setVisible (true);
        }
    }
    juce::StringArray laneNames() const
    {
        juce::StringArray names;
        for (auto* lane : stack.lanes)
            names.add (lane->track != nullptr ? lane->track->name : juce::String());
        return names;
    }
    juce::StringArray songNames() const
    {
        juce::StringArray names;
        for (const auto& t : studio.songSession.song.tracks)
            names.add (t.name);
        return names;
    }
};
} // namespace

TEST_F (StackFixture, AHeaderDragMovesItsTrackAndTheLanesFollowTheSong)
{
    openSong (test::smallSong (4));
    EXPECT_GE (remakes, 1);
    ASSERT_EQ (stack.lanes.size(), 4);
    EXPECT_EQ (laneNames(), juce::StringArray ({ "T0", "T1", "T2", "T3" }));
    seat();

    auto& first = *stack.lanes[0];
    ASSERT_TRUE (first.onReorderDrag != nullptr);
    const auto lowerHalfOf = [this, &first] (int lane) { return first.getLocalPoint (&window, stack.lanes[lane]->getBounds().getCentre() + juce::Point<int> (0, 2)); };
    first.onReorderDrag (mouseAt (first, lowerHalfOf (0)), 0);
    EXPECT_EQ (stack.dragMarker, (std::pair<int, int> { 0, 1 }));
    first.onReorderDrag (mouseAt (first, lowerHalfOf (2)), 1);
    EXPECT_EQ (stack.dragMarker, (std::pair<int, int> { 0, 3 }));
    const auto marker = stack.reorderMarker();
    ASSERT_TRUE (marker.has_value());
    EXPECT_EQ (marker->insertionY, 180); // the top edge of the lane it goes before
    EXPECT_EQ (marker->dragged, stack.lanes[0]->getBounds());
    EXPECT_EQ (songNames(), juce::StringArray ({ "T0", "T1", "T2", "T3" })) << "nothing moves before the release";

    const int before = remakes;
    first.onReorderDrag (mouseAt (first, lowerHalfOf (2)), 2);
    EXPECT_EQ (stack.dragMarker, (std::pair<int, int> { -1, -1 }));
    EXPECT_FALSE (stack.reorderMarker().has_value());
    EXPECT_EQ (songNames(), juce::StringArray ({ "T1", "T2", "T0", "T3" }));
    EXPECT_GT (remakes, before);
    EXPECT_EQ (laneNames(), songNames()) << "the lanes follow the session's notice";
    EXPECT_EQ (studio.songSession.history.undoTexts.size(), 1u);

    // While a take waits on the stand the drag does nothing.
    studio.takes.hasPendingTake = true;
    auto& top = *stack.lanes[0];
    top.onReorderDrag (mouseAt (top, { 5, 5 }), 0);
    EXPECT_EQ (stack.dragMarker.first, -1);
    top.onReorderDrag (mouseAt (top, top.getLocalPoint (&window, juce::Point<int> (5, 200))), 2);
    EXPECT_EQ (songNames(), juce::StringArray ({ "T1", "T2", "T0", "T3" }));
}

TEST_F (StackFixture, WhileATakeIsHeardTheLanesSayWhyOnTheStatusLine)
{
    openSong (test::smallSong (3));
    studio.takes.takeSong = test::smallSong (3);
    studio.takes.hasPendingTake = true;
    studio.takes.auditioningTake = true;
    stack.rebuild();
    ASSERT_EQ (stack.lanes.size(), 3);
    const auto gain = studio.songSession.song.tracks[1].gainDb;
    stack.lanes[1]->onVolume (-9.0);
    EXPECT_EQ (lastStatus(), "this is the TAKE preview - KEEP to apply it, then edit");
    EXPECT_DOUBLE_EQ (studio.songSession.song.tracks[1].gainDb, gain);
}

// A rail item dropped on a track lane lands through the library's door with
// the lane's track; with the door empty it lands nowhere.
TEST_F (StackFixture, ARailItemDroppedOnATrackLaneGoesThroughTheLibrarysDoor)
{
    openSong (test::smallSong (3));
    ASSERT_EQ (stack.lanes.size(), 3);
    auto& lane = *stack.lanes[2];
    ASSERT_TRUE (lane.onItemDropped != nullptr);
    lane.onItemDropped ("CRATE", "kept-1", 6.5);

    juce::StringArray landed;
    actions.railDrops.laneItem = [&landed] (int track, const juce::String& kind, const juce::String& name, double beat)
    { landed.add (juce::String (track) + " " + kind + " " + name + " @ " + juce::String (beat)); };
    lane.onItemDropped ("GROOVES", "mpc", 6.5);
    EXPECT_EQ (landed, juce::StringArray ({ "2 GROOVES mpc @ 6.5" }));
}

TEST_F (StackFixture, TheEnginesNoticesKeepTheMetersAttachedUntilTheStackLetsGo)
{
    openSong (test::smallSong (2));
    stack.rebuild();
    ASSERT_EQ (stack.lanes.size(), 2);
    for (auto* lane : stack.lanes)
        EXPECT_TRUE (lane->isAttached());
    // A rebuilt edit: the old objects let go, the new ones attached.
    stack.detachMeters();
    studio.engine.rebuildEngine (studio.songSession.song);
    for (auto* lane : stack.lanes)
        EXPECT_TRUE (lane->isAttached());
    stack.releaseEngine();
    for (auto* lane : stack.lanes)
        EXPECT_FALSE (lane->isAttached());
    studio.engine.rebuildEngine (studio.songSession.song);
    for (auto* lane : stack.lanes)
        EXPECT_FALSE (lane->isAttached()) << "no notices after the stack let go";
}

TEST_F (StackFixture, TheFeedGivesEveryLaneThePlayheadAndTheClipUnderIt)
{
    auto s = test::smallSong (2);
    SongAudioClip clip;
    clip.file = "audio/loop.wav";
    clip.startBeat = 4.0;
    clip.lengthBeats = 4.0;
    s.tracks[1].audioClips.push_back (clip);
    openSong (s);
    seat();
    stack.feed (5.0, true);
    for (auto* lane : stack.lanes)
    {
        EXPECT_DOUBLE_EQ (lane->playheadBeat, 5.0);
        EXPECT_TRUE (lane->clipAtBeat != nullptr);
        EXPECT_EQ (lane->projectRoot, root);
    }
    EXPECT_EQ (stack.lanes[0]->currentClip, -1);
    EXPECT_EQ (stack.lanes[1]->currentClip, 0);
    stack.feed (1.0, true);
    EXPECT_EQ (stack.lanes[1]->currentClip, -1);
    EXPECT_EQ (stack.liveTrackOf (*stack.lanes[1]), &studio.songSession.song.tracks[1]);
}

// On the engine's side of the pulse the stack gives its lanes the playhead
// while playing and none while stopped, and the ruler and the navigator follow.
TEST_F (StackFixture, TheEngineSideGivesTheLanesTheRulerAndTheNavigatorThePlayhead)
{
    openSong (test::smallSong (2));
    seat();
    studio::ServiceWatches watches { studio, actions };
    stack.followEngineSide (watches);
    auto& engine = studio.engine;
    ASSERT_NE (engine.getEdit(), nullptr);

    struct Case
    {
        bool play;
        double seconds;
    };
    for (const auto& c : { Case { true, 2.0 }, Case { false, 3.0 } })
    {
        SCOPED_TRACE (c.play);
        engine.getEdit()->getTransport().setPosition (c.seconds);
        if (c.play)
            engine.startPlayback();
        else
            engine.getEdit()->getTransport().stop (false, false);
        ASSERT_EQ (engine.isPlaying(), c.play);
        stack.feed (40.0, true); // a stale beat the step replaces
        watches.engineSideSteps (1);
        const double beat = engine.playheadBeat();
        for (auto* lane : stack.lanes)
        {
            if (c.play)
                EXPECT_NEAR (lane->playheadBeat, beat, 0.5);
            else
                EXPECT_DOUBLE_EQ (lane->playheadBeat, -1.0);
        }
        EXPECT_NEAR (stack.ruler.playheadBeat, beat, 0.5);
        EXPECT_NEAR (stack.navigator.playheadBeat, beat, 0.5);
        EXPECT_GT (stack.ruler.playheadBeat, 3.0);
    }
}

TEST_F (StackFixture, ARevealedLaneIsScrolledToAndMarked)
{
    openSong (test::smallSong (8));
    juce::ScrollBar bar { true };
    bar.setRangeLimits (0.0, 480.0);
    bar.setCurrentRange (0.0, 120.0);
    bar.setVisible (true);
    stack.binder.stack.scrollBar = &bar;
    int layouts = 0;
    stack.binder.layoutWindow = [&]
    {
        ++layouts;
        for (int i = 0; i < stack.lanes.size(); ++i)
            stack.lanes[i]->setBounds (0, i * 60 - (int) bar.getCurrentRangeStart(), 1000, 60);
    };
    // Two families; the one holding lane 6 is folded, the other too.
    stack.laneFamilies = { { "keys", 0, 4 }, { "drums", 4, 4 } };
    stack.foldedFamilies = { "keys", "drums" };

    stack.revealLane (6);
    EXPECT_EQ (stack.foldedFamilies, std::set<juce::String> { "keys" }) << "only the family holding the lane opens";
    EXPECT_DOUBLE_EQ (bar.getCurrentRangeStart(), 300.0); // the lane's bottom at the view's bottom
    EXPECT_EQ (layouts, 2);
    EXPECT_TRUE (stack.lanes[6]->dropHover);

    stack.revealLane (99); // no such lane
    EXPECT_EQ (layouts, 2);
}

// A stack left to itself scrolls its own vertical bar and lays out the
// component it is seated in: nothing for the window to wire.
TEST_F (StackFixture, AStacksOwnScrollBarAndWindowFollowARevealedLane)
{
    openSong (test::smallSong (8));
    struct CountingWindow : juce::Component
    {
        int layouts = 0;
        void resized() override { ++layouts; }
    } seat;
    seat.setBounds (0, 0, 1200, 600);
    LaneStack own { studio, actions, seat };
    own.rebuild();
    ASSERT_GT (own.lanes.size(), 6);
    for (int i = 0; i < own.lanes.size(); ++i)
        own.lanes[i]->setBounds (0, i * 60, 1000, 60);
    auto& bar = own.vScrollBar;
    bar.setRangeLimits (0.0, 480.0);
    bar.setCurrentRange (0.0, 120.0);
    bar.setVisible (true);
    seat.layouts = 0;

    own.revealLane (6);
    EXPECT_DOUBLE_EQ (bar.getCurrentRangeStart(), 300.0); // the lane's bottom at the view's bottom
    EXPECT_EQ (seat.layouts, 2) << "laid out before the scroll and after it";
}

TEST_F (StackFixture, TheCanvasZoomsScrollsAndFitsOverTheViewStateAndEveryPartFollows)
{
    openSong (test::smallSong (3)); // 4 bars: 16 beats
    seat();
    stack.ruler.setBounds (0, 0, 1200, 24);
    stack.ruler.setVisible (true);
    stack.navigator.setBounds (0, 24, 1200, 40);
    std::vector<std::pair<double, double>> hearWindows;
    actions.panelLinks.hearStripFollows = [&] (double L, std::pair<double, double> w)
    {
        EXPECT_DOUBLE_EQ (L, 16.0);
        hearWindows.push_back (w);
    };
    const auto& view = studio.viewState;
    stack.syncHorizontalScroll();
    EXPECT_FALSE (stack.hScrollBar.isVisible()) << "the whole song fits";
    EXPECT_EQ (hearWindows.back(), (std::pair<double, double> { -1.0, -1.0 }));

    // The wheel over a lane's body zooms in about its beat.
    ASSERT_TRUE (stack.lanes[0]->onCanvasWheel != nullptr);
    for (int i = 0; i < 4; ++i)
        stack.lanes[0]->onCanvasWheel (8.0, 1.0, true);
    EXPECT_GT (view.pixelsPerBeat, stack.fitPixelsPerBeat());
    for (auto* lane : stack.lanes)
    {
        EXPECT_DOUBLE_EQ (lane->pixelsPerBeat, view.pixelsPerBeat);
        EXPECT_DOUBLE_EQ (lane->viewStartBeat, view.viewStartBeat);
    }
    EXPECT_DOUBLE_EQ (stack.ruler.pixelsPerBeat, view.pixelsPerBeat);
    EXPECT_NEAR (stack.navigator.viewBeats, stack.visibleBeats(), 1e-9);
    EXPECT_TRUE (stack.hScrollBar.isVisible());
    EXPECT_GE (hearWindows.back().first, 0.0) << "the hear strip is told the part on show";

    // The navigator's drag scrolls; the scroll bar and the lanes follow.
    stack.navigator.onScroll (2.0);
    EXPECT_DOUBLE_EQ (view.viewStartBeat, 2.0);
    EXPECT_DOUBLE_EQ (stack.hScrollBar.getCurrentRangeStart(), 2.0);
    EXPECT_DOUBLE_EQ (stack.lanes[2]->viewStartBeat, 2.0);

    // Fit: the whole song again, the lanes handed no zoom of their own.
    stack.fitWholeSong();
    EXPECT_DOUBLE_EQ (view.viewStartBeat, 0.0);
    EXPECT_DOUBLE_EQ (view.pixelsPerBeat, 0.0);
    EXPECT_DOUBLE_EQ (stack.lanes[0]->pixelsPerBeat, 0.0);
    EXPECT_FALSE (stack.hScrollBar.isVisible());
}

// The hear strip on the canvas's feed, as the window seats it: the song's
// length and the part on show (as fractions of the song) follow each zoom
// and scroll; a fit gives it the whole song again, and a longer song its length.
TEST_F (StackFixture, TheHearStripFollowsTheCanvasSongLengthAndThePartOnShow)
{
    openSong (test::smallSong (3)); // 4 bars: 16 beats
    seat();
    stack.ruler.setBounds (0, 0, 1200, 24);
    stack.ruler.setVisible (true);
    HearStrip strip;
    actions.panelLinks.hearStripFollows = [&strip] (double lengthBeats, std::pair<double, double> shown) { strip.followCanvas (lengthBeats, shown); };
    stack.syncHorizontalScroll();
    EXPECT_DOUBLE_EQ (strip.songLengthBeats, 16.0);
    EXPECT_EQ (strip.windowStart, -1.0);
    EXPECT_EQ (strip.windowEnd, -1.0);

    const auto expectShown = [&] (const char* what)
    {
        SCOPED_TRACE (what);
        const double start = studio.viewState.viewStartBeat, visible = stack.visibleBeats();
        ASSERT_LT (visible, 16.0);
        EXPECT_NEAR (strip.windowStart, start / 16.0, 0.0005);
        EXPECT_NEAR (strip.windowEnd, std::min (1.0, (start + visible) / 16.0), 0.0005);
    };
    for (int i = 0; i < 3; ++i)
        stack.zoomAboutMiddle (+1.0);
    expectShown ("zoomed in about the middle");
    stack.scrollCanvasTo (2.0);
    EXPECT_DOUBLE_EQ (studio.viewState.viewStartBeat, 2.0);
    expectShown ("scrolled to beat 2");

    stack.fitWholeSong();
    EXPECT_EQ (strip.windowStart, -1.0);
    EXPECT_EQ (strip.windowEnd, -1.0);

    auto longer = studio.songSession.song;
    longer.lengthBars = 8;
    studio.songSession.commit (longer, "longer");
    stack.syncHorizontalScroll();
    EXPECT_DOUBLE_EQ (strip.songLengthBeats, 32.0);
}

// The window hands the stack its scroll bars' moves and the wheel over the
// lanes' area: the canvas's bar scrolls the viewport, the lanes' own bar lays
// the window out again, and a wheel in the gap below the last lane zooms about
// the beat under it on that lane; a wheel outside the area moves nothing.
TEST_F (StackFixture, TheWindowsScrollBarsAndTheWheelBetweenLanesMoveTheCanvas)
{
    openSong (test::smallSong (3)); // 16 beats
    seat();
    struct CountingWindow : juce::Component
    {
        int layouts = 0;
        void resized() override { ++layouts; }
    } seatOf;
    seatOf.setBounds (0, 0, 1200, 600);
    LaneStack own { studio, actions, seatOf };
    own.rebuild();
    ASSERT_EQ (own.lanes.size(), 3);
    for (int i = 0; i < own.lanes.size(); ++i)
    {
        own.lanes[i]->setBounds (0, i * 60, 1000, 50); // 10 px gaps between the lanes
        own.lanes[i]->setVisible (true);
    }
    const auto& view = studio.viewState;
    const double fit = own.fitPixelsPerBeat();
    ASSERT_GT (fit, 0.0);
    const juce::Rectangle<int> lanesArea { 0, 0, 1000, 400 };

    juce::MouseWheelDetails up {};
    up.deltaY = 1.0f;
    const auto wheelAt = [&] (juce::Point<int> p, juce::ModifierKeys mods)
    {
        const auto at = p.toFloat();
        const juce::MouseEvent e { juce::Desktop::getInstance().getMainMouseSource(), at, mods, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                   &seatOf, &seatOf, juce::Time::getCurrentTime(), at, juce::Time::getCurrentTime(), 1, false };
        own.wheelOverLanes (e, up, lanesArea);
    };
    struct Case
    {
        const char* what;
        juce::Point<int> at;
        bool zooms;
    };
    const Case cases[] = {
        { "outside the lanes' area", { 1100, 20 }, false },
        { "in the gap under the last lane", { 600, 170 }, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        studio.viewState.setViewport (0.0, 0.0);
        wheelAt (c.at, juce::ModifierKeys (juce::ModifierKeys::ctrlModifier));
        EXPECT_EQ (view.pixelsPerBeat > fit, c.zooms) << view.pixelsPerBeat;
    }

    // Zoomed in, the canvas's bar moves the viewport's start, clamped.
    for (int i = 0; i < 3; ++i)
        wheelAt ({ 600, 170 }, juce::ModifierKeys (juce::ModifierKeys::ctrlModifier));
    ASSERT_GT (view.pixelsPerBeat, fit);
    own.scrollBarMoved (&own.hScrollBar, 2.0);
    EXPECT_DOUBLE_EQ (view.viewStartBeat, 2.0);
    EXPECT_DOUBLE_EQ (own.lanes[1]->viewStartBeat, 2.0);
    own.scrollBarMoved (&own.hScrollBar, -5.0);
    EXPECT_DOUBLE_EQ (view.viewStartBeat, 0.0);

    // The lanes' own bar: the window is laid out again, the viewport stays.
    seatOf.layouts = 0;
    own.scrollBarMoved (&own.vScrollBar, 40.0);
    EXPECT_EQ (seatOf.layouts, 1);
    EXPECT_DOUBLE_EQ (view.viewStartBeat, 0.0);
}

// The home, zoom and fit keys are the stack's commands: each moves the view
// state's viewport, and a page that zooms itself takes the zoom keys first.
TEST_F (StackFixture, TheCanvasKeysMoveTheViewportOrGoToThePageThatZoomsItself)
{
    openSong (test::smallSong (3)); // 16 beats
    seat();
    stack.addCanvasCommands();
    std::vector<double> pageFactors;
    bool pageUp = false;
    stack.pageZoom = [&] (double factor)
    {
        if (pageUp)
            pageFactors.push_back (factor);
        return pageUp;
    };
    const auto& view = studio.viewState;
    const double fit = stack.fitPixelsPerBeat();
    ASSERT_GT (fit, 0.0);
    struct Step
    {
        const char* id;
        bool page;             // the self-zooming page is up
        double start;          // the viewport's first beat before the key (-1: as it is)
        bool zoomedPastFit;    // after the key
        double startAfter;     // -1: not checked
        double pageFactor;     // the factor the page was given (-1: none)
    };
    const Step steps[] = {
        { "view.zoomIn", false, -1.0, true, -1.0, -1.0 },
        { "view.zoomIn2", false, -1.0, true, -1.0, -1.0 },
        { "view.zoomOut", false, -1.0, true, -1.0, -1.0 },
        { "transport.home", false, 3.0, true, 0.0, -1.0 },
        { "view.zoomIn", true, -1.0, true, -1.0, 1.18 },
        { "view.fit", true, -1.0, true, -1.0, 0.0 },
        { "view.fit", false, 2.0, false, 0.0, -1.0 },
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE (juce::String (step.id) + (step.page ? " over the page" : ""));
        pageUp = step.page;
        pageFactors.clear();
        if (step.start >= 0.0)
            studio.viewState.setViewport (step.start, view.pixelsPerBeat);
        const double zoomBefore = view.pixelsPerBeat;
        ASSERT_TRUE (studio.commandTable.run (step.id));
        EXPECT_EQ (view.pixelsPerBeat > fit, step.zoomedPastFit) << view.pixelsPerBeat;
        if (step.startAfter >= 0.0)
        {
            EXPECT_DOUBLE_EQ (view.viewStartBeat, step.startAfter);
        }
        if (step.pageFactor >= 0.0)
        {
            ASSERT_EQ (pageFactors.size(), 1u);
            EXPECT_DOUBLE_EQ (pageFactors[0], step.pageFactor);
            EXPECT_EQ (view.pixelsPerBeat, zoomBefore) << "the canvas is left alone";
        }
        EXPECT_DOUBLE_EQ (stack.lanes[0]->pixelsPerBeat, view.pixelsPerBeat);
    }
}

TEST_F (StackFixture, AFamilyHeadersKeysFoldAndLensReachTheSongTheViewStateAndTheStatusLine)
{
    auto s = test::familySong(); // sixteen lanes: the tracks fall into families
    const auto file = root.getChildFile ("songs/big.json");
    ASSERT_TRUE (saveSong (s, file));
    ASSERT_TRUE (studio.songSession.loadSong (file));
    studio.songSession.afterSongOpened();
    stack.addLensCommands();
    int muteSoloNotices = 0; // what the mixer's desks follow (mixer/MixerBindings)
    const auto muteSoloHeard = studio.songSession.listen ([&] (const studio::SongChange& c)
    {
        if (c.kind == studio::SongChange::Kind::muteSolo)
            ++muteSoloNotices;
    });

    // The families and one header each, seated in the window.
    ASSERT_EQ (stack.laneFamilies.size(), 4u);
    ASSERT_EQ (stack.familyHeaders.size(), 4);
    EXPECT_EQ (stack.familyHeaders[0]->getParentComponent(), &window);
    const auto kit = stack.laneFamilies[0];
    EXPECT_EQ (kit.key, "kit");

    // The kit's M key mutes its tracks in the song; the header and the mixer follow.
    stack.familyHeaders[0]->onMute (true);
    for (int i = kit.firstLane; i < kit.firstLane + kit.laneCount; ++i)
        EXPECT_TRUE (studio.songSession.song.tracks[(size_t) i].muted) << i;
    EXPECT_FALSE (studio.songSession.song.tracks[(size_t) (kit.firstLane + kit.laneCount)].muted);
    EXPECT_TRUE (stack.familyHeaders[0]->allMuted);
    EXPECT_EQ (muteSoloNotices, 1);

    // Its fold is the user's: kept with the song's view.
    stack.familyHeaders[0]->onFold();
    EXPECT_EQ (stack.foldedFamilies, std::set<juce::String> { "kit" });
    EXPECT_TRUE (stack.familyHeaders[0]->folded);
    const auto viewFile = home.getChildFile (".config/mivodaw/view_state.json");
    EXPECT_EQ (studio::readViewState (viewFile, "big").folds, std::set<juce::String> { "kit" });

    // The low-end lens through its command: the status line says what it shows; lens off gives the fold back.
    auto& table = studio.commandTable;
    EXPECT_TRUE (table.run ("view.lensLow"));
    EXPECT_EQ (lastStatus(), "LENS: the low end - 1 of 4 families shown (View > Lens off brings your folds back)");
    EXPECT_FALSE (stack.foldedFamilies.count ("kit"));
    EXPECT_TRUE (table.run ("view.lensOff"));
    EXPECT_EQ (lastStatus(), "lens off - your folds are back");
    EXPECT_EQ (stack.foldedFamilies, std::set<juce::String> { "kit" });

    // While a take is on the stand the keys and the fold only say so.
    int refusals = 0;
    stack.previewRefusal = [&] { ++refusals; };
    studio.takes.takeSong = s;
    studio.takes.hasPendingTake = true;
    studio.takes.auditioningTake = true;
    stack.rebuild();
    ASSERT_EQ (stack.familyHeaders.size(), 4);
    stack.familyHeaders[1]->onMute (true);
    stack.familyHeaders[1]->onFold();
    EXPECT_EQ (refusals, 2);
    EXPECT_FALSE (studio.songSession.song.tracks[(size_t) stack.laneFamilies[1].firstLane].muted);
    EXPECT_EQ (stack.foldedFamilies, std::set<juce::String> { "kit" });
}

TEST_F (StackFixture, TheRowButtonsStepTheLaneScaleAndKeepItWithTheSongsView)
{
    openSong (test::smallSong (3));
    juce::TextButton shorter, fit, taller;
    stack.bindRowButtons (shorter, fit, taller);
    int layouts = 0;
    stack.binder.layoutWindow = [&] { ++layouts; };
    const auto viewFile = home.getChildFile (".config/mivodaw/view_state.json");

    ASSERT_TRUE (taller.onClick != nullptr);
    taller.onClick();
    EXPECT_GT (stack.laneScale, 1.0f);
    EXPECT_EQ (layouts, 1);
    EXPECT_NEAR (studio::readViewState (viewFile, "demo").scale, stack.laneScale, 1e-6);

    shorter.onClick();
    shorter.onClick();
    EXPECT_LT (stack.laneScale, 1.0f);
    fit.onClick();
    EXPECT_FLOAT_EQ (stack.laneScale, 1.0f);
    EXPECT_NEAR (studio::readViewState (viewFile, "demo").scale, 1.0, 1e-6);
    EXPECT_EQ (layouts, 4);
    EXPECT_EQ (taller.getTooltip(), "taller rows (ctrl+shift+wheel)");
}

// The routing lamp's answers, one after the other: an instant route lights
// the lane of the track it names and no other; a cloud route or a track the
// song does not hold puts every lane out.
TEST_F (StackFixture, TheLaneOfTheTrackARoutedAskNamesGlowsAlone)
{
    openSong (test::smallSong (3));
    ASSERT_EQ (stack.lanes.size(), 3);
    RoutePreview preview;
    struct Case
    {
        RouteAnswer answer;
        std::vector<bool> lit;
    } cases[] = {
        { { "instant", "", "", "T1" }, { false, true, false } },
        { { "instant", "", "", "T2" }, { false, false, true } },
        { { "cloud", "", "", "T2" }, { false, false, false } },
        { { "instant", "", "", "T0" }, { true, false, false } },
        { { "instant", "", "", "nope" }, { false, false, false } },
    };
    for (const auto& c : cases)
    {
        if (preview.lamp (c.answer, false).litChanged)
            stack.glowAskTargets ([&preview] (bool valid, const juce::String& name) { return preview.laneLit (valid, name); });
        std::vector<bool> lit;
        for (auto* lane : stack.lanes)
            lit.push_back (lane->askTarget);
        EXPECT_EQ (lit, c.lit) << c.answer.route << " " << c.answer.track;
    }
}

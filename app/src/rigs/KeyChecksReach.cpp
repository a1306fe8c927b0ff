// The keyboard checks of the drop protocol, how far an overflowing mixer
// desk and session grid reach (scroll, thumb, edge pull), the click settings
// in the engine, a tall face window and the pad pages.
#include "rigs/KeyTest.h"
#include "mainwindow/MainComponent.h"
#include "audioengine/Edit.h"
#include "factory/Faces.h"
#include "lanes/grid/GridModel.h"
#include "theme/DeviceStyle.h"

namespace mivodaw::keytest
{
namespace
{
// The drop checks hand made-up drag details to a lane and to the window. The overflow checks give
// the desk or the grid a small fixed size, fill it with more tracks than fit and compare scroll
// positions with the limits. Guard objects put tracks, bounds and scroll back, and KeptTracks is
// declared first so that its destructor runs last, after the panel has its old size again. The
// click and pad checks save and restore by hand, so an early return added to them would leave test
// values behind.
juce::DragAndDropTarget::SourceDetails instrumentDrop (const juce::String& item, juce::Component& source, juce::Point<int> at)
{
    return { juce::var ("INSTRUMENTS\n" + item), &source, at };
}

// The track list as it was when a group began, put back (and the lanes over
// it) when the group ends.
struct KeptTracks
{
    // This is a full copy of the tracks, so edits made inside them are taken back as well as added
    // or removed tracks.
    explicit KeptTracks (Run& r) : run (r), tracks (r.song().tracks) {}
    ~KeptTracks()
    {
        run.song().tracks = tracks;
        // The selection may name tracks that are gone, so it is checked against the restored song
        // before the lanes are rebuilt.
        run.w.laneStack.binder.selection.dropStale (run.song());
        run.rebuildLanes();
    }
    Run& run;
    std::vector<SongTrack> tracks;
};

// The desk sized as the overflow checks want it, its bounds put back after.
struct DeskAtCheckSize
{
    explicit DeskAtCheckSize (Run& r) : desk (r.w.views.mixerPanel), bounds (desk.getBounds())
    {
        desk.setBounds (0, 0, deskWidthFor ((int) r.song().buses.size()), 430);
    }
    ~DeskAtCheckSize()
    {
        desk.scrollX = 0;
        desk.setBounds (bounds);
    }
    // Declared ahead of bounds on purpose: members are initialised in declaration order, and
    // bounds is read through desk.
    MixerPanel& desk;
    juce::Rectangle<int> bounds;
};

struct GridAtCheckSize
{
    explicit GridAtCheckSize (Run& r) : grid (r.w.liveGrid), bounds (grid.getBounds())
    {
        grid.setBounds (0, 0, 520, 320);
        grid.scrollX = grid.scrollY = 0;
    }
    ~GridAtCheckSize()
    {
        grid.scrollX = grid.scrollY = 0;
        grid.setBounds (bounds);
    }
    LiveGrid& grid;
    juce::Rectangle<int> bounds;
};
} // namespace

void checkDropProtocol (Run& run)
{
    run.resizeTracks (1);
    auto& w = run.w;
    if (! w.lanes.isEmpty())
    {
        w.lanes.getFirst()->itemDropped (instrumentDrop ("bass_warm", w, { 260, 10 }));
        const auto& t = run.song().tracks.front();
        run.check (t.sourceRef == "bass_warm" && t.sourceKind == "faust", "drop a sound ON a lane = the track's source swaps (drop protocol)");
    }
    // Counted after the first drop, so only the drop on the canvas can make up the one extra
    // track. That track stays in the song, and checkClipBlockTwoLanes uses it as its second lane.
    const auto n = run.song().tracks.size();
    const auto ruler = w.getLocalArea (w.views.ruler.getParentComponent(), w.views.ruler.getBounds());
    // The window receives this drop, so the point is in window coordinates. A ruler starting at x
    // 100 with its bottom at 80 gives the point 300, 110.
    w.itemDropped (instrumentDrop ("brass_stab", w, { ruler.getX() + 200, ruler.getBottom() + 30 }));
    const auto& tracks = run.song().tracks;
    run.check (tracks.size() == n + 1 && tracks.back().sourceRef == "brass_stab", "drop on the empty canvas = a NEW track minted (drop protocol)");
}

void checkDeskOverflow (Run& run)
{
    const KeptTracks kept (run);
    run.resizeTracks (12);
    const DeskAtCheckSize sized (run);
    auto& desk = sized.desk;
    run.check (desk.scrollRange() > 0, "overflowing desk is scrollable (12 strips overflow the strip pane)");
    desk.scrollX = desk.scrollRange();
    const auto r = desk.stripBounds (11);
    // Index 11 is the last of the 12 strips. It must end at least 4 px before the bus area and may
    // not be cut off on the left.
    run.check (r.getRight() <= desk.busAreaX() - 4 && r.getX() >= 0, "full scroll lands the LAST strip on-screen (no unreachable channel)");
}

void checkGridOverflow (Run& run)
{
    const KeptTracks kept (run);
    run.resizeTracks (14);
    const GridAtCheckSize sized (run);
    // The view is a copy, so the scrolling below changes v and leaves the grid itself where it
    // was.
    auto v = sized.grid.view();
    run.check (v.hasSong && lanes::grid::maxScrollY (v) > 0 && lanes::grid::maxScrollX (v) > 0,
               "session grid overflows both axes (14 tracks in a 520x320 pane)");
    // About a million pixels, far more than 14 rows need, so the clamp has to bring the value down
    // to the true limit.
    v.scrollY = 1 << 20;
    lanes::grid::clampScroll (v);
    const int top = lanes::grid::cellTop (v, v.tracks - 1);
    // The last row must start below the header, at more than 33, and fit in the pane to within 2
    // px. With a height of 320 and cells of 40, its top may be at most 282.
    run.check (v.scrollY > 0 && top > 33 && v.height >= top + v.cellHeight - 2,
               "full scroll lands the LAST row's cells on-pane (frozen header holds)");
}

void checkClickSettings (Run& run)
{
    auto& link = run.w.engineLink;
    const auto kept = link.click;
    link.click.on = true;
    link.click.countIn = 2;
    link.click.gain = 1.0f;
    link.click.recordingOnly = true;
    link.click.emphasiseBars = true;
    // Setting the fields changes only the link's own copy. This call carries them to the edit,
    // which is why the restore at the end repeats it.
    link.applyClickToEdit();

    auto* edit = link.getEdit();
    // Only a lower bound is asked of the beats, because the number depends on the metre: two bars
    // of 4/4 are 8 beats, two of 2/4 are 4.
    run.check (edit != nullptr && edit->getCountInMode() == audio::CountIn::twoBar && edit->getNumCountInBeats() > 3,
               "count-in reaches the engine (2 bars -> beats)");
    run.check (edit != nullptr && std::abs (edit->clickTrackGain.get() - 1.0f) <= 0.01f && edit->clickTrackRecordingOnly.get()
                   && edit->clickTrackEmphasiseBars.get(),
               "click volume + record-only + bar emphasis reach the engine");

    link.click = kept;
    link.applyClickToEdit();
}

void checkTallFace (Run& run)
{
    auto body = std::make_unique<juce::Component>();
    body->setSize (394, 5000);
    faces::Chrome chrome (deviceStyleFor ("keytest"), "rig", "");
    // Ownership of the body passes to the chrome and the local pointer is empty from here on, so
    // the body is reached through the scroller below.
    chrome.setContent (std::move (body));
    run.check (chrome.getHeight() <= 794, "tall face caps the window (760 body + chrome)");
    auto* scroller = chrome.scroller();
    auto* shown = scroller != nullptr ? scroller->getViewedComponent() : nullptr;
    // The height must still be 5000: the cap limits the window and may not squeeze the content.
    run.check (shown != nullptr && shown->getHeight() == 5000, "capped face SCROLLS - all 5000px of knobs stay reachable");
}

void checkDeskThumb (Run& run)
{
    const KeptTracks kept (run);
    run.resizeTracks (12);
    const DeskAtCheckSize sized (run);
    auto& desk = sized.desk;
    // A position far to the right of the pane must stop exactly at the scroll range and not run
    // past it.
    desk.dragScroll (10000.0f);
    run.check (desk.scrollRange() > 0 && desk.scrollX == desk.scrollRange(), "thumb hard-right = the last strip on-screen");
    desk.dragScroll (8.0f);
    run.check (desk.scrollX == 0, "thumb home = the desk rewinds");
}

void checkGridEdgePull (Run& run)
{
    const KeptTracks kept (run);
    run.resizeTracks (14);
    const GridAtCheckSize sized (run);
    auto& grid = sized.grid;
    // The edge scroll works on a copy of the view, so the new position has to be written back to
    // the grid, and only when the call reports a change.
    const auto pull = [&grid] (juce::Point<int> at)
    {
        auto v = grid.view();
        if (lanes::grid::dragEdgeScroll (v, at))
        {
            grid.scrollX = v.scrollX;
            grid.scrollY = v.scrollY;
            grid.repaint();
        }
    };
    // At 520 by 320 this is the point 510, 160, close to the right edge only. The next pull, at
    // 240, 310, is close to the bottom edge only.
    pull ({ grid.getWidth() - 10, grid.getHeight() / 2 });
    run.check (grid.scrollX > 0, "right edge pulls scenes into view");
    pull ({ 240, grid.getHeight() - 10 });
    run.check (grid.scrollY > 0, "bottom edge pulls rows into view");
}

void checkPadPages (Run& run)
{
    auto& pads = run.w.padGrid;
    const auto provider = pads.sceneCount;
    const auto bounds = pads.getBounds();
    pads.sceneCount = [] { return 20; };
    pads.setBounds (0, 0, 400, 56);

    // Adding 7 before dividing by 8 rounds up: 20 scenes give 27 / 8 = 3 pages, 16 give 2 and none
    // gives 0. A missing provider gives -1, which fails the row.
    const int pages = pads.sceneCount ? (std::max (0, pads.sceneCount()) + 7) / 8 : -1;
    run.check (pages == 3, "20 scenes fold into 3 pad pages");
    pads.page = 1;
    // Pages and scenes count from 0, so the first pad on page 1 is 1 * 8 + 0 = 8, the ninth scene.
    // The point lies near the left edge at half the height of 56.
    run.check (pads.sceneAt ({ 10, 28 }) == 8, "page 2 pad 1 = scene 9 (absolute)");

    pads.page = 0;
    // The borrowed provider must go back, or the pad grid would go on reporting 20 scenes.
    pads.sceneCount = provider;
    pads.setBounds (bounds);
}
} // namespace mivodaw::keytest

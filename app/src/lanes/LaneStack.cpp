#include "lanes/LaneStack.h"
#include "base/SameText.h"
#include "lanes/CanvasView.h"
#include "theme/Shown.h"
#include "theme/UiClock.h"
#include <cmath>

namespace mivodaw::lanes
{
using base::sameText;

namespace
{
bool changedBy (double a, double b, double eps) { return std::abs (a - b) >= eps; }
} // namespace

LaneStack::LaneStack (studio::Studio& s, studio::WindowActions& a, juce::Component& w)
    : ruler (s), binder (s, lanes, w), studio (s), actions (a), window (w)
{
    binder.layoutWindow = [this] { window.resized(); };
    actions.panelLinks.laneEdits = [this] { return &edits; }; // the mixer's strips run the lanes' own edits
    binder.stack.scrollBar = &vScrollBar;
    binder.stack.heights = &laneHeights;
    binder.stack.scale = &laneScale;
    binder.stack.saveViewState = [this] { saveViewState(); };
    binder.stack.loadViewState = [this] { loadViewState(); };
    binder.windowSteps.rebuildGroups = [this] { rebuildGroups(); };
    binder.setStatus = studio.statusLine.setter();
    binder.reorderDrag = [this] (int track, const juce::MouseEvent& e, int phase) { reorderDragAction (track, e, phase); };
    binder.takeChanges = &studio.takes.takeChanges; // the lanes read the take's change records while a take is shown
    binder.agentComposing = &studio.agentHooks.run.busy; // and while the producer's run still composes it
    studio.engine.addListener (this);
    bindCanvas();
    bindEdits();
    // A merge landed: the notes it brought in pulse in their lanes from the
    // merge's time; the lanes rebuilt after the reload read the same pulse,
    // and the window's tick keeps them rendering while it lasts.
    mergeFollow = studio.takes.listen ([this] (const studio::StandNotice& notice)
    {
        if (notice.kind != studio::StandNotice::Kind::merged)
            return;
        binder.reviewPulse.stampMs = (double) studio.takes.mergedAtMs;
        binder.reviewPulse.notesByTrack = studio.takes.mergedNotes;
        for (auto* lane : lanes)
            lane->repaint();
    });
}

LaneStack::~LaneStack()
{
    studio.engine.removeListener (this);
    actions.panelLinks.laneEdits = nullptr; // the edits go with the stack
}

//==============================================================================
void LaneStack::rebuild()
{
    binder.rebuild();
    if (afterLanes)
        afterLanes();

    // The wheel over a lane's body scrolls or zooms the canvas.
    for (auto* lane : lanes)
        lane->onCanvasWheel = [this] (double beat, double delta, bool zoom) { zoomCanvas (zoom, beat, delta); };
}

studio::Connection LaneStack::followSong (std::function<void()> afterRemake)
{
    return studio.songSession.listen ([this, afterRemake = std::move (afterRemake)] (const studio::SongChange& change)
    {
        if (! change.remakesLanes())
            return;
        rebuild();
        if (afterRemake)
            afterRemake();
    });
}

void LaneStack::attachMeters() { binder.attachLevelMeters(); }

void LaneStack::detachMeters()
{
    for (auto* lane : lanes)
        lane->detachMeter();
}

void LaneStack::releaseEngine()
{
    detachMeters();
    studio.engine.removeListener (this);
}

void LaneStack::engineObjectsReleasing() { detachMeters(); }

void LaneStack::deltaApplied (const juce::String&) { attachMeters(); }

void LaneStack::editRebuilt()
{
    if (! studio.songSession.songOpenPhasePending)
        attachMeters();
}

//==============================================================================
const SongTrack* LaneStack::liveTrackOf (const TrackLane& lane) const
{
    const auto* t = lane.track;
    for (const auto* tracks : { &studio.songSession.song.tracks, &studio.takes.takeSong.tracks })
    {
        const std::less<const SongTrack*> before;
        if (t != nullptr && ! tracks->empty() && ! before (t, tracks->data()) && before (t, tracks->data() + tracks->size()))
            return t;
    }
    return nullptr;
}

[[gnu::hot]] double LaneStack::songLengthBeats() const
{
    const auto& takes = studio.takes;
    const bool take = takes.hasPendingTake || takes.auditioningTake || takes.takeStreaming;
    return lanes::songLengthBeats (studio.songSession.song, take ? &takes.takeSong : nullptr);
}

// A lane's providers: the audio clip of its track under a beat, the
// waveform of the clip under the playhead (else of the track's first clip),
// and which of its clips changed lately. Each reads the lane's track when
// asked; a lane without one gets none, -1 and no changes.
void LaneStack::bindProviders (TrackLane& lane)
{
    auto* l = &lane;
    lane.clipAtBeat = [this, l] (double beat)
    {
        const auto* t = liveTrackOf (*l);
        return t != nullptr ? audioClipAt (t->audioClips, beat, songLengthBeats()) : -1;
    };

    // The peaks are asked of the cache when the file changes, or again while
    // they are not ready (a file still missing or decoding); a ready entry
    // is kept (the cache fills a pending one in place).
    // The clip's name and the root it was resolved under are kept with the
    // path: a tick whose name and root are the held ones (shared texts
    // compare at once) makes no path.
    struct HeldWave
    {
        juce::String name, root, path;
        std::shared_ptr<const Peaks> peaks;
    };
    lane.waveformData = [this, l, held = HeldWave()]() mutable -> std::shared_ptr<const Peaks>
    {
        const auto* t = liveTrackOf (*l);
        if (t == nullptr || t->audioClips.empty())
        {
            held = {};
            return nullptr;
        }
        const int index = l->currentClip >= 0 && l->currentClip < (int) t->audioClips.size() ? l->currentClip : 0;
        const auto& name = t->audioClips[(size_t) index].file;
        if (name.isEmpty())
        {
            held = {};
            return nullptr;
        }
        const auto& projectRoot = studio.paths.root;
        const auto& root = projectRoot.getFullPathName();
        const bool sameName = held.path.isNotEmpty() && sameText (name, held.name) && sameText (root, held.root);
        if (sameName && held.peaks != nullptr && held.peaks->state == 1)
            return held.peaks;
        const auto file = juce::File::isAbsolutePath (name) ? juce::File (name) : projectRoot.getChildFile (name);
        const auto path = sameName ? held.path : file.getFullPathName();
        if (path != held.path || held.peaks == nullptr || held.peaks->state != 1)
        {
            held.peaks = TrackLane::peaksFor (file, path != held.path ? l : nullptr);
            held.path = path;
        }
        held.name = name;
        held.root = root;
        return held.peaks;
    };

    // The track's clips as last seen (kept by the stack, so a rebuilt lane
    // still sees what an edit changed): a difference is the change set,
    // stamped when first seen.
    // The memory found for the track's name is kept for the next tick while
    // the name and the opened song are the same (the map's entries stay put
    // until it is cleared for another song).
    struct HeldMemory
    {
        juce::String name;
        ClipMemory* memory = nullptr;
        int generation = -1;
    };
    lane.recentChanges = [this, l, held = HeldMemory()]() mutable
    {
        const auto* t = liveTrackOf (*l);
        if (t == nullptr)
            return TrackLane::RecentClips();
        if (clipGeneration != studio.songSession.openGeneration)
        {
            clipMemory.clear();
            clipGeneration = studio.songSession.openGeneration;
        }
        if (held.memory == nullptr || held.generation != clipGeneration || ! sameText (held.name, t->name))
            held = { t->name, &clipMemory[t->name], clipGeneration };
        auto& memory = *held.memory;
        memory.see (t->audioClips, theme::nowMs());
        return TrackLane::RecentClips { memory.changed, memory.atMs };
    };
}

[[gnu::hot]] void LaneStack::feed (double beat, bool snapshot)
{
    const auto now = theme::nowMs();
    const auto& projectRoot = studio.paths.root;
    // The lanes' playhead strips stand in one column: asked as one area of
    // the lanes' parent (one span, or two after a jump), not one per lane.
    struct Strips
    {
        juce::Component* parent = nullptr;
        juce::Rectangle<int> area[2];
        void add (TrackLane* lane, juce::Range<int> c)
        {
            if (c.isEmpty())
                return;
            const juce::Rectangle<int> r (lane->getX() + c.getStart(), lane->getY(), c.getLength(), lane->getHeight());
            if (parent == nullptr)
                parent = lane->getParentComponent();
            if (parent == nullptr || parent != lane->getParentComponent())
            {
                lane->repaint (r - lane->getPosition());
                return;
            }
            for (auto& a : area)
                if (a.isEmpty() || (a.getX() == r.getX() && a.getRight() == r.getRight()))
                {
                    a = a.isEmpty() ? r : a.getUnion (r);
                    return;
                }
            lane->repaint (r - lane->getPosition());
        }
        void ask() const
        {
            for (const auto& a : area)
                if (parent != nullptr && ! a.isEmpty())
                    parent->repaint (a);
        }
    } strips;
    for (auto* lane : lanes)
    {
        lane->playheadBeat = beat;
        lane->playheadFed = true;
        if (! lane->clipAtBeat && ! lane->waveformData && ! lane->recentChanges)
            bindProviders (*lane);

        // The clip under the playhead and its waveform; either changing marks
        // the lane dirty. Without a waveform the lane lets go of its peaks.
        if (lane->clipAtBeat)
            if (const int clip = lane->clipAtBeat (beat); clip != lane->currentClip)
            {
                lane->currentClip = clip;
                lane->pictureStale = true;
            }
        std::shared_ptr<const Peaks> wave;
        if (lane->waveformData)
        {
            wave = lane->waveformData();
            if (wave != lane->currentWave)
                lane->pictureStale = true;
        }
        lane->currentWave = wave;
        if (! snapshot)
            lane->waveFade.follow (wave != nullptr && wave->state == 1 && ! wave->bins.empty(), now);

        // The body repaints while it animates or its wave fades, then only
        // briefly after a change to the clip under the playhead.
        const auto recent = lane->recentChanges ? lane->recentChanges() : TrackLane::RecentClips();
        const auto why = laneBodyRepaint (now, lane->paintCache.animateUntil, lane->waveFade.running (now), ! recent.clips.empty(),
                                          recent.atMs, recent.clips.count (lane->currentClip) > 0);
        if (why != LaneBodyRepaint::none)
        {
            if (why == LaneBodyRepaint::recentChange || lane->waveFade.running (now))
                lane->pictureStale = true; // the cached canvas shows neither the change nor the fade's step
            const int left = std::min (lane->getWidth(), 210) + 4;
            lane->repaint (left, 4, std::max (0, lane->getWidth() - 4 - left), std::max (0, lane->getHeight() - 8));
        }
        // Lane painting: fades and ghost easing run from the first tick on; clip files resolve under the root.
        lane->animateGhosts = lane->arrivalAnimation = true;
        if (! sameText (lane->projectRoot.getFullPathName(), projectRoot.getFullPathName()))
            lane->projectRoot = projectRoot;
        lane->animationStep(); // fades, easing and the review pulse in the canvas
        if (lane->isAttached())
        {
            const float v = std::max (lane->levelClient.getAndClearLevelDb (0), lane->levelClient.getAndClearLevelDb (1));
            LaneMeter meter { lane->meterLevel, lane->meterPeak, lane->meterHold };
            meter.step (v);
            lane->meterHold = meter.holdCount;
            lane->showLevels (meter.level, meter.peak); // lane meter repaint: only the parts whose look moved
        }
        if (beat != lane->paintedPlayheadBeat && theme::isShownNow (*lane))
        {
            // The playhead is drawn where the lane's own geometry puts the beat;
            // a move within a 16th of a pixel draws the same pixels and asks nothing.
            const double painted = lane->paintedPlayheadBeat;
            const auto sixteenths = [lane] (double b) { return b >= 0.0 ? (int) std::floor (lane->beatToX (b) * 16.0f) : -1; };
            if (sixteenths (painted) != sixteenths (beat))
            {
                const auto column = [lane] (double b) { return b >= 0.0 ? (int) lane->beatToX (b) : -1; };
                const auto cols = playheadColumns (column (painted), column (beat), 76, 82);
                for (const auto& c : { cols.first, cols.second })
                    strips.add (lane, c);
            }
            lane->paintedPlayheadBeat = beat;
        }
    }
    strips.ask();
}

//==============================================================================
void LaneStack::reorderDragAction (int source, const juce::MouseEvent& e, int phase)
{
    if (studio.takes.hasPendingTake)
        return;
    std::vector<LaneSpan> visible;
    for (int i = 0; i < lanes.size(); ++i)
        if (lanes[i]->isVisible())
            visible.push_back ({ i, lanes[i]->getY(), lanes[i]->getHeight() });
    const auto pointer = window.getLocalPoint (e.eventComponent, e.getPosition());
    const int insertion = reorderInsertionPoint (visible, pointer.y);
    if (phase < 2)
    {
        dragMarker = { source, insertion };
        window.repaint();
        return;
    }
    dragMarker = { -1, -1 };
    window.repaint();
    if (edits.moveTrack)
        edits.moveTrack (source, insertion);
}

std::optional<LaneReorder> LaneStack::reorderMarker() const
{
    const auto [source, insertion] = dragMarker;
    if (! juce::isPositiveAndBelow (source, lanes.size()) || insertion < 0)
        return std::nullopt;
    // The line sits on the top edge of the lane the track would go before,
    // or under the last visible lane above that point.
    const TrackLane* below = nullptr;
    const TrackLane* above = nullptr;
    for (int i = 0; i < lanes.size(); ++i)
        if (lanes[i]->isVisible())
        {
            if (i >= insertion && below == nullptr)
                below = lanes[i];
            if (i < insertion)
                above = lanes[i];
        }
    const auto* anchor = below != nullptr ? below : above;
    if (anchor == nullptr)
        return std::nullopt;
    const auto inWindow = [this] (const juce::Component& c) { return window.getLocalArea (c.getParentComponent(), c.getBounds()); };
    const auto anchorArea = inWindow (*anchor);
    LaneReorder r;
    r.dragged = inWindow (*lanes[source]);
    r.colour = lanes[source]->accentColour();
    r.insertionY = below != nullptr ? anchorArea.getY() : anchorArea.getBottom();
    r.left = anchorArea.getX();
    r.width = anchorArea.getWidth();
    return r;
}

void LaneStack::revealLane (int t)
{
    if (! juce::isPositiveAndBelow (t, lanes.size()))
        return;
    // A folded family holding the lane opens.
    for (const auto& family : laneFamilies)
        if (t >= family.firstLane && t < family.firstLane + family.laneCount)
        {
            if (foldedFamilies.erase (family.key) > 0)
                saveViewState();
            break;
        }
    layout();
    if (auto* bar = binder.stack.scrollBar; bar != nullptr && bar->isVisible() && ! lanes.isEmpty())
    {
        const int y = lanes[t]->getY() - lanes[0]->getY();
        const auto start = bar->getCurrentRangeStart();
        const auto next = revealScrollStart (y, lanes[t]->getHeight(), start, bar->getCurrentRangeSize());
        if (next != start)
        {
            bar->setCurrentRangeStart (next, juce::sendNotificationSync);
            layout();
        }
    }
    lanes[t]->dropHover = true;
    lanes[t]->repaint();
    juce::Component::SafePointer<juce::Component> shown (&window);
    juce::Timer::callAfterDelay (450, [this, shown, alive = std::weak_ptr<int> (life), t]
    {
        if (shown == nullptr || alive.expired() || ! juce::isPositiveAndBelow (t, lanes.size()))
            return;
        lanes[t]->dropHover = false;
        lanes[t]->repaint();
    });
}
//==============================================================================
void LaneStack::bindCanvas()
{
    auto& view = studio.viewState;
    ruler.onSeek = [this, &view] (double beat)
    {
        auto& engine = studio.engine;
        if (engine.getEdit() == nullptr)
            return;
        engine.seek (std::max (0.0, beat));
        CanvasView v { view.viewStartBeat, view.pixelsPerBeat };
        const double start = followStartAfterSeek (v, beat, window.getWidth());
        if (start != view.viewStartBeat)
            scrollCanvasTo (start);
    };
    ruler.onWheel = [this] (double beat, double delta, bool zoom) { zoomCanvas (zoom, beat, delta); };
    navigator.onScroll = [this] (double start) { scrollCanvasTo (start); };
    navigator.onZoom = [this] (double anchor, float delta) { zoomCanvas (true, anchor, delta); };
    navigator.onWheel = [this, &view] (float delta) { scrollCanvasTo (view.viewStartBeat - visibleBeats() * delta * 0.25); };
    navigator.onShowRange = [this, &view] (double start, double span)
    {
        const int content = ! lanes.isEmpty() && lanes[0]->getWidth() > 210 ? lanes[0]->getWidth() - 210 : 800;
        CanvasView v { view.viewStartBeat, view.pixelsPerBeat };
        if (! showCanvasRange (v, canvasW(), songLengthBeats(), start, span, content))
            return;
        view.setViewport (v.viewStartBeat, v.pixelsPerBeat);
        syncHorizontalScroll();
    };
    navigator.onSeek = [this] (double beat)
    {
        if (studio.engine.getEdit() != nullptr)
            studio.engine.seek (beat);
    };
}

int LaneStack::canvasW() const { return canvasWidth ? canvasWidth() : lanes::canvasWidth (window.getWidth(), false, false); }

double LaneStack::fitPixelsPerBeat() const { return lanes::fitPixelsPerBeat (canvasW(), songLengthBeats()); }

double LaneStack::visibleBeats() const
{
    const auto& view = studio.viewState;
    return CanvasView { view.viewStartBeat, view.pixelsPerBeat }.visibleBeats (canvasW(), songLengthBeats());
}

void LaneStack::syncHorizontalScroll()
{
    auto& view = studio.viewState;
    const double L = songLengthBeats();
    CanvasView v { view.viewStartBeat, view.pixelsPerBeat };
    const auto s = syncCanvas (v, canvasW(), L);
    view.setViewport (v.viewStartBeat, view.pixelsPerBeat);

    ruler.viewStartBeat = s.start;
    ruler.pixelsPerBeat = s.handedPixelsPerBeat > 0.0 ? s.handedPixelsPerBeat : (ruler.getWidth() - 210) / std::max (1.0, L);
    ruler.repaint();
    for (auto* lane : lanes)
        if (changedBy (lane->viewStartBeat, s.start, 1.0e-9) || changedBy (lane->pixelsPerBeat, s.handedPixelsPerBeat, 1.0e-9))
        {
            lane->viewStartBeat = s.start;
            lane->pixelsPerBeat = s.handedPixelsPerBeat;
            lane->pictureStale = true;
            lane->repaint();
        }

    hScrollBar.setRangeLimits (0.0, s.rangeEnd, juce::dontSendNotification);
    hScrollBar.setCurrentRange (view.viewStartBeat, s.visible, juce::dontSendNotification);
    hScrollBar.setVisible (s.scrollShown && ruler.isVisible());

    refreshNavigator();
    navigator.setView (view.viewStartBeat, s.visible);
    if (L <= 0.01)
        return;
    actions.panelLinks.call (actions.panelLinks.hearStripFollows, L, s.hearWindow); // the hear strip follows
}

void LaneStack::zoomCanvas (bool byFactor, double anchorBeat, double amount)
{
    auto& view = studio.viewState;
    CanvasView v { view.viewStartBeat, view.pixelsPerBeat };
    zoomCanvasStep (v, canvasW(), songLengthBeats(), byFactor, anchorBeat, amount);
    view.setViewport (v.viewStartBeat, v.pixelsPerBeat);
    syncHorizontalScroll();
}

void LaneStack::zoomAboutMiddle (double amount)
{
    zoomCanvas (true, studio.viewState.viewStartBeat + visibleBeats() * 0.5, amount);
}

void LaneStack::fitWholeSong()
{
    studio.viewState.setViewport (0.0, 0.0);
    syncHorizontalScroll();
}

void LaneStack::home()
{
    if (studio.engine.getEdit() != nullptr)
        studio.engine.seek (0.0);
    scrollCanvasTo (0.0);
}

void LaneStack::addCanvasCommands()
{
    auto& table = studio.commandTable;
    const auto noTextFocus = [] { return dynamic_cast<juce::TextEditor*> (juce::Component::getCurrentlyFocusedComponent()) == nullptr; };
    // The roll's own steps: 1.18 in, its inverse out (the canvas steps by its zoom rule).
    const auto zoom = [this] (double rollFactor, double amount)
    {
        return [this, rollFactor, amount]
        {
            if (pageZoom && pageZoom (rollFactor))
                return;
            zoomAboutMiddle (amount);
        };
    };
    table.bind ("transport.home", [this] { home(); });
    table.bind ("view.zoomIn", zoom (1.18, +1.0), noTextFocus);
    table.bind ("view.zoomIn2", zoom (1.18, +1.0), noTextFocus);
    table.bind ("view.zoomOut", zoom (0.8474576271186441, -1.0), noTextFocus);
    table.bind ("view.fit", [this]
    {
        if (pageZoom && pageZoom (0.0))
            return;
        fitWholeSong();
    });
}

void LaneStack::scrollCanvasTo (double startBeat)
{
    studio.viewState.setViewport (startBeat, studio.viewState.pixelsPerBeat);
    syncHorizontalScroll();
}

void LaneStack::refreshNavigator()
{
    const auto& takes = studio.takes;
    const auto& s = takes.auditioningTake ? takes.takeSong : studio.songSession.song;
    // The inputs are kept between calls, so an unchanged song costs no allocation.
    auto& in = navigatorInputs;
    in.song = &s;
    in.lengthBeats = songLengthBeats();
    in.loopStart = studio.engine.loopStart;
    in.loopEnd = studio.engine.loopEnd;
    in.sectionBars.clear();
    for (const auto& section : s.sections)
        in.sectionBars.push_back ({ section.name, section.startBar });
    navigator.refresh (in);
    in.song = nullptr;
    actions.panelLinks.call (actions.panelLinks.summaryFollows); // the song summary under it
}

[[gnu::hot]] void LaneStack::rulerStep (bool playing, double beat)
{
    auto& engine = studio.engine;
    // While playing, the ruler shows the beat the lanes were given this tick.
    const double rb = playing ? beat : engine.getEdit() != nullptr ? engine.playheadBeat() : -1.0;
    if (rb == ruler.playheadBeat)
        return;
    // 17 px at the old and the new place, as one area when they meet.
    const auto column = [this] (double b) { return b >= 0.0 ? ruler.xOf (b) : -1; };
    const auto cols = playheadColumns (column (ruler.playheadBeat), column (rb), 8, 17);
    ruler.playheadBeat = rb;
    for (const auto& c : { cols.first, cols.second })
        if (! c.isEmpty())
            ruler.repaint (c.getStart(), 0, c.getLength(), ruler.getHeight());
}

[[gnu::hot]] void LaneStack::navigatorStep (int m)
{
    auto& nav = navigator;
    const double beat = studio.engine.getEdit() != nullptr ? studio.engine.playheadBeat() : -1.0;
    if (changedBy (beat, nav.playheadBeat, 1.0e-3))
    {
        // 7 px at the old and the new place, as one area when they meet, while the navigator shows.
        const auto column = [&nav] (double b) { return b >= 0.0 ? (int) nav.xOf (b) : -1; };
        const auto cols = playheadColumns (column (nav.playheadBeat), column (beat), 3, 7);
        nav.playheadBeat = beat;
        if (theme::isShownNow (nav))
            for (const auto& c : { cols.first, cols.second })
                if (! c.isEmpty())
                    nav.repaint (c.getStart(), 0, c.getLength(), nav.getHeight());
    }
    if (m % 30 == 0)
        refreshNavigator();
}

void LaneStack::hideLanes()
{
    for (auto* lane : lanes)
        lane->setVisible (false);
}

TrackLane* LaneStack::laneNearest (juce::Point<int> p, juce::Rectangle<int> lanesArea) const
{
    if (! lanesArea.contains (p))
        return nullptr;
    TrackLane* nearest = nullptr;
    int distance = std::numeric_limits<int>::max();
    for (auto* lane : lanes)
    {
        const auto b = lane->getBounds();
        if (! lane->isVisible() || b.isEmpty())
            continue;
        const int d = p.y < b.getY() ? b.getY() - p.y : p.y >= b.getBottom() ? p.y - b.getBottom() + 1 : 0;
        if (d < distance)
        {
            distance = d;
            nearest = lane;
        }
    }
    return nearest;
}

void LaneStack::scrollBarMoved (juce::ScrollBar* bar, double start)
{
    if (bar == &vScrollBar)
        layout();
    else if (bar == &hScrollBar)
        scrollCanvasTo (start);
}

void LaneStack::wheelOverLanes (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel, juce::Rectangle<int> lanesArea)
{
    if (auto* lane = laneNearest (e.getPosition(), lanesArea))
        lane->mouseWheelMove (e.getEventRelativeTo (lane), wheel);
}
} // namespace mivodaw::lanes

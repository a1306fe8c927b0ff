// The arrangement canvas's window onto the song: zoom, fit, scroll, and the
// one sync that publishes it to the ruler, the lanes, the scroll bar, the
// navigator and the hear strip. The arithmetic is CanvasView.h's.
#include "mainwindow/MainComponent.h"
#include "theme/Shown.h"
#include "lanes/CanvasView.h"
#include "header/HeaderReadouts.h"
#include "mainwindow/SnapshotMode.h"

using namespace mivodaw;

namespace
{
bool changedBy (double a, double b, double eps) { return std::abs (a - b) >= eps; }
} // namespace

void MainComponent::wireCanvas()
{
    views.ruler.onSeek = [this] (double beat)
    {
        if (engineLink.getEdit() == nullptr)
            return;
        engineLink.seek (std::max (0.0, beat));
        mivodaw::lanes::CanvasView v { viewState.viewStartBeat, viewState.pixelsPerBeat };
        const double start = mivodaw::lanes::followStartAfterSeek (v, beat, getWidth());
        if (start != viewState.viewStartBeat)
        {
            viewState.setViewport (start, viewState.pixelsPerBeat);
            syncHorizontalScroll();
        }
    };
    views.ruler.onWheel = [this] (double beat, double delta, bool zoom) { zoomCanvas (zoom, beat, delta); };
    auto& nav = views.navigator;
    nav.onScroll = [this] (double start)
    {
        viewState.setViewport (start, viewState.pixelsPerBeat);
        syncHorizontalScroll();
    };
    nav.onZoom = [this] (double anchor, float delta) { zoomCanvas (true, anchor, delta); };
    nav.onWheel = [this] (float delta)
    {
        viewState.setViewport (viewState.viewStartBeat - visibleBeats() * delta * 0.25, viewState.pixelsPerBeat);
        syncHorizontalScroll();
    };
    nav.onShowRange = [this] (double start, double span)
    {
        const int content = ! lanes.isEmpty() && lanes[0]->getWidth() > 210 ? lanes[0]->getWidth() - 210 : 800;
        mivodaw::lanes::CanvasView v { viewState.viewStartBeat, viewState.pixelsPerBeat };
        if (! mivodaw::lanes::showCanvasRange (v, canvasW(), songLengthBeats(), start, span, content))
            return;
        viewState.setViewport (v.viewStartBeat, v.pixelsPerBeat);
        syncHorizontalScroll();
    };
    nav.onSeek = [this] (double beat)
    {
        if (engineLink.getEdit() != nullptr)
            engineLink.seek (beat);
    };
}

int MainComponent::canvasW() const
{
    return mivodaw::lanes::canvasWidth (getWidth(), headerBar.agentButton.getToggleState(), headerBar.libraryButton.getToggleState());
}

double MainComponent::songLengthBeats() const
{
    return laneStack.songLengthBeats();
}

double MainComponent::fitPixelsPerBeat() const
{
    return mivodaw::lanes::fitPixelsPerBeat (canvasW(), songLengthBeats());
}

double MainComponent::visibleBeats() const
{
    return mivodaw::lanes::CanvasView { viewState.viewStartBeat, viewState.pixelsPerBeat }.visibleBeats (canvasW(), songLengthBeats());
}

void MainComponent::syncHorizontalScroll()
{
    const double L = songLengthBeats();
    mivodaw::lanes::CanvasView v { viewState.viewStartBeat, viewState.pixelsPerBeat };
    const auto s = mivodaw::lanes::syncCanvas (v, canvasW(), L);
    viewState.setViewport (v.viewStartBeat, viewState.pixelsPerBeat);

    views.ruler.viewStartBeat = s.start;
    views.ruler.pixelsPerBeat = s.handedPixelsPerBeat > 0.0 ? s.handedPixelsPerBeat
                                                           : (views.ruler.getWidth() - 210) / std::max (1.0, L);
    views.ruler.repaint();
    for (auto* lane : lanes)
        if (changedBy (lane->viewStartBeat, s.start, 1.0e-9) || changedBy (lane->pixelsPerBeat, s.handedPixelsPerBeat, 1.0e-9))
        {
            lane->viewStartBeat = s.start;
            lane->pixelsPerBeat = s.handedPixelsPerBeat;
            lane->pictureStale = true;
            lane->repaint();
        }

    views.hScrollBar.setRangeLimits (0.0, s.rangeEnd, juce::dontSendNotification);
    views.hScrollBar.setCurrentRange (viewState.viewStartBeat, s.visible, juce::dontSendNotification);
    views.hScrollBar.setVisible (s.scrollShown && views.ruler.isVisible());

    refreshNavigator();
    views.navigator.setView (viewState.viewStartBeat, s.visible);
    if (L <= 0.01)
        return;
    if (L > 0.5 && changedBy (hearStrip.songLengthBeats, L, 1.0e-6))
    {
        hearStrip.setSongLength (L);
        hearStrip.repaint();
    }
    if (changedBy (hearStrip.windowStart, s.hearWindow.first, 0.0005) || changedBy (hearStrip.windowEnd, s.hearWindow.second, 0.0005))
    {
        hearStrip.setVisibleWindow (s.hearWindow.first, s.hearWindow.second);
        hearStrip.repaint();
    }
}

void MainComponent::zoomCanvas (bool byFactor, double anchorBeat, double amount)
{
    mivodaw::lanes::CanvasView v { viewState.viewStartBeat, viewState.pixelsPerBeat };
    mivodaw::lanes::zoomCanvasStep (v, canvasW(), songLengthBeats(), byFactor, anchorBeat, amount);
    viewState.setViewport (v.viewStartBeat, v.pixelsPerBeat);
    syncHorizontalScroll();
}

void MainComponent::zoomInAction()
{
    if (pianoRoll.isVisible())
        return pianoRoll.zoomBy (1.18);
    zoomCanvas (true, viewState.viewStartBeat + visibleBeats() * 0.5, +1.0);
}

void MainComponent::zoomOutAction()
{
    if (pianoRoll.isVisible())
        return pianoRoll.zoomBy (0.8474576271186441);
    zoomCanvas (true, viewState.viewStartBeat + visibleBeats() * 0.5, -1.0);
}

void MainComponent::fitWholeSongAction()
{
    if (pianoRoll.isVisible())
    {
        pianoRoll.zoom = 0.0;
        pianoRoll.scrollBeat = 0.0;
        pianoRoll.repaint();
        return;
    }
    viewState.setViewport (0.0, 0.0);
    syncHorizontalScroll();
}

void MainComponent::homeAction()
{
    if (engineLink.getEdit() != nullptr)
        engineLink.seek (0.0);
    viewState.setViewport (0.0, viewState.pixelsPerBeat);
    syncHorizontalScroll();
}

void MainComponent::scrollBarMoved (juce::ScrollBar* bar, double start)
{
    if (bar == &views.vScrollBar)
    {
        resized();
        return;
    }
    if (bar == &views.hScrollBar)
    {
        viewState.setViewport (start, viewState.pixelsPerBeat);
        syncHorizontalScroll();
    }
}

TrackLane* MainComponent::laneNearest (juce::Point<int> p) const
{
    if (! views.lanesRect.contains (p))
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

void MainComponent::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    const auto here = e.getEventRelativeTo (this);
    if (auto* lane = laneNearest (here.getPosition()))
        lane->mouseWheelMove (here.getEventRelativeTo (lane), wheel);
}

void MainComponent::refreshNavigator()
{
    const auto& s = takeStand.auditioningTake ? takeStand.takeSong : session.song;
    // The inputs are kept between calls, so an unchanged song costs no allocation.
    auto& in = navigatorInputs;
    in.song = &s;
    in.lengthBeats = songLengthBeats();
    in.loopStart = engineLink.loopStart;
    in.loopEnd = engineLink.loopEnd;
    in.sectionBars.clear();
    for (const auto& section : s.sections)
        in.sectionBars.push_back ({ section.name, section.startBar });
    views.navigator.refresh (in);
    in.song = nullptr;
    const auto& shown = studio.songOnShow();
    const SummaryInputs summary { header::songLengthSeconds (shown), shown.lengthBars, (int) shown.tracks.size() };
    // Made again when its inputs moved, or when another step wrote the label.
    if (summary != summaryShown || views.songSummaryLabel.getText() != summaryText)
    {
        summaryShown = summary;
        summaryText = header::songSummaryText (shown);
        if (views.songSummaryLabel.getText() != summaryText)
            views.songSummaryLabel.setText (summaryText, juce::dontSendNotification);
    }
}

// On the pulse: the lanes' feed, the roll's and the ruler's playheads, the
// hear strip, then the navigator's playhead strip and its model once a second.
void MainComponent::canvasPulseStep (int m)
{
    {
        const bool playing = engineLink.getEdit() != nullptr && engineLink.isPlaying();
        const double beat = playing ? engineLink.playheadBeat() : -1.0;
        laneStack.feed (beat, mivodaw::snapshotMode());

        if (pianoRoll.isVisible())
        {
            pianoRoll.setPlayheadBeat (playing ? beat : -1.0);
            pianoRoll.setRegion (engineLink.loopStart, engineLink.loopEnd); // the highlighted region is the loop
        }
        surgicalBadgeTick();

        auto& ruler = views.ruler;
        // While playing, the ruler shows the beat the lanes were given this tick.
        const double rb = playing ? beat : engineLink.getEdit() != nullptr ? engineLink.playheadBeat() : -1.0;
        if (rb != ruler.playheadBeat)
        {
            // 17 px at the old and the new place, as one area when they meet.
            const auto column = [&ruler] (double b) { return b >= 0.0 ? ruler.xOf (b) : -1; };
            const auto cols = mivodaw::lanes::playheadColumns (column (ruler.playheadBeat), column (rb), 8, 17);
            ruler.playheadBeat = rb;
            for (const auto& c : { cols.first, cols.second })
                if (! c.isEmpty())
                    ruler.repaint (c.getStart(), 0, c.getLength(), ruler.getHeight());
        }

        hearStripFeed (playing, beat);
    }
    auto& nav = views.navigator;
    const double beat = engineLink.getEdit() != nullptr ? engineLink.playheadBeat() : -1.0;
    if (changedBy (beat, nav.playheadBeat, 1.0e-3))
    {
        // 7 px at the old and the new place, as one area when they meet, while the navigator shows.
        const auto column = [&nav] (double b) { return b >= 0.0 ? (int) nav.xOf (b) : -1; };
        const auto cols = mainwindow::playheadColumns (column (nav.playheadBeat), column (beat), 3, 7);
        nav.playheadBeat = beat;
        if (theme::isShownNow (nav))
            for (const auto& c : { cols.first, cols.second })
                if (! c.isEmpty())
                    nav.repaint (c.getStart(), 0, c.getLength(), nav.getHeight());
    }
    if (m % 30 == 0)
        refreshNavigator();
}

// What the window's overlays show right now, gathered for the painter in
// mainwindow/WindowOverlays: the page panels' shadows, the header lamps and
// bridges, the focus ring, the rubber band, the block-drag ghost and the
// lane-reorder marker; and the overlays' stacking kept over the lanes a
// rebuild added.
#include "mainwindow/MainComponent.h"
#include "mainwindow/WindowOverlays.h"
#include "lanes/Marquee.h"
#include "theme/Shown.h"

using namespace mivodaw;

mainwindow::WindowOverlays MainComponent::windowOverlays() const
{
    mainwindow::WindowOverlays o;
    o.width = getWidth();
    o.height = getHeight();
    // The song picker covers the window: only the window's frame stays over it.
    if (songPicker != nullptr)
        return o;
    const auto inWindow = [this] (const juce::Component& c) { return getLocalArea (c.getParentComponent(), c.getBounds()); };
    // Visible here: the control and every parent up to this window are
    // visible (the window itself need not be on a screen).
    const auto visibleHere = [this] (const juce::Component* c) { return c != nullptr && theme::isVisibleWithin (*c, *this); };
    const auto shownArea = [&] (const juce::Component& c) { return visibleHere (&c) ? inWindow (c) : juce::Rectangle<int>(); };

    // The page panels that sit directly on the window.
    mainwindow::forEachPanel (panelRows, mainwindow::pageShadow, [&] (const juce::Component& page)
    {
        if (page.isVisible() && page.getParentComponent() == this)
            o.panels.push_back (page.getBounds());
    });
    if (views.ruler.isVisible())
    {
        o.rulerBand = inWindow (views.ruler);
        if (hearStrip.isVisible())
            o.rulerBand = o.rulerBand.getUnion (inWindow (hearStrip));
    }

    using mainwindow::Lamp;
    const auto lamp = [&] (Lamp which, const juce::Component& control, bool lit)
    { o.lamps[(size_t) which] = { shownArea (control), lit }; };
    const bool loopSet = engineLink.loopStart >= 0.0 && engineLink.loopStart < engineLink.loopEnd;
    lamp (Lamp::loop, headerBar.loopButton, loopSet && ! headerBar.loopButton.getToggleState());
    lamp (Lamp::bpm, headerBar.bpmLabel, ! session.song.tempoMap.empty());
    lamp (Lamp::send, headerBar.toolbar.sendButton, agentBusy);
    lamp (Lamp::prompt, promptBox, takeStand.hasPendingTake);
    lamp (Lamp::exportJob, headerBar.exportButton, agentLink.exportRunning);
    lamp (Lamp::connectors, headerBar.connectButton, agentLink.connectorRunning());

    // Neighbours on the toolbar that read as one rail when they sit close.
    for (auto [left, right] : std::initializer_list<std::pair<const juce::Component*, const juce::Component*>> {
             { &songPickBox, &headerBar.newSongButton }, { &headerBar.snapBox, &headerBar.gridKnob }, { &headerBar.undoButton, &headerBar.redoButton }, { &headerBar.exportButton, &headerBar.connectButton } })
        if (visibleHere (left) && visibleHere (right))
            o.bridgePairs.emplace_back (inWindow (*left), inWindow (*right));

    if (auto* target = focusRingTarget.get(); focusRingShown && target != nullptr && visibleHere (target))
        o.focused = getLocalArea (target, target->getLocalBounds());

    const auto& selection = laneStack.binder.selection;
    if (selection.marqueeActive)
        o.rubberBand = lanes::marqueeRect (selection.marqueeStart, selection.marqueeEnd);

    // The dragged block: per lane with selected notes, the span from the
    // earliest selected start to the latest selected end, carried by the drag.
    if (laneStack.binder.blockDragging && ! selection.noteSelection.empty())
    {
        const auto offset = laneStack.binder.blockDragTo - laneStack.binder.blockDragFrom;
        const auto& tracks = session.song.tracks;
        for (const auto* lane : lanes)
        {
            const int t = lane->trackIndex;
            if (! lane->isVisible() || ! juce::isPositiveAndBelow (t, (int) tracks.size()))
                continue;
            const auto& notes = tracks[(size_t) t].notes;
            double lo = 1.0e300, hi = -1.0e300;
            for (auto k : selection.notesOf (t))
                if (k < notes.size())
                {
                    lo = juce::jmin (lo, notes[k].start);
                    hi = juce::jmax (hi, notes[k].start + juce::jmax (0.0, notes[k].len));
                }
            if (lo > hi)
                continue;
            const auto bounds = inWindow (*lane);
            const float ppb = mainwindow::blockGhostPixelsPerBeat (lane->pixelsPerBeat, lane->getWidth(), lane->lengthBeats);
            o.blockGhosts.push_back (mainwindow::blockGhostBox (bounds, (float) bounds.getX() + lane->beatToX (lo), hi - lo, ppb, offset));
        }
    }
    o.reorder = laneStack.reorderMarker();
    return o;
}

// New lanes are added on top: while the stage's veil shows (or still fades)
// the main area goes back under it, the card rails stay above it, then the
// ghost panes follow the new lanes and the song picker and the console end on top.
void MainComponent::raiseOverlays()
{
    if (stageVeil.isVisible() && stageVeil.getAlpha() > 0.001f)
    {
        keepMainAreaUnderTheVeil();
        for (auto* rail : { &actionRail, &actionRailB })
            if (rail->isVisible())
                rail->toFront (false);
    }
    layoutGhostPanes();
    raiseWindowOverlays();
}

void MainComponent::raiseWindowOverlays()
{
    if (songPicker != nullptr)
        songPicker->toFront (false);
    if (agentConsole != nullptr)
        agentConsole->toFront (false);
}

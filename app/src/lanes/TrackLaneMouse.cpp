// The lane's pointer gestures, drops and menus: each handler gathers what the
// plain functions need, asks them, and calls the callbacks they name.
#include "lanes/LanePress.h"
#include "lanes/TrackLane.h"
#include "theme/LaneTints.h"

using namespace mivodaw;
using namespace mivodaw::lanes;

// The lane holds bare pointers to its track and changes, so most pointer handlers call this first
// and work on the current objects. Only a change of pointer marks the picture stale here; an edit
// inside the same track goes unnoticed by this test.
void TrackLane::refreshSources()
{
    if (trackSource)
    {
        if (auto* t = trackSource(); t != track)
        {
            track = t;
            pictureStale = true;
        }
    }
    if (auto* c = changes(); c != shownChanges)
    {
        shownChanges = c;
        pictureStale = true;
    }
}

void TrackLane::mouseMove (const juce::MouseEvent& e)
{
    refreshSources();
    const auto v = view();
    const int x = e.x, y = e.y;
    const auto hit = onClipEdit ? clipAt (v, track, x, y) : ClipHit {};
    // The order of the tests settles overlaps: the height grip wins over the reorder grip, and
    // both win over a clip. Zone 1 of a clip moves it and shows the hand; its other zones show the
    // resize cursor.
    if (inHeightGrip (v, x, y))
        setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
    else if (inReorderGrip (v, x, y) && track != nullptr)
        setMouseCursor (juce::MouseCursor::DraggingHandCursor);
    else if (hit.clip < 0)
        setMouseCursor (juce::MouseCursor::NormalCursor);
    else
        setMouseCursor (hit.zone == 1 ? juce::MouseCursor::DraggingHandCursor : juce::MouseCursor::LeftRightResizeCursor);
}

void TrackLane::mouseDown (const juce::MouseEvent& e)
{
    refreshSources();
    // Everything the decision needs is copied into one plain struct, so pressOutcome can choose an
    // action without reaching into the lane, and runPress alone carries it out.
    PressInput in;
    in.x = e.x;
    in.y = e.y;
    in.view = view();
    in.shift = e.mods.isShiftDown();
    in.ctrl = e.mods.isCtrlDown();
    in.alt = e.mods.isAltDown();
    in.right = e.mods.isPopupMenu();
    // A supplied isKHeld replaces the keyboard query entirely. Without one, both letter cases are
    // asked for.
    in.kHeld = isKHeld ? isKHeld()
                       : juce::KeyPress::isKeyCurrentlyDown ('k') || juce::KeyPress::isKeyCurrentlyDown ('K');
    in.track = track;
    in.clip = clipAt (in.view, track, e.x, e.y);
    in.noteUnder = noteAt (in.view, track, e.x, e.y);
    in.onSelectedBlock = overSelectedNote (in.view, track, changes(), selectedNotes, e.x, e.y);
    in.showsDrumSteps = showsDrumSteps();
    in.clipIsSelected = selectedClips.count (in.clip.clip) > 0;
    in.hasClipSelection = ! selectedClips.empty();
    in.autoHit = automationHit (in.view, track, e.x, e.y);
    in.fxChip = fxChipRect;
    in.takesChip = takesChipRect;
    in.modsChip = modsChipRect;
    in.moreChip = moreChipRect;
    in.hiddenChipCount = hiddenChipCount;
    // These flags are a contract with runPress, which calls several of the callbacks without
    // testing them: pressOutcome may name such an action only when its flag is set, because
    // calling an empty std::function throws.
    in.haveReorder = (bool) onReorderDrag;
    in.haveMarquee = (bool) onMarquee;
    in.haveClipClicked = (bool) onClipClicked;
    in.haveAutomationEdit = (bool) onAutomationEdit;
    in.haveNoteToggled = (bool) onNoteToggled;
    in.haveBlockDrag = (bool) onBlockDrag;
    in.haveClipEdit = (bool) onClipEdit;
    in.haveAccentEdit = (bool) onAccentEdit;
    in.haveAccentCycle = (bool) onAccentCycle;
    runPress (pressOutcome (in), e);
}

void TrackLane::runPress (const PressOutcome& o, const juce::MouseEvent& e)
{
    // A callback may rebuild the lanes; this lane then lives on detached
    // until the posted deletion, and must not touch anything after it.
    juce::WeakReference<TrackLane> self (this);
    // The click is reported before the action runs, so the lane's owner has already reacted to it
    // when a drag or menu starts.
    if (o.laneClicked && onLaneClicked)
        onLaneClicked (e.mods.isCtrlDown());
    if (self == nullptr)
        return;

    using A = PressOutcome;
    switch (o.action)
    {
        case A::resize: resizing = true; resizeStartHeight = getHeight(); break;
        // The reorder, marquee and block callbacks share one phase number: 0 here at the press, 1
        // for each drag step and 2 at the release. The flag set beside the call routes the later
        // events to the same callback.
        case A::reorder: reordering = true; onReorderDrag (e, 0); break;
        case A::toggleClip:
            if (onClipClicked)
                onClipClicked (o.clip, true);
            else if (! selectedClips.erase (o.clip))
                selectedClips.insert (o.clip);
            repaint();
            break;
        case A::marquee: marqueeActive = true; onMarquee (e, 0); break;
        case A::grabPoint:
            // A lane index of zero or more is what marks an automation drag as running. The value
            // range is stored with it because mouseDrag needs it to turn the pointer's height into
            // a value.
            autoDragLane = o.point.lane;
            autoDragPoint = o.point.point;
            autoValueMin = o.point.lo;
            autoValueMax = o.point.hi;
            if (onAutomationGrab)
                onAutomationGrab();
            break;
        // The last argument tells onAutomationEdit what to do: 0 moves a point during a drag, 1
        // ends that drag, 2 adds a point and 3 deletes one. A new point has no index yet, so -1 is
        // passed, and it goes to lane 0.
        case A::addPoint: onAutomationEdit (0, -1, o.beat, o.value, 2); break;
        case A::deletePoint: onAutomationEdit (o.point.lane, o.point.point, 0.0, 0.0, 3); break;
        case A::toggleNote: onNoteToggled (o.note); break;
        case A::blockDrag: blockDragActive = true; onBlockDrag (e, 0); break;
        case A::laneMenu: showLaneMenu(); break;
        case A::openRack: if (onOpenRack) onOpenRack(); break;
        case A::takesChip: if (onTakesChip) onTakesChip(); break;
        case A::modsChip: if (onModsChip) onModsChip(); break;
        case A::moreMenu:
        {
            MoreChipInput m;
            m.modulators = modulatorCount;
            if (track != nullptr)
            {
                m.sends = (int) track->sends.size();
                // A missing or non-array property has size 0, so a track without takes simply
                // counts none.
                m.takes = track->extra.getProperty ("takes", {}).size();
            }
            m.takesChipShown = ! takesChipRect.isEmpty();
            m.modsChipShown = ! modsChipRect.isEmpty();
            m.haveTakesChip = (bool) onTakesChip;
            m.haveModsChip = (bool) onModsChip;
            toPopupMenu (moreChipItems (m)).showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this),
                [self] (int id) {
                    if (self == nullptr) return;
                    if (id == laneMenuId::moreTakes && self->onTakesChip) self->onTakesChip();
                    if (id == laneMenuId::moreMotion && self->onModsChip) self->onModsChip();
                });
            break;
        }
        case A::accentCycle: onAccentCycle (o.beat); break;
        case A::accentEdit: onAccentEdit (o.beat); break;
        case A::clipMenu: clipMenu (o.clip); break;
        case A::splitClip: onClipEdit (o.clip, 6, o.beat); break;
        case A::dragClip: startClipDrag (o); break;
        case A::clearClips:
            if (onClipClicked)
                onClipClicked (-1, false);
            else
                selectedClips.clear();
            repaint();
            break;
        case A::none: break;
    }
}

// Selects the clip if the press asks for it, then records where it stood. Every preview is worked
// out from these original values rather than from the last preview, so rounding and snapping do
// not build up over a long drag.
void TrackLane::startClipDrag (const PressOutcome& o)
{
    if (track == nullptr || o.clip < 0 || o.clip >= (int) track->audioClips.size())
        return;
    if (o.selectClip)
    {
        if (onClipClicked)
            onClipClicked (o.clip, false);
        else
            selectedClips = { o.clip };
    }
    const auto& c = track->audioClips[(size_t) o.clip];
    clipDrag = { o.clip, o.zone, o.beat, c.startBeat, effectiveClipLength (c, lengthBeats), 0, 0 };
    clipDrag.previewStart = clipDrag.origStart;
    clipDrag.previewLength = clipDrag.origLength;
    groupMoveDelta = 0.0;
}

// At most one branch runs per event, chosen by the state runPress left behind. With no gesture
// active, the movement may still become a drag of the whole track out of its header.
void TrackLane::mouseDrag (const juce::MouseEvent& e)
{
    refreshSources();
    if (resizing)
    {
        if (onHeightChanged)
            onHeightChanged (resizeStartHeight + e.getDistanceFromDragStartY());
    }
    else if (reordering)
        onReorderDrag (e, 1);
    else if (autoDragLane >= 0)
    {
        if (onAutomationEdit)
            onAutomationEdit (autoDragLane, autoDragPoint, juce::jmax (0.0, xToBeat (e.x)),
                              automationDragValue (e.y, getHeight(), autoValueMin, autoValueMax), 0);
    }
    else if (marqueeActive)
        onMarquee (e, 1);
    else if (blockDragActive)
        onBlockDrag (e, 1);
    else if (clipDrag.clip >= 0)
    {
        const auto p = clipDragPreview (clipDrag, xToBeat (e.x), snapBeats);
        clipDrag.previewStart = p.start;
        clipDrag.previewLength = p.length;
        if (clipDrag.zone == 1)
        {
            groupMoveDelta = p.groupDelta;
            if (clipsSelectedElsewhere && onCarryOffset)
                onCarryOffset (groupMoveDelta);
        }
        repaint();
    }
    else
        startContextDrag (e);
}

void TrackLane::startContextDrag (const juce::MouseEvent& e)
{
    // Only a press that began in the header counts, and only after more than 7 pixels, so a
    // slightly shaky click starts nothing. The flag limits it to one drag per press; mouseUp
    // clears it.
    if (track == nullptr || e.getMouseDownX() >= headerColumn || e.getDistanceFromDragStart() <= 7 || contextDragStarted)
        return;
    if (auto* container = juce::DragAndDropContainer::findParentDragContainerFor (this))
    {
        contextDragStarted = true;
        container->startDragging ("CTX\ntrack\n" + track->name, this, theme::makeDragImage (track->name, accentColour()),
                                  false);
    }
}

// Each branch resets its drag state before calling out, because the callback may rebuild the lanes
// or come back into this one, which must then no longer look as if it were dragging.
void TrackLane::mouseUp (const juce::MouseEvent& e)
{
    refreshSources();
    if (resizing)
    {
        resizing = false;
        if (onHeightsCommitted)
            onHeightsCommitted();
    }
    else if (autoDragLane >= 0)
    {
        // The indices are copied first because the fields go back to -1 before the final call
        // still needs them.
        const int lane = autoDragLane, point = autoDragPoint;
        autoDragLane = autoDragPoint = -1;
        if (onAutomationEdit)
            onAutomationEdit (lane, point, 0.0, 0.0, 1);
    }
    else if (reordering)
    {
        reordering = false;
        onReorderDrag (e, 2);
    }
    else if (blockDragActive)
    {
        blockDragActive = false;
        onBlockDrag (e, 2);
    }
    else if (clipDrag.clip < 0)
    {
        contextDragStarted = false;
        if (marqueeActive)
        {
            marqueeActive = false;
            onMarquee (e, 2);
        }
    }
    else
        finishClipDrag (e);
}

void TrackLane::finishClipDrag (const juce::MouseEvent& e)
{
    // The drag is copied out and cleared first, so the repaint no longer draws a preview while
    // clipReleaseEdit decides what the release means. It is told which callbacks exist, since the
    // two calls at the end do not test them.
    const auto drag = clipDrag;
    clipDrag = {};
    const std::vector<int> selected (selectedClips.begin(), selectedClips.end());
    const auto r = clipReleaseEdit (drag, selected, clipsSelectedElsewhere, mixedSelection, e.mods.isAltDown(),
                                    (bool) onClipEdit, (bool) onClipsEdit);
    // The carried offset goes back to zero before the real move is sent, so that the move is not
    // shown on top of its own preview.
    if (r.clearGroupPreview && onCarryOffset)
        onCarryOffset (0.0);
    repaint();
    if (r.kind == ReleaseEdit::clipEdit)
        onClipEdit (r.clip, r.op, r.value);
    else if (r.kind == ReleaseEdit::clipsMove)
        onClipsEdit (r.clips, r.delta, r.copy);
}

void TrackLane::mouseDoubleClick (const juce::MouseEvent& e)
{
    refreshSources();
    if (nameLabel.isVisible() && nameLabel.getBounds().contains (e.getPosition()) && ! e.mods.isPopupMenu())
        nameLabel.showEditor();
    else if (inHeightGrip (view(), e.x, e.y))
    {
        if (onHeightChanged)
            onHeightChanged (0);
        // No drag release belongs to this change, so it is committed at once.
        if (onHeightsCommitted)
            onHeightsCommitted();
    }
    else if (e.x >= headerColumn && ! e.mods.isPopupMenu() && onOpenRoll)
        onOpenRoll();
}

void TrackLane::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& w)
{
    const auto r = routeWheel (e.x, w.deltaX, w.deltaY, e.mods.isCtrlDown(), e.mods.isShiftDown(), (bool) onHeightWheel);
    if (r.target == WheelRoute::lanes)
        onHeightWheel (r.delta, r.zoom);
    else if (r.target == WheelRoute::scroll && onScrollWheel && onScrollWheel (r.delta))
        return;
    else if (onCanvasWheel)
    {
        // The vertical wheel wins; a purely horizontal one is used with its sign turned, so deltaX
        // 0.2 becomes -0.2.
        const double d = w.deltaY != 0.0f ? w.deltaY : -w.deltaX;
        onCanvasWheel (xToBeat (e.x), d, e.mods.isCtrlDown());
    }
}

bool TrackLane::isInterestedInDragSource (const SourceDetails& d)
{
    return acceptsDragDescription (d.description.toString());
}

void TrackLane::itemDragEnter (const SourceDetails&)
{
    dropHover = true;
    repaint();
}

void TrackLane::itemDragExit (const SourceDetails&)
{
    dropHover = false;
    repaint();
}

void TrackLane::itemDropped (const SourceDetails& d)
{
    // JUCE does not call itemDragExit after a drop, so the hover mark has to be cleared here as
    // well.
    dropHover = false;
    repaint();
    const int x = d.localPosition.x;
    if (auto item = parseDrop (d.description.toString(), x, xToBeat (x)); item && onItemDropped)
        onItemDropped (item->kind, item->payload, item->beat);
}

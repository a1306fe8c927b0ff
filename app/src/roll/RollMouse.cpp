// The roll's mouse editing in its piano layouts: hit tests and edge zones,
// what a press decides, the drag modes, the release, the double-click, the
// knife, the overview strip and the selection chips' scrub.
#include "roll/RollModel.h"
#include <cmath>

namespace mivodaw::roll
{
namespace
{
// Limits a value to lo..hi, lo winning when the two cross (a song shorter
// than the smallest step).
double within (double v, double lo, double hi) { return std::max (lo, std::min (hi, v)); }
} // namespace

bool RollModel::held (int keyCode) const
{
    // With no key query installed, a key counts as up, so the knife branch of decidePress stays
    // out of reach.
    if (! keyHeld)
        return false;
    // Both letter cases are asked, so held ('k') is true when the query knows the key as either k
    // or K.
    const auto lower = juce::CharacterFunctions::toLowerCase ((juce::juce_wchar) keyCode);
    const auto upper = juce::CharacterFunctions::toUpperCase ((juce::juce_wchar) keyCode);
    return keyHeld ((int) lower) || keyHeld ((int) upper);
}

// Asks the callback for leave to change notes; with no callback the answer is yes. A refusal sets
// gestureRefused, which makes drag return at once and beforeEdit fail until press clears it for a
// new gesture.
bool RollModel::mayBeginEdit()
{
    if (! onBeforeEdit || onBeforeEdit())
        return true;
    gestureRefused = true;
    return false;
}

// Asks for leave once per gesture: undoTaken remembers a yes and gestureRefused a no, so a drag of
// a hundred moves makes one undo step. This relies on undoTaken being reset when a gesture starts,
// as press and beginChipScrub do.
bool RollModel::beforeEdit()
{
    if (gestureRefused)
        return false;
    if (undoTaken)
        return true;
    if (! mayBeginEdit())
        return false;
    undoTaken = true;
    return true;
}

void RollModel::notesChanged()
{
    if (onNotesChanged)
        onNotesChanged();
}

bool RollModel::chipHit (const juce::Rectangle<float>& chip, juce::Point<int> p) const
{
    return chip.getWidth() > 0 && chip.getHeight() > 0 && chip.contains (p.toFloat());
}

//==============================================================================
int RollModel::noteAt (juce::Point<int> pt, bool& onRightEdge, bool* onLeftEdge) const
{
    // Both outputs are cleared before the first return, so a caller can read them after a miss.
    onRightEdge = false;
    if (onLeftEdge != nullptr)
        *onLeftEdge = false;
    const auto* list = notes();
    if (list == nullptr || rows.empty())
        return -1;
    const auto f = frame();
    const float px = (float) pt.x, py = (float) pt.y;
    // Runs from the end of the list, so where notes overlap the later one is hit, such as a piece
    // that splitNoteAt has appended.
    for (std::size_t i = list->size(); i-- > 0;)
    {
        const auto& n = (*list)[i];
        // A negative row marks a pitch that has no row at present. The range test must come first,
        // since the pitch is used as an index.
        if (! juce::isPositiveAndBelow (n.pitch, 128) || rowOfPitch[(size_t) n.pitch] < 0)
            continue;
        const float y = f.rowTop (rowOfPitch[(size_t) n.pitch]);
        if (py < y || py >= y + f.rowH)
            continue;
        // The width is one pixel short of the note's length and at least 4 pixels, so very short
        // notes can still be hit. marqueeStep uses the same formula; change both together or click
        // and marquee will disagree.
        const float x = f.x (n.start), w = std::max ((float) (f.ppb * n.len) - 1.0f, 4.0f);
        if (px < x || px >= x + w)
            continue;
        // The right zone is 35% of the width, held to 6..12 pixels: a 20-pixel note gets 7, a
        // 40-pixel note 12. At 14 pixels or less there is no zone, so a small note can still be
        // moved.
        const float zone = juce::jlimit (6.0f, 12.0f, 0.35f * w);
        if (w > 14 && px > x + w - zone)
            onRightEdge = true;
        else if (onLeftEdge != nullptr)
            *onLeftEdge = w > 20 && px < x + juce::jlimit (5.0f, 9.0f, 0.25f * w);
        return (int) i;
    }
    return -1;
}

int RollModel::proposalNoteAt (juce::Point<int> pt) const
{
    const auto* p = proposalChanges();
    if (p == nullptr || p->added.empty() || rows.empty())
        return -1;
    const auto f = frame();
    // Runs from the front, so the first proposed note that matches wins, the reverse of noteAt.
    // The index returned counts within the proposal's added notes, not the track's list.
    for (std::size_t i = 0; i < p->added.size(); ++i)
    {
        const auto r = noteBounds (p->added[i], f);
        if (! r.isEmpty() && r.contains (pt.toFloat()))
            return (int) i;
    }
    return -1;
}

// True where a left press would resize rather than move. A read-only roll has no resizing, so it
// reports no zones.
bool RollModel::overEdgeZone (juce::Point<int> pt) const
{
    if (song == nullptr || readOnly)
        return false;
    bool right = false, left = false;
    return noteAt (pt, right, &left) >= 0 && (right || left);
}

void RollModel::previewKey (int pitch, double velocity)
{
    // Remembered so that release knows a sound is running, and so that moveOrResize can tell when
    // a dragged note reaches a new pitch.
    previewPitch = pitch;
    // Velocity 0..1 becomes 1..127, so 0.35 gives 44. The lower limit is 1 because MIDI reads a
    // note-on with velocity 0 as a note-off.
    if (onPreviewNote)
        onPreviewNote (pitch, juce::jlimit (1, 127, (int) std::round (velocity * 127)));
    repaintArea ({ 0, 0, keyStripWidth(), viewHeight });
}

//==============================================================================
PressDecision RollModel::decidePress (const Pointer& p) const
{
    // The first match wins, so the order of the tests is the layering: overview strip and keys,
    // then chips, velocity lane, notes, and last the empty ground. Nothing is changed here; press
    // carries the decision out.
    if (song == nullptr || rows.empty() || boundTrack() == nullptr)
        return {};
    if (drumMode && ! compact)
        return { readOnly ? PressKind::nothing : PressKind::stepGrid };
    const bool piano = ! compact && ! drumMode;
    const int x = p.at.x, y = p.at.y;
    if (piano && p.left && ! p.right)
    {
        // The strip is 12 pixels wide but gives way to the 52 pixels of keys: a view 800 wide
        // starts it at 788, a view 60 wide at 52, leaving 8. The bottom 64 pixels are left out,
        // matching the height scrollFromOverview works with.
        if (x >= viewWidth - std::min (viewWidth - 52, 12) && x <= viewWidth && y < viewHeight - 64)
            return { PressKind::overview };
        // With the left button, a read-only piano layout still scrolls by the strip but does not
        // sound its keys.
        if (readOnly)
            return {};
        if (x <= 51)
            return { PressKind::keyFly };
    }
    // Past this point a read-only roll answers just a right press on a proposed note, so the
    // branches below may assume that editing is allowed.
    if (readOnly)
    {
        if (p.right)
            if (const int i = proposalNoteAt (p.at); i >= 0)
                return { PressKind::proposalNote, i };
        return {};
    }
    if (p.left && ! p.right)
    {
        if (chipHit (followChip, p.at))
            return { PressKind::followChip };
        if (chipHit (chaseChip, p.at))
            return { PressKind::chaseChip };
        if (chipHit (scaleChip, p.at))
            return { PressKind::scaleChip };
        for (int k = 0; k < 4; ++k)
            if (chipHit (infoChips[(size_t) k], p.at))
                return { PressKind::selectionChip, k };
        if (scaleKnown && chipHit (keyChip, p.at))
            return { PressKind::keyChip };
    }
    const int band = bandHeight();
    // The lane takes the press whichever button is down, and before the notes are tested, so a
    // note lying behind the band cannot be grabbed through it.
    if (band > 0 && y >= viewHeight - band && x >= noteArea().getX())
        return { PressKind::velocityLane };

    bool right = false, left = false;
    if (const int note = noteAt (p.at, right, &left); note >= 0)
    {
        // Tested ahead of the shift and grab cases, so holding the key turns a left press on a
        // note into a cut, whatever part of the note is hit.
        if (p.left && ! p.right && held ('k'))
            return { PressKind::knife, note };
        if (p.right)
            return { p.ctrl ? PressKind::opsMenu : PressKind::eraseNote, note };
        if (! p.left)
            return {};
        if (p.shift)
            return { PressKind::toggleNote, note };
        // The mode becomes dragMode: 1 moves the note, 2 drags its end, 3 drags its start.
        return { PressKind::grabNote, note, right ? 2 : left ? 3 : 1 };
    }
    if (! noteArea().contains (p.at))
        return {};
    // Tested before the buttons, so ctrl on empty ground starts a marquee with either one. On a
    // note, ctrl with the right button has already gone to the menu.
    if (p.ctrl)
        return { PressKind::marquee };
    if (p.right)
    {
        // The track's own notes were tested above, so a proposed note under a real one is not
        // reached here.
        if (const int i = proposalNoteAt (p.at); i >= 0)
            return { PressKind::proposalNote, i };
        return { PressKind::eraseDrag };
    }
    return p.left ? PressDecision { PressKind::newNote } : PressDecision {};
}

void RollModel::press (const Pointer& p)
{
    const auto d = decidePress (p);
    if (d.kind == PressKind::nothing)
        return;
    // A refusal lasts for one gesture. Without this reset, one refused edit would block the drags
    // that follow.
    gestureRefused = false;
    if (d.kind == PressKind::stepGrid)
        return stepPress (p);
    undoTaken = false;
    switch (d.kind)
    {
        case PressKind::overview:
            dragMode = 7;
            zoomedByKey = false;
            scrollFromOverview (p.at.y);
            return;
        case PressKind::keyFly:
        {
            dragMode = 8;
            zoomedByKey = false;
            flyStartY = p.at.y;
            flyStartScroll = scrollY;
            const int pitch = rows[(size_t) rowAtY (p.at.y)];
            // The further right the key is pressed, the louder it sounds: x = 26 gives 0.35 + 0.65
            // * 0.5 = 0.675.
            if (juce::isPositiveAndBelow (pitch, 128))
                previewKey (pitch, 0.35 + 0.65 * juce::jlimit (0.0, 1.0, p.at.x / 52.0));
            return;
        }
        case PressKind::proposalNote:
            if (onProposalNoteClicked)
                onProposalNoteClicked ((std::size_t) d.index);
            return;
        case PressKind::followChip:
            follow = true;
            followSuspended = false;
            break;
        case PressKind::chaseChip:
            chase = ! chase;
            // The jump waits for a known playhead; a negative beat means there is nowhere to jump
            // to.
            jumpPending = chase && playheadBeat >= 0;
            break;
        case PressKind::scaleChip:
            // Steps through modes 0, 1, 2 and back to 0. The scroll is clamped after the refresh
            // so that its limits fit the refreshed rows.
            scaleMode = (scaleMode + 1) % 3;
            refreshNotes();
            clampVerticalScroll();
            break;
        case PressKind::selectionChip:
            dragMode = 9;
            pressPoint = p.at;
            beginChipScrub (d.index);
            return;
        case PressKind::keyChip:
            // The chip cycles from no lock to scale lock, to chord lock, and back to none. A song
            // without chords skips the chord step, since there would be nothing to lock to.
            if (! scaleLock && ! chordLock)
                scaleLock = true;
            else if (scaleLock)
            {
                scaleLock = false;
                chordLock = ! songChords().empty();
            }
            else
                chordLock = false;
            break;
        case PressKind::velocityLane:
            dragMode = 4;
            velocityLaneEdit (p);
            return;
        case PressKind::knife:
            splitNoteAt (d.index, xToBeat (p.at.x));
            return;
        case PressKind::opsMenu:
            opsMenu (d.index);
            return;
        case PressKind::eraseNote:
            // Leaving erasing on lets the same press go on to wipe further notes in drag. If the
            // edit is refused it stays off. erasedAny tells release that there is a change to
            // report.
            if (eraseNote ((std::size_t) d.index))
                erasing = erasedAny = true;
            break;
        case PressKind::toggleNote:
            // erase returns how many entries it removed, so 0 means that the note was not selected
            // and has to be added.
            if (! selection.erase ((std::size_t) d.index))
                selection.insert ((std::size_t) d.index);
            activeNote = selection.empty() ? -1 : d.index;
            break;
        case PressKind::grabNote:
            grab (d.index, d.mode);
            return;
        case PressKind::marquee:
            dragMode = 5;
            marqueeFrom = marqueeTo = p.at;
            if (! p.shift)
                selection.clear();
            break;
        case PressKind::eraseDrag:
            // Nothing is erased yet and no undo step is asked for; that happens when drag first
            // meets a note.
            erasing = true;
            return;
        case PressKind::newNote:
            newNoteAt (p);
            return;
        case PressKind::nothing:
        case PressKind::stepGrid:
            return;
    }
    repaintArea ({});
}

// beforeEdit stands last in the test, so a bad index costs no undo step. The caller reports the
// change, which lets a wipe over many notes end in one notification.
bool RollModel::eraseNote (std::size_t index)
{
    auto* list = notes();
    if (list == nullptr || index >= list->size() || ! beforeEdit())
        return false;
    list->erase (list->begin() + (std::ptrdiff_t) index);
    // The selection and activeNote hold list indices, and removing a note shifts the ones after
    // it, so the old values would point at the wrong notes.
    selection.clear();
    activeNote = -1;
    return true;
}

// Starts a move or resize without asking for undo, so a click that does not turn into a drag
// leaves no undo step.
void RollModel::grab (int index, int mode)
{
    const auto* list = notes();
    if (list == nullptr || ! juce::isPositiveAndBelow (index, (int) list->size()))
        return;
    // Pressing a note outside the selection makes it the whole selection; pressing one inside
    // keeps the group, so the group is dragged together.
    if (selection.count ((std::size_t) index) == 0)
        selection = { (std::size_t) index };
    activeNote = index;
    dragMode = mode;
    // Copies of the notes as they were at the press. moveOrResize works from these rather than
    // from the last mouse move, so rounding does not build up and dragging back restores the old
    // place.
    dragOrigins.clear();
    for (const auto i : selection)
        if (i < list->size())
            dragOrigins.emplace_back (i, (*list)[i]);
    activeOrigin = (*list)[(size_t) index];
    if (mode == 1 && ! readOnly)
        previewKey (activeOrigin.pitch, activeOrigin.vel);
}

void RollModel::drag (const Pointer& p)
{
    if (song == nullptr || gestureRefused)
        return;
    if (drumMode && ! compact)
        return stepDrag (p);
    if (dragMode == 7)
        return scrollFromOverview (p.at.y);
    if (dragMode == 8)
    {
        // Measured from the press, pixel for pixel: moving the pointer up by 30 raises the scroll
        // by 30.
        scrollY = flyStartScroll - (p.at.y - flyStartY);
        clampVerticalScroll();
    }
    else if (erasing)
    {
        bool right = false;
        // Takes one note per mouse event, the one noteAt finds, so notes lying on top of each
        // other need several events.
        if (const int note = noteAt (p.at, right); note >= 0 && eraseNote ((std::size_t) note))
            erasedAny = true;
    }
    else if (dragMode == 4)
        velocityLaneEdit (p);
    else if (dragMode == 5)
        marqueeStep (p);
    else if (dragMode == 6)
        brushStep (p);
    else if (dragMode == 9)
        return dragNotes (p.at.x - pressPoint.x);
    else if (dragMode >= 1 && dragMode <= 3)
    {
        const auto* list = notes();
        if (list == nullptr || ! juce::isPositiveAndBelow (activeNote, (int) list->size()))
            return;
        // The undo step is taken here, before the first change of the drag; edited then tells
        // release to report it.
        if (! beforeEdit())
            return;
        edited = true;
        moveOrResize (p);
    }
    else
        return;
    repaintArea ({});
}

void RollModel::release()
{
    // Done before the layouts part ways, so a preview is stopped in the step grid as well.
    if (previewPitch >= 0)
    {
        previewPitch = -1;
        if (onPreviewStop)
            onPreviewStop();
        repaintArea ({ 0, 0, keyStripWidth(), viewHeight });
    }
    if (drumMode && ! compact)
        return stepRelease();
    if (erasing)
    {
        erasing = false;
        // The change is reported once at the end of the wipe, not for each note erased.
        if (erasedAny)
            notesChanged();
        erasedAny = false;
    }
    else
    {
        if (edited)
            notesChanged();
        edited = false;
        // Mode 0 makes drag fall through to its last return until a new press sets a mode.
        dragMode = 0;
        brushRow = -1;
        brushBeat = -1;
    }
    repaintArea ({});
}

//==============================================================================
void RollModel::moveOrResize (const Pointer& p)
{
    // The list and activeNote are used unchecked: drag has tested both just before, and any new
    // caller must do the same.
    auto& list = *notes();
    auto& note = list[(size_t) activeNote];
    const double T = songBeats();
    const auto& origin = activeOrigin;
    if (dragMode == 1)
    {
        // The middle of the note follows the pointer, and its start is then snapped. With the
        // pointer at beat 4.3, a length of 1 and a grid of 0.25, the start is 3.8, which snaps to
        // 3.75.
        double b = xToBeat (p.at.x) - 0.5 * origin.len;
        if (grid > 0)
            b = std::round (b / grid) * grid;
        b = within (b, 0, T - 0.05);
        // The pressed note sets the shift for the group. Each note is then limited on its own, so
        // at the song's start or end the spacing within the group can shrink.
        const double delta = b - origin.start;
        const int originRow = juce::isPositiveAndBelow (origin.pitch, 128) ? rowOfPitch[(size_t) origin.pitch] : -1;
        const int rowDelta = originRow >= 0 ? rowAtY (p.at.y) - originRow : 0;
        for (const auto& [i, o] : dragOrigins)
        {
            if (i >= list.size())
                continue;
            auto& n = list[i];
            n.start = within (o.start + delta, 0, T - 0.05);
            // Pitch moves by rows, not semitones, so with some pitches hidden one row up is the
            // next pitch shown. Notes that have no row keep their pitch and move in time alone.
            if (juce::isPositiveAndBelow (o.pitch, 128) && rowOfPitch[(size_t) o.pitch] >= 0)
                n.pitch = rows[(size_t) juce::jlimit (0, (int) rows.size() - 1, rowOfPitch[(size_t) o.pitch] + rowDelta)];
        }
        // Sounds again when the pitch changes; without this test the note would retrigger on every
        // mouse move.
        if (note.pitch != previewPitch && ! readOnly)
            previewKey (note.pitch, note.vel);
    }
    else if (dragMode == 2)
    {
        // The length snaps to half grid steps and is at least one of them: with a grid of 0.25 and
        // the pointer 0.3 past the start, 2.4 halves round to 2, giving 0.25. Without a grid the
        // floor is 0.05.
        double c = xToBeat (p.at.x) - note.start;
        if (grid > 0)
        {
            const double half = grid / 2;
            c = std::max (std::round (c / half) * half, half);
        }
        const double length = c < 0.05 ? 0.05 : std::min (c, T - note.start);
        note.len = length;
        // The other selected notes take the same length, not the same change in length, each cut
        // where the song ends.
        for (const auto& [i, o] : dragOrigins)
            if (i < list.size() && (int) i != activeNote)
                list[i].len = std::max (0.05, std::min (length, T - list[i].start));
    }
    else if (dragMode == 3)
    {
        double c = xToBeat (p.at.x);
        if (grid > 0)
            c = std::round (c / grid) * grid;
        // The end of the pressed note stays put, so its start may go no further right than 0.05
        // beat before it.
        c = within (c, 0, origin.start + origin.len - 0.05);
        const double delta = c - origin.start;
        for (const auto& [i, o] : dragOrigins)
        {
            if (i >= list.size())
                continue;
            auto& n = list[i];
            const double e = o.start + o.len, s = o.start + delta;
            // A start held at 0 must take the full distance to the old end as its length. A note
            // at 0.5 with length 1, dragged one beat left, becomes start 0 and length 1.5.
            if (s < 0)
                n.start = 0, n.len = e;
            else if (s > e - 0.05)
                n.start = e - 0.05, n.len = 0.05;
            else
                n.start = s, n.len = e - s;
        }
    }
}

void RollModel::marqueeStep (const Pointer& p)
{
    marqueeTo = p.at;
    // The selection is built anew on every move, so notes drop out again when the box shrinks. A
    // box without width or height selects nothing.
    selection.clear();
    activeNote = -1;
    const auto* list = notes();
    const auto box = juce::Rectangle<int>::leftTopRightBottom (std::min (marqueeFrom.x, marqueeTo.x), std::min (marqueeFrom.y, marqueeTo.y),
                                                               std::max (marqueeFrom.x, marqueeTo.x), std::max (marqueeFrom.y, marqueeTo.y))
                         .toFloat();
    if (list == nullptr || box.isEmpty())
        return;
    const auto f = frame();
    for (std::size_t i = 0; i < list->size(); ++i)
    {
        const auto& n = (*list)[i];
        if (! juce::isPositiveAndBelow (n.pitch, 128) || rowOfPitch[(size_t) n.pitch] < 0)
            continue;
        const juce::Rectangle<float> r (f.x (n.start), f.rowTop (rowOfPitch[(size_t) n.pitch]), std::max ((float) (f.ppb * n.len) - 1.0f, 4.0f),
                                        f.rowH);
        if (r.intersects (box))
            selection.insert (selection.end(), i);
    }
    activeNote = selection.empty() ? -1 : (int) *selection.begin();
}

void RollModel::splitNoteAt (int i, double b)
{
    auto* list = notes();
    if (list == nullptr || ! juce::isPositiveAndBelow (i, (int) list->size()))
        return;
    const auto original = (*list)[(size_t) i];
    const double start = original.start, end = original.start + original.len;
    // A cut must lie more than 0.02 beat inside both ends. The snapped place is tried first, then
    // the pointer's own: on a note from 1.0 to 1.2 with a grid of 0.25, a cut at 1.1 snaps to 1.0,
    // which is outside, so it stays at 1.1.
    const auto inside = [&] (double c) { return start + 0.02 < c && c < end - 0.02; };
    double c = b;
    if (grid > 0 && inside (std::round (b / grid) * grid))
        c = std::round (b / grid) * grid;
    if (! inside (c))
        return;
    if (! mayBeginEdit())
        return;
    undoTaken = true;
    (*list)[(size_t) i].len = c - start;
    // Made from the copy taken before the cut, so the piece inherits the note's other fields. The
    // note is reached by index because push_back may move the list's storage.
    auto piece = original;
    piece.start = c;
    piece.len = end - c;
    list->push_back (piece);
    selection = { (std::size_t) i, list->size() - 1 };
    activeNote = i;
    notesChanged();
    repaintArea ({});
}

void RollModel::scrollFromOverview (int y)
{
    if (! compact && ! drumMode)
    {
        const double gh = viewHeight - 64, total = (double) rows.size() * rowHeight();
        const double f = gh > 1 ? juce::jlimit (0.0, 1.0, y / gh) : 0.0;
        // Centres the view on the place pressed. With 880 pixels of rows and 400 showing, y = 200
        // gives 440 - 200 = 240, the middle of the range 0..480.
        scrollY = juce::jlimit (0.0, std::max (0.0, total - gh), total * f - gh / 2);
    }
    else
        scrollY = 0;
    repaintArea ({});
}

void RollModel::beginChipScrub (int chip)
{
    scrubChip = chip;
    // The scrub's starting values; dragNotes adds the whole pointer distance to these, so
    // scrubbing back to the press point restores them.
    dragOrigins.clear();
    if (const auto* list = notes())
        for (const auto i : selection)
            if (i < list->size())
                dragOrigins.emplace_back (i, (*list)[i]);
    undoTaken = false;
}

void RollModel::dragNotes (int dx)
{
    auto* list = notes();
    if (list == nullptr || scrubChip < 0)
        return;
    const double g = grid > 0 ? grid : 0.25, T = songBeats();
    // Start and length move one grid step per 24 pixels: 60 pixels is 2.5, rounded to 3 steps, or
    // 0.75 beat on a 0.25 grid.
    const double steps = std::round (dx / 24.0);
    bool changed = false, pitchChanged = false;
    for (const auto& [i, o] : dragOrigins)
    {
        if (i >= list->size())
            continue;
        auto& n = (*list)[i];
        // Writes a field when its value really differs and leave is given, so a scrub too small to
        // change anything takes no undo step.
        const auto change = [&] (auto& field, auto value, bool differs)
        {
            if (! differs || ! beforeEdit())
                return;
            field = value;
            changed = true;
        };
        switch (scrubChip)
        {
            case 0:
            {
                // Eight pixels make a semitone. Integer division cuts toward zero, so up to 7
                // pixels either way changes nothing.
                const int pitch = juce::jlimit (0, 127, o.pitch + dx / 8);
                pitchChanged |= pitch != n.pitch;
                change (n.pitch, pitch, pitch != n.pitch);
                break;
            }
            case 1:
            {
                // 381 is three times 127, so three pixels are one step on the 127 scale.
                const double vel = juce::jlimit (0.05, 1.0, o.vel + dx / 381.0);
                change (n.vel, vel, std::abs (vel - n.vel) > 1e-12);
                break;
            }
            case 2:
            {
                const double start = within (o.start + steps * g, 0, T - 0.05);
                change (n.start, start, start != n.start);
                break;
            }
            case 3:
            {
                const double len = within (o.len + steps * g, 0.05, T - n.start);
                change (n.len, len, len != n.len);
                break;
            }
            default: break;
        }
    }
    if (changed)
    {
        edited = true;
        if (pitchChanged && (compact || drumMode))
            refreshNotes();
    }
    repaintArea ({});
}

//==============================================================================
void RollModel::doubleClick (const Pointer& p)
{
    if (song == nullptr || readOnly || rows.empty() || boundTrack() == nullptr || (drumMode && ! compact))
        return;
    // The chips are tested before the notes, in the same order as a press, so a chip lying over a
    // note opens its editor.
    for (int k = 0; k < 4; ++k)
        if (chipHit (infoChips[(size_t) k], p.at))
            return openValueEditor (k);
    bool right = false;
    if (const int note = noteAt (p.at, right); note >= 0)
        return selectAllOfPitch ((*notes())[(size_t) note].pitch, p.ctrl);
    if (p.at.x < keyStripWidth())
        selectAllOfPitch (rows[(size_t) rowAtY (p.at.y)], p.ctrl);
}

void RollModel::selectAllOfPitch (int pitch, bool regionOnly)
{
    const auto* list = notes();
    if (list == nullptr)
        return;
    // An empty region counts as none, and the whole track is searched. The region is half open: a
    // note starting exactly at its end is left out.
    const bool region = regionOnly && regionEnd > regionStart;
    selection.clear();
    for (std::size_t i = 0; i < list->size(); ++i)
    {
        const auto& n = (*list)[i];
        if (n.pitch == pitch && (! region || (n.start >= regionStart && n.start < regionEnd)))
            selection.insert (selection.end(), i);
    }
    activeNote = selection.empty() ? -1 : (int) *selection.begin();
    repaintArea ({});
}

// Gives the text the chip's editor starts with. Pitch, velocity and length come back empty when
// the selected notes disagree; the start chip gives the earliest start instead.
juce::String RollModel::valueEditorText (int chip) const
{
    const auto* list = notes();
    if (list == nullptr)
        return {};
    std::vector<const SongNote*> chosen;
    for (const auto i : selection)
        if (i < list->size())
            chosen.push_back (&(*list)[i]);
    if (chosen.empty())
        return {};
    const auto& first = *chosen.front();
    const auto all = [&chosen] (auto same) { return std::all_of (chosen.begin(), chosen.end(), [&] (const SongNote* n) { return same (*n); }); };
    switch (chip)
    {
        case 0:
            return all ([&] (const SongNote& n) { return n.pitch == first.pitch; }) ? noteName (first.pitch) : juce::String();
        case 1:
        {
            // Compared as whole steps of 127, so 0.500 and 0.502, which both round to 64, count as
            // equal.
            const auto v = [] (const SongNote& n) { return (int) std::round (127 * n.vel); };
            return all ([&] (const SongNote& n) { return v (n) == v (first); }) ? juce::String (v (first)) : juce::String();
        }
        case 2:
        {
            double earliest = first.start;
            for (const auto* n : chosen)
                earliest = std::min (earliest, n->start);
            return positionText (earliest);
        }
        case 3:
            // The tolerance lets lengths that differ just by floating-point rounding count as the
            // same.
            return all ([&] (const SongNote& n) { return std::abs (n.len - first.len) <= 1e-6; }) ? lengthText (first.len) : juce::String();
        default: return {};
    }
}
} // namespace mivodaw::roll

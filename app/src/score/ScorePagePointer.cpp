// The page's mouse and keys: presses, drags, the marquee, hover, and the key
// table with step input. They read the hit lists of the last paint.
#include "score/NoteEditing.h"
#include "score/ScorePage.h"
#include "score/Spelling.h"

namespace mivodaw
{
namespace
{
// Either modifier counts, so Command on macOS works as Ctrl does elsewhere.
bool ctrlHeld (const juce::ModifierKeys& m) { return m.isCtrlDown() || m.isCommandDown(); }
} // namespace

// Puts the gesture fields back to rest. It neither repaints nor undoes what dragNotes has already
// written to the song, so callers that need to know whether a drag moved, or how far, must read
// that first.
void ScorePage::resetDrag()
{
    noteDragActive = noteDragMoved = marqueeActive = lengthDragMode = false;
    dragAnchorNote = {};
    dragStart = dragCurrent = {};
    dragPitchSteps = dragChromaticSteps = 0;
    dragBeatOffset = 0.0;
    // clear() keeps the capacity; the shrink asks for the memory of a large selection back once
    // its drag is over.
    dragOrigins.clear();
    dragOrigins.shrink_to_fit();
}

void ScorePage::endGesture()
{
    resetDrag();
    repaint();
}

// The gesture is dropped even on a hidden page, because the drag origins name notes by track and
// note index and the restored song may number them differently. A hidden page stops there and
// keeps its selection and layout flag as they were.
void ScorePage::songRestored()
{
    endGesture();
    if (! isVisible())
        return;
    if (! selectionHeld && ! selection.empty())
    {
        selection.clear();
        publishSelection();
    }
    layoutDirty = true;
    repaint();
}

// Returns an index into noteHeadHits, or -1. The point must be in page coordinates, with scrollY
// already added. Each box is grown by 2 px per side to make small heads easier to hit, so
// neighbours can overlap; the nearest centre wins, and on an exact tie the earlier entry stays.
int ScorePage::headAt (juce::Point<float> pt) const
{
    int found = -1;
    float best = 1e9f;
    for (int i = 0; i < (int) noteHeadHits.size(); ++i)
    {
        const auto& box = noteHeadHits[(size_t) i].box;
        const juce::Rectangle<float> grown (box.getX() - 2.0f, box.getY() - 2.0f, std::max (0.0f, box.getWidth() + 4.0f),
                                            std::max (0.0f, box.getHeight() + 4.0f));
        if (! grown.contains (pt))
            continue;
        const float d = box.getCentre().getDistanceFrom (pt);
        if (d < best)
            best = d, found = i;
    }
    return found;
}

// Returns true when a header took the press, and mouseDown then stops. The mute and solo boxes are
// tested before the header box, which would otherwise claim presses where they overlap. A double
// click arrives as two presses, so the first selects the staff's notes and the second toggles the
// focus.
bool ScorePage::pressStaffHeader (const juce::MouseEvent& e, juce::Point<float> pt)
{
    for (const auto& h : staffHeaders)
    {
        if (h.mute.expanded (2.0f).contains (pt))
            toggleStaffMuteSolo (h.staff, true);
        else if (h.solo.expanded (2.0f).contains (pt))
            toggleStaffMuteSolo (h.staff, false);
        else if (h.box.contains (pt))
        {
            if (e.getNumberOfClicks() > 1 && juce::isPositiveAndBelow (h.staff, (int) staves.size()))
            {
                const auto& st = staves[(size_t) h.staff];
                // Staves without a single track all become -1 here, which is why "no focus" needs
                // a value of its own, -2.
                const int t = st.track < 0 ? -1 : st.track;
                if (t == focusStaff)
                {
                    focusStaff = -2;
                    composeScopeTrack = -1;
                }
                else
                {
                    focusStaff = t;
                    // A staff that merges several tracks lends the scope its first one: tracks 3
                    // and 5 give 3. With no tracks the scope falls back to -1, the whole song.
                    composeScopeTrack = st.track >= 0 ? st.track : (st.tracks.empty() ? -1 : st.tracks.front());
                }
                layoutDirty = true;
                repaint();
            }
            else if (! takeOnStand)
                selectStaffNotes (h.staff);
        }
        else
            continue;
        // Reached for any hit, even a single click on a header while a take is on the stand, which
        // changes nothing but still must not fall through to the notes.
        return true;
    }
    return false;
}

// Sounds the note, then either toggles it in the selection or arms a drag. mouseDown must have
// called resetDrag first, since the origins are appended to dragOrigins and leftovers would be
// moved too.
void ScorePage::pressHead (const juce::MouseEvent& e, const NoteHeadHit& hit)
{
    const NoteRef r { hit.track, hit.note };
    if (const auto* n = score::noteAt (song, r))
        auditionNote (r.track, n->pitch, (float) n->vel);
    // Drum tracks never become the step input track; the previous one stays.
    if (song != nullptr && juce::isPositiveAndBelow (r.track, (int) song->tracks.size()) && ! score::isDrumTrack (song, r.track))
        stepTrack = r.track;
    const auto key = noteRefKey (r);
    if (ctrlHeld (e.mods))
    {
        // erase returns 0 when the key was absent, which makes this a toggle. The return below
        // comes before the drag is armed, so a Ctrl press never moves notes.
        if (selection.erase (key) == 0)
            selection[key] = r;
        publishSelection();
        repaint();
        return;
    }
    // Pressing a note that is already selected keeps the whole selection, so a group can be
    // dragged by any of its heads.
    if (selection.count (key) == 0)
    {
        selection = { { key, r } };
        publishSelection();
    }
    noteDragActive = true;
    dragAnchorNote = r;
    dragStart = e.position;
    // The right 35% of a head stretches the length, the rest moves the note. For a box from x 100
    // to 120 the border is at 113: a press at 115 stretches, one at 110 moves.
    lengthDragMode = ! score::isDrumTrack (song, r.track) && e.position.x > hit.box.getRight() - 0.35f * hit.box.getWidth();
    // Snapshot of every selected note before the drag. dragNotes works from these values, not the
    // current ones, so repeated mouse events don't add up. References that no longer find a note
    // are skipped.
    for (const auto& [k, ref] : selection)
        if (const auto* n = score::noteAt (song, ref))
            dragOrigins.push_back ({ ref.track, ref.note, n->start, n->len, n->pitch });
    repaint();
}

// Tests the layers from the top down, and the first that claims the press ends it: help card,
// header strip, bottom strip, action chips, then the page itself. The chips use component
// coordinates; the hit lists after them use page coordinates.
void ScorePage::mouseDown (const juce::MouseEvent& e)
{
    grabKeyboardFocus();
    if (helpCardOpen)
    {
        helpCardOpen = false;
        repaint();
        return;
    }
    // The whole strip swallows the press, even between chips, so notes scrolled beneath it can't
    // be hit.
    if (e.position.y < 34.0f)
    {
        for (const auto& chip : headerChips)
            if (chip.bounds.contains (e.position))
            {
                // clickChip returns true only when a stored preference changed, but the repaint is
                // needed for any chip.
                if (clickChip (chip.id))
                    saveScorePrefs();
                repaint();
                return;
            }
        return;
    }
    if (e.position.y >= (float) getHeight() - 22.0f)
        return;
    for (const auto& chip : selectionActions)
        if (chip.bounds.contains (e.position))
        {
            if (onSelectionAction)
                onSelectionAction (chip.askText);
            return;
        }
    // Hit lists are in page coordinates: with scrollY at 300, a press at y 200 is looked up at
    // 500.
    const juce::Point<float> pt (e.position.x, e.position.y + (float) scrollY);
    // The chart ends every press itself, so the staff headers and note heads are not tested while
    // it is shown.
    if (chartMode)
    {
        for (const auto& f : formChipHits)
            if (f.bounds.contains (pt))
            {
                if (onSeek)
                    onSeek (f.beat);
                repaint();
                return;
            }
        for (const auto& line : lyricLineHits)
            if (line.bounds.contains (pt))
            {
                beginLyricEdit (line.index, line.bounds);
                return;
            }
        for (const auto& row : harmonyRowHits)
            if (row.bounds.contains (pt))
            {
                beginHarmonyEdit (row.index, row.bounds);
                return;
            }
        return;
    }
    if (pressStaffHeader (e, pt))
        return;
    // The marquee is armed here only for the click: mouseDrag returns early while a take is on the
    // stand, so nothing gets selected, but mouseUp can still seek. The selection is left alone.
    if (takeOnStand)
    {
        resetDrag();
        marqueeActive = true;
        dragStart = dragCurrent = e.position;
        return;
    }
    const int head = headAt (pt);
    // The right button deletes the head under it and does nothing on empty page; either way no
    // drag or marquee starts.
    if (e.mods.isRightButtonDown())
    {
        if (head >= 0)
            deleteNote ({ noteHeadHits[(size_t) head].track, noteHeadHits[(size_t) head].note });
        return;
    }
    resetDrag();
    if (head >= 0)
    {
        const auto hit = noteHeadHits[(size_t) head];
        pressHead (e, hit);
        return;
    }
    // The first press of a double click has already gone through the marquee path below, so it has
    // cleared the selection and may have moved the playhead before the second one inserts.
    if (e.mods.isAltDown() || e.getNumberOfClicks() > 1)
    {
        insertAt (pt);
        return;
    }
    marqueeActive = true;
    dragStart = dragCurrent = e.position;
    if (! ctrlHeld (e.mods))
    {
        selection.clear();
        publishSelection();
    }
    repaint();
}

// Applies the total offset since the press to the snapshots in dragOrigins. Only a step that
// differs from the last one applied touches the notes.
void ScorePage::dragNotes (const juce::MouseEvent& e)
{
    if (! noteDragMoved)
    {
        // A distance of 3.4 px rounds to 3 and still counts as a click; 3.6 starts the drag. From
        // then on noteDragMoved stays set, so onBeforeEdit runs once per drag, before the first
        // note changes, and going back near the start still updates the notes.
        if (juce::roundToInt (e.position.getDistanceFrom (dragStart)) <= 3)
            return;
        noteDragMoved = true;
        if (onBeforeEdit)
            onBeforeEdit();
    }
    if (song == nullptr)
        return;
    const double grid = insertLengthBeats();
    const double delta = score::dragBeatOffset (e.position.x - dragStart.x, staffSpace, grid);
    bool changed = false;
    if (lengthDragMode)
    {
        if (std::abs (delta - dragBeatOffset) < 1e-9)
            return;
        dragBeatOffset = delta;
        for (const auto& o : dragOrigins)
            if (auto* n = score::noteAt (song, { o.track, o.note }))
                n->len = std::max (o.length + delta, grid);
        changed = true;
    }
    else
    {
        const int off = score::dragPitchOffset (e.position.y - dragStart.y, staffSpace);
        const bool alt = e.mods.isAltDown();
        // Diatonic and chromatic steps each remember their own last offset. With Alt the offset is
        // in semitones and held to 0-127, so pitch 126 moved by 3 gives 127; without it the note
        // steps along scoreKey. Drum notes keep their pitch but can still move in time.
        int& last = alt ? dragChromaticSteps : dragPitchSteps;
        if (off != last)
        {
            for (const auto& o : dragOrigins)
                if (auto* n = score::noteAt (song, { o.track, o.note }); n != nullptr && ! score::isDrumTrack (song, o.track))
                    n->pitch = alt ? juce::jlimit (0, 127, o.pitch + off) : score::stepDiatonic (o.pitch, off, scoreKey);
            last = off;
            // Only the grabbed note sounds, and only when the pitch step changes, so dragging a
            // chord doesn't play every note on every event.
            if (const auto* a = score::noteAt (song, dragAnchorNote))
                auditionNote (dragAnchorNote.track, a->pitch, (float) a->vel);
            changed = true;
        }
        if (std::abs (delta - dragBeatOffset) > 1e-9)
        {
            for (const auto& o : dragOrigins)
                if (auto* n = score::noteAt (song, { o.track, o.note }))
                    n->start = std::max (0.0, o.start + delta);
            dragBeatOffset = delta;
            changed = true;
        }
    }
    if (changed)
    {
        layoutDirty = true;
        repaint();
    }
}

void ScorePage::mouseDrag (const juce::MouseEvent& e)
{
    if (takeOnStand)
        return;
    if (marqueeActive)
    {
        dragCurrent = e.position;
        // Both corners are in component coordinates, so scrollY is added once to bring the
        // rectangle to the page coordinates of the heads.
        const juce::Rectangle<float> r (std::min (dragStart.x, dragCurrent.x), (float) scrollY + std::min (dragStart.y, dragCurrent.y),
                                        std::abs (dragCurrent.x - dragStart.x), std::abs (dragCurrent.y - dragStart.y));
        // Rebuilt from nothing on each move, so heads that the rectangle leaves again drop out.
        selection.clear();
        // An overlap is enough; a head need not lie fully inside. A rectangle without width or
        // height, as in a perfectly level drag, selects nothing.
        for (const auto& h : noteHeadHits)
            if (r.getWidth() > 0 && r.getHeight() > 0 && h.box.getWidth() > 0 && h.box.getHeight() > 0 && h.box.getX() < r.getRight()
                && h.box.getY() < r.getBottom() && r.getX() < h.box.getRight() && r.getY() < h.box.getBottom())
                selection[noteRefKey ({ h.track, h.note })] = { h.track, h.note };
        publishSelection();
        repaint();
        return;
    }
    if (noteDragActive)
        dragNotes (e);
}

void ScorePage::mouseUp (const juce::MouseEvent& e)
{
    // Done before the branches below, so the previewed note is released whichever way the gesture
    // ends.
    if (previewSounding)
    {
        previewSounding = false;
        if (auditionNoteOff)
            auditionNoteOff();
    }
    if (marqueeActive)
    {
        // Measured before resetDrag, which sets dragStart to zero.
        const int distance = juce::roundToInt (e.position.getDistanceFrom (dragStart));
        resetDrag();
        if (distance <= 3)
        {
            const auto t = insertTargetAt ({ e.position.x, e.position.y + (float) scrollY });
            // A marquee that hardly moved is a click and seeks to the nearest quarter of a beat:
            // 2.4 becomes 9.6, rounds to 10 and gives 2.5.
            if (t.valid && onSeek)
                onSeek (std::max (0.0, std::round (4.0 * t.exactBeat) / 4.0));
        }
        repaint();
        return;
    }
    // Read before resetDrag clears both flags. A press that never passed the drag threshold
    // doesn't count as an edit.
    const bool moved = noteDragActive && noteDragMoved;
    resetDrag();
    if (moved)
        edited();
}

void ScorePage::mouseMove (const juce::MouseEvent& e)
{
    lastMousePos = e.position;
    const juce::Point<float> pt (e.position.x, e.position.y + (float) scrollY);
    // The chart hides the notation: no head under the mouse, no ghost note.
    const bool band = ! chartMode && e.position.y > 33.0f && e.position.y < (float) getHeight() - 22.0f;
    juce::String key;
    NoteRef ref;
    InsertTarget target;
    const int head = band ? headAt (pt) : -1;
    if (head >= 0)
    {
        ref = { noteHeadHits[(size_t) head].track, noteHeadHits[(size_t) head].note };
        key = noteRefKey (ref);
    }
    else if (band && ! takeOnStand && ! stepMode && ! helpCardOpen)
        target = insertTargetAt (pt);
    // Must be worked out before the members are overwritten below. It catches entering or leaving
    // a head or a target; while a target is valid, every move repaints anyway.
    const bool changed = key != hoverNoteKey || target.valid != insertTarget.valid
                         || (target.valid
                             && (target.line != insertTarget.line || target.staff != insertTarget.staff
                                 || std::abs (target.beat - insertTarget.beat) > 1e-9));
    hoverNoteKey = key;
    hoveredNote = ref;
    insertTarget = target;
    if (changed || target.valid)
        repaint();
}

void ScorePage::mouseExit (const juce::MouseEvent&)
{
    // Repaints only if there was a hover or ghost note to remove.
    if (hoverNoteKey.isNotEmpty() || insertTarget.valid)
    {
        hoverNoteKey.clear();
        hoveredNote = {};
        insertTarget = {};
        repaint();
    }
}

//==============================================================================
bool ScorePage::ctrlKey (const juce::KeyPress& key)
{
    // Returns false for a key it doesn't know, and keyPressed then goes on to arrowKey; that is
    // how Ctrl with an arrow gets through.
    const auto ch = juce::CharacterFunctions::toLowerCase (key.getTextCharacter());
    const int code = key.getKeyCode();
    // With Ctrl held the text character may not be the plain letter, so the key code is accepted
    // in either case too.
    auto is = [&] (char c) { return code == c || code == juce::CharacterFunctions::toUpperCase ((juce::juce_wchar) c) || ch == c; };
    if (ch == '.' || code == '.')
        insertDotted = ! insertDotted;
    else if (is ('t'))
        insertTriplet = ! insertTriplet;
    else if (is ('a'))
        selectAllNotes();
    else if (is ('c'))
        copySelection();
    else if (is ('d'))
    {
        if (! selection.empty())
        {
            // Duplicating goes through the clipboard and replaces what it held. The copy lands
            // right after the original: start 4 and span 2 paste at beat 6.
            copySelection();
            if (! noteClipboard.empty())
                pasteAt (clipboardStart + clipboardSpan);
        }
    }
    else if (is ('v'))
    {
        if (! noteClipboard.empty())
        {
            // Step mode pastes at its cursor, otherwise the playhead decides. A negative playhead,
            // or no callback to ask, falls back to where the notes were copied from.
            double p = stepMode ? stepCursorBeat : (getPlayheadBeat ? getPlayheadBeat() : -1.0);
            if (! stepMode && p < 0.0)
                p = clipboardStart;
            const double grid = insertLengthBeats();
            // Rounds to the nearest grid step, which must not be zero: 2.3 on a grid of 0.5 gives
            // 2.5.
            pasteAt (std::max (0.0, std::round (p / grid) * grid));
        }
    }
    else if (is ('x'))
    {
        // The copy has to come first, since it reads the notes that are about to go.
        copySelection();
        deleteSelectedNotes();
    }
    else
        return false;
    repaint();
    return true;
}

// The last stop of keyPressed. Any other key, or an arrow with nothing selected, returns false and
// stays free for others to handle.
bool ScorePage::arrowKey (const juce::KeyPress& key)
{
    const int code = key.getKeyCode();
    score::Arrow arrow;
    if (code == juce::KeyPress::upKey)
        arrow = score::Arrow::up;
    else if (code == juce::KeyPress::downKey)
        arrow = score::Arrow::down;
    else if (code == juce::KeyPress::leftKey)
        arrow = score::Arrow::left;
    else if (code == juce::KeyPress::rightKey)
        arrow = score::Arrow::right;
    else
        return false;
    if (selection.empty())
        return false;
    // Runs before arrowEdit so that the callback still sees the unchanged song.
    if (onBeforeEdit)
        onBeforeEdit();
    const auto& m = key.getModifiers();
    if (song != nullptr)
    {
        const auto sounded = score::arrowEdit (*song, selection, arrow, m.isShiftDown(), ctrlHeld (m), m.isAltDown(), insertLengthBeats(), scoreKey);
        if (const auto* n = score::noteAt (song, sounded))
        {
            auditionNote (sounded.track, n->pitch, (float) n->vel);
            // No mouse release follows a key press to stop the preview, so its end is scheduled
            // here.
            releasePreviewLater (180);
        }
    }
    edited();
    return true;
}

// The order of the tests decides what a key means. Step mode comes before the delete branch, so
// Backspace there steps the cursor back even when notes are selected.
bool ScorePage::keyPressed (const juce::KeyPress& key)
{
    const auto ch = key.getTextCharacter();
    const auto lower = juce::CharacterFunctions::toLowerCase (ch);
    const auto& m = key.getModifiers();
    const bool plain = ! m.isShiftDown() && ! ctrlHeld (m) && ! m.isAltDown();
    const int code = key.getKeyCode();
    if (ch == '?')
    {
        helpCardOpen = ! helpCardOpen;
        repaint();
        return true;
    }
    // While the card is open any key just closes it and is used up, so it can't edit notes hidden
    // behind it.
    if (helpCardOpen)
    {
        helpCardOpen = false;
        repaint();
        return true;
    }
    // Each press undoes one layer: step mode, then the selection, then the staff focus. With
    // nothing left the key is passed on.
    if (code == juce::KeyPress::escapeKey && plain)
    {
        if (stepMode)
            stepMode = false;
        else if (! selection.empty())
        {
            selection.clear();
            publishSelection();
        }
        else if (focusStaff != -2)
        {
            focusStaff = -2;
            composeScopeTrack = -1;
            layoutDirty = true;
        }
        else
            return false;
        repaint();
        return true;
    }
    // A take blocks all the keys below; help and Escape above still work.
    if (takeOnStand)
        return false;
    if (lower == 'n' && ! ctrlHeld (m))
    {
        if (stepMode)
        {
            stepMode = false;
            repaint();
        }
        else
            startStepMode();
        return true;
    }
    // Ctrl is excluded so that Ctrl with A, C or D reaches ctrlKey rather than entering a note.
    if (stepMode && ! ctrlHeld (m))
    {
        if (lower >= 'a' && lower <= 'g')
        {
            stepInsertLetter ((int) (lower - 'a'));
            return true;
        }
        const bool back = code == juce::KeyPress::backspaceKey && plain;
        if (lower == 'r' || back)
        {
            const double grid = insertLengthBeats();
            // A rest and a step back move only the cursor; no note is added or removed. On a grid
            // of 0.5, stepping back from 0.25 stops at 0.
            stepCursorBeat = back ? std::max (0.0, stepCursorBeat - grid) : stepCursorBeat + grid;
            scrollToBeat (stepCursorBeat);
            repaint();
            return true;
        }
    }
    if (ctrlHeld (m) && ctrlKey (key))
        return true;
    if (! ctrlHeld (m))
    {
        if (ch >= '1' && ch <= '6')
        {
            constexpr int lengths[6] { 1, 2, 4, 8, 16, 32 };
            // insertLength holds the denominator of the note value: key 4 picks lengths[3], which
            // is 8, an eighth.
            insertLength = lengths[ch - '1'];
            repaint();
            return true;
        }
        if (ch == '.' || lower == 't')
        {
            (ch == '.' ? insertDotted : insertTriplet) = ! (ch == '.' ? insertDotted : insertTriplet);
            repaint();
            return true;
        }
    }
    if ((code == juce::KeyPress::deleteKey || code == juce::KeyPress::backspaceKey) && plain && ! selection.empty())
    {
        deleteSelectedNotes();
        return true;
    }
    return arrowKey (key);
}
} // namespace mivodaw

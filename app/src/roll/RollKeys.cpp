// The roll's keys and wheel: which key does what in the roll's state, the
// small edits the keys make themselves (select all, copy, paste, duplicate,
// nudge, transpose, delete, zoom to fit, follow), and the wheel (scroll,
// zoom, row size, and with alt a velocity burst over the selection).
#include "roll/RollModel.h"
#include "song/NotesClipboard.h"
#include "studio/Clipboard.h"
#include "theme/UiClock.h"
#include <algorithm>
#include <cmath>

namespace mivodaw::roll
{

// Turns a key press or a wheel event into an edit of the bound track's notes or a change of the
// view. A key passes from handleKey to decideKey, which only names an action and changes nothing,
// and handleKey then runs it. The note edits here ask mayBeginEdit before their first change,
// alter the vector in place, then call notesChanged and repaint; a refusal leaves the notes as
// they were. Selected indexes are compared with the note count before use, since the selection may
// outlast the notes it names. The wheel and zoomToFit share scrollBeat, zoom and scrollY, with
// zoomedByKey telling whether a saved view is waiting to be restored.
RollModel::KeyAction RollModel::decideKey (const juce::KeyPress& key) const
{
    using A = KeyAction;
    if (song == nullptr || trackIndex < 0 || readOnly)
        return A::none;
    const auto mods = key.getModifiers();
    const bool shift = mods.isShiftDown();
    const bool hasSelection = ! selection.empty();
    if (mods.isCtrlDown() || mods.isCommandDown())
    {
        // The key code is read here, not the text character, which may be a control code while
        // ctrl is held.
        const int code = key.getKeyCode();
        const auto upper = (int) juce::CharacterFunctions::toUpperCase ((juce::juce_wchar) code);
        const std::vector<SongNote>* clip = sharedClipboard != nullptr ? sharedClipboard : &ownClipboard;
        switch (upper)
        {
            case 'I': return A::invert;
            case 'B': return A::repeat;
            case 'A': return A::selectAll;
            case 'C': return A::copy;
            case 'L': return A::legato;
            case 'V':
                if (! clip->empty() || sharedClipboard != nullptr)
                    return A::paste; // the desktop's text may still fill it
                break;
            case 'D':
                if (hasSelection)
                    return A::duplicate;
                break;
            default: break;
        }
    }
    else
    {
        // Lower-casing makes Q and q the same case, so shift is read from the modifiers alone. The
        // key code stands in when the press carries no text.
        const auto typed = juce::CharacterFunctions::toLowerCase (key.getTextCharacter() != 0 ? key.getTextCharacter()
                                                                                              : (juce::juce_wchar) key.getKeyCode());
        switch (typed)
        {
            case 'q': return shift ? A::quantizeHalf : A::quantize;
            case 'h': return A::humanize;
            case 'p':
                if (! hasSelection)
                    return A::none;
                return shift ? A::detach : A::matchPattern;
            case 'z': return shift ? A::zoomSong : A::zoomFit;
            case 'f': return A::follow;
            default: break;
        }
    }
    // Keys unmatched in either branch arrive here, so ctrl with an arrow still nudges or
    // transposes. Without a selection they stay unconsumed.
    if (! hasSelection)
        return A::none;
    const int code = key.getKeyCode();
    if (code == juce::KeyPress::leftKey || code == juce::KeyPress::rightKey)
        return A::nudge;
    if (code == juce::KeyPress::upKey || code == juce::KeyPress::downKey)
        return A::transpose;
    if (code == juce::KeyPress::deleteKey || code == juce::KeyPress::backspaceKey)
        return A::remove;
    if (code == juce::KeyPress::escapeKey)
        return A::deselect;
    return A::none;
}

// The owner's onKeyPress hook sees the key first and can consume it even on a read-only or unbound
// roll, because decideKey's guards run only afterwards.
bool RollModel::handleKey (const juce::KeyPress& key)
{
    using A = KeyAction;
    if (onKeyPress && onKeyPress (key))
        return true;
    const bool shift = key.getModifiers().isShiftDown();
    const int code = key.getKeyCode();
    switch (decideKey (key))
    {
        case A::none:
        case A::hooked: return false;
        case A::invert: invertSelection(); break;
        case A::repeat: repeatRight(); break;
        case A::selectAll: selectAllNotes(); break;
        case A::copy: copyNotes(); break;
        // decideKey offers paste whenever a shared clipboard exists, even an empty one, so only
        // pasteNotes can tell whether the key was used.
        case A::paste: return pasteNotes();
        case A::duplicate: duplicateNotes(); break;
        case A::legato: legato(); break;
        case A::quantize: quantizeNotes (1.0); break;
        case A::quantizeHalf: quantizeNotes (0.5); break;
        case A::humanize: humanizeNotes(); break;
        case A::matchPattern:
            matchPattern();
            repaintArea ({});
            break;
        case A::detach:
            if (detachSelection() > 0)
                notesChanged();
            repaintArea ({});
            break;
        case A::zoomFit: zoomToFit (false); break;
        case A::zoomSong: zoomToFit (true); break;
        case A::follow:
            follow = ! follow;
            // Scrolling or zooming during playback suspends following; toggling follow in either
            // direction lifts that suspension.
            followSuspended = false;
            repaintArea ({});
            break;
        case A::nudge: nudgeNotes (code == juce::KeyPress::rightKey, shift); break;
        case A::transpose:
            transposeNotes ((code == juce::KeyPress::upKey ? 1 : -1) * (shift ? 12 : 1));
            break;
        case A::remove: deleteSelectedNotes(); break;
        case A::deselect:
            selection.clear();
            activeNote = -1;
            repaintArea ({});
            break;
    }
    return true;
}

void RollModel::publishClipboard()
{
    if (sharedClipboard != nullptr)
        studio::clipboard().copy (blockClipboardText (*sharedClipboard, {}));
}

std::vector<SongNote> RollModel::readClipboardText() const { return parseNotesClipboard (studio::clipboard().text()); }

//==============================================================================
void RollModel::selectAllNotes()
{
    selection.clear();
    if (const auto* n = notes())
        for (std::size_t i = 0; i < n->size(); ++i)
            selection.insert (selection.end(), i);
    repaintArea ({});
}

void RollModel::copyNotes()
{
    auto& clip = sharedClipboard != nullptr ? *sharedClipboard : ownClipboard;
    clip.clear();
    if (const auto* n = notes(); n != nullptr && ! selection.empty())
    {
        // Starts are stored relative to the earliest selected note, so notes at 5 and 6.5 are kept
        // as 0 and 1.5 and paste only has to add its target beat.
        double earliest = 1e9;
        for (const auto i : selection)
            if (i < n->size())
                earliest = std::min (earliest, (*n)[i].start);
        for (const auto i : selection)
            if (i < n->size())
            {
                auto copy = (*n)[i];
                copy.start -= earliest;
                clip.push_back (std::move (copy));
            }
    }
    publishClipboard();
    if (onNotesCopied)
        onNotesCopied();
    repaintArea ({});
}

bool RollModel::pasteNotes()
{
    auto* n = notes();
    if (n == nullptr)
        return false;
    if (sharedClipboard != nullptr)
    {
        // Text on the desktop's clipboard wins over the shared notes when it parses to different
        // ones, which lets a copy made elsewhere be pasted. Text without notes leaves the shared
        // clipboard alone. This happens before the edit is asked for, so a refused paste may still
        // have updated the clipboard.
        auto parsed = readClipboardText();
        if (! parsed.empty() && ! sameNotes (parsed, *sharedClipboard))
        {
            *sharedClipboard = std::move (parsed);
            if (onNotesCopied)
                onNotesCopied();
        }
    }
    const auto& source = sharedClipboard != nullptr ? *sharedClipboard : ownClipboard;
    if (source.empty())
        return false;
    // Paste snaps to a quarter beat at the finest, even with a finer grid or none. With a grid of
    // 0.5 and the playhead at 5.3, 10.6 steps round to 11 and the paste lands at 5.5.
    const double g = grid >= 0.25 ? grid : 0.25;
    // std::round takes halves away from zero, as the grid snaps do.
    const double at = std::round ((playheadBeat >= 0 ? playheadBeat : scrollBeat) / g) * g;
    const double last = operationLength() - shortestNote;
    if (! mayBeginEdit())
        return true; // the paste was the roll's, refused
    selection.clear();
    const auto copies = source; // the source may be the track's own clipboard
    for (auto copy : copies)
    {
        const double s = at + copy.start;
        // Late notes are pulled back, not dropped: in a 16-beat song last is 15.95, so notes aimed
        // at 17 and 18 both start at 15.95. The outer max covers a song shorter than shortestNote,
        // where last is negative.
        copy.start = s < 0 ? 0.0 : (s > last ? std::max (0.0, last) : s);
        selection.insert (selection.end(), n->size());
        n->push_back (std::move (copy));
    }
    notesChanged();
    repaintArea ({});
    return true;
}

void RollModel::duplicateNotes()
{
    auto* n = notes();
    if (n == nullptr)
        return;
    double lo = 1e9, hi = 0;
    for (const auto i : selection)
        if (i < n->size())
        {
            lo = std::min (lo, (*n)[i].start);
            hi = std::max (hi, (*n)[i].start + (*n)[i].len);
        }
    double shift = hi - lo;
    if (grid > 0)
    {
        // With a grid on, the copies move by whole beats, or by whole grid steps when those are
        // longer: a selection from 0 to 3.5 on a 0.25 grid moves by 4. Without a grid they follow
        // directly after the selection's end.
        const double u = grid >= 1 ? grid : 1.0;
        shift = std::ceil ((hi - lo) / u) * u;
    }
    const double length = operationLength();
    std::vector<SongNote> copies;
    // Unlike paste, a copy that would start at or past the song's end is left out. The copies are
    // gathered before the selection is cleared, because this loop still reads it.
    for (const auto i : selection)
        if (i < n->size() && (*n)[i].start + shift < length)
        {
            auto copy = (*n)[i];
            copy.start += shift;
            copies.push_back (std::move (copy));
        }
    if (! copies.empty() && ! mayBeginEdit())
        return;
    selection.clear();
    for (auto& copy : copies)
    {
        // The index is taken before push_back, when the size is exactly where the new note will
        // go, so the copies end up selected.
        selection.insert (selection.end(), n->size());
        n->push_back (std::move (copy));
    }
    notesChanged();
    repaintArea ({});
}

void RollModel::nudgeNotes (bool right, bool fine)
{
    auto* n = notes();
    if (n == nullptr)
        return;
    if (! mayBeginEdit())
        return;
    // The step is added without snapping, so a note that sits off the grid keeps its offset from
    // it.
    const double step = fine ? 0.0625 : (grid > 0 ? grid : 0.25);
    const double last = std::max (0.0, operationLength() - shortestNote);
    // Each note is limited on its own, so a group pushed against either end of the song closes up
    // instead of stopping as a block.
    for (const auto i : selection)
        if (i < n->size())
            (*n)[i].start = juce::jlimit (0.0, last, (*n)[i].start + (right ? step : -step));
    notesChanged();
    repaintArea ({});
}

void RollModel::transposeNotes (int delta)
{
    auto* n = notes();
    if (n == nullptr)
        return;
    if (! mayBeginEdit())
        return;
    int lowest = 127, highest = 0;
    for (const auto i : selection)
        if (i < n->size())
        {
            auto& p = (*n)[i].pitch;
            // Pitches are limited one by one: raising 120 and 124 by 12 puts both on 127, and
            // transposing down again does not restore the interval.
            p = juce::jlimit (0, 127, p + delta);
            lowest = std::min (lowest, p);
            highest = std::max (highest, p);
        }
    if (highest >= lowest)
    {
        // In SCALE FOLD the rows depend on the notes, so they are refreshed after a transpose
        // whether or not the pitches are still in view.
        if (scaleMode == 2)
            refreshNotes();
        if (compact || drumMode)
        {
            // Rows run from the highest pitch down, so front and back bound what is shown. The
            // rebuild is skipped while the moved notes stay between them.
            if (rows.empty() || rows.front() < highest || rows.back() > lowest)
                refreshNotes();
        }
        else
            revealPitches (lowest, highest);
    }
    notesChanged();
    repaintArea ({});
}

void RollModel::deleteSelectedNotes()
{
    auto* n = notes();
    if (n == nullptr)
        return;
    if (! mayBeginEdit())
        return;
    // One sweep in place of erasing one by one from the top down: the same
    // notes stay, in the same order.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < n->size(); ++i)
        if (selection.count (i) == 0)
            (*n)[kept++] = std::move ((*n)[i]);
    n->resize (kept);
    // The notes that stay have moved down, so the old indexes would now name other notes or none.
    selection.clear();
    activeNote = -1;
    notesChanged();
    repaintArea ({});
}

// The target is the selection, else the highlighted region, else the whole song; wholeSong goes
// straight to the last. Without wholeSong the key is a toggle: a second press returns to the view
// saved by the first.
void RollModel::zoomToFit (bool wholeSong)
{
    const int w = noteArea().getWidth();
    if (w <= 39)
        return;
    // Otherwise following the playhead could scroll away from the fitted view.
    if (playheadBeat >= 0)
        followSuspended = true;
    const auto* n = notes();
    double lo = 0, hi = 0;
    int lowPitch = 127, highPitch = 0;
    bool target = false, fromSelection = false;
    if (! wholeSong)
    {
        if (zoomedByKey)
        {
            scrollBeat = savedView.scrollBeat;
            zoom = savedView.pixelsPerBeat;
            scrollY = savedView.scrollY;
            zoomedByKey = false;
            updateScrollRange();
            clampVerticalScroll();
            repaintArea ({});
            return;
        }
        if (n != nullptr && ! selection.empty())
        {
            double a = 1e18, b = -1e18;
            for (const auto i : selection)
                if (i < n->size())
                {
                    a = std::min (a, (*n)[i].start);
                    b = std::max (b, (*n)[i].start + (*n)[i].len);
                    lowPitch = std::min (lowPitch, (*n)[i].pitch);
                    highPitch = std::max (highPitch, (*n)[i].pitch);
                }
            // The pitches count even when the selected notes span no time. The rows are then still
            // revealed, while the region or the song sets the horizontal range.
            fromSelection = lowPitch <= highPitch;
            if (b > a)
            {
                lo = a;
                hi = b;
                target = true;
            }
        }
        if (! target && regionEnd > regionStart)
        {
            lo = regionStart;
            hi = regionEnd;
            target = true;
        }
    }
    const auto fit = [this, w] (double a, double b)
    {
        // The view is saved before zoom and scrollBeat change. It holds the scale in force, since
        // zoom itself may be 0 for automatic; going back therefore sets a fixed zoom.
        savedView = { scrollBeat, pixelsPerBeat(), scrollY };
        const double span = b - a;
        // A margin of 6% goes on each side. For beats 8 to 12 in 896 pixels, 4.48 beats are shown,
        // so zoom is 200 and scrollBeat 7.76. Spans of 0.25 or less use the figures for 0.25,
        // which keeps the division from blowing up on tiny notes.
        const double margin = span > 0.25 ? 0.06 * span : 0.015;
        const double shown = span > 0.25 ? 1.12 * span : 0.28;
        zoom = juce::jlimit (0.02, 240.0, w / shown);
        scrollBeat = std::max (0.0, a - margin);
    };
    if (target)
        fit (lo, hi);
    else
    {
        const double length = operationLength();
        if (length > 4)
            fit (0, length);
        else
        {
            savedView = { scrollBeat, pixelsPerBeat(), scrollY };
            // Songs of up to 4 beats are shown as if they were 4 long, with the usual 12% added:
            // 4.48 beats.
            zoom = juce::jlimit (0.02, 240.0, w / 4.48);
            scrollBeat = 0;
        }
    }
    updateScrollRange();
    if (! wholeSong && fromSelection && ! compact && ! drumMode)
        revealPitches (lowPitch, highPitch);
    // After a whole-song fit nothing is waiting to be restored, so the next plain press fits
    // afresh.
    zoomedByKey = ! wholeSong;
    repaintArea ({});
}

//==============================================================================
void RollModel::wheel (juce::Point<int> at, double deltaX, double deltaY, bool shift, bool ctrl, bool alt)
{
    // A sideways movement counts only when there is no vertical one, with its sign turned. A
    // positive d zooms in, raises velocities or scrolls towards the start.
    const double d = deltaY != 0 ? deltaY : -deltaX;
    if (d == 0)
        return;
    const double f = d > 0 ? 1.18 : 1.0 / 1.18;
    const auto area = noteArea();
    if (alt && ! readOnly && ! selection.empty() && boundTrack() != nullptr && area.contains (at))
        return velWheelNotch (d > 0 ? 1 : -1, shift, at);
    // A wheel scroll or zoom makes the view the user's own, so the saved one is given up. The
    // velocity burst has already returned and leaves it in place.
    zoomedByKey = false;
    if (ctrl && shift)
    {
        if (compact || drumMode)
            return;
        const double y = at.y - area.getY();
        const double old = rowHeight();
        rowZoom = juce::jlimit (6.0, 40.0, rowZoom * f);
        // Keeps the row under the pointer in place: with y at 100, scrollY at 40 and rows growing
        // from 14 to 16.52, the pointer is on row 10 and scrollY becomes 65.2.
        scrollY = (y + scrollY) / old * rowHeight() - y;
        clampVerticalScroll();
        repaintArea ({});
        return;
    }
    if (ctrl)
    {
        const double p = pixelsPerBeat();
        const double b = (at.x - area.getX()) / p + scrollBeat;
        zoom = juce::jlimit (0.02, 240.0, p * f);
        const double p2 = pixelsPerBeat();
        // Keeps the beat under the pointer in place: 200 pixels in at 100 per beat from beat 4 is
        // beat 6, and at 118 per beat the view then starts near 4.31. The scale is read again
        // after the change because the limits may have cut the step short.
        scrollBeat = b - p / std::max (p2, 0.02) * (b - scrollBeat);
        updateScrollRange();
        repaintArea ({});
        return;
    }
    const double rowsTall = (double) rows.size() * juce::jlimit (6.0, 40.0, rowZoom);
    // Rows scroll only in the piano layout, when they are too tall for the view and the movement
    // is mainly vertical. Otherwise the wheel moves through time.
    if (! shift && ! compact && ! drumMode && rowsTall > viewHeight - 64 && std::abs (deltaY) >= std::abs (deltaX))
    {
        scrollY -= area.getHeight() * deltaY * 0.15;
        clampVerticalScroll();
        repaintArea ({});
        return;
    }
    if (playheadBeat >= 0)
        followSuspended = true;
    const double w = area.getWidth();
    const double length = song != nullptr ? operationLength() : 16.0;
    // Works out the scale so that a full unit of d moves a quarter of the visible beats. With
    // automatic zoom, 800 pixels and 128 beats, r is 12.5, 64 beats are visible and a d of 0.5
    // scrolls 8. A set zoom counts only when it is larger than the scale that fits the whole song.
    double r = std::max (w / std::max (length, 1e-9), 0.01);
    if (zoom > 0)
        r = std::max (zoom, r);
    else if (length > 64)
        r = w / 64;
    scrollBeat -= w / r * d * 0.25;
    updateScrollRange();
    repaintArea ({});
}

void RollModel::velWheelNotch (int direction, bool fine, juce::Point<int> at)
{
    auto* n = notes();
    if (n == nullptr)
        return;
    const auto now = theme::nowMs();
    // Notches at most 400 ms apart form one burst, which asks for the edit once and keeps the
    // velocities it began with. The unsigned difference stays right when the millisecond counter
    // wraps.
    if (wheelBase.empty() || (juce::uint32) (now - wheelTime) > 400)
    {
        if (! mayBeginEdit())
            return;
        wheelBase.clear();
        for (const auto i : selection)
            if (i < n->size())
                wheelBase[i] = (*n)[i].vel;
        wheelFactor = 1.0;
    }
    wheelTime = now;
    const double s = fine ? (direction > 0 ? 1.01 : 1.0 / 1.01) : (direction > 0 ? 1.05 : 1.0 / 1.05);
    // 20 and 0.05 are just enough to take a velocity from 0.05 to 1 or back.
    wheelFactor = juce::jlimit (0.05, 20.0, wheelFactor * s);
    if (wheelBase.empty())
        return;
    double lowest = 1, highest = 0;
    for (const auto& [i, base] : wheelBase)
    {
        if (i >= n->size())
            continue;
        // Scaling the starting velocity by the total factor, not the current one by each notch,
        // keeps the balance between notes: 0.9 and 0.5 at x1.2 give 1.0 and 0.6, and winding back
        // to x1.0 restores both.
        const double v = juce::jlimit (0.05, 1.0, base * wheelFactor);
        (*n)[i].vel = v;
        lowest = std::min (lowest, v);
        highest = std::max (highest, v);
    }
    // The starting values still hold here only if no remembered index names a note any more, so
    // there is nothing to report.
    if (lowest > highest)
        return;
    wheelMessage = "vel x" + juce::String (wheelFactor, 2) + "   " + juce::String ((int) std::lround (127 * lowest)) + "-"
                   + juce::String ((int) std::lround (127 * highest));
    wheelMessageAt = at;
    notesChanged();
    scheduleWheelMessageEnd();
    repaintArea ({});
}

void RollModel::wheelMessageTimeout()
{
    if (wheelMessage.isEmpty())
        return;
    // A newer notch has renewed wheelTime, so the readout stays up for the timeout which that
    // notch scheduled.
    if ((juce::uint32) (theme::nowMs() - wheelTime) < 400)
        return;
    wheelMessage.clear();
    repaintArea ({});
}
} // namespace mivodaw::roll

// The page's pointer, keys and note operations: thin handlers over the
// plain rules of score/NoteEditing.
#include "score/NoteEditing.h"
#include "score/ScorePage.h"
#include "score/Spelling.h"

namespace mivodaw
{
// One value serves as both the snap grid and the length of a new note, so clicked and stepped
// notes start and end on the same unit.
double ScorePage::insertLengthBeats() const { return score::insertBeats (insertLength, insertDotted, insertTriplet); }

// The note handlers call this last. It rebuilds nothing itself: it marks the layout stale and asks
// for a repaint, and paint() begins with updateLayout().
void ScorePage::edited()
{
    layoutDirty = true;
    if (onNotesEdited)
        onNotesEdited();
    repaint();
}

void ScorePage::auditionNote (int track, int pitch, float velocity)
{
    if (! auditionNoteOn)
        return;
    // auditionNoteOff takes no pitch, so the sounding preview must be ended before the next one
    // starts. This keeps the page to one preview at a time.
    if (previewSounding && auditionNoteOff)
        auditionNoteOff();
    auditionNoteOn (track, pitch, velocity);
    previewSounding = true;
}

void ScorePage::releasePreviewLater (int ms)
{
    // The page may be deleted before the delay runs out. The SafePointer then reads as null and
    // the callback does nothing.
    juce::Component::SafePointer<ScorePage> page (this);
    juce::Timer::callAfterDelay (ms, [page]
    {
        if (page == nullptr || ! page->previewSounding)
            return;
        // Once the flag is down, any other timer still pending returns early, so a preview gets
        // one note-off from here.
        page->previewSounding = false;
        if (page->auditionNoteOff)
            page->auditionNoteOff();
    });
}

void ScorePage::clearSelection()
{
    // The take on the stand keeps what the user marked on it, and a held
    // selection stays through the rebuilds an undo or redo brings.
    if (! takeOnStand && ! selectionHeld)
    {
        selection.clear();
        if (onSelectionChanged)
            onSelectionChanged ({});
    }
    // This runs even when the selection was kept, so callers can rely on a fresh layout either
    // way.
    layoutDirty = true;
    repaint();
}

//==============================================================================
InsertTarget ScorePage::insertTargetAt (juce::Point<float> pt) const
{
    // The search narrows from system to staff to bar to beat, and gives up with the target still
    // unfilled when a step finds nothing. The point is in page coordinates, with the scroll offset
    // already added, because it is compared with the laid-out positions directly.
    InsertTarget t;
    if (song == nullptr || staves.empty())
        return t;
    int sys = -1;
    for (int i = 0; i < (int) systems.size() && sys < 0; ++i)
        if (pt.y >= systems[(size_t) i].y - 14.0f && pt.y <= systems[(size_t) i].y + systems[(size_t) i].height + 14.0f)
            sys = i;
    if (sys < 0)
        return t;
    const auto& S = systems[(size_t) sys];
    int staff = -1;
    float best = 1e9f;
    // A negative top marks a staff that is not shown in this system. The others compete by
    // distance to their middle line, two staff spaces below the top one.
    for (int i = 0; i < (int) S.staffTops.size(); ++i)
        if (S.staffTops[(size_t) i] >= 0.0f)
        {
            const float d = std::abs (S.staffTops[(size_t) i] + 2.0f * staffSpace - pt.y);
            if (d < best)
                best = d, staff = i;
        }
    if (staff < 0 || staff >= (int) staves.size())
        return t;
    int bar = -1;
    for (int b = S.firstBar; b < S.firstBar + S.barCount && b < (int) measureLayouts.size() && bar < 0; ++b)
        if (pt.x >= measureLayouts[(size_t) b].x - 6.0f && pt.x <= measureLayouts[(size_t) b].right)
            bar = b;
    if (bar < 0)
        return t;
    const auto& M = measureLayouts[(size_t) bar];
    const double length = barLength (bar);
    double offset = 0.0;
    const int columns = (int) std::min (M.columnBeats.size(), M.columnX.size());
    for (int i = 0; i < columns; ++i)
    {
        // The click lies between this column (x E, beat G) and the next (x F, beat H). The last
        // column runs to one staff space before the barline and to the bar's full length.
        const double E = M.columnX[(size_t) i], G = M.columnBeats[(size_t) i];
        const bool last = i + 1 == columns;
        const double F = last ? M.right - staffSpace : M.columnX[(size_t) i + 1];
        const double H = last ? length : M.columnBeats[(size_t) i + 1];
        if (pt.x <= E)
        {
            offset = G;
            break;
        }
        if (pt.x < F)
        {
            // Beats are interpolated across the gap. With columns at x 100 and 140 holding beats 0
            // and 1, a click at 112 gives 0.3. A gap of one pixel or less skips the division.
            offset = F - E <= 1.0 ? G + (pt.x - E) : G + (H - G) * (pt.x - E) / (F - E);
            break;
        }
        // This holds only if no later column breaks out of the loop: a click past the last
        // column's span stays just inside the bar.
        offset = length - 1e-6;
    }
    const double start = barStart (bar);
    const double grid = insertLengthBeats();
    t.system = sys;
    t.staff = staff;
    t.bar = bar;
    t.exactBeat = start + offset;
    // Snapping counts from the bar's start, not from the song's. In a bar starting at beat 8 with
    // a grid of 0.5, an offset of 0.3 rounds to one step and gives 8.5, while exactBeat keeps 8.3.
    t.beat = std::max (0.0, start + std::round (offset / grid) * grid);
    // Positions count half staff spaces up from the bottom line at 0 to the top line at 8. With a
    // staff space of 8 and a top of 100, y 116 gives 8 - 16 / 4 = 4, the middle line.
    t.line = (int) std::round (8.0 - (pt.y - S.staffTops[(size_t) staff]) / (0.5 * staffSpace));
    const auto& st = staves[(size_t) staff];
    if (st.drum)
    {
        int chosen = -1, bestDistance = 1 << 30, position = 0;
        // On a drum staff the height picks a track, not a pitch: the member drawn nearest to the
        // pointer wins, and the earlier one wins a tie. The target then moves to that track's own
        // position.
        for (int member : st.tracks)
            if (juce::isPositiveAndBelow (member, (int) song->tracks.size()))
            {
                const int voice = drumVoiceOf (song->tracks[(size_t) member]);
                const int p = voice > 10 ? 9 : drumPlaceOf (voice).position;
                if (std::abs (p - t.line) < bestDistance)
                    bestDistance = std::abs (p - t.line), chosen = member, position = p;
            }
        if (chosen < 0)
            return {};
        const auto& tr = song->tracks[(size_t) chosen];
        t.track = chosen;
        t.line = position;
        // A drum track repeats the pitch of its first note, or takes 36 while it is empty.
        t.pitch = tr.notes.empty() ? 36 : tr.notes.front().pitch;
        t.label = tr.name;
    }
    else
    {
        t.pitch = juce::jlimit (0, 127, score::pitchOfStep (stepOfStaffPosition (t.line, st.clef), scoreKey.fifths));
        t.label = score::pitchName (t.pitch, scoreKey);
        t.track = st.track;
    }
    // A locked track still gets a filled-in target, but valid stays false, so callers must test it
    // before they insert.
    t.valid = juce::isPositiveAndBelow (t.track, (int) song->tracks.size()) && ! song->tracks[(size_t) t.track].locked;
    return t;
}

void ScorePage::insertAt (juce::Point<float> pt)
{
    const auto t = insertTargetAt (pt);
    if (! t.valid)
        return;
    if (onBeforeEdit)
        onBeforeEdit();
    // The callback above runs outside code that may change the song, so the index and the lock are
    // tested again before the track is touched.
    if (! juce::isPositiveAndBelow (t.track, (int) song->tracks.size()) || song->tracks[(size_t) t.track].locked)
        return;
    auto& notes = song->tracks[(size_t) t.track].notes;
    SongNote n;
    n.start = t.beat;
    n.len = insertLengthBeats();
    n.pitch = juce::jlimit (0, 127, t.pitch);
    n.vel = 0.85;
    notes.push_back (n);
    if (! score::isDrumTrack (song, t.track))
    {
        // A clicked note also primes step entry: the next typed letter goes to this track and
        // takes its octave from this pitch. Drum tracks are left out because step entry needs a
        // pitched staff.
        stepTrack = t.track;
        stepLastPitch = n.pitch;
    }
    // A NoteRef is an index into the track's notes, and the new note was appended, so it is the
    // last one.
    const NoteRef r { t.track, (int) notes.size() - 1 };
    selection = { { noteRefKey (r), r } };
    publishSelection();
    auditionNote (t.track, n.pitch, 0.85f);
    releasePreviewLater (220);
    edited();
}

//==============================================================================
void ScorePage::deleteSelectedNotes()
{
    if (selection.empty())
        return;
    if (onBeforeEdit)
        onBeforeEdit();
    if (song != nullptr)
        score::deleteNotes (*song, selection);
    // The remaining refs are indexes that the deletion may have shifted, so none are kept.
    selection.clear();
    publishSelection();
    edited();
}

void ScorePage::deleteNote (NoteRef r)
{
    if (onBeforeEdit)
        onBeforeEdit();
    if (song != nullptr)
        score::deleteNotes (*song, { { noteRefKey (r), r } });
    // The whole selection goes, not just this note, because refs to later notes in the track would
    // now point at their neighbours.
    selection.clear();
    publishSelection();
    edited();
}

void ScorePage::copySelection()
{
    if (song == nullptr || selection.empty())
        return;
    const auto c = score::copyNotes (*song, selection, insertLengthBeats());
    noteClipboard = c.notes;
    // An empty result replaces the clipboard but leaves the old start and span alone.
    if (! c.notes.empty())
    {
        clipboardStart = c.start;
        clipboardSpan = c.span;
    }
}

void ScorePage::pasteAt (double beat)
{
    if (song == nullptr || noteClipboard.empty())
        return;
    if (onBeforeEdit)
        onBeforeEdit();
    // The pasted notes become the selection, and the clipboard is kept, so the same notes can be
    // pasted again.
    selection = score::pasteNotes (*song, noteClipboard, beat);
    publishSelection();
    edited();
}

void ScorePage::selectAllNotes()
{
    if (song == nullptr)
        return;
    selection.clear();
    for (int s = 0; s < (int) staves.size(); ++s)
    {
        const auto& st = staves[(size_t) s];
        // A staff without a member list stands for its single track.
        const auto tracks = st.tracks.empty() ? std::vector<int> { st.track } : st.tracks;
        for (int t : tracks)
            if (juce::isPositiveAndBelow (t, (int) song->tracks.size()))
                for (int n = 0; n < (int) song->tracks[(size_t) t].notes.size(); ++n)
                    selection[noteRefKey ({ t, n })] = { t, n };
    }
    publishSelection();
    repaint();
}

void ScorePage::selectStaffNotes (int staff)
{
    if (song == nullptr || ! juce::isPositiveAndBelow (staff, (int) staves.size()))
        return;
    selection.clear();
    const auto& st = staves[(size_t) staff];
    const auto tracks = st.tracks.empty() ? std::vector<int> { st.track } : st.tracks;
    for (int t : tracks)
        if (juce::isPositiveAndBelow (t, (int) song->tracks.size()))
            for (int n = 0; n < (int) song->tracks[(size_t) t].notes.size(); ++n)
                selection[noteRefKey ({ t, n })] = { t, n };
    if (! st.drum && st.track >= 0)
        stepTrack = st.track;
    publishSelection();
    repaint();
}

void ScorePage::toggleStaffMuteSolo (int staff, bool mute)
{
    if (song == nullptr || ! juce::isPositiveAndBelow (staff, (int) staves.size()))
        return;
    const auto& st = staves[(size_t) staff];
    const auto tracks = st.tracks.empty() ? std::vector<int> { st.track } : st.tracks;
    // Both references are to callbacks that may be unset. Without the setter nothing happens;
    // without the query the staff is simply switched on.
    auto& set = mute ? setTrackMuted : setTrackSoloed;
    auto& is = mute ? isTrackMuted : isTrackSoloed;
    if (! set)
        return;
    bool on = true;
    if (is)
    {
        if (tracks.size() == 1)
            on = ! is (tracks.front());
        else
        {
            // For several tracks the two modes differ. With one of three muted, a mute click mutes
            // all three; with one of three soloed, a solo click clears all three.
            const bool all = std::all_of (tracks.begin(), tracks.end(), [&] (int t) { return is (t); });
            const bool any = std::any_of (tracks.begin(), tracks.end(), [&] (int t) { return is (t); });
            on = mute ? ! all : ! any;
        }
    }
    for (int t : tracks)
        if (t >= 0)
            set (t, on);
    repaint();
}

void ScorePage::scrollToBeat (double beat)
{
    if (systems.empty() || measureLayouts.empty())
        return;
    // With staves, the last bar that starts at or before the beat is chosen, and the small
    // tolerance keeps a beat on a barline in the bar it opens. Without staves the last bar is
    // used.
    int bar = staves.empty() ? barCount - 1 : 0;
    if (! staves.empty())
        for (int b = 0; b < barCount; ++b)
            if (barStart (b) <= beat + 1e-6)
                bar = b;
    bar = juce::jlimit (0, (int) measureLayouts.size() - 1, bar);
    const int sys = juce::jlimit (0, (int) systems.size() - 1, measureLayouts[(size_t) bar].system);
    const auto& S = systems[(size_t) sys];
    const double v = std::max (40, getHeight() - 56);
    if (S.y - scrollY < 40.0 || S.y + S.height - scrollY > getHeight() - 40.0)
    {
        // The system is placed a little below the top of the view. With a height of 756, v is 700,
        // so a system at y 1000 scrolls to 1000 - 34 - 154 = 812, within the page's limits.
        scrollY = juce::jlimit (0.0, std::max (0.0, totalHeight - 34.0 - v), S.y - 34.0 - 0.22 * v);
        setScrollRange();
    }
}

//==============================================================================
void ScorePage::startStepMode()
{
    if (song == nullptr)
        return;
    // The previous step track is kept while it exists and is pitched. Otherwise the first pitched
    // staff takes over, and without one step mode does not start.
    if (stepTrack < 0 || stepTrack >= (int) song->tracks.size() || score::isDrumTrack (song, stepTrack))
    {
        stepTrack = -1;
        for (const auto& st : staves)
            if (! st.drum && st.track >= 0 && stepTrack < 0)
                stepTrack = st.track;
        if (stepTrack < 0)
            return;
    }
    const double p = getPlayheadBeat ? getPlayheadBeat() : -1.0;
    const double grid = insertLengthBeats();
    stepMode = true;
    // The cursor starts at the playhead, rounded to the grid: 3.3 with a grid of 0.5 becomes 3.5.
    // No playhead means beat 0.
    stepCursorBeat = p >= 0.0 ? std::round (p / grid) * grid : 0.0;
    scrollToBeat (stepCursorBeat);
    repaint();
}

void ScorePage::stepInsertLetter (int letterIndex)
{
    if (! stepMode || stepTrack < 0)
        return;
    if (onBeforeEdit)
        onBeforeEdit();
    // The last pitch is the reference for the new one, so typed letters follow on from each other.
    // It is updated only once the note has really been added.
    const int pitch = score::stepLetterPitch (letterIndex, scoreKey.fifths, stepLastPitch);
    if (song == nullptr || stepTrack >= (int) song->tracks.size() || song->tracks[(size_t) stepTrack].locked)
        return;
    auto& notes = song->tracks[(size_t) stepTrack].notes;
    SongNote n;
    n.start = std::max (0.0, stepCursorBeat);
    n.len = insertLengthBeats();
    n.pitch = pitch;
    n.vel = 0.85;
    notes.push_back (n);
    stepLastPitch = pitch;
    // The cursor moves on by the length of the note just written, so consecutive letters join
    // without a gap.
    stepCursorBeat += insertLengthBeats();
    const NoteRef r { stepTrack, (int) notes.size() - 1 };
    selection = { { noteRefKey (r), r } };
    publishSelection();
    auditionNote (stepTrack, pitch, 0.85f);
    releasePreviewLater (200);
    scrollToBeat (stepCursorBeat);
    edited();
}
} // namespace mivodaw

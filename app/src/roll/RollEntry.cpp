// How notes enter the roll: a click on empty grid, the brush, the drum
// layout's step grid and its velocity drag, the velocity lanes, and the two
// transforms every placed note passes through: the pitch lock (to the scale
// or the chord in force) and the chord stamp.
#include "roll/RollModel.h"
#include <cmath>

namespace mivodaw::roll
{
namespace
{
// The start of the grid cell a beat lies in (floor, not the nearest line),
// kept inside the song with room for one cell.
double cellStart (double beat, double g, double songBeats)
{
    const double s = std::floor (beat / g) * g;
    // A cell longer than the song makes songBeats - g negative, which the outer max brings back to
    // 0. In a 16-beat song with g 1, beat 17.3 floors to 17 and lands on 15.
    return s < 0 ? 0.0 : std::max (0.0, std::min (s, songBeats - g));
}

// The intervals of the stamps 1..8 above the placed pitch.
const std::vector<int>& stampIntervals (int mode)
{
    // Entry 0 is empty so that a mode indexes the table directly. The table is static because the
    // function returns a reference into it.
    static const std::vector<int> table[] = { {}, { 4, 7 }, { 3, 7 }, { 4, 7, 10 }, { 3, 7, 10 }, { 4, 7, 11 }, { 2, 7 }, { 5, 7 }, { 4, 7, 14 } };
    return table[juce::jlimit (0, 8, mode)];
}

// The pitch itself when its pitch class is in the set, else the nearest one
// that is (the lower of two at the same distance, six at most); the pitch
// unchanged when none is.
template <typename InSet>
int nearestIn (int p, InSet inSet)
{
    // The range test comes first, so a candidate below 0 or above 127 is refused whatever its
    // pitch class, and inSet receives a value from 0 to 11.
    const auto ok = [&] (int q) { return juce::isPositiveAndBelow (q, 128) && inSet (((q % 12) + 12) % 12); };
    if (ok (p))
        return p;
    // Six steps each way reach all twelve pitch classes. p - d is tried first, which settles ties
    // downwards: with C, E and G in the set, 62 finds 60 before 64.
    for (int d = 1; d <= 6; ++d)
        for (const int q : { p - d, p + d })
            if (ok (q))
                return q;
    return p;
}
} // namespace

// The chord at the beat decides first. With no chord there, an empty mask or a negative beat, the
// chord lock falls back to the scale, even when scaleLock itself is off. An unknown scale leaves
// the pitch as it is.
int RollModel::lockPitch (int p, double b) const
{
    if (chordLock && b >= 0)
        if (const auto* chord = chordAt (b); chord != nullptr && (chord->pitchMask & 0xfff) != 0)
            return nearestIn (p, [mask = chord->pitchMask] (int pc) { return (mask >> pc) & 1; });
    if (chordLock || scaleLock)
        return scaleKnown ? nearestIn (p, [this] (int pc) { return scaleMask[(size_t) pc]; }) : p;
    return p;
}

// The caller has already pushed the placed note; this only appends more notes at the same start
// and selects them. The appends may move the list's storage, so a caller must reach its note by
// index afterwards, not through an earlier reference.
void RollModel::stampChord (int p, double s, double len)
{
    auto* list = notes();
    if (list == nullptr || stampMode <= 0)
        return;
    // Locking can fold an interval onto a pitch that is already there. Stamp 6 on 60 with a C-E-G
    // chord lock turns 62 into 60, the placed note itself, and this check drops it.
    const auto add = [&] (int pitch)
    {
        for (const auto& n : *list)
            if (n.pitch == pitch && std::abs (n.start - s) < 1e-4)
                return;
        list->push_back ({ s, len, pitch, 0.8, 1.0, {} });
        selection.insert (list->size() - 1);
    };
    if (stampMode <= 8)
    {
        for (const int interval : stampIntervals (stampMode))
            add (juce::jlimit (0, 127, lockPitch (p + interval, s)));
        return;
    }
    // The spine: the chord in force voiced below the note, its root as the bass.
    const auto* chord = chordAt (s);
    if (chord == nullptr || (chord->pitchMask & 0xfff) == 0)
        return;
    // The bass is the highest root lying at least seven semitones below the note. For p 72 and
    // root 0, top is 65, five semitones above a C, so bass is 60.
    const int root = ((chord->root % 12) + 12) % 12;
    const int top = p - 7;
    const int bass = top - (((top - root) % 12) + 12) % 12;
    if (juce::isPositiveAndBelow (bass, 128))
        add (bass);
    // The root counts as used from the start because the bass holds it. The placed note's own
    // pitch class is not marked, so the chord may repeat it lower down.
    std::array<bool, 12> used {};
    used[(size_t) root] = true;
    int met = 0;
    // Walks down from the note and takes up to three different chord tones above the bass. With p
    // 72 over C-E-G it adds 67 and 64, then stops at the bass, 60. The max with -1 ends the walk
    // at pitch 0 when the bass is negative.
    for (int q = p - 1; q > std::max (bass, -1) && met < 3; --q)
    {
        const int pc = ((q % 12) + 12) % 12;
        if (q > 127 || used[(size_t) pc] || ((chord->pitchMask >> pc) & 1) == 0)
            continue;
        used[(size_t) pc] = true;
        ++met;
        add (q);
    }
}

//==============================================================================
void RollModel::newNoteAt (const Pointer& ptr)
{
    auto* list = notes();
    if (list == nullptr || rows.empty())
        return;
    const int row = rowAtY (ptr.at.y);
    const double g = grid > 0 ? grid : 0.25;
    const double s = cellStart (xToBeat (ptr.at.x), g, songBeats());
    const int p = lockPitch (rows[(size_t) row], s);
    // Asked before the list or the selection is touched, so a refusal leaves both as they were.
    if (! mayBeginEdit())
        return;
    undoTaken = true;
    // The size before the push is the new note's index, so the selection and activeNote must be
    // set ahead of push_back.
    selection = { list->size() };
    activeNote = (int) list->size();
    list->push_back ({ s, g, p, 0.8, 1.0, {} });
    stampChord (p, s, g);
    if (! readOnly && juce::isPositiveAndBelow (p, 128))
        previewKey (p, 0.8);
    // With the key held the press starts a brush stroke: it records its cell so that brushStep
    // skips it, and only marks the edit. Otherwise the press becomes a drag of the placed note
    // alone; stamped notes are selected but get no drag origin.
    if (held ('b'))
    {
        dragMode = 6;
        edited = true;
        brushRow = row;
        brushBeat = s;
    }
    else
    {
        dragMode = 1;
        activeOrigin = (*list)[(size_t) activeNote];
        dragOrigins = { { (std::size_t) activeNote, activeOrigin } };
        notesChanged();
    }
    repaintArea ({});
}

void RollModel::brushStep (const Pointer& ptr)
{
    auto* list = notes();
    const auto area = noteArea();
    if (list == nullptr || rows.empty() || ptr.at.x < area.getX() || ptr.at.x >= area.getRight() || ptr.at.y < 0
        || ptr.at.y >= area.getBottom())
        return;
    const double g = grid > 0 ? grid : 0.25;
    const int row = rowAtY (ptr.at.y);
    const double s = cellStart (xToBeat (ptr.at.x), g, songBeats());
    // Neighbouring cells start a full g apart, so half a cell tells them apart despite rounding.
    // Movement inside the last cell adds nothing.
    if (row == brushRow && std::abs (s - brushBeat) < g / 2)
        return;
    brushRow = row;
    brushBeat = s;
    const int p = lockPitch (rows[(size_t) row], s);
    // The cell is already remembered here, so an occupied one is searched once per visit. With g
    // 0.25, a note of this pitch at 1.1 blocks the cell at 1.0, while one at 1.15 does not.
    for (const auto& n : *list)
        if (n.pitch == p && std::abs (n.start - s) < g / 2)
            return;
    if (! beforeEdit())
        return;
    list->push_back ({ s, g, p, 0.8, 1.0, {} });
    selection.insert (list->size() - 1);
    stampChord (p, s, g);
    if (! readOnly && juce::isPositiveAndBelow (p, 128))
        previewKey (p, 0.8);
    edited = true;
}

void RollModel::velocityLaneEdit (const Pointer& ptr)
{
    auto* list = notes();
    if (list == nullptr)
        return;
    const double b = xToBeat (ptr.at.x);
    int target = -1;
    // Notes starting 0.6 beats or more from the pointer are out of reach. The strict comparison
    // keeps the first of several notes with the same start, as in a chord.
    double best = 0.6;
    for (std::size_t i = 0; i < list->size(); ++i)
        if (const double d = std::abs ((*list)[i].start - b); d < best)
            best = d, target = (int) i;
    if (target < 0 || ! beforeEdit())
        return;
    const double L = compact ? 16.0 : 56.0;
    // Full velocity is L pixels above a line four pixels from the bottom. In a view 400 high with
    // L 56, y 368 gives 28 / 56, or 0.5.
    const double v = (viewHeight - 4 - ptr.at.y) / L;
    const double vel = v < 0.05 ? 0.05 : v > 1 ? 1.0 : std::round (100 * v) / 100;
    // Grabbing a selected note gives the whole selection one velocity; grabbing an unselected one
    // changes it alone. Indices past the list's end are skipped.
    if (selection.count ((std::size_t) target) > 0)
    {
        for (const auto i : selection)
            if (i < list->size())
                (*list)[i].vel = vel;
    }
    else
        (*list)[(size_t) target].vel = vel;
    activeNote = target;
    edited = true;
    repaintArea ({});
}

//==============================================================================
int RollModel::cellTrack (int row) const
{
    // Rows without a kitTracks entry belong to the bound track.
    return juce::isPositiveAndBelow (row, (int) kitTracks.size()) ? kitTracks[(size_t) row] : trackIndex;
}

int RollModel::findCellNote (int track, int pitch, double beat) const
{
    if (song == nullptr || ! juce::isPositiveAndBelow (track, (int) song->tracks.size()))
        return -1;
    const auto& list = song->tracks[(size_t) track].notes;
    // The note's start is rounded to the nearest quarter beat before comparing, so a loosely
    // played note still fills its cell: 1.1 counts as 1.0, but 1.13 counts as 1.25. The beat
    // passed in must itself be a quarter-beat multiple to match.
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].pitch == pitch && std::abs (std::round (4 * list[i].start) / 4 - beat) <= 1e-6)
            return (int) i;
    return -1;
}

int RollModel::addNoteAtCell (int row, double b)
{
    // Written as a negation so that a NaN beat is refused along with negative ones.
    if (readOnly || song == nullptr || rows.empty() || ! (b >= 0) || boundTrack() == nullptr)
        return -1;
    const int r = juce::jlimit (0, (int) rows.size() - 1, row);
    const int p = rows[(size_t) r];
    const int track = cellTrack (r);
    if (! juce::isPositiveAndBelow (track, (int) song->tracks.size()))
        return -1;
    if (const int existing = findCellNote (track, p, b); existing >= 0)
        return existing;
    auto& list = song->tracks[(size_t) track].notes;
    // A new hit takes the average velocity of the track's notes at this pitch, so hits at 0.6 and
    // 0.8 give 0.7. The first hit of a pitch gets 0.8.
    double sum = 0;
    int count = 0;
    for (const auto& n : list)
        if (n.pitch == p)
            sum += n.vel, ++count;
    const double vel = count > 0 ? juce::jlimit (0.1, 1.0, sum / count) : 0.8;
    if (! mayBeginEdit())
        return -1;
    list.push_back ({ b, 0.22, p, vel, 1.0, {} });
    std::sort (list.begin(), list.end(), [] (const SongNote& x, const SongNote& y) { return x.start < y.start; });
    notesChanged();
    if (track != trackIndex && onKitTrackChanged)
        onKitTrackChanged (track);
    repaintArea ({});
    // The sort may have moved the new note, so its index is looked up again.
    return findCellNote (track, p, b);
}

// Returns the index the note had, or -1 when nothing was removed. An empty cell is found before
// mayBeginEdit is asked.
int RollModel::removeNoteAtCell (int row, double b)
{
    if (readOnly || song == nullptr || rows.empty() || boundTrack() == nullptr)
        return -1;
    const int r = juce::jlimit (0, (int) rows.size() - 1, row);
    const int track = cellTrack (r);
    const int index = findCellNote (track, rows[(size_t) r], b);
    if (index < 0 || ! mayBeginEdit())
        return -1;
    auto& list = song->tracks[(size_t) track].notes;
    list.erase (list.begin() + index);
    notesChanged();
    if (track != trackIndex && onKitTrackChanged)
        onKitTrackChanged (track);
    repaintArea ({});
    return index;
}

void RollModel::stepPress (const Pointer& ptr)
{
    const int y = ptr.at.y;
    if (y < viewHeight - 64)
    {
        const auto gridArea = stepGridArea();
        if (! gridArea.contains (ptr.at) || rows.empty())
            return;
        const double b = std::floor (((ptr.at.x - noteArea().getX()) / pixelsPerBeat() + scrollBeat) * 4) / 4;
        // Scales the height within the grid to a row: 100 pixels down a 280-pixel grid of 10 rows
        // gives 3.57, row 3. The contains test above rules out negative rows, so only the upper
        // end is limited.
        const int row = std::min ((int) rows.size() - 1,
                                  (int) std::floor ((double) (y - gridArea.getY()) * (double) rows.size() / std::max (1, gridArea.getHeight())));
        if (ptr.right)
        {
            removeNoteAtCell (row, b);
            return;
        }
        if (! ptr.left)
            return;
        const int track = cellTrack (row);
        int index = findCellNote (track, rows[(size_t) row], b);
        // A filled cell needs permission here because the drag will change its velocity;
        // addNoteAtCell asks for itself when it creates a note.
        if (index >= 0)
        {
            if (! mayBeginEdit())
                return;
        }
        else
            index = addNoteAtCell (row, b);
        // If the add was refused the index is -1, and stepDrag and stepRelease then do nothing
        // with it.
        velDragNote = index;
        velDragTrack = track;
        velDragStartY = y;
        const bool valid = song != nullptr && juce::isPositiveAndBelow (track, (int) song->tracks.size())
                           && juce::isPositiveAndBelow (index, (int) song->tracks[(size_t) track].notes.size());
        velDragStartVel = valid ? song->tracks[(size_t) track].notes[(size_t) index].vel : 0.8;
        return;
    }
    // The velocity lane: the bound track's note starting nearest the mouse.
    const auto* list = notes();
    if (list == nullptr)
        return;
    const auto f = frame();
    int nearest = -1;
    // Reach is measured in pixels here, so the same 24 apply at every zoom.
    float best = 24.0f;
    for (std::size_t i = 0; i < list->size(); ++i)
        if (const float d = std::abs (f.x ((*list)[i].start) - (float) ptr.at.x); d < best)
            best = d, nearest = (int) i;
    if (nearest < 0)
        return;
    if (! mayBeginEdit())
        return;
    velDragNote = nearest;
    velDragTrack = trackIndex;
    velDragStartY = y;
    velDragStartVel = (*list)[(size_t) nearest].vel;
    repaintArea ({});
}

void RollModel::stepDrag (const Pointer& ptr)
{
    const int track = velDragTrack >= 0 ? velDragTrack : trackIndex;
    if (song == nullptr || velDragNote < 0 || ! juce::isPositiveAndBelow (track, (int) song->tracks.size()))
        return;
    auto& list = song->tracks[(size_t) track].notes;
    if (! juce::isPositiveAndBelow (velDragNote, (int) list.size()))
        return;
    // Worked out from the press position and velocity, not added up move by move, so returning the
    // mouse restores the value. Fifty pixels up adds 0.3.
    list[(size_t) velDragNote].vel = juce::jlimit (0.05, 1.0, velDragStartVel + (velDragStartY - ptr.at.y) * 0.006);
    repaintArea ({});
}

// The whole velocity drag is reported once, at release. The fields are cleared only after both
// calls, which still need the track index.
void RollModel::stepRelease()
{
    if (velDragNote >= 0)
    {
        notesChanged();
        if (velDragTrack >= 0 && velDragTrack != trackIndex && onKitTrackChanged)
            onKitTrackChanged (velDragTrack);
    }
    velDragNote = velDragTrack = -1;
}
} // namespace mivodaw::roll

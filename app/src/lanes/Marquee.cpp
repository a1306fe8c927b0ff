/*
 * Turns the edges of a dragged rectangle into a beat span and, in some cases, a pitch band for
 * each lane, then collects the notes and clips that overlap them. A drag can build the note index
 * once and pass it to marqueeSelect at every step. The indexed path and the plain scan apply the
 * same overlap test, so a change to one has to be made in the other. clipMarksFor and
 * mirrorIndices then carry the stored selection over to what a lane shows. No state is kept
 * between calls.
 */
#include "lanes/Marquee.h"
#include <algorithm>
#include <cmath>

namespace mivodaw::lanes
{
// The corners may come in any order: (30, 10) and (10, 50) give x 10, y 10, width 20, height 40,
// so the size is never negative.
juce::Rectangle<int> marqueeRect (juce::Point<int> a, juce::Point<int> b) noexcept
{
    return { juce::jmin (a.x, b.x), juce::jmin (a.y, b.y), std::abs (a.x - b.x), std::abs (a.y - b.y) };
}

namespace
{
bool meets (juce::Rectangle<int> a, juce::Rectangle<int> b) noexcept
{
    // A rectangle without width or height meets nothing, so a perfectly horizontal drag hits no
    // lane however long it is.
    return a.getWidth() > 0 && a.getHeight() > 0 && b.getWidth() > 0 && b.getHeight() > 0 && a.intersects (b);
}
} // namespace

std::pair<int, int> marqueePitchBand (const MarqueeLane& lane, juce::Rectangle<int> rect)
{
    const auto layout = noteLayout (lane.bounds.getHeight(), lane.track, lane.changes);
    // Window y becomes lane y, and each edge moves 2 px outwards. The two pitches are sorted
    // afterwards, so the band comes out as low, high whichever way pitch runs down the lane.
    int a = pitchAtY (layout, rect.getY() - lane.bounds.getY() - 2);
    int b = pitchAtY (layout, rect.getBottom() - lane.bounds.getY() + 2);
    return { juce::jmin (a, b), juce::jmax (a, b) };
}

MarqueeNoteIndex indexNotesForMarquee (const Song& song)
{
    MarqueeNoteIndex index;
    index.tracks.resize (song.tracks.size());
    for (size_t i = 0; i < song.tracks.size(); ++i)
    {
        const auto& notes = song.tracks[i].notes;
        auto& t = index.tracks[i];
        t.starts.reserve (notes.size());
        t.ends.reserve (notes.size());
        t.pitches.reserve (notes.size());
        for (const auto& note : notes)
        {
            // The same sum the plain scan forms, so both agree to the last bit.
            const double end = note.start + juce::jmax (note.len, 0.05);
            // Once false this stays false for the track: one start out of order or one value that
            // is not finite rules out the binary search in indexedHits. Equal starts, as in a
            // chord, still count as ascending.
            t.ascending = t.ascending && (t.starts.empty() || t.starts.back() <= note.start) && std::isfinite (note.start)
                          && std::isfinite (end);
            t.longest = juce::jmax (t.longest, end - note.start);
            t.starts.push_back (note.start);
            t.ends.push_back (end);
            t.pitches.push_back (note.pitch);
        }
    }
    return index;
}

namespace
{
// The notes of an indexed track within beats (b1, b2) and pitches lo..hi.
void indexedHits (const MarqueeNoteIndex::Track& t, double b1, double b2, int lo, int hi, studio::NoteIndices& hit)
{
    size_t from = 0, to = t.starts.size();
    if (t.ascending)
    {
        // A note that reaches past b1 starts after b1 - longest; the margin
        // covers the rounding of end - start.
        const double margin = 1.0e-6 * juce::jmax (1.0, std::abs (b1));
        // With b1 = 8 and a longest note of 4, notes starting at about 4 or earlier are skipped,
        // as they cannot sound past beat 8. This just narrows the candidates; the full test in the
        // loop below decides.
        from = (size_t) (std::upper_bound (t.starts.begin(), t.starts.end(), b1 - t.longest - margin) - t.starts.begin());
        // Searching onwards from `from` keeps `to` from falling below it. The first start at or
        // after b2 ends the range, because a note must begin before b2 to be hit.
        to = (size_t) (std::lower_bound (t.starts.begin() + (std::ptrdiff_t) from, t.starts.end(), b2) - t.starts.begin());
    }
    if (to > from)
        hit.reserve (to - from);
    for (size_t k = from; k < to; ++k)
        if (t.starts[k] < b2 && t.ends[k] > b1 && t.pitches[k] >= lo && t.pitches[k] <= hi)
            hit.insert (k);
}
} // namespace

MarqueeResult marqueeSelect (const std::vector<MarqueeLane>& lanes, const Song& song, juce::Rectangle<int> rect,
                             const MarqueeNoteIndex* index)
{
    MarqueeResult r;
    const int n = juce::jmin ((int) lanes.size(), (int) song.tracks.size());
    for (int i = 0; i < n; ++i)
        if (lanes[(size_t) i].visible && meets (lanes[(size_t) i].bounds, rect))
            ++r.lanesHit;

    // At 3 px wide or less the result carries the number of lanes hit but no notes or clips.
    if (rect.getWidth() <= 3)
        return r;

    const double songEnd = song.barToBeat (song.lengthBars);
    for (int i = 0; i < n; ++i)
    {
        const auto& lane = lanes[(size_t) i];
        if (! meets (lane.bounds, rect))
            continue;

        const auto v = lane.view();
        double b1 = xToBeat (v, rect.getX() - lane.bounds.getX());
        double b2 = xToBeat (v, rect.getRight() - lane.bounds.getX());
        if (b2 < b1)
            std::swap (b1, b2);

        // All pitches count when several lanes are hit, or when the rectangle comes within 3 px of
        // both the top and the bottom of a single lane. For a lane from y 100 to 180 that means a
        // top at 103 or above and a bottom at 177 or below.
        int lo = 0, hi = 127;
        const bool fullHeight = rect.getY() <= lane.bounds.getY() + 3 && rect.getBottom() >= lane.bounds.getBottom() - 3;
        bool notesAllowed = true;
        if (r.lanesHit == 1 && ! fullHeight)
        {
            // Without a track there is no note layout to read a pitch from, so notes are left out;
            // audio clips are still collected below.
            if (lane.track == nullptr)
                notesAllowed = false;
            else
                std::tie (lo, hi) = marqueePitchBand (lane, rect);
        }

        const auto& track = song.tracks[(size_t) i];
        // The index is used for a track when both the track count and that track's note count
        // match the song. An edit that keeps the counts is not noticed, so the index must be
        // rebuilt after notes move or change.
        const auto* indexed = index != nullptr && index->tracks.size() == song.tracks.size()
                                      && index->tracks[(size_t) i].starts.size() == track.notes.size()
                                  ? &index->tracks[(size_t) i]
                                  : nullptr;
        if (notesAllowed && indexed != nullptr)
        {
            studio::NoteIndices hit;
            indexedHits (*indexed, b1, b2, lo, hi, hit);
            if (! hit.empty())
                r.notes[i] = std::move (hit);
        }
        else if (notesAllowed)
        {
            // Indices come in ascending order: each insert appends.
            studio::NoteIndices hit;
            for (size_t k = 0; k < track.notes.size(); ++k)
            {
                const auto& note = track.notes[k];
                if (note.start < b2 && note.start + juce::jmax (note.len, 0.05) > b1 && note.pitch >= lo && note.pitch <= hi)
                    hit.insert (k);
            }
            if (! hit.empty())
                r.notes[i] = std::move (hit);
        }
        // Clips are chosen by time alone; the pitch band does not apply to them.
        for (int k = 0; k < (int) track.audioClips.size(); ++k)
        {
            const auto& c = track.audioClips[(size_t) k];
            if (c.startBeat < b2 && c.startBeat + effectiveClipLength (c, songEnd) > b1)
                r.clips[i].insert (k);
        }
    }
    return r;
}

LaneClipMarks clipMarksFor (const studio::Selection& s, int lane)
{
    int withClips = 0;
    for (const auto& [t, set] : s.clipSelection)
        if (! set.empty())
            ++withClips;

    LaneClipMarks m;
    const auto& clips = s.clipsOf (lane);
    m.clips = { clips.begin(), clips.end() };
    // This lane accounts for one of the counted lanes if it has clips itself. With clips here and
    // one lane counted, 1 < 1 is false; with two counted, or one counted and none here, another
    // lane must hold some.
    m.clipsSelectedElsewhere = (m.clips.empty() ? 0 : 1) < withClips;
    m.mixedSelection = withClips > 0 && ! s.noteSelection.empty();
    return m;
}

bool mirrorIndices (std::set<size_t>& mirror, const studio::NoteIndices& wanted)
{
    // Both sides are walked once in ascending order. From {2, 5, 7} to {5, 6}: 2 is erased, 5 is
    // kept, 6 goes in before 7, and 7 is erased as left over.
    bool changed = false;
    auto at = mirror.begin();
    for (auto index : wanted)
    {
        while (at != mirror.end() && *at < index)
        {
            at = mirror.erase (at);
            changed = true;
        }
        if (at != mirror.end() && *at == index)
            ++at;
        else
        {
            // `at` already points at the next larger element, so it is the right hint for the
            // insert and stays valid for the next index.
            mirror.insert (at, index);
            changed = true;
        }
    }
    if (at != mirror.end())
    {
        mirror.erase (at, mirror.end());
        changed = true;
    }
    return changed;
}

bool mirrorIndices (std::set<size_t>& mirror, const studio::NoteIndices& shown, const studio::NoteIndices& wanted)
{
    const auto& before = shown.values();
    // Size and both ends are a cheap check that does not see a difference in the middle, so
    // `shown` has to be what the mirror really held last.
    const bool inStep = mirror.size() == before.size()
                        && (before.empty() || (*mirror.begin() == before.front() && *mirror.rbegin() == before.back()));
    if (! inStep)
        return mirrorIndices (mirror, wanted);

    bool changed = false;
    auto a = shown.begin(), b = wanted.begin();
    while (a != shown.end() || b != wanted.end())
    {
        // An index found in `shown` alone is erased, one found in `wanted` alone is inserted, and
        // shared ones are stepped over without touching the mirror. From {1, 2, 3} to {2, 3, 4}
        // this costs one erase and one insert.
        if (b == wanted.end() || (a != shown.end() && *a < *b))
        {
            mirror.erase (*a++);
            changed = true;
        }
        else if (a == shown.end() || *b < *a)
        {
            mirror.insert (*b++);
            changed = true;
        }
        else
        {
            ++a;
            ++b;
        }
    }
    return changed;
}
} // namespace mivodaw::lanes

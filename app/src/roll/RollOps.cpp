// The note operations of the roll: quantize, humanize (by the outside
// kernel), mirror, retrograde, stretch, velocity ramps, strum, arpeggio,
// repeat right, legato, and the selection helpers (same pitch, stacked
// notes, all copies of a pattern, invert, detach from a pattern).
//
// Every edit keeps one order: its guards, the undo callback, the change in
// place, the receipt for the agent, the notes-changed callback, a repaint.
// Each works in one pass (or a sort) over the operation set, so ten thousand
// notes stay well inside a frame.
#include "roll/RollModel.h"
#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace mivodaw::roll
{
namespace
{

// Rounds halves away from zero, as the grid snaps do.
double snapTo (double value, double step) { return std::round (value / step) * step; }

juce::String twoDecimals (double v) { return juce::String (v, 2); }

// The pattern a "pat:" tag names: the tag after "pat:", cut before its last
// two ":" (pat:groove1:2:5 names groove1).
juce::String patternKey (const juce::String& tag)
{
    // A name may hold ":" itself, since the cuts are made from the right: pat:a:b:2:5 gives a:b. A
    // tag with fewer parts is cut as far as it goes.
    auto key = tag.fromFirstOccurrenceOf ("pat:", false, false);
    for (int cut = 0; cut < 2; ++cut)
        if (key.containsChar (':'))
            key = key.upToLastOccurrenceOf (":", false, false);
    return key;
}
} // namespace

// The notes an operation works on: the selection, or the whole track when nothing is selected. The
// indices come in ascending order, and those past the end of the list are dropped, so callers can
// index without a check.
std::vector<std::size_t> RollModel::operationSet() const
{
    std::vector<std::size_t> set;
    const auto* n = notes();
    if (n == nullptr)
        return set;
    if (selection.empty())
    {
        set.resize (n->size());
        for (std::size_t i = 0; i < set.size(); ++i)
            set[i] = i;
        return set;
    }
    for (const auto i : selection)
        if (i < n->size())
            set.push_back (i);
    return set;
}

// The song's length in beats, which the operations use as their right-hand limit; 16 beats stand
// in when no song is loaded.
double RollModel::operationLength() const { return song == nullptr ? 16.0 : song->barToBeat (song->lengthBars); }

std::vector<RollModel::OnsetGroup> RollModel::onsetGroups() const
{
    // A note joins the first group whose onset lies within 0.001 beat of its
    // start. The groups are found through a map of onsets in 0.001-beat
    // buckets, looking in the neighbouring buckets, so a large set is not
    // compared note against group.
    std::vector<OnsetGroup> groups;
    const auto* n = notes();
    if (n == nullptr)
        return groups;
    std::unordered_multimap<long long, std::size_t> byBucket;
    for (const auto i : operationSet())
    {
        const double start = (*n)[i].start;
        const auto bucket = (long long) std::floor (start * 1000.0);
        std::size_t found = groups.size();
        // Two starts within 0.001 beat can fall in neighbouring buckets, such as 1.0009 and
        // 1.0015, so looking in one bucket would miss the match. The second bucket on each side
        // leaves room for rounding.
        for (long long b = bucket - 2; b <= bucket + 2; ++b)
        {
            const auto range = byBucket.equal_range (b);
            for (auto it = range.first; it != range.second; ++it)
                if (std::abs (groups[it->second].onset - start) <= 0.001 && it->second < found)
                    found = it->second;
        }
        if (found == groups.size())
        {
            byBucket.emplace (bucket, groups.size());
            groups.push_back ({ start, {} });
        }
        // The group's onset stays that of its first note. Starts at 0, 0.0008 and 0.0016 therefore
        // make two groups, since the third is compared with 0 and not with its neighbour.
        groups[found].indices.push_back (i);
    }
    return groups;
}

//==============================================================================
void RollModel::quantizeNotes (double strength)
{
    auto* n = notes();
    if (n == nullptr)
        return;
    const double g = grid > 0 ? grid : 0.25;
    // The latest start allowed, leaving room for a note of the shortest length before the end of
    // the song.
    const double last = operationLength() - shortestNote;
    if (! mayBeginEdit())
        return;
    for (const auto i : operationSet())
    {
        auto& note = (*n)[i];
        const double q = snapTo (note.start, g);
        // Strength is the share of the way to the grid: a start of 1.1 on a 0.25 grid snaps to
        // 1.0, so 0.5 puts it at 1.05 and 1 puts it at 1.0. Lengths are left alone.
        const double s = note.start + (q - note.start) * strength;
        note.start = s < 0 ? 0.0 : std::min (s, last);
    }
    if (onReceipt)
        onReceipt ("quantize", (int) operationSet().size(), "strength " + twoDecimals (strength));
    notesChanged();
    repaintArea ({});
}

void RollModel::humanizeNotes()
{
    const auto* n = notes();
    const auto set = operationSet();
    if (n == nullptr || set.empty())
        return;
    // The seed is computed from the pitches and starts of the notes, so the same notes give the
    // same seed. The unsigned arithmetic wraps on overflow, which is well defined.
    std::uint64_t h = 1469;
    for (const auto i : set)
    {
        const auto& note = (*n)[i];
        h = h * 31u + (std::uint64_t) (std::int64_t) (note.pitch * 7);
        // Converting a negative double to an unsigned type is undefined in C++, so values at or
        // below 0 add nothing.
        if (note.start * 96.0 > 0)
            h += (std::uint64_t) (note.start * 96.0);
    }
    humanizeSeed = juce::String ((juce::uint64) h);
    // The kernel does the change itself. A missing kernel or a negative result ends here, before a
    // receipt or a change is reported.
    if (! humanizeKernel || humanizeKernel (trackIndex, set, humanizeSeed) < 0)
        return;
    if (onReceipt)
        onReceipt ("humanize", (int) set.size(), "seed " + humanizeSeed + ", surgical.py kernel");
    notesChanged();
    repaintArea ({});
}

void RollModel::mirrorNotes()
{
    auto* n = notes();
    const auto set = operationSet();
    if (n == nullptr || set.empty())
        return;
    int lo = 127, hi = 0;
    for (const auto i : set)
    {
        lo = std::min (lo, (*n)[i].pitch);
        hi = std::max (hi, (*n)[i].pitch);
    }
    if (hi < lo)
        return;
    if (! mayBeginEdit())
        return;
    // Reflects within the set's own range, so the lowest and highest pitches trade places: 60, 64,
    // 67 become 67, 63, 60. The range has to be complete before this loop begins to overwrite
    // pitches.
    for (const auto i : set)
        (*n)[i].pitch = juce::jlimit (0, 127, lo + hi - (*n)[i].pitch);
    refreshNotes();
    if (onReceipt)
        onReceipt ("mirror", (int) operationSet().size(), {});
    notesChanged();
    repaintArea ({});
}

void RollModel::retrogradeNotes()
{
    auto* n = notes();
    const auto set = operationSet();
    if (n == nullptr || set.empty())
        return;
    double lo = 1e18, hi = -1e18;
    for (const auto i : set)
    {
        lo = std::min (lo, (*n)[i].start);
        hi = std::max (hi, (*n)[i].start + (*n)[i].len);
    }
    if (! (lo < hi))
        return;
    if (! mayBeginEdit())
        return;
    // Uses the old end of a note to find its new start, so the lengths stay while the order turns
    // round. Notes at 0..1 and 1..4 have lo + hi = 4, so the first starts at 3 and the second at
    // 0.
    for (const auto i : set)
        (*n)[i].start = std::max (0.0, lo + hi - ((*n)[i].start + (*n)[i].len));
    notesChanged();
    repaintArea ({});
}

void RollModel::stretchNotes (double factor)
{
    auto* n = notes();
    const auto set = operationSet();
    if (n == nullptr || set.empty())
        return;
    double a = 1e18;
    for (const auto i : set)
        a = std::min (a, (*n)[i].start);
    if (a > 1e17)
        return;
    const double length = operationLength(), last = length - shortestNote;
    if (! mayBeginEdit())
        return;
    for (const auto i : set)
    {
        auto& note = (*n)[i];
        // Scales the distance from the earliest start, which itself stays in place: starts of 4
        // and 5 with a factor of 2 become 4 and 6.
        double s = a + (note.start - a) * factor;
        s = s < 0 ? 0.0 : std::min (s, last);
        // The length is scaled from its old value, raised to the shortest note, or cut to the room
        // left after the new start. As that start is at most last, the room is no less than the
        // shortest note.
        const double room = length - s, len = factor * note.len;
        note.len = len < shortestNote ? shortestNote : (len > room ? room : len);
        note.start = s;
    }
    if (onReceipt)
        onReceipt ("stretch", (int) operationSet().size(), "x" + twoDecimals (factor));
    notesChanged();
    repaintArea ({});
}

void RollModel::velocityRamp (bool upward)
{
    auto* n = notes();
    auto set = operationSet();
    if (n == nullptr || set.size() < 2)
        return;
    // The ramp follows the order of the starts, not the time between them. Notes with equal starts
    // keep their list order and still get different velocities.
    std::stable_sort (set.begin(), set.end(), [n] (std::size_t a, std::size_t b) { return (*n)[a].start < (*n)[b].start; });
    if (! mayBeginEdit())
        return;
    // At least two notes are certain here, so the division below is not by zero.
    const double last = (double) (set.size() - 1);
    for (std::size_t i = 0; i < set.size(); ++i)
    {
        // Runs between 0.4 and 1.0: three notes upward get 0.4, 0.7 and 1.0, and downward the
        // reverse.
        const double step = 0.6 * (double) i / last;
        (*n)[set[i]].vel = juce::jlimit (0.05, 1.0, upward ? 0.4 + step : 1.0 - step);
    }
    if (onReceipt)
        onReceipt ("velocity_ramp", (int) operationSet().size(), upward ? "up" : "down");
    notesChanged();
    repaintArea ({});
}

void RollModel::strumNotes (bool upward, double milliseconds)
{
    auto* n = notes();
    auto groups = onsetGroups();
    // If no group holds two notes there is nothing to spread, so the method leaves before asking
    // for an undo step.
    if (n == nullptr
        || std::none_of (groups.begin(), groups.end(), [] (const OnsetGroup& g) { return g.indices.size() >= 2; }))
        return;
    const double bpm = song->bpm;
    // Turns milliseconds into beats: 30 ms at 120 bpm is 0.06 beat. A tempo of 1 or less is
    // treated as 1, so the shift does not vanish or turn negative.
    const double d = bpm <= 1 ? milliseconds / 60000.0 : milliseconds * bpm / 60000.0;
    const double last = operationLength() - shortestNote;
    if (! mayBeginEdit())
        return;
    for (auto& group : groups)
    {
        if (group.indices.size() < 2)
            continue;
        auto order = group.indices;
        std::stable_sort (order.begin(), order.end(), [n, upward] (std::size_t a, std::size_t b)
                          { return upward ? (*n)[a].pitch < (*n)[b].pitch : (*n)[a].pitch > (*n)[b].pitch; });
        // The first note of the chord stays in place and each later one waits one step more: 0,
        // 0.06, 0.12. The length loses what the start gains, so the end holds still until the
        // shortest length is reached.
        for (std::size_t k = 1; k < order.size(); ++k)
        {
            auto& note = (*n)[order[k]];
            const double shift = (double) k * d;
            note.start = juce::jlimit (0.0, std::max (0.0, last), note.start + shift);
            note.len = std::max (shortestNote, note.len - shift);
        }
    }
    if (onReceipt)
        onReceipt ("strum", (int) operationSet().size(),
                   juce::String (milliseconds) + " ms " + (upward ? "up" : "down"));
    notesChanged();
    repaintArea ({});
}

void RollModel::arpeggiateNotes (int mode)
{
    auto* n = notes();
    if (n == nullptr)
        return;
    const double g = grid > 0 ? grid : 0.25;
    std::vector<std::size_t> marked;
    std::vector<SongNote> made;
    for (const auto& group : onsetGroups())
    {
        const auto size = group.indices.size();
        // Single notes are not marked, so they survive the sweep below unchanged.
        if (size < 2)
            continue;
        std::vector<int> pitches;
        double longest = 0, velocities = 0;
        for (const auto i : group.indices)
        {
            pitches.push_back ((*n)[i].pitch);
            longest = std::max (longest, (*n)[i].len);
            velocities += (*n)[i].vel;
            marked.push_back (i);
        }
        std::sort (pitches.begin(), pitches.end());
        auto order = pitches;
        // Mode 1 runs downward and mode 2 up and back without repeating the ends: 60, 64, 67 gives
        // 60, 64, 67, 64. Other modes run upward. With two pitches the mode 2 loop starts at 0 and
        // adds nothing.
        if (mode == 1)
            std::reverse (order.begin(), order.end());
        else if (mode == 2)
            for (std::size_t k = size - 2; k >= 1 && k < size; --k)
                order.push_back (pitches[k]);
        const double end = group.onset + longest, vel = velocities / (double) size;
        std::size_t k = 0;
        // Fills the chord's span, set by its longest note, in grid steps. A span of 1.1 on a 0.25
        // grid gives five notes, the last 0.1 long; the small margin prevents an extra sliver
        // caused by rounding.
        for (double t = group.onset; t < end - 1e-6; t += g, ++k)
        {
            SongNote note;
            note.start = t;
            note.len = std::min (end - t, g);
            note.pitch = order[k % order.size()];
            note.vel = vel;
            note.chance = 1.0;
            made.push_back (note);
        }
    }
    if (marked.empty())
        return;
    // Asked after the new notes are worked out but before the list is touched, so a refusal leaves
    // the track and the selection as they were.
    if (! mayBeginEdit())
        return;
    // One sweep removes every marked note, keeping the others in order.
    std::vector<bool> gone (n->size(), false);
    for (const auto i : marked)
        gone[i] = true;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < n->size(); ++i)
        if (! gone[i])
            (*n)[kept++] = std::move ((*n)[i]);
    n->resize (kept);
    // The old indices no longer fit the list after the sweep, so the selection is rebuilt from the
    // new notes as they are appended.
    selection.clear();
    for (auto& note : made)
    {
        selection.insert (selection.end(), n->size());
        n->push_back (std::move (note));
    }
    activeNote = made.empty() ? -1 : (int) n->size() - 1;
    // The selection now holds the new notes, so the receipt counts those and not the chord notes
    // they replaced.
    if (onReceipt)
        onReceipt ("arp", (int) operationSet().size(), "pattern " + juce::String (mode));
    notesChanged();
    repaintArea ({});
}

void RollModel::repeatRight()
{
    auto* n = notes();
    const auto set = operationSet();
    if (n == nullptr || set.empty())
        return;
    double lo = 1e18, hi = -1e18;
    for (const auto i : set)
    {
        lo = std::min (lo, (*n)[i].start);
        hi = std::max (hi, (*n)[i].start + (*n)[i].len);
    }
    if (! (lo < hi))
        return;
    if (! mayBeginEdit())
        return;
    const double u = grid > 0 ? std::max (grid, 0.25) : 0.25;
    // Rounds the span up to whole units, so copies keep their place on the grid: a span of 3.9
    // with a grid of 1 shifts by 4. The tiny subtraction stops a span a hair over 4 from becoming
    // 5.
    const double shift = std::ceil ((hi - lo) / u - 1e-9) * u;
    const double length = operationLength();
    // The copies are gathered apart because appending to the list while reading from it could move
    // its storage.
    std::vector<SongNote> copies;
    for (const auto i : set)
    {
        auto copy = (*n)[i];
        copy.start += shift;
        // A copy starting at or past the end of the song is dropped; one that starts before it
        // keeps its full length.
        if (copy.start < length)
            copies.push_back (std::move (copy));
    }
    // The copies become the selection, so calling this again carries on to the right from them.
    selection.clear();
    for (auto& copy : copies)
    {
        selection.insert (selection.end(), n->size());
        n->push_back (std::move (copy));
    }
    if (onReceipt)
        onReceipt ("repeat_right", (int) operationSet().size(), {});
    notesChanged();
    repaintArea ({});
}

void RollModel::legato()
{
    auto* n = notes();
    if (n == nullptr)
        return;
    auto set = operationSet();
    std::stable_sort (set.begin(), set.end(), [n] (std::size_t a, std::size_t b) { return (*n)[a].start < (*n)[b].start; });
    if (! mayBeginEdit())
        return;
    // A note is lengthened or shortened to reach the next start: starts of 0, 1 and 2.5 give
    // lengths 1 and 1.5. The last note has no follower and keeps its length.
    for (std::size_t k = 0; k + 1 < set.size(); ++k)
        (*n)[set[k]].len = std::max (shortestNote, (*n)[set[k + 1]].start - (*n)[set[k]].start);
    notesChanged();
    repaintArea ({});
}

//==============================================================================
void RollModel::selectSamePitch (int pitch)
{
    // Searches the whole track whatever region is set, unlike selectAllOfPitch with its region
    // flag.
    selection.clear();
    if (const auto* n = notes())
        for (std::size_t i = 0; i < n->size(); ++i)
            if ((*n)[i].pitch == pitch)
                selection.insert (selection.end(), i);
    activeNote = selection.empty() ? -1 : (int) *selection.begin();
    repaintArea ({});
}

void RollModel::selectStacked()
{
    // Sorted by (pitch, start, length), a doubled note sits next to its twin
    // or within a run of notes whose starts lie within the tolerance.
    selection.clear();
    if (const auto* n = notes())
    {
        std::vector<std::size_t> order (n->size());
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::sort (order.begin(), order.end(), [n] (std::size_t a, std::size_t b)
                   {
                       const auto &x = (*n)[a], &y = (*n)[b];
                       return x.pitch != y.pitch ? x.pitch < y.pitch : x.start < y.start;
                   });
        for (std::size_t a = 0; a < order.size(); ++a)
        {
            const auto& x = (*n)[order[a]];
            // Looks past the nearest neighbour, because a note of another length may sit between
            // two twins.
            for (std::size_t b = a + 1; b < order.size(); ++b)
            {
                const auto& y = (*n)[order[b]];
                // Leaving early is right because the order is by pitch and then start: once one
                // note is too far off, those after it are too.
                if (y.pitch != x.pitch || y.start - x.start >= 1e-4)
                    break;
                if (std::abs (y.len - x.len) < 1e-4)
                {
                    // The indices come in sorted-by-pitch order, so no position hint is given; the
                    // set drops repeats when three or more notes share a place.
                    selection.insert (order[a]);
                    selection.insert (order[b]);
                }
            }
        }
    }
    activeNote = selection.empty() ? -1 : (int) *selection.begin();
    repaintArea ({});
}

// Adds to the selection the other notes of the patterns it already touches, and returns how many
// were new. Without a pattern note in the selection it returns 0 and changes nothing.
int RollModel::matchPattern()
{
    const auto* n = notes();
    if (n == nullptr)
        return 0;
    std::set<juce::String> keys;
    for (const auto i : selection)
        if (i < n->size() && (*n)[i].id.startsWith ("pat:"))
            keys.insert (patternKey ((*n)[i].id));
    if (keys.empty())
        return 0;
    int added = 0;
    // The names were gathered beforehand, so growing the selection here cannot bring in further
    // patterns. insert reports false for a note already selected, which keeps it out of the count.
    for (std::size_t i = 0; i < n->size(); ++i)
        if ((*n)[i].id.startsWith ("pat:") && keys.count (patternKey ((*n)[i].id)) > 0 && selection.insert (i).second)
            ++added;
    return added;
}

void RollModel::invertSelection()
{
    const auto* n = notes();
    if (n == nullptr)
        return;
    // Built apart from the selection, which is still being read. With nothing selected the result
    // is the whole track.
    std::set<std::size_t> inverted;
    for (std::size_t i = 0; i < n->size(); ++i)
        if (selection.count (i) == 0)
            inverted.insert (inverted.end(), i);
    selection = std::move (inverted);
    activeNote = selection.empty() ? -1 : (int) *selection.begin();
    repaintArea ({});
}

int RollModel::detachSelection()
{
    auto* n = notes();
    if (readOnly || n == nullptr || selection.empty())
        return 0;
    int changed = 0;
    for (const auto i : selection)
    {
        // Once a tag begins with "det:" it fails this test, so a second call leaves it alone, and
        // matchPattern no longer counts the note as part of its pattern.
        if (i >= n->size() || ! (*n)[i].id.startsWith ("pat:"))
            continue;
        if (changed == 0 && onBeforeEdit)
            onBeforeEdit();
        (*n)[i].id = "det:" + (*n)[i].id;
        ++changed;
    }
    return changed;
}
} // namespace mivodaw::roll

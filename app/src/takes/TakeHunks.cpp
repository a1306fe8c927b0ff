#include "takes/TakeHunks.h"
#include "base/OutsideValues.h"
#include "studio/TakeStand.h"
#include "takes/TakeSketch.h"
#include "base/Json.h"
#include "base/WholeFile.h"
#include <algorithm>
#include <cmath>

namespace mivodaw::takes
{
namespace
{
constexpr double edge = 1e-6;

// Consecutive spans join while the gap to the largest end so far is at most
// this many beats.
constexpr double joinGapBeats = 4.0;

// A hunk's counts, or a bucket's on the way to one.
struct SpanCounts
{
    int added = 0, removed = 0, moved = 0, motionPoints = 0;
};

void count (SpanCounts& h, HunkSpan::Kind kind)
{
    switch (kind)
    {
        case HunkSpan::Kind::added: ++h.added; break;
        case HunkSpan::Kind::removed: ++h.removed; break;
        case HunkSpan::Kind::moved: ++h.moved; break;
        case HunkSpan::Kind::motion: ++h.motionPoints; break;
        case HunkSpan::Kind::pairedMove: ++h.moved; --h.added; break;
    }
}

bool samePlace (const SongNote& a, const SongNote& b) noexcept
{
    return a.start == b.start && a.len == b.len && a.pitch == b.pitch && a.vel == b.vel;
}

// A stretch of time shorter than half the join gap: the spans that start in
// one always join, so the cut only needs their earliest start, latest end
// and counts.
struct SpanBucket
{
    double start = 0.0, end = 0.0;
    int spans = 0;
    SpanCounts counts;
};

constexpr double bucketBeats = 2.0;

// One track's spans and the scratch lists that cut them; reused from track to
// track so a cut allocates only while the lists grow.
struct SpanScratch
{
    std::vector<HunkSpan> spans, removed;
    std::vector<NoteId> paired;
    std::vector<SpanBucket> buckets;
};

HunkSpan moveSpan (const NoteMove& m, HunkSpan::Kind kind)
{
    return { std::min (m.before.start, m.after.start),
             std::max (m.before.start + m.before.len, m.after.start + m.after.len), kind };
}

// One track's spans into `s.spans`, in no particular order.
void spansOf (const TrackChanges& delta, SpanScratch& s)
{
    auto& spans = s.spans;
    spans.clear();
    s.paired.clear();
    s.removed.clear();
    spans.reserve (delta.moved.size() + delta.added.size() + delta.removed.size());

    // The change record lists each move's removed note in the order of its
    // removed notes, and its added note among the added ones. Then no note
    // needs an identity: the moves' removed notes are found in one pass, and
    // a move's added note lies inside the move's own span, so it joins the
    // move's hunk and only its count is taken back (`pairedMove`).
    size_t next = 0;
    for (const auto& n : delta.removed)
    {
        if (next < delta.moved.size() && samePlace (delta.moved[next].before, n))
            ++next;
        else
            s.removed.push_back ({ n.start, n.start + n.len, HunkSpan::Kind::removed });
    }
    if (next == delta.moved.size() && delta.added.size() >= delta.moved.size())
    {
        for (const auto& m : delta.moved)
            spans.push_back (moveSpan (m, HunkSpan::Kind::pairedMove));
        for (const auto& n : delta.added)
            spans.push_back ({ n.start, n.start + n.len, HunkSpan::Kind::added });
        spans.insert (spans.end(), s.removed.begin(), s.removed.end());
    }
    else
    {
        // Any other record: notes are matched to the moves by identity.
        for (const auto& m : delta.moved)
        {
            s.paired.push_back (noteId (m.before));
            s.paired.push_back (noteId (m.after));
            spans.push_back (moveSpan (m, HunkSpan::Kind::moved));
        }
        std::sort (s.paired.begin(), s.paired.end());
        // Added and removed notes the moves already stand for are not counted again.
        const auto isPaired = [&] (const SongNote& n) {
            return ! s.paired.empty() && std::binary_search (s.paired.begin(), s.paired.end(), noteId (n));
        };
        for (const auto& n : delta.added)
            if (! isPaired (n))
                spans.push_back ({ n.start, n.start + n.len, HunkSpan::Kind::added });
        for (const auto& n : delta.removed)
            if (! isPaired (n))
                spans.push_back ({ n.start, n.start + n.len, HunkSpan::Kind::removed });
    }
    for (const auto& lane : delta.automation)
        for (const auto& p : lane.points)
            spans.push_back ({ p.beat, p.beat, HunkSpan::Kind::motion });
}

// Joins one track's pieces of change, taken in order of their starts, into
// hunks: a piece joins the open hunk while it starts at most the join gap
// after the open hunk's end (the largest end so far).
class HunkJoin
{
public:
    HunkJoin (int trackLayer, std::vector<TakeHunk>& into) : layer (trackLayer), hunks (into) {}

    void add (double start, double end, const SpanCounts& counts)
    {
        if (! open || start > hunk.end + joinGapBeats)
        {
            finish();
            hunk = TakeHunk {};
            hunk.start = start;
            hunk.end = end;
            hunk.layer = layer;
            open = true;
        }
        else
        {
            hunk.end = std::max (hunk.end, end);
        }
        hunk.added += counts.added;
        hunk.removed += counts.removed;
        hunk.moved += counts.moved;
        hunk.motionPoints += counts.motionPoints;
    }

    // Closes the open hunk, if any.
    void finish()
    {
        if (open)
            hunks.push_back (hunk);
        open = false;
    }

private:
    int layer;
    std::vector<TakeHunk>& hunks;
    TakeHunk hunk;
    bool open = false;
};

// Cuts spans sorted by start.
void cutSorted (const std::vector<HunkSpan>& spans, int layer, std::vector<TakeHunk>& hunks)
{
    HunkJoin join (layer, hunks);
    for (const auto& span : spans)
    {
        SpanCounts counts;
        count (counts, span.kind);
        join.add (span.start, span.end, counts);
    }
    join.finish();
}

// The same cut without sorting: the spans dealt into buckets of time, each
// bucket then taken whole in time order. A bucket joins the open hunk on the
// same test as its earliest span would. The largest end so far is the largest
// end of all earlier spans, as in the sorted cut, because no span ends before
// it starts (checked). False, with nothing cut, when the spans do not suit
// buckets (a span ending before its start, a start that is no number, or a
// range of starts far wider than the spans are many).
bool cutInBuckets (SpanScratch& s, int layer, std::vector<TakeHunk>& hunks)
{
    const auto& spans = s.spans;
    double lo = spans.front().start, hi = lo;
    for (const auto& span : spans)
    {
        if (! (std::isfinite (span.start) && span.end >= span.start))
            return false;
        lo = std::min (lo, span.start);
        hi = std::max (hi, span.start);
    }
    const double width = (hi - lo) / bucketBeats;
    if (! (width < 4.0 * (double) spans.size() + 1024.0))
        return false;

    auto& buckets = s.buckets;
    buckets.assign ((size_t) width + 1, SpanBucket {});
    for (const auto& span : spans)
    {
        auto& b = buckets[std::min (buckets.size() - 1, (size_t) ((span.start - lo) / bucketBeats))];
        if (b.spans++ == 0)
        {
            b.start = span.start;
            b.end = span.end;
        }
        else
        {
            b.start = std::min (b.start, span.start);
            b.end = std::max (b.end, span.end);
        }
        count (b.counts, span.kind);
    }

    HunkJoin join (layer, hunks);
    for (const auto& b : buckets)
        if (b.spans > 0)
            join.add (b.start, b.end, b.counts);
    join.finish();
    return true;
}

// First bar (counted from 1) and last bar of a range over `song`'s bars.
std::pair<int, int> barsOf (const Song& song, double start, double end)
{
    const int first = (int) std::floor (song.beatToBar (start + edge)) + 1;
    const int last = end - edge > start ? (int) std::floor (song.beatToBar (end - edge)) + 1 : first;
    return { first, last };
}

double songEndBeat (const Song& song) { return song.barToBeat (song.lengthBars); }

juce::String barsText (const Song& song, double start, double end)
{
    const int first = (int) std::floor (song.beatToBar (start)) + 1;
    const int last = (int) std::ceil (song.beatToBar (end) - 1e-9);
    return juce::String (first) + "-" + juce::String (last);
}
} // namespace

std::vector<TakeHunk> collectHunks (const SongChanges& changes, const Song& barSong, const Song& song,
                                    const Song& take, const std::vector<double>& residuals)
{
    std::vector<TakeHunk> hunks;
    SpanScratch scratch;
    for (size_t i = 0; i < changes.tracks.size(); ++i)
    {
        spansOf (changes.tracks[i], scratch);
        if (scratch.spans.empty() || cutInBuckets (scratch, (int) i, hunks))
            continue;
        // Spans that start together join whatever their order.
        std::sort (scratch.spans.begin(), scratch.spans.end(),
                   [] (const HunkSpan& a, const HunkSpan& b) { return a.start < b.start; });
        cutSorted (scratch.spans, (int) i, hunks);
    }

    for (auto& h : hunks)
    {
        h.added = std::max (0, h.added);
        // An end on a bar line takes in the bar that begins there; a point covers its bar.
        const double firstBar = std::floor (barSong.beatToBar (std::max (0.0, h.start) + edge));
        const double lastBar = std::floor (barSong.beatToBar (std::max (h.start, h.end - edge) + edge));
        h.start = barSong.barToBeat (firstBar);
        h.end = barSong.barToBeat (lastBar + 1);

        h.name = changedTrackName (song, take, (size_t) h.layer, "layer");
    }

    std::stable_sort (hunks.begin(), hunks.end(), [] (const TakeHunk& a, const TakeHunk& b) {
        return a.start != b.start ? a.start < b.start : a.layer < b.layer;
    });

    if (! hunks.empty() && residuals.size() == hunks.size())
        for (size_t k = 0; k < hunks.size(); ++k)
            hunks[k].residualDb = residuals[k];
    return hunks;
}

std::vector<TakeHunk> collectHunks (const studio::TakeStand& stand, const Song& song)
{
    if (! stand.hasPendingTake && ! stand.auditioningTake)
        return {};
    return collectHunks (stand.takeChanges, stand.songOnShow (song), song, stand.takeSong, stand.hunkResiduals);
}

std::vector<TakeHunk> sectionWalkRanges (const Song& song)
{
    std::vector<TakeHunk> ranges;
    const double songEnd = songEndBeat (song);
    for (size_t i = 0; i < song.sections.size(); ++i)
    {
        TakeHunk r;
        r.start = song.barToBeat (song.sections[i].startBar);
        r.end = i + 1 < song.sections.size() ? song.barToBeat (song.sections[i + 1].startBar) : songEnd;
        r.name = song.sections[i].name;
        if (r.end > r.start)
            ranges.push_back (r);
    }
    return ranges;
}

//==============================================================================
bool isCurrentHunk (const std::vector<TakeHunk>& list, int walkIndex, double loopStart, double loopEnd)
{
    if (walkIndex < 0 || walkIndex >= (int) list.size())
        return false;
    const auto& h = list[(size_t) walkIndex];
    return std::abs (h.start - loopStart) <= edge && std::abs (h.end - loopEnd) <= edge;
}

WalkStep chooseWalkStep (const std::vector<TakeHunk>& list, bool takeHunks, bool forward, bool audibleOnly,
                         double position, int walkIndex, double loopStart, double loopEnd)
{
    const int n = (int) list.size();
    if (n == 0)
        return { -1, nothingToWalkText };

    int chosen = -1;
    if (isCurrentHunk (list, walkIndex, loopStart, loopEnd))
    {
        chosen = forward ? std::min (walkIndex + 1, n - 1) : std::max (walkIndex - 1, 0);
    }
    else if (forward)
    {
        // An entry that starts right at the playhead is the next one, so "]"
        // from the song's start focuses the first entry; past every entry the
        // walk wraps to the first.
        chosen = 0;
        for (int i = 0; i < n; ++i)
            if (list[(size_t) i].start >= position - edge)
            {
                chosen = i;
                break;
            }
    }
    else
    {
        chosen = n - 1; // before every entry: wrap to the last
        for (int i = n - 1; i >= 0; --i)
            if (list[(size_t) i].start < position - edge)
            {
                chosen = i;
                break;
            }
    }

    const bool anyMeasured = std::any_of (list.begin(), list.end(), [] (const TakeHunk& h) { return h.measured(); });
    if (audibleOnly && takeHunks && anyMeasured)
    {
        const int step = forward ? 1 : -1;
        while (chosen >= 0 && chosen < n && list[(size_t) chosen].inaudible())
            chosen += step;
        if (chosen < 0 || chosen >= n)
            return { -1, allNullText };
    }
    return { chosen, {} };
}

juce::String focusLine (const TakeHunk& h, int index, int count, bool takeHunks, const Song& barSong)
{
    juce::String line = (takeHunks ? "HUNK " : "SECTION ") + juce::String (index + 1) + "/" + juce::String (count);
    line << " - " << h.name;

    const auto [first, last] = barsOf (barSong, h.start, h.end);
    line << " - bar" << (first < last ? "s " + juce::String (first) + "-" + juce::String (last) : " " + juce::String (first));

    juce::String counts;
    if (h.added > 0)
        counts << "+" << h.added << " ";
    if (h.removed > 0)
        counts << "-" << h.removed << " ";
    if (h.moved > 0)
        counts << "~" << h.moved << " moved ";
    if (h.motionPoints > 0)
        counts << h.motionPoints << " motion pts ";
    if (counts.isNotEmpty())
        line << " - " << counts.trim();

    if (h.measured())
        line << (h.inaudible() ? " - INAUDIBLE (nulls " + juce::String (h.residualDb, 1) + " dBFS)"
                               : " - resid " + juce::String (h.residualDb, 1) + " dBFS");

    line << (takeHunks ? " - ] [ walk, cmd+U hears the take here, L drops the loop" : " - ] [ walk, L drops the loop");
    return line;
}

double viewStartForFocus (double start, double end, double viewStart, double visibleBeats, double pixelsPerBeat,
                          double fitPixelsPerBeat)
{
    if (! (pixelsPerBeat > 0.0 && pixelsPerBeat > fitPixelsPerBeat))
        return -1.0;
    if (start >= viewStart && end <= viewStart + visibleBeats)
        return -1.0;
    const double length = end - start;
    const double lead = length <= visibleBeats ? std::min (4.0, (visibleBeats - length) / 2.0) : 0.0;
    return std::max (0.0, start - lead);
}

//==============================================================================
bool selectionSpan (const Song& song, const std::map<int, studio::NoteIndices>& selection, double& lo, double& hi)
{
    bool any = false;
    for (const auto& [track, notes] : selection)
    {
        if (track < 0 || track >= (int) song.tracks.size())
            continue;
        const auto& list = song.tracks[(size_t) track].notes;
        for (size_t i : notes)
        {
            if (i >= list.size())
                continue;
            const auto& n = list[i];
            lo = any ? std::min (lo, n.start) : n.start;
            hi = any ? std::max (hi, n.start + n.len) : n.start + n.len;
            any = true;
        }
    }
    return any;
}

LoopChoice loopSelectionRange (const Song& song, double lo, double hi)
{
    LoopChoice c;
    if (! (lo < hi))
        return c;
    c.start = song.barToBeat (std::floor (song.beatToBar (lo)));
    c.end = std::min (song.barToBeat (std::ceil (song.beatToBar (hi) - 1e-9)), songEndBeat (song));
    c.on = true;
    c.status = "loop -> the selection (bars " + barsText (song, c.start, c.end) + ")";
    return c;
}

LoopChoice loopDragRange (const Song& barSong, double start, double end)
{
    LoopChoice c;
    c.start = start;
    c.end = end;
    c.on = end > start && start >= 0.0;
    c.status = c.on ? "loop bars " + barsText (barSong, start, end) : juce::String ("loop cleared");
    return c;
}

LoopChoice loopButtonRange (const Song& song, const Song& barSong, double playheadBeat)
{
    LoopChoice c;
    const double bar = std::floor (barSong.beatToBar (playheadBeat));
    c.start = std::max (0.0, barSong.barToBeat (bar));
    c.end = std::min (barSong.barToBeat (bar + 8), songEndBeat (song));
    c.on = true;
    c.status = "looping bars " + barsText (barSong, c.start, c.end) + " (drag the ruler to change)";
    return c;
}

//==============================================================================
int heldCount (const HeldBack& held)
{
    int total = 0;
    for (const auto& [track, keys] : held)
        total += (int) keys.size();
    return total;
}

juce::String toggleHunkHold (HeldBack& held, const std::vector<TakeHunk>& hunks, int walkIndex, double loopStart,
                             double loopEnd, const SongChanges& changes, const Song& take)
{
    if (hunks.empty())
        return "no take on the desk - x drops the hunk under the brace";
    if (! isCurrentHunk (hunks, walkIndex, loopStart, loopEnd))
        return "walk to a hunk first: ] or [ - then x holds it back";

    const auto& h = hunks[(size_t) walkIndex];
    if (h.layer < 0 || h.layer >= (int) changes.tracks.size() || h.layer >= (int) take.tracks.size())
        return {};

    const auto track = take.tracks[(size_t) h.layer].name;
    juce::StringArray keys;
    for (const auto& n : changes.tracks[(size_t) h.layer].added)
        if (h.start - edge <= n.start && n.start < h.end - edge)
            keys.add (noteKey (n));
    if (keys.isEmpty())
        return "this hunk only removes or automates - nothing to hold back (PASS the take, or ask for it back)";

    auto& set = held[track];
    const bool allHeld = std::all_of (keys.begin(), keys.end(), [&] (const juce::String& k) { return set.count (k) > 0; });
    for (const auto& k : keys)
    {
        if (allHeld)
            set.erase (k);
        else
            set.insert (k);
    }
    if (set.empty())
        held.erase (track);

    return juce::String (allHeld ? "hunk RESTORED to the take (" : "hunk DROPPED from the take (") + juce::String (keys.size())
         + " notes; " + juce::String (heldCount (held)) + " held back) - x toggles, ] next, cmd+K keeps the rest";
}

juce::String toggleNoteHold (HeldBack& held, const juce::String& track, const std::vector<SongNote>* notes, int index)
{
    if (notes == nullptr || index < 0 || index >= (int) notes->size() || track.isEmpty())
        return {};
    const auto key = noteKey ((*notes)[(size_t) index]);
    auto& set = held[track];
    const bool restored = set.erase (key) > 0;
    if (! restored)
        set.insert (key);
    if (set.empty())
        held.erase (track);
    if (restored)
        return "hunk restored to the take";
    return "hunk dropped from the take (" + juce::String (heldCount (held)) + " held back) - right-click again to keep it";
}
} // namespace mivodaw::takes

namespace mivodaw::takes
{
namespace
{
// The song settings an unticked settings item takes back, as top-level keys.
const char* const settingsKeys[] = { "bpm", "swing", "masterGainDb", "lengthBars", "key",
                                     "master", "buses", "sections", "automation", "tempoMap" };

SongNote noteFromJson (const juce::var& v)
{
    // Made once: a name made afresh is looked up in the string pool each time.
    static const juce::Identifier start ("start"), len ("len"), pitch ("pitch"), vel ("vel");
    SongNote n;
    n.start = (double) v.getProperty (start, 0.0);
    n.len = (double) v.getProperty (len, 0.0);
    n.pitch = base::outsideInt (v.getProperty (pitch, 0), 0);
    n.vel = (double) v.getProperty (vel, 0.0);
    return n;
}

juce::var noteToJson (const SongNote& n)
{
    auto* o = new juce::DynamicObject();
    o->setProperty ("start", n.start);
    o->setProperty ("len", n.len);
    o->setProperty ("pitch", n.pitch);
    o->setProperty ("vel", n.vel);
    if (n.chance < 0.999)
        o->setProperty ("chance", n.chance);
    return juce::var (o);
}

bool writeJsonWhole (const juce::File& file, const juce::var& value)
{
    // Multi-line with CR LF line ends, at most 15 decimal places, in one
    // pass: a large proposal must not take a replace per line.
    juce::MemoryOutputStream out;
    out.setNewLineString ("\r\n");
    juce::JSON::writeToStream (out, value, false, 15);
    return writeFileWhole (file, out.getData(), out.getDataSize());
}
} // namespace

CherryPick cherryPickItems (const juce::var& base, const juce::var& proposal, const juce::StringArray& items,
                            const std::set<int>& unchecked)
{
    CherryPick r;
    r.proposal = proposal;
    auto* prop = proposal.getDynamicObject();
    auto* tracks = proposal.getProperty ("tracks", {}).getArray();
    if (base.getDynamicObject() == nullptr || prop == nullptr || tracks == nullptr)
        return r;
    const auto* baseTracks = base.getProperty ("tracks", {}).getArray();

    for (int index : unchecked)
    {
        if (index < 0 || index >= items.size())
            continue;
        const auto key = items[index];
        const int bar = key.indexOfChar ('|');
        const auto kind = bar < 0 ? key : key.substring (0, bar);
        const auto name = bar < 0 ? juce::String() : key.substring (bar + 1);

        if (kind == "settings")
        {
            for (const auto* k : settingsKeys)
            {
                if (base.hasProperty (k))
                    prop->setProperty (k, base.getProperty (k, {}).clone());
                else
                    prop->removeProperty (k);
            }
        }
        else
        {
            int lowest = -1;
            for (int i = tracks->size(); --i >= 0;)
                if ((*tracks)[i].getProperty ("name", {}).toString() == name)
                {
                    tracks->remove (i);
                    lowest = i;
                }
            if (baseTracks != nullptr)
                for (int b = 0; b < baseTracks->size(); ++b)
                    if ((*baseTracks)[b].getProperty ("name", {}).toString() == name)
                    {
                        tracks->insert (lowest >= 0 ? lowest : std::min (b, tracks->size()), (*baseTracks)[b].clone());
                        break;
                    }
        }
        ++r.reverted;
    }
    r.write = true;
    r.logLine = "[ui] cherry-pick: " + juce::String (r.reverted) + " item(s) reverted, "
              + juce::String (items.size() - r.reverted) + " kept";
    return r;
}

CherryPick cherryPickHunks (const juce::var& proposal, const HeldBack& held, const Song& song, const SongChanges& changes)
{
    CherryPick r;
    r.proposal = proposal;
    if (const auto* tracks = proposal.getProperty ("tracks", {}).getArray())
    {
        for (const auto& track : *tracks)
        {
            const auto name = track.getProperty ("name", {}).toString();
            const auto keys = held.find (name);
            auto* notes = track.getProperty ("notes", {}).getArray();
            if (keys == held.end() || notes == nullptr)
                continue;

            // The held keys as numbers, so each note is matched without text.
            std::vector<NoteId> heldIds;
            for (const auto& key : keys->second)
                if (NoteId id; noteIdFromKey (key, id))
                    heldIds.push_back (id);
            std::sort (heldIds.begin(), heldIds.end());

            // One pass keeps the notes not held, in their order; the ids of the
            // kept ones tell which replaced notes are already there.
            std::vector<SongNote> taken;
            std::set<NoteId> present;
            juce::Array<juce::var> kept;
            kept.ensureStorageAllocated (notes->size());
            for (const auto& v : *notes)
            {
                const auto n = noteFromJson (v);
                const auto id = noteId (n);
                if (std::binary_search (heldIds.begin(), heldIds.end(), id))
                {
                    taken.push_back (n);
                    ++r.held;
                    continue;
                }
                kept.add (v);
                present.insert (id);
            }
            notes->swapWith (kept);

            for (size_t i = 0; i < song.tracks.size() && i < changes.tracks.size(); ++i)
            {
                if (song.tracks[i].name != name)
                    continue;
                for (const auto& removed : changes.tracks[i].removed)
                {
                    const auto near = std::any_of (taken.begin(), taken.end(), [&] (const SongNote& h) {
                        return h.pitch == removed.pitch && std::abs (h.start - removed.start) < std::max (0.5, removed.len);
                    });
                    if (! near)
                        continue;
                    if (! present.insert (noteId (removed)).second)
                        continue;
                    notes->add (noteToJson (removed));
                    ++r.restored;
                }
            }
        }
    }
    r.write = r.held > 0 || r.restored > 0;
    r.logLine = "[ui] hunk cherry-pick: " + juce::String (r.held) + " note(s) held back from the take";
    if (r.restored > 0)
        r.logLine << " (" << r.restored << " original note(s) kept)";
    return r;
}

juce::String cherryPickItemsFile (const juce::File& songFile, const juce::File& proposalFile,
                                  const juce::StringArray& items, const std::set<int>& unchecked)
{
    auto pick = cherryPickItems (base::parseJsonFile (songFile), base::parseJsonFile (proposalFile), items, unchecked);
    if (! pick.write)
        return {};
    if (! writeJsonWhole (proposalFile, pick.proposal))
        return "[ui] cherry-pick: could not write " + proposalFile.getFileName();
    return pick.logLine;
}

juce::String cherryPickHunksFile (const juce::File& proposalFile, const HeldBack& held, const Song& song,
                                  const SongChanges& changes)
{
    auto pick = cherryPickHunks (base::parseJsonFile (proposalFile), held, song, changes);
    if (pick.write && ! writeJsonWhole (proposalFile, pick.proposal))
        return "[ui] hunk cherry-pick: could not write " + proposalFile.getFileName();
    return pick.logLine;
}
} // namespace mivodaw::takes

// The navigator's model of a song: bars, rows, sections, gain curve and the
// arcs that join repeated material, with the signature that decides whether
// the navigator commits it.
#include "lanes/Navigator.h"
#include "theme/PaintReach.h"
#include "theme/TrackColour.h"
#include <algorithm>
#include <bit>
#include <cmath>
#include <tuple>

namespace mivodaw
{
namespace
{
constexpr std::uint64_t K = 1315423911ull;

// To the nearest integer, halves away from zero (inline: it runs per note).
// A song may hold any number: one past the 64-bit range is held to it (NaN
// to its low end) before the cast.
inline std::int64_t nearest (double v)
{
    constexpr double reach = 9.0e18;
    v = v >= -reach ? (v <= reach ? v : reach) : -reach;
    return v >= 0.0 ? (std::int64_t) (v + 0.5) : -(std::int64_t) (0.5 - v);
}

struct Hasher
{
    std::uint64_t h = 1469598103934665603ull;
    void add (std::uint64_t v) { h = (h ^ v) * 1099511628211ull; }
    void add (double v) { add (std::bit_cast<std::uint64_t> (v)); }
    void add (int v) { add ((std::uint64_t) (std::int64_t) v); }
    void add (bool v) { add ((std::uint64_t) (v ? 1 : 0)); }
    void add (const juce::String& s) { add ((std::uint64_t) s.hashCode64()); }
};

// Bars and beats over the song's meter map; without one a bar is four beats
// (the reader's own rule, spelled out here because it runs per note).
inline double barOf (const Song& s, double beat) { return s.meterMap.empty() ? beat * 0.25 : s.beatToBar (beat); }
inline double beatOf (const Song& s, double bar) { return s.meterMap.empty() ? bar * 4.0 : s.barToBeat (bar); }

Navigator::TrackRow trackRowOf (const Song& s, const Navigator::Model& m, const SongTrack& t, int index)
{
    const int bars = (int) m.barStarts.size() - 1;
    Navigator::TrackRow row;
    row.colour = trackColour (t, index).getARGB();
    row.muted = t.muted;
    row.density.assign ((size_t) bars, 0.0f);
    row.audio.assign ((size_t) bars, 0);
    float most = 1.0f;
    for (const auto& n : t.notes)
    {
        const int b = theme::heldInt (barOf (s, n.start));
        if (n.start < 0.0 || b < 0 || b >= bars)
            continue;
        most = std::max (most, row.density[(size_t) b] += 1.0f);
    }
    if (most != 1.0f)
        for (auto& d : row.density)
            d /= most;
    for (const auto& c : t.audioClips)
    {
        const double end = c.lengthBeats > 0.0 ? c.startBeat + c.lengthBeats - 0.01 : m.lengthBeats;
        const int first = std::max (0, theme::heldInt (s.beatToBar (std::max (0.0, c.startBeat))));
        const int last = std::min (bars - 1, theme::heldInt (s.beatToBar (std::max (0.0, end))));
        for (int b = first; b <= last; ++b)
            row.audio[(size_t) b] = 1;
    }
    return row;
}

void gainCurveOf (const Song& s, Navigator::Model& m)
{
    for (const auto& lane : s.automation)
    {
        if (lane.target != "masterGainDb" || lane.points.size() < 2)
            continue;
        double lo = lane.points.front().v, hi = lo;
        for (const auto& p : lane.points)
            lo = std::min (lo, p.v), hi = std::max (hi, p.v);
        const double range = std::max (hi - lo, 1.0e-6);
        m.gainPoints.push_back ({ 0.0, (lane.points.front().v - lo) / range });
        for (const auto& p : lane.points)
            m.gainPoints.push_back ({ p.beat, (p.v - lo) / range });
        m.gainPoints.push_back ({ m.lengthBeats, (lane.points.back().v - lo) / range });
        return;
    }
}

void patternArcsOf (const Song& s, Navigator::Model& m)
{
    for (int p = 0; p < (int) s.patterns.size(); ++p)
    {
        const auto& pattern = s.patterns[(size_t) p];
        if (pattern.lengthBeats <= 0.0)
            continue;
        std::vector<double> mids;
        for (const auto& t : s.tracks)
            for (const auto& c : t.clips)
                if (c.pattern == pattern.id)
                    for (int k = 0; k < c.repeats; ++k)
                        mids.push_back ((k + 0.5) * pattern.lengthBeats + c.startBeat);
        std::sort (mids.begin(), mids.end());
        for (size_t i = 1; i < mids.size(); ++i)
            if (mids[i] - mids[i - 1] > 1.0e-6)
                m.arcs.push_back ({ mids[i - 1], mids[i], p, 0 });
    }
}

// Each bar's content hash (0 for an empty bar) over the notes not made by
// a pattern clip.
std::vector<std::uint64_t> barHashes (const Song& s, const SongTrack& t, int n)
{
    std::vector<std::uint64_t> hash ((size_t) n, 0);
    for (const auto& note : t.notes)
    {
        if (note.id.isNotEmpty() && note.id.startsWith ("pat:"))
            continue;
        const int b = juce::jlimit (0, n - 1, theme::heldInt (std::floor (barOf (s, note.start + 1.0e-9))));
        const double offset = note.start - beatOf (s, b);
        auto h = hash[(size_t) b];
        h = h * K + (std::uint64_t) nearest (96.0 * offset);
        h = h * K + (std::uint64_t) nearest (96.0 * note.len);
        h = h * K + (std::uint64_t) (std::int64_t) note.pitch;
        h = h * K + (std::uint64_t) nearest (32.0 * note.vel);
        hash[(size_t) b] = h == 0 ? 1 : h;
    }
    return hash;
}

// The repeats of pairs of neighbouring bars, found in one pass over the
// bars: every pair (j, j + 1) gets the number of its kind, and each kind the
// list of its starts m >= 2 in order, with, for each, the next start whose
// bar before differs from its own. Asked with k rising (as the arcs are),
// the first repeat of bars k, k + 1 at m >= k + 2 whose bar before is not
// bar k - 1 costs a step or two however often the pair repeats (a song of
// one bar looped a hundred thousand times asks exactly that).
class PairRepeats
{
public:
    void build (const std::vector<std::uint64_t>& H)
    {
        const int n = (int) H.size();
        kinds = 0;
        kindOf.assign ((size_t) std::max (0, n - 1), -1);
        table.assign (64, {});
        for (int j = 0; j + 1 < n; ++j)
            if (H[(size_t) j] != 0)
                kindOf[(size_t) j] = kindFor (H[(size_t) j], H[(size_t) j + 1]);

        // The starts of each kind, in order (counted, then placed).
        first.assign ((size_t) kinds + 1, 0);
        for (int m = 2; m + 1 < n; ++m)
            if (kindOf[(size_t) m] >= 0)
                ++first[(size_t) kindOf[(size_t) m] + 1];
        for (int g = 0; g < kinds; ++g)
            first[(size_t) g + 1] += first[(size_t) g];
        starts.resize ((size_t) first[(size_t) kinds]);
        cursor.assign (first.begin(), first.end() - 1);
        for (int m = 2; m + 1 < n; ++m)
            if (const int g = kindOf[(size_t) m]; g >= 0)
                starts[(size_t) cursor[(size_t) g]++] = m;
        cursor.assign (first.begin(), first.end() - 1);

        otherBefore.assign (starts.size(), 0);
        for (int g = 0; g < kinds; ++g)
        {
            const int end = first[(size_t) g + 1];
            for (int i = end - 1; i >= first[(size_t) g]; --i)
                otherBefore[(size_t) i] = i + 1 == end ? end
                                          : H[(size_t) starts[(size_t) i] - 1] != H[(size_t) starts[(size_t) i + 1] - 1] ? i + 1
                                                                                                                 : otherBefore[(size_t) i + 1];
        }
    }

    // The first repeat of bars k, k + 1 (bar k not empty) at a start
    // m >= k + 2 not inside a run already reported from k - 1, with its run
    // length; m = -1 when none. k must not fall between calls.
    std::pair<int, int> firstRepeat (const std::vector<std::uint64_t>& H, int k)
    {
        const int n = (int) H.size();
        const int g = kindOf[(size_t) k];
        const int end = first[(size_t) g + 1];
        auto& i = cursor[(size_t) g];
        while (i < end && starts[(size_t) i] < k + 2)
            ++i;
        int at = i;
        // Bar k - 1 must be empty or differ from bar m - 1.
        if (at < end && k > 0 && H[(size_t) k - 1] != 0 && H[(size_t) starts[(size_t) at] - 1] == H[(size_t) k - 1])
            at = otherBefore[(size_t) at];
        if (at >= end)
            return { -1, 0 };
        const int mm = starts[(size_t) at];
        int r = 2;
        if (! (k + 2 >= mm || mm + 2 >= n))
            while (r < mm - k && r < n - mm && H[(size_t) (k + r)] != 0 && H[(size_t) (k + r)] == H[(size_t) (mm + r)])
                ++r;
        return { mm, r };
    }

private:
    struct Slot
    {
        std::uint64_t a = 0, b = 0;
        int kind = -1;
    };
    std::vector<Slot> table; // open addressing, a power of two, at most half full
    std::vector<int> kindOf; // per bar j: the kind of pair (j, j + 1); -1 for an empty bar j
    std::vector<int> first, cursor, starts, otherBefore;
    int kinds = 0;

    static size_t mix (std::uint64_t a, std::uint64_t b)
    {
        auto h = a * 0x9e3779b97f4a7c15ull ^ (b + 0x632be59bd9b4e019ull + (a << 6) + (a >> 2));
        h ^= h >> 29;
        return (size_t) (h * 0xbf58476d1ce4e5b9ull);
    }

    int kindFor (std::uint64_t a, std::uint64_t b)
    {
        if ((size_t) kinds * 2 >= table.size())
        {
            std::vector<Slot> old (table.size() * 2);
            std::swap (old, table);
            for (const auto& slot : old)
                if (slot.kind >= 0)
                    place (slot);
        }
        const size_t mask = table.size() - 1;
        for (size_t i = mix (a, b) & mask;; i = (i + 1) & mask)
        {
            auto& slot = table[i];
            if (slot.kind < 0)
            {
                slot = { a, b, kinds };
                return kinds++;
            }
            if (slot.a == a && slot.b == b)
                return slot.kind;
        }
    }

    void place (const Slot& s)
    {
        const size_t mask = table.size() - 1;
        for (size_t i = mix (s.a, s.b) & mask;; i = (i + 1) & mask)
            if (table[i].kind < 0)
            {
                table[i] = s;
                return;
            }
    }
};

// The bar-run arcs of one track (colour index left 0: its place decides it).
std::vector<Navigator::Arc> barRunsOf (const Song& s, const SongTrack& t, PairRepeats& pairs)
{
    std::vector<Navigator::Arc> runs;
    const int n = (int) std::lround (s.lengthBars);
    if (n <= 3 || t.sourceKind == "audio" || t.notes.empty())
        return runs;
    const auto H = barHashes (s, t, n);
    pairs.build (H);
    for (int k = 0; k <= n - 2; ++k)
    {
        if (H[(size_t) k] == 0)
            continue;
        const auto [mm, r] = pairs.firstRepeat (H, k);
        if (mm < 0)
            continue;
        const double from = (s.barToBeat (k) + s.barToBeat (k + r)) / 2.0;
        const double to = (s.barToBeat (mm) + s.barToBeat (mm + r)) / 2.0;
        runs.push_back ({ from, to, 0, r });
    }
    return runs;
}

// Each track's row and bar-run arcs, from `parts` when its key is the one
// they were made for, else made (and kept there); the arcs after the pattern
// arcs, the 48 longest runs when there are more.
void trackPartsOf (const Song& s, Navigator::Model& m, std::vector<Navigator::TrackPart>& parts,
                   const std::vector<std::uint64_t>& digests)
{
    Hasher context;
    context.add ((int) m.barStarts.size());
    context.add ((int) std::lround (s.lengthBars));
    context.add (m.lengthBeats);
    for (const auto& p : s.meterMap)
    {
        context.add (p.bar);
        context.add (p.num);
        context.add (p.den);
    }

    parts.resize (s.tracks.size());
    PairRepeats pairs;
    std::vector<Navigator::Arc> runs;
    for (int ti = 0; ti < (int) s.tracks.size(); ++ti)
    {
        Hasher key = context;
        key.add ((std::uint64_t) digests[(size_t) ti]);
        key.add (ti);
        auto& part = parts[(size_t) ti];
        if (part.key != key.h || part.row.density.size() + 1 != m.barStarts.size())
        {
            const auto& t = s.tracks[(size_t) ti];
            part.key = key.h;
            part.row = trackRowOf (s, m, t, ti);
            part.runs = barRunsOf (s, t, pairs);
        }
        m.tracks.push_back (part.row);
        for (auto a : part.runs)
        {
            a.colour = (int) s.patterns.size() + ti;
            runs.push_back (a);
        }
    }
    if (runs.size() > 48)
    {
        std::stable_sort (runs.begin(), runs.end(), [] (const auto& a, const auto& b) { return a.run > b.run; });
        runs.resize (48);
    }
    m.arcs.insert (m.arcs.end(), runs.begin(), runs.end());
}

// The committed model's signature: the song's length, loop and bars, each
// track's digest, and what the model made of the rest.
std::uint64_t signatureOf (const Song& s, const Navigator::Model& m, const std::vector<std::uint64_t>& digests)
{
    Hasher h;
    h.add (m.lengthBeats);
    h.add (m.loopStart);
    h.add (m.loopEnd);
    h.add ((int) m.barStarts.size());
    h.add ((int) digests.size());
    for (const auto d : digests)
        h.add ((std::uint64_t) d);
    for (const auto& [name, beat] : m.sections)
    {
        h.add (name);
        h.add (beat);
    }
    for (const auto& [beat, level] : m.gainPoints)
    {
        h.add (beat);
        h.add (level);
    }
    for (const auto& p : s.patterns)
        h.add (p.id);
    for (const auto& a : m.arcs)
    {
        h.add (a.from);
        h.add (a.to);
    }
    return h.h;
}

std::uint64_t trackDigest (const SongTrack& t)
{
    Hasher h;
    h.add (t.name);
    h.add (t.color);
    h.add (t.muted);
    h.add (t.sourceKind);
    h.add ((int) t.notes.size());
    for (const auto& n : t.notes)
    {
        h.add (n.start);
        h.add (n.len);
        h.add (n.vel);
        h.add (n.pitch);
        h.add (n.id.isNotEmpty() && n.id.startsWith ("pat:"));
    }
    h.add ((int) t.audioClips.size());
    for (const auto& c : t.audioClips)
    {
        h.add (c.startBeat);
        h.add (c.lengthBeats);
        h.add (c.file);
    }
    h.add ((int) t.clips.size());
    for (const auto& c : t.clips)
    {
        h.add (c.pattern);
        h.add (c.startBeat);
        h.add (c.repeats);
    }
    return h.h;
}
} // namespace

void navigatorTrackDigests (const Song& s, std::vector<std::uint64_t>& digests)
{
    digests.clear();
    digests.reserve (s.tracks.size());
    for (const auto& t : s.tracks)
        digests.push_back (trackDigest (t));
}

std::vector<std::uint64_t> navigatorTrackDigests (const Song& s)
{
    std::vector<std::uint64_t> digests;
    navigatorTrackDigests (s, digests);
    return digests;
}

std::uint64_t navigatorInputSignature (const NavigatorInputs& in)
{
    return navigatorInputSignature (in, in.song != nullptr ? navigatorTrackDigests (*in.song) : std::vector<std::uint64_t>());
}

std::uint64_t navigatorInputSignature (const NavigatorInputs& in, const std::vector<std::uint64_t>& digests)
{
    Hasher h;
    h.add (in.lengthBeats);
    h.add (in.loopStart);
    h.add (in.loopEnd);
    h.add ((int) in.sectionBars.size());
    for (const auto& [name, bar] : in.sectionBars)
    {
        h.add (name);
        h.add (bar);
    }
    if (in.song == nullptr)
        return h.h;
    const Song& s = *in.song;
    h.add (s.lengthBars);
    h.add ((int) s.meterMap.size());
    for (const auto& p : s.meterMap)
    {
        h.add (p.bar);
        h.add (p.num);
        h.add (p.den);
    }
    h.add ((int) s.patterns.size());
    for (const auto& p : s.patterns)
    {
        h.add (p.id);
        h.add (p.lengthBeats);
    }
    h.add ((int) s.automation.size());
    for (const auto& lane : s.automation)
    {
        h.add (lane.target);
        h.add ((int) lane.points.size());
        for (const auto& p : lane.points)
        {
            h.add (p.beat);
            h.add (p.v);
        }
    }
    h.add ((int) digests.size());
    for (const auto d : digests)
        h.add ((std::uint64_t) d);
    return h.h;
}

Navigator::Model buildNavigatorModel (const NavigatorInputs& in, std::uint64_t& signature)
{
    std::vector<Navigator::TrackPart> parts;
    return buildNavigatorModel (in, signature, parts, in.song != nullptr ? navigatorTrackDigests (*in.song) : std::vector<std::uint64_t>());
}

Navigator::Model buildNavigatorModel (const NavigatorInputs& in, std::uint64_t& signature, std::vector<Navigator::TrackPart>& parts,
                                      const std::vector<std::uint64_t>& digests)
{
    Navigator::Model m;
    static const Song empty;
    const Song& s = in.song != nullptr ? *in.song : empty;
    jassert (digests.size() == s.tracks.size());
    m.lengthBeats = std::max (in.lengthBeats, 4.0);
    m.loopStart = in.loopStart;
    m.loopEnd = in.loopEnd;
    const int bars = std::max (1, (int) std::ceil (s.beatToBar (m.lengthBeats) - 1.0e-9));
    m.barStarts.reserve ((size_t) bars + 1);
    for (int j = 0; j <= bars; ++j)
        m.barStarts.push_back (beatOf (s, j));
    for (const auto& [name, bar] : in.sectionBars)
        m.sections.push_back ({ name, s.barToBeat (bar) });
    gainCurveOf (s, m);
    patternArcsOf (s, m);
    trackPartsOf (s, m, parts, digests);
    signature = signatureOf (s, m, digests);
    return m;
}
} // namespace mivodaw

// The navigator's model of a song: bars, rows, sections, gain curve and the
// arcs that join repeated material, with the signature that decides whether
// the navigator commits it.
#include "mainwindow/Navigator.h"
#include "theme/TrackColour.h"
#include <algorithm>
#include <bit>
#include <cmath>

namespace mivodaw
{
namespace
{
// Multiplier for the bar hashes and for the key of two neighbouring bars. barRunArcsOf and
// firstRepeat must build that key by the same formula, or no lookup would match.
constexpr std::uint64_t K = 1315423911ull;

// To the nearest integer, halves away from zero (inline: it runs per note).
inline std::int64_t nearest (double v) { return v >= 0.0 ? (std::int64_t) (v + 0.5) : -(std::int64_t) (0.5 - v); }

// Order counts: the same values added in another order give another hash. Doubles go in by their
// bits, so the smallest change shows, and the arithmetic is unsigned, where wrapping round is well
// defined.
struct Hasher
{
    std::uint64_t h = 1469598103934665603ull;
    void add (std::uint64_t v) { h = (h ^ v) * 1099511628211ull; }
    void add (double v) { add (std::bit_cast<std::uint64_t> (v)); }
    void add (int v) { add ((std::uint64_t) (std::int64_t) v); }
    void add (bool v) { add ((std::uint64_t) (v ? 1 : 0)); }
    void add (const juce::String& s) { add ((std::uint64_t) s.hashCode64()); }
};

// Needs m.barStarts and m.lengthBeats filled in. Density is each bar's note count over the track's
// busiest bar: counts of 8 and 2 become 1.0 and 0.25.
void rowsOf (const Song& s, Navigator::Model& m)
{
    const int bars = (int) m.barStarts.size() - 1;
    int index = 0;
    for (const auto& t : s.tracks)
    {
        Navigator::TrackRow row;
        row.colour = trackColour (t, index++).getARGB();
        row.muted = t.muted;
        row.density.assign ((size_t) bars, 0.0f);
        row.audio.assign ((size_t) bars, 0);
        // Starting at 1 keeps the division below from dividing by zero on a track without notes.
        float most = 1.0f;
        for (const auto& n : t.notes)
        {
            const int b = (int) s.beatToBar (n.start);
            // The start is tested as well as the bar, since the cast rounds toward zero and would
            // put a bar position of -0.5 into bar 0.
            if (n.start < 0.0 || b < 0 || b >= bars)
                continue;
            most = std::max (most, row.density[(size_t) b] += 1.0f);
        }
        for (auto& d : row.density)
            d /= most;
        for (const auto& c : t.audioClips)
        {
            // The 0.01 keeps a clip that ends on a bar line out of the next bar: in 4/4, four
            // beats from beat 4 end at 7.99 and mark bar 1 alone. A clip without a length runs to
            // the end of the song.
            const double end = c.lengthBeats > 0.0 ? c.startBeat + c.lengthBeats - 0.01 : m.lengthBeats;
            const int first = std::max (0, (int) s.beatToBar (std::max (0.0, c.startBeat)));
            const int last = std::min (bars - 1, (int) s.beatToBar (std::max (0.0, end)));
            for (int b = first; b <= last; ++b)
                row.audio[(size_t) b] = 1;
        }
        m.tracks.push_back (std::move (row));
    }
}

// Uses the first master gain lane with two points or more and ignores later ones. Levels are
// scaled to 0..1 between the lane's lowest and highest value: from -12 to 0, a point at -6 becomes
// 0.5.
void gainCurveOf (const Song& s, Navigator::Model& m)
{
    for (const auto& lane : s.automation)
    {
        if (lane.target != "masterGainDb" || lane.points.size() < 2)
            continue;
        double lo = lane.points.front().v, hi = lo;
        for (const auto& p : lane.points)
            lo = std::min (lo, p.v), hi = std::max (hi, p.v);
        // A flat lane has no range; the floor avoids dividing by zero and puts its points at 0.
        const double range = std::max (hi - lo, 1.0e-6);
        // The first and last levels are carried out to both ends of the song, so the curve spans
        // its whole length.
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
        // The middle beat of every repeat, over all tracks. A four-beat pattern at beat 8 played
        // three times gives 10, 14 and 18, hence two arcs. Copies that sound together share a
        // middle and get no arc between them.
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
        // The tiny addition keeps a note that rounding left just short of a bar line in the bar it
        // belongs to. Notes outside the song go to the first or last bar.
        const int b = juce::jlimit (0, n - 1, (int) std::floor (s.beatToBar (note.start + 1.0e-9)));
        // Measured from the bar's own start, so the same phrase hashes alike wherever it stands.
        const double offset = note.start - s.barToBeat (b);
        auto h = hash[(size_t) b];
        // Times are rounded to 1/96 beat, so half a beat is 48 and tiny timing differences vanish.
        // Notes are mixed in stored order.
        h = h * K + (std::uint64_t) nearest (96.0 * offset);
        h = h * K + (std::uint64_t) nearest (96.0 * note.len);
        h = h * K + (std::uint64_t) (std::int64_t) note.pitch;
        h = h * K + (std::uint64_t) nearest (32.0 * note.vel);
        hash[(size_t) b] = h == 0 ? 1 : h;
    }
    return hash;
}

// The first repeat of bars k, k + 1 at a start m >= k + 2 (not inside a run
// already reported from k - 1), with its run length; m = -1 when none.
// `pairs` holds (pair key, m) for every m, sorted.
std::pair<int, int> firstRepeat (const std::vector<std::uint64_t>& H, const std::vector<std::pair<std::uint64_t, int>>& pairs, int k)
{
    const int n = (int) H.size();
    const std::uint64_t key = H[(size_t) k] * K ^ H[(size_t) k + 1];
    // Pairs are sorted by key, then bar, so the search lands on the earliest match that doesn't
    // overlap bars k and k + 1.
    for (auto it = std::lower_bound (pairs.begin(), pairs.end(), std::make_pair (key, k + 2)); it != pairs.end() && it->first == key; ++it)
    {
        // Different bars can share a key, so the bar hashes themselves are compared too.
        const int mm = it->second;
        if (H[(size_t) mm] != H[(size_t) k] || H[(size_t) mm + 1] != H[(size_t) k + 1])
            continue;
        // With bars A B C A B C, bar 0 finds bar 3 with a run of 3. Bar 1 would find bar 4, but
        // the bars before both match, so that run is already told.
        if (k > 0 && H[(size_t) k - 1] != 0 && H[(size_t) k - 1] == H[(size_t) mm - 1])
            continue;
        int r = 2;
        // The run grows until it would reach its own repeat, pass the song's end, or meet an empty
        // or differing bar.
        if (! (k + 2 >= mm || mm + 2 >= n))
            while (r < mm - k && r < n - mm && H[(size_t) (k + r)] != 0 && H[(size_t) (k + r)] == H[(size_t) (mm + r)])
                ++r;
        return { mm, r };
    }
    return { -1, 0 };
}

void barRunArcsOf (const Song& s, Navigator::Model& m)
{
    const int n = (int) std::lround (s.lengthBars);
    // Two bars and their repeat need at least four.
    if (n <= 3)
        return;
    std::vector<Navigator::Arc> runs;
    std::vector<std::pair<std::uint64_t, int>> pairs;
    for (int ti = 0; ti < (int) s.tracks.size(); ++ti)
    {
        const auto& t = s.tracks[(size_t) ti];
        if (t.sourceKind == "audio" || t.notes.empty())
            continue;
        const auto H = barHashes (s, t, n);
        pairs.clear();
        for (int mm = 2; mm < n - 1; ++mm)
            if (H[(size_t) mm] != 0)
                pairs.push_back ({ H[(size_t) mm] * K ^ H[(size_t) mm + 1], mm });
        std::sort (pairs.begin(), pairs.end());
        for (int k = 0; k <= n - 2; ++k)
        {
            if (H[(size_t) k] == 0)
                continue;
            const auto [mm, r] = firstRepeat (H, pairs, k);
            if (mm < 0)
                continue;
            // Arcs join the middles of both runs: in 4/4, bars 0 to 2 repeated at bar 3 give beats
            // 6 and 18.
            const double from = (s.barToBeat (k) + s.barToBeat (k + r)) / 2.0;
            const double to = (s.barToBeat (mm) + s.barToBeat (mm + r)) / 2.0;
            // Track numbers are shifted past the patterns, so they never collide with the indices
            // patternArcsOf stores.
            runs.push_back ({ from, to, (int) s.patterns.size() + ti, r });
        }
    }
    // Only the 48 longest runs stay; the stable sort keeps equal lengths in track and bar order.
    if (runs.size() > 48)
    {
        std::stable_sort (runs.begin(), runs.end(), [] (const auto& a, const auto& b) { return a.run > b.run; });
        runs.resize (48);
    }
    m.arcs.insert (m.arcs.end(), runs.begin(), runs.end());
}

// Read from the finished model, so it must come after every list is filled. A note's length or
// velocity counts only where it alters an arc.
std::uint64_t signatureOf (const Song& s, const Navigator::Model& m)
{
    Hasher h;
    h.add (m.lengthBeats);
    h.add (m.loopStart);
    h.add (m.loopEnd);
    h.add ((int) m.barStarts.size());
    for (const auto& t : s.tracks)
    {
        h.add (t.name);
        h.add (t.color);
        h.add (t.muted);
        h.add ((int) t.notes.size());
        for (const auto& n : t.notes)
        {
            h.add (n.start);
            h.add (n.pitch);
        }
        for (const auto& c : t.audioClips)
        {
            h.add (c.startBeat);
            h.add (c.file);
        }
        for (const auto& c : t.clips)
        {
            h.add (c.pattern);
            h.add (c.repeats);
        }
    }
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
} // namespace

// Hashes the raw inputs, so a change can be noticed without building a model. Counts go in ahead
// of most lists, so items can't pass from one list to the next unnoticed.
std::uint64_t navigatorInputSignature (const NavigatorInputs& in)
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
    h.add ((int) s.tracks.size());
    for (const auto& t : s.tracks)
    {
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
            // Only the prefix matters, because barHashes skips such notes; any other change of id
            // leaves the signature alone.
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
    }
    return h.h;
}

Navigator::Model buildNavigatorModel (const NavigatorInputs& in, std::uint64_t& signature)
{
    Navigator::Model m;
    static const Song empty;
    const Song& s = in.song != nullptr ? *in.song : empty;
    m.lengthBeats = std::max (in.lengthBeats, 4.0);
    m.loopStart = in.loopStart;
    m.loopEnd = in.loopEnd;
    // The small subtraction stops rounding from adding a bar: a length of 4.0000000001 bars stays
    // 4.
    const int bars = std::max (1, (int) std::ceil (s.beatToBar (m.lengthBeats) - 1.0e-9));
    // Runs up to and including `bars`, so the list also holds the end of the last bar; rowsOf
    // counts on that extra entry.
    for (int j = 0; j <= bars; ++j)
        m.barStarts.push_back (s.barToBeat (j));
    rowsOf (s, m);
    for (const auto& [name, bar] : in.sectionBars)
        m.sections.push_back ({ name, s.barToBeat (bar) });
    gainCurveOf (s, m);
    patternArcsOf (s, m);
    barRunArcsOf (s, m);
    signature = signatureOf (s, m);
    return m;
}
} // namespace mivodaw

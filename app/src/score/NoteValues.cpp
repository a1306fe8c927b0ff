/*
 * Decides how spans of beats are written as notes and rests. A bar is reduced to its group
 * boundaries and per-beat triplet flags; a span is then tested against the note or rest rule, and
 * one that does not fit is cut at the best-ranked point and both sides are tried again. Pieces
 * come out in time order through a callback that either collects pairs or builds rest events.
 * Positions count from the bar's start, but the staff's triplet flags are indexed by absolute
 * beat.
 */
#include "score/NoteValues.h"
#include "song/SongChanges.h"
#include <cmath>

namespace mivodaw
{
namespace
{

struct TableRow
{
    double length;
    int value, dots;
};
// Length in beats, then value and dots. A dotted row is 1.5 times its plain value: a dotted
// sixteenth is 0.25 x 1.5 = 0.375.
constexpr TableRow plainTable[] { { 4.0, 1, 0 },   { 3.0, 2, 1 },   { 2.0, 2, 0 },    { 1.5, 4, 1 },  { 1.0, 4, 0 },
                                  { 0.75, 8, 1 },  { 0.5, 8, 0 },   { 0.375, 16, 1 }, { 0.25, 16, 0 }, { 0.125, 32, 0 } };

bool sameTime (double a, double b) { return std::abs (a - b) < scoreEps; }
bool isWholeNumber (double x) { return std::abs (x - std::round (x)) < scoreEps; }

bool isTripletLength (double b) { return sameTime (b, 1.0 / 3.0) || sameTime (b, 2.0 / 3.0) || sameTime (b, 1.0 / 6.0); }

// The triplet-beat test shared by both rules; `decided` is false when the
// start's beat is not a triplet beat.
bool tripletTest (const BarContext& c, double a, double b, bool rest, bool& decided)
{
    decided = false;
    if (c.triplets.empty() || ! c.tripletAt (a))
        return false;
    // From here the answer is final, even when it is false: the callers return it without trying
    // their plain rules.
    decided = true;
    const double beat = std::floor (a + scoreEps);
    if (a + b > beat + 1.0 + scoreEps)
        return false;
    if (! isTripletLength (b) && ! isTableLength (b))
        return false;
    // Short notes and all rests may start on sixths of the beat, longer notes on thirds. A plain
    // 0.5 at 1.5 passes the length test but lies 1.5 thirds into its beat, so it is refused.
    const double unit = rest || b < 0.5 ? 1.0 / 6.0 : 1.0 / 3.0;
    return isWholeNumber ((a - beat) / unit);
}

// The first beat group that holds [a, a + b] decides by the offset's unit.
bool groupTest (const BarContext& c, double a, double b, double unit)
{
    if (c.boundaries.size() < 2)
        return false;
    for (size_t i = 0; i + 1 < c.boundaries.size(); ++i)
    {
        const double s = c.boundaries[i], e = c.boundaries[i + 1];
        // A span that crosses a group boundary is held by no group and ends up refused.
        if (a >= s - scoreEps && a + b <= e + scoreEps)
            return unit > 0.0 && isWholeNumber ((a - s) / unit);
    }
    return false;
}

bool isBoundary (const BarContext& c, double p)
{
    for (double q : c.boundaries)
        if (sameTime (p, q))
            return true;
    return false;
}

// Scores a cut position, higher being better: the middle of a 4/4 bar, then group boundaries, half
// beats, quarter beats and eighths of a beat. Triplet positions rank with quarter beats.
int rankOf (const BarContext& c, double p)
{
    if (c.fourFour() && sameTime (p, 2.0))
        return 5;
    if (isBoundary (c, p))
        return 4;
    if (isWholeNumber (2 * p))
        return 3;
    if (isWholeNumber (4 * p))
        return 2;
    if (isWholeNumber (8 * p))
        return 1;
    if (isWholeNumber (3 * p) || isWholeNumber (6 * p))
        return 2;
    return 0;
}

// Recursion handles the left part and the loop carries on with the right, which keeps the pieces
// in time order. In 4/4 without triplet beats, the note span 1 to 3.5 has no table length, is cut
// at 2, and yields lengths 1 and 1.5.
template <typename Add>
double splitSpan (const BarContext& c, bool restRule, int depth, Add&& add, double b, double e)
{
    double number = 0.0;
    for (;;)
    {
        if (e - b < scoreEps)
            return number;
        // Bounds the cutting: a span still unfit at this depth is emitted whole.
        if (depth > 24)
        {
            add (b, e - b);
            return number;
        }
        const auto fit = restRule ? restFits (c, b, e - b) : noteFits (c, b, e - b);
        number += fit.number;
        if (fit.fits)
        {
            add (b, e - b);
            return number;
        }
        const double m = bestSplitPoint (c, b, e);
        // A cut on or beyond an end would leave the span no smaller, so it is emitted as it
        // stands.
        if (! (m > b + 1e-9 && m < e - 1e-9))
        {
            add (b, e - b);
            return number;
        }
        ++depth;
        number += splitSpan (c, restRule, depth, add, b, m);
        b = m;
    }
}
} // namespace

NoteValue plainNoteValue (double length, bool* found)
{
    for (const auto& r : plainTable)
        if (sameTime (length, r.length))
        {
            if (found != nullptr)
                *found = true;
            return { r.value, r.dots };
        }
    if (found != nullptr)
        *found = false;
    return { 4, 0 };
}

// When nothing matches, out is left untouched and the caller chooses the fallback.
bool tripletNoteValue (double length, NoteValue& out)
{
    if (sameTime (length, 1.0 / 3.0))
        out = { 8, 0 };
    else if (sameTime (length, 2.0 / 3.0))
        out = { 4, 0 };
    else if (sameTime (length, 1.0 / 6.0))
        out = { 16, 0 };
    else
        return false;
    return true;
}

bool isTableLength (double length)
{
    bool found = false;
    // The returned value cannot tell a real quarter from the fallback, so the flag is what counts.
    plainNoteValue (length, &found);
    return found;
}

bool BarContext::tripletAt (double position) const
{
    if (triplets.empty())
        return false;
    const double beat = std::floor (position + scoreEps);
    // The empty case must be handled first, or the upper limit would be -1. A position past the
    // end reads the last flag.
    const auto i = (size_t) juce::jlimit (0.0, (double) triplets.size() - 1.0, beat);
    return triplets[i] != 0;
}

BarContext barContextOf (const ScoreBar& bar, const std::vector<std::uint8_t>& staffTriplets)
{
    BarContext c;
    c.length = bar.length;
    c.numerator = bar.numerator;
    c.denominator = bar.denominator;
    c.boundaries.push_back (0.0);
    double sum = 0.0;
    for (double g : bar.beatGroups)
        c.boundaries.push_back (sum += g);
    const int beats = (int) std::ceil (std::max (0.0, bar.length));
    // Inclusive, so a position exactly at the bar's end has a flag of its own: a bar at beat 4 of
    // length 3 reads staff beats 4 to 7.
    for (int j = 0; j <= beats; ++j)
    {
        const double beat = std::floor ((double) j + bar.start + scoreEps);
        const bool on = beat >= 0.0 && beat < (double) staffTriplets.size() && staffTriplets[(size_t) beat] != 0;
        c.triplets.push_back (on ? 1 : 0);
    }
    return c;
}

FitResult noteFits (const BarContext& c, double a, double b)
{
    bool decided = false;
    const bool triplet = tripletTest (c, a, b, false, decided);
    if (decided)
        return { triplet, 1.0 };
    bool found = false;
    const auto v = plainNoteValue (b, &found);
    if (! found)
        return {};
    // A piece that starts on a boundary and covers isWholeNumber groups from there.
    if (c.boundaries.size() >= 2)
        for (size_t i = 0; i < c.boundaries.size(); ++i)
            if (sameTime (a, c.boundaries[i]))
            {
                // With boundaries 0, 1.5 and 3, a length of 3 at 0 covers both groups and fits as
                // one value.
                for (size_t j = i + 1; j < c.boundaries.size(); ++j)
                    if (sameTime (b, c.boundaries[j] - c.boundaries[i]))
                        return { true, 3.0 };
                break;
            }
    // Over a quarter denominator these lengths may cross group boundaries: a quarter note at 0.75
    // fits, being on a quarter beat. A half note at 0.5 is refused here without reaching the group
    // test.
    if (c.denominator == 4)
    {
        const bool inside = a + b <= c.length + scoreEps;
        if (sameTime (b, 3.0) || sameTime (b, 2.0))
            return { isWholeNumber (a) && inside, 5.0 };
        if (sameTime (b, 1.5))
            return { isWholeNumber (2 * a) && inside, 5.0 };
        if (sameTime (b, 1.0))
            return { isWholeNumber (4 * a) && inside, 5.0 };
    }
    const double plain = 4.0 / v.value;
    // A dotted value sits on half its plain length; others on a quarter beat, or on their own
    // length if shorter.
    const double unit = v.dots > 0 ? plain * 0.5 : std::min (0.25, plain);
    return { groupTest (c, a, b, unit), 4.0 };
}

FitResult restFits (const BarContext& c, double a, double b)
{
    // Comes before the triplet test, so a rest filling the bar stays whole even when the bar
    // starts on a triplet beat.
    if (sameTime (a, 0.0) && sameTime (b, c.length))
        return { true, 1.0 };
    bool decided = false;
    const bool triplet = tripletTest (c, a, b, true, decided);
    if (decided)
        return { triplet, 2.0 };
    bool found = false;
    const auto v = plainNoteValue (b, &found);
    if (! found)
        return {};
    if (v.dots > 0 && c.denominator == 4)
        return {};
    if (c.fourFour() && sameTime (b, 2.0))
        return { sameTime (a, 0.0) || sameTime (a, 2.0), 4.0 };
    const double plain = 4.0 / v.value;
    // Stricter than for notes: an undotted rest must lie a multiple of its own length into the
    // group. An eighth rest at 0.25 is refused and becomes two sixteenths, where an eighth note
    // would fit.
    return { groupTest (c, a, b, v.dots > 0 ? plain * 0.5 : plain), 5.0 };
}

double bestSplitPoint (const BarContext& c, double a, double b)
{
    // The beat holding the start sets the grid for the whole span, even if the span runs into
    // other beats.
    const double step = c.tripletAt (a) ? 1.0 / 6.0 : 1.0 / 8.0;
    double best = 0.0;
    int bestRank = -1;
    // Grid points count from the bar's start, not from a; this is the first one past a.
    for (double k = std::floor (a / step + 1.0 + 1e-9);; k += 1.0)
    {
        const double p = k * step;
        if (! (p < b - scoreEps))
            break;
        if (p <= a + scoreEps)
            continue;
        const int r = rankOf (c, p);
        if (r > bestRank)
            bestRank = r, best = p;
    }
    // The middle is used when no grid point lies inside: 0 to 0.125 is cut at 0.0625.
    return bestRank > 0 ? best : (a + b) / 2.0;
}

void scoreAddEvent (const RestSink& sink, double a, double b)
{
    ScoreEvent e;
    e.start = a;
    e.length = b;
    e.rest = true;
    e.voice = sink.voice;
    // The sink holds the staff's flags, so the bar's start is added to get the absolute beat.
    const double beat = std::floor (sink.bar.start + a + scoreEps);
    const bool tripletBeat = beat >= 0.0 && beat < (double) sink.triplets.size() && sink.triplets[(size_t) beat] != 0;
    NoteValue v;
    // A rest of a full beat or more is written plainly even on a triplet beat.
    if (tripletBeat && b < 0.999999)
    {
        e.triplet = true;
        if (! tripletNoteValue (b, v))
            v = plainNoteValue (b);
    }
    else
        v = plainNoteValue (b);
    e.value = v.value;
    e.dots = v.dots;
    // Replaces the table's value: in a 3/4 bar, a rest of 3 beats would be a dotted half, but in
    // voice 0 it becomes an undotted whole-bar rest.
    if (sink.voice == 0 && sameTime (a, 0.0) && sameTime (b, sink.bar.length))
    {
        e.value = 1;
        e.dots = 0;
        e.wholeBarRest = true;
    }
    sink.events.push_back (std::move (e));
}

double splitNote (const BarContext& c, bool restRule, int depth, std::vector<std::pair<double, double>>& out, double b, double e)
{
    return splitSpan (c, restRule, depth, [&out] (double s, double l) { out.emplace_back (s, l); }, b, e);
}

double splitRest (const BarContext& c, bool restRule, int depth, const RestSink& sink, double b, double e)
{
    return splitSpan (c, restRule, depth, [&sink] (double s, double l) { scoreAddEvent (sink, s, l); }, b, e);
}

juce::String scoreNoteKey (const SongNote& note) { return noteKey (note); }

void readLyricEntries (std::vector<LyricItem>& out, const juce::var& value)
{
    const auto* array = value.getArray();
    if (array == nullptr)
        return;
    for (const auto& element : *array)
    {
        const auto* object = element.getDynamicObject();
        if (object == nullptr || ! object->hasProperty ("beat") || ! object->hasProperty ("text"))
            continue;
        const auto beat = object->getProperty ("beat");
        // The beat may be a number or text, so "4.5" reads as 4.5. Entries are added behind
        // whatever out already holds.
        out.push_back ({ beat.isString() ? beat.toString().getDoubleValue() : (double) beat,
                         object->getProperty ("text").toString() });
    }
}
} // namespace mivodaw

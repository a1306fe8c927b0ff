/*
 * Turns engraved staves into pixel geometry in two stages. measureScore works out each bar's
 * columns and minimal width in staff spaces; layoutSystems scales these by the staff space, breaks
 * the bars into systems, stretches them and stacks the staves. Staff headers, hit boxes and ties
 * come last, since they read the finished staff tops and column positions. The metrics must be
 * measured from the same staves and cover at least barCount bars.
 */
#include "score/SystemLayout.h"
#include <algorithm>
#include <cmath>

namespace mivodaw
{
namespace
{
// Divisible by every whole number from 1 to 10, so triplets, quintuplets and septuplets fall on
// whole ticks: a third of a beat is 1680.
constexpr double ticksPerBeat = 5040.0;

long long ticksOf (double beat) { return (long long) std::llround (beat * ticksPerBeat); }

// The largest need wins instead of adding up: an accidental (any value but -9) takes 1.5 spaces, a
// flipped head 1.15, and dots raise the result to at least 0.7.
double eventFactor (const ScoreEvent& e)
{
    double f = 0.0;
    for (const auto& h : e.heads)
        if (h.shownAccidental != -9)
            f = 1.5;
    if (f == 0.0)
        for (const auto& h : e.heads)
            if (h.flipped)
                f = 1.15;
    return e.dots > 0 ? std::max (f, 0.7) : f;
}

bool soundsIn (const ScoreBar& bar)
{
    for (const auto& v : bar.voices)
        for (const auto& e : v)
            if (! e.rest && ! e.heads.empty())
                return true;
    return false;
}

// Room above and below a staff, in pixels.
struct StaffRoom
{
    float above = 0, below = 0;
};

// Each position beyond the staff costs half a space, plus 1.4 of margin: a highest position of 12
// asks for 2 + 1.4 = 3.4 spaces. Marks, dynamics and lyrics are added after the clamp, so the
// total may pass 6.5.
StaffRoom roomOf (const ScoreStaff& s, int index, const LayoutInput& in)
{
    const float S = in.staffSpace;
    StaffRoom r;
    r.above = juce::jlimit (2.6f * S, 6.5f * S, (float) (s.highPosition - 8) * 0.5f * S + 1.4f * S);
    if (index == 0 && in.hasMarks)
        r.above += 3.0f * S;
    r.below = juce::jlimit (2.6f * S, 6.5f * S, (float) -s.lowPosition * 0.5f * S + 1.4f * S);
    if (! s.dynamics.empty() || ! s.hairpins.empty())
        r.below += 2.2f * S;
    if (index == in.lyricStaff && in.hasLyrics)
        r.below += 3.0f * S;
    return r;
}

// Bar counts of the systems: greedy, at most `limit` bars each.
std::vector<int> breakLines (const std::vector<float>& widths, float x0, float right, int limit)
{
    std::vector<int> counts;
    for (size_t b = 0; b < widths.size();)
    {
        // The first bar is taken without a width test, so a bar wider than the line gets a system
        // of its own and the loop still moves on.
        float x = x0 + widths[b];
        int n = 1;
        while (b + (size_t) n < widths.size() && n < limit && x + widths[b + (size_t) n] <= right)
            x += widths[b + (size_t) n++];
        counts.push_back (n);
        b += (size_t) n;
    }
    return counts;
}

void placeBar (MeasureLayout& m, const BarMetrics& bm, int system, float x, float S, float stretch, float minWidth)
{
    m.system = system;
    m.x = x;
    m.columnBeats = bm.columns;
    m.columnX.clear();
    float cursor = x + (float) ((bm.meter ? 3.2 : 0.0) + 1.0) * S * stretch;
    for (size_t c = 0; c < bm.columns.size(); ++c)
    {
        cursor += (float) bm.factors[c] * S * stretch;
        m.columnX.push_back (cursor);
        if (c + 1 < bm.columns.size())
            cursor += (float) columnSpaces (bm.columns[c + 1] - bm.columns[c]) * S * stretch;
    }
    m.right = x + stretch * minWidth;
    m.width = m.right - x;
}

// Follows each voice of each staff through the bars, because a tie may cross a barline or a system
// break. An open tie is held as a bar and event index until the next event that is not a rest
// closes it; that event may open another.
void hitsAndTies (ScoreLayout& L, const LayoutInput& in)
{
    const float S = in.staffSpace;
    for (int s = 0; s < (int) in.staves.size(); ++s)
        for (int voice = 0; voice < 2; ++voice)
        {
            int pendingBar = -1, pendingEvent = -1;
            const auto& bars = in.staves[(size_t) s].bars;
            for (int b = 0; b < (int) bars.size() && b < (int) L.measures.size(); ++b)
            {
                const auto& m = L.measures[(size_t) b];
                const float top = m.system >= 0 ? L.systems[(size_t) m.system].staffTops[(size_t) s] : -1.0f;
                // A staff hidden in this system has no place for heads, and an open tie is dropped
                // so that it doesn't reach across the gap.
                if (top < 0.0f)
                {
                    pendingBar = pendingEvent = -1;
                    continue;
                }
                const auto& events = bars[(size_t) b].voices[voice];
                for (int i = 0; i < (int) events.size(); ++i)
                {
                    const auto& e = events[(size_t) i];
                    if (pendingBar >= 0)
                    {
                        if (! e.rest)
                        {
                            L.ties.push_back ({ s, voice, pendingBar, pendingEvent, b, i });
                            pendingBar = e.tieToNext ? b : -1;
                            pendingEvent = e.tieToNext ? i : -1;
                        }
                    }
                    else if (e.tieToNext && ! e.rest)
                        pendingBar = b, pendingEvent = i;
                    if (e.rest)
                        continue;
                    int column = -1;
                    for (int c = 0; c < (int) m.columnBeats.size(); ++c)
                        if (std::abs (m.columnBeats[(size_t) c] - e.start) < 1e-4)
                        {
                            column = c;
                            break;
                        }
                    if (column < 0)
                        continue;
                    const float x = m.columnX[(size_t) column];
                    for (int h = 0; h < (int) e.heads.size(); ++h)
                    {
                        const auto& head = e.heads[(size_t) h];
                        // A flipped head sits on the other side of the stem: to the right when the
                        // stem goes up, to the left when it goes down.
                        const float dx = head.flipped ? (e.stemUp ? 1.25f * S : -1.25f * S) : 0.0f;
                        NoteHeadHit hit;
                        // Position 8 is the top line and y grows downwards. With top 100 and a
                        // staff space of 5, position 4 is centred at 110 and its box runs from
                        // 106.25 to 113.75.
                        hit.box = { x + dx - 1.0f, (float) (8 - head.position) * 0.5f * S + top - 0.75f * S, 1.25f * S + 2.0f, 1.5f * S };
                        hit.track = head.track;
                        hit.note = head.note;
                        hit.staff = s;
                        hit.bar = b;
                        hit.voice = voice;
                        hit.event = i;
                        hit.head = h;
                        L.heads.push_back (hit);
                    }
                }
            }
        }
}
} // namespace

// The clamp comes before the logarithm, so a gap of zero or less still gets 2.1 spaces.
double columnSpaces (double beats) { return std::log2 (juce::jlimit (1.0, 32.0, 8.0 * beats)) * 1.05 + 2.1; }

ScoreMetrics measureScore (const std::vector<ScoreStaff>& staves, int barCount, const std::vector<LyricItem>& lyrics)
{
    ScoreMetrics M;
    M.bars.resize ((size_t) std::max (0, barCount));
    M.notesIn.assign (staves.size(), std::vector<std::uint8_t> (M.bars.size(), 0));
    for (int b = 0; b < (int) M.bars.size(); ++b)
    {
        auto& bm = M.bars[(size_t) b];
        // Whole ticks let nearly equal onsets from different staves merge into one column by plain
        // equality.
        std::vector<long long> ticks;
        for (size_t s = 0; s < staves.size(); ++s)
        {
            const auto& bars = staves[s].bars;
            if (b >= (int) bars.size())
                continue;
            const auto& bar = bars[(size_t) b];
            for (double onset : bar.onsets)
                ticks.push_back (ticksOf (onset));
            bm.meter = bm.meter || bar.showMeter;
            bm.length = bar.length;
            M.notesIn[s][(size_t) b] = soundsIn (bar) ? 1 : 0;
        }
        std::sort (ticks.begin(), ticks.end());
        ticks.erase (std::unique (ticks.begin(), ticks.end()), ticks.end());
        // A bar without onsets still needs a column to have a gap to measure: at 4 beats it
        // becomes 1 + 7.35 + 1.2 = 9.55 spaces wide.
        if (ticks.empty())
            ticks.push_back (0);
        for (auto t : ticks)
            bm.columns.push_back ((double) t / ticksPerBeat);
        bm.factors.assign (bm.columns.size(), 0.0);
        // The staves share their columns, so each column takes the greatest need of the events
        // that start there.
        for (const auto& staff : staves)
            if (b < (int) staff.bars.size())
                for (const auto& v : staff.bars[(size_t) b].voices)
                    for (const auto& e : v)
                        for (auto c = std::lower_bound (bm.columns.begin(), bm.columns.end(), e.start - 1e-4);
                             c != bm.columns.end() && *c < e.start + 1e-4; ++c)
                        {
                            auto& f = bm.factors[(size_t) (c - bm.columns.begin())];
                            f = std::max (f, eventFactor (e));
                        }
        // The 1.0 and 3.2 are the same lead-in that placeBar uses; if they differed, the columns
        // would no longer fit the width measured here.
        double w = 1.0 + (bm.meter ? 3.2 : 0.0);
        for (size_t c = 0; c < bm.columns.size(); ++c)
        {
            // The last column's gap runs to the end of the bar.
            const double next = c + 1 < bm.columns.size() ? bm.columns[c + 1] : bm.length;
            w += columnSpaces (next - bm.columns[c]) + bm.factors[c];
        }
        bm.widthInSpaces = w + 1.2;
    }
    // A lyric item's bar: the last bar (of staff 0) starting at or before it.
    M.lyricBars.assign (M.bars.size(), 0);
    if (! staves.empty() && ! M.bars.empty())
        for (const auto& item : lyrics)
        {
            // An item before the first bar's start stays in bar 0.
            int bar = 0;
            const auto& bars = staves.front().bars;
            for (int b = 0; b < (int) bars.size(); ++b)
                if (bars[(size_t) b].start <= item.beat + 1e-6)
                    bar = b;
            if (bar < (int) M.lyricBars.size())
                M.lyricBars[(size_t) bar] = 1;
        }
    return M;
}

// A view 1000 wide, not printing, gives a page of 972 at 14, with content from 78 and a line of
// 882. Below the minimum sizes the page may be wider than the view.
void layoutColumn (ScoreLayout& L, int viewWidth, bool printing)
{
    const float W = (float) viewWidth;
    const float reserve = printing ? 170.0f : (W < 1200.0f ? 28.0f : 76.0f);
    L.pageWidth = juce::jlimit (320.0f, 1380.0f, W - reserve);
    L.pageLeft = std::max (2.0f, (W - L.pageWidth) / 2.0f);
    L.contentLeft = L.pageLeft + 64.0f;
    L.lineWidth = std::max (240.0f, L.pageWidth - 90.0f);
}

ScoreLayout layoutSystems (const LayoutInput& in, const ScoreMetrics& M)
{
    ScoreLayout L;
    layoutColumn (L, in.viewWidth, in.printing);
    // The content column is already set on this early return, while laidOut stays false.
    if (in.staves.empty() || in.barCount <= 0 || M.bars.size() < (size_t) in.barCount)
        return L;
    L.laidOut = true;
    const float S = in.staffSpace;
    const int bars = in.barCount;
    L.measures.assign ((size_t) bars, {});
    std::vector<float> widths ((size_t) bars);
    for (int b = 0; b < bars; ++b)
        widths[(size_t) b] = (float) M.bars[(size_t) b].widthInSpaces * S;

    // Room for the clef and key signature before the first bar: three sharps at a staff space of 5
    // take 16.5 + 18 + 6 = 40.5 pixels.
    const float headerWidth = (float) std::abs (in.keyFifths) * 1.1f * S + 3.6f * S + 1.2f * S;
    const float x0 = L.contentLeft + headerWidth, right = L.contentLeft + L.lineWidth;

    auto counts = breakLines (widths, x0, right, bars);
    // Breaks again with an even share as the limit when the last system is much shorter than the
    // one before: 9 and 2 bars give a limit of 6, so 6 and 5 if the widths allow.
    if (counts.size() >= 2 && counts[counts.size() - 2] >= 3 * counts.back())
        counts = breakLines (widths, x0, right, (bars + (int) counts.size() - 1) / (int) counts.size());

    std::vector<StaffRoom> rooms;
    for (int s = 0; s < (int) in.staves.size(); ++s)
        rooms.push_back (roomOf (in.staves[(size_t) s], s, in));

    float top = in.takeOnStand ? 146.0f : 132.0f;
    int first = 0;
    for (int sys = 0; sys < (int) counts.size(); ++sys)
    {
        const int n = counts[(size_t) sys];
        float sum = 0.0f;
        for (int b = first; b < first + n; ++b)
            sum += widths[(size_t) b];
        const float u = x0 + sum;
        const float divisor = L.lineWidth - headerWidth;
        const float fill = divisor > 1.0f ? (u - x0) / divisor : (u - x0);
        const bool last = sys + 1 == (int) counts.size();
        float stretch = 1.0f;
        // Stretching spreads the free space over the bars: 800 pixels of bars with 200 free get
        // 1.25 and end at the right edge, while 500 with 500 free stop at 1.6. A last system under
        // 60 percent full keeps its natural width, and an overfull one is not squeezed.
        if (! (last && fill < 0.6f) && u < right && sum > 1.0f)
            stretch = std::min (1.6f, 1.0f + (right - u) / sum);

        // Shown staves: all in the first system; later only those with notes
        // (or the lyric staff with words) in it, all when none has any.
        std::vector<bool> shown (in.staves.size(), true);
        if (sys > 0)
        {
            bool any = false;
            for (int s = 0; s < (int) in.staves.size(); ++s)
            {
                bool notes = false;
                for (int b = first; b < first + n && ! notes; ++b)
                    notes = M.notesIn[(size_t) s][(size_t) b] != 0 || (s == in.lyricStaff && in.hasLyrics && M.lyricBars[(size_t) b] != 0);
                shown[(size_t) s] = notes;
                any = any || notes;
            }
            if (! any)
                std::fill (shown.begin(), shown.end(), true);
        }

        SystemLayout system;
        system.firstBar = first;
        system.barCount = n;
        system.y = top;
        float y = top;
        bool firstShown = true;
        for (int s = 0; s < (int) in.staves.size(); ++s)
        {
            if (! shown[(size_t) s])
            {
                // The placeholder keeps staffTops indexed by staff number, which hitsAndTies and
                // the headers rely on.
                system.staffTops.push_back (-1.0f);
                continue;
            }
            float line = y + rooms[(size_t) s].above;
            // roomOf reserves the marks' room on staff 0 only, so when that staff is hidden the
            // first shown one must make it instead.
            if (firstShown && s != 0 && in.hasMarks)
                line += 3.0f * S;
            firstShown = false;
            system.staffTops.push_back (line);
            // The 4 spaces are the staff itself, from its top line to its bottom line.
            y = line + 4.0f * S + rooms[(size_t) s].below + 1.4f * S;
        }
        system.height = y - top;

        float x = x0;
        for (int b = first; b < first + n; ++b)
        {
            auto& m = L.measures[(size_t) b];
            placeBar (m, M.bars[(size_t) b], sys, x, S, stretch, widths[(size_t) b]);
            x = m.right;
        }
        L.systems.push_back (std::move (system));
        top += L.systems.back().height + 3.6f * S;
        first += n;
    }

    L.totalHeight = (double) top + 56.0;
    const double view = std::max (40, in.viewHeight - 56);
    // A total of 1000 in a view 656 high leaves 1000 - 34 - 600 = 366 to scroll; a score that fits
    // gets 0.
    L.maxScroll = std::max (0.0, L.totalHeight - 34.0 - view);
    if (in.geometryOnly)
        return L;

    for (int sys = 0; sys < (int) L.systems.size(); ++sys)
        for (int s = 0; s < (int) in.staves.size(); ++s)
            if (const float T = L.systems[(size_t) sys].staffTops[(size_t) s]; T >= 0.0f)
            {
                StaffHeader h;
                h.box = { std::max (2.0f, L.contentLeft - 58.0f), T - 0.6f * S, 52.0f, 3.0f * S };
                h.mute = { std::max (2.0f, L.contentLeft - 56.0f), T + 2.7f * S, 12.0f, 12.0f };
                h.solo = { std::max (2.0f, L.contentLeft - 41.0f), T + 2.7f * S, 12.0f, 12.0f };
                h.staff = s;
                h.system = sys;
                L.headers.push_back (h);
            }
    hitsAndTies (L, in);
    return L;
}
} // namespace mivodaw

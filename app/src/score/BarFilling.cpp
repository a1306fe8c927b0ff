// The staff's bars filled from its two voices of chords: each chord cut at
// bar lines and written as note values with ties, its heads placed (drum
// map or spelling), short notes of voice 1 given their room (with a
// staccato), and the rests that complete each voice.
#include "score/Engraving.h"
#include "score/EngraveSteps.h"
#include "score/NoteValues.h"
#include "score/Spelling.h"
#include <algorithm>
#include <cmath>

namespace mivodaw::engrave
{
namespace
{

void byStart (std::vector<ScoreEvent>& events)
{
    // Voice breaks a tie of start, and the stable sort keeps events equal in both in the order
    // they were written.
    const auto earlier = [] (const ScoreEvent& a, const ScoreEvent& b) { return a.start != b.start ? a.start < b.start : a.voice < b.voice; };
    if (! std::is_sorted (events.begin(), events.end(), earlier))
        std::stable_sort (events.begin(), events.end(), earlier);
}

ScoreHead headOf (const PlacedNote& n, bool drum, int clef, const StaffWork& w)
{
    ScoreHead h;
    if (drum)
    {
        // Every drum index above 10 shares place 11.
        const auto place = drumPlaceOf (n.drum > 10 ? 11 : n.drum);
        h.position = place.position;
        h.shape = place.shape;
    }
    else
    {
        const auto p = spellPitch (n.pitch, w.fifths, w.minor, w.tonic);
        h.position = staffPositionOfStep (p.step, clef);
        h.accidental = p.alteration;
    }
    h.marked = n.marked;
    h.velocity = n.velocity;
    // Track and note index lead back to the note in the song; songNoteLength uses them to find its
    // length there.
    h.track = n.track;
    h.note = n.note;
    return h;
}

std::vector<ScoreHead> headsOf (const Chord& c, bool drum, int clef, const StaffWork& w)
{
    std::vector<ScoreHead> heads;
    for (const auto& n : c.notes)
        heads.push_back (headOf (n, drum, clef, w));
    // The sort brings heads of one position together, which the removal below needs because it
    // only compares neighbours. Being stable, it lets the earlier note of the chord survive.
    std::stable_sort (heads.begin(), heads.end(), [] (const ScoreHead& a, const ScoreHead& b) { return a.position < b.position; });
    // Two notes of one place and shape (one drum track twice) make one head.
    heads.erase (std::unique (heads.begin(), heads.end(), [] (const ScoreHead& a, const ScoreHead& b)
                              { return a.position == b.position && a.shape == b.shape; }),
                 heads.end());
    return heads;
}

// [a, b) of a bar as the pieces that fit: one when it fits, else cut at the
// best point and both halves split.
std::vector<std::pair<double, double>> segmentsOf (const BarContext& ctx, double a, double b)
{
    // Takes two ends but returns pairs of start and length: a and b of 1 and 3 that fit come back
    // as { 1, 2 }.
    std::vector<std::pair<double, double>> out;
    if (b - a < scoreEps)
        return out;
    if (noteFits (ctx, a, b - a).fits)
        return { { a, b - a } };
    const double m = bestSplitPoint (ctx, a, b);
    // A split point on either end would leave one half as long as the whole, so the piece is kept
    // uncut even though it does not fit.
    if (std::abs (m - a) <= 1e-9 || std::abs (m - b) <= 1e-9)
        return { { a, b - a } };
    splitNote (ctx, false, 1, out, a, m);
    splitNote (ctx, false, 1, out, m, b);
    return out;
}

void writeChord (ScoreStaff& staff, const std::vector<BarContext>& contexts, const Chord& chord, int voice, const StaffWork& w)
{
    const auto heads = headsOf (chord, staff.drum, staff.clef, w);
    const int lastBar = (int) staff.bars.size() - 1;
    double t = chord.start;
    for (bool firstPiece = true;; firstPiece = false)
    {
        // Each pass writes the part of the chord inside one bar. In bars of 4 beats a chord from 3
        // to 6 becomes a piece at 3 of length 1 in the first bar, tied to one at 0 of length 2 in
        // the second, if both fit.
        const int bi = std::min (barIndexAt (w.grid, t), lastBar);
        auto& bar = staff.bars[(size_t) bi];
        const double pieceEnd = std::min (bar.start + bar.length, chord.end);
        // Nothing is left to write in this bar. The loop ends here for a chord that runs past the
        // last bar, because the index then stays on that bar.
        if (pieceEnd <= t + 1e-9)
            return;
        const auto& ctx = contexts[(size_t) bi];
        const auto segments = segmentsOf (ctx, t - bar.start, pieceEnd - bar.start);
        const bool reachesEnd = pieceEnd >= chord.end - scoreEps;
        for (size_t k = 0; k < segments.size(); ++k)
        {
            const auto [s, l] = segments[k];
            ScoreEvent e;
            e.start = s;
            e.length = l;
            e.voice = voice;
            NoteValue v = plainNoteValue (l);
            // Only pieces shorter than one beat become triplets. If the length has no triplet
            // value, the event takes the plain value but stays marked as a triplet.
            if (ctx.tripletAt (s) && l < 0.999999)
            {
                e.triplet = true;
                if (! tripletNoteValue (l, v))
                    v = plainNoteValue (l);
            }
            e.value = v.value;
            e.dots = v.dots;
            // Ties join the pieces within a bar and across bar lines alike: only the chord's very
            // first piece has none behind it, and the piece that completes the chord has none
            // ahead.
            e.tieFromPrevious = k > 0 || ! firstPiece;
            e.tieToNext = reachesEnd ? k + 1 < segments.size() : true;
            e.heads = heads;
            bar.voices[voice].push_back (std::move (e));
        }
        if (reachesEnd)
            return;
        t = pieceEnd;
    }
}

double songNoteLength (const Song& song, const ScoreHead& h)
{
    // An index that leads to no note counts as length 0, which fillShortNotes treats as a very
    // short sound.
    if (! juce::isPositiveAndBelow (h.track, (int) song.tracks.size()))
        return 0.0;
    const auto& notes = song.tracks[(size_t) h.track].notes;
    return juce::isPositiveAndBelow (h.note, (int) notes.size()) ? notes[(size_t) h.note].len : 0.0;
}

// A short note of voice 1 takes the room up to the next group boundary (or
// the next note) when it is less than half of it or its sound fills most of it.
void fillShortNotes (ScoreBar& bar, const BarContext& ctx, const Song& source)
{
    auto& events = bar.voices[0];
    // The room of a note is limited by the event after it in the list, so the list must be in
    // order first.
    byStart (events);
    for (size_t i = 0; i < events.size(); ++i)
    {
        auto& e = events[i];
        if (e.rest || e.heads.empty() || e.tieToNext || e.tieFromPrevious || e.triplet || ctx.tripletAt (e.start))
            continue;
        double room = bar.length;
        for (double q : ctx.boundaries)
            if (q > e.start + scoreEps)
            {
                room = q;
                break;
            }
        if (i + 1 < events.size())
            room = std::min (room, events[i + 1].start);
        room -= e.start;
        // Nothing changes when the note already fills its room, or when the room is not a length
        // that can be written as one value.
        if (e.length + scoreEps >= room || ! isTableLength (room))
            continue;
        double longest = 0.0;
        for (const auto& h : e.heads)
            longest = std::max (longest, songNoteLength (source, h));
        // With a room of 1, a written 0.25 grows to 1. If its longest note in the song lasts 0.3
        // it also gets the staccato flag, and from 0.72 on it does not. A written 0.5 is not under
        // half, so it grows only if the sound reaches 0.72.
        if (e.length < room / 2.0 - scoreEps || longest >= 0.72 * room)
        {
            e.length = room;
            const auto v = plainNoteValue (room);
            e.value = v.value;
            e.dots = v.dots;
            if (longest < 0.72 * room)
                e.flags |= 1;
        }
    }
}

void restGap (const BarContext& ctx, const RestSink& sink, double g0, double g1)
{
    if (g1 - g0 < scoreEps)
        return;
    // Works like segmentsOf, but with the rules for rests, and writes to the sink instead of
    // returning pieces.
    if (restFits (ctx, g0, g1 - g0).fits)
        return scoreAddEvent (sink, g0, g1 - g0);
    const double m = bestSplitPoint (ctx, g0, g1);
    if (std::abs (m - g0) <= 1e-9 || std::abs (m - g1) <= 1e-9)
        return scoreAddEvent (sink, g0, g1 - g0);
    splitRest (ctx, true, 1, sink, g0, m);
    splitRest (ctx, true, 1, sink, m, g1);
}

void addRests (ScoreBar& bar, int voice, const BarContext& ctx, const std::vector<std::uint8_t>& triplets)
{
    auto& events = bar.voices[voice];
    byStart (events);
    // An empty second voice stays empty, while an empty first voice gets rests for the whole bar.
    if (voice == 1 && events.empty())
        return;
    // The gaps are collected before any rest is written, because the rests join the same list that
    // is being read here.
    std::vector<std::pair<double, double>> gaps;
    double cursor = 0.0;
    for (const auto& e : events)
    {
        if (e.start > cursor + scoreEps)
            gaps.emplace_back (cursor, e.start);
        // The maximum keeps a long event's end when a shorter one starts inside it, so no rest
        // appears under a note that still sounds.
        cursor = std::max (cursor, e.start + e.length);
    }
    if (bar.length > cursor + scoreEps)
        gaps.emplace_back (cursor, bar.length);
    // The second voice rests only between its notes.
    size_t first = 0, end = gaps.size();
    if (voice == 1)
    {
        first = 1;
        end = gaps.size() > 0 ? gaps.size() - 1 : 0;
    }
    const RestSink sink { voice, bar, triplets, events };
    for (size_t i = first; i < end; ++i)
        restGap (ctx, sink, gaps[i].first, gaps[i].second);
    byStart (events);
}
} // namespace

int barIndexAt (const std::vector<ScoreBar>& grid, double beat)
{
    // Finds the first bar that starts after the beat and steps back one. With bars at 0, 4 and 8,
    // beat 4 gives bar 1. A beat less than scoreEps before a bar line already counts to the next
    // bar; one before the first bar gives 0, one after the last gives the last.
    const auto it = std::upper_bound (grid.begin(), grid.end(), beat + scoreEps, [] (double b, const ScoreBar& bar) { return b < bar.start; });
    return it == grid.begin() ? 0 : (int) (it - grid.begin()) - 1;
}

void fillStaffBars (ScoreStaff& staff, const StaffWork& w)
{
    staff.bars = w.grid;
    std::vector<BarContext> contexts;
    contexts.reserve (staff.bars.size());
    for (auto& bar : staff.bars)
    {
        // The groups are set before the bar's context is built from it. The contexts share the
        // bars' indices, which writeChord and the loop below rely on.
        bar.beatGroups = beatGroupsOf (bar.numerator, bar.denominator);
        contexts.push_back (barContextOf (bar, w.triplets));
    }
    for (int voice = 0; voice < 2; ++voice)
    {
        for (const auto& chord : w.voices[voice])
            if (chord.end - chord.start > scoreEps)
                writeChord (staff, contexts, chord, voice, w);
        // Runs only after all chords of the voice are written, since both steps need the following
        // notes. Short notes grow before the rests are added; otherwise the room they take would
        // already hold rests.
        for (size_t b = 0; b < staff.bars.size(); ++b)
        {
            if (voice == 0 && ! staff.drum)
                fillShortNotes (staff.bars[b], contexts[b], w.source);
            addRests (staff.bars[b], voice, contexts[b], w.triplets);
        }
    }
}
} // namespace mivodaw::engrave

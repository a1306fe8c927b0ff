// The passes that finish a staff once its bars hold notes and rests:
// accidental signs, seconds, beams, stems, onset columns, the vertical range,
// accents, dynamics and hairpins, and the crossed heads of removed notes.
#include "score/Engraving.h"
#include "score/EngraveSteps.h"
#include "score/Spelling.h"
#include <algorithm>
#include <cmath>
#include <deque>
#include <array>

namespace mivodaw::engrave
{
namespace
{

// Running sums of the beat groups with 0 in front: 1.5 + 1 + 1 gives 0, 1.5, 2.5, 3.5.
std::vector<double> boundariesOf (const ScoreBar& bar)
{
    std::vector<double> q { 0.0 };
    double sum = 0.0;
    for (double g : bar.beatGroups)
        q.push_back (sum += g);
    return q;
}

// Both voices' events in order of start (the first voice first on a tie).
std::vector<ScoreEvent*> eventsByStart (ScoreBar& bar)
{
    std::vector<ScoreEvent*> all;
    for (auto& v : bar.voices)
        for (auto& e : v)
            all.push_back (&e);
    std::stable_sort (all.begin(), all.end(), [] (const ScoreEvent* a, const ScoreEvent* b) { return a->start < b->start; });
    return all;
}

// Signs last for one bar and are shared by both voices, so the heads are visited in order of time,
// not voice by voice. With one sharp in the key, an F natural shows its sign, a second one in that
// bar doesn't, and an F sharp after it shows a sharp.
void markAccidentals (ScoreStaff& staff, int fifths)
{
    for (auto& bar : staff.bars)
    {
        // The alteration in force per diatonic step (pitches 0..127 are steps
        // -7..69); unset steps follow the key signature.
        constexpr int offset = 16, unset = 99;
        std::array<int, 112> inForce;
        inForce.fill (unset);
        for (auto* e : eventsByStart (bar))
            for (auto& h : e->heads)
            {
                const int step = stepOfStaffPosition (h.position, staff.clef);
                // A step outside the table isn't remembered and is compared with the key signature
                // alone.
                const bool kept = step + offset >= 0 && step + offset < (int) inForce.size();
                int* slot = kept ? &inForce[(size_t) (step + offset)] : nullptr;
                // The double modulo brings negative steps into 0..6: -2 becomes 5.
                const int current = slot != nullptr && *slot != unset ? *slot : keySignatureAlteration (((step % 7) + 7) % 7, fifths);
                // A tied head shows no sign, but its alteration is in force from here on, so an
                // equal note later in the bar needs none either.
                if (e->tieFromPrevious)
                {
                    if (slot != nullptr)
                        *slot = h.accidental;
                }
                else if (h.accidental != current)
                {
                    h.shownAccidental = h.accidental;
                    if (slot != nullptr)
                        *slot = h.accidental;
                }
            }
    }
}

// Relies on the heads being in rising order. A head one position above an unflipped one moves to
// the other side, so a cluster at 3, 4, 5 flips only the 4.
void markSeconds (ScoreStaff& staff)
{
    for (auto& bar : staff.bars)
        for (auto& v : bar.voices)
            for (auto& e : v)
                for (size_t i = 1; i < e.heads.size(); ++i)
                    if (e.heads[i].position == e.heads[i - 1].position + 1 && ! e.heads[i - 1].flipped)
                        e.heads[i].flipped = true;
}

bool plainEighths (const std::vector<ScoreEvent>& events, const std::vector<int>& beam)
{
    for (int i : beam)
        if (events[(size_t) i].value != 8 || events[(size_t) i].triplet)
            return false;
    return true;
}

// Runs of eighths and shorter within a beat group, cut where the triplet
// flag changes; in 4/4 two runs of plain eighths share a beam within a half bar.
std::vector<std::vector<int>> beamsOf (const ScoreBar& bar, int voice)
{
    const auto& events = bar.voices[voice];
    const auto q = boundariesOf (bar);
    size_t endIndex = 1;
    // Without beat groups the limit is never reached and the whole bar is one group.
    double groupEnd = q.size() > 1 ? q[1] : 1e300;
    std::vector<std::vector<int>> kept;
    std::vector<int> open;
    // A run of one note gets no beam.
    const auto close = [&]
    {
        if (open.size() >= 2)
            kept.push_back (open);
        open.clear();
    };
    for (int i = 0; i < (int) events.size(); ++i)
    {
        const auto& e = events[(size_t) i];
        if (e.start >= groupEnd - scoreEps)
        {
            close();
            // Skips groups in which no event starts, as after a long note, so that groupEnd lies
            // beyond the current event.
            while (endIndex < q.size() && q[endIndex] <= e.start + scoreEps)
                ++endIndex;
            groupEnd = endIndex < q.size() ? q[endIndex] : 1e300;
        }
        if (e.rest || e.value < 8)
        {
            close();
            continue;
        }
        if (! open.empty() && events[(size_t) open.back()].triplet != e.triplet)
            close();
        open.push_back (i);
    }
    close();

    // Four plain eighths from beat 0 to 2 arrive as two beams and leave as one. A run from beat 1
    // to 3 crosses the middle of the bar and stays split.
    if (bar.numerator == 4 && bar.denominator == 4)
        for (size_t i = 0; i + 1 < kept.size();)
        {
            const auto& a = kept[i];
            const auto& b = kept[i + 1];
            const auto& first = events[(size_t) a.front()];
            const auto& lastEvent = events[(size_t) b.back()];
            const double from = first.start, to = lastEvent.start + lastEvent.length;
            const bool oneHalf = (from >= -scoreEps && to <= 2.000001) || (from >= 1.999999 && to <= 4.000001);
            if (oneHalf && plainEighths (events, a) && plainEighths (events, b))
            {
                // The index stays put after a merge, so the longer beam is tried against its new
                // neighbour. The reference b is used up before the erase makes it invalid.
                kept[i].insert (kept[i].end(), b.begin(), b.end());
                kept.erase (kept.begin() + (long) i + 1);
            }
            else
                ++i;
        }
    return kept;
}

bool stemUpByHeads (const ScoreEvent& e)
{
    // The head farthest from the middle line decides (the lower of two equally far).
    int far = e.heads.front().position;
    for (const auto& h : e.heads)
        if (std::abs (h.position - 4) > std::abs (far - 4))
            far = h.position;
    // Position 4 is the middle line; a chord whose farthest head lies on it gets its stem down.
    return far < 4;
}

// Stems are first set event by event and then evened out within each beam. With two voices, or on
// a drum staff, the voice alone decides: the first up, the second down.
void markBeamsAndStems (ScoreStaff& staff)
{
    for (auto& bar : staff.bars)
    {
        const bool twoVoices = ! bar.voices[0].empty() && ! bar.voices[1].empty();
        for (int voice = 0; voice < 2; ++voice)
        {
            auto& events = bar.voices[voice];
            const int firstBeam = (int) bar.beams.size();
            for (auto& members : beamsOf (bar, voice))
            {
                // The group number is the index the beam is about to get in the bar's list, which
                // both voices share, so it must be read before the push.
                for (int i : members)
                    events[(size_t) i].beamGroup = (int) bar.beams.size();
                bar.beams.push_back ({ voice, std::move (members) });
            }
            for (auto& e : events)
                if (! e.rest && ! e.heads.empty())
                    e.stemUp = staff.drum || twoVoices ? voice == 0 : stemUpByHeads (e);
            if (staff.drum || twoVoices)
                continue;
            // One beam needs one stem direction: the majority wins, and two up against two down
            // goes up.
            for (int b = firstBeam; b < (int) bar.beams.size(); ++b)
            {
                int up = 0, down = 0;
                for (int i : bar.beams[(size_t) b].events)
                    (events[(size_t) i].stemUp ? up : down) += 1;
                for (int i : bar.beams[(size_t) b].events)
                    events[(size_t) i].stemUp = up >= down;
            }
        }
    }
}

void markOnsetsAndRange (ScoreStaff& staff)
{
    // These impossible limits stay crossed when the staff has no head at all, which the end of
    // this function tests.
    int low = 1 << 30, high = -(1 << 30);
    for (auto& bar : staff.bars)
    {
        std::vector<double> onsets;
        for (auto& v : bar.voices)
            for (auto& e : v)
            {
                // Rounding to a fine common fraction makes starts that differ only by
                // floating-point error equal, so that unique() removes them; a third becomes 1680
                // / 5040.
                onsets.push_back (std::round (e.start * 5040.0) / 5040.0);
                for (const auto& h : e.heads)
                    low = std::min (low, h.position), high = std::max (high, h.position);
            }
        std::sort (onsets.begin(), onsets.end());
        onsets.erase (std::unique (onsets.begin(), onsets.end()), onsets.end());
        // A bar has at least one onset column, even with no events.
        bar.onsets = onsets.empty() ? std::vector<double> { 0.0 } : onsets;
    }
    // The range covers positions 0 to 8 and leaves two positions beyond the outermost heads: -3
    // gives -5, and 9 gives 11.
    staff.lowPosition = high < low ? 0 : std::min (0, low - 2);
    staff.highPosition = high < low ? 8 : std::max (8, high + 2);
}

// Times are absolute beats. The pointer leads into the bar's event list, so that list must not
// grow or shrink while these records are in use.
struct Sounding
{
    double start, end, loudness;
    ScoreEvent* event;
};

std::vector<Sounding> soundingNotes (ScoreStaff& staff)
{
    std::vector<Sounding> notes;
    for (auto& bar : staff.bars)
        for (auto& v : bar.voices)
            for (auto& e : v)
                if (! e.heads.empty() && ! e.tieFromPrevious)
                {
                    double loud = 0.0;
                    for (const auto& h : e.heads)
                        loud = std::max (loud, (double) h.velocity);
                    notes.push_back ({ bar.start + e.start, bar.start + e.start + e.length, loud, &e });
                }
    std::stable_sort (notes.begin(), notes.end(), [] (const Sounding& a, const Sounding& b) { return a.start < b.start; });
    return notes;
}

void markAccents (std::vector<Sounding>& notes)
{
    std::deque<double> window;
    for (auto& n : notes)
    {
        // Judged against the up to eight notes before it, and only once there are six. After a
        // mean of 0.6 the ratio asks for 0.78, so the floor of 0.85 decides; after a mean of 0.7
        // it takes 0.91.
        if (window.size() >= 6)
        {
            double mean = 0.0;
            for (double v : window)
                mean += v;
            mean /= (double) window.size();
            if (n.loudness >= 1.3 * mean && n.loudness >= 0.85)
                n.event->flags |= 2;
        }
        // Added after the test, so a note doesn't raise the mean it is measured against.
        window.push_back (n.loudness);
        if (window.size() > 8)
            window.pop_front();
    }
}

// Up to two swells (or fades) of a phrase: runs whose loudness keeps rising
// (falling) within 0.03 and end 0.18 louder (softer), 2 beats or more apart.
void markSwells (ScoreStaff& staff, const std::vector<Sounding>& p, bool crescendo, int& lastLevel)
{
    const size_t n = p.size();
    int found = 0;
    for (size_t start = 0; start + 1 < n && found < 2;)
    {
        // Each note is compared with its neighbour, so small dips pass: 0.40, 0.50, 0.48, 0.65 on
        // beats 0 to 3 is one rise of 0.25 over 3 beats and gives a hairpin.
        size_t j = start;
        while (j + 1 < n && (crescendo ? p[j + 1].loudness >= p[j].loudness - 0.03 : p[j + 1].loudness <= p[j].loudness + 0.03))
            ++j;
        const double change = crescendo ? p[j].loudness - p[start].loudness : p[start].loudness - p[j].loudness;
        if (change >= 0.18 && p[j].start - p[start].start >= 2.0)
        {
            staff.hairpins.push_back ({ p[start].start, p[j].start, crescendo });
            // The level reached is written only if it differs from the last one written, and
            // lastLevel goes back to the caller for the next marks.
            if (const int level = dynamicLevelOf (p[j].loudness); level != lastLevel)
            {
                staff.dynamics.push_back ({ p[j].start + 0.001, level });
                lastLevel = level;
            }
            ++found;
        }
        if (j + 1 >= n)
            break;
        // The next run starts at the note that broke this one, so runs don't overlap.
        start = j + 1;
    }
}

// Splits the notes into phrases, writes each phrase's opening level if it is new, then looks for
// hairpins inside the phrase.
void markDynamics (ScoreStaff& staff, const std::vector<Sounding>& notes)
{
    // No real level is -1, so the first phrase always gets its mark.
    int lastLevel = -1;
    for (size_t i = 0; i < notes.size();)
    {
        size_t end = i + 1;
        // A silence of 2 beats or more starts a new phrase: after a note ending at 3, one at 4.5
        // continues and one at 5 doesn't.
        while (end < notes.size() && notes[end].start - notes[end - 1].end < 2.0)
            ++end;
        const std::vector<Sounding> phrase (notes.begin() + (long) i, notes.begin() + (long) end);
        // The mean of up to three notes keeps a single loud or soft first note from setting the
        // level alone.
        const size_t opening = std::min<size_t> (3, phrase.size());
        double mean = 0.0;
        for (size_t k = 0; k < opening; ++k)
            mean += phrase[k].loudness;
        if (const int level = dynamicLevelOf (mean / (double) opening); level != lastLevel)
        {
            staff.dynamics.push_back ({ phrase.front().start, level });
            lastLevel = level;
        }
        // Rises are searched first and fades second over the same phrase, so the marks are
        // appended in that order and not strictly by beat.
        markSwells (staff, phrase, true, lastLevel);
        markSwells (staff, phrase, false, lastLevel);
        i = end;
    }
}

// Removed notes get only a bar, an offset and a staff position. They take no part in voices, beams
// or the vertical range, and their start is not quantised.
void markGhosts (ScoreStaff& staff, const StaffWork& w, const TakeGhostNotes& ghosts)
{
    const auto tracks = staff.drum ? staff.tracks : std::vector<int> { staff.track };
    for (int t : tracks)
    {
        const auto it = ghosts.find (t);
        if (it == ghosts.end())
            continue;
        const bool known = juce::isPositiveAndBelow (t, (int) w.source.tracks.size());
        const int kind = staff.drum && known ? drumVoiceOf (w.source.tracks[(size_t) t]) : 12;
        for (const auto& n : it->second)
        {
            const int bar = barIndexAt (w.grid, n.start);
            int position = 0;
            // Drum kinds above 10 share place 11; a melodic note is spelled in the key, so its
            // cross sits on the line or space of that spelling.
            if (staff.drum)
                position = drumPlaceOf (kind > 10 ? 11 : kind).position;
            else
                position = staffPositionOfStep (spellPitch (drawnPitch (n.pitch), w.fifths, w.minor, w.tonic).step, staff.clef);
            staff.ghosts.push_back ({ bar, n.start - w.grid[(size_t) bar].start, position });
        }
    }
}
} // namespace

// The order matters: a beam evens out stems that are already set, and the loudness passes come
// after the bars are complete because they keep pointers to the events. Drum staves skip
// accidentals and dynamics but keep accents.
void markStaff (ScoreStaff& staff, const StaffWork& w, const EngraveOptions& options)
{
    if (! staff.drum)
        markAccidentals (staff, w.fifths);
    markSeconds (staff);
    markBeamsAndStems (staff);
    markOnsetsAndRange (staff);
    auto notes = soundingNotes (staff);
    markAccents (notes);
    // With fewer than three notes there is too little to judge a level by, so no dynamics are
    // written.
    if (! staff.drum && notes.size() > 2)
        markDynamics (staff, notes);
    if (options.takeGhosts != nullptr)
        markGhosts (staff, w, *options.takeGhosts);
}
} // namespace mivodaw::engrave

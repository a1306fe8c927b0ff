/*
 * Compiles the editable tempo and time-signature points into a flat table of sections, and
 * converts between engine beats, seconds, quarter notes and bar lines by finding one section and
 * solving its formula. A setter, insert or remove call alters a point on the message thread and
 * then runs changed(), which sorts the points, compiles a new table and swaps the pointer that
 * readers load. The conversions read that table and not the points, so an edit reaches them only
 * once changed() has run. Both point lists keep a first entry at beat 0 from construction on, and
 * the lookups rely on it.
 */
#include "TempoSequence.h"
#include "base/Threads.h"
#include "CurveShape.h"
#include "Edit.h"
#include "Engine.h"
#include <algorithm>
#include <cmath>

namespace mivodaw::audio
{
//==============================================================================
double TempoTable::timeWithin (const Section& s, double beats) noexcept
{
    const double dx = beats - s.startBeat;
    const double scale = 240.0 / s.denominator; // seconds per beat = scale / bpm

    // Plain proportion for a constant tempo or a beat at or before the section start. This also
    // keeps the division by bpmPerBeat below away from zero.
    if (s.bpmPerBeat == 0.0 || dx <= 0.0)
        return s.startTime + dx * scale / s.bpm;

    // On a ramp the time is the integral of scale / bpm over the beats, hence the logarithm. From
    // 120 bpm rising by 30 per beat under x/4, beat 4 is at 240 bpm and lies 60 / 30 x ln 2 =
    // 1.386 s in, against 2 s at a steady 120.
    const double endBpm = s.bpm + s.bpmPerBeat * dx;
    return s.startTime + scale / s.bpmPerBeat * std::log (endBpm / s.bpm);
}

double TempoTable::beatsWithin (const Section& s, double seconds) noexcept
{
    const double dt = seconds - s.startTime;
    const double scale = 240.0 / s.denominator;

    if (s.bpmPerBeat == 0.0 || dt <= 0.0)
        return s.startBeat + dt * s.bpm / scale;

    // Inverse of the logarithm in timeWithin: 1.386 s into the same ramp gives 120 / 30 x (2 - 1)
    // = 4 beats. The two formulas must change together, or toBeats (toTime (x)) no longer returns
    // x.
    return s.startBeat + s.bpm / s.bpmPerBeat * (std::exp (s.bpmPerBeat * dt / scale) - 1.0);
}

const TempoTable::Section& TempoTable::sectionForBeat (double beats) const noexcept
{
    // Finds the first section starting after the beat; the one before it is in force, so a beat
    // exactly on a boundary belongs to the later section. The sections must be sorted and not
    // empty. A beat before them all gets the first.
    auto it = std::upper_bound (sections.begin(), sections.end(), beats,
                                [] (double b, const Section& s) { return b < s.startBeat; });
    return it == sections.begin() ? sections.front() : *(it - 1);
}

const TempoTable::Section& TempoTable::sectionForTime (double seconds) const noexcept
{
    // The same search works on startTime because the tempo is kept positive, so start times rise
    // in the same order as start beats.
    auto it = std::upper_bound (sections.begin(), sections.end(), seconds,
                                [] (double t, const Section& s) { return t < s.startTime; });
    return it == sections.begin() ? sections.front() : *(it - 1);
}

double TempoTable::toTime (double beats) const noexcept
{
    const auto& s = sectionForBeat (beats);

    if (beats < s.startBeat) // before beat 0: the first tempo, held
        return s.startTime + (beats - s.startBeat) * 240.0 / (s.denominator * s.bpm);

    return timeWithin (s, beats);
}

double TempoTable::toBeats (double seconds) const noexcept
{
    const auto& s = sectionForTime (seconds);

    // Mirror of the branch in toTime: at 120 bpm under x/4, -0.5 s is beat -1.
    if (seconds < s.startTime)
        return s.startBeat + (seconds - s.startTime) * s.denominator * s.bpm / 240.0;

    return beatsWithin (s, seconds);
}

double TempoTable::getBpmAtBeat (double beats) const noexcept
{
    const auto& s = sectionForBeat (beats);
    // The max holds the first tempo before beat 0; a rising ramp run backwards could reach zero or
    // less.
    return s.bpm + s.bpmPerBeat * std::max (0.0, beats - s.startBeat);
}

double TempoTable::toQuarterNotes (double seconds) const noexcept
{
    const auto& s = sectionForTime (seconds);
    const double beats = seconds < s.startTime ? s.startBeat + (seconds - s.startTime) * s.denominator * s.bpm / 240.0
                                               : beatsWithin (s, seconds);
    // Engine beats become quarters by 4 / denominator. One second of 6/8 at 120 bpm is 4 engine
    // beats, so 2 quarters.
    return s.startQuarter + (beats - s.startBeat) * 4.0 / s.denominator;
}

double TempoTable::quarterNotesToTime (double q) const noexcept
{
    // startQuarter rises with the sections, so it can be searched like the beats. The rest is
    // turned into that section's engine beats (one quarter is 2 beats under 6/8), and toTime
    // follows any ramp.
    auto it = std::upper_bound (sections.begin(), sections.end(), q,
                                [] (double v, const Section& s) { return v < s.startQuarter; });
    const auto& s = it == sections.begin() ? sections.front() : *(it - 1);
    return toTime (s.startBeat + (q - s.startQuarter) * s.denominator / 4.0);
}

double TempoTable::getBarStartAtOrAfter (double beats) const noexcept
{
    const auto& s = sectionForBeat (beats);
    const double origin = s.timeSigStartBeat;
    const double barLength = (double) juce::jmax (1, s.numerator);
    // Bars count from the start of the signature in force, not from beat 0. In 4/4 from 0, beat 5
    // gives ceil (1.25) = 2 bars, so beat 8; if a new signature starts at beat 6, the loop below
    // returns 6 instead. The small tolerance keeps a beat that is a rounding error past a bar line
    // on that line.
    const double bar = origin + std::ceil ((beats - origin) / barLength - 1.0e-9) * barLength;

    // A later time signature starts a bar of its own.
    for (auto& next : sections)
        if (next.timeSigStartBeat > origin + 1.0e-9 && next.startBeat > beats - 1.0e-9)
            return std::min (bar, next.timeSigStartBeat);

    return bar;
}

double TempoTable::getBarStartAtOrBefore (double beats) const noexcept
{
    const auto& s = sectionForBeat (beats);
    const double origin = s.timeSigStartBeat;
    const double barLength = (double) juce::jmax (1, s.numerator);
    // Beat 5 in 4/4 gives floor (1.25) = 1 bar, so beat 4. No check for other signatures is needed
    // here: the origin is itself a bar line, and floor does not go below it for a beat inside the
    // section.
    return origin + std::floor ((beats - origin) / barLength + 1.0e-9) * barLength;
}

//==============================================================================
void TempoSetting::setBpm (double newBpm)
{
    MIVODAW_ASSERT_MESSAGE_THREAD;

    // Clamped before the comparison, so a value that clamps to the current one does not publish a
    // new table.
    newBpm = juce::jlimit (1.0, 1000.0, newBpm);

    if (newBpm != bpm)
    {
        bpm = newBpm;
        owner.changed();
    }
}

void TempoSetting::setCurve (float newCurve)
{
    MIVODAW_ASSERT_MESSAGE_THREAD;

    newCurve = juce::jlimit (-1.0f, 1.0f, newCurve);

    if (newCurve != curve)
    {
        curve = newCurve;
        owner.changed();
    }
}

void TempoSetting::setStartBeat (double newBeat)
{
    MIVODAW_ASSERT_MESSAGE_THREAD;

    // The first point anchors the table at beat 0 and time 0, so it does not move.
    if (owner.getTempo (0) == this)
        return;

    newBeat = std::max (0.0, newBeat);

    if (newBeat != startBeat)
    {
        startBeat = newBeat;
        // Re-sorts the list, so this point's index may differ afterwards.
        owner.changed();
    }
}

// Both go through setTimeSignature, which does the clamping and publishing.
void TimeSigSetting::setNumerator (int n) { setTimeSignature (n, denominator); }
void TimeSigSetting::setDenominator (int d) { setTimeSignature (numerator, d); }

// Sets both numbers with one publish. Going from 4/4 to 6/8 in two calls would let readers see 6/4
// in between.
void TimeSigSetting::setTimeSignature (int n, int d)
{
    MIVODAW_ASSERT_MESSAGE_THREAD;

    n = juce::jlimit (1, 64, n);
    d = juce::jlimit (1, 64, d);

    if (n != numerator || d != denominator)
    {
        numerator = n;
        denominator = d;
        owner.changed();
    }
}

void TimeSigSetting::setStringTimeSig (const juce::String& text)
{
    MIVODAW_ASSERT_MESSAGE_THREAD;

    // Without a slash the second part is empty and reads as 0, so "6" is ignored, as is text that
    // is not a number. "100/8" passes the check and is clamped to 64/8.
    auto n = text.upToFirstOccurrenceOf ("/", false, false).trim().getIntValue();
    auto d = text.fromFirstOccurrenceOf ("/", false, false).trim().getIntValue();

    if (n > 0 && d > 0)
        setTimeSignature (n, d);
}

void TimeSigSetting::setStartBeat (double newBeat)
{
    MIVODAW_ASSERT_MESSAGE_THREAD;

    if (owner.getTimeSig (0) == this)
        return;

    newBeat = std::max (0.0, newBeat);

    if (newBeat != startBeat)
    {
        startBeat = newBeat;
        owner.changed();
    }
}

//==============================================================================
TempoSequence::TempoSequence (Edit& e)
    : edit (e), reclaimer (e.engine.getReclaimerPtr())
{
    // Both lists need their first point before compile() runs, and the table must be stored here
    // because getTable() dereferences the pointer without a null check.
    tempos.add (new TempoSetting (*this, 0.0, 120.0, 1.0f));
    timeSigs.add (new TimeSigSetting (*this, 0.0, 4, 4));
    table.store (compile().release());
}

TempoSequence::~TempoSequence()
{
    // Render passes that could read the table have ended before an edit is
    // destroyed (its playback context is gone by now).
    delete table.exchange (nullptr);
}

TempoSetting& TempoSequence::getTempoAt (double beats) const noexcept
{
    int index = 0;

    // Takes the last point at or before the beat, so of several on one beat the later in the list
    // wins, as in compile(). Starting from index 0 covers beats before 0.
    for (int i = 1; i < tempos.size(); ++i)
        if (tempos.getObjectPointerUnchecked (i)->startBeat <= beats)
            index = i;

    return *tempos.getObjectPointerUnchecked (index);
}

TimeSigSetting& TempoSequence::getTimeSigAt (double beats) const noexcept
{
    int index = 0;

    for (int i = 1; i < timeSigs.size(); ++i)
        if (timeSigs.getObjectPointerUnchecked (i)->startBeat <= beats)
            index = i;

    return *timeSigs.getObjectPointerUnchecked (index);
}

TempoSetting::Ptr TempoSequence::insertTempo (double beat, double bpm, float curve)
{
    MIVODAW_ASSERT_MESSAGE_THREAD;

    beat = std::max (0.0, beat);

    for (auto* t : tempos)
    {
        // A point already at this beat is updated in place. The fields are written directly, not
        // through setBpm and setCurve, so that the pair is published once.
        if (std::abs (t->startBeat - beat) < 1.0e-9)
        {
            t->bpm = juce::jlimit (1.0, 1000.0, bpm);
            t->curve = juce::jlimit (-1.0f, 1.0f, curve);
            changed();
            return t;
        }
    }

    TempoSetting::Ptr t = new TempoSetting (*this, beat, juce::jlimit (1.0, 1000.0, bpm), juce::jlimit (-1.0f, 1.0f, curve));
    // Appended at the end; changed() sorts it into place before compiling.
    tempos.add (t);
    changed();
    return t;
}

void TempoSequence::removeTempo (int index)
{
    MIVODAW_ASSERT_MESSAGE_THREAD;

    // Index 0 is refused so that the list is never empty; an index out of range does nothing.
    if (index > 0 && index < tempos.size())
    {
        tempos.remove (index);
        changed();
    }
}

TimeSigSetting::Ptr TempoSequence::insertTimeSig (double beat)
{
    MIVODAW_ASSERT_MESSAGE_THREAD;

    beat = std::max (0.0, beat);

    // An existing point is returned as it is, with nothing published.
    for (auto* s : timeSigs)
        if (std::abs (s->startBeat - beat) < 1.0e-9)
            return s;

    // The copy keeps the beat length but still moves the bar lines, since bars restart at the new
    // point: in 4/4 a point at beat 6 gives bars at 0, 4, 6 and 10.
    auto& current = getTimeSigAt (beat);
    TimeSigSetting::Ptr s = new TimeSigSetting (*this, beat, current.numerator, current.denominator);
    timeSigs.add (s);
    changed();
    return s;
}

void TempoSequence::removeTimeSig (int index)
{
    MIVODAW_ASSERT_MESSAGE_THREAD;

    if (index > 0 && index < timeSigs.size())
    {
        timeSigs.remove (index);
        changed();
    }
}

double TempoSequence::toTime (double beats) const noexcept { return getTable().toTime (beats); }
double TempoSequence::toBeats (double seconds) const noexcept { return getTable().toBeats (seconds); }

double TempoSequence::getBpmAt (double seconds) const noexcept
{
    // One table serves both steps; loading it twice could mix the beats of one table with the
    // tempo of the next.
    const auto& t = getTable();
    return t.getBpmAtBeat (t.toBeats (seconds));
}

void TempoSequence::sortPoints()
{
    // Keep the first points at 0 in place; sort the rest by beat.
    auto byBeat = [] (auto* a, auto* b) { return a->getStartBeat() < b->getStartBeat(); };
    // A stable sort keeps points on the same beat in their order, which decides which of them is
    // in force.
    std::stable_sort (tempos.begin() + 1, tempos.end(), byBeat);
    std::stable_sort (timeSigs.begin() + 1, timeSigs.end(), byBeat);
}

void TempoSequence::changed()
{
    MIVODAW_ASSERT_MESSAGE_THREAD;

    // Sorting comes first because compile() expects beat order. The new table is complete before
    // the exchange, whose release half pairs with the acquire load in getTable(), so a reader sees
    // its full contents.
    sortPoints();
    auto* old = table.exchange (compile().release(), std::memory_order_acq_rel);

    if (old != nullptr)
    {
        // A render pass may still be reading the old table, so it is handed to the reclaimer
        // rather than deleted here.
        if (reclaimer != nullptr)
            reclaimer->retireObject (old);
        else
            delete old;
    }
}

namespace
{
// A stretch of tempo, constant or linear: bpm is the value at startBeat and bpmPerBeat its slope.
// It runs until the next piece starts.
struct Piece
{
    double startBeat, bpm, bpmPerBeat;
};
} // namespace

std::unique_ptr<TempoTable> TempoSequence::compile() const
{
    // 1. Tempo pieces: constant or linear in beats.
    std::vector<Piece> pieces;

    for (int i = 0; i < tempos.size(); ++i)
    {
        auto* t = tempos.getObjectPointerUnchecked (i);
        auto* next = i + 1 < tempos.size() ? tempos.getObjectPointerUnchecked (i + 1) : nullptr;
        const double c = t->curve;

        // Two points on one beat also land here, which avoids dividing by a zero length below.
        if (next == nullptr || c >= 1.0 || next->startBeat <= t->startBeat)
        {
            pieces.push_back ({ t->startBeat, t->bpm, 0.0 });
        }
        else if (c == 0.0)
        {
            // From 120 bpm at beat 0 to 180 at beat 4 the slope is 15 bpm per beat.
            pieces.push_back ({ t->startBeat, t->bpm, (next->bpm - t->bpm) / (next->startBeat - t->startBeat) });
        }
        else
        {
            // The section formulas handle only linear tempo, so a curve becomes 16 straight
            // pieces. Each ends on the tempo at which the next begins, so there are no jumps
            // between them.
            constexpr int numSteps = 16;
            const double len = next->startBeat - t->startBeat;

            for (int k = 0; k < numSteps; ++k)
            {
                const double f0 = (double) k / numSteps, f1 = (double) (k + 1) / numSteps;
                const double b0 = t->bpm + (next->bpm - t->bpm) * curveShape (f0, c);
                const double b1 = t->bpm + (next->bpm - t->bpm) * curveShape (f1, c);
                pieces.push_back ({ t->startBeat + f0 * len, b0, (b1 - b0) / (len / numSteps) });
            }
        }
    }

    // 2. Section starts: every piece start and every time-signature start.
    std::vector<double> starts;

    for (auto& p : pieces)
        starts.push_back (p.startBeat);

    for (auto* s : timeSigs)
        starts.push_back (s->startBeat);

    std::sort (starts.begin(), starts.end());
    // Starts closer than 1e-12 are merged, which avoids sections of almost no length. The loop
    // below uses the same tolerance, so a merged point still takes effect.
    starts.erase (std::unique (starts.begin(), starts.end(),
                               [] (double a, double b) { return std::abs (a - b) < 1.0e-12; }),
                  starts.end());

    auto table = std::make_unique<TempoTable>();
    // Atomic because the counter is shared by every sequence in the process. The first table gets
    // 1, so 0 marks one that was not compiled.
    static std::atomic<std::uint64_t> serials { 0 };
    table->serial = ++serials;
    table->sections.reserve (starts.size());
    size_t pieceIndex = 0;
    int sigIndex = 0;

    for (auto beat : starts)
    {
        // Both indices only move forward, as starts and points are sorted. Of several pieces on
        // one beat the last wins.
        while (pieceIndex + 1 < pieces.size() && pieces[pieceIndex + 1].startBeat <= beat + 1.0e-12)
            ++pieceIndex;

        while (sigIndex + 1 < timeSigs.size() && timeSigs.getObjectPointerUnchecked (sigIndex + 1)->startBeat <= beat + 1.0e-12)
            ++sigIndex;

        const auto& p = pieces[pieceIndex];
        auto* sig = timeSigs.getObjectPointerUnchecked (sigIndex);

        TempoTable::Section s;
        s.startBeat = beat;
        // A signature point can fall inside a ramp, so the tempo is worked out at this beat: 2
        // beats into 120 rising by 15 it is 150. The lower limit keeps it positive, as the
        // conversions divide by it and take its logarithm.
        s.bpm = std::max (1.0e-3, p.bpm + p.bpmPerBeat * (beat - p.startBeat));
        s.bpmPerBeat = p.bpmPerBeat;
        s.denominator = (double) sig->denominator;
        s.numerator = sig->numerator;
        s.timeSigStartBeat = sig->startBeat;

        if (! table->sections.empty())
        {
            const auto& prev = table->sections.back();
            // Adds the previous section's length in quarters, using that section's denominator: 4
            // beats of 4/4 and then 6 of 6/8 give 4 + 3 = 7.
            s.startQuarter = prev.startQuarter + (beat - prev.startBeat) * 4.0 / prev.denominator;
        }

        // Must run before the push_back: the table then ends with the previous section, and toTime
        // evaluates it at its end, so time runs on without a gap. With the new section already
        // added, the lookup would find that one, its start time still 0.
        s.startTime = table->sections.empty() ? 0.0 : table->toTime (beat);
        table->sections.push_back (s);
    }

    return table;
}
} // namespace mivodaw::audio

/*
 * Inserts and removes stretches of time across the whole song: notes, clips, automation, sections,
 * tempo, meter and chords. Notes, clips and automation are stored in beats, the rest in bars, so
 * both edits turn the length into bars with meterAt and shift each kind in its own unit. The
 * song's `extra` is cloned after beginEdit and before its stored chords are rewritten. Both edits
 * end in finishTimeEdit, which saves, tells the sections' listeners and files the receipt.
 */
#include "editing/TimeEdits.h"
#include <algorithm>

namespace mivodaw::editing
{
// Beats in a bar at this position, in quarter notes: 6/8 gives 4 / 8 * 6 = 3. The last point at or
// before the beat wins, so the map must be sorted by bar; before the first point it is 4/4. The
// tiny addition keeps a beat on a bar line from rounding down into the bar before.
double meterAt (const Song& song, double beat)
{
    const double bar = song.beatToBar (beat) + 1e-9;
    double perBar = 4.0;
    for (const auto& p : song.meterMap)
        if (p.bar <= bar)
            perBar = 4.0 / p.den * p.num;
    return perBar;
}

namespace
{
// Slack in beats for positions that went through a bar-to-beat conversion and may come out a hair
// early.
constexpr double tolerance = 1e-6;

constexpr studio::AfterEdit timeEditSteps { studio::AfterEdit::Save::now, studio::AfterEdit::Engine::stale,
                                            studio::AfterEdit::Lanes::rebuild };

void sortPoints (std::vector<SongAuto>& lanes)
{
    // Stable, so points on the same beat keep their order.
    for (auto& lane : lanes)
        std::stable_sort (lane.points.begin(), lane.points.end(), [] (const auto& a, const auto& b) { return a.beat < b.beat; });
}

// The stored "chords" (1-based bars) as a new array, each kept object a
// copy: `change` answers false to drop one, or sets its new bar.
template <typename Change>
void rewriteStoredChords (Song& song, Change change)
{
    auto* extra = song.extra.getDynamicObject();
    if (extra == nullptr)
        return;
    // `stored` holds a reference to the array, which keeps `list` valid until the new array
    // replaces it at the end.
    const auto stored = extra->getProperty ("chords");
    const auto* list = stored.getArray();
    if (list == nullptr)
        return;

    juce::Array<juce::var> out;
    for (const auto& item : *list)
    {
        auto copy = item.clone();
        if (auto* o = copy.getDynamicObject(); o != nullptr && ! copy.isArray())
        {
            const auto barValue = o->getProperty ("bar");
            // An entry without a numeric bar is kept as it is, and `change` is not asked about it.
            if (barValue.isInt() || barValue.isInt64() || barValue.isDouble())
            {
                double bar = barValue;
                if (! change (bar))
                    continue;
                o->setProperty ("bar", bar);
            }
        }
        out.add (copy);
    }
    extra->setProperty ("chords", out);
}

bool finishTimeEdit (EditContext& ctx, const juce::String& tool, const juce::String& summary)
{
    // When finishEdit reports failure, no listener is told and no receipt is written.
    if (! ctx.session.finishEdit ("time", timeEditSteps))
        return false;
    if (ctx.session.hooks.sectionsChanged)
        ctx.session.hooks.sectionsChanged();
    ctx.session.writeHandReceipt (tool, { "*" }, summary);
    return true;
}
} // namespace

bool insertTime (EditContext& ctx, double at, double length, double copyFrom, const juce::String& sectionName)
{
    // Written this way round so that NaN is refused along with zero and negative lengths, before
    // an undo step is taken.
    if (! (length > 0))
        return false;

    if (! ctx.session.beginEdit())
        return false;
    auto& song = ctx.song();
    // The stored chords are a kept value the snapshot may share: give the
    // song its own before changing them.
    song.extra = song.extra.clone();

    for (auto& track : song.tracks)
    {
        std::vector<SongNote> noteCopies;
        std::vector<SongAudioClip> clipCopies;
        // One slot for each lane, so that copied points return to the lane they came from.
        std::vector<std::vector<SongAutoPoint>> pointCopies (track.automation.size());
        // Copies are collected before anything moves and added after the shift, so they are not
        // shifted themselves. Duplicating beats 16 to 32 with `at` 32: a note at 20 is copied to
        // 36, while the note that was at 36 moves to 52.
        if (copyFrom >= 0)
        {
            const double to = copyFrom + length;
            for (const auto& n : track.notes)
                if (n.start >= copyFrom && n.start < to)
                    noteCopies.push_back ({ n.start - copyFrom + at, n.len, n.pitch, n.vel, 1.0, {} });
            for (const auto& c : track.audioClips)
                if (c.startBeat >= copyFrom && c.startBeat < to)
                {
                    auto copy = c;
                    copy.startBeat = c.startBeat - copyFrom + at;
                    clipCopies.push_back (copy);
                }
            for (size_t l = 0; l < track.automation.size(); ++l)
                for (const auto& p : track.automation[l].points)
                    if (p.beat >= copyFrom && p.beat < to)
                        pointCopies[l].push_back ({ p.beat - copyFrom + at, p.v, p.curve });
        }

        // Only the start counts: a note that begins before `at` and sounds across it is neither
        // split nor moved.
        for (auto& n : track.notes)
            if (n.start >= at)
                n.start += length;
        for (auto& c : track.audioClips)
            if (c.startBeat >= at)
                c.startBeat += length;
        for (auto& lane : track.automation)
            for (auto& p : lane.points)
                if (p.beat >= at)
                    p.beat += length;

        track.notes.insert (track.notes.end(), noteCopies.begin(), noteCopies.end());
        track.audioClips.insert (track.audioClips.end(), clipCopies.begin(), clipCopies.end());
        for (size_t l = 0; l < track.automation.size(); ++l)
            track.automation[l].points.insert (track.automation[l].points.end(), pointCopies[l].begin(), pointCopies[l].end());

        std::stable_sort (track.notes.begin(), track.notes.end(), [] (const auto& a, const auto& b) { return a.start < b.start; });
        sortPoints (track.automation);
    }

    // Uses the meter at the insertion point: 16 beats are 4 bars in 4/4, 12 beats are 4 bars in
    // 6/8. It is computed here, before the meter points move.
    const double bars = length / meterAt (song, at);
    const double edge = at - tolerance;

    // A marker exactly at `at` moves too, which is how inserting before a section pushes that
    // section's own marker along.
    for (auto& s : song.sections)
        if (song.barToBeat (s.startBar) >= edge)
            s.startBar += bars;
    for (auto& p : song.tempoMap)
        if (song.barToBeat (p.bar) >= edge)
            p.bar += bars;
    for (auto& p : song.meterMap) // tested in order while the map changes
        if (song.barToBeat (p.bar) >= edge)
            p.bar += bars;
    for (auto& lane : song.automation)
        for (auto& p : lane.points)
            if (p.beat >= edge)
                p.beat += length;
    // Chord bars count from 1, hence the -1. In 4/4 with `at` 16 and 4 new bars, a chord in bar 5
    // sits at beat 16 and goes to bar 9.
    for (auto& c : song.chords)
        if (song.barToBeat (c.bar - 1) >= edge)
            c.bar += bars;
    rewriteStoredChords (song, [&] (double& bar) {
        if (song.barToBeat (bar - 1) >= edge)
            bar += bars;
        return true;
    });

    song.lengthBars += bars;

    if (sectionName.isNotEmpty())
    {
        // Added after the shift, or the new marker would be pushed along as well. The sort keeps
        // the order that sectionSpan depends on.
        song.sections.push_back ({ sectionName, song.beatToBar (at) });
        std::stable_sort (song.sections.begin(), song.sections.end(), [] (const auto& a, const auto& b) { return a.startBar < b.startBar; });
    }

    // Beat 0 is a valid place to copy from; only a negative value means plain insertion.
    const bool copied = copyFrom >= 0;
    return finishTimeEdit (ctx, copied ? "hand.duplicate_section" : "hand.insert_time",
                           juce::String (copied ? "duplicated " : "inserted ") + barsText (bars) + " bars at bar "
                               + barsText (song.beatToBar (at) + 1));
}

void deleteTime (EditContext& ctx, double at, double length)
{
    if (! (length > 0))
        return;

    if (! ctx.session.beginEdit())
        return;
    auto& song = ctx.song();
    song.extra = song.extra.clone();

    const double end = at + length;
    // Both edges move down by the same slack, so the span stays half open. Deleting 16 beats at 16
    // removes an event at 16 and keeps one at 32, even if rounding put it at 31.9999995.
    const double from = at - tolerance, to = end - tolerance;
    auto inSpan = [&] (double beat) { return beat >= from && beat < to; };
    const double bars = length / meterAt (song, at);
    // Read now for the receipt, since the meter map may be different by then.
    const double barAt = song.beatToBar (at);

    for (auto& track : song.tracks)
    {
        // Erase first, shift second. The other way round, a note at 40 would move to 24, inside
        // the span of 16 to 32, and be lost. A note that starts before the span keeps its full
        // length.
        std::erase_if (track.notes, [&] (const SongNote& n) { return inSpan (n.start); });
        for (auto& n : track.notes)
            if (n.start >= to)
                n.start -= length;
        std::erase_if (track.audioClips, [&] (const SongAudioClip& c) { return inSpan (c.startBeat); });
        for (auto& c : track.audioClips)
            if (c.startBeat >= to)
                c.startBeat -= length;
        for (auto& lane : track.automation)
        {
            std::erase_if (lane.points, [&] (const SongAutoPoint& p) { return inSpan (p.beat); });
            for (auto& p : lane.points)
                if (p.beat >= to)
                    p.beat -= length;
        }
    }

    // Positions in bars are judged on the song as it was: the meter map
    // itself changes below.
    Song before;
    before.meterMap = song.meterMap;
    auto barBeat = [&before] (double bar) { return before.barToBeat (bar); };

    // In 4/4, deleting beats 16 to 32 drops a marker at bar 4 and moves the one at bar 8 to bar 4.
    std::erase_if (song.sections, [&] (const SongSection& s) { return inSpan (barBeat (s.startBar)); });
    for (auto& s : song.sections)
        if (barBeat (s.startBar) >= to)
            s.startBar -= bars;
    for (auto& p : song.tempoMap)
        if (barBeat (p.bar) >= to)
            p.bar -= bars;
    std::erase_if (song.meterMap, [&] (const SongMeterPoint& p) { return inSpan (barBeat (p.bar)); });
    for (auto& p : song.meterMap)
        if (barBeat (p.bar) >= to)
            p.bar -= bars;
    for (auto& lane : song.automation)
    {
        std::erase_if (lane.points, [&] (const SongAutoPoint& p) { return inSpan (p.beat); });
        for (auto& p : lane.points)
            if (p.beat >= to)
                p.beat -= length;
    }
    std::erase_if (song.chords, [&] (const SongChord& c) { return inSpan (barBeat (c.bar - 1)); });
    for (auto& c : song.chords)
        if (barBeat (c.bar - 1) >= to)
            c.bar -= bars;
    // Returning false drops the stored chord; the rest move by the same rule as song.chords above.
    rewriteStoredChords (song, [&] (double& bar) {
        if (inSpan (barBeat (bar - 1)))
            return false;
        if (barBeat (bar - 1) >= to)
            bar -= bars;
        return true;
    });

    // The song never gets shorter than one bar: deleting 8 bars from 8 leaves 1.
    song.lengthBars = std::max (1.0, song.lengthBars - bars);

    finishTimeEdit (ctx, "hand.delete_time", "deleted " + barsText (bars) + " bars at bar " + barsText (barAt + 1));
}
} // namespace mivodaw::editing

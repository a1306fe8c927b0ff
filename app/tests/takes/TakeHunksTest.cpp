// The hunks of a take and the walk over them: the cut into bar-aligned hunks
// per track, the walk's choice and refusals, the focus line, the view lead,
// the loop ranges and the held-back toggles. Plain functions over songs.
#include "studio/TakeStand.h"
#include "takes/TakeHunks.h"
#include "takes/TakeSketch.h"
#include <algorithm>
#include <cmath>
#include <set>
#include <gtest/gtest.h>

using namespace mivodaw;
using namespace mivodaw::takes;

namespace
{
// Start and length are in beats. Pitch and velocity default to 60 and 0.8, so a test names them
// only where they matter. The 0.8 reappears as the 80 at the end of the note keys further down.
SongNote hunkNote (double start, double len, int pitch = 60, double vel = 0.8)
{
    SongNote n;
    n.start = start;
    n.len = len;
    n.pitch = pitch;
    n.vel = vel;
    return n;
}

struct TrackSpec
{
    // The defaults let a braced list stop after the name or after the notes: { "Bass" }, { "Bass",
    // notes } and { "Bass", {}, { 8 } } all build a track. The constructor must stay implicit for
    // those nested lists to compile.
    TrackSpec (const char* n, std::vector<SongNote> ns = {}, std::vector<double> points = {})
        : name (n), notes (std::move (ns)), autoPoints (std::move (points))
    {
    }
    juce::String name;
    std::vector<SongNote> notes;
    std::vector<double> autoPoints; // one lane with points at these beats
};

// Everything the specs don't set keeps the Song's own defaults, so two songs built here differ
// only in what a test writes down. The default length of 16 bars is 64 beats in 4/4.
Song songOf (const std::vector<TrackSpec>& tracks, double lengthBars = 16)
{
    Song s;
    s.lengthBars = lengthBars;
    for (const auto& want : tracks)
    {
        SongTrack t;
        // The id and the name are the same string, so a track given the same name in the song and
        // the take agrees in both.
        t.id = t.name = want.name;
        t.notes = want.notes;
        // A track without points gets no lane at all instead of an empty one, so it adds nothing
        // to the automation that is compared.
        if (! want.autoPoints.empty())
        {
            SongAuto lane;
            lane.target = "gainDb";
            for (double b : want.autoPoints)
                lane.points.push_back ({ b, 0.5, 0.0 });
            t.automation.push_back (lane);
        }
        s.tracks.push_back (t);
    }
    return s;
}

// The same song fills both song arguments of collectHunks, so no separately heard song plays a
// part here. Without residuals every hunk keeps the unmeasured value, which prints as 999.
std::vector<TakeHunk> hunksOf (const Song& song, const Song& take, const std::vector<double>& residuals = {})
{
    return collectHunks (describeSongChanges (song, take), song, song, take, residuals);
}

// "start-end layer +a -r ~m *p name residual"
juce::String describe (const TakeHunk& h)
{
    // Whole beats print without a decimal point, so a hunk from beat 8 to 12 starts with "8-12".
    // The layer that follows is the track's index, counted from 0.
    return juce::String (h.start) + "-" + juce::String (h.end) + " " + juce::String (h.layer) + " +" + juce::String (h.added)
         + " -" + juce::String (h.removed) + " ~" + juce::String (h.moved) + " *" + juce::String (h.motionPoints) + " "
         + h.name + " " + juce::String (h.residualDb);
}

// The order of the hunks is kept, so comparing two of these lists checks the sorting as well as
// the contents.
juce::StringArray describe (const std::vector<TakeHunk>& hunks)
{
    juce::StringArray out;
    for (const auto& h : hunks)
        out.add (describe (h));
    return out;
}
} // namespace

TEST (TakeHunks, CutIntoBarsPerTrack)
{
    const auto base = songOf ({ { "Bass", { hunkNote (0, 1) } } });
    struct Case
    {
        const char* what;
        Song song, take;
        // One value per hunk, in the order of the finished hunks and not of the tracks. If the
        // count differs from the number of hunks, none of them is used.
        std::vector<double> residuals;
        juce::StringArray expected;
    };
    // The join gap runs from the end of what came before to the next start. With a note from 0 to
    // 4, a start at 8 is exactly 4 beats away and joins, giving 0-12. A start at 8.001 opens a
    // second hunk. The first then reads 0-8, because its end at 4 touches the second bar, so the
    // two hunks meet at 8 and still stay separate.
    const std::vector<Case> cases {
        { "equal notes, other settings: none", base,
          [&] {
              auto t = base;
              t.bpm = 90;
              t.tracks[0].gainDb = -3;
              return t;
          }(),
          {},
          {} },
        { "a note moved from 8 to 8.25 is one moved span", songOf ({ { "Bass", { hunkNote (8, 1) } } }),
          songOf ({ { "Bass", { hunkNote (8.25, 1) } } }), {}, { "8-12 0 +0 -0 ~1 *0 Bass 999" } },
        { "a gap of exactly 4 beats joins", songOf ({ { "Bass", {} } }),
          songOf ({ { "Bass", { hunkNote (0, 4), hunkNote (8, 1) } } }), {}, { "0-12 0 +2 -0 ~0 *0 Bass 999" } },
        { "a gap just over 4 beats splits", songOf ({ { "Bass", {} } }),
          songOf ({ { "Bass", { hunkNote (0, 4), hunkNote (8.001, 1) } } }), {},
          { "0-8 0 +1 -0 ~0 *0 Bass 999", "8-12 0 +1 -0 ~0 *0 Bass 999" } },
        { "a lone automation point covers its bar", songOf ({ { "Bass", {} } }), songOf ({ { "Bass", {}, { 8 } } }), {},
          { "8-12 0 +0 -0 ~0 *1 Bass 999" } },
        { "a note ending on a bar line takes in the next bar", songOf ({ { "Bass", {} } }),
          songOf ({ { "Bass", { hunkNote (0, 4) } } }), {}, { "0-8 0 +1 -0 ~0 *0 Bass 999" } },
        { "a removed note", songOf ({ { "Bass", { hunkNote (5, 1) } } }), songOf ({ { "Bass", {} } }), {},
          { "4-8 0 +0 -1 ~0 *0 Bass 999" } },
        { "two tracks over the same bars: the lower position first", songOf ({ { "Keys", {} }, { "Bass", {} } }),
          songOf ({ { "Keys", { hunkNote (4.5, 0.5) } }, { "Bass", { hunkNote (4, 1, 40) } } }), {},
          { "4-8 0 +1 -0 ~0 *0 Keys 999", "4-8 1 +1 -0 ~0 *0 Bass 999" } },
        { "ordered by start over the tracks", songOf ({ { "Keys", {} }, { "Bass", {} } }),
          songOf ({ { "Keys", { hunkNote (20, 1) } }, { "Bass", { hunkNote (2, 1) } } }), {},
          { "0-4 1 +1 -0 ~0 *0 Bass 999", "20-24 0 +1 -0 ~0 *0 Keys 999" } },
        { "one residual per hunk lands in hunk order", songOf ({ { "Keys", {} }, { "Bass", {} } }),
          songOf ({ { "Keys", { hunkNote (20, 1) } }, { "Bass", { hunkNote (2, 1) } } }), { -30, -70 },
          { "0-4 1 +1 -0 ~0 *0 Bass -30", "20-24 0 +1 -0 ~0 *0 Keys -70" } },
        { "one residual short: none lands", songOf ({ { "Keys", {} }, { "Bass", {} } }),
          songOf ({ { "Keys", { hunkNote (20, 1) } }, { "Bass", { hunkNote (2, 1) } } }), { -30 },
          { "0-4 1 +1 -0 ~0 *0 Bass 999", "20-24 0 +1 -0 ~0 *0 Keys 999" } },
        { "a new track is named from the take, its notes all added", songOf ({ { "Bass", {} } }),
          songOf ({ { "Bass", {} }, { "Pad", { hunkNote (0, 2), hunkNote (1, 2, 64) }, { 3 } } }), {},
          { "0-4 1 +2 -0 ~0 *0 Pad 999" } },
        { "a note before the song's start counts from bar 1", songOf ({ { "Bass", {} } }),
          songOf ({ { "Bass", { hunkNote (-1, 2) } } }), {}, { "0-4 0 +1 -0 ~0 *0 Bass 999" } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (describe (hunksOf (c.song, c.take, c.residuals)), c.expected) << c.what;
}

// A hunk is named as the deck's chip for its track is: the song's track,
// else the take's, else "layer" (the chip's word is "track"); an empty name
// counts as none, so the walk's focus line never reads " -  - bars".
TEST (TakeHunks, NamedAsTheChipsAre)
{
    struct Naming
    {
        const char* songName; // nullptr: the song has no such track
        const char* takeName;
        const char* hunkName;
        // The expected label carries "~1" wherever the song's and the take's names differ or the
        // song has no such track. Where both names agree, only the added note is counted.
        const char* chipLabel;
    };
    const std::vector<Naming> namings {
        { "Bass", "Bass", "Bass", "Bass +1" },
        { "", "", "layer", "track +1" },
        { "", "Pad", "Pad", "Pad +1 ~1" },
        { "Bass", "", "Bass", "Bass +1 ~1" },
        { nullptr, "Lead", "Lead", "Lead +1 ~1" },
        { nullptr, "", "layer", "track +1 ~1" },
    };
    for (const auto& c : namings)
    {
        const auto what = juce::String (c.songName != nullptr ? c.songName : "(none)") + " / " + c.takeName;
        // Keys is the same on both sides and yields neither a hunk nor a chip, so exactly one of
        // each is expected below. It also puts the track under test at index 1, which lies past
        // the song's list when songName is null.
        std::vector<TrackSpec> songTracks { { "Keys" } };
        if (c.songName != nullptr)
            songTracks.push_back ({ c.songName });
        const auto song = songOf (songTracks);
        const auto take = songOf ({ { "Keys" }, { c.takeName, { hunkNote (4, 1) } } });

        const auto hunks = hunksOf (song, take);
        // This must stop the test on a wrong count, because the next lines read hunks[0]. The
        // chips are guarded in the same way.
        ASSERT_EQ (hunks.size(), 1u) << what;
        EXPECT_EQ (hunks[0].name, juce::String (c.hunkName)) << what;
        // The name is looked for between its separators, so an empty name could not pass by
        // matching some other piece of the line.
        EXPECT_TRUE (focusLine (hunks[0], 0, 1, true, song).contains (" - " + juce::String (c.hunkName) + " - ")) << what;

        const auto summary = summarizeTake (describeSongChanges (song, take), song, take);
        ASSERT_EQ (summary.chips.size(), 1u) << what;
        EXPECT_EQ (summary.chips[0].label, juce::String (c.chipLabel)) << what;
    }
}

// The change record lists a move's notes among the added and removed notes;
// read in order they need no note identities. A record in another order is
// matched by identity and must cut the same hunks.
TEST (TakeHunks, MovesCountTheSameInAnyOrderOfTheRecord)
{
    // The fixed seed makes each run of a build draw the same notes, so a failure can be repeated.
    juce::Random random (7);
    std::vector<SongNote> notes;
    // Notes stand 3 beats apart with a shift of 0, 0.25 or 0.5, so neighbouring starts are at
    // least 2.5 beats apart and the list is sorted by start.
    for (int i = 0; i < 300; ++i)
        notes.push_back (hunkNote (i * 3.0 + random.nextInt (3) * 0.25, 0.25 + 0.25 * random.nextInt (3), 40 + random.nextInt (20)));
    const auto song = songOf ({ { "Bass", notes }, { "Keys", notes } });
    auto take = song;
    // Every seventh note of both tracks is nudged by 0.25, 0.5 or 0.75 beats. Note 7, for
    // instance, has 7 % 3 = 1 and moves by 0.5.
    for (auto& t : take.tracks)
        for (size_t i = 0; i < t.notes.size(); i += 7)
            t.notes[i].start += 0.25 * (1 + (int) (i % 3)); // moved
    take.tracks[0].notes.push_back (hunkNote (40.1, 1, 90));   // added
    // Note 50 is no multiple of 7, so it was not nudged and its removal is a plain one.
    take.tracks[1].notes.erase (take.tracks[1].notes.begin() + 50); // removed
    // These indexes miss the nudged notes. Below 50 they are 3 more than a multiple of 7. From 50
    // on, the erased note shifts the list by one, so index 52 is the former note 53, which is 4
    // more than a multiple. The last index, 39 * 7 + 3 = 276, still lies within the 299 notes
    // left.
    for (size_t i = 0; i < 40; ++i)
        take.tracks[1].notes[i * 7 + 3].start += 60; // far: an added and a removed note

    const auto changes = describeSongChanges (song, take);
    // Without a fair number of moves the comparison of the two orders would prove little, so the
    // setup is checked first.
    ASSERT_GT (changes.tracks[0].moved.size(), 10u);
    const auto inOrder = describe (collectHunks (changes, song, song, take, {}));
    ASSERT_GT (inOrder.size(), 3);

    auto shuffled = changes;
    // Only the added and removed lists are turned round. The moved list keeps its order, so the
    // three can no longer be read side by side and the moves have to be found by identity.
    for (auto& t : shuffled.tracks)
    {
        std::reverse (t.removed.begin(), t.removed.end());
        std::reverse (t.added.begin(), t.added.end());
    }
    EXPECT_EQ (describe (collectHunks (shuffled, song, song, take, {})), inOrder);

    // Counts in the order-read record: moves are not counted as added or removed.
    int added = 0, removed = 0, moved = 0;
    for (const auto& h : collectHunks (changes, song, song, take, {}))
        added += h.added, removed += h.removed, moved += h.moved;
    // Each move has one entry in the added list and one in the removed list, so the number of
    // moves is taken off both. Equal sums also show that no change was lost or counted twice when
    // the hunks were cut.
    int wantAdded = 0, wantRemoved = 0, wantMoved = 0;
    for (const auto& t : changes.tracks)
    {
        wantAdded += (int) t.added.size() - (int) t.moved.size();
        wantRemoved += (int) t.removed.size() - (int) t.moved.size();
        wantMoved += (int) t.moved.size();
    }
    EXPECT_EQ (added, wantAdded);
    EXPECT_EQ (removed, wantRemoved);
    EXPECT_EQ (moved, wantMoved);
}

namespace
{
// The cut done the plain way, to hold the quick one to: every span of a track
// sorted by start and swept once, moves matched by note identity.
juce::StringArray sweptHunks (const Song& song, const Song& take)
{
    struct Span
    {
        double start, end;
        // A span carries a 1 in exactly one of these four, so adding up the spans of a hunk gives
        // its counts directly.
        int added, removed, moved, motion;
    };
    const auto changes = describeSongChanges (song, take);
    std::vector<TakeHunk> hunks;
    for (size_t i = 0; i < changes.tracks.size(); ++i)
    {
        const auto& t = changes.tracks[i];
        std::vector<Span> spans;
        // Holds both identities of each move. The one from before keeps the note out of the
        // removed spans, the one from after keeps it out of the added spans. Without it a move
        // would count three times.
        std::set<NoteId> paired;
        for (const auto& m : t.moved)
        {
            paired.insert (noteId (m.before));
            paired.insert (noteId (m.after));
            // A move covers its old and its new place together. A note of length 1 that goes from
            // 8 to 8.25 gives the span 8 to 9.25.
            spans.push_back ({ std::min (m.before.start, m.after.start),
                               std::max (m.before.start + m.before.len, m.after.start + m.after.len), 0, 0, 1, 0 });
        }
        for (const auto& n : t.added)
            if (paired.count (noteId (n)) == 0)
                spans.push_back ({ n.start, n.start + n.len, 1, 0, 0, 0 });
        for (const auto& n : t.removed)
            if (paired.count (noteId (n)) == 0)
                spans.push_back ({ n.start, n.start + n.len, 0, 1, 0, 0 });
        // A point has no length, so its span starts and ends on the same beat and the rounding to
        // bars below has to give it a whole bar.
        for (const auto& lane : t.automation)
            for (const auto& p : lane.points)
                spans.push_back ({ p.beat, p.beat, 0, 0, 0, 1 });
        std::stable_sort (spans.begin(), spans.end(), [] (const Span& a, const Span& b) { return a.start < b.start; });

        // Starts afresh for each track, so changes on different tracks are never joined into one
        // hunk.
        double largestEnd = 0.0;
        for (size_t k = 0; k < spans.size(); ++k)
        {
            const auto& sp = spans[k];
            // The gap is measured from the furthest end so far, not from the end of the previous
            // span. A long note therefore holds the hunk open over shorter ones that start later
            // and end sooner.
            if (k == 0 || sp.start > largestEnd + 4.0)
            {
                hunks.emplace_back();
                hunks.back().start = sp.start;
                // The end is set outright here and not raised from its old value, which matters
                // for a note that ends before it starts. One at 0.5 with length -6 ends at -5.5,
                // so the next at 3.5 is more than 4 beats on and opens a new hunk.
                hunks.back().end = largestEnd = sp.end;
                hunks.back().layer = (int) i;
            }
            auto& h = hunks.back();
            h.end = largestEnd = std::max (largestEnd, sp.end);
            h.added += sp.added;
            h.removed += sp.removed;
            h.moved += sp.moved;
            h.motionPoints += sp.motion;
        }
    }
    for (auto& h : hunks)
    {
        // A start before the song counts from beat 0. The 1e-6 lifts a start that rounding left
        // just under a bar line into the bar it belongs to.
        const double firstBar = std::floor (song.beatToBar (std::max (0.0, h.start) + 1e-6));
        // An end on a bar line reaches into the next bar: 4 - 1e-6 + 1e-6 is 4 again, which is bar
        // 1, so the hunk ends at beat 8. The max keeps the last bar from falling before the first
        // when a hunk has no length or ends before it starts.
        const double lastBar = std::floor (song.beatToBar (std::max (h.start, h.end - 1e-6) + 1e-6));
        h.start = song.barToBeat (firstBar);
        h.end = song.barToBeat (lastBar + 1);
        const auto layer = (size_t) h.layer;
        // A track added by the take has an index past the song's list, so its name has to come
        // from the take. The tracks compared with this sweep all have names, so no word for an
        // empty name is needed.
        h.name = layer < song.tracks.size() ? song.tracks[layer].name : take.tracks[layer].name;
    }
    // Sorting follows the rounding, since only then are the final starts known. Two hunks of one
    // track can share a start: spans beginning at 0.5 and 3.5 may both round down to beat 0. The
    // stable sort then leaves them in the order of the sweep.
    std::stable_sort (hunks.begin(), hunks.end(), [] (const TakeHunk& a, const TakeHunk& b) {
        return a.start != b.start ? a.start < b.start : a.layer < b.layer;
    });
    return describe (hunks);
}

// Starts are rounded to thousandths of a beat and come in no order, so the cut can't rely on
// sorted notes. The list of lengths must hold at least one entry, because nextInt needs an upper
// limit above zero.
std::vector<SongNote> randomNotes (juce::Random& random, int count, double from, double to, std::vector<double> lengths)
{
    std::vector<SongNote> notes;
    for (int i = 0; i < count; ++i)
        notes.push_back (hunkNote (from + std::round (random.nextDouble() * (to - from) * 1000.0) / 1000.0,
                               lengths[(size_t) random.nextInt ((int) lengths.size())], 30 + random.nextInt (40),
                               0.1 * (1 + random.nextInt (9))));
    return notes;
}
} // namespace

// The cut deals spans into stretches of time instead of sorting them; for
// every kind of take it must give exactly the hunks a sort and sweep gives.
TEST (TakeHunks, TheCutMatchesASortedSweep)
{
    juce::Random random (30);
    // The take comes in by value, so the song it was copied from stays as it was and can serve as
    // the other side of the comparison. The generator is shared by reference, so each call
    // continues the same run of numbers. moveEvery must be above zero or the first loop would
    // never advance.
    const auto edited = [&random] (Song take, int moveEvery, double by, int dropEvery, int addCount, double from, double to)
    {
        for (auto& t : take.tracks)
        {
            for (size_t i = 0; i < t.notes.size(); i += (size_t) moveEvery)
                t.notes[i].start += by;
            // Runs from the back so that erasing a note doesn't shift the indexes still to be
            // visited. A dropEvery of 0 ends the loop before it starts. Any other value drops note
            // 0 among others, as 0 is divisible by everything.
            for (size_t i = t.notes.size(); dropEvery > 0 && i-- > 0;)
                if (i % (size_t) dropEvery == 0)
                    t.notes.erase (t.notes.begin() + (std::ptrdiff_t) i);
            // New notes go in after the dropping, so none of them is taken out again. A length of
            // 0.0 is among the choices to bring in spans without extent.
            for (const auto& n : randomNotes (random, addCount, from, to, { 0.0, 0.5, 2.0 }))
                t.notes.push_back (n);
        }
        return take;
    };

    // Starts lie a quarter beat apart with at most 0.009 of jitter, so 400 notes fill about 100
    // beats with no gap large enough to split them. Only the edits decide where hunks begin and
    // end.
    std::vector<SongNote> even;
    for (int i = 0; i < 400; ++i)
        even.push_back (hunkNote (i * 0.25 + random.nextInt (10) * 0.001, 0.1 + 0.1 * random.nextInt (4), 24 + random.nextInt (80)));
    const auto evenSong = songOf ({ { "Lead", even }, { "Keys", even } }, 32);
    // Starts from beat -8 on, lengths of zero and lengths just under and exactly at 2 beats put
    // the spans before the song and close to the edges of the stretches.
    const auto scattered = songOf ({ { "Bass", randomNotes (random, 300, -8.0, 300.0, { 0.0, 0.001, 1.999, 2.0, 4.0, 7.5 }) },
                                     { "Pad", randomNotes (random, 40, 0.0, 300.0, { 3.0, 16.0 }) } },
                                   80);

    // Starts either side of the 2-beat stretches and gaps of exactly 4.
    std::vector<SongNote> edges;
    // With zero lengths the gap is simply the distance between starts. From 14 to 18 it is exactly
    // 4 and joins, while from 18 to 22.001 it is just over and splits.
    for (double start : { 1.999, 2.0, 5.999, 9.999, 14.0, 18.0, 22.001, 26.0, 31.999 })
        edges.push_back (hunkNote (start, 0.0));
    std::vector<SongNote> backwards; // lengths below zero: ends before starts
    // Every third note has length -6, so it ends before notes that started earlier.
    for (int i = 0; i < 30; ++i)
        backwards.push_back (hunkNote (i * 3.0 + 0.5, i % 3 == 0 ? -6.0 : 1.0, 40 + i));

    struct Case
    {
        const char* what;
        Song song, take;
    };
    // The entries are built from top to bottom and draw from one generator, so moving a case or
    // adding one that draws changes the random notes of those after it. The notes far apart reach
    // beat 4.0e9, where a table with one slot per 2 beats would need two billion slots for three
    // notes.
    const std::vector<Case> cases {
        { "every 8th note moved by a sixteenth", evenSong, edited (evenSong, 8, 0.25, 0, 0, 0, 0) },
        { "moved, dropped and added notes", evenSong, edited (evenSong, 5, 1.5, 7, 30, -2.0, 120.0) },
        { "notes scattered over every place and length", scattered, edited (scattered, 3, 4.0, 4, 60, -8.0, 300.0) },
        { "gaps of exactly the join gap on stretch edges", songOf ({ { "Hat", {} } }), songOf ({ { "Hat", edges } }) },
        { "the same notes removed", songOf ({ { "Hat", edges } }), songOf ({ { "Hat", {} } }) },
        { "notes that end before they start", songOf ({ { "Bass", {} } }), songOf ({ { "Bass", backwards } }) },
        { "a few notes far apart", songOf ({ { "Bass", {} } }),
          songOf ({ { "Bass", { hunkNote (0, 1), hunkNote (2.0e6, 1), hunkNote (4.0e9, 1) } } }) },
        { "automation points only", songOf ({ { "Bass", {} } }), songOf ({ { "Bass", {}, { 0, 2, 5.999, 9.999, 14, 40 } } }) },
        { "a new track beside a moved one", evenSong,
          [&] {
              // Moving by -0.5 takes the first note below beat 0, so this case also covers a moved
              // note that starts before the song.
              auto take = edited (evenSong, 11, -0.5, 0, 0, 0, 0);
              // A whole track is lifted out of a throwaway song and lands at index 2, one past the
              // song's two tracks, which makes its name come from the take.
              take.tracks.push_back (songOf ({ { "Pad", randomNotes (random, 50, 0.0, 128.0, { 1.0 }), { 3, 64 } } }).tracks[0]);
              return take;
          }() },
    };
    for (const auto& c : cases)
    {
        const auto expected = sweptHunks (c.song, c.take);
        // Two empty lists would be equal as well, so each case has to produce at least one hunk.
        EXPECT_FALSE (expected.isEmpty()) << c.what;
        EXPECT_EQ (describe (hunksOf (c.song, c.take)), expected) << c.what;
    }
}

TEST (TakeHunks, BarsFollowTheMeterMapAndTheGate)
{
    // In 3/4 from bar 0 a note at beat 4 lies in the second bar (beats 3..6).
    auto song = songOf ({ { "Bass", {} } });
    song.meterMap.push_back ({ 0.0, 3, 4 });
    auto take = songOf ({ { "Bass", { hunkNote (4, 0.5) } } });
    // The take gets the same meter, so the two songs differ in the added note alone.
    take.meterMap = song.meterMap;
    EXPECT_EQ (describe (hunksOf (song, take)), juce::StringArray { "3-6 0 +1 -0 ~0 *0 Bass 999" });

    // The stand cuts only while a take is on it or auditioned; the bars are
    // the heard song's.
    studio::TakeStand stand;
    stand.takeSong = take;
    // Song and changes are both in place before the first check, so only the two flags can explain
    // why nothing is cut.
    stand.takeChanges = describeSongChanges (song, take);
    EXPECT_TRUE (collectHunks (stand, song).empty());
    stand.hasPendingTake = true;
    ASSERT_EQ (collectHunks (stand, song).size(), 1u);
    // Leaves the audition as the only reason to cut, which shows that either flag is enough by
    // itself.
    stand.hasPendingTake = false;
    stand.auditioningTake = true;
    auto plain = song;
    plain.meterMap.clear();
    // With the map gone from the take but still in the song, the hunk's start tells whose bars
    // were used. The note at beat 4 would start its hunk at 3 in the song's 3/4 and starts it at 4
    // in the take's 4/4.
    stand.takeSong.meterMap.clear();
    ASSERT_EQ (collectHunks (stand, song).size(), 1u);
    EXPECT_EQ (collectHunks (stand, song)[0].start, 4.0) << "the take's own 4/4 bars while it is heard";
}

TEST (TakeHunks, SectionsAsWalkRanges)
{
    auto song = songOf ({}, 16);
    // Each section runs to the start of the next, the last one to the end of the song. B and C
    // both start at bar 8, so B has no length. D runs from bar 12 to bar 16, which is beats 48 to
    // 64.
    song.sections = { { "A", 0 }, { "B", 8 }, { "C", 8 }, { "D", 12 } };
    const auto ranges = sectionWalkRanges (song);
    ASSERT_EQ (ranges.size(), 3u) << "an empty range is left out";
    EXPECT_EQ (ranges[0].name, "A");
    EXPECT_EQ (ranges[0].end, 32.0);
    EXPECT_EQ (ranges[1].name, "C");
    EXPECT_EQ (ranges[2].start, 48.0);
    EXPECT_EQ (ranges[2].end, 64.0);
    // Layer -1 marks a range that belongs to no track.
    EXPECT_EQ (ranges[2].layer, -1);
    EXPECT_FALSE (ranges[2].measured());
}

//==============================================================================
namespace
{
// A residual of 999 stands for not measured, so a plain range behaves as a hunk whose loudness
// nobody has checked yet.
TakeHunk range (double start, double end, double residual = 999.0)
{
    TakeHunk h;
    h.start = start;
    h.end = end;
    h.layer = 0;
    h.residualDb = residual;
    return h;
}
} // namespace

TEST (TakeHunks, WalkChoosesTheNextEntry)
{
    const std::vector<TakeHunk> three { range (0, 4), range (8, 12), range (16, 20) };
    // Only the first hunk is loud enough to hear, so an audible step forward from it finds
    // nothing.
    const std::vector<TakeHunk> quiet { range (0, 4, -20), range (8, 12, -70), range (16, 20, -70) };
    // The middle hunk has no measurement and has to count as audible. The hunks on either side
    // null, the last one at exactly -60.
    const std::vector<TakeHunk> partly { range (0, 4, -70), range (8, 12), range (16, 20, -60.0) };
    struct Case
    {
        const char* what;
        // A null pointer stands for an empty list.
        const std::vector<TakeHunk>* list;
        // With audible set, the step is that of the "}" and "{" keys, otherwise that of "]" and
        // "[".
        bool takeHunks, forward, audible;
        double position;
        // The index is that of the entry walked to last, or -1 for none. It counts only while the
        // loop still lies on that entry, and -1 for both loop ends means no loop.
        int walkIndex;
        double loopStart, loopEnd;
        int expected;
        juce::String refusal;
    };
    // When the loop no longer matches the last entry, the step is taken from the playhead. With
    // index 2 and the loop at 16-21 the end misses 20, so "]" from beat 4 finds the entry at 8,
    // index 1. Had the loop still matched, it would have stayed on 2. In the row on sections the
    // later entries null and are still walked to, because loudness is asked only of take hunks.
    const std::vector<Case> cases {
        { "] from before the first", &three, true, true, false, -1, -1, -1, -1, 0, {} },
        { "] from the current first", &three, true, true, false, 0, 0, 0, 4, 1, {} },
        { "[ from the current second", &three, true, false, false, 8, 1, 8, 12, 0, {} },
        { "[ stays on the first", &three, true, false, false, 0, 0, 0, 4, 0, {} },
        { "] stays on the last", &three, true, true, false, 16, 2, 16, 20, 2, {} },
        { "loop dragged away, playhead past all: ] wraps", &three, true, true, false, 30, 2, 24, 28, 0, {} },
        { "loop dragged away: [ takes the last starting before", &three, true, false, false, 30, 2, 24, 28, 2, {} },
        { "[ before every entry wraps to the last", &three, true, false, false, 0, -1, -1, -1, 2, {} },
        { "an entry starting at the playhead is next", &three, true, true, false, 8 + 5e-7, -1, -1, -1, 1, {} },
        { "] from the song's start: the entry there", &three, true, true, false, 0, -1, -1, -1, 0, {} },
        { "just past an entry's start: the one after", &three, true, true, false, 8.001, -1, -1, -1, 2, {} },
        { "the loop within 1e-6 still current", &three, true, true, false, 0, 0, 5e-7, 4 - 5e-7, 1, {} },
        { "the loop moved on: from the playhead", &three, true, true, false, 4, 2, 16, 21, 1, {} },
        { "} with the rest null", &quiet, true, true, true, 0, 0, 0, 4, -1, allNullText },
        { "] still walks them", &quiet, true, true, false, 0, 0, 0, 4, 1, {} },
        { "} skips a null hunk, unmeasured counts audible", &partly, true, true, true, -1, -1, -1, -1, 1, {} },
        { "{ from the second: the first nulls", &partly, true, false, true, 8, 1, 8, 12, -1, allNullText },
        { "} on sections walks like ]", &quiet, false, true, true, 0, 0, 0, 4, 1, {} },
        { "nothing at all", nullptr, false, true, false, 0, -1, -1, -1, -1, nothingToWalkText },
    };
    const std::vector<TakeHunk> none;
    for (const auto& c : cases)
    {
        // A refusal comes with index -1, and a step that succeeds has an empty refusal, so both
        // are compared in every case.
        const auto step = chooseWalkStep (c.list != nullptr ? *c.list : none, c.takeHunks, c.forward, c.audible, c.position,
                                          c.walkIndex, c.loopStart, c.loopEnd);
        EXPECT_EQ (step.index, c.expected) << c.what;
        EXPECT_EQ (step.refusal, c.refusal) << c.what;
    }

    // "}" with nothing measured walks exactly like "]".
    EXPECT_EQ (chooseWalkStep (three, true, true, true, 0, 0, 0, 4).index, 1);
}

TEST (TakeHunks, FocusLine)
{
    Song song;
    // Beats 32 to 40 in 4/4 are the ninth and tenth bar, since 32 / 4 = 8 counts from 0 and the
    // line counts from 1. The residual of -34.25 is expected as -34.2 with its one decimal.
    auto bass = range (32, 40, -34.25);
    bass.name = "Bass";
    bass.added = 3;
    bass.removed = 1;
    // One bar long, so the line says "bar" with a single number. With no residual measured, that
    // part is left out altogether.
    auto lone = range (32, 36, 999);
    lone.name = "Keys";
    lone.moved = 2;
    lone.motionPoints = 5;
    // Exactly -60.0 still reads as inaudible. The copy at -59.9 below sits just on the other side
    // of the limit.
    auto atEdge = range (0, 4, -60.0);
    atEdge.name = "Drums";
    atEdge.added = 1;
    auto justOver = atEdge;
    justOver.residualDb = -59.9;
    auto section = range (0, 32);
    section.name = "A";
    section.layer = -1;
    const juce::String takeHint = " - ] [ walk, cmd+U hears the take here, L drops the loop";
    const juce::String sectionHint = " - ] [ walk, L drops the loop";

    struct Case
    {
        TakeHunk h;
        // The index counts from 0 and the line from 1, so index 1 of 5 reads "2/5".
        int index, count;
        bool takeHunks;
        juce::String expected;
    };
    const std::vector<Case> cases {
        { bass, 1, 5, true, "HUNK 2/5 - Bass - bars 9-10 - +3 -1 - resid -34.2 dBFS" + takeHint },
        { lone, 0, 1, true, "HUNK 1/1 - Keys - bar 9 - ~2 moved 5 motion pts" + takeHint },
        { atEdge, 0, 2, true, "HUNK 1/2 - Drums - bar 1 - +1 - INAUDIBLE (nulls -60.0 dBFS)" + takeHint },
        { justOver, 0, 2, true, "HUNK 1/2 - Drums - bar 1 - +1 - resid -59.9 dBFS" + takeHint },
        { section, 0, 2, false, "SECTION 1/2 - A - bars 1-8" + sectionHint },
    };
    for (const auto& c : cases)
        EXPECT_EQ (focusLine (c.h, c.index, c.count, c.takeHunks, song), c.expected);
}

TEST (TakeHunks, ViewLeadAndLoopRanges)
{
    // Zoomed in, 16 visible beats, a 4-beat hunk at 64 off screen: start at 60.
    EXPECT_EQ (viewStartForFocus (64, 68, 0, 16, 40, 10), 60.0);
    // A result of -1 means the view should stay where it is. It can't be mistaken for a position,
    // as a real one is never below 0.
    EXPECT_EQ (viewStartForFocus (64, 68, 58, 16, 40, 10), -1.0) << "already in view";
    EXPECT_EQ (viewStartForFocus (64, 68, 0, 16, 10, 10), -1.0) << "the song fits";
    EXPECT_EQ (viewStartForFocus (64, 68, 0, 16, 0, 10), -1.0) << "fit zoom";
    // The hunk is 8 beats long in a view of 10, which leaves 2 beats of room, and the lead is half
    // of that. In the first case 12 beats are left, yet the lead is only 4, not 6.
    EXPECT_EQ (viewStartForFocus (64, 72, 0, 10, 40, 10), 63.0) << "a short lead when little room is left";
    EXPECT_EQ (viewStartForFocus (64, 96, 0, 16, 40, 10), 64.0) << "too long to fit: no lead";
    // A lead of 4 beats before beat 2 would give -2, so the start is held at 0.
    EXPECT_EQ (viewStartForFocus (2, 6, 20, 16, 40, 10), 0.0) << "never before the start";

    // Twelve bars of 4/4 end at beat 48, which is where the ranges below are cut off.
    Song twelve;
    twelve.lengthBars = 12;
    struct Case
    {
        const char* what;
        LoopChoice got;
        double start, end;
        bool on;
        juce::String status;
    };
    // The selection is widened to whole bars: 5 to 9.5 touches the second and third bar and
    // becomes 4 to 12. The button takes eight bars from the bar of the given beat, so 37 starts at
    // 36 and would reach 68 but is cut at 48. The drag keeps its own ends, 8 and 14, and only its
    // text speaks of bars.
    const std::vector<Case> cases {
        { "ctrl+L", loopSelectionRange (twelve, 5, 9.5), 4, 12, true, "loop -> the selection (bars 2-3)" },
        { "ctrl+L cut at the end", loopSelectionRange (twelve, 40, 60), 40, 48, true, "loop -> the selection (bars 11-12)" },
        { "ctrl+L empty", loopSelectionRange (twelve, 5, 5), -1, -1, false, "" },
        { "Loop at beat 37", loopButtonRange (twelve, twelve, 37), 36, 48, true,
          "looping bars 10-12 (drag the ruler to change)" },
        { "Loop at the start", loopButtonRange (twelve, twelve, 0), 0, 32, true, "looping bars 1-8 (drag the ruler to change)" },
        { "port drag", loopDragRange (twelve, 8, 14), 8, 14, true, "loop bars 3-4" },
        { "port drag too short", loopDragRange (twelve, -1, -1), -1, -1, false, "loop cleared" },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (c.got.start, c.start) << c.what;
        EXPECT_EQ (c.got.end, c.end) << c.what;
        EXPECT_EQ (c.got.on, c.on) << c.what;
        EXPECT_EQ (c.got.status, c.status) << c.what;
    }
}

TEST (TakeHunks, TheSelectedNotesExtent)
{
    const auto song = songOf ({ { "A", { hunkNote (5, 1), hunkNote (8, 1.5) } }, { "B", { hunkNote (2, 0.5) } } });
    struct Case
    {
        const char* what;
        // Maps a track's index to the indexes of its selected notes. Either can outlive an edit of
        // the song, so both may point at something that is no longer there.
        std::map<int, studio::NoteIndices> selection;
        bool any;
        double lo, hi;
    };
    // The span goes from the earliest start to the latest end. Note 1 of A lies at 8 to 9.5 and
    // note 0 of B at 2 to 2.5, which together give 2 to 9.5.
    const std::vector<Case> cases {
        { "two notes of one track", { { 0, { 0, 1 } } }, true, 5, 9.5 },
        { "across tracks", { { 0, { 1 } }, { 1, { 0 } } }, true, 2, 9.5 },
        { "stale indexes and tracks are skipped", { { 0, { 1, 7 } }, { 5, { 0 } }, { -1, { 0 } } }, true, 8, 9.5 },
        { "only stale", { { 3, { 0 } }, { 1, { 4 } } }, false, 0, 0 },
        { "nothing selected", {}, false, 0, 0 },
    };
    for (const auto& c : cases)
    {
        double lo = 0, hi = 0;
        EXPECT_EQ (selectionSpan (song, c.selection, lo, hi), c.any) << c.what;
        // The two ends mean something only when a note was found, so they are left unchecked
        // otherwise.
        if (c.any)
        {
            EXPECT_EQ (lo, c.lo) << c.what;
            EXPECT_EQ (hi, c.hi) << c.what;
        }
    }
}

TEST (TakeHunks, HoldingBackAHunk)
{
    const auto song = songOf ({ { "Bass", { hunkNote (20, 1, 40) } } });
    // Three new notes fill the bar at beat 4 and the old note slides from 20 to 20.5. That gives
    // one hunk of additions and one that holds nothing but a move.
    const auto take = songOf ({ { "Bass", { hunkNote (4, 1), hunkNote (5, 1), hunkNote (6, 1), hunkNote (20.5, 1, 40) } } });
    const auto changes = describeSongChanges (song, take);
    const auto hunks = collectHunks (changes, song, song, take, {});
    // The parentheses around the expected list are needed, because the macro would otherwise take
    // the comma between the braces for the start of another argument.
    ASSERT_EQ (describe (hunks), (juce::StringArray { "4-8 0 +3 -0 ~0 *0 Bass 999", "20-24 0 +0 -0 ~1 *0 Bass 999" }));

    HeldBack held;
    const juce::String tail = " held back) - x toggles, ] next, cmd+K keeps the rest";
    EXPECT_EQ (toggleHunkHold (held, {}, 0, 4, 8, changes, take), "no take on the desk - x drops the hunk under the brace");
    // The numbers after the index are the loop's ends. A loop from 0 to 8 doesn't lie on the hunk
    // at 4 to 8, so the hunk isn't the one under the brace and nothing is toggled. An index of -1
    // is refused with the same words.
    EXPECT_EQ (toggleHunkHold (held, hunks, 0, 0, 8, changes, take), "walk to a hunk first: ] or [ - then x holds it back");
    EXPECT_EQ (toggleHunkHold (held, hunks, -1, 4, 8, changes, take), "walk to a hunk first: ] or [ - then x holds it back");
    EXPECT_TRUE (held.empty());

    EXPECT_EQ (toggleHunkHold (held, hunks, 0, 4, 8, changes, take), "hunk DROPPED from the take (3 notes; 3" + tail);
    // The entry exists at this point. Where it doesn't, reading it with [] would create an empty
    // one and spoil a later check that nothing is held.
    EXPECT_EQ (held["Bass"].size(), 3u);
    EXPECT_EQ (toggleHunkHold (held, hunks, 0, 4, 8, changes, take), "hunk RESTORED to the take (3 notes; 0" + tail);
    EXPECT_TRUE (held.empty()) << "the track's entry goes with its last key";

    // One note held by a right-click, then "x": the hunk is dropped whole.
    const auto& bassTake = take.tracks[0].notes;
    // Index 1 is the note at beat 5, one of the three in the first hunk.
    EXPECT_EQ (toggleNoteHold (held, "Bass", &bassTake, 1), "hunk dropped from the take (1 held back) - right-click again to keep it");
    // A hunk held only in part is completed, not flipped: the total goes to 3, whereas toggling
    // note by note would leave 2. It is restored only once all of its notes are held.
    EXPECT_EQ (toggleHunkHold (held, hunks, 0, 4, 8, changes, take), "hunk DROPPED from the take (3 notes; 3" + tail);
    EXPECT_EQ (heldCount (held), 3);

    // A moved note's new version is an added note of its hunk.
    EXPECT_EQ (toggleHunkHold (held, hunks, 1, 20, 24, changes, take), "hunk DROPPED from the take (1 notes; 4" + tail);
    // Empties the holds so that the next message counts from zero again.
    held.clear();

    // A right-click twice: held, then restored; bad indexes do nothing.
    EXPECT_EQ (toggleNoteHold (held, "Bass", &bassTake, 0), "hunk dropped from the take (1 held back) - right-click again to keep it");
    EXPECT_EQ (toggleNoteHold (held, "Bass", &bassTake, 0), "hunk restored to the take");
    EXPECT_TRUE (held.empty());
    // The track has four notes, so index 9 is past its end. An empty track name and a missing note
    // list are turned away in the same quiet manner, with an empty text and nothing held.
    EXPECT_EQ (toggleNoteHold (held, "Bass", &bassTake, 9), "");
    EXPECT_EQ (toggleNoteHold (held, "", &bassTake, 0), "");
    EXPECT_EQ (toggleNoteHold (held, "Bass", nullptr, 0), "");
    EXPECT_TRUE (held.empty());
}

TEST (TakeHunks, HoldingBackEdges)
{
    // Removals and automation only: nothing to hold.
    const auto song = songOf ({ { "Bass", { hunkNote (4, 1) } } });
    // The note at 4 is gone and a point appears at 5, which together make one hunk over beats 4 to
    // 8 with no added note in it.
    const auto take = songOf ({ { "Bass", {}, { 5 } } });
    const auto changes = describeSongChanges (song, take);
    const auto hunks = collectHunks (changes, song, song, take, {});
    HeldBack held;
    ASSERT_EQ (hunks.size(), 1u);
    EXPECT_EQ (toggleHunkHold (held, hunks, 0, 4, 8, changes, take),
               "this hunk only removes or automates - nothing to hold back (PASS the take, or ask for it back)");
    EXPECT_TRUE (held.empty());

    // An added note within 1e-6 before the hunk's start belongs to it; one
    // within 1e-6 before its end does not. The hunk is given directly so the
    // edges are the test's own.
    const auto edgeTake = songOf ({ { "Bass", { hunkNote (4 - 5e-7, 0.5, 61), hunkNote (8 - 5e-7, 0.5, 62), hunkNote (6, 0.5, 63) } } });
    const auto edgeChanges = describeSongChanges (songOf ({ { "Bass", {} } }), edgeTake);
    auto h = range (4, 8);
    EXPECT_EQ (toggleHunkHold (held, { h }, 0, 4, 8, edgeChanges, edgeTake),
               "hunk DROPPED from the take (2 notes; 2 held back) - x toggles, ] next, cmd+K keeps the rest");
    // The count of 2 alone would not tell which notes were held, so the one just before the end is
    // looked up by its key.
    EXPECT_EQ (held["Bass"].count (noteKey (hunkNote (8 - 5e-7, 0.5, 62))), 0u);

    // A hunk whose track lies outside the take: nothing at all.
    held.clear();
    // The take has a single track, so layer 3 points past its list.
    h.layer = 3;
    EXPECT_EQ (toggleHunkHold (held, { h }, 0, 4, 8, edgeChanges, edgeTake), "");
    EXPECT_TRUE (held.empty());
}

//==============================================================================
namespace
{
juce::var json (const char* text) { return juce::JSON::parse (juce::String (text)); }

// Writes each track as name:from, or as the name alone when "from" is missing. Order and repeats
// stay visible, and a value without a track list gives an empty string.
juce::String trackNames (const juce::var& proposal)
{
    juce::StringArray names;
    if (const auto* tracks = proposal.getProperty ("tracks", {}).getArray())
        for (const auto& t : *tracks)
            names.add (t.getProperty ("name", {}).toString() + (t.hasProperty ("from") ? ":" + t["from"].toString() : ""));
    return names.joinIntoString (",");
}
} // namespace

TEST (TakeHunks, CherryPickByItem)
{
    // The "from" mark is carried along with a track, which shows afterwards whether the song's or
    // the take's version ended up in the proposal.
    const auto base = json (R"({"bpm": 120, "swing": 0.5, "tracks": [
        {"name": "Drums", "from": "song"}, {"name": "Keys", "from": "song"}, {"name": "Bass", "from": "song"}]})");
    const auto take = R"({"bpm": 128, "key": "Am", "meterMap": [1], "tracks": [
        {"name": "Drums", "from": "take"}, {"name": "Lead", "from": "take"}, {"name": "Drums", "from": "take"},
        {"name": "Bass", "from": "take"}, {"name": "Pad", "from": "take"}]})";
    // Each item is its kind and its name with a bar between. The unchecked sets below refer to
    // positions in this list, so its order matters.
    const juce::StringArray items { "changed|Bass", "added|Pad", "removed|Keys", "settings|song settings",
                                    "changed|Drums", "added|Lead" };
    struct Case
    {
        const char* what;
        std::set<int> unchecked;
        juce::String tracks, log;
    };
    // An unchecked item is undone in the proposal. Keys was the second track of the song and goes
    // back to second place. The take has two tracks named Drums, and one from the song replaces
    // both at the first one's place. Only indexes inside the list count: of -1, 1 and 9 just one
    // is valid, so 1 of 6 is reverted and 5 are kept.
    const std::vector<Case> cases {
        { "changed Bass: the song's at the take's place", { 0 }, "Drums:take,Lead:take,Drums:take,Bass:song,Pad:take",
          "[ui] cherry-pick: 1 item(s) reverted, 5 kept" },
        { "added Pad: gone", { 1 }, "Drums:take,Lead:take,Drums:take,Bass:take", "[ui] cherry-pick: 1 item(s) reverted, 5 kept" },
        { "removed Keys: back at its base position", { 2 }, "Drums:take,Keys:song,Lead:take,Drums:take,Bass:take,Pad:take",
          "[ui] cherry-pick: 1 item(s) reverted, 5 kept" },
        { "two Drums give one at the lower place", { 4 }, "Drums:song,Lead:take,Bass:take,Pad:take",
          "[ui] cherry-pick: 1 item(s) reverted, 5 kept" },
        { "indexes outside the items are skipped", { -1, 1, 9 }, "Drums:take,Lead:take,Drums:take,Bass:take",
          "[ui] cherry-pick: 1 item(s) reverted, 5 kept" },
    };
    for (const auto& c : cases)
    {
        // The take is parsed anew for each case, because copies of a juce::var share the object
        // they hold and a change made in one case could otherwise show up in the next.
        const auto pick = cherryPickItems (base, json (take), items, c.unchecked);
        EXPECT_TRUE (pick.write) << c.what;
        EXPECT_EQ (trackNames (pick.proposal), c.tracks) << c.what;
        EXPECT_EQ (pick.logLine, c.log) << c.what;
    }

    // Settings: the song's values come back, a key the song lacks goes, the
    // keys outside the settings stay as the take has them.
    const auto settings = cherryPickItems (base, json (take), items, { 3 });
    EXPECT_EQ ((int) settings.proposal["bpm"], 120);
    EXPECT_EQ ((double) settings.proposal["swing"], 0.5);
    EXPECT_FALSE (settings.proposal.hasProperty ("key"));
    EXPECT_TRUE (settings.proposal.hasProperty ("meterMap"));

    // Not objects, or no tracks: nothing written, nothing logged.
    for (const auto* bad : { "[1, 2]", R"({"bpm": 1})", "7" })
    {
        const auto pick = cherryPickItems (base, json (bad), items, { 0 });
        EXPECT_FALSE (pick.write) << bad;
        EXPECT_TRUE (pick.logLine.isEmpty()) << bad;
        // A song file must be an object; one without tracks simply gives no track back.
        EXPECT_EQ (cherryPickItems (json (bad), json (take), items, { 0 }).write, json (bad).getDynamicObject() != nullptr) << bad;
    }
}

TEST (TakeHunks, CherryPickByHunk)
{
    // The song's Bass note at 4.0 moved to 4.25 in the take; the take adds a
    // lone note at 12 besides.
    const auto song = songOf ({ { "Bass", { hunkNote (4, 1, 40), hunkNote (0, 1, 36) } } });
    // Kept in a variable because its key is needed again below. It reads 4250:40:1000:80, which is
    // start and length in thousandths of a beat and velocity in hundredths, with the pitch second.
    auto movedNote = hunkNote (4.25, 1, 40);
    const auto take = songOf ({ { "Bass", { movedNote, hunkNote (0, 1, 36), hunkNote (12, 1, 50) } } });
    const auto changes = describeSongChanges (song, take);
    // The note at 16 has no length and stands only in the proposal, not in the take above. Keys
    // has no note list at all.
    const auto proposal = R"({"tracks": [{"name": "Bass", "notes": [
        {"start": 4.25, "len": 1, "pitch": 40, "vel": 0.8}, {"start": 0, "len": 1, "pitch": 36, "vel": 0.8},
        {"start": 12, "len": 1, "pitch": 50, "vel": 0.8}, {"start": 16, "pitch": 50, "vel": 0.8}]},
        {"name": "Keys"}]})";

    struct Case
    {
        const char* what;
        HeldBack held;
        // The starts in the order the notes have in the proposal, so the place of a returned note
        // is checked too.
        juce::String starts, log;
        bool write;
    };
    // Holding the moved note takes 4.25 out and appends the song's note at 4, hence "0,12,16,4".
    // Keys are compared as exact text, so an extra field or a leading zero finds nothing. When no
    // note is taken out the log line still comes, with a count of 0, but write is false.
    const std::vector<Case> cases {
        { "a held move brings the song's note back", { { "Bass", { noteKey (movedNote) } } }, "0,12,16,4",
          "[ui] hunk cherry-pick: 1 note(s) held back from the take (1 original note(s) kept)", true },
        { "a lone added note: removed, nothing back", { { "Bass", { noteKey (hunkNote (12, 1, 50)) } } }, "4.25,0,16",
          "[ui] hunk cherry-pick: 1 note(s) held back from the take", true },
        { "a note without len keys with length 0", { { "Bass", { "16000:50:0:80" } } }, "4.25,0,12",
          "[ui] hunk cherry-pick: 1 note(s) held back from the take", true },
        { "a key no note has any more", { { "Bass", { "99000:1:1000:80" } } }, "4.25,0,12,16",
          "[ui] hunk cherry-pick: 0 note(s) held back from the take", false },
        { "keys in another form match nothing", { { "Bass", { "4250:40:1000:80:0", "04250:40:1000:80", "", "x" } } },
          "4.25,0,12,16", "[ui] hunk cherry-pick: 0 note(s) held back from the take", false },
        { "a track without notes", { { "Keys", { noteKey (movedNote) } } }, "4.25,0,12,16",
          "[ui] hunk cherry-pick: 0 note(s) held back from the take", false },
    };
    for (const auto& c : cases)
    {
        const auto pick = cherryPickHunks (json (proposal), c.held, song, changes);
        juce::StringArray starts;
        for (const auto& n : *pick.proposal["tracks"][0]["notes"].getArray())
            starts.add (juce::String ((double) n["start"]));
        EXPECT_EQ (starts.joinIntoString (","), c.starts) << c.what;
        EXPECT_EQ (pick.logLine, c.log) << c.what;
        EXPECT_EQ (pick.write, c.write) << c.what;
    }

    // Unlike the pick by item, which stays silent on a proposal without tracks, this one still
    // returns its log line.
    const auto noTracks = cherryPickHunks (json (R"({"bpm": 1})"), { { "Bass", { "1:2:3:4" } } }, song, changes);
    EXPECT_FALSE (noTracks.write);
    EXPECT_EQ (noTracks.logLine, "[ui] hunk cherry-pick: 0 note(s) held back from the take");
}

TEST (TakeHunks, CherryPickFilesAreWrittenWhole)
{
    // createTempFile only picks an unused name and creates nothing, so a folder can be made under
    // it.
    const auto folder = juce::File::createTempFile ("cherry");
    ASSERT_TRUE (folder.createDirectory());
    const auto songFile = folder.getChildFile ("demo.json");
    const auto propFile = folder.getChildFile ("_prop_demo.json");
    songFile.replaceWithText (R"({"bpm": 120, "tracks": [{"name": "Keys", "notes": []}]})");
    propFile.replaceWithText (R"({"bpm": 130, "tracks": [{"name": "Bass", "notes": []}]})");

    // Keys was removed by the take and comes back, Bass was added and goes. The settings are not
    // among the items, so the take's tempo of 130 stays.
    EXPECT_EQ (cherryPickItemsFile (songFile, propFile, { "removed|Keys", "added|Bass" }, { 0, 1 }),
               "[ui] cherry-pick: 2 item(s) reverted, 0 kept");
    const auto text = propFile.loadFileAsString();
    EXPECT_TRUE (text.contains ("\r\n"));
    // Taking out every CR LF pair must leave no line feed behind, since one that is left would
    // have stood without its carriage return.
    EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\n')) << "every line ends in CR LF";
    const auto back = juce::JSON::parse (text);
    EXPECT_EQ (trackNames (back), "Keys");
    EXPECT_EQ ((int) back["bpm"], 130);

    // A broken song file: the proposal stays byte for byte.
    songFile.replaceWithText ("{broken");
    const auto before = propFile.loadFileAsString();
    // An empty log line means nothing was done. A song file that can't be parsed and one that
    // doesn't exist are answered alike.
    EXPECT_EQ (cherryPickItemsFile (songFile, propFile, { "removed|Keys" }, { 0 }), "");
    EXPECT_EQ (propFile.loadFileAsString(), before);
    EXPECT_EQ (cherryPickItemsFile (folder.getChildFile ("missing.json"), propFile, { "removed|Keys" }, { 0 }), "");
    folder.deleteRecursively();
}

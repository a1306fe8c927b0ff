// The selection, the marquee, the row plan, lane texts, pad lights, meter
// attachment and the automation point edits, without a component.
#include "lanes/AutomationPointEdit.h"
#include "lanes/LaneMeters.h"
#include "lanes/LaneRows.h"
#include "lanes/LaneTexts.h"
#include "lanes/Marquee.h"
#include "lanes/PadLights.h"
#include <cmath>
#include <gtest/gtest.h>

using namespace mivodaw;
using namespace mivodaw::lanes;
using mivodaw::studio::Selection;

namespace
{
SongNote note (double start, int pitch, double len = 1.0)
{
    SongNote n;
    n.start = start;
    n.pitch = pitch;
    n.len = len;
    return n;
}

Song songOf (int tracks, int notesEach)
{
    Song s;
    s.lengthBars = 8;
    for (int t = 0; t < tracks; ++t)
    {
        SongTrack tr;
        tr.name = "T" + juce::String (t);
        for (int k = 0; k < notesEach; ++k)
            tr.notes.push_back (note (k, 48 + 2 * k));
        s.tracks.push_back (tr);
    }
    return s;
}
} // namespace

TEST (Selection, CaptureRestoreAndStaleIndices)
{
    auto s = songOf (3, 4);
    Selection sel;
    sel.noteSelection[1] = { 0, 2, 99 };
    sel.noteSelection[7] = { 0 };
    const auto refs = sel.captureSelection (s);
    ASSERT_EQ (refs.size(), 2u);
    EXPECT_EQ (refs[0].trackName, "T1");
    EXPECT_DOUBLE_EQ (refs[1].start, 2.0);

    // The song changed under the selection: a note went in front, the track moved.
    auto changed = s;
    std::swap (changed.tracks[0], changed.tracks[1]);
    changed.tracks[0].notes.insert (changed.tracks[0].notes.begin(), note (0.5, 30));
    sel.restoreSelection (changed, refs);
    EXPECT_EQ (sel.noteSelection.size(), 1u);
    EXPECT_EQ (sel.notesOf (0), (studio::NoteIndices { 1, 3 }));

    sel.noteSelection[5] = { 1 };
    sel.clipSelection[0] = { 3 };
    sel.laneSelection = { 0, 9 };
    sel.selectedTrack = 9;
    sel.dropStale (changed);
    EXPECT_EQ (sel.noteSelection.count (5), 0u);
    EXPECT_TRUE (sel.clipSelection.empty());
    EXPECT_EQ (sel.laneSelection, std::set<int> { 0 });
    EXPECT_EQ (sel.selectedTrack, -1);
}

TEST (Selection, IndexSetsStaySortedWithoutRepeats)
{
    studio::NoteIndices set { 9, 3, 3, 7 };
    EXPECT_EQ (set.values(), (std::vector<size_t> { 3, 7, 9 }));
    EXPECT_TRUE (set.insert (5).second);
    EXPECT_FALSE (set.insert (7).second);
    EXPECT_TRUE (set.insert (12).second); // appended
    EXPECT_TRUE (set.insert (0).second);
    EXPECT_EQ (set.values(), (std::vector<size_t> { 0, 3, 5, 7, 9, 12 }));
    EXPECT_EQ (set.erase (4), 0u);
    EXPECT_EQ (set.erase (9), 1u);
    EXPECT_EQ (set.count (9), 0u);
    EXPECT_EQ (set.count (12), 1u);
    EXPECT_EQ (set.removeIf ([] (size_t i) { return i > 4; }), 3u);
    EXPECT_EQ (set, (studio::NoteIndices { 3, 0 }));
    EXPECT_EQ (*set.rbegin(), 3u);
}

TEST (Selection, RestoreFindsTheFirstMatchOnTheFirstTrackOfTheName)
{
    auto s = songOf (3, 4);
    s.tracks[2].name = "T1"; // a second track of the same name
    Selection sel;
    sel.noteSelection[1] = { 3, 1 };
    const auto refs = sel.captureSelection (s);

    auto changed = s;
    // A copy of note 3 within 1e-6 (not selected: the first of two identical
    // notes is) and one just outside; a note of another pitch at the same start.
    changed.tracks[1].notes.push_back (note (3.0 + 5e-7, 54));
    changed.tracks[1].notes.push_back (note (3.0 + 5e-6, 54));
    changed.tracks[1].notes.push_back (note (1.0, 51));
    changed.tracks[1].notes.push_back (note (std::nan (""), 54));
    sel.restoreSelection (changed, refs);
    EXPECT_EQ (sel.noteSelection.size(), 1u);
    EXPECT_EQ (sel.notesOf (1), (studio::NoteIndices { 1, 3 }));

    // The first track of the name is the one searched.
    std::swap (changed.tracks[1], changed.tracks[2]);
    sel.restoreSelection (changed, refs);
    EXPECT_EQ (sel.notesOf (1), (studio::NoteIndices { 1, 3 }));
    EXPECT_TRUE (sel.notesOf (2).empty());
}

TEST (Selection, LaneMirrorsFollowByDifference)
{
    struct Case
    {
        std::set<size_t> mirror;
        studio::NoteIndices wanted;
        bool changed;
    };
    const std::vector<Case> cases {
        { {}, {}, false },
        { {}, { 1, 2, 3 }, true },
        { { 1, 2, 3 }, { 1, 2, 3 }, false },
        { { 1, 2, 3 }, {}, true },
        { { 1, 3, 5, 7 }, { 0, 3, 4, 7, 9 }, true },
        { { 5, 6 }, { 1, 2 }, true },
        { { 1, 2 }, { 5, 6 }, true },
        { { 2, 4, 6 }, { 2, 6 }, true },
    };
    for (const auto& c : cases)
    {
        auto mirror = c.mirror;
        EXPECT_EQ (mirrorIndices (mirror, c.wanted), c.changed);
        EXPECT_EQ (std::vector<size_t> (mirror.begin(), mirror.end()), c.wanted.values());

        // By difference from what the mirror showed; also from a wrong idea of it.
        const studio::NoteIndices shown (c.mirror.begin(), c.mirror.end());
        for (const auto& believed : { shown, studio::NoteIndices { 0, 9 }, studio::NoteIndices { 3 } })
        {
            mirror = c.mirror;
            mirrorIndices (mirror, believed, c.wanted);
            EXPECT_EQ (std::vector<size_t> (mirror.begin(), mirror.end()), c.wanted.values());
        }
        mirror = c.mirror;
        EXPECT_EQ (mirrorIndices (mirror, shown, c.wanted), c.changed);
    }
}

TEST (Selection, SelectAllClearAndEsc)
{
    Selection sel;
    EXPECT_EQ (sel.selectAll (Song {}), "");
    EXPECT_FALSE (sel.clearBlock());

    auto s = songOf (3, 0);
    for (int k = 0; k < 10; ++k)
        s.tracks[(size_t) k % 3].notes.push_back (note (k, 60));
    EXPECT_EQ (sel.selectAll (s), "selected ALL: 3 tracks, 10 notes - drag a lit note to carry it all (esc clears)");
    EXPECT_EQ (sel.selectedTrack, 2);
    EXPECT_TRUE (sel.trackSelectionOn);
    s.tracks[0].audioClips.resize (2);
    EXPECT_EQ (sel.selectAll (s),
               "selected ALL: 3 tracks, 10 notes + 2 clips - drag a lit note to carry it all (esc clears)");

    // Esc with only clips keeps the block.
    sel.noteSelection.clear();
    EXPECT_FALSE (sel.escClearsBlock());
    sel.toggleNote (1, 2);
    EXPECT_TRUE (sel.escClearsBlock());
    sel.toggleNote (1, 2);
    EXPECT_TRUE (sel.noteSelection.empty());
    EXPECT_TRUE (sel.clearBlock());
    EXPECT_TRUE (sel.blockEmpty());
    EXPECT_EQ (sel.selectedTrack, 2); // the header selection stays

    sel.clickClip (0, 1, false);
    sel.clickClip (0, 0, true);
    EXPECT_EQ (sel.clipsOf (0), (studio::ClipIndices { 0, 1 }));
    sel.clickClip (0, 1, false);
    EXPECT_EQ (sel.clipsOf (0), (studio::ClipIndices { 1 }));
    sel.clickClip (0, -1, false);
    EXPECT_TRUE (sel.clipSelection.empty());
}

namespace
{
// Two lanes of 100 px, stacked, beat 0 at window x 214, 10 px a beat.
std::vector<MarqueeLane> twoLanes (const Song& s)
{
    std::vector<MarqueeLane> lanes;
    for (int i = 0; i < 2; ++i)
    {
        MarqueeLane l;
        l.bounds = { 0, 100 * i, 1000, 100 };
        l.pixelsPerBeat = 10;
        l.lengthBeats = 32;
        l.track = &s.tracks[(size_t) i];
        lanes.push_back (l);
    }
    return lanes;
}
} // namespace

TEST (Marquee, PitchBandsLanesAndClips)
{
    auto s = songOf (2, 12); // pitches 48..70 at beats 0..11
    const auto lanes = twoLanes (s);

    // A click (3 px wide) selects nothing.
    auto r = marqueeSelect (lanes, s, { 220, 10, 3, 40 });
    EXPECT_TRUE (r.notes.empty());
    EXPECT_EQ (r.lanesHit, 1);

    // The upper half of lane 0 over every beat: only upper pitches.
    r = marqueeSelect (lanes, s, { 214, 2, 200, 48 });
    ASSERT_EQ (r.notes.size(), 1u);
    for (auto k : r.notes[0])
        EXPECT_GE (s.tracks[0].notes[k].pitch, 58) << k;
    EXPECT_TRUE (r.notes[0].count (11));
    EXPECT_FALSE (r.notes[0].count (0));

    // The same box stretched over both lanes: every pitch in its beats.
    r = marqueeSelect (lanes, s, { 214, 2, 200, 148 });
    EXPECT_EQ (r.lanesHit, 2);
    EXPECT_EQ (r.notes[0].size(), 12u);
    EXPECT_EQ (r.notes[1].size(), 12u);

    // The full height of one lane (within 3 px): all pitches.
    r = marqueeSelect (lanes, s, { 214, 3, 200, 94 });
    EXPECT_EQ (r.notes[0].size(), 12u);

    // Beat range: notes from beat 2 up to (not at) beat 5; a length-0 note counts 0.05 beat.
    s.tracks[0].notes.push_back (note (5.97, 60, 0.0));
    s.tracks[0].notes.push_back (note (1.96, 60, 0.0)); // ends at 2.01: inside
    s.tracks[0].notes.push_back (note (1.94, 60, 0.0)); // ends at 1.99: outside
    r = marqueeSelect (lanes, s, { 214 + 20, 0, 40, 200 });
    EXPECT_EQ (r.notes[0], (studio::NoteIndices { 2, 3, 4, 5, 12, 13 })); // note 1 ends exactly at beat 2

    // Clips: one without a length reaches the song end (32 beats).
    SongAudioClip c;
    c.startBeat = 20;
    s.tracks[1].audioClips.push_back (c);
    r = marqueeSelect (lanes, s, { 214 + 300, 150, 10, 10 });
    EXPECT_EQ (r.clips[1], studio::ClipIndices { 0 });

    // Lanes past the song's tracks and a song without tracks: nothing, no crash.
    EXPECT_TRUE (marqueeSelect (lanes, Song {}, { 214, 0, 300, 200 }).notes.empty());
}

TEST (Marquee, TheDragsNoteIndexFindsWhatTheScanFinds)
{
    // Track 0 ascends with a long note early (it reaches far right); track 1
    // is out of order; track 2 has notes at one start, zero lengths and a
    // note ending exactly at a band edge; track 3 has no notes.
    Song s = songOf (4, 0);
    juce::Random random (7);
    for (int k = 0; k < 400; ++k)
        s.tracks[0].notes.push_back (note (k * 0.08 + random.nextDouble() * 0.01, 48 + random.nextInt (24), random.nextDouble() * 0.6));
    s.tracks[0].notes[3].len = 20.0;
    for (int k = 0; k < 300; ++k)
        s.tracks[1].notes.push_back (note (random.nextDouble() * 32.0, 48 + random.nextInt (24), random.nextDouble()));
    for (int k = 0; k < 50; ++k)
        s.tracks[2].notes.push_back (note (k < 10 ? 4.0 : k * 0.5, 60 + k % 10, k % 3 == 0 ? 0.0 : 1.0 - 0.01 * k));
    s.tracks[2].notes.insert (s.tracks[2].notes.begin(), note (1.75, 60, 0.25)); // ends at exactly 2

    std::vector<MarqueeLane> lanes;
    for (int i = 0; i < 4; ++i)
    {
        MarqueeLane m;
        m.bounds = { 0, i * 100, 1000, 96 };
        m.pixelsPerBeat = 20.0;
        m.lengthBeats = 32.0;
        m.track = &s.tracks[(size_t) i];
        lanes.push_back (m);
    }
    const auto index = indexNotesForMarquee (s);
    EXPECT_TRUE (index.tracks[0].ascending);
    EXPECT_FALSE (index.tracks[1].ascending);
    EXPECT_TRUE (index.tracks[2].ascending);

    const juce::Rectangle<int> rects[] {
        { 214, 0, 300, 400 },            // every lane, full height
        { 214 + 40, 0, 200, 400 },       // a band starting at beat 2
        { 214 + 500, 110, 120, 40 },     // part of one lane: a pitch band
        { 214 + 79, 200, 1, 96 },        // a click: nothing
        { 214, 5, 800, 20 },             // the top of lane 0
        { 214 + 70, 0, 300, 300 },       // right of the long note's start
        { 214 + 799, 0, 5, 400 },        // past the last notes
    };
    for (const auto& rect : rects)
    {
        const auto plain = marqueeSelect (lanes, s, rect);
        const auto indexed = marqueeSelect (lanes, s, rect, &index);
        EXPECT_EQ (indexed.notes, plain.notes) << rect.toString();
        EXPECT_EQ (indexed.lanesHit, plain.lanesHit) << rect.toString();
    }
    // The long early note is found from far to its right.
    EXPECT_TRUE (marqueeSelect (lanes, s, rects[5], &index).notes.at (0).count (3));

    // A track whose notes changed count since the index was made is scanned
    // from the song; an index of another song is not used at all.
    s.tracks[0].notes.push_back (note (10.0, 60, 1.0));
    s.tracks[2].notes.erase (s.tracks[2].notes.begin());
    for (const auto* idx : { &index, static_cast<const MarqueeNoteIndex*> (nullptr) })
        EXPECT_EQ (marqueeSelect (lanes, s, rects[0], idx).notes, marqueeSelect (lanes, s, rects[0]).notes);
    s.tracks.pop_back();
    EXPECT_EQ (marqueeSelect (lanes, s, rects[0], &index).notes, marqueeSelect (lanes, s, rects[0]).notes);
}

TEST (Marquee, ClipMarksAndRect)
{
    EXPECT_EQ (marqueeRect ({ 50, 60 }, { 10, 20 }), juce::Rectangle<int> (10, 20, 40, 40));
    Selection sel;
    sel.clipSelection[0] = { 1 };
    sel.clipSelection[2] = { 0, 3 };
    auto m = clipMarksFor (sel, 0);
    EXPECT_EQ (m.clips, std::set<int> { 1 });
    EXPECT_TRUE (m.clipsSelectedElsewhere);
    EXPECT_FALSE (m.mixedSelection);
    sel.noteSelection[1] = { 0 };
    m = clipMarksFor (sel, 1);
    EXPECT_TRUE (m.clips.empty());
    EXPECT_TRUE (m.clipsSelectedElsewhere);
    EXPECT_TRUE (m.mixedSelection);
    sel.clipSelection.erase (2);
    EXPECT_FALSE (clipMarksFor (sel, 0).clipsSelectedElsewhere);
}

TEST (LaneRows, TracksTakeLayersAndBuses)
{
    auto edited = songOf (3, 2);
    edited.buses.resize (2);
    edited.buses[0].id = "verb";
    edited.buses[0].gainDb = -6;
    edited.buses[1].id = "dly";
    edited.sections = { { "A", 0 }, { "B", 4 }, { "C", 8 } };
    edited.modulators.resize (3);
    edited.modulators[0].target = "tracks.T1.gainDb";
    edited.modulators[1].target = "tracks.T1.pan";
    edited.modulators[2].target = "buses.verb.gainDb";
    SongPattern p;
    p.id = "p";
    p.lengthBeats = 4;
    SongPattern empty;
    empty.id = "e";
    empty.lengthBeats = 0;
    edited.patterns = { p, empty };
    SongClip placement;
    placement.pattern = "p";
    placement.startBeat = 8;
    placement.repeats = 2;
    SongClip none = placement;
    none.pattern = "e";
    edited.tracks[2].clips = { placement, none };
    auto take = songOf (5, 3);
    take.lengthBars = 10;

    std::set<int> muted { 1, 4 }, soloed { 3 }, lanesSel { 2 };
    RowPlanInput in;
    in.edited = &edited;
    in.take = &take;
    in.takePending = true;
    in.takeChangeCount = 5;
    in.muted = &muted;
    in.soloed = &soloed;
    in.laneSelection = &lanesSel;
    in.selectedTrack = 0;
    in.gridId = 6;
    const auto plan = planRows (in);
    ASSERT_EQ (plan.rows.size(), 7u);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ (plan.rows[(size_t) i].kind, RowKind::track);
        EXPECT_EQ (plan.rows[(size_t) i].trackIndex, i);
        EXPECT_EQ (plan.rows[(size_t) i].track, &edited.tracks[(size_t) i]);
        EXPECT_EQ (plan.rows[(size_t) i].sectionBeats, (std::vector<double> { 16, 32 }));
        EXPECT_DOUBLE_EQ (plan.rows[(size_t) i].snapBeats, 0.25);
    }
    EXPECT_TRUE (plan.rows[1].muted);
    EXPECT_TRUE (plan.rows[0].selected && plan.rows[2].selected && ! plan.rows[1].selected);
    EXPECT_EQ (plan.rows[1].modulatorCount, 2);
    ASSERT_EQ (plan.rows[2].patternBlocks.size(), 1u); // the length-0 pattern gives no block
    EXPECT_DOUBLE_EQ (plan.rows[2].patternBlocks[0].endBeat, 16.0);
    for (int i = 3; i < 5; ++i)
    {
        const auto& r = plan.rows[(size_t) i];
        EXPECT_EQ (r.kind, RowKind::takeLayer);
        EXPECT_EQ (r.trackIndex, i);
        EXPECT_TRUE (r.track->notes.empty());
        EXPECT_EQ (r.changesIndex, i);
        EXPECT_DOUBLE_EQ (r.setTrackLength, 40.0);
        EXPECT_FALSE (r.muted || r.soloed);
    }
    for (int b = 0; b < 2; ++b)
    {
        const auto& r = plan.rows[(size_t) (5 + b)];
        EXPECT_EQ (r.kind, RowKind::bus);
        EXPECT_EQ (r.trackIndex, -1);
        EXPECT_EQ (r.muteRow, 3 + b);
    }
    EXPECT_FALSE (plan.rows[5].muted);
    EXPECT_TRUE (plan.rows[5].soloed);
    EXPECT_TRUE (plan.rows[6].muted);
    EXPECT_EQ (plan.rows[5].track->name, "bus:verb");
    EXPECT_EQ (plan.rows[5].track->sourceKind, "bus");
    EXPECT_DOUBLE_EQ (plan.rows[5].track->gainDb, -6);
    EXPECT_EQ (plan.rows[5].modulatorCount, 1);
    EXPECT_EQ (plan.ghostLanes(), 2);

    // While auditioning the take's tracks are the lanes and no layers are added.
    in.auditioningTake = true;
    const auto heard = planRows (in);
    EXPECT_EQ (heard.rows.size(), 5u); // the take has no buses
    EXPECT_EQ (heard.rows[4].track, &take.tracks[4]);

    // A song without tracks and buses: no rows.
    Song bare;
    RowPlanInput nothing;
    nothing.edited = &bare;
    EXPECT_TRUE (planRows (nothing).rows.empty());
    EXPECT_TRUE (planRows (RowPlanInput {}).rows.empty());
}

TEST (LaneRows, GridSteps)
{
    const double expected[] = { 0.25, 4, 1, 0.5, 0.25, 0.25, 0.25, 0.25 };
    const int ids[] = { 1, 2, 3, 4, 5, 6, 0, 99 };
    for (int k = 0; k < 8; ++k)
        EXPECT_DOUBLE_EQ (gridStepBeats (ids[k]), expected[k]) << ids[k];
}

TEST (LaneTexts, LengthsNamesAndReports)
{
    Song s;
    s.lengthBars = 8;
    s.meterMap = { { 0, 3, 4 } };
    EXPECT_DOUBLE_EQ (songLengthBeats (s), 24.0);
    Song take;
    take.lengthBars = 10;
    EXPECT_DOUBLE_EQ (songLengthBeats (s, &take), 40.0);

    EXPECT_EQ (sceneName (s, 0), "Scene 1");
    s.scenes = { "Intro", "" };
    EXPECT_EQ (sceneName (s, 0), "Intro");
    EXPECT_EQ (sceneName (s, 1), "Scene 2");
    // The whole number round(100 x amount), halves away from zero.
    for (const auto& [amount, text] : std::vector<std::pair<double, const char*>> {
             { 0.55, "55% swing" }, { 0.5, "50% swing" }, { 0.575, "58% swing" }, { 0.505, "51% swing" },
             { 0.65, "65% swing" }, { 0.0, "0% swing" }, { 0.125, "13% swing" }, { -0.125, "-13% swing" },
             { 0.5049, "50% swing" } })
        EXPECT_EQ (swingText (amount), text) << amount;

    std::vector<TrackChanges> changes (2);
    changes[0].added.resize (3);
    changes[1].added.resize (2);
    changes[0].removed.resize (3);
    changes[1].moved.resize (2);
    EXPECT_EQ (lanes::movedNotesSummary (changes), "+3 / -1 / ~2 moved notes");
    EXPECT_EQ (lanes::movedNotesSummary ({}), " notes");

    bool warn = true;
    EXPECT_EQ (importReport ("nothing here", warn), "");
    EXPECT_FALSE (warn);
    EXPECT_EQ (importReport ("scan\nimported 12 notes -> /tmp/x.json (2 skipped)\n", warn),
               "CARRY: imported 12 notes (2 skipped)");
    EXPECT_TRUE (warn);
    EXPECT_EQ (importReport ("imported 3 tracks -> /tmp/song.json", warn), "imported 3 tracks");
    EXPECT_FALSE (warn);
    EXPECT_EQ (importReport ("imported 1\n  imported 2 Capped -> a b", warn), "CARRY: imported 2 Capped b");
    EXPECT_EQ (importReport ("imported " + juce::String::repeatedString ("x", 1000), warn).length(), 400);
}

namespace
{
struct RecordingPads : PadOutput
{
    std::vector<juce::MidiMessage> sent;
    void sendMessageNow (const juce::MidiMessage& m) override { sent.push_back (m); }
};
} // namespace

TEST (PadLights, ScenesFilledAndPlaying)
{
    Song s = songOf (2, 0);
    s.tracks[0].slots.resize (2);
    s.tracks[0].slots[1].filled = true;
    RecordingPads pads;
    refreshPadLights (&pads, s, nullptr, {});
    ASSERT_EQ (pads.sent.size(), 4u);
    for (int k = 0; k < 4; ++k)
    {
        EXPECT_TRUE (pads.sent[(size_t) k].isNoteOn (true));
        EXPECT_EQ (pads.sent[(size_t) k].getChannel(), 1);
        EXPECT_EQ (pads.sent[(size_t) k].getNoteNumber(), 36 + k);
    }
    EXPECT_EQ (pads.sent[0].getVelocity(), 0);
    EXPECT_EQ (pads.sent[1].getVelocity(), 13);

    Song grid;
    grid.tracks.resize (1);
    grid.tracks[0].slots.resize (70);
    EXPECT_EQ (padSceneCount (&grid), 64);
    const auto v = padVelocities (s, &grid, [] (int track, int scene) { return track == 0 && scene == 1; });
    EXPECT_EQ (v.size(), 64u);
    EXPECT_EQ (v[1], 19);
    grid.scenes.add ("a");
    EXPECT_EQ (padSceneCount (nullptr), 4);
    refreshPadLights (nullptr, s, &grid, {}); // no controller: nothing
}

TEST (PadLights, TheFirstPadControllerThatOpensIsDetected)
{
    const std::pair<const char*, bool> names[] {
        { "Launchpad Mini MK3 MIDI 1", true }, { "Akai APC40 mkII", true }, { "Ableton Push 2", true },
        { "MIDI Mix", false },                 { "MIDIMIX 20:0", true },   { "nanoPAD2", true },
        { "Midi Through Port-0", false },      { "", false },              { "Keystep 37", false },
    };
    for (auto [name, pad] : names)
        EXPECT_EQ (isPadControllerName (name), pad) << name;

    auto device = [] (const char* name, const char* id) { return juce::MidiDeviceInfo (name, id); };
    const juce::Array<juce::MidiDeviceInfo> outputs { device ("Midi Through", "a"), device ("Launchpad X", "b"),
                                                      device ("APC mini", "c"), device ("nanoPAD", "d") };
    struct Case
    {
        const char* what;
        juce::StringArray refuse; // identifiers that do not open
        const char* opened;       // "" for none
        juce::StringArray tried;
    };
    const Case cases[] {
        { "the first that matches", {}, "b", { "b" } },
        { "one that does not open is passed over", { "b" }, "c", { "b", "c" } },
        { "none opens", { "b", "c", "d" }, "", { "b", "c", "d" } },
    };
    for (const auto& c : cases)
    {
        juce::StringArray tried;
        juce::String opened;
        auto output = openPadController (outputs, [&] (const juce::MidiDeviceInfo& d) -> std::unique_ptr<PadOutput> {
            tried.add (d.identifier);
            if (c.refuse.contains (d.identifier))
                return {};
            opened = d.identifier;
            return std::make_unique<RecordingPads>();
        });
        EXPECT_EQ (output != nullptr, juce::String (c.opened).isNotEmpty()) << c.what;
        EXPECT_EQ (opened, c.opened) << c.what;
        EXPECT_EQ (tried, c.tried) << c.what;
    }
    EXPECT_EQ (openPadController ({ device ("Keystep", "k") }, [] (const juce::MidiDeviceInfo&) { return std::make_unique<RecordingPads>(); }),
               nullptr);
    EXPECT_EQ (openPadController (outputs, {}), nullptr);
}

TEST (LaneMeters, EngineTrackPerLane)
{
    MeterCounts c { 3, 2, false };
    EXPECT_EQ (laneEngineTrack (0, c), 0);
    EXPECT_EQ (laneEngineTrack (2, c), 2);
    EXPECT_FALSE (laneEngineTrack (3, c)); // a ghost lane while the take is not heard
    EXPECT_EQ (laneEngineTrack (5, c), 3);  // the first bus row
    c.takeAudible = true;
    EXPECT_EQ (laneEngineTrack (4, c), 4);
    EXPECT_FALSE (laneEngineTrack (-1, c));
}

namespace
{
struct Recorder
{
    int undo = 0, saves = 0, engine = 0, sync = 0, rebuilds = 0, redraws = 0;
    AutomationEditHooks hooks()
    {
        return { [this] { ++undo; }, [this] { ++saves; }, [this] { ++engine; },
                 [this] { ++sync; }, [this] { ++rebuilds; }, [this] { ++redraws; } };
    }
};

Song automated()
{
    Song s;
    s.lengthBars = 8;
    s.tracks.resize (1);
    SongAuto lane;
    lane.target = "gainDb";
    lane.points = { { 4, 0.1, 0 }, { 8, 0.5, 0 }, { 12, 0.9, 0 } };
    s.tracks[0].automation = { lane, lane };
    return s;
}
} // namespace

TEST (AutomationPointEdit, DragsClampAndAreOneUndoStep)
{
    auto s = automated();
    AutomationPointEditor ed;
    Recorder rec;
    const auto hooks = rec.hooks();
    ed.apply (s, 0, false, 0, 1, 15, 0.7, 0, hooks);
    EXPECT_DOUBLE_EQ (s.tracks[0].automation[0].points[1].beat, 12);
    EXPECT_DOUBLE_EQ (s.tracks[0].automation[0].points[1].v, 0.7);
    ed.apply (s, 0, false, 0, 1, -3, 0.7, 0, hooks);
    EXPECT_DOUBLE_EQ (s.tracks[0].automation[0].points[1].beat, 4);
    ed.apply (s, 0, false, 0, 0, -3, 0.7, 0, hooks);
    EXPECT_DOUBLE_EQ (s.tracks[0].automation[0].points[0].beat, 0);
    for (int k = 0; k < 37; ++k)
        ed.apply (s, 0, false, 0, 1, 5 + k * 0.01, 0.5, 0, hooks);
    EXPECT_EQ (rec.undo, 1);
    EXPECT_EQ (rec.saves, 0);
    ed.apply (s, 0, false, 0, 0, 0, 0, 1, hooks);
    EXPECT_EQ (rec.saves, 1);
    EXPECT_EQ (rec.engine, 1);
    EXPECT_EQ (rec.rebuilds, 1);
    EXPECT_FALSE (ed.dragUndoPushed);
    // Past the song end (32 beats) on the last point.
    ed.apply (s, 0, false, 0, 2, 99, 0.5, 0, hooks);
    EXPECT_DOUBLE_EQ (s.tracks[0].automation[0].points[2].beat, 32);
}

TEST (AutomationPointEdit, AddDeleteGuardsAndTheMend)
{
    auto s = automated();
    AutomationPointEditor ed;
    Recorder rec;
    const auto hooks = rec.hooks();
    ed.apply (s, 0, false, 0, -1, 8, 0.3, 2, hooks);
    auto& pts = s.tracks[0].automation[0].points;
    ASSERT_EQ (pts.size(), 4u);
    EXPECT_DOUBLE_EQ (pts[2].beat, 8);
    EXPECT_DOUBLE_EQ (pts[2].v, 0.3); // after the old 8, before 12
    EXPECT_DOUBLE_EQ (pts[1].v, 0.5);
    ed.apply (s, 0, false, 5, -1, 1, 0.3, 2, hooks); // lane 5 of two: the second lane
    EXPECT_EQ (s.tracks[0].automation[1].points.size(), 4u);
    EXPECT_DOUBLE_EQ (s.tracks[0].automation[1].points[0].beat, 1);
    EXPECT_EQ (rec.undo, 2);
    EXPECT_EQ (rec.rebuilds, 2);

    Song one;
    one.tracks.resize (1);
    one.tracks[0].automation.resize (1);
    one.tracks[0].automation[0].points.resize (1);
    ed.apply (one, 0, false, 0, 0, 0, 0, 3, hooks);
    EXPECT_TRUE (one.tracks[0].automation.empty());
    EXPECT_EQ (rec.sync, 1);

    // A take on the stand, stale indices, a missing track: nothing.
    const auto before = rec.undo;
    const auto copy = s.tracks[0].automation[0].points.size();
    ed.apply (s, 0, true, 0, 0, 0, 0, 3, hooks);
    ed.apply (s, 0, false, 0, 99, 0, 0, 3, hooks);
    ed.apply (s, 0, false, 9, 0, 0, 0, 0, hooks);
    ed.apply (s, 7, false, 0, 0, 0, 0, 2, hooks);
    ed.apply (one, 0, false, 0, -1, 0, 0, 2, hooks); // no automation lane left
    EXPECT_EQ (rec.undo, before);
    EXPECT_EQ (s.tracks[0].automation[0].points.size(), copy);

    // The mend: a drag whose end never came leaves the flag set; the next
    // press that grabs a point clears it, so the next drag has its own undo step.
    ed.apply (s, 0, false, 0, 1, 5, 0.5, 0, hooks);
    EXPECT_TRUE (ed.dragUndoPushed);
    ed.pointGrabbed();
    ed.apply (s, 0, false, 0, 1, 6, 0.5, 0, hooks);
    EXPECT_EQ (rec.undo, before + 2);
}

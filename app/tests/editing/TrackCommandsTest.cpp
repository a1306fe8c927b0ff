// Whole-track commands: the index remap that mute, solo and the lane
// selection follow, and each command's guard, undo step, save and message.
#include "EditingTestSupport.h"
#include "editing/TrackCommands.h"
#include "studio/IndexRemap.h"

using namespace mivodaw;
using namespace mivodaw::editing;
using studio::IndexChange;
using studio::remapIndex;
using studio::remapIndices;
using test::note;
using Kind = IndexChange::Kind;

namespace
{
// One row of the table: applying the change to before must give after. The change holds its kind,
// the index it acts on and, for a move, the index the track ends at; the other kinds put 0 there.
// The indices are rows, tracks first and bus rows after them, so a change in the track count
// shifts the bus rows too.
struct RemapCase
{
    const char* what;
    IndexChange change;
    std::set<int> before, after;
};

// Traced for the move from 4 to 1: 4 lands on 1, the old 1, 2 and 3 step to 2, 3 and 4, while 0
// and 5 lie outside the span and stay. Results are compared as sets, so the order in which a row
// lists its members has no effect.
const RemapCase remapCases[] = {
    { "removal drops the index", { Kind::removal, 2, 0 }, { 2 }, {} },
    { "removal shifts later ones down", { Kind::removal, 1, 0 }, { 0, 2, 5 }, { 0, 1, 4 } },
    { "removal of the last keeps the rest", { Kind::removal, 5, 0 }, { 0, 5 }, { 0 } },
    { "move down: the moved one lands", { Kind::move, 0, 3 }, { 0 }, { 3 } },
    { "move down: those between step up", { Kind::move, 0, 3 }, { 1, 2, 3, 4 }, { 0, 1, 2, 4 } },
    { "move up: those between step down", { Kind::move, 4, 1 }, { 0, 1, 2, 3, 4, 5 }, { 0, 2, 3, 4, 1, 5 } },
    { "move keeps bus rows past the tracks", { Kind::move, 1, 0 }, { 0, 7 }, { 1, 7 } },
    { "copy shifts later ones up", { Kind::copy, 1, 0 }, { 0, 2, 3 }, { 0, 3, 4 } },
    { "copy of a member adds the copy", { Kind::copy, 1, 0 }, { 1 }, { 1, 2 } },
    { "copy of the last member", { Kind::copy, 3, 0 }, { 3, 5 }, { 3, 4, 6 } },
    { "empty stays empty", { Kind::move, 2, 0 }, {}, {} },
    { "insertion shifts the one there and later ones", { Kind::insertion, 1, 0 }, { 0, 1, 3 }, { 0, 2, 4 } },
    { "insertion adds no member", { Kind::insertion, 2, 0 }, { 2 }, { 3 } },
    { "append moves only the bus rows", { Kind::insertion, 3, 0 }, { 0, 2, 3, 4 }, { 0, 2, 4, 5 } },
};

// Every move of a set of four is a permutation: the set keeps its size and
// no two indices meet.
TEST (IndexRemap, FollowsRemovalMoveCopyAndInsertion)
{
    for (const auto& c : remapCases)
        EXPECT_EQ (remapIndices (c.before, c.change), c.after) << c.what;
}

TEST (IndexRemap, AMoveIsAPermutationOfTheTracks)
{
    // Runs the 25 pairs of source and destination among five tracks, including i == e, where the
    // track stays put.
    for (int i = 0; i < 5; ++i)
        for (int e = 0; e < 5; ++e)
        {
            std::set<int> all { 0, 1, 2, 3, 4 };
            EXPECT_EQ (remapIndices (all, { Kind::move, i, e }), all) << i << " -> " << e;
            // A full set looks the same whichever member went where, so the moved index is also
            // followed on its own and must end at e.
            EXPECT_EQ (remapIndex (i, { Kind::move, i, e }), e);
        }
}

TEST (IndexRemap, MoveDestinationLeavesNoOpMovesOut)
{
    // i is the track, b the gap it is dropped before, n the track count and e its final index, or
    // -1 when nothing would change. Gaps are counted with the track still in place, so a move down
    // ends one lower than its gap: track 0 before gap 2 ends at 1. A gap past the end counts as
    // the end: 0 before 9 of three tracks ends at 2.
    struct Case { int i, b, n, e; };
    const Case cases[] = {
        { 0, -1, 3, -1 },  // the top lane up
        { 2, 4, 3, -1 },   // the bottom lane down (i + 2 past the end)
        { 1, 2, 3, -1 },   // dropped just below itself
        { 1, 1, 3, -1 },   // dropped on itself
        { 2, -1, 3, 0 },   // to the top
        { 0, 2, 3, 1 },    // down one
        { 0, 9, 3, 2 },    // past the end: the bottom
        { 2, 1, 3, 1 },    // up one
        { 3, 0, 3, -1 },   // no such track
    };
    for (const auto& c : cases)
        EXPECT_EQ (moveDestination (c.i, c.b, c.n), c.e) << c.i << " before " << c.b;
}

// Adds to the editing fixture a quick way to open a song by its track names, and readers for the
// names and the transcript that the tests below compare.
struct TrackFixture : test::EditingFixture
{
    // Mute and solo live on the engine link and not in the song, so tests set them here before a
    // command and read here what it remapped.
    studio::EngineLink& engine = session.engineLink();

    void openTracks (std::initializer_list<const char*> names, double bars = 4)
    {
        open (test::namedTracks (names, bars));
        // Emptied after the open, so that whatever the transcript holds later was recorded by the
        // commands under test.
        activitySink().clearRecorded();
    }
    juce::StringArray names() const
    {
        juce::StringArray out;
        for (const auto& t : session.song.tracks)
            out.add (t.name);
        return out;
    }
    juce::StringArray lines() const { return activitySink().recordedTexts(); }
    // Gives an empty string when nothing was recorded, which is how the table below writes "no
    // line".
    juce::String lastLine() const { const auto l = lines(); return l.isEmpty() ? juce::String() : l[l.size() - 1]; }
};
} // namespace

// One row per command: what it does to a three-track song, the undo steps
// it adds, whether the file holds the change at once, and what it says.
TEST_F (TrackFixture, EveryCommandTakesItsStepsAndSaysSo)
{
    struct Case
    {
        const char* what;
        // Takes the context by reference, so a row can set a loop region on it before running its
        // command.
        std::function<void (EditContext&)> run;
        juce::StringArray tracksAfter;
        // 0 marks a command that refuses or finds nothing to change; such a row also expects the
        // song's names unchanged.
        size_t undoSteps;
        juce::String line;   // the last transcript line ("" none)
        juce::String status; // the last status ("" none)
    };
    SongTrack synth;
    synth.name = "Lead";
    // The third argument of moveTrack is a gap as in moveDestination, while the message counts
    // slots from 1: track 0 before gap 2 ends at index 1, said as "slot 2". A region from 4 to 4
    // is empty and is refused like a missing one, yet a real region without notes still takes an
    // undo step and reports 0 notes.
    const Case cases[] = {
        { "add from the menu", [synth] (EditContext& c) { addTrack (c, synth); }, { "A", "B", "C", "Lead" }, 1, "[ui] track added: Lead", "" },
        { "add from the rail", [] (EditContext& c) { addTrackFromRail (c, "KITS", "Boom Kit", 5); }, { "A", "B", "C", "Boom Kit" }, 1, "[ui] new track: Boom Kit (from the rail)", "" },
        { "delete", [] (EditContext& c) { deleteTrackAt (c, 1); }, { "A", "C" }, 1, "[ui] track deleted: B", "" },
        { "delete out of range", [] (EditContext& c) { deleteTrackAt (c, -1); }, { "A", "B", "C" }, 0, "", "" },
        { "duplicate", [] (EditContext& c) { duplicateTrack (c, 0); }, { "A", "A 2", "B", "C" }, 1, "[ui] duplicated A -> A 2", "" },
        { "rename", [] (EditContext& c) { renameTrack (c, 2, "Bass"); }, { "A", "B", "Bass" }, 1, "[ui] track renamed: Bass", "" },
        { "rename to the same name", [] (EditContext& c) { renameTrack (c, 2, "C"); }, { "A", "B", "C" }, 0, "", "" },
        { "rename from the dialog", [] (EditContext& c) { renameTrackFromDialog (c, 0, "  Keys "); }, { "Keys", "B", "C" }, 1, "[ui] track renamed: Keys", "" },
        { "rename from the dialog, blank", [] (EditContext& c) { renameTrackFromDialog (c, 0, "   "); }, { "A", "B", "C" }, 0, "", "" },
        { "colour", [] (EditContext& c) { setTrackColour (c, 1, ""); }, { "A", "B", "C" }, 1, "[ui] B colour -> auto", "" },
        { "move down", [] (EditContext& c) { moveTrack (c, 0, 2, true); }, { "B", "A", "C" }, 1, "[ui] A -> slot 2", "" },
        { "move to the top", [] (EditContext& c) { moveTrack (c, 2, -1, true); }, { "C", "A", "B" }, 1, "[ui] C -> slot 1", "" },
        { "move the top lane up", [] (EditContext& c) { moveTrack (c, 0, -1, true); }, { "A", "B", "C" }, 0, "", "" },
        { "move the bottom lane down", [] (EditContext& c) { moveTrack (c, 2, 4, true); }, { "A", "B", "C" }, 0, "", "" },
        { "move just below itself", [] (EditContext& c) { moveTrack (c, 1, 2, true); }, { "A", "B", "C" }, 0, "", "" },
        { "clear the region", [] (EditContext& c) { c.loopRange = { { 0.0, 4.0 } }; clearRegionNotes (c, 0); }, { "A", "B", "C" }, 1, "[ui] cleared 0 notes in the region", "" },
        { "clear without a region", [] (EditContext& c) { clearRegionNotes (c, 0); }, { "A", "B", "C" }, 0, "", "drag a loop region on the ruler first" },
        { "repeat without a region", [] (EditContext& c) { c.loopRange = { { 4.0, 4.0 } }; duplicateRegionNotes (c, 0); }, { "A", "B", "C" }, 0, "", "drag a loop region on the ruler first" },
        { "repeat the region", [] (EditContext& c) { c.loopRange = { { 0.0, 4.0 } }; duplicateRegionNotes (c, 0); }, { "A", "B", "C" }, 1, "[ui] duplicated 0 notes after the region", "" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        openTracks ({ "A", "B", "C" });
        // Starts the count at zero for each row, so the depth read below is the number of steps
        // this one command added.
        session.history.undoTexts.clear();
        // A copy for this row alone: a loop region set by "clear the region" must not reach the
        // next row, which expects the refusal for having none.
        auto ctx = this->ctx;
        c.run (ctx);
        EXPECT_EQ (names(), c.tracksAfter);
        EXPECT_EQ (undoDepth(), c.undoSteps);
        EXPECT_EQ (lastLine(), c.line);
        EXPECT_EQ (lastStatus(), c.status);
        // Rows without a step are left out, since an undo there would have nothing of the command
        // to take back.
        if (c.undoSteps > 0)
        {
            // The file holds the change at once, and one undo restores the song.
            juce::StringArray onDiskNames;
            for (const auto& t : onDisk().tracks)
                onDiskNames.add (t.name);
            EXPECT_EQ (onDiskNames, c.tracksAfter);
            session.undo();
            EXPECT_EQ (names(), juce::StringArray ({ "A", "B", "C" }));
        }
    }
}

TEST_F (TrackFixture, ThePendingTakeRefusesTheCommandsThatAddTracks)
{
    openTracks ({ "A" });
    // Set straight on the stand, without a real take: this flag is enough to make the commands
    // refuse.
    studio.takeStand().hasPendingTake = true;
    duplicateTrack (ctx, 0);
    EXPECT_FALSE (addTrackFromRail (ctx, "KITS", "Kit", 0));
    EXPECT_EQ (names(), juce::StringArray ({ "A" }));
    EXPECT_EQ (undoDepth(), 0u);
    EXPECT_EQ (lastStatus(), "resolve the pending take first (KEEP/PASS)");
    // Nor does a delete go through: KEEP would bring the track back unsaid.
    statuses.clear();
    // The statuses were emptied just above, so the same text found below comes from the delete and
    // is not left over from the rail.
    deleteTrackAt (ctx, 0);
    EXPECT_EQ (names(), juce::StringArray ({ "A" }));
    EXPECT_EQ (lastStatus(), "resolve the pending take first (KEEP/PASS)");
    // With the flag down the same call goes through, which shows that the waiting take was what
    // stopped it. It also shows that the last track may be deleted, leaving a song with none.
    studio.takeStand().hasPendingTake = false;
    deleteTrackAt (ctx, 0);
    EXPECT_TRUE (names().isEmpty());
}

TEST_F (TrackFixture, TheColourWaitsWhileTheTakeIsHeard)
{
    openTracks ({ "A" });
    // A different state from a waiting take, with its own message: here the take is being heard,
    // and even a colour change, which leaves the track list alone, is refused.
    studio.takeStand().auditioningTake = true;
    setTrackColour (ctx, 0, "#ff0000");
    EXPECT_EQ (song().tracks[0].color, "");
    EXPECT_EQ (lastStatus(), "the take is on the stand - KEEP it (or PASS) before editing the song");
    studio.takeStand().auditioningTake = false;
    setTrackColour (ctx, 0, "#ff0000");
    EXPECT_EQ (lastLine(), "[ui] A colour -> #ff0000");
}

TEST_F (TrackFixture, MuteSoloAndSelectionFollowTheTracks)
{
    openTracks ({ "A", "B", "C", "D" });
    // Bus row of bus 0 at track count + 0.
    engine.mutedTracks = { 1, 4 };
    // With four tracks the rows are A to D at 0 to 3 and the bus at 4, so the muted rows are B and
    // the bus, and the soloed one is D.
    engine.soloedTracks = { 3 };
    selection.laneSelection = { 1, 3 };
    selection.selectedTrack = selection.pointedTrack = 3;

    // D goes from 3 to 0 and the others step up by one, so B's mute moves from 1 to 2. The track
    // count is unchanged, so the bus row keeps 4.
    moveTrack (ctx, 3, 0, true); // D to the top
    EXPECT_EQ (names(), juce::StringArray ({ "D", "A", "B", "C" }));
    EXPECT_EQ (engine.mutedTracks, (std::set<int> { 2, 4 }));
    EXPECT_EQ (engine.soloedTracks, (std::set<int> { 0 }));
    EXPECT_EQ (selection.laneSelection, (std::set<int> { 0, 2 }));
    EXPECT_EQ (selection.selectedTrack, 0);
    EXPECT_EQ (selection.pointedTrack, 0);

    // The copy takes index 3, pushing C to 4 and the bus row from 4 to 5. Mute gains the copy as a
    // new member, but the lane selection does not, although B at 2 is selected: the two follow a
    // copy by different rules.
    duplicateTrack (ctx, 2); // B, muted: its copy is muted too
    EXPECT_EQ (names(), juce::StringArray ({ "D", "A", "B", "B 2", "C" }));
    EXPECT_EQ (engine.mutedTracks, (std::set<int> { 2, 3, 5 }));
    EXPECT_EQ (selection.laneSelection, (std::set<int> { 0, 2 })); // the selection stays
    EXPECT_EQ (selection.selectedTrack, 0);
    EXPECT_EQ (selection.pointedTrack, 0);

    // Removing index 1 shifts the later rows down: the mutes 2, 3 and 5 become 1, 2 and 4, and the
    // selected 2 becomes 1. D at 0 lies before the gap and keeps its solo.
    deleteTrackAt (ctx, 1); // A
    EXPECT_EQ (engine.mutedTracks, (std::set<int> { 1, 2, 4 }));
    EXPECT_EQ (engine.soloedTracks, (std::set<int> { 0 }));
    EXPECT_EQ (selection.laneSelection, (std::set<int> { 0, 1 }));
}

TEST_F (TrackFixture, DeletingKeepsTheSameTrackSelected)
{
    openTracks ({ "A", "B", "C" });
    selection.selectedTrack = selection.pointedTrack = 2;
    // C moves from index 2 to 1 and the selection goes with it: what is kept is the track, not the
    // number.
    deleteTrackAt (ctx, 0);
    EXPECT_EQ (selection.selectedTrack, 1);
    EXPECT_EQ (selection.pointedTrack, 1);
    EXPECT_EQ (song().tracks[(size_t) selection.selectedTrack].name, "C");
    deleteTrackAt (ctx, 1); // the selected one, the last: the one above
    EXPECT_EQ (selection.selectedTrack, 0);
    EXPECT_EQ (selection.pointedTrack, 0);
    // With no track left there is nothing to fall back on, so both indices become -1.
    deleteTrackAt (ctx, 0);
    EXPECT_EQ (selection.selectedTrack, -1);
    EXPECT_EQ (selection.pointedTrack, -1);

    // A ctrl-press emptied the lane selection: the pointed track still follows.
    openTracks ({ "A", "B", "C" });
    selection.laneSelection.clear();
    // -1 means no selected track and must survive the remap as it is, while the pointed track is
    // remapped independently from 2 to 1.
    selection.selectedTrack = -1;
    selection.pointedTrack = 2;
    deleteTrackAt (ctx, 0);
    EXPECT_EQ (selection.selectedTrack, -1);
    EXPECT_EQ (selection.pointedTrack, 1);
    EXPECT_EQ (song().tracks[(size_t) selection.pointedTrack].name, "C");
}

TEST_F (TrackFixture, DeletingATrackKeepsTheBlockOnItsOwnTracks)
{
    auto s = test::namedTracks ({ "A", "B", "C" });
    for (auto& t : s.tracks)
        t.notes = { note (0), note (1) };
    open (s);
    // The block is keyed by track index and holds note indices: here the second note of C.
    // Deleting A has to move the key from 2 to 1, or the block would point past the last track.
    selection.noteSelection[2] = { 1 };
    deleteTrackAt (ctx, 0);
    ASSERT_EQ (selection.noteSelection.count (1), 1u);
    EXPECT_EQ (selection.noteSelection.count (2), 0u);
    // Resolving the selection against the song gives the track's name, which proves that the moved
    // key still means C and not merely that some key exists.
    const auto refs = selection.captureSelection (song());
    ASSERT_EQ (refs.size(), 1u);
    EXPECT_EQ (refs[0].trackName, "C");
}

TEST_F (TrackFixture, DuplicateNames)
{
    struct Case { const char* name; std::initializer_list<const char*> others; const char* copy; };
    // A trailing number after a space is dropped before a free one is sought from 2 up, so "Pad
    // 12" gives "Pad 2", while "808" and "Bass 2x" count as whole names. The base is cut to 24
    // characters before the number is added, so the long name ends up with 26.
    const Case cases[] = {
        { "Pad 12", {}, "Pad 2" },
        { "808", {}, "808 2" },
        { "Pad", { "Pad 2" }, "Pad 3" },
        { "  Bass  ", {}, "Bass 2" },
        { "Bass 2x", {}, "Bass 2x 2" },
        { "A very long name of thirty c", {}, "A very long name of thir 2" },
    };
    for (const auto& c : cases)
    {
        auto s = test::namedTracks (c.others);
        SongTrack t;
        t.name = c.name;
        s.tracks.push_back (t);
        EXPECT_EQ (duplicateName (s, c.name), c.copy) << c.name;
    }
    // All of 2..98 in use: 98 anyway.
    Song full;
    for (int n = 2; n <= 98; ++n)
    {
        SongTrack t;
        t.name = "X " + juce::String (n);
        full.tracks.push_back (t);
    }
    // The search stops at 98 and returns it even when taken, so a caller can't rely on the name
    // being unique.
    EXPECT_EQ (duplicateName (full, "X"), "X 98");
}

TEST_F (TrackFixture, NamesAreClippedTo24CharactersAndLoggedWhole)
{
    openTracks ({ "A" });
    const juce::String thirty = "abcdefghijklmnopqrstuvwxyz0123";
    renameTrack (ctx, 0, thirty);
    // Of the 30 characters, a to x remain in the song, while the message keeps the name as it was
    // given.
    EXPECT_EQ (song().tracks[0].name, thirty.substring (0, 24));
    EXPECT_EQ (lastLine(), "[ui] track renamed: " + thirty);
    // Characters, not bytes.
    const auto wide = juce::String::repeatedString (juce::String::charToString ((juce::juce_wchar) 0xe9), 26);
    // 26 accented letters take 52 bytes in UTF-8; a cut at 24 bytes would leave only 12 of them,
    // so a length of 24 shows that characters are counted.
    renameTrack (ctx, 0, wide);
    EXPECT_EQ (song().tracks[0].name.length(), 24);
}

TEST_F (TrackFixture, RailDropsLandOnTheBarAndPickTheSource)
{
    struct Case { const char* category; double beat; const char* kind; double gain; double noteStart; };
    // The beat is where the item is dropped and noteStart the start of the bar it falls in. In
    // four bars of four beats, 6.5 falls in the bar at 4, -3 is held to 0 and 99 to the last bar
    // at 12. Category "kits" in lower case matches no known one and gets the "faust" source with
    // the usual -6 dB.
    const Case cases[] = {
        { "KITS", -3.0, "sample", -8.0, 0.0 },
        { "VST3", 6.5, "vst3", -6.0, 4.0 },
        { "SFZ", 99.0, "sfz", -6.0, 12.0 }, // past the end: the last bar
        { "kits", 15.0, "faust", -6.0, 12.0 }, // compared exactly
    };
    for (const auto& c : cases)
    {
        // Opened anew for each row, so the added track is at index 1 in each and the selection
        // checks below can name it.
        openTracks ({ "A" }, 4);
        ASSERT_TRUE (addTrackFromRail (ctx, c.category, "Item", c.beat));
        const auto& t = song().tracks.back();
        EXPECT_EQ (t.sourceKind, c.kind) << c.category;
        EXPECT_EQ (t.gainDb, c.gain) << c.category;
        ASSERT_EQ (t.notes.size(), 1u);
        EXPECT_EQ (t.notes[0].start, c.noteStart) << c.category;
        EXPECT_EQ (t.notes[0].len, 0.25);
        EXPECT_EQ (selection.selectedTrack, 1);
        EXPECT_EQ (selection.pointedTrack, 1);
        EXPECT_TRUE (selection.trackSelectionOn);
        EXPECT_TRUE (selection.laneSelection.count (1));
    }
    // The meter map decides where a bar starts: 3/4 from bar 0.
    auto s = test::namedTracks ({ "A" }, 4);
    s.meterMap = { { 0, 3, 4 } };
    // Bars of three beats start at 0, 3, 6 and 9, so 7.5 goes back to 6, and 50 is held to the
    // last of the four bars at 9.
    EXPECT_EQ (railDropBeat (s, 7.5), 6.0);
    EXPECT_EQ (railDropBeat (s, 50), 9.0);
}

TEST_F (TrackFixture, TheMenuGivesInstrumentsTheStarterNoteOnly)
{
    openTracks ({ "A" });
    SongTrack audio;
    audio.name = "Vox";
    // The source kind decides: an audio track starts without notes, while the synth below, which
    // leaves the kind at its default, gets the starter note.
    audio.sourceKind = "audio";
    addTrack (ctx, audio);
    SongTrack synth;
    synth.name = "Lead";
    addTrack (ctx, synth);
    EXPECT_TRUE (song().tracks[1].notes.empty());
    ASSERT_EQ (song().tracks[2].notes.size(), 1u);
    // The menu has no drop position, so the note is the one for beat 0.
    EXPECT_EQ (song().tracks[2].notes[0], starterNote (0));
}

TEST_F (TrackFixture, RegionNotesAreClearedOrRepeated)
{
    auto s = test::namedTracks ({ "A" }, 4);
    // Three notes start inside the region from 8 to 16, and the one at 0 lies outside. The note at
    // 9 has its own velocity, chance and origin tag, so its copy shows which of them are carried
    // over.
    s.tracks[0].notes = { note (0), note (8, 1, 62), { 9, 2, 64, 0.5, 0.3, "pat:x:0:1" }, note (12) };
    s.tracks[0].audioClips = { test::clip (8, 2) };
    open (s);
    ctx.loopRange = { { 8.0, 16.0 } }; // bars 3 and 4
    duplicateRegionNotes (ctx, 0);
    std::vector<double> starts;
    for (const auto& n : song().tracks[0].notes)
        starts.push_back (n.start);
    // The copies sit one region length later: 8, 9 and 12 plus 8 give 16, 17 and 20. Index 5 is
    // therefore the copy of the note at 9.
    EXPECT_EQ (starts, (std::vector<double> { 0, 8, 9, 12, 16, 17, 20 }));
    EXPECT_EQ (song().tracks[0].notes[5].chance, 1.0); // copies play always, no origin tag
    EXPECT_EQ (song().tracks[0].notes[5].id, "");
    EXPECT_EQ (song().tracks[0].notes[5].vel, 0.5);
    // The repeated region reaches beat 24, which is six bars of four, so the song grows from its
    // four.
    EXPECT_DOUBLE_EQ (song().lengthBars, 6.0);
    EXPECT_EQ (activitySink().recordedTexts().contains ("[ui] duplicated 3 notes after the region"), true);

    clearRegionNotes (ctx, 0);
    // The region is still 8 to 16 and its end is exclusive, so the copy at 16 stays: 0, 16, 17 and
    // 20 remain.
    EXPECT_EQ (song().tracks[0].notes.size(), 4u);
    EXPECT_EQ (song().tracks[0].audioClips.size(), 1u); // clips stay
    EXPECT_TRUE (activitySink().recordedTexts().contains ("[ui] cleared 3 notes in the region"));
    session.undo();
    session.undo();
    EXPECT_EQ (song().tracks[0].notes.size(), 4u);
    // Four notes were also left after the clear, so the count alone can't tell that both undos
    // worked; the length back at four bars shows that the repeat was undone along with the growth
    // it caused.
    EXPECT_DOUBLE_EQ (song().lengthBars, 4.0);
}

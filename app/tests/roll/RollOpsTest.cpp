// The roll's note operations and selection commands: each edge case as a row
// of one table (the notes before, the operation, the notes, selection,
// callbacks and receipt after), and the humanize seed.
#include "roll/RollTestSupport.h"

using namespace mivodaw;
using namespace mivodaw::test;

namespace
{
// The notes a row expects afterwards, as parallel columns indexed like the track's note vector.
// That is storage order, not time order: the retrograde row expects starts { 2, 0 }.
struct Expect
{
    // The defaults let a row stop at the last column it cares about. The mirror row's { {}, {}, {
    // 67, 63, 60 } } checks pitches alone.
    Expect (std::vector<double> s = {}, std::vector<double> l = {}, std::vector<int> p = {}, std::vector<double> v = {})
        : starts (std::move (s)), lens (std::move (l)), pitches (std::move (p)), vels (std::move (v))
    {
    }
    std::vector<double> starts, lens;
    std::vector<int> pitches;
    std::vector<double> vels;
};

struct OpCase
{
    // The parameter `after` hides the member of that name inside the initialisers, so the member
    // `after` is filled from `a` and `selection` from the parameter `after`.
    OpCase (const char* n, double b, double g, std::vector<SongNote> ns, std::set<std::size_t> sel,
            std::function<void (TestRoll&)> r, Expect a, int be, int nc, juce::String rc, std::set<std::size_t> after = {},
            bool check = false)
        : name (n), bars (b), grid (g), notes (std::move (ns)), selected (std::move (sel)), run (std::move (r)),
          after (std::move (a)), beforeEdits (be), notesChanged (nc), receipt (std::move (rc)), selection (std::move (after)),
          checkSelection (check)
    {
    }
    const char* name;
    // Bars of four beats, while note starts and lengths are in beats: a one-bar song ends at beat
    // 4.
    double bars;
    // Grid step in beats. 0 stands for no grid, where repeat right falls back to steps of 0.25.
    double grid;
    std::vector<SongNote> notes;
    // Indices into `notes`. When empty, the note operations work on the whole track, which most
    // rows rely on.
    std::set<std::size_t> selected;
    std::function<void (TestRoll&)> run;
    Expect after;                    // empty vectors are not checked
    int beforeEdits, notesChanged;   // callbacks counted
    juce::String receipt;            // "" none
    std::set<std::size_t> selection; // checked when `checkSelection`
    bool checkSelection;
};

// Compares one column of doubles. The member pointer lets the same loop serve start, length and
// velocity.
void expectNear (const std::vector<double>& want, const std::vector<SongNote>& notes, double SongNote::*field,
                 const char* name, const char* what)
{
    // An empty column means "not checked", so it can't be used to demand that the track ends up
    // without notes.
    if (want.empty())
        return;
    // Stops before notes[i] could run past the end. ASSERT returns from this helper only, so the
    // row's other checks still run.
    ASSERT_EQ (want.size(), notes.size()) << name << " " << what;
    for (std::size_t i = 0; i < want.size(); ++i)
        EXPECT_NEAR (notes[i].*field, want[i], 1e-9) << name << " " << what << " " << i;
}

// A note whose chance is fixed at 1.0. The tag becomes the note's id, which the pattern operations
// read.
SongNote n (double start, double len, int pitch, double vel = 0.8, juce::String tag = {})
{
    return rollNote (start, len, pitch, vel, 1.0, std::move (tag));
}
} // namespace

TEST (RollOps, EveryOperationsEdgeCases)
{
    // Rows are positional: name, bars, grid, notes, selection, operation, expected columns,
    // snapshots, change callbacks, receipt, then optionally the selection and `true` to have it
    // checked. A selection given without that `true` is not compared.
    const std::vector<OpCase> cases = {
        { "quantize 50% of 1.1 on 0.25", 4, 0.25, { n (1.1, 1, 60) }, {}, [] (TestRoll& r) { r.quantizeNotes (0.5); },
          { { 1.05 } }, 1, 1, "quantize 1 strength 0.50" },
        { "quantize 100% of a halfway 1.125", 4, 0.25, { n (1.125, 1, 60) }, {}, [] (TestRoll& r) { r.quantizeNotes (1.0); },
          { { 1.25 } }, 1, 1, "quantize 1 strength 1.00" },
        { "quantize 3.99 holds at the last start", 1, 1, { n (3.99, 0.01, 60) }, {}, [] (TestRoll& r) { r.quantizeNotes (1.0); },
          { { 3.95 } }, 1, 1, "quantize 1 strength 1.00" },
        { "quantize on an empty track still reports 0 notes", 4, 0.25, {}, {}, [] (TestRoll& r) { r.quantizeNotes (0.75); },
          {}, 1, 1, "quantize 0 strength 0.75" },
        { "mirror 60 64 67", 4, 0.25, { n (0, 1, 60), n (0, 1, 64), n (0, 1, 67) }, {}, [] (TestRoll& r) { r.mirrorNotes(); },
          { {}, {}, { 67, 63, 60 } }, 1, 1, "mirror 3 " },
        { "retrograde [0,1) [1,3)", 4, 0.25, { n (0, 1, 60), n (1, 2, 62) }, {}, [] (TestRoll& r) { r.retrogradeNotes(); },
          { { 2, 0 }, { 1, 2 } }, 1, 1, "" },
        { "stretch x2 from the first start", 4, 0.25, { n (4, 1, 60), n (5, 1, 62) }, {}, [] (TestRoll& r) { r.stretchNotes (2); },
          { { 4, 6 }, { 2, 2 } }, 1, 1, "stretch 2 x2.00" },
        { "stretch /2 keeps the shortest length", 4, 0.25, { n (1, 0.05, 60) }, {}, [] (TestRoll& r) { r.stretchNotes (0.5); },
          { { 1 }, { 0.05 } }, 1, 1, "stretch 1 x0.50" },
        { "stretch x2 is cut at the song end", 1, 0.25, { n (0, 1, 60), n (3, 1, 62) }, {}, [] (TestRoll& r) { r.stretchNotes (2); },
          { { 0, 3.95 }, { 2, 0.05 } }, 1, 1, "stretch 2 x2.00" },
        { "velocity ramp up in start order", 4, 0.25, { n (2, 1, 60), n (0, 1, 62), n (1, 1, 64) }, {},
          [] (TestRoll& r) { r.velocityRamp (true); }, { {}, {}, {}, { 1.0, 0.4, 0.7 } }, 1, 1, "velocity_ramp 3 up" },
        { "velocity ramp down", 4, 0.25, { n (0, 1, 60), n (1, 1, 62), n (2, 1, 64) }, {},
          [] (TestRoll& r) { r.velocityRamp (false); }, { {}, {}, {}, { 1.0, 0.7, 0.4 } }, 1, 1, "velocity_ramp 3 down" },
        { "velocity ramp over one note does nothing", 4, 0.25, { n (0, 1, 60, 0.5) }, {},
          [] (TestRoll& r) { r.velocityRamp (true); }, { {}, {}, {}, { 0.5 } }, 0, 0, "" },
        { "strum up 15 ms at 120 bpm", 4, 0.25, { n (0, 1, 67), n (0, 1, 60), n (0, 1, 64) }, {},
          [] (TestRoll& r) { r.strumNotes (true, 15); }, { { 0.06, 0, 0.03 }, { 0.94, 1, 0.97 } }, 1, 1, "strum 3 15 ms up" },
        { "strum down 35 ms", 4, 0.25, { n (0, 1, 60), n (0, 1, 64) }, {}, [] (TestRoll& r) { r.strumNotes (false, 35); },
          { { 0.07, 0 } }, 1, 1, "strum 2 35 ms down" },
        { "notes 0.002 apart are no chord to strum", 4, 0.25, { n (0, 1, 60), n (0.002, 1, 64), n (0.004, 1, 67) }, {},
          [] (TestRoll& r) { r.strumNotes (true, 15); }, { { 0, 0.002, 0.004 } }, 0, 0, "" },
        { "arp up-down on a triad", 4, 0.25, { n (0, 1, 60, 0.6), n (0, 1, 64, 0.8), n (0, 1, 67, 1.0) }, {},
          [] (TestRoll& r) { r.arpeggiateNotes (2); },
          { { 0, 0.25, 0.5, 0.75 }, { 0.25, 0.25, 0.25, 0.25 }, { 60, 64, 67, 64 }, { 0.8, 0.8, 0.8, 0.8 } }, 1, 1,
          "arp 4 pattern 2", { 0, 1, 2, 3 }, true },
        { "arp on a 0.3 grid ends with 0.1", 4, 0.3, { n (0, 1, 60), n (0, 1, 64) }, {}, [] (TestRoll& r) { r.arpeggiateNotes (0); },
          { { 0, 0.3, 0.6, 0.9 }, { 0.3, 0.3, 0.3, 0.1 }, { 60, 64, 60, 64 } }, 1, 1, "arp 4 pattern 0" },
        { "arp down keeps a lone note", 4, 0.25, { n (2, 1, 50), n (0, 0.5, 60), n (0, 0.5, 64) }, {},
          [] (TestRoll& r) { r.arpeggiateNotes (1); }, { { 2, 0, 0.25 }, {}, { 50, 64, 60 } }, 1, 1, "arp 2 pattern 1",
          { 1, 2 }, true },
        { "repeat right of 0..0.9 on 0.25 shifts 1.0", 4, 0.25, { n (0, 0.9, 60) }, {}, [] (TestRoll& r) { r.repeatRight(); },
          { { 0, 1 } }, 1, 1, "repeat_right 1 ", { 1 }, true },
        { "repeat right with no grid steps 0.25", 4, 0, { n (0, 0.9, 60) }, {}, [] (TestRoll& r) { r.repeatRight(); },
          { { 0, 1 } }, 1, 1, "repeat_right 1 " },
        { "repeat right of exactly 1.0 shifts 1.0", 4, 0.25, { n (0, 1, 60) }, {}, [] (TestRoll& r) { r.repeatRight(); },
          { { 0, 1 } }, 1, 1, "repeat_right 1 " },
        { "repeat right past the end drops the copies", 1, 0.25, { n (2, 2, 60) }, { 0 }, [] (TestRoll& r) { r.repeatRight(); },
          { { 2 } }, 1, 1, "repeat_right 1 ", {}, true },
        { "legato 0 1 3", 4, 0.25, { n (0, 0.5, 60), n (1, 0.5, 62), n (3, 0.5, 64) }, {}, [] (TestRoll& r) { r.legato(); },
          { {}, { 1, 2, 0.5 } }, 1, 1, "" },
        { "legato of a chord and a note", 4, 0.25, { n (0, 0.5, 60), n (0, 0.5, 64), n (0, 0.5, 67), n (2, 0.5, 69) }, {},
          [] (TestRoll& r) { r.legato(); }, { {}, { 0.05, 0.05, 2, 0.5 } }, 1, 1, "" },
        { "legato of one selected note still takes a snapshot", 4, 0.25, { n (0, 0.5, 60), n (1, 0.5, 62) }, { 1 },
          [] (TestRoll& r) { r.legato(); }, { {}, { 0.5, 0.5 } }, 1, 1, "" },
        { "invert with everything selected", 4, 0.25, { n (0, 1, 60), n (1, 1, 62) }, { 0, 1 },
          [] (TestRoll& r) { r.invertSelection(); }, {}, 0, 0, "", {}, true },
        { "select stacked: three twins, not the longer one", 4, 0.25,
          { n (0, 1, 60), n (0, 1, 60), n (1, 1, 62), n (0, 1, 60), n (0, 2, 60) }, {},
          [] (TestRoll& r) { r.selectStacked(); }, {}, 0, 0, "", { 0, 1, 3 }, true },
        { "select same pitch", 4, 0.25, { n (0, 1, 60), n (1, 1, 62), n (2, 1, 60) }, {},
          [] (TestRoll& r) { r.selectSamePitch (60); }, {}, 0, 0, "", { 0, 2 }, true },
    };
    // Each row gets a fresh song and roll, so callback counts and receipts start at zero and a
    // failing row can't disturb the next.
    for (const auto& c : cases)
    {
        // The roll points at this song and edits it in place, so the song is declared first and
        // outlives the roll.
        auto song = rollSong (c.bars, { c.notes });
        TestRoll roll;
        roll.bind (song);
        roll.grid = c.grid;
        roll.selection = c.selected;
        c.run (roll);
        const auto& notes = roll.notes();
        // Quantize moves a start by the strength's share of the way to the nearest line: 1.1 is
        // nearest 1.0, so 50% gives 1.05. Starts stop 0.05 before the song's end, hence 3.95 in
        // four beats. Strum delays each next chord note by the given time: 15 ms at 120 bpm is
        // 0.03 beats, so pitches 60, 64, 67 start at 0, 0.03, 0.06.
        expectNear (c.after.starts, notes, &SongNote::start, c.name, "start");
        // Strummed notes keep their ends, so a start of 0.06 leaves a length of 0.94. Legato
        // stretches each note to the next one's start, but never below 0.05. Chord notes share a
        // start, so all but the last of them shrink to 0.05, and the track's final note keeps its
        // length.
        expectNear (c.after.lens, notes, &SongNote::len, c.name, "length");
        // A ramp runs between 0.4 and 1.0 by start time. Three notes stored at beats 2, 0, 1
        // therefore get 1.0, 0.4, 0.7. Arpeggio notes take the chord's mean: 0.6, 0.8 and 1.0 give
        // 0.8.
        expectNear (c.after.vels, notes, &SongNote::vel, c.name, "velocity");
        // Mirroring reflects around the middle of the lowest and highest pitch, new = low + high -
        // old: with 60 and 67, pitch 64 becomes 63.
        if (! c.after.pitches.empty())
        {
            std::vector<int> pitches;
            for (const auto& note : notes)
                pitches.push_back (note.pitch);
            EXPECT_EQ (pitches, c.after.pitches) << c.name;
        }
        // One snapshot per operation, however many notes it touches. Selection commands and
        // operations that find nothing to do take none, yet legato on a single note and quantize
        // on an empty track still take one.
        EXPECT_EQ (roll.beforeEdits, c.beforeEdits) << c.name;
        EXPECT_EQ (roll.notesChanged, c.notesChanged) << c.name;
        // Joining shows a surplus receipt as well as a wrong one. Retrograde and legato are
        // expected to leave none.
        EXPECT_EQ (roll.receipts.joinIntoString ("|"), c.receipt) << c.name;
        // An empty set is a real expectation here, as when inverting a full selection, so a flag
        // decides instead of emptiness.
        if (c.checkSelection)
        {
            EXPECT_EQ (roll.selection, c.selection) << c.name;
        }
    }
}

// The roll derives a seed from the notes and passes it with their indices to a callback, which
// does the humanizing. The test plays that callback.
TEST (RollOps, HumanizeAsksTheKernelWithTheNotesSeed)
{
    auto song = rollSong (4, { { n (0, 1, 60), n (1, 1, 64) } });
    TestRoll roll;
    roll.bind (song);
    std::vector<std::size_t> asked;
    juce::String seed;
    int result = 0;
    // Captures by reference, so changing `result` later makes the same kernel fail without
    // installing another.
    roll.humanizeKernel = [&] (int track, const std::vector<std::size_t>& notes, const juce::String& s)
    {
        EXPECT_EQ (track, 0);
        asked = notes;
        seed = s;
        return result;
    };
    roll.humanizeNotes();
    // The seed starts at 1469, and each note applies h = h * 31 + 7 * pitch + start * 96. The note
    // at beat 0 gives 45959, the one at beat 1 gives 1425273.
    const std::uint64_t want = (1469ull * 31 + 7 * 60) * 31 + 7 * 64 + 96;
    EXPECT_EQ (seed, juce::String ((juce::uint64) want));
    // With nothing selected, the kernel is asked about both notes.
    EXPECT_EQ (asked, (std::vector<std::size_t> { 0, 1 }));
    // The 2 counts the notes asked about, not the kernel's return value, which is 0 here.
    EXPECT_EQ (roll.receipts[0], "humanize 2 seed " + seed + ", surgical.py kernel");
    EXPECT_EQ (roll.beforeEdits, 0) << "the kernel's host takes the snapshot";
    EXPECT_EQ (roll.notesChanged, 1);
    // A failing kernel changes nothing and reports nothing; the seed stays.
    result = -1;
    roll.humanizeNotes();
    EXPECT_EQ (roll.receipts.size(), 1);
    EXPECT_EQ (roll.notesChanged, 1);
    EXPECT_EQ (roll.humanizeSeed, seed);
    // Many notes wrap the 64-bit seed instead of overflowing into nonsense.
    std::vector<SongNote> many;
    // Each note multiplies the seed by 31, so it passes 64 bits at the eleventh note; 64 notes
    // wrap it many times over.
    for (int i = 0; i < 64; ++i)
        many.push_back (n (i * 0.5, 0.5, 127));
    auto big = rollSong (16, { many });
    roll.bind (big);
    // The kernel still returns -1, so only the stored seed can be checked for this song.
    roll.humanizeNotes();
    std::uint64_t h = 1469;
    // Unsigned arithmetic wraps modulo 2^64 by definition, where a signed type would overflow with
    // undefined behaviour. The start term is exact: i * 0.5 * 96 is 48 * i.
    for (int i = 0; i < 64; ++i)
        h = h * 31 + 7 * 127 + (std::uint64_t) (i * 0.5 * 96);
    EXPECT_EQ (roll.humanizeSeed, juce::String ((juce::uint64) h));
}

TEST (RollOps, PatternCopiesAreFoundAndDetached)
{
    // By index: two copies of "riff" with different trailing numbers, one of another pattern, an
    // untagged note and a "riff" copy already detached.
    auto song = rollSong (4, { { n (0, 1, 60, 0.8, "pat:riff:0:3"), n (1, 1, 62, 0.8, "pat:riff:1:0"),
                                 n (2, 1, 64, 0.8, "pat:other:0:0"), n (3, 1, 65), n (3.5, 0.5, 67, 0.8, "det:pat:riff:2:0") } });
    TestRoll roll;
    roll.bind (song);
    roll.selection = { 0 };
    EXPECT_EQ (roll.matchPattern(), 1);
    // The pattern's name alone decides: note 1 joins despite its different numbers, while note 4
    // stays out because of its "det:" prefix.
    EXPECT_EQ (roll.selection, (std::set<std::size_t> { 0, 1 }));
    roll.selection = { 0, 3, 4 };
    // The result counts notes newly detached. Of the three selected, the untagged and the already
    // detached one are passed over.
    EXPECT_EQ (roll.detachSelection(), 1);
    EXPECT_EQ (roll.beforeEdits, 1);
    EXPECT_EQ (roll.notes()[0].id, "det:pat:riff:0:3");
    EXPECT_EQ (roll.notes()[4].id, "det:pat:riff:2:0") << "detached once only";
    roll.selection = { 0 };
    EXPECT_EQ (roll.matchPattern(), 0) << "a detached note matches no pattern";
    roll.selection = { 3 };
    EXPECT_EQ (roll.detachSelection(), 0);
    EXPECT_EQ (roll.beforeEdits, 1) << "nothing to detach takes no snapshot";
}

TEST (RollOps, StaleIndicesAndAnUnboundRollChangeNothing)
{
    auto song = rollSong (4, { { n (0, 1, 60), n (1, 1, 62) } });
    TestRoll roll;
    roll.bind (song);
    // Only index 1 exists; 7 and 99 must be skipped, not read.
    roll.selection = { 1, 7, 99 };
    roll.mirrorNotes();
    roll.stretchNotes (2);
    roll.repeatRight();
    // Mirroring one note keeps its pitch, doubling makes it [1, 3), and repeating it right by its
    // two beats appends a third note at beat 3.
    EXPECT_EQ (roll.notes().size(), 3u);
    EXPECT_EQ (roll.notes()[2].start, 3.0);
    EXPECT_EQ (roll.notes()[1].len, 2.0);
    // Never bound to a song, but given a size, so the missing song is all that can stop the
    // operations.
    TestRoll unbound;
    unbound.resizedTo (700, 400);
    for (const auto& op : std::vector<std::function<void()>> {
             [&] { unbound.quantizeNotes (1); }, [&] { unbound.mirrorNotes(); }, [&] { unbound.arpeggiateNotes (0); },
             [&] { unbound.legato(); }, [&] { unbound.invertSelection(); }, [&] { unbound.repeatRight(); } })
        op();
    EXPECT_EQ (unbound.beforeEdits + unbound.notesChanged, 0);
}

TEST (RollOps, TheMenuOffersEveryOperationAndRunsIt)
{
    auto song = rollSong (4, { { n (0, 1, 60), n (0, 1, 64), n (2, 1, 67) } });
    TestRoll roll;
    roll.bind (song);
    roll.selection = { 2 };
    // The argument is the index of the note under the pointer, -1 for none. Building the menu
    // already changes the selection.
    auto ops = roll.buildOpsMenu (0);
    EXPECT_EQ (roll.selection, (std::set<std::size_t> { 0 })) << "an unselected note becomes the selection";
    juce::StringArray top;
    std::map<juce::String, int> ids;
    // A std::function because the lambda calls itself for submenus. Paths such as "Strum /
    // Arp/Strum up 35ms" keep equal texts in different submenus apart.
    std::function<void (const juce::PopupMenu&, const juce::String&)> walk = [&] (const juce::PopupMenu& m, const juce::String& path)
    {
        for (juce::PopupMenu::MenuItemIterator it (m); it.next();)
        {
            const auto& item = it.getItem();
            if (path.isEmpty())
                top.add (item.isSeparator ? "-" : item.text);
            if (item.subMenu != nullptr)
                walk (*item.subMenu, path + item.text + "/");
            else if (! item.isSeparator)
                ids[path + item.text] = item.itemID;
        }
    };
    walk (ops.menu, {});
    EXPECT_EQ (top, (juce::StringArray { "Quantize to grid", "Humanize (H)", "Legato (ctrl+L)", "Mirror pitch", "Retrograde",
                                         "Stretch x2", "Stretch /2", "Velocity ramp up", "Velocity ramp down", "Strum / Arp", "-",
                                         "Repeat right (ctrl+B)", "-", "Select same pitch (dbl-click)", "Select stacked notes",
                                         "Invert selection (ctrl+I)", "-", "Chord stamp (rides click + brush)" }));
    // Item ids count up from firstId, so the difference indexes `actions`. The assertion comes
    // first because ids[path] would insert 0 for an unknown path and spoil that index.
    const auto run = [&] (const juce::String& path)
    {
        ASSERT_TRUE (ids.count (path) > 0) << path;
        ops.actions[(std::size_t) (ids[path] - roll::RollModel::OpsMenu::firstId)]();
    };
    run ("Strum / Arp/Strum up 35ms");
    EXPECT_TRUE (roll.receipts.isEmpty()) << "one note selected: no chord, nothing strummed";
    // Actions read the selection when run, not when the menu was built, so the same menu now
    // strums two notes.
    roll.selection = { 0, 1 };
    run ("Strum / Arp/Strum up 35ms");
    EXPECT_NEAR (roll.notes()[1].start, 0.07, 1e-9);
    EXPECT_EQ (roll.receipts.joinIntoString ("|"), "strum 2 35 ms up");
    run ("Chord stamp (rides click + brush)/m7");
    EXPECT_EQ (roll.stampMode, 4);
    run ("Select same pitch (dbl-click)");
    // The pitch comes from note 0, which the menu was opened on. Note 1 was selected too and drops
    // out.
    EXPECT_EQ (roll.selection, (std::set<std::size_t> { 0 }));
    // The spine stamp needs chords on the ruler; the pocket needs grooves.
    bool spineEnabled = true;
    // `true` makes the iterator enter submenus. The flag starts as true, so a missing spine item
    // fails the check as well.
    for (juce::PopupMenu::MenuItemIterator i (ops.menu, true); i.next();)
        if (i.getItem().text.startsWith ("spine"))
            spineEnabled = i.getItem().isEnabled;
    EXPECT_FALSE (spineEnabled);
    roll.fillPocketMenu = [] (juce::PopupMenu&) {};
    auto empty = roll.buildOpsMenu (-1);
    for (juce::PopupMenu::MenuItemIterator i (empty.menu); i.next();)
    {
        EXPECT_FALSE (i.getItem().text.startsWith ("Show the pocket")) << "a provider with no grooves offers no pocket";
        EXPECT_FALSE (i.getItem().text.startsWith ("Select same pitch")) << "no note under the pointer";
    }
    roll.pocketName = "swing";
    // One item from the provider is enough for the pocket entry to appear, with the current
    // pocket's name in brackets.
    roll.fillPocketMenu = [] (juce::PopupMenu& m) { m.addItem (1, "Off"); };
    auto withPocket = roll.buildOpsMenu (-1);
    bool pocket = false;
    for (juce::PopupMenu::MenuItemIterator i (withPocket.menu); i.next();)
        pocket = pocket || i.getItem().text == "Show the pocket (swing)";
    EXPECT_TRUE (pocket);
}

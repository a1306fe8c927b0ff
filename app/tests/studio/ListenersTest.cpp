// The listener lists: delivery in the order of connection, a listener that
// drops itself or another during a broadcast, one connected meanwhile, a
// connection that ends before its list or after it; and what the song
// session and the selection tell for each way the song and the selection
// change (an edit, a KEEP, an open, an outside save adopted, undo, redo).
#include "StudioTestSupport.h"
#include "editing/EditContext.h"
#include "editing/TrackCommands.h"
#include "studio/Listeners.h"
#include "studio/StripLevels.h"

using namespace mivodaw;
using namespace mivodaw::studio;
using test::ScopedEnv;

namespace
{
struct Note
{
    int value = 0;
};

using List = Listeners<Note>;
} // namespace

TEST (ListenerList, DeliversInTheOrderOfConnectionAndStopsWithTheConnection)
{
    List list;
    std::vector<int> heard;
    auto a = list.add ([&] (const Note& n) { heard.push_back (10 + n.value); });
    auto b = list.add ([&] (const Note& n) { heard.push_back (20 + n.value); });
    auto c = list.add ([&] (const Note& n) { heard.push_back (30 + n.value); });
    list.broadcast ({ 1 });
    EXPECT_EQ (heard, (std::vector<int> { 11, 21, 31 }));

    b.disconnect();
    EXPECT_FALSE (b.connected());
    EXPECT_EQ (list.size(), 2u);
    heard.clear();
    list.broadcast ({ 2 });
    EXPECT_EQ (heard, (std::vector<int> { 12, 32 }));

    // A moved connection keeps the place; the one moved from holds none.
    Connection moved = std::move (a);
    EXPECT_FALSE (a.connected());
    EXPECT_TRUE (moved.connected());
    heard.clear();
    list.broadcast ({ 3 });
    EXPECT_EQ (heard, (std::vector<int> { 13, 33 }));
    // Moving over a connection drops the listener it held.
    moved = std::move (c);
    heard.clear();
    list.broadcast ({ 4 });
    EXPECT_EQ (heard, (std::vector<int> { 34 }));
}

TEST (ListenerList, ADropDuringABroadcastSkipsWhoHasNotSpokenAndLeavesTheRunningOneWhole)
{
    struct Case
    {
        const char* name;
        int dropper;                 // the listener that drops
        std::vector<int> dropped;    // whom it drops
        std::vector<int> first, next; // who hears the broadcast, and the one after
    };
    const Case cases[] {
        { "itself, first", 0, { 0 }, { 0, 1, 2 }, { 1, 2 } },
        { "itself, last", 2, { 2 }, { 0, 1, 2 }, { 0, 1 } },
        { "one not yet called", 0, { 2 }, { 0, 1 }, { 0, 1 } },
        { "one already called", 2, { 0 }, { 0, 1, 2 }, { 1, 2 } },
        { "itself and the next", 1, { 1, 2 }, { 0, 1 }, { 0 } },
        { "every one", 1, { 0, 1, 2 }, { 0, 1 }, {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        List list;
        std::vector<int> heard;
        std::vector<Connection> connections (3);
        for (int i = 0; i < 3; ++i)
            connections[(size_t) i] = list.add ([&, i, captured = std::make_shared<int> (i)] (const Note&)
            {
                heard.push_back (i);
                if (i == c.dropper)
                    for (int d : c.dropped)
                        connections[(size_t) d].disconnect();
                // What the listener holds is still there after it dropped itself.
                EXPECT_EQ (*captured, i);
            });
        list.broadcast ({});
        EXPECT_EQ (heard, c.first);
        heard.clear();
        list.broadcast ({});
        EXPECT_EQ (heard, c.next);
    }
}

TEST (ListenerList, OneConnectedDuringABroadcastHearsTheNextAndNestedBroadcastsStayInOrder)
{
    List list;
    std::vector<int> heard;
    Connection late;
    auto a = list.add ([&] (const Note& n)
    {
        heard.push_back (n.value);
        if (n.value == 1 && ! late.connected())
            late = list.add ([&] (const Note& m) { heard.push_back (100 + m.value); });
        if (n.value == 1)
            list.broadcast ({ 2 }); // a listener that changes what it heard of
    });
    auto b = list.add ([&] (const Note& n) { heard.push_back (10 + n.value); });
    list.broadcast ({ 1 });
    // The nested broadcast reaches the late one (it is connected by then); the outer walk does not.
    EXPECT_EQ (heard, (std::vector<int> { 1, 2, 12, 102, 11 }));
    heard.clear();
    list.broadcast ({ 3 });
    EXPECT_EQ (heard, (std::vector<int> { 3, 13, 103 }));
}

TEST (ListenerList, AConnectionEndsBeforeItsListOrAfterIt)
{
    int heard = 0;
    auto list = std::make_unique<List>();
    {
        auto gone = list->add ([&] (const Note&) { heard += 100; });
    }
    auto kept = list->add ([&] (const Note&) { ++heard; });
    list->broadcast ({});
    EXPECT_EQ (heard, 1);
    EXPECT_EQ (list->size(), 1u);

    list.reset();
    EXPECT_FALSE (kept.connected());
    kept.disconnect(); // nothing left to drop it from
}

//==============================================================================
namespace
{
using Kind = SongChange::Kind;

juce::String kindName (Kind k)
{
    switch (k)
    {
        case Kind::edited:   return "edited";
        case Kind::replaced: return "replaced";
        case Kind::restored: return "restored";
        case Kind::sections: return "sections";
        case Kind::history:  return "history";
        case Kind::otherSong: return "other song";
        case Kind::muteSolo: return "mute/solo";
    }
    return "?";
}

struct SongListenersFixture : ::testing::Test
{
    ScopedEnv nullAudio { "MIVODAW_NULL_AUDIO", "1" };
    ScopedEnv snapshotMode { "MIVODAW_SNAPSHOT", nullptr };
    juce::File root = test::makeProjectRoot();
    test::FakeClock clock;
    Studio studio { base::ProjectPaths { root } };
    SongSession& session = studio.songSession;
    Selection selection;
    juce::StringArray heard; // "<kind>[ <label>][ lanes]" for each notice
    std::vector<unsigned> selectionHeard;
    Connection songHeard = session.listen ([this] (const SongChange& c)
    {
        auto line = kindName (c.kind);
        if (c.label.isNotEmpty())
            line << " " << c.label;
        if (c.remakesLanes())
            line << " lanes";
        heard.add (line);
    });
    Connection blockHeard = selection.listen ([this] (const SelectionChange& c) { selectionHeard.push_back (c.parts); });

    SongListenersFixture() { session.selection = &selection; }

    juce::File songFile() const { return root.getChildFile ("songs/demo.json"); }

    void open()
    {
        ASSERT_TRUE (saveSong (test::smallSong (2), songFile()));
        ASSERT_TRUE (session.loadSong (songFile()));
        session.afterSongOpened();
    }

    void editTempo (double bpm)
    {
        auto s = session.song;
        s.bpm = bpm;
        session.commit (std::move (s), "tempo");
    }

    // The song file as another writer leaves it (the producer merging a take, another window saving).
    void writeOutside (double bpm)
    {
        auto s = session.song;
        s.bpm = bpm;
        ASSERT_TRUE (saveSong (s, songFile()));
        songFile().setLastModificationTime (juce::Time (session.songFileTime + 5000));
    }
};
} // namespace

// Each way the song changes, and what the session's listeners hear of it:
// an edit is edited (with its label), a song in place of another replaced
// (another song than before says so first), and an undo or redo replaced
// then restored once the selection followed.
TEST_F (SongListenersFixture, EachWayTheSongChangesIsToldAsEditedReplacedOrRestored)
{
    struct Case
    {
        const char* name;
        std::function<void()> change;
        juce::StringArray expected;
    };
    const std::vector<Case> cases {
        { "open", [&] { open(); }, { "history", "other song", "replaced lanes" } },
        { "open the same song again", [&] { open(); }, { "history", "replaced lanes" } },
        { "edit", [&] { editTempo (99.0); }, { "history", "edited tempo lanes" } },
        { "undo", [&] { session.undo(); }, { "replaced lanes", "history", "restored" } },
        { "redo", [&] { session.redo(); }, { "replaced lanes", "history", "restored" } },
        { "adopt from disk", [&]
          {
              writeOutside (101.0);
              EXPECT_EQ (session.checkOutsideChange (false, false), SongSession::OutsideChange::adopt);
          },
          { "history", "replaced lanes" } },
        { "KEEP", [&]
          {
              // The take on the stand, then the producer's word that it merged it into the file.
              studio.takes.hasPendingTake = true;
              studio.takes.takeSong = session.song;
              studio.takes.takeSong.bpm = 105.0;
              writeOutside (105.0);
              studio.agentHooks.takeMerged();
          },
          { "history", "replaced lanes" } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        heard.clear();
        c.change();
        EXPECT_EQ (heard, c.expected) << heard.joinIntoString (" | ");
    }
    EXPECT_DOUBLE_EQ (session.song.bpm, 105.0);
}

TEST_F (SongListenersFixture, EditsSayTheirLabelAndWhatTheLanesRedoAndTheBlockHearsOnlyItsOwn)
{
    open();
    using A = AfterEdit;
    struct Case
    {
        A::Lanes lanes;
        juce::String line;
        bool blockTold;
    };
    for (const auto& c : { Case { A::Lanes::rebuild, "edited nudge lanes", false }, Case { A::Lanes::selection, "edited nudge", true },
                           Case { A::Lanes::none, "edited nudge", false } })
    {
        heard.clear();
        selectionHeard.clear();
        session.pushUndo();
        session.song.tracks[0].notes[0].start += 0.25;
        ASSERT_TRUE (session.finishEdit ("nudge", { A::Save::none, A::Engine::none, c.lanes }));
        EXPECT_EQ (heard, juce::StringArray ("history", c.line));
        EXPECT_EQ (selectionHeard, c.blockTold ? std::vector<unsigned> { SelectionChange::block } : std::vector<unsigned> {});
    }

    // A fader's drag step: an edit made in place, no undo step, nothing for the lanes.
    heard.clear();
    ASSERT_TRUE (setTrackGain (session, studio.engine, 0, -3.0));
    ASSERT_TRUE (setTrackPan (session, studio.engine, 1, 0.25));
    EXPECT_EQ (heard, juce::StringArray ("edited gain", "edited pan"));
    EXPECT_FALSE (setTrackGain (session, studio.engine, 9, -3.0)) << "no such track";
    EXPECT_EQ (heard.size(), 2);

    // The sections' own notice, from the section commands.
    heard.clear();
    session.sectionsChanged();
    EXPECT_EQ (heard, juce::StringArray ({ "sections" }));

    // A refused edit tells the undo stacks and the block, never an edit.
    heard.clear();
    selectionHeard.clear();
    session.pushUndo();
    session.song.lengthBars = 1.0e9;
    EXPECT_FALSE (session.finishEdit ("stretch", {}));
    EXPECT_EQ (heard, juce::StringArray ({ "history", "history" }));
    EXPECT_EQ (selectionHeard, std::vector<unsigned> { SelectionChange::block });
}

// An undo finds the block again before the restored notice: a listener of
// restored sees the selection as it is after the undo.
TEST_F (SongListenersFixture, RestoredComesAfterTheBlockWasFoundAgain)
{
    open();
    selection.noteSelection[0] = { 0 };
    editTempo (90.0);
    juce::StringArray order;
    const auto songOrder = session.listen ([&] (const SongChange& c) { order.add (kindName (c.kind) + " " + juce::String ((int) selection.noteCount())); });
    const auto blockOrder = selection.listen ([&] (const SelectionChange&) { order.add ("block " + juce::String ((int) selection.noteCount())); });
    session.undo();
    EXPECT_EQ (order, juce::StringArray ({ "replaced 1", "block 1", "history 1", "restored 1" }));
}

// A listener that goes with its owner before the session: the session goes
// on telling the others, and a session gone first leaves the connection harmless.
TEST_F (SongListenersFixture, AListenerDestroyedBeforeTheSessionIsNotCalled)
{
    open();
    struct Panel
    {
        int* calls;
        Connection c;
        explicit Panel (SongSession& s, int& n) : calls (&n), c (s.listen ([this] (const SongChange&) { ++*calls; })) {}
    };
    int calls = 0;
    auto panel = std::make_unique<Panel> (session, calls);
    editTempo (92.0);
    EXPECT_EQ (calls, 2); // history, edited
    panel.reset();
    heard.clear();
    editTempo (93.0);
    EXPECT_EQ (calls, 2);
    EXPECT_EQ (heard.size(), 2);

    Connection outliving;
    {
        EngineLink engine { studio.takes };
        StatusLine line;
        SongSession other { engine, studio.takes, studio.paths, line };
        outliving = other.listen ([&] (const SongChange&) { ++calls; });
        EXPECT_TRUE (outliving.connected());
    }
    EXPECT_FALSE (outliving.connected());
}

// The selection's notice says what changed: adding a track from the rail
// picks and points it and shows the block's marks again, in one notice.
TEST_F (SongListenersFixture, TheSelectionSaysWhatChangedInOneNotice)
{
    open();
    BlockClipboard clip;
    editing::EditContext ctx { session, selection, clip };
    selectionHeard.clear();
    editing::addTrackFromRail (ctx, "SYNTHS", "supersaw", 0.0);
    ASSERT_EQ (selectionHeard.size(), 1u);
    const SelectionChange told { selectionHeard[0] };
    EXPECT_TRUE (told.has (SelectionChange::lanes));
    EXPECT_TRUE (told.has (SelectionChange::pointedTrack));
    EXPECT_TRUE (told.has (SelectionChange::block));
    EXPECT_EQ (selection.pointedTrack, 2);

    selectionHeard.clear();
    selection.changed ({});
    EXPECT_TRUE (selectionHeard.empty()) << "an empty notice is not sent";
}

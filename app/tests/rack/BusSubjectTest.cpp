// The rack kept on a return bus over the services alone (no window): it
// shows its bus's chain, with the meters on its bus's row, whatever deleting
// a bus, adding one, undoing and redoing that and adopting the song's file
// do to the bus list; once its bus is gone it shows the master and an open
// rack says so in one line. A track's rack beside it keeps its track.
#include "editing/RoutingEdits.h"
#include "rack/RackBindings.h"
#include "rack/RackDesk.h"
#include "../studio/BareStudioFixture.h"

namespace mivodaw::test
{
namespace
{
struct BusSubjectFixture : BareStudioFixture
{
    FxRackPanel rack { studio };
    rack::RackDesk desk { rack, studio };
    editing::EditContext edit { studio.songSession, studio.currentSelection };
    Song start;
    int opened = 0;

    BusSubjectFixture()
    {
        studio.songSession.selection = &studio.currentSelection;
        rack::bindRack (rack, studio, actions, studio.hookRegistry, {});
        // A lane's meter reads its own lane number, so the rack's meter says which row it follows.
        desk.bind (actions, { [] (int) {} });
        studio::readLaneMeters (
            studio.meterReaders, [this] { return (int) (song().tracks.size() + song().buses.size()); },
            [] (int lane) { return (float) lane; }, [this] { return (int) song().buses.size(); });

        // T0 .. T2 and the buses verb, delay and drive, each bus with a chain of its own length.
        auto s = smallSong (3);
        int n = 0;
        for (const char* id : { "verb", "delay", "drive" })
        {
            SongBus bus;
            bus.id = id;
            for (int k = 0; k <= n; ++k)
            {
                SongFx fx;
                fx.id = "fx_saturate";
                fx.type = "faustfx";
                bus.fx.push_back (fx);
            }
            s.buses.push_back (bus);
            ++n;
        }
        start = s;
    }

    // The song as it starts, opened afresh under a name of its own (the
    // session writes its edits into the file it opened).
    bool openStart()
    {
        const auto file = root.getChildFile ("songs/buses" + juce::String (++opened) + ".json");
        return saveSong (start, file) && studio.songSession.loadSong (file);
    }

    Song& song() { return studio.songSession.song; }

    juce::StringArray busOrder()
    {
        juce::StringArray ids;
        for (const auto& b : song().buses)
            ids.add (b.id);
        return ids;
    }

    // The label of what the rack shows, with what is wrong with it: its
    // modules and its meter must be of the chain its label names.
    juce::String shows()
    {
        const auto label = rack.targetLabel();
        const auto* chain = rack.pluginList();
        const std::vector<SongFx>* own = nullptr;
        int lane = -1;
        if (rack.kind == FxRackPanel::Kind::bus && juce::isPositiveAndBelow (rack.targetIndex, (int) song().buses.size()))
        {
            own = &song().buses[(size_t) rack.targetIndex].fx;
            lane = (int) song().tracks.size() + rack.targetIndex;
        }
        else if (rack.kind == FxRackPanel::Kind::track && juce::isPositiveAndBelow (rack.targetIndex, (int) song().tracks.size()))
        {
            own = &song().tracks[(size_t) rack.targetIndex].fx;
            lane = rack.targetIndex;
        }
        else if (rack.kind == FxRackPanel::Kind::master)
            own = &song().master;
        if (chain != own || own == nullptr || rack.modules.size() != (int) own->size())
            return label + " (modules of another chain)";
        if (lane >= 0 && rack.targetLevel && rack.targetLevel() != (float) lane)
            return label + " (meter on lane " + juce::String (rack.targetLevel()) + ")";
        return label;
    }

    bool saidGone() const
    {
        for (const auto& s : statuses)
            if (s.contains ("is gone"))
                return true;
        return false;
    }

    // The song's file written with its buses as `reorder` leaves them, then adopted.
    void adoptFile (const std::function<void (std::vector<SongBus>&)>& reorder)
    {
        auto changed = song();
        reorder (changed.buses);
        saveSong (changed, studio.songSession.songFile);
        studio.songSession.reloadSongFromDisk();
    }
};

struct BusStep
{
    const char* what;
    std::function<void (BusSubjectFixture&)> run;
    juce::StringArray buses; // the song's buses after it
};

const std::vector<BusStep> busSteps {
    { "the bus before it deleted", [] (BusSubjectFixture& f) { editing::deleteBus (f.edit, 0); }, { "delay", "drive" } },
    { "that delete undone: a bus back before it", [] (BusSubjectFixture& f) { f.studio.songSession.undo(); }, { "verb", "delay", "drive" } },
    { "the delete redone", [] (BusSubjectFixture& f) { f.studio.songSession.redo(); }, { "delay", "drive" } },
    { "undone again", [] (BusSubjectFixture& f) { f.studio.songSession.undo(); }, { "verb", "delay", "drive" } },
    { "a bus added after it", [] (BusSubjectFixture& f) { editing::addReturnBus (f.edit, "space"); }, { "verb", "delay", "drive", "space" } },
    { "the bus after it deleted", [] (BusSubjectFixture& f) { editing::deleteBus (f.edit, 2); }, { "verb", "delay", "space" } },
    { "the file adopted with its bus moved to the end",
      [] (BusSubjectFixture& f) { f.adoptFile ([] (std::vector<SongBus>& b) { std::rotate (b.begin() + 1, b.begin() + 2, b.end()); }); },
      { "verb", "space", "delay" } },
    { "the adoption undone", [] (BusSubjectFixture& f) { f.studio.songSession.undo(); }, { "verb", "delay", "space" } },
    { "the file adopted with its buses the other way round",
      [] (BusSubjectFixture& f) { f.adoptFile ([] (std::vector<SongBus>& b) { std::reverse (b.begin(), b.end()); }); },
      { "space", "delay", "verb" } },
    { "the first two buses deleted",
      [] (BusSubjectFixture& f)
      {
          editing::deleteBus (f.edit, 0);
          editing::deleteBus (f.edit, 1);
      },
      { "delay" } },
    { "both deletes undone", [] (BusSubjectFixture& f)
      {
          f.studio.songSession.undo();
          f.studio.songSession.undo();
      },
      { "space", "delay", "verb" } },
};
} // namespace

// The rack on the bus "delay", and the rack on track T1 beside it, through
// the same steps: each stays on its own chain with its pinned effect.
TEST_F (BusSubjectFixture, TheRackStaysOnItsBusAcrossDeletesAddsUndoAndAdoptedFiles)
{
    struct Subject
    {
        const char* what;
        int code; // as the mixer opens it: a track, -2 - b for bus b
        juce::String label;
    };
    for (const auto& subject : { Subject { "a bus's rack", -2 - 1, "bus:delay" }, Subject { "a track's rack", 1, "T1" } })
    {
        SCOPED_TRACE (subject.what);
        ASSERT_TRUE (openStart());
        ASSERT_EQ (busOrder(), (juce::StringArray { "verb", "delay", "drive" }));
        actions.openSelectedRackAction (subject.code);
        ASSERT_EQ (shows(), subject.label);
        rack.contextModule = 0; // an effect of its chain pinned for the agent
        statuses.clear();
        for (const auto& step : busSteps)
        {
            SCOPED_TRACE (step.what);
            step.run (*this);
            ASSERT_EQ (busOrder(), step.buses);
            EXPECT_EQ (shows(), subject.label);
            EXPECT_EQ (rack.contextModule, 0);
        }
        EXPECT_FALSE (saidGone()) << statuses.joinIntoString (" | ");
    }
}

// Its bus gone, the rack shows the master: an open rack says so once, a
// closed one and another song opened say nothing; a track's rack stays.
TEST_F (BusSubjectFixture, TheRackWhoseBusGoesShowsTheMasterWithOneLine)
{
    struct Case
    {
        const char* what;
        std::function<void (BusSubjectFixture&)> before; // before the rack opens
        int code;
        std::function<void (BusSubjectFixture&)> run;
        juce::String shows;
        juce::String line; // the last status line ("" none about the rack's bus)
    };
    const juce::String gone = "rack: bus:delay is gone - showing MASTER";
    const std::vector<Case> cases {
        { "its bus deleted", {}, -3, [] (BusSubjectFixture& f) { editing::deleteBus (f.edit, 1); }, "MASTER", gone },
        { "its bus's birth undone", [] (BusSubjectFixture& f) { editing::addReturnBus (f.edit, "space"); }, -2 - 3,
          [] (BusSubjectFixture& f) { f.studio.songSession.undo(); }, "MASTER", "rack: bus:space is gone - showing MASTER" },
        { "the file adopted without it", {}, -3,
          [] (BusSubjectFixture& f) { f.adoptFile ([] (std::vector<SongBus>& b) { b.erase (b.begin() + 1); }); }, "MASTER", gone },
        { "its bus deleted while the rack is closed", {}, -3,
          [] (BusSubjectFixture& f)
          {
              f.actions.closeRackAction();
              editing::deleteBus (f.edit, 1);
          },
          "MASTER", "" },
        { "another song without it opened", {}, -3,
          [] (BusSubjectFixture& f)
          {
              const auto other = f.root.getChildFile ("songs/other.json");
              saveSong (smallSong (2), other);
              ASSERT_TRUE (f.studio.songSession.loadSong (other));
          },
          "MASTER", "" },
        { "a bus deleted under a track's rack", {}, 1, [] (BusSubjectFixture& f) { editing::deleteBus (f.edit, 1); }, "T1", "" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ASSERT_TRUE (openStart());
        if (c.before)
            c.before (*this);
        actions.openSelectedRackAction (c.code);
        ASSERT_NE (rack.kind, FxRackPanel::Kind::master);
        statuses.clear();
        c.run (*this);
        EXPECT_EQ (shows(), c.shows);
        if (c.line.isNotEmpty())
        {
            EXPECT_EQ (lastStatus(), c.line);
            EXPECT_EQ (statuses.indexOf (c.line), statuses.size() - 1) << "said once";
        }
        else
            EXPECT_FALSE (saidGone()) << statuses.joinIntoString (" | ");
    }
}
} // namespace mivodaw::test

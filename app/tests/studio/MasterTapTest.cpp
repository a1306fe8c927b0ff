// The studio's read-only view of the ears tap on the master chain, over the
// services alone (no window): without an edit nothing is found and the room
// log's save says so; with a song open the tap is found, its ring is read and
// the meters' reader copies from it; a rebuilt edit or a tap taken off the
// chain is let go on the very next step, not only at the once-a-second look.
#include "../live/LiveTestSupport.h"
#include "../studio/BareStudioFixture.h"
#include "ears/EarsBindings.h"
#include "live/LiveDesk.h"
#include "plugins/ears/EarsTapPlugin.h"
#include "song/SongFile.h"

namespace mivodaw::test
{
namespace
{
struct MasterTapFixture : BareStudioFixture
{
    JamStrip strip;
    live::JamNotes notes;
    live::JamSession jam { studio, root, strip, notes };
    live::RoomLog roomLog;

    MasterTapFixture()
    {
        ears::bindMasterSamples (studio);
        live::bindJamSession (jam, roomLog, studio, actions, root, nullptr);
    }

    ~MasterTapFixture() override { drainPosted(); }

    void openSong()
    {
        studio.engine.createEngine (studio.paths, true);
        const auto f = root.getChildFile ("songs/tap.json");
        saveSong (smallSong (2), f);
        ASSERT_TRUE (studio.songSession.loadSong (f));
        studio.songSession.afterSongOpened();
    }

    EarsTapPlugin* onChain() { return dynamic_cast<EarsTapPlugin*> (studio.masterTap().find()); }
};
} // namespace

TEST_F (MasterTapFixture, WithoutAnEditNothingIsReadAndTheRoomLogSaysSo)
{
    auto& tap = studio.masterTap();
    EXPECT_EQ (tap.find(), nullptr);
    EXPECT_EQ (tap.held (30), nullptr);
    MasterTapRing ring;
    EXPECT_FALSE (tap.heldRing (1, ring));
    EXPECT_FALSE (tap.ringNow (ring));
    MasterTap::Room room;
    EXPECT_FALSE (tap.room (room));
    EXPECT_FALSE (tap.requestDump (root.getChildFile ("x.wav"), 1.0));
    float left[4] {}, right[4] {};
    EXPECT_EQ (studio.meters().master (left, right, 4), 0);

    roomLog.save();
    EXPECT_EQ (lastStatus(), "no master tap yet - open a song first");
}

TEST_F (MasterTapFixture, AnOpenSongsTapIsReadThroughTheView)
{
    openSong();
    auto* ears = onChain();
    ASSERT_NE (ears, nullptr) << "the master chain carries the ears tap";
    auto& tap = studio.masterTap();
    EXPECT_EQ (tap.held (30), ears);

    MasterTapRing ring;
    // The device's thread may write a block while the ring is read: the
    // index read lies between the write head before and after, on the ring.
    const int before = ears->getTap().writeHead.load();
    ASSERT_TRUE (tap.heldRing (1, ring));
    const int after = ears->getTap().writeHead.load();
    EXPECT_EQ (ring.ring, ears->getTap().ringData.data());
    ASSERT_EQ (ring.size, (int) ears->getTap().ringData.size());
    ASSERT_GT (ring.size, 0);
    const auto onRing = [&ring] (int from, int to) { return ((to - from) % ring.size + ring.size) % ring.size; };
    EXPECT_LE (onRing (before, ring.writeIndex), onRing (before, after)) << before << " " << ring.writeIndex << " " << after;
    EXPECT_EQ (ring.prepared, ears->isPrepared());
    ASSERT_TRUE (tap.ringNow (ring));
    EXPECT_EQ (ring.ring, ears->getTap().ringData.data());

    // The meters read the ring's newest frames.
    float left[4] { 1, 1, 1, 1 }, right[4] { 1, 1, 1, 1 };
    EXPECT_EQ (studio.meters().master (left, right, 4), 4);
    EXPECT_FLOAT_EQ (left[3], ears->getTap().ringData[(size_t) ((ring.writeIndex - 2 + ring.size) % ring.size)]);

    // Nothing played yet: the room log's save finds the tap and says it is empty.
    MasterTap::Room room;
    ASSERT_TRUE (tap.room (room));
    EXPECT_EQ (room.valid, 0);
    roomLog.save();
    EXPECT_EQ (lastStatus(), "the room log is empty - play something first (it keeps the last minute)");
}

TEST_F (MasterTapFixture, TheHeldTapIsTheOneOnTheMasterChain)
{
    openSong();
    auto& tap = studio.masterTap();
    ASSERT_NE (onChain(), nullptr);
    struct Case
    {
        const char* name;
        std::function<void()> change;
    } cases[] = {
        { "edit rebuilt", [&] { studio.engine.rebuildEngine (studio.songSession.song); } },
        { "tap taken off the chain", [&] { studio.engine.getEdit()->getMasterPluginList().removePlugin (onChain()); } },
    };
    for (auto& c : cases)
    {
        tap.held (30); // looked for afresh
        const auto* before = tap.held (1);
        EXPECT_EQ (before, onChain()) << c.name << ": held as found";
        c.change();
        EXPECT_EQ (tap.held (1), onChain()) << c.name;
    }
    EXPECT_EQ (tap.held (1), nullptr) << "no tap on the chain, none held";
    MasterTapRing ring;
    EXPECT_FALSE (tap.heldRing (1, ring));
}
} // namespace mivodaw::test

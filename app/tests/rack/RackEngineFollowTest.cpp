// The rack and the inspector follow the engine over the services alone (no
// window): before a delta or a rebuild the inspector lets go of the plug-ins
// it reads, after one the rack's modules are made again from its chain as it
// stands; once they leave, an engine change reaches neither.
#include "rack/RackEngineFollow.h"
#include "../studio/BareStudioFixture.h"

namespace mivodaw::test
{
namespace
{
struct RackEngineFollowFixture : BareStudioFixture
{
    FxRackPanel rack { studio };
    InspectorPanel inspector { studio };
    rack::RackEngineFollow follows { rack, inspector, studio.engine };
    Song shown = smallSong (1); // the chain the rack is pointed at

    RackEngineFollowFixture()
    {
        studio.songSession.song = smallSong (2);
        studio.engine.createEngine (studio.paths, true);
        studio.engine.rebuildEngine (studio.songSession.song);
        rack.song = &shown;
        rack.kind = FxRackPanel::Kind::master;
        rack.targetIndex = 0;
    }

    void chainOf (int n)
    {
        shown.master.clear();
        for (int i = 0; i < n; ++i)
        {
            SongFx fx;
            fx.id = "fx" + juce::String (i);
            shown.master.push_back (fx);
        }
    }
    // A note moved: a delta that keeps every plug-in.
    bool delta()
    {
        auto& song = studio.songSession.song;
        song.tracks[0].notes[0].pitch += 1;
        return studio.engine.applySongDelta (song, false);
    }
    void rebuild() { studio.engine.rebuildEngine (studio.songSession.song); }
};
} // namespace

TEST_F (RackEngineFollowFixture, EachEngineChangeRemakesTheRackAfterTheInspectorLetsGo)
{
    follows.follow();
    struct Case
    {
        const char* what;
        int chain;
        bool byDelta;
    } cases[] = { { "a rebuild", 2, false }, { "a delta", 3, true }, { "another rebuild", 1, false } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        chainOf (c.chain);
        inspector.cachedTrack = 1;
        inspector.refreshTicks = 0;
        if (c.byDelta)
            ASSERT_TRUE (delta());
        else
            rebuild();
        EXPECT_EQ (rack.modules.size(), c.chain);
        EXPECT_EQ (inspector.cachedTrack, -1);
        EXPECT_EQ (inspector.refreshTicks, 999) << "the inspector reads its parameters afresh";
    }
}

TEST_F (RackEngineFollowFixture, OnceItLeavesAnEngineChangeReachesNeither)
{
    follows.follow();
    chainOf (2);
    rebuild();
    ASSERT_EQ (rack.modules.size(), 2);
    follows.leave();
    chainOf (4);
    inspector.cachedTrack = 1;
    rebuild();
    ASSERT_TRUE (delta());
    EXPECT_EQ (rack.modules.size(), 2);
    EXPECT_EQ (inspector.cachedTrack, 1);
}
} // namespace mivodaw::test

// The mixer's desks follow the song's mute and solo themselves, over a bare
// studio (no window): once bound, a lane family's M and S (the lane stack,
// bound by its own binding, sets the song and tells the session) redraw both
// desks; another notice does not, and a desk whose connection is dropped
// stops following.
#include "lanes/LaneStack.h"
#include "lanes/LanesBindings.h"
#include "lanes/LiveGrid.h"
#include "mixer/MixerBindings.h"
#include "song/SongFile.h"
#include "../studio/BareStudioFixture.h"

namespace mivodaw::test
{
namespace
{
// Counts the repaints asked of the component it is cached on.
struct RepaintCounter : juce::CachedComponentImage
{
    int& count;
    explicit RepaintCounter (int& c) : count (c) {}
    void paint (juce::Graphics&) override {}
    bool invalidateAll() override { ++count; return false; }
    bool invalidate (const juce::Rectangle<int>&) override { ++count; return false; }
    void releaseResources() override {}
};

struct MixerFollowsFixture : BareStudioFixture
{
    juce::Component window;
    lanes::LaneStack stack { studio, actions, window };
    studio::Connection lanesFollowing = stack.followSong ({});
    LiveGrid grid { studio };
    MixerPanel page { studio, false }, dock { studio, true };
    int pageRepaints = 0, dockRepaints = 0;

    MixerFollowsFixture()
    {
        studio.engine.createEngine (studio.paths, true);
        window.setBounds (0, 0, 1200, 600);
        auto s = familySong();
        const auto file = root.getChildFile ("songs/families.json");
        EXPECT_TRUE (saveSong (s, file));
        EXPECT_TRUE (studio.songSession.loadSong (file));
        studio.songSession.afterSongOpened();

        lanes::bindLaneStack (stack, grid, studio, actions);
        mixer::bindMixer (page, dock, studio, actions, studio.hookRegistry, {});
        for (auto* desk : { &page, &dock })
        {
            desk->setBounds (0, 0, 800, 300);
            desk->setVisible (true);
        }
        page.setCachedComponentImage (new RepaintCounter (pageRepaints));
        dock.setCachedComponentImage (new RepaintCounter (dockRepaints));
    }
    ~MixerFollowsFixture() override
    {
        for (auto* desk : { &page, &dock })
            desk->setCachedComponentImage (nullptr);
        if (auto* e = studio.engine.getEdit())
            e->getTransport().stop (false, false);
    }

    std::pair<int, int> repaintsAfter (const std::function<void()>& gesture)
    {
        pageRepaints = dockRepaints = 0;
        gesture();
        return { pageRepaints, dockRepaints };
    }
};
} // namespace

TEST_F (MixerFollowsFixture, BothDesksRedrawOnAFamilysMuteAndSoloAndNothingElse)
{
    ASSERT_GE (stack.familyHeaders.size(), 1);
    auto& kit = *stack.familyHeaders[0];
    const auto first = stack.laneFamilies[0].firstLane;

    EXPECT_EQ (repaintsAfter ([&] { kit.onMute (true); }), std::make_pair (1, 1)) << "the family's M";
    EXPECT_TRUE (studio.songSession.song.tracks[(size_t) first].muted);
    EXPECT_EQ (repaintsAfter ([&] { kit.onSolo (true); }), std::make_pair (1, 1)) << "the family's S";
    EXPECT_TRUE (studio.engine.soloedTracks.count (first));
    EXPECT_EQ (repaintsAfter ([&] { studio.songSession.sectionsChanged(); }), std::make_pair (0, 0)) << "another notice";

    for (auto* desk : { &page, &dock })
        desk->muteSoloFollow.disconnect();
    EXPECT_EQ (repaintsAfter ([&] { kit.onMute (false); }), std::make_pair (0, 0)) << "no connection, no following";
    EXPECT_FALSE (studio.songSession.song.tracks[(size_t) first].muted);
}
} // namespace mivodaw::test

// The rack bound over the services alone (no window): its close reaches the
// view, its knob edits the save countdown, the master check's outcome its
// card, and another song takes the old verdict off the card.
#include "../editing/EditingTestSupport.h"
#include "rack/RackBindings.h"

using namespace mivodaw;

namespace
{
struct RackBindingFixture : test::EditingFixture
{
    test::ScopedEnv nullAudio { "MIVODAW_NULL_AUDIO", "1" };
    studio::WindowActions actions { studio };
    FxRackPanel rack { studio };
    juce::StringArray traced;
    int relayouts = 0, repaints = 0;
    studio::Connection layoutHeard;

    RackBindingFixture()
    {
        actions.trace = [this] (const char* name) { traced.add (name); };
        layoutHeard = studio.viewState.layout.listen ([this] (bool repaintToo)
        {
            ++relayouts;
            repaints += repaintToo ? 1 : 0;
        });
        rack::bindRack (rack, studio, actions, studio.hookRegistry, {});
    }
};
} // namespace

TEST_F (RackBindingFixture, ItsHooksReachTheViewTheSaveAndTheMasterCard)
{
    open (test::smallSong (2));
    EXPECT_EQ (rack.song, &session.song);
    for (const auto& b : studio.hookRegistry.bindings())
        EXPECT_TRUE (b.hook.startsWith ("rack.")) << b.hook;
    EXPECT_EQ (studio.hookRegistry.bindings().size(), 12u);

    // The close cross: the view loses the rack, the pinned effect goes, the window lays itself out.
    studio.viewState.setPanel (studio::Panel::fxRack, true);
    rack.contextModule = 1;
    int viewChanges = 0;
    auto heard = studio.viewState.listen ([&] (const studio::ViewChange& c) { viewChanges += c.has (studio::ViewChange::panels) ? 1 : 0; });
    rack.onClose();
    EXPECT_FALSE (studio.viewState.fxRackOpen);
    EXPECT_EQ (viewChanges, 1);
    EXPECT_EQ (rack.contextModule, -1);
    EXPECT_EQ (relayouts, 1);
    EXPECT_EQ (repaints, 1);
    EXPECT_TRUE (traced.contains ("closeRackAction"));

    // A knob or bypass edit arms the save.
    session.saveCountdown = 0;
    rack.onSongChanged();
    EXPECT_EQ (session.saveCountdown, 30);

    // The master check's verdict lands on the card; another song takes it off.
    actions.masterView.running (true, false);
    EXPECT_TRUE (rack.masterCheckRunning);
    auto report = juce::JSON::parse (R"({"lufs": -9.5})");
    actions.masterView.report (report);
    EXPECT_EQ (rack.masterReport, report);
    const auto other = root.getChildFile ("songs/other.json");
    ASSERT_TRUE (saveSong (test::smallSong (1), other));
    ASSERT_TRUE (session.loadSong (other));
    EXPECT_TRUE (rack.masterReport.isVoid());
}

// A slot's face opens where the rack's chain is: without face windows the
// slot opens nothing; with them, a track outside the song opens none and
// the face windows say so.
TEST_F (RackBindingFixture, ASlotsFaceOpensOnTheRacksOwnChain)
{
    open (test::smallSong (2));
    theme::DeviceDeck deck;
    factory::FaceWindows faces { studio, deck };
    juce::StringArray said;
    faces.setStatus = [&said] (const juce::String& s) { said.add (s); };
    actions.openRackFaceAction (0);
    EXPECT_TRUE (said.isEmpty());

    rack::bindRack (rack, studio, actions, studio.hookRegistry, { &faces });
    rack.kind = FxRackPanel::Kind::track;
    rack.targetIndex = 7; // no such track
    actions.openRackFaceAction (0);
    EXPECT_EQ (said, juce::StringArray { "no plugin there to open" });
    EXPECT_FALSE (faces.isOpen());
}

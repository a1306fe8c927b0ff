// The live desk's own Settings items and their captions over the services
// alone (no window).
#include "live/LiveDesk.h"
#include "song/SongFile.h"
#include "../studio/BareStudioFixture.h"

namespace mivodaw::test
{
TEST (LiveMenus, CaptionsFollowTheStateTheyName)
{
    EXPECT_EQ (live::linkCaption (true, true, 2), "Ableton Link (session sync)  -  2 peer(s)");
    EXPECT_EQ (live::linkCaption (true, false, 0), "Ableton Link (session sync)");
    EXPECT_EQ (live::linkCaption (false, true, 3), "Ableton Link (session sync)");
    EXPECT_EQ (live::midiBindingsCaption (4), "MIDI Bindings (4)");
}

// The live desk's Settings items over the services alone: the bindings'
// caption counts the song's mappings as they are now, a box without MIDI
// outputs says so in the clock sub-menu, and the Link item (never switched
// on here) is unticked with its plain caption.
TEST_F (BareStudioFixture, TheLiveDesksSettingsItemsFollowTheSongAndTheDevices)
{
    juce::Component window;
    live::LivePlay play { studio, window };
    auto& table = studio.commandTable;
    studio::addDefaultMenus (table);
    int repaints = 0;
    live::registerSyncMenus (table, play, studio, [&repaints] { ++repaints; });

    auto s = smallSong (2);
    s.midiMap = { { 10, "T0", "pan" }, { 11, "T1", "gain" } };
    const auto f = root.getChildFile ("songs/sync.json");
    ASSERT_TRUE (saveSong (s, f));
    ASSERT_TRUE (studio.songSession.loadSong (f));

    const auto* bindings = table.findMenuEntry ("settings.midiBindings");
    ASSERT_NE (bindings, nullptr);
    EXPECT_EQ (table.captionOf (*bindings), "MIDI Bindings (2)");
    auto edited = studio.songSession.song;
    edited.midiMap.pop_back();
    studio.commit (edited, "unbind");
    EXPECT_EQ (table.captionOf (*bindings), "MIDI Bindings (1)");

    const auto clocks = table.listFor ("clockOutputs");
    ASSERT_EQ (clocks.size(), 1u);
    EXPECT_EQ (clocks[0].caption, "(no MIDI outputs on this box)");
    EXPECT_FALSE (clocks[0].enabled);

    const auto* link = table.findMenuEntry ("settings.link");
    ASSERT_NE (link, nullptr);
    EXPECT_FALSE (table.menuEntryTicked (*link));
    EXPECT_EQ (table.captionOf (*link), "Ableton Link (session sync)");
    EXPECT_EQ (repaints, 0);
}
} // namespace mivodaw::test

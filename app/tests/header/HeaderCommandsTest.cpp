// The header's items in the command table over a bare studio (no window):
// each runs its button's own work (a toggle flips its button and its click
// runs), is ticked while its button is on, and the sounds rail's caption is
// the one handed in; the transport's and the save's commands reach the
// engine and the song's file.
#include "header/HeaderBar.h"
#include "../studio/BareStudioFixture.h"

namespace mivodaw::test
{
TEST_F (BareStudioFixture, TheHeadersItemsRunTheirButtonsWork)
{
    juce::Component window;
    header::HeaderLayout seats;
    header::HeaderBar bar { studio, actions, window, seats };
    auto& table = studio.commandTable;
    studio::addDefaultMenus (table);
    bar.registerCommands (table, [] { return juce::String ("Sounds Rail (12 sounds)"); });

    const auto entry = [&] (const char* id) -> const studio::MenuEntry&
    {
        for (const auto& e : table.allMenuEntries())
            if (e.id == id)
                return e;
        ADD_FAILURE() << id << " is not in the menus";
        return table.allMenuEntries().front();
    };

    struct Case
    {
        const char* id;
        juce::Button& button;
    };
    const Case toggles[] = { { "view.filesRail", bar.libraryButton }, { "view.soundsRail", bar.presetRailButton },
                             { "view.agentDock", bar.agentButton } };
    for (const auto& c : toggles)
    {
        SCOPED_TRACE (c.id);
        int clicks = 0;
        c.button.setClickingTogglesState (true);
        c.button.onClick = [&] { ++clicks; };
        const bool was = c.button.getToggleState(); // the agent dock starts shown
        EXPECT_EQ (table.menuEntryTicked (entry (c.id)), was);
        table.menuEntryAction (entry (c.id))();
        EXPECT_EQ (c.button.getToggleState(), ! was);
        EXPECT_EQ (clicks, 1);
        EXPECT_EQ (table.menuEntryTicked (entry (c.id)), ! was);
        table.menuEntryAction (entry (c.id))();
        EXPECT_EQ (c.button.getToggleState(), was);
        EXPECT_EQ (clicks, 2);
        c.button.onClick = nullptr;
    }
    EXPECT_EQ (table.captionOf (entry ("view.soundsRail")), "Sounds Rail (12 sounds)");

    // The loop: the key flips the Loop button with its notice; the menu's item is ticked with it.
    int loopChanges = 0;
    bar.loopButton.onStateChange = nullptr;
    bar.loopButton.onClick = [&] { ++loopChanges; };
    ASSERT_TRUE (table.run ("transport.loop"));
    EXPECT_TRUE (bar.loopButton.getToggleState());
    EXPECT_TRUE (table.menuEntryTicked (entry ("edit.loopPlayback")));
    EXPECT_EQ (loopChanges, 1);

    // A new song: the button's own click.
    int newSongs = 0;
    bar.newSongButton.onClick = [&] { ++newSongs; };
    table.menuEntryAction (entry ("file.newSong"))();
    EXPECT_EQ (newSongs, 1);
}

// Play and Stop from the command table move the engine's transport and the
// Play button's text; ctrl+S writes the song on show to its file and says
// so with the song's name.
TEST_F (BareStudioFixture, TheTransportAndSaveCommandsReachTheEngineAndTheSongsFile)
{
    openDemoSong (smallSong (2));
    juce::Component window;
    header::HeaderLayout seats;
    header::HeaderBar bar { studio, actions, window, seats };
    bar.bindTransport();
    auto& table = studio.commandTable;

    ASSERT_TRUE (table.run ("transport.play"));
    EXPECT_TRUE (studio.engine.isPlaying());
    EXPECT_EQ (bar.playButton.getButtonText(), "Stop");
    ASSERT_TRUE (table.run ("transport.stop"));
    EXPECT_FALSE (studio.engine.isPlaying());
    EXPECT_EQ (bar.playButton.getButtonText(), "Play");

    auto& session = studio.songSession;
    session.song.bpm = 97.0; // an edit the save countdown has not written yet
    ASSERT_TRUE (table.run ("file.save"));
    EXPECT_EQ (lastStatus(), "saved demo");
    Song written;
    ASSERT_TRUE (loadSong (session.songFile, written));
    EXPECT_EQ (written.bpm, 97.0);
}
} // namespace mivodaw::test

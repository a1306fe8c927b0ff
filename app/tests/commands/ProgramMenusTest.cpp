// The program's own menu items bound over a bare studio (no window): each
// command run through the table reaches its setting and says so on the
// status line or in the log; the metronome's choice reaches the engine's
// settings and ui.json; the lists the menus open are provided, and a pick in
// the songs' list opens that song.
#include "commands/ProgramMenus.h"
#include "../studio/BareStudioFixture.h"
#include "base/ActivitySink.h"
#include "base/UiSettings.h"
#include "song/SongFile.h"
#include "theme/Palette.h"

namespace mivodaw::test
{
TEST_F (BareStudioFixture, TheProgramsOwnItemsRegisterThemselvesAndReachTheirSettings)
{
    auto& table = studio.commandTable;
    studio::addDefaultMenus (table);
    juce::Component window;
    int kept = 0;
    commands::ProgramMenus settings { studio, actions };
    settings.registerMenus (window, [&] (juce::Component&) { ++kept; });
    settings.registerKeys (window);
    settings.registerFileItems (studio.paths);

    const auto provided = [&] (const char* name) { return table.listFor (name).size(); };
    const auto runMenuItem = [&] (const char* id)
    {
        for (const auto& entry : table.allMenuEntries())
            if (entry.id == id)
                if (auto action = table.menuEntryAction (entry))
                {
                    action();
                    return true;
                }
        return false;
    };
    EXPECT_GT (provided ("uiScale"), 0u);
    EXPECT_GT (provided ("bufferSizes"), 0u);
    EXPECT_GT (provided ("midiInputs"), 0u); // "(no MIDI inputs found)" at least
    EXPECT_TRUE (actions.clickMenu);

    // The scale's keys: each says the scale it set; the reset comes back to 100 %.
    const struct
    {
        const char* id;
        const char* status;
    } keys[] = { { "view.uiScaleUp", "UI scale 110%" }, { "view.uiScaleDown", "UI scale 100%" }, { "view.uiScaleUp", "UI scale 110%" },
                 { "view.uiScaleReset", "UI scale 100%" } };
    for (const auto& k : keys)
    {
        SCOPED_TRACE (k.id);
        ASSERT_TRUE (table.run (k.id));
        EXPECT_TRUE (lastStatus().startsWith (k.status)) << lastStatus();
    }
    EXPECT_NEAR (settings.uiScale, 1.0, 1e-9);

    // The colour-safe switch flips the palette and logs it; again, back.
    const bool safeBefore = theme::colourSafe;
    activitySink().clearRecorded();
    ASSERT_TRUE (table.run ("settings.colourSafe"));
    EXPECT_NE (theme::colourSafe, safeBefore);
    EXPECT_EQ (activitySink().recordedTexts().size(), 1);
    ASSERT_TRUE (table.run ("settings.colourSafe"));
    EXPECT_EQ (theme::colourSafe, safeBefore);

    // Without an engine there is no device to set up: said, no dialog kept.
    ASSERT_TRUE (runMenuItem ("settings.audioMidi"));
    EXPECT_EQ (lastStatus(), "no audio device to set up");
    EXPECT_EQ (kept, 0);

    // The metronome's count-in: the setting, ui.json, the line.
    settings.clickPick ({ commands::ClickPick::countIn, 3, 0.0f, "2 beats" });
    EXPECT_EQ (studio.engine.click.countIn, 3);
    EXPECT_EQ (getUiSetting ("clickCountIn"), "3");
    EXPECT_EQ (lastStatus(), "record counts in 2 beats of click first");

    // The songs' list: every song, the open one ticked; a pick opens it.
    ASSERT_TRUE (saveSong (smallSong (1), root.getChildFile ("songs/alpha.json")));
    ASSERT_TRUE (saveSong (smallSong (2), root.getChildFile ("songs/beta.json")));
    ASSERT_TRUE (studio.songSession.loadSong (root.getChildFile ("songs/alpha.json")));
    auto songs = table.listFor ("songs");
    juce::StringArray captions, ticked;
    for (const auto& line : songs)
    {
        captions.add (line.caption);
        if (line.ticked)
            ticked.add (line.caption);
    }
    EXPECT_TRUE (captions.contains ("alpha") && captions.contains ("beta")) << captions.joinIntoString (",");
    EXPECT_EQ (ticked, juce::StringArray ({ "alpha" }));
    for (auto& line : songs)
        if (line.caption == "beta" && line.action)
            line.action();
    EXPECT_EQ (studio.songSession.songName, "beta");
    EXPECT_EQ (studio.songSession.song.tracks.size(), 2u);

    // No crash log yet: its item is not offered.
    for (const auto& entry : table.allMenuEntries())
        if (entry.id == "settings.crashLog")
        {
            EXPECT_FALSE (table.menuEntryEnabled (entry));
        }
}
} // namespace mivodaw::test

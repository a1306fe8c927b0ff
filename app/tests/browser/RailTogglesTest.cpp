// The header's rail toggles over the services alone (no window): Files on and
// Sounds off at the start; each click flips its own toggle, Sounds switched
// on puts Files off and loads the preset library, Files reads the library
// rail again, and every click lays the window out; the Sounds rail brought
// up from elsewhere is its toggle clicked, once; a track's "browse presets"
// item points the track when the song holds it; the row a press selects on
// the library rail rides every ask while the rail shows.
#include "browser/RailToggles.h"
#include "../studio/BareStudioFixture.h"

namespace mivodaw::test
{
TEST_F (BareStudioFixture, TheRailTogglesKeepOneRailAndAskForItsList)
{
    juce::TextButton files, sounds;
    int railReads = 0, soundsReads = 0, layouts = 0;
    actions.refreshRail = [&railReads] { ++railReads; };
    actions.loadPresetLibrary = [&soundsReads] { ++soundsReads; };
    const auto layoutHeard = studio.viewState.layout.listen ([&layouts] (bool) { ++layouts; });
    browser::bindRailToggles (files, sounds, "sounds: 12 presets", studio, actions);
    EXPECT_TRUE (files.getToggleState());
    EXPECT_FALSE (sounds.getToggleState());
    EXPECT_EQ (sounds.getTooltip(), "sounds: 12 presets");

    struct Click
    {
        juce::Button* button;
        bool filesOn, soundsOn;
        int railReads, soundsReads;
    };
    const std::vector<Click> clicks { { &sounds, false, true, 0, 1 },  // Sounds on: Files off, the presets read
                                      { &sounds, false, false, 0, 1 }, // Sounds off: Files stays off
                                      { &files, true, false, 1, 1 },   // Files on: its rail read again
                                      { &sounds, false, true, 1, 2 } };
    for (size_t i = 0; i < clicks.size(); ++i)
    {
        const auto& c = clicks[i];
        c.button->triggerClick();
        for (int turns = 0; turns < 200 && layouts <= (int) i; ++turns)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        EXPECT_EQ (layouts, (int) i + 1) << i;
        EXPECT_EQ (files.getToggleState(), c.filesOn) << i;
        EXPECT_EQ (sounds.getToggleState(), c.soundsOn) << i;
        EXPECT_EQ (railReads, c.railReads) << i;
        EXPECT_EQ (soundsReads, c.soundsReads) << i;
    }
}

TEST_F (BareStudioFixture, TheSoundsRailBroughtUpIsItsToggleClickedOnce)
{
    juce::TextButton files, sounds;
    int soundsReads = 0, layouts = 0;
    actions.loadPresetLibrary = [&soundsReads] { ++soundsReads; };
    const auto layoutHeard = studio.viewState.layout.listen ([&layouts] (bool) { ++layouts; });
    browser::bindRailToggles (files, sounds, {}, studio, actions);
    for (int i = 0; i < 2; ++i) // the second time it is up already: nothing
    {
        browser::showSoundsRail (sounds);
        EXPECT_TRUE (sounds.getToggleState()) << i;
        EXPECT_FALSE (files.getToggleState()) << i;
        EXPECT_EQ (soundsReads, 1) << i;
        EXPECT_EQ (layouts, 1) << i;
    }
}

TEST_F (BareStudioFixture, ATracksBrowsePresetsPointsItWhenTheSongHoldsItThenShowsTheSounds)
{
    const auto file = root.getChildFile ("songs/demo.json");
    ASSERT_TRUE (saveSong (smallSong (3), file));
    ASSERT_TRUE (studio.songSession.loadSong (file));
    juce::TextButton files, sounds;
    int soundsReads = 0;
    actions.loadPresetLibrary = [&soundsReads] { ++soundsReads; };
    browser::bindRailToggles (files, sounds, {}, studio, actions);
    struct Case { int track; std::vector<int> pointed; int soundsReads; };
    const Case cases[] = {
        { 1, { 1 }, 1 },     // the Sounds rail comes up with the track pointed
        { 2, { 1, 2 }, 1 },  // up already: only pointed
        { 3, { 1, 2 }, 1 },  // past the song's tracks: nothing pointed
        { -1, { 1, 2 }, 1 },
    };
    std::vector<int> pointed;
    for (const auto& c : cases)
    {
        browser::browsePresets (sounds, studio, c.track, [&pointed] (int t) { pointed.push_back (t); });
        EXPECT_EQ (pointed, c.pointed) << c.track;
        EXPECT_TRUE (sounds.getToggleState()) << c.track;
        EXPECT_EQ (soundsReads, c.soundsReads) << c.track;
    }
}

TEST_F (BareStudioFixture, TheRowSelectedOnTheShownRailRidesEveryAsk)
{
    BrowserRail rail;
    browser::RailItem header, groove;
    header.section = "INSTRUMENTS";
    groove.section = "GROOVES";
    groove.name = "mpc60";
    rail.model.items = { header, groove };
    browser::addRailToAskContext (rail, studio.askContext);
    struct Case
    {
        const char* what;
        bool shown;
        int press; // the row pressed (-1: none)
        const char *section, *id;
    };
    const std::vector<Case> cases { { "nothing selected", true, -1, "", "" },
                                    { "a row pressed on the shown rail", true, 1, "GROOVES", "mpc60" },
                                    { "the rail hidden", false, -1, "", "" },
                                    { "the rail shown again", true, -1, "GROOVES", "mpc60" },
                                    { "the row pressed again (unselected)", true, 1, "", "" } };
    for (const auto& c : cases)
    {
        rail.setVisible (c.shown);
        if (c.press >= 0)
            rail.model.leftPress (c.press);
        const auto ui = studio.askContext.snapshot();
        EXPECT_EQ (ui.railSection, juce::String (c.section)) << c.what;
        EXPECT_EQ (ui.railId, juce::String (c.id)) << c.what;
    }
}
} // namespace mivodaw::test

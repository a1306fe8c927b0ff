// The browser rail and the Sounds rail bound over the services alone (no
// window): a project row picked says how to open it, a double-click opens
// another song, a missing one is refused on the status line; a preset chosen
// without a selected track says what to do, "apply as new" reaches the
// window's edit, and the Sounds rail reads its list only while it is on.
#include "browser/RailBindings.h"
#include "browser/BrowserRail.h"
#include "browser/PresetBrowser.h"
#include "song/SongFile.h"
#include "../studio/BareStudioFixture.h"

namespace mivodaw::test
{
namespace
{
struct RailBindingsFixture : BareStudioFixture
{
    BrowserRail rail;
    PresetBrowser sounds;
    juce::StringArray presetTracks;
    bool soundsOn = false;
    int soundsRead = 0;

    RailBindingsFixture()
    {
        auto& session = studio.songSession;
        session.song = smallSong (2);
        session.songFile = root.getChildFile ("songs/demo.json");
        session.songName = "demo";
        saveSong (session.song, session.songFile);
        auto other = smallSong (3);
        other.tracks[2].name = "Other Keys";
        saveSong (other, root.getChildFile ("songs/other.json"));

        actions.loadPresetLibrary = [this] { ++soundsRead; };
        browser::bindRails (rail, sounds, actions, studio.hookRegistry,
                            { [this] (const juce::String& plugin, const juce::String& preset) { presetTracks.add (plugin + "/" + preset); },
                              [this] { return soundsOn; } });
    }
};

PresetBrowser::Entry preset (const juce::String& plugin, const juce::String& name)
{
    PresetBrowser::Entry e;
    e.plugin = plugin;
    e.name = name;
    return e;
}
} // namespace

TEST_F (RailBindingsFixture, AProjectRowPickedHintsOpensOrIsRefused)
{
    ASSERT_TRUE (rail.itemHint != nullptr);
    EXPECT_EQ (rail.itemHint ("demo"), "double-click to open demo (already open)");
    EXPECT_EQ (rail.itemHint ("other"), "double-click to open other");

    browser::RailItem row;
    row.section = "PROJECTS";
    row.name = "other";
    ASSERT_TRUE (rail.onSelect != nullptr);
    rail.onSelect (row);
    EXPECT_EQ (lastStatus(), "double-click to open other");

    ASSERT_TRUE (rail.onItemDoubleClicked != nullptr);
    rail.onItemDoubleClicked ("PROJECTS", "missing");
    EXPECT_EQ (lastStatus(), "no such project: missing");
    EXPECT_EQ (studio.songSession.songName, "demo");
    rail.onItemDoubleClicked ("PROJECTS", "demo");
    EXPECT_EQ (lastStatus(), "demo is already open");

    rail.onItemDoubleClicked ("PROJECTS", "other");
    EXPECT_EQ (studio.songSession.songName, "other");
    ASSERT_EQ (studio.songSession.song.tracks.size(), 3u);
    EXPECT_EQ (studio.songSession.song.tracks[2].name, "Other Keys");
}

TEST_F (RailBindingsFixture, APresetReachesTheSelectedTrackANewTrackOrTheSoundsList)
{
    // Nothing selected: the preset goes nowhere and the status line says why.
    ASSERT_TRUE (sounds.onPresetChosen != nullptr);
    sounds.onPresetChosen (preset ("Synth", "Warm Pad"));
    EXPECT_EQ (lastStatus(), studio::WindowActions::selectTrackForSoundText);
    // The Sounds rail's own rail rows take the same door as the browser rail's.
    ASSERT_TRUE (sounds.onRailItemDoubleClicked != nullptr);
    sounds.onRailItemDoubleClicked ("PROJECTS", "missing");
    EXPECT_EQ (lastStatus(), "no such project: missing");

    ASSERT_TRUE (sounds.onApplyNew != nullptr);
    sounds.onApplyNew (preset ("Synth", "Warm Pad"));
    EXPECT_EQ (presetTracks, juce::StringArray { "Synth/Warm Pad" });

    ASSERT_TRUE (sounds.refresh != nullptr);
    sounds.refresh();
    EXPECT_EQ (soundsRead, 0) << "the Sounds rail is off";
    soundsOn = true;
    sounds.refresh();
    EXPECT_EQ (soundsRead, 1);
}

TEST_F (RailBindingsFixture, EveryRailHookIsListedAsTheBrowsersOwn)
{
    const juce::StringArray expected { "presets.onApplyNew", "presets.onAudition", "presets.onPresetChosen",
                                       "presets.onRailItemDoubleClicked", "presets.onRailItemToTracks", "presets.onUseSource",
                                       "presets.refresh", "rail.itemHint", "rail.onCrateToScene", "rail.onDescribe",
                                       "rail.onItemDoubleClicked", "rail.onItemToTracks", "rail.onSelect" };
    juce::StringArray bound;
    for (const auto& b : studio.hookRegistry.bindings())
    {
        SCOPED_TRACE (b.hook);
        EXPECT_EQ (b.folder, "browser");
        bound.add (b.hook);
    }
    bound.sort (false);
    EXPECT_EQ (bound, expected);
}
} // namespace mivodaw::test

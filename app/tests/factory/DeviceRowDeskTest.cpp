// The device row's desk over a bare studio (the null device, no window): the
// row takes the factory page's hooks and its own once attached, its clip knob
// writes the song as one undo step and saves it, its page cycle follows the
// pointed track, its fold is kept in ui.json and eased open by the pulse, and
// the status line says what it shows or why it cannot open; both panels
// mark the pots the open song's receipts name.
#include "factory/DeviceRowDesk.h"
#include "factory/FactoryBindings.h"
#include "base/UiSettings.h"
#include "../studio/BareStudioFixture.h"

namespace mivodaw::test
{
namespace
{
struct DeviceRowDeskFixture : BareStudioFixture
{
    FactoryPanel page { studio }, row { studio };
    factory::DeviceRowDesk desk { row, page, studio };
    juce::File songFile = root.getChildFile ("songs/row.json");
    int relayouts = 0, seated = 0;
    studio::Connection layoutHeard;
    bool squeezed = false;

    DeviceRowDeskFixture()
    {
        uiSettingsFile().deleteFile();
        auto s = smallSong (2);
        s.tracks[1].audioClips.resize (1);
        s.tracks[1].audioClips[0].file = "audio/loop.wav";
        saveSong (s, songFile);
        EXPECT_TRUE (studio.songSession.loadSong (songFile));
        factory::bindFactory (page, studio, actions, studio.hookRegistry, { studio.paths });
        layoutHeard = studio.viewState.layout.listen ([this] (bool) { ++relayouts; });
        desk.bind ({ [this] (juce::Component&) { ++seated; }, [this] { return squeezed; } });
    }
    ~DeviceRowDeskFixture() override { uiSettingsFile().deleteFile(); }

    Song songOnDisk() const
    {
        Song s;
        EXPECT_TRUE (loadSong (songFile, s));
        return s;
    }
};
} // namespace

TEST_F (DeviceRowDeskFixture, ItsClipKnobWritesTheSongAndItsPagesFollowThePointedTrack)
{
    desk.followLayout (false);
    desk.followLayout (false); // attached once
    EXPECT_TRUE (desk.hooked);
    EXPECT_EQ (seated, 1);
    EXPECT_TRUE (row.isDeviceRow);
    EXPECT_EQ (row.song, &studio.songSession.song);
    EXPECT_TRUE ((bool) row.setTrackParam) << "the page's hooks are the row's too";

    // A clip knob's drag: the undo step first, the field, then the save.
    row.beginEdit();
    row.setClipParam (1, 0, "gainDb", -6.0f);
    row.endEdit();
    EXPECT_EQ (studio.songSession.song.tracks[1].audioClips[0].gainDb, -6.0);
    EXPECT_EQ (songOnDisk().tracks[1].audioClips[0].gainDb, -6.0) << "saved at once";
    row.setClipParam (1, 3, "gainDb", -9.0f); // no such clip
    EXPECT_EQ (studio.songSession.song.tracks[1].audioClips[0].gainDb, -6.0);
    studio.songSession.undo();
    EXPECT_EQ (studio.songSession.song.tracks[1].audioClips[0].gainDb, 0.0);

    // The page cycle: the lane's devices, the master chain, the lane's clip
    // (skipped for a lane without one).
    struct Step
    {
        int pointed, page, kind, track;
    };
    for (const auto& s : std::vector<Step> { { 1, 1, 2, 0 }, { 1, 2, 3, 1 }, { 1, 0, 0, 1 }, { 0, 1, 2, 0 }, { 0, 0, 0, 0 } })
    {
        SCOPED_TRACE (juce::String (s.pointed) + " -> page " + juce::String (s.page));
        studio.currentSelection.pointedTrack = s.pointed;
        row.cycleRow();
        EXPECT_EQ (studio.viewState.deviceRowPage, s.page);
        EXPECT_EQ (row.rowKind, s.kind);
        EXPECT_EQ (row.rowTrack, s.track);
    }
}

// A layout pass that finds the row hidden (a rebuild of the lanes, a track
// moved under it) takes the new subject but cannot build it; once the row is
// shown again the pulse's follow builds it, so the row never shows the old
// lane's devices under the new lane's mark.
TEST_F (DeviceRowDeskFixture, ASubjectTakenWhileTheRowWasHiddenIsBuiltOnceItShows)
{
    struct Top : juce::Component
    {
        Top()
        {
            setBounds (0, 0, 900, 300);
            setVisible (true);
            addToDesktop (0);
        }
        ~Top() override { removeFromDesktop(); }
    } top;
    top.addAndMakeVisible (row);
    row.setBounds (0, 0, 900, 300);
    desk.followLayout (false);
    ASSERT_TRUE (desk.followPointedTrack());
    ASSERT_FALSE (row.units.empty());
    EXPECT_EQ (row.units[0].name, studio.songSession.song.tracks[0].name);

    row.setVisible (false);
    studio.currentSelection.pointedTrack = 1; // the pointed track went to another slot
    desk.followLayout (false);
    EXPECT_FALSE (desk.followPointedTrack()) << "hidden: nothing to build yet";

    row.setVisible (true);
    EXPECT_TRUE (desk.followPointedTrack());
    ASSERT_FALSE (row.units.empty());
    EXPECT_EQ (row.units[0].index, 1);
    EXPECT_EQ (row.units[0].name, studio.songSession.song.tracks[1].name);
    top.removeChildComponent (&row);
}

TEST_F (DeviceRowDeskFixture, ItsFoldIsKeptEasedOpenByThePulseAndSaidWhenThereIsNoRoom)
{
    setUiSetting ("deviceRowFolded", "1");
    desk.attach();
    EXPECT_TRUE (studio.viewState.deviceRowFolded) << "the fold read from ui.json";
    desk.followLayout (true);
    EXPECT_TRUE (row.rowFolded);

    // Opened with room: eased open over five ticks, each laid out again.
    desk.addReveal (studio.pulse);
    desk.addPanelPolls (studio.pulse);
    EXPECT_FALSE (page.ownClockRunning() || row.ownClockRunning()) << "the panels' polls ride the pulse";
    row.toggleFold();
    EXPECT_FALSE (studio.viewState.deviceRowFolded);
    EXPECT_EQ (getUiSetting ("deviceRowFolded"), "0");
    EXPECT_EQ (desk.reveal, 0.0f);
    EXPECT_EQ (relayouts, 1);
    for (int i = 0; i < 5; ++i)
        studio.pulse.tick();
    EXPECT_EQ (desk.reveal, 1.0f);
    EXPECT_EQ (relayouts, 6);
    studio.pulse.tick();
    EXPECT_EQ (relayouts, 6) << "open, it rests";

    // Folded, then asked open where the lanes keep their floor: it says why it stays folded.
    row.toggleFold();
    EXPECT_EQ (getUiSetting ("deviceRowFolded"), "1");
    squeezed = true;
    statuses.clear();
    row.toggleFold();
    EXPECT_EQ (lastStatus(), factory::DeviceRowDesk::needRoomText);

    // A lane's devices asked for: the lane's page, unfolded, said.
    squeezed = false;
    row.toggleFold();
    studio.viewState.deviceRowPage = 2;
    desk.showDevices (1);
    EXPECT_EQ (studio.viewState.deviceRowPage, 0);
    EXPECT_FALSE (studio.viewState.deviceRowFolded);
    EXPECT_EQ (getUiSetting ("deviceRowFolded"), "0");
    EXPECT_TRUE (lastStatus().startsWith ("devices: T1  -  the lane's chain with faces under the lanes")) << lastStatus();
}

// Both panels mark the pots the receipts of the open song name: the agent's
// and the user's own hand receipts apart, read from the agent link's file.
TEST_F (DeviceRowDeskFixture, BothPanelsMarkThePotsTheReceiptsOfTheOpenSongName)
{
    const auto file = root.getChildFile ("exchange/receipts.jsonl");
    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    studio.agent.receiptsFile = file;
    juce::String text;
    text << "{\"song\": \"row\", \"tool\": \"set_fx\", \"fields\": [\"track:Bass:fx:0:cutoff\"], \"origin\": \"agent\"}\n"
         << "{\"song\": \"row\", \"tool\": \"set_fx\", \"fields\": [\"track:Lead:fx:1:mix\"], \"origin\": \"hand\"}\n"
         << "{\"song\": \"other\", \"tool\": \"set_fx\", \"fields\": [\"track:Pad:fx:0:mix\"]}\n";
    ASSERT_TRUE (file.replaceWithText (text));
    for (auto* panel : { &page, &row })
    {
        ASSERT_TRUE (panel->receiptsFile != nullptr);
        EXPECT_EQ (panel->receiptsFile(), file);
        panel->collectTouchedPots();
        EXPECT_EQ (panel->touchedPots, std::set<juce::String> { "Bass:fx:0|cutoff" });
        EXPECT_EQ (panel->handTouchedKeys, std::set<juce::String> { "Lead:fx:1|mix" });
    }
}
} // namespace mivodaw::test

namespace mivodaw::test
{
// Both factory panels follow the engine: a rebuild of the edit first takes
// their pots off the old plug-ins, then builds the page again where it shows.
TEST_F (DeviceRowDeskFixture, BothPanelsLetGoOfThePlugInsBeforeARebuildAndBuildAgainAfter)
{
    studio.engine.createEngine (studio.paths, true);
    page.setBounds (0, 0, 900, 500);
    page.setVisible (true);
    const int pageForgets = page.rememberCount, rowForgets = row.rememberCount, pageBuilds = page.rebuildCount;
    studio.engine.rebuildEngine (studio.songSession.song);
    EXPECT_GT (page.rememberCount, pageForgets);
    EXPECT_GT (row.rememberCount, rowForgets);
    EXPECT_GT (page.rebuildCount, pageBuilds) << "the shown page is built again";
    if (auto* e = studio.engine.getEdit())
        e->getTransport().stop (false, false);
}
} // namespace mivodaw::test

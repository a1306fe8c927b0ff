// The producer's controls in the window: the agent console over the window
// (and pictures of it), the key dialog, the skeleton seed's store, the
// model chooser shared by the header and the console, and the lamp's self-test.
#include "MainWindowTestSupport.h"
#include "base/ActivitySink.h"
#include "base/UiSettings.h"
#include <sys/stat.h>

using namespace mivodaw;
using namespace mivodaw::test;

namespace
{
void savePicture (const juce::Image& image, const juce::String& name)
{
    auto f = juce::File (juce::SystemStats::getEnvironmentVariable ("MIVODAW_TEST_ARTIFACTS", makeTempFolder ("shots").getFullPathName()))
                 .getChildFile (name);
    f.getParentDirectory().createDirectory();
    f.deleteFile();
    juce::FileOutputStream out (f);
    juce::PNGImageFormat().writeImageToStream (image, out);
}

juce::AlertWindow* openDialog() { return dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent()); }
} // namespace

TEST_F (WindowFixture, TheConsoleOpensClosesAndOpensFreshOverTheWindow)
{
    auto w = openWindow();
    for (const auto& [h, name] : { std::pair { 900, "console_over_window_900.png" }, std::pair { 620, "console_over_window_620.png" } })
    {
        w->setSize (1440, h);
        w->actions.showAgentConsole();
        ASSERT_NE (w->agentConsole, nullptr);
        auto* first = w->agentConsole.get();
        EXPECT_EQ (first->getBounds(), w->getLocalBounds());
        EXPECT_EQ (first->anchor, w->headerBar.gearButton.getBounds());
        EXPECT_EQ (first->card.getY(), std::min (std::max (8, h - 648), w->headerBar.gearButton.getBottom() + 6));
        EXPECT_NE (first->backdrop, nullptr);
        // The fade ends fully opaque (a loaded machine takes longer).
        EXPECT_TRUE (pumpUntil ([first] { return first->getAlpha() >= 1.0f; }, 5000)) << first->getAlpha();
        savePicture (w->createComponentSnapshot (w->getLocalBounds()), name);

        // The window follows: a new size lays the card out again.
        w->setSize (1300, h);
        EXPECT_EQ (first->getWidth(), 1300);

        w->actions.showAgentConsole(); // the second call closes
        EXPECT_EQ (w->agentConsole, nullptr);
        w->actions.showAgentConsole(); // the third opens a fresh one
        ASSERT_NE (w->agentConsole, nullptr);
        EXPECT_TRUE (w->agentConsole->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
        EXPECT_EQ (w->agentConsole, nullptr);
        pump (20); // the posted deletion
        w->setSize (1440, 900);
    }
}

TEST_F (WindowFixture, TheKeyDialogClosesTheConsoleAndTheKeyGoesOnlyToItsFile)
{
    auto w = openWindow();
    w->setSize (1440, 900);
    w->actions.showAgentConsole();
    ASSERT_NE (w->agentConsole, nullptr);
    w->agentConsole->keyButton.triggerClick();
    pump (50);
    EXPECT_EQ (w->agentConsole, nullptr);
    auto* dialog = openDialog();
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->getName(), "Agent API key (BYOK)");

    const juce::String secret = "sk-ant-window-test-0042";
    dialog->getTextEditor ("key")->setText ("  " + secret + " ");
    dialog->exitModalState (1);
    pump (50);
    const auto key = w->paths.below ("agent/.byok");
    EXPECT_EQ (key.loadFileAsString(), secret);
    struct stat st {};
    ASSERT_EQ (::stat (key.getFullPathName().toRawUTF8(), &st), 0);
    EXPECT_EQ (st.st_mode & 0777, 0600u);
    const auto lines = activitySink().recordedTexts();
    EXPECT_TRUE (lines.contains ("[ui] BYOK key saved - restarting agent"));
    for (const auto& l : lines)
        EXPECT_FALSE (l.contains (secret)) << l;
    EXPECT_FALSE (w->headerBar.statusLabel.getText().contains (secret));

    // Cancel changes nothing.
    w->actions.promptForKey();
    dialog = openDialog();
    ASSERT_NE (dialog, nullptr);
    dialog->getTextEditor ("key")->setText ("other");
    dialog->exitModalState (0);
    pump (50);
    EXPECT_EQ (key.loadFileAsString(), secret);

    // A window closed meanwhile closes the dialog: nothing is saved.
    w->actions.promptForKey();
    dialog = openDialog();
    ASSERT_NE (dialog, nullptr);
    dialog->getTextEditor ("key")->setText ("");
    w.reset();
    EXPECT_EQ (openDialog(), nullptr);
    pump (50);
    EXPECT_EQ (key.loadFileAsString(), secret);
}

TEST_F (WindowFixture, TheSeedFlipStoresThroughTheSettingsAndKeepsABrokenFile)
{
    auto w = openWindow();
    const auto settings = uiSettingsFile();
    settings.getParentDirectory().createDirectory();
    settings.replaceWithText ("[\"not an object\"]");

    const bool before = w->headerBar.toolbar.seedButton.getToggleState();
    w->producerDesk.skeletonSeedFlip();
    EXPECT_NE (w->headerBar.toolbar.seedButton.getToggleState(), before);
    EXPECT_EQ (getUiFlag ("seedSkeleton", before), ! before);
    EXPECT_EQ (settings.getSiblingFile ("ui.json.broken").loadFileAsString(), "[\"not an object\"]");

    // The console's lamp and the producer menu read the same toggle.
    w->setSize (1440, 900);
    w->actions.showAgentConsole();
    EXPECT_EQ (w->agentConsole->seedButton.getToggleState(), ! before);
    w->agentConsole->seedButton.triggerClick();
    pump (20);
    EXPECT_EQ (w->headerBar.toolbar.seedButton.getToggleState(), before);
    EXPECT_EQ (getUiFlag ("seedSkeleton", ! before), before);
    w->closeAgentConsole();
    pump (20);
}

TEST_F (WindowFixture, OneModelChooserForTheHeaderTheConsoleAndTheKey)
{
    auto w = openWindow();
    auto& box = w->headerBar.toolbar.modelBox;
    EXPECT_EQ (box.getNumItems(), (int) w->actions.models.list.size());
    EXPECT_GE (box.getNumItems(), 15); // eight built in and the Codex entries

    box.setSelectedId (2, juce::sendNotificationSync);
    EXPECT_EQ (w->actions.modelChoice, "claude-fable-5");
    EXPECT_EQ (w->headerBar.statusLabel.getText(), "model: every ask rides Fable 5 MAX at max effort");
    EXPECT_EQ (w->actions.models.choiceFile().loadFileAsString(), "claude-fable-5");

    w->setSize (1440, 900);
    w->actions.showAgentConsole();
    EXPECT_EQ (w->agentConsole->modelBox.getSelectedId(), 2);
    w->agentConsole->modelBox.setSelectedId (1, juce::sendNotificationSync);
    EXPECT_EQ (w->actions.modelChoice, "");
    EXPECT_EQ (box.getSelectedId(), 1);
    EXPECT_FALSE (w->actions.models.choiceFile().exists());
    w->closeAgentConsole();
    pump (20);

    // The ask carries the choice.
    box.setSelectedId (4, juce::sendNotificationSync);
    ASSERT_TRUE (w->agentLink.askOptions);
    EXPECT_EQ (w->agentLink.askOptions().modelChoice, "claude-opus-5");
    EXPECT_EQ (modelFragment (w->agentLink.askOptions().modelChoice), "\"model\": \"claude-opus-5\", ");
    box.setSelectedId (1, juce::sendNotificationSync);

    ASSERT_TRUE (w->studio.commandTable.run ("agent.fable"));
    EXPECT_EQ (w->actions.modelChoice, "claude-fable-5");
    EXPECT_EQ (box.getSelectedId(), 2);
    w->studio.commandTable.run ("agent.fable");
    EXPECT_EQ (w->actions.modelChoice, "");
}

TEST_F (WindowFixture, TheRouteLampSelfTestLightsTheSecondTrack)
{
    auto w = openWindow();
    ASSERT_GE (w->session.song.tracks.size(), 2u);
    auto song = w->session.song;
    song.tracks[1].name = "bass";
    w->session.replaceWithoutUndo (std::move (song));
    const auto line = w->routeLampSelfTest();
    EXPECT_EQ (line, "[routelamp] instant=1 cloud=1 stale_ignored=1 glow=1,1 ok=1");
    EXPECT_EQ (w->headerBar.toolbar.sendButton.getButtonText(), "Send");
}

TEST_F (WindowFixture, AnInstantRouteLightsExactlyTheLanesOfItsTrack)
{
    auto w = openWindow();
    ASSERT_GE (w->session.song.tracks.size(), 2u);
    auto song = w->session.song;
    for (size_t i = 0; i < song.tracks.size(); ++i)
        song.tracks[i].name = "t" + juce::String ((int) i);
    song.tracks[0].name = "Bass"; // the name must match exactly
    song.tracks[1].name = "bass";
    w->session.replaceWithoutUndo (std::move (song));
    w->laneStack.binder.rebuild();
    ASSERT_GE (w->lanes.size(), 2);

    auto litLanes = [&]
    {
        juce::StringArray lit;
        for (auto* lane : w->lanes)
            if (lane->askTarget)
                lit.add (juce::String (lane->trackIndex));
        return lit.joinIntoString (",");
    };
    struct Case
    {
        const char *route, *track, *lit;
    } cases[] = {
        { "instant", "bass", "1" },
        { "instant", "nobody", "" },
        { "instant", "Bass", "0" },
        { "cloud", "Bass", "" }, // only an instant route lights a lane
        { "instant", "bass", "1" },
        { "", "", "" },          // an emptied prompt
    };
    for (const auto& k : cases)
    {
        SCOPED_TRACE (juce::String (k.route) + " " + k.track);
        w->routeLamp ({ k.route, "mute the bass", "", k.track });
        EXPECT_EQ (litLanes(), k.lit);
    }

    // Lanes built again keep the glow.
    w->routeLamp ({ "instant", "mute the bass", "", "bass" });
    w->laneStack.binder.rebuild();
    EXPECT_EQ (litLanes(), "1");

    // Sending an ask forgets the route word.
    EXPECT_EQ (w->producerDesk.routePreview.route, "instant");
    w->agentLink.sendPrompt ("make it darker", false);
    EXPECT_EQ (w->producerDesk.routePreview.route, "");
}

TEST_F (WindowFixture, SectionBriefsRideTheSongFileAndUndo)
{
    auto w = openWindow();
    const auto songFile = w->paths.below ("songs/" + w->session.songName + ".json");
    w->setSectionBrief ("chorus", "  keep the hats sparse ");
    w->setSectionBrief ("chorus", "keep the hats sparse");
    EXPECT_EQ (w->headerBar.statusLabel.getText(), "standing brief on 'chorus' - rides every ask");
    EXPECT_EQ (sectionBrief (w->session.song, "chorus"), "keep the hats sparse");
    Song saved;
    ASSERT_TRUE (loadSong (songFile, saved));
    EXPECT_EQ (sectionBrief (saved, "chorus"), "keep the hats sparse");

    w->setSectionBrief ("verse", "   ");
    EXPECT_EQ (w->headerBar.statusLabel.getText(), "standing brief cleared on 'verse'");
    w->setSectionBrief ("chorus", "");
    ASSERT_TRUE (loadSong (songFile, saved));
    ASSERT_TRUE (saved.extra.getProperty ("briefs", {}).isArray());
    EXPECT_EQ (saved.extra.getProperty ("briefs", {}).getArray()->size(), 0);

    // Markers dragged out of order on the ruler are stored sorted, the ruler
    // takes the sorted copy back, and undo brings the song's old markers back.
    const auto before = w->session.song.sections;
    w->views.ruler.sections = { { "chorus", 9 }, { "intro", 1 }, { "verse", 5 } };
    w->actions.briefsChangedAction();
    ASSERT_EQ (w->session.song.sections.size(), 3u);
    EXPECT_EQ (w->session.song.sections[0].name, "intro");
    EXPECT_EQ (w->session.song.sections[2].name, "chorus");
    ASSERT_EQ (w->views.ruler.sections.size(), 3u);
    EXPECT_EQ (w->views.ruler.sections[0].name, "intro");
    w->session.undo();
    ASSERT_EQ (w->session.song.sections.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ (w->session.song.sections[i].name, before[i].name);
}

TEST_F (WindowFixture, TrayDropsPinAndTheSnapLineListsThePins)
{
    auto w = openWindow();
    const auto name = w->session.song.tracks[0].name;
    w->contextTray.onDrop ("track", name);
    w->contextTray.onDrop ("track", name); // held already: nothing new
    w->contextTray.onDrop ("groove", "mpc60");
    EXPECT_EQ (w->manualPins.joinIntoString (","), "track|" + name + ",groove|mpc60");
    EXPECT_TRUE (activitySink().recordedTexts().contains ("[ui] pinned to context: mpc60"));

    ScopedEnv snap ("MIVODAW_SNAP_PINS", "1");
    ::testing::internal::CaptureStdout();
    w->refreshPins();
    const auto out = juce::String (::testing::internal::GetCapturedStdout());
    EXPECT_TRUE (out.contains ("[pins] merged=pin:track|" + name + " ; pin:groove|mpc60")) << out;
    EXPECT_EQ (w->contextTray.shownPins[0], "pin:track|" + name);

    // The pins travel with the ask's context; unpinning an index out of range does nothing.
    EXPECT_EQ (w->studio.askContext.snapshot().pins, w->manualPins);
    w->actions.unpinAction (5);
    EXPECT_EQ (w->manualPins.size(), 2);
    w->actions.unpinAction (0);
    EXPECT_EQ (w->manualPins, juce::StringArray ("groove|mpc60"));
    EXPECT_EQ (w->contextTray.shownPins[0], "pin:groove|mpc60");
}

// The tray's pins are merged again only when the manual or the automatic pins
// moved: each such change still reaches the tray on the pulse's next pins
// tick, and a tick where nothing moved leaves it as it was.
TEST_F (WindowFixture, EveryChangeOfThePinsReachesTheTrayOnThePulse)
{
    auto w = openWindow();
    auto& song = w->session.song;
    ASSERT_GE (song.tracks.size(), 2u);
    const auto shown = [&] { return w->contextTray.shownPins.joinIntoString (" ; "); };
    const auto pinsTicks = [&]
    {
        for (int i = 0; i < 3; ++i)
            w->tickPulse();
    };
    w->lanes[1]->onLaneClicked (false); // the track selected: pinned for the producer
    pinsTicks();
    ASSERT_TRUE (shown().contains ("track#1|" + song.tracks[1].name)) << shown();
    const struct
    {
        const char* what;
        std::function<void()> change;
        std::function<bool()> inTray;
    } rows[] {
        { "a manual pin added", [&] { w->manualPins.add ("groove|mpc60"); },
          [&] { return w->contextTray.shownPins.contains ("pin:groove|mpc60"); } },
        { "that track renamed", [&] { song.tracks[1].name = song.tracks[1].name + " b"; },
          [&] { return shown().contains ("track#1|" + song.tracks[1].name); } },
        { "the manual pin taken off", [&] { w->manualPins.removeString ("groove|mpc60"); },
          [&] { return ! w->contextTray.shownPins.contains ("pin:groove|mpc60"); } },
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE (r.what);
        r.change();
        EXPECT_FALSE (r.inTray()) << "not in the tray before the pulse: " << shown();
        pinsTicks();
        EXPECT_TRUE (r.inTray()) << shown();
        const auto settled = w->contextTray.shownPins;
        pinsTicks();
        EXPECT_EQ (w->contextTray.shownPins, settled);
    }
}

// The program started in this scratch project (MainStartupTest.cpp).
juce::String runProgram (const juce::StringArray& args, int& exitCode);

TEST_F (WindowFixture, SnapshotModeRunsTheRouteLampSelfTest)
{
    Song song;
    for (const char* name : { "drums", "bass" })
    {
        SongTrack t;
        t.id = t.name = name;
        t.sourceRef = "test_sine";
        SongNote n;
        n.len = 1;
        t.notes.push_back (n);
        song.tracks.push_back (t);
    }
    ASSERT_TRUE (saveSong (song, root.getChildFile ("songs/lamp.json")));
    ScopedEnv songEnv ("MIVODAW_SONG", "lamp"), lamp ("MIVODAW_SNAP_ROUTELAMP", "1"), size ("MIVODAW_SNAP_SIZE", "1440x900");
    int exitCode = -1;
    const auto lines = juce::StringArray::fromLines (runProgram ({ "--snapshot", makeTempFolder ("shots").getFullPathName() }, exitCode));
    EXPECT_EQ (exitCode, 0);
    EXPECT_TRUE (lines.contains ("[routelamp] instant=1 cloud=1 stale_ignored=1 glow=1,1 ok=1")) << lines.joinIntoString ("\n");
    EXPECT_FALSE (root.getChildFile ("agent/ipc/parse_preview_out.json").exists());
}

TEST_F (WindowFixture, APersonaPickedInTheConsoleRidesTheRequests)
{
    root.getChildFile ("agent/personas.json").replaceWithText (R"({"default": {"label": "Default"}, "mentor": {"label": "Mentor"}})");
    auto w = openWindow();
    w->setSize (1440, 900);
    w->actions.showAgentConsole();
    auto& box = w->agentConsole->personaBox;
    EXPECT_EQ (box.getNumItems(), 2);
    EXPECT_EQ (box.getSelectedId(), 1);
    box.setSelectedId (2, juce::sendNotificationSync);
    EXPECT_EQ (w->agentLink.requests.persona, "mentor");
    EXPECT_TRUE (activitySink().recordedTexts().contains ("[ui] agent persona -> Mentor"));
    w->closeAgentConsole();
    pump (20);

    // A fresh console selects the current persona.
    w->actions.showAgentConsole();
    EXPECT_EQ (w->agentConsole->personaBox.getSelectedId(), 2);
    w->closeAgentConsole();
    pump (20);
}

TEST_F (WindowFixture, TheConsolesReportButtonsLandInTheChat)
{
    std::vector<juce::StringArray> launched;
    base::fileOpener().setLaunch ([&] (const juce::StringArray& argv) { launched.push_back (argv); return true; });
    auto w = openWindow();
    w->setSize (1440, 900);
    auto clickInConsole = [&] (juce::Button& (*pick) (AgentConsole&))
    {
        w->actions.showAgentConsole();
        EXPECT_NE (w->agentConsole, nullptr);
        if (w->agentConsole == nullptr)
            return;
        pick (*w->agentConsole).triggerClick();
        pump (50);
    };
    auto lastEntry = [&]() -> const ChatModel::Entry*
    { return w->chatPanel.entries.empty() ? nullptr : &w->chatPanel.entries.back(); };

    // No report on disk: the producer says so, and the console has closed.
    clickInConsole ([] (AgentConsole& c) -> juce::Button& { return c.morningButton; });
    EXPECT_EQ (w->agentConsole, nullptr);
    auto* entry = lastEntry();
    ASSERT_NE (entry, nullptr);
    EXPECT_EQ (entry->type, 1);
    EXPECT_EQ (entry->text, "No morning report yet - the night shift writes one after its 04:17 run.");

    // A report under the root's exchange folder lands whole behind its header.
    const auto report = root.getChildFile ("agent/ipc/morning_report.txt");
    report.getParentDirectory().createDirectory();
    report.replaceWithText ("  ingest: 3 loops\ngold: 1  \n", false, false, "\n");
    clickInConsole ([] (AgentConsole& c) -> juce::Button& { return c.morningButton; });
    entry = lastEntry();
    ASSERT_NE (entry, nullptr);
    EXPECT_EQ (entry->type, 1);
    EXPECT_TRUE (entry->text.startsWith ("MORNING REPORT (")) << entry->text;
    EXPECT_TRUE (entry->text.endsWith (")\ningest: 3 loops\ngold: 1")) << entry->text;

    // STOP RUN writes the exchange folder's cancel file and says so.
    w->agentBusy = true;
    clickInConsole ([] (AgentConsole& c) -> juce::Button& { return c.stopButton; });
    EXPECT_EQ (w->agentLink.exchangeDir.getChildFile ("cancel").loadFileAsString(), "1");
    EXPECT_TRUE (activitySink().recordedTexts().contains ("[ui] stop requested..."));
    w->agentBusy = false;
    w->closeAgentConsole();
    pump (20);

    // The constitution is made from the template, handed to the viewer whole, and the console closes.
    clickInConsole ([] (AgentConsole& c) -> juce::Button& { return c.constitutionButton; });
    EXPECT_EQ (w->agentConsole, nullptr);
    const auto constitution = root.getChildFile ("songs/.artist/constitution.md");
    EXPECT_TRUE (constitution.loadFileAsString().startsWith ("# ARTIST CONSTITUTION - your taste, as code\r\n"));
    ASSERT_EQ (launched.size(), 1u);
    EXPECT_EQ (launched[0], juce::StringArray (juce::String ("xdg-open"), constitution.getFullPathName()));
    EXPECT_TRUE (activitySink().recordedTexts().contains ("[ui] constitution opened: " + constitution.getFullPathName()));
    base::fileOpener().setLaunch ({});
}

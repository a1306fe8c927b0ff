// The window's connectors: the bay from the Connect button, an export and an
// import run as connector jobs that the pulse sees to their end.
#include "MainWindowTestSupport.h"
#include "agentlink/PluginJobs.h"
#include "agentlink/SongExports.h"
#include "audioengine/Engine.h"
#include "audioengine/PluginManager.h"

using namespace mivodaw;
using namespace mivodaw::test;

namespace
{
bool transcriptHas (const juce::String& line)
{
    return activitySink().recordedTexts().contains (line);
}
} // namespace

TEST_F (WindowFixture, TheBayPicksAnExportThatThePulseSeesToItsEnd)
{
    fakeTool (root, "midi_bridge.py", "open(sys.argv[3], 'w').write('MThd')\nprint('wrote the file')");
    auto w = openWindow();
    w->setBounds (0, 0, 1440, 900);
    const auto song = w->session.songName;
    ASSERT_TRUE (song.isNotEmpty());

    w->headerBar.connectButton.triggerClick();
    EXPECT_TRUE (pumpUntil ([&] { return w->connectorBay.isVisible(); }, 2000));
    EXPECT_EQ (w->connectorBay.songName, song);

    w->connectorBay.onPick ("out_midi");
    EXPECT_FALSE (w->connectorBay.isVisible());
    EXPECT_TRUE (w->agentLink.connectorRunning());
    EXPECT_TRUE (transcriptHas ("[connector] " + song + " -> " + song + ".mid ..."));
    ASSERT_TRUE (pumpUntil ([&] { return ! w->agentLink.connectorRunning(); }, 30000));
    EXPECT_TRUE (transcriptHas ("[connector] " + song + " -> " + song + ".mid done - wrote the file"));
    EXPECT_EQ (w->headerBar.statusLabel.getText(), "connector done");
    EXPECT_TRUE (root.getChildFile ("songs/" + song + ".mid").existsAsFile());
}

TEST_F (WindowFixture, AnImportOpensTheSongItWroteAndAMissingToolSaysSo)
{
    fakeTool (root, "als_import.py", "import shutil\nshutil.copy(sys.argv[0].replace('tools/als_import.py', 'songs/v1_test.json'), sys.argv[2])");
    auto w = openWindow();
    const auto chosen = home.getChildFile ("My Set.als");
    chosen.replaceWithText ("als");

    w->producerDesk.runImport ("als_import.py", chosen);
    ASSERT_TRUE (pumpUntil ([&] { return ! w->agentLink.connectorRunning(); }, 30000));
    EXPECT_TRUE (transcriptHas ("[connector] als_import: My Set.als -> myset"));
    EXPECT_EQ (w->session.songName, "myset");

    // Not shipped: said in one line, whole, in the transcript and the status line; nothing starts.
    w->producerDesk.runImport ("flp_import.py", chosen);
    EXPECT_FALSE (w->agentLink.connectorRunning());
    const juce::String line = "FL Studio import needs tools/flp_import.py, which this build does not ship";
    EXPECT_TRUE (transcriptHas ("ERROR: " + line)) << activitySink().recordedTexts().joinIntoString ("\n");
    EXPECT_EQ (w->headerBar.statusLabel.getText(), line);
    EXPECT_EQ (w->session.songName, "myset");
}

// A plug-in rescan (the renderer's scan, here a stand-in that writes the
// list) reads the scanned list into the engine again, refills the rail's VST3
// list and says "plugin list reloaded".
TEST_F (WindowFixture, APluginRescanReloadsTheListAndTheRail)
{
    auto w = openWindow();
    auto* engine = w->engineLink.getEngine();
    ASSERT_NE (engine, nullptr);
    ASSERT_FALSE (w->browserRail.model.vst3Plugins.contains ("Scanned Synth"));

    juce::KnownPluginList scanned;
    juce::PluginDescription d;
    d.name = "Scanned Synth";
    d.pluginFormatName = "VST3";
    d.fileOrIdentifier = "/nowhere/Scanned Synth.vst3";
    d.uniqueId = 77;
    d.isInstrument = true;
    scanned.addType (d);
    // The scan promises the list: the stand-in renderer writes it during its run.
    const auto written = root.getChildFile ("scanned_plugins.xml");
    ASSERT_TRUE (scanned.createXml()->writeTo (written));
    const auto renderer = rendererProgram (root);
    ASSERT_TRUE (renderer.getParentDirectory().createDirectory());
    ASSERT_TRUE (renderer.replaceWithText ("#!/usr/bin/env python3\nimport shutil, sys\nshutil.copyfile('"
                                               + written.getFullPathName() + "', '"
                                               + root.getChildFile ("app/plugins_cache.xml").getFullPathName() + "')\n",
                                           false, false, "\n"));
    ASSERT_TRUE (renderer.setExecutePermission (true));

    ASSERT_TRUE (startPluginRescan (w->agentLink.tools.connectors, root));
    ASSERT_TRUE (pumpUntil ([&] { return ! w->agentLink.connectorRunning(); }, 30000));
    EXPECT_EQ (w->headerBar.statusLabel.getText(), "plugin list reloaded");
    const auto types = engine->getPluginManager().knownPluginList.getTypes();
    ASSERT_EQ (types.size(), 1);
    EXPECT_EQ (types[0].name, "Scanned Synth");
    EXPECT_TRUE (w->browserRail.model.vst3Plugins.contains ("Scanned Synth"));
}

// The window's connectors: the bay from the Connect button, an export and an
// import run as connector jobs that the pulse sees to their end.
#include "MainWindowTestSupport.h"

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

    w->connectButton.triggerClick();
    EXPECT_TRUE (pumpUntil ([&] { return w->connectorBay.isVisible(); }, 2000));
    EXPECT_EQ (w->connectorBay.songName, song);

    w->connectorBay.onPick ("out_midi");
    EXPECT_FALSE (w->connectorBay.isVisible());
    EXPECT_TRUE (w->agentLink.connectorRunning());
    EXPECT_TRUE (transcriptHas ("[connector] " + song + " -> " + song + ".mid ..."));
    ASSERT_TRUE (pumpUntil ([&] { return ! w->agentLink.connectorRunning(); }, 30000));
    EXPECT_TRUE (transcriptHas ("[connector] " + song + " -> " + song + ".mid done - wrote the file"));
    EXPECT_EQ (w->statusLabel.getText(), "connector done");
    EXPECT_TRUE (root.getChildFile ("songs/" + song + ".mid").existsAsFile());
}

TEST_F (WindowFixture, AnImportOpensTheSongItWroteAndAMissingToolSaysSo)
{
    fakeTool (root, "als_import.py", "import shutil\nshutil.copy(sys.argv[0].replace('tools/als_import.py', 'songs/v1_test.json'), sys.argv[2])");
    auto w = openWindow();
    const auto chosen = home.getChildFile ("My Set.als");
    chosen.replaceWithText ("als");

    w->runImport ("als_import.py", chosen);
    ASSERT_TRUE (pumpUntil ([&] { return ! w->agentLink.connectorRunning(); }, 30000));
    EXPECT_TRUE (transcriptHas ("[connector] als_import: My Set.als -> myset"));
    EXPECT_EQ (w->session.songName, "myset");

    // Not shipped: said in one line, whole, in the transcript and the status line; nothing starts.
    w->runImport ("flp_import.py", chosen);
    EXPECT_FALSE (w->agentLink.connectorRunning());
    const juce::String line = "FL Studio import needs tools/flp_import.py, which this build does not ship";
    EXPECT_TRUE (transcriptHas ("ERROR: " + line)) << activitySink().recordedTexts().joinIntoString ("\n");
    EXPECT_EQ (w->statusLabel.getText(), line);
    EXPECT_EQ (w->session.songName, "myset");
}

// What the window says when something did not happen: Reveal without a file
// viewer names the path, a save that failed stays on the status line until
// a save goes through, the whole status text is reachable, and a verb shows
// the user's line and the producer working.
#include "MainWindowTestSupport.h"
#include "base/FileOpener.h"

using namespace mivodaw;
using mivodaw::test::ScopedEnv;
using mivodaw::test::WindowFixture;

TEST_F (WindowFixture, RevealWithoutAFileViewerSaysSoAndShowsThePath)
{
    auto w = openWindow();
    const auto empty = home.getChildFile ("empty_path");
    empty.createDirectory();
    ScopedEnv path ("PATH", empty.getFullPathName().toRawUTF8());
    base::fileOpener().setLaunch ({}); // the real one: xdg-open from the (empty) search path

    struct Case
    {
        const char* command;
        juce::File shown;
    } cases[] = { { "file.revealSongs", root.getChildFile ("songs") }, { "file.revealRoot", root } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.command);
        auto& table = w->studio.commandTable;
        const auto* item = table.findMenuEntry (c.command);
        ASSERT_NE (item, nullptr);
        table.menuEntryAction (*item)(); // as the File menu's item runs it
        const auto line = "no file viewer (xdg-open) is installed - the path is " + c.shown.getFullPathName();
        EXPECT_EQ (w->headerBar.statusLabel.getText(), line);
        EXPECT_TRUE (activitySink().recordedTexts().contains ("ERROR: " + line));
    }
}

TEST_F (WindowFixture, ASaveFailureStaysOnTheStatusLineUntilASaveGoesThrough)
{
    auto w = openWindow();
    auto& session = w->session;
    ASSERT_TRUE (session.songFile.existsAsFile());
    ASSERT_TRUE (session.songFile.setReadOnly (true));
    EXPECT_FALSE (session.saveSongAndJournal());
    const auto failure = "could not save " + session.songFile.getFileName() + ": the file is read-only";
    EXPECT_EQ (session.saveFailure, failure);

    // A routine status (a block edit's, a verb's) does not hide it.
    w->studio.statusLine.set ("transposed up");
    EXPECT_EQ (w->headerBar.statusLabel.getText(), failure + "  |  transposed up");
    // The line is cut on screen; its whole text stays reachable.
    EXPECT_EQ (w->headerBar.statusLabel.getTooltip(), w->headerBar.statusLabel.getText());

    ASSERT_TRUE (session.songFile.setReadOnly (false));
    EXPECT_TRUE (session.saveSongAndJournal());
    EXPECT_EQ (w->headerBar.statusLabel.getText(), "saved " + session.songName);
    w->studio.statusLine.set ("transposed up");
    EXPECT_EQ (w->headerBar.statusLabel.getText(), "transposed up");
}

TEST_F (WindowFixture, AVerbButtonShowsTheUsersLineAndTheProducerWorking)
{
    auto w = openWindow();
    w->agentLink.requests.later = nullptr;
    ASSERT_FALSE (w->headerBar.toolbar.verbButtons.isEmpty());
    auto* doctor = w->headerBar.toolbar.verbButtons[0];
    ASSERT_EQ (doctor->getButtonText(), "Doctor");
    const auto entries = w->chatPanel.entries.size();
    doctor->triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return w->chatPanel.entries.size() > entries; }, 5000));
    EXPECT_EQ (w->chatPanel.entries.back().text, "Doctor");
    EXPECT_TRUE (w->chatPanel.busy);
    EXPECT_EQ (w->headerBar.statusLabel.getText(), "Doctor (zero tokens)...");
    EXPECT_TRUE (root.getChildFile ("agent/ipc/request.json").loadFileAsString().contains ("\"verb\": \"doctor\""));
}

// The ask side in a live window: Shift+Enter reaching the prompt box through
// the window's key path breaks the line and sends nothing, Enter sends; the
// attach button's dialog copies real files whole into the scratch song's
// inbox (a hostile name stays a name, a different file of the same name is
// numbered, the same bytes replace), and missing files or folders give one
// clear line and leave the inbox as it was; an inbox of pixel bombs and
// broken images opens with the window, one line each.
#include "MainWindowTestSupport.h"
#include "Support/ForgedImages.h"
#include "chat/AttachTray.h"

using mivodaw::test::WindowFixture;

namespace
{
juce::String statusOf (MainComponent& w) { return w.headerBar.statusLabel.getText(); }

// Every file of the folder by name with its bytes.
std::map<juce::String, juce::MemoryBlock> contentsOf (const juce::File& folder)
{
    std::map<juce::String, juce::MemoryBlock> out;
    for (const auto& f : folder.findChildFiles (juce::File::findFiles, false, "*"))
    {
        juce::MemoryBlock bytes;
        f.loadFileAsData (bytes);
        out[f.getFileName()] = bytes;
    }
    return out;
}

juce::File writeFile (const juce::File& folder, const juce::String& name, const juce::String& text)
{
    const auto f = folder.getChildFile (name);
    EXPECT_TRUE (f.replaceWithText (text)) << name;
    return f;
}
} // namespace

TEST_F (WindowFixture, ShiftEnterThroughTheWindowBreaksALineAndEnterSends)
{
    auto w = openWindow();
    w->setSize (1440, 900);
    w->headerBar.agentButton.setToggleState (true, juce::dontSendNotification);
    w->resized();
    w->setVisible (true);
    w->addToDesktop (0);
    auto& box = w->promptBox;
    ASSERT_TRUE (box.isShowing());
    // Tests running beside this one share the display, and their windows can
    // take the focus away at any pump: before each key the box gets it back
    // (no pump between that check and the key), or the test is skipped.
    auto* peer = w->getPeer();
    ASSERT_NE (peer, nullptr);
    auto focused = [&]
    {
        for (int i = 0; i < 20 && ! box.hasKeyboardFocus (false); ++i)
        {
            w->toFront (true);
            box.grabKeyboardFocus();
            pump (20);
        }
        return box.hasKeyboardFocus (false);
    };
    if (! focused())
    {
        w->removeFromDesktop();
        GTEST_SKIP() << "the display gives no keyboard focus";
    }

    juce::StringArray traced;
    w->actions.trace = [&] (const char* name) { traced.add (name); };
    box.setText ("make it louder", false);
    box.setCaretPosition (7); // after "make it"
    const auto linesBefore = w->chatPanel.entries.size();

    EXPECT_TRUE (peer->handleKeyPress (juce::KeyPress (juce::KeyPress::returnKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_EQ (box.getText(), "make it\n louder");
    EXPECT_EQ (box.getCaretPosition(), 8) << "the caret follows the new line";
    pump (20); // anything the key posted has run
    EXPECT_FALSE (traced.contains ("runPaletteCommandAction"));
    EXPECT_FALSE (traced.contains ("sendPrompt(1)"));
    EXPECT_FALSE (traced.contains ("sendPrompt(0)"));
    EXPECT_EQ (w->chatPanel.entries.size(), linesBefore) << "nothing went to the transcript";

    // Twice more: one line each, still nothing sent.
    if (! focused())
    {
        w->removeFromDesktop();
        GTEST_SKIP() << "another window took the keyboard focus";
    }
    peer->handleKeyPress (juce::KeyPress (juce::KeyPress::returnKey, juce::ModifierKeys::shiftModifier, 0));
    EXPECT_EQ (box.getText(), "make it\n\n louder");
    EXPECT_FALSE (traced.contains ("runPaletteCommandAction"));

    // A plain Enter is the send.
    box.moveCaretToEnd();
    if (! focused())
    {
        w->removeFromDesktop();
        GTEST_SKIP() << "another window took the keyboard focus";
    }
    EXPECT_TRUE (peer->handleKeyPress (juce::KeyPress (juce::KeyPress::returnKey)));
    pump (20); // the editor posts its return-key message
    EXPECT_TRUE (traced.contains ("runPaletteCommandAction")) << traced.joinIntoString (",");
    EXPECT_TRUE (traced.contains ("sendPrompt(1)")) << traced.joinIntoString (",");
    w->removeFromDesktop();
}

TEST_F (WindowFixture, AttachButtonCopiesChosenFilesWholeIntoTheSongsInbox)
{
    auto w = openWindow();
    w->setBounds (0, 0, 1600, 900);
    const auto inbox = attach::inboxFolder (root, w->session.songName);
    const auto sources = mivodaw::test::makeTempFolder ("sources");
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);

    // What the dialog would have returned, one list per click.
    juce::Array<juce::File> nextPick;
    int dialogs = 0, dialogFlags = 0;
    w->producerDesk.chooseAttachFiles = [&] (juce::FileChooser&, int flags, std::function<void (const juce::Array<juce::File>&)> done)
    {
        ++dialogs;
        dialogFlags = flags;
        done (nextPick);
    };
    auto click = [&w] (juce::Array<juce::File> pick, juce::Array<juce::File>& slot)
    {
        slot = std::move (pick);
        w->headerBar.toolbar.attachButton.onClick();
    };

    // Real files, one with a name built to hurt a shell.
    const juce::String hostile = "$(touch pwned); rm -rf ~ `id` 'q\" -x.txt";
    const auto notes = writeFile (sources, "notes.pdf", "first document");
    const auto evil = writeFile (sources, hostile, "just text");
    juce::Image img (juce::Image::RGB, 100, 10, true);
    const auto png = sources.getChildFile ("cover.png");
    {
        juce::FileOutputStream out (png);
        ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (img, out));
    }
    click ({ notes, evil, png }, nextPick);
    EXPECT_EQ (dialogs, 1);
    EXPECT_NE (w->producerDesk.attachChooser, nullptr);
    EXPECT_NE (dialogFlags & juce::FileBrowserComponent::openMode, 0);
    EXPECT_NE (dialogFlags & juce::FileBrowserComponent::canSelectFiles, 0);
    EXPECT_NE (dialogFlags & juce::FileBrowserComponent::canSelectMultipleItems, 0);
    EXPECT_EQ (dialogFlags & juce::FileBrowserComponent::canSelectDirectories, 0);

    EXPECT_EQ (statusOf (*w), "! THE INBOX: attached notes.pdf, " + hostile
                                + ", cover.png - the agent reads these as context on every ask (files live in songs/.attach/"
                                + w->session.songName + ")");
    EXPECT_TRUE (inbox.getChildFile ("notes.pdf").hasIdenticalContentTo (notes));
    EXPECT_TRUE (inbox.getChildFile (hostile).hasIdenticalContentTo (evil)) << "the name is only a name";
    EXPECT_TRUE (inbox.getChildFile ("cover.png").hasIdenticalContentTo (png));
    for (const auto& place : { root, home, sources, inbox, juce::File::getCurrentWorkingDirectory() })
        EXPECT_FALSE (place.getChildFile ("pwned").exists()) << place.getFullPathName();
    EXPECT_TRUE (notes.existsAsFile() && evil.existsAsFile() && png.existsAsFile()) << "the sources stay";
    ASSERT_TRUE (pumpUntil ([&] { return ! w->attachTray.thumbnailsPending(); }, 60000)); // decoded off the message thread
    ASSERT_EQ (w->attachTray.chips.size(), 3u);
    for (const auto& chip : w->attachTray.chips)
        if (chip.file.getFileName() == "cover.png")
        {
            EXPECT_EQ (chip.thumbnail.getWidth(), 64);
            EXPECT_EQ (chip.thumbnail.getHeight(), 26);
        }
    const auto partFiles = inbox.findChildFiles (juce::File::findFiles, false, ".*");
    EXPECT_TRUE (partFiles.isEmpty()) << "no temporary copy left behind";

    // The same name again: the same bytes replace, other bytes of the same size are numbered.
    const auto again = sources.getChildFile ("again"), elsewhere = sources.getChildFile ("elsewhere");
    ASSERT_TRUE (again.createDirectory() && elsewhere.createDirectory());
    const auto sameBytes = writeFile (again, "notes.pdf", "first document");
    const auto otherNotes = writeFile (elsewhere, "notes.pdf", "other document");
    ASSERT_EQ (otherNotes.getSize(), notes.getSize());
    click ({ sameBytes, otherNotes }, nextPick);
    EXPECT_TRUE (statusOf (*w).startsWith ("! THE INBOX: attached notes.pdf, notes_2.pdf - ")) << statusOf (*w);
    EXPECT_TRUE (inbox.getChildFile ("notes.pdf").hasIdenticalContentTo (notes)) << "the earlier attachment is kept";
    EXPECT_TRUE (inbox.getChildFile ("notes_2.pdf").hasIdenticalContentTo (otherNotes));
    EXPECT_EQ (contentsOf (inbox).size(), 4u);

    // Nothing readable: missing paths and a folder. One line, the inbox untouched.
    const auto before = contentsOf (inbox);
    const auto chipsBefore = w->attachTray.chips.size();
    click ({ sources.getChildFile ("gone.pdf"), sources, juce::File ("/nonexistent/really/not.txt") }, nextPick);
    EXPECT_EQ (statusOf (*w), "attach failed - nothing readable");
    EXPECT_EQ (contentsOf (inbox), before);
    EXPECT_EQ (w->attachTray.chips.size(), chipsBefore);

    // A missing file beside a real one: the real one lands, the report names it alone.
    const auto late = writeFile (sources, "late.txt", "late");
    click ({ sources.getChildFile ("gone.pdf"), late }, nextPick);
    EXPECT_TRUE (statusOf (*w).startsWith ("! THE INBOX: attached late.txt - ")) << statusOf (*w);
    EXPECT_TRUE (inbox.getChildFile ("late.txt").hasIdenticalContentTo (late));

    // A cancelled dialog does nothing at all.
    w->studio.statusLine.set ("before");
    click ({}, nextPick);
    EXPECT_EQ (statusOf (*w), "before");
    EXPECT_EQ (dialogs, 5);

    // Removing a chip deletes the inbox copy only.
    ASSERT_TRUE (w->attachTray.onRemove);
    w->attachTray.onRemove (inbox.getChildFile (hostile));
    EXPECT_FALSE (inbox.getChildFile (hostile).exists());
    EXPECT_TRUE (evil.existsAsFile());
    EXPECT_EQ (statusOf (*w), "! THE INBOX: removed " + hostile);
    const auto chipsOfDemo = w->attachTray.chips.size();
    ASSERT_GT (chipsOfDemo, 0u);

    // Another song shows its own inbox (none yet); coming back shows this one's again.
    const auto demoFile = w->session.songFile;
    for (const auto& song : { root.getChildFile ("songs/v1_test.json"), demoFile })
    {
        w->session.loadSong (song);
        w->session.afterSongOpened();
        ASSERT_TRUE (pumpUntil ([&w] { return ! w->session.songOpenPhasePending; }, 10000));
        EXPECT_EQ (w->attachTray.chips.size(), song == demoFile ? chipsOfDemo : 0u) << song.getFileName();
    }
}

// A pixel bomb in the inbox crashed the program at every start, and a milder
// one stalled every lane rebuild for half a minute. Now the window opens, the
// tray shows every file as a chip, each image that gets no thumbnail is named
// once in the transcript, and lane rebuilds decode nothing again.
TEST_F (WindowFixture, AnInboxOfPixelBombsOpensWithTheWindow)
{
    const auto inbox = attach::inboxFolder (root, "demo_track");
    inbox.createDirectory();
    const auto images = mivodaw::test::forged::forgedImages();
    int i = 0;
    for (const auto& f : images)
    {
        const juce::String name (f.name);
        if ((name.startsWith ("bomb") && ! name.contains ("zero")) || name.startsWith ("cut") || name.startsWith ("real"))
        {
            inbox.getChildFile (f.name).replaceWithData (f.bytes.getData(), f.bytes.getSize());
            inbox.getChildFile (f.name).setLastModificationTime (juce::Time (2023, 0, 1, 0, i++));
        }
    }
    ASSERT_LE (i, AttachTray::maxChips);

    auto w = openWindow();
    ASSERT_EQ (w->session.songName, "demo_track");
    ASSERT_TRUE (pumpUntil ([&] { return ! w->attachTray.thumbnailsPending(); }, 60000));
    EXPECT_EQ ((int) w->attachTray.chips.size(), i);

    auto saidAbout = [] (const juce::String& name)
    {
        int n = 0;
        for (const auto& line : mivodaw::activitySink().recordedTexts())
            n += line.startsWith ("[ui] no preview for " + name + ": ") ? 1 : 0;
        return n;
    };
    for (const auto& chip : w->attachTray.chips)
    {
        const auto name = chip.file.getFileName();
        EXPECT_EQ (chip.thumbnail.isValid(), name.startsWith ("real")) << name;
        EXPECT_EQ (saidAbout (name), name.startsWith ("real") ? 0 : 1) << name;
    }

    const int decodes = w->attachTray.thumbnails.decodes();
    w->laneStack.binder.rebuild();
    w->laneStack.binder.rebuild();
    pump (50);
    EXPECT_EQ (w->attachTray.thumbnails.decodes(), decodes);
    EXPECT_FALSE (w->attachTray.thumbnailsPending());
    EXPECT_EQ (saidAbout ("bomb_100k.png"), 1);
}

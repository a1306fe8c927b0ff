// The dialogs the window opens on the desktop (the key dialog, the About
// box, the audio settings, the section brief editor) go with the window:
// closing it with one open leaves no modal component and no desktop window
// behind, and nothing answers into the freed window afterwards.
#include "MainWindowTestSupport.h"
#include "agentlink/KeyStore.h"

using mivodaw::test::WindowFixture;

namespace
{
int modalCount()
{
    auto* mcm = juce::ModalComponentManager::getInstanceWithoutCreating();
    return mcm != nullptr ? mcm->getNumModalComponents() : 0;
}

int desktopCount() { return juce::Desktop::getInstance().getNumComponents(); }

// Runs a menu-bar item as a click on it does.
bool runMenuItem (MainComponent& w, const char* id)
{
    auto& table = w.studio.commandTable;
    const auto* entry = table.findMenuEntry (id);
    if (entry == nullptr)
        return false;
    const auto action = table.menuEntryAction (*entry);
    if (! action)
        return false;
    action();
    return true;
}
} // namespace

TEST_F (WindowFixture, ClosingTheWindowClosesTheDialogsItOpened)
{
    const struct
    {
        const char* what;
        std::function<void (MainComponent&)> open;
    } rows[] {
        { "the key dialog", [] (MainComponent& w) { w.actions.promptForKey(); } },
        { "the About box", [] (MainComponent& w) { ASSERT_TRUE (runMenuItem (w, "settings.about")); } },
        { "the audio settings", [] (MainComponent& w) { ASSERT_TRUE (runMenuItem (w, "settings.audioMidi")); } },
        { "the section brief editor", [] (MainComponent& w) { w.actions.sectionCommand ("brief", 0); } },
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE (r.what);
        const int modals = modalCount(), windows = desktopCount();
        auto w = openWindow();
        w->setBounds (0, 0, 1600, 900);
        ASSERT_FALSE (w->session.song.sections.empty());
        r.open (*w);
        pump (30);
        ASSERT_EQ (w->dialogs.openCount(), 1);
        ASSERT_EQ (modalCount(), modals + 1) << "the dialog is up";
        ASSERT_EQ (desktopCount(), windows + 1);
        const auto keyFile = mivodaw::keyFile (w->paths.root);
        if (auto* typed = dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent()))
            if (auto* field = typed->getTextEditor ("key"))
                field->setText ("sk-ant-typed-but-never-saved");

        // Whatever the dialog still does runs with the window gone: a key
        // dialog's answer, a call-out's deletion.
        w.reset();
        pump (50);
        EXPECT_EQ (modalCount(), modals) << "no dialog outlives the window";
        EXPECT_EQ (desktopCount(), windows);
        EXPECT_FALSE (keyFile.existsAsFile());
    }
}

TEST_F (WindowFixture, AnAnsweredDialogIsLetGoOf)
{
    auto w = openWindow();
    const int modals = modalCount();
    w->actions.promptForKey();
    auto* dialog = dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent());
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (w->dialogs.openCount(), 1);
    dialog->exitModalState (0);
    pump (50);
    EXPECT_EQ (w->dialogs.openCount(), 0) << "the dialog deleted itself";
    EXPECT_EQ (modalCount(), modals);

    // A second opening is kept on its own.
    ASSERT_TRUE (runMenuItem (*w, "settings.about"));
    ASSERT_TRUE (runMenuItem (*w, "settings.about"));
    EXPECT_EQ (w->dialogs.openCount(), 2);
    w->dialogs.closeAll();
    EXPECT_EQ (w->dialogs.openCount(), 0);
    pump (50);
    EXPECT_EQ (modalCount(), modals);
}

// The menu's audio settings: the device selector on the window's background,
// fixed in size, with the window's title.
TEST_F (WindowFixture, TheAudioSettingsDialogHoldsTheDeviceSelector)
{
    auto w = openWindow();
    const int before = juce::TopLevelWindow::getNumTopLevelWindows();
    ASSERT_TRUE (runMenuItem (*w, "settings.audioMidi"));
    pump (30);
    ASSERT_EQ (juce::TopLevelWindow::getNumTopLevelWindows(), before + 1);
    auto* dialog = dynamic_cast<juce::DialogWindow*> (juce::TopLevelWindow::getTopLevelWindow (before));
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->getName(), "Audio & MIDI Settings");
    EXPECT_EQ (dialog->getBackgroundColour(), w->getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId));
    EXPECT_FALSE (dialog->isResizable());
    ASSERT_NE (dialog->getContentComponent(), nullptr);
    EXPECT_NEAR (dialog->getContentComponent()->getWidth(), 500, 8); // the selector settles its own layout
    EXPECT_NE (dynamic_cast<juce::AudioDeviceSelectorComponent*> (dialog->getContentComponent()), nullptr);

    w->dialogs.closeAll();
    pump (50);
    EXPECT_EQ (juce::TopLevelWindow::getNumTopLevelWindows(), before);
}

// The key path in the whole window: the shortcuts that act under the key
// help, any key closing it, its fade-in repaints outliving neither the help
// nor the window, musical typing and the panic from their keys, the UI-scale
// keys, and pictures of the help (MIVODAW_SHOT_DIR).
#include "MainWindowTestSupport.h"
#include "studio/KeyMap.h"

using namespace mivodaw;
using test::WindowFixture;
using test::shoot;
using test::sourceRoot;

namespace
{
const juce::KeyPress ctrlZ ('Z', juce::ModifierKeys::ctrlModifier, 0);

juce::KeyPress typed (juce::juce_wchar c, int mods = 0)
{
    return juce::KeyPress ((int) juce::CharacterFunctions::toUpperCase (c), juce::ModifierKeys (mods), c);
}
} // namespace

TEST_F (WindowFixture, TheHelpClosesOnAnyKeyButCtrlZStillUndoes)
{
    auto w = openWindow();
    w->setSize (1400, 900);
    const double before = w->session.song.masterGainDb;
    auto edited = w->session.song;
    edited.masterGainDb = before - 2.0;
    w->session.commit (edited, "gain");
    ASSERT_DOUBLE_EQ (w->session.song.masterGainDb, before - 2.0);

    w->keyHelp.open();
    ASSERT_TRUE (w->viewState.helpShown);
    // The listener runs before the window's own handler: the undo happens, the help stays.
    EXPECT_TRUE (w->globalKeys.keyPressed (ctrlZ, w.get()));
    EXPECT_DOUBLE_EQ (w->session.song.masterGainDb, before);
    EXPECT_TRUE (w->viewState.helpShown);

    // Any key that reaches the window closes it and does nothing else.
    const bool typingWas = w->typingDesk.typing.typingOn;
    EXPECT_TRUE (w->keyPressed (typed ('m')));
    EXPECT_FALSE (w->viewState.helpShown);
    EXPECT_EQ (w->typingDesk.typing.typingOn, typingWas);

    // Opened and closed at once: the delayed repaints find it closed.
    w->keyHelp.open();
    EXPECT_TRUE (w->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    pump (200);
    EXPECT_FALSE (w->viewState.helpShown);

    // The menu's toggle opens it and closes it again.
    w->keyHelp.toggle();
    EXPECT_TRUE (w->viewState.helpShown);
    EXPECT_NE (w->helpOpenedAt, 0u);
    w->keyHelp.toggle();
    EXPECT_FALSE (w->viewState.helpShown);

    // Opened and the window gone: the repaints find no window.
    w->keyHelp.open();
    w.reset();
    pump (200);
}

// One Escape does one thing: with MIDI learn waiting and notes selected, the
// first cancels the learn and says so, the second clears the selection.
TEST_F (WindowFixture, EscapeCancelsMidiLearnBeforeItClearsTheSelection)
{
    auto w = openWindow();
    ASSERT_FALSE (w->session.song.tracks.empty());
    auto& selection = w->laneStack.binder.selection;
    const auto escape = juce::KeyPress (juce::KeyPress::escapeKey);
    // Nothing waits: the first Escape clears the selection.
    selection.selectAll (w->session.song);
    ASSERT_TRUE (selection.escClearsBlock());
    EXPECT_TRUE (w->keyPressed (escape));
    EXPECT_FALSE (selection.escClearsBlock());

    selection.selectAll (w->session.song);
    w->actions.armMidiLearnAction (1, true);
    ASSERT_TRUE (w->actions.learnWaiting());
    w->studio.statusLine.set ("-");
    EXPECT_TRUE (w->keyPressed (escape));
    EXPECT_FALSE (w->actions.learnWaiting());
    EXPECT_EQ (w->livePlay.learn.learnTrack, -1);
    EXPECT_EQ (w->headerBar.statusLabel.getText(), "MIDI learn cancelled");
    EXPECT_TRUE (selection.escClearsBlock()); // the notes stay selected
    EXPECT_TRUE (w->keyPressed (escape));
    EXPECT_FALSE (selection.escClearsBlock());

    // The help over everything: Escape only closes it, learn keeps waiting.
    w->actions.armMidiLearnAction (0, false);
    w->keyHelp.open();
    EXPECT_TRUE (w->keyPressed (escape));
    EXPECT_FALSE (w->viewState.helpShown);
    EXPECT_TRUE (w->actions.learnWaiting());
    EXPECT_TRUE (w->keyPressed (escape));
    EXPECT_FALSE (w->actions.learnWaiting());
}

TEST_F (WindowFixture, TypingAndPanicFromTheirKeys)
{
    auto w = openWindow();
    w->setSize (1400, 900);
    ASSERT_FALSE (w->session.song.tracks.empty());
    w->laneStack.binder.selection.selectedTrack = 0;

    EXPECT_TRUE (w->keyPressed (typed ('m')));
    EXPECT_TRUE (w->typingDesk.typing.typingOn);
    EXPECT_TRUE (w->headerBar.keysButton.getToggleState());
    EXPECT_TRUE (w->headerBar.statusLabel.getText().startsWith ("KEYS ON -> " + w->session.song.tracks[0].name + "  |  A-row plays"))
        << w->headerBar.statusLabel.getText();

    EXPECT_TRUE (w->keyPressed (typed ('a')));
    EXPECT_EQ (w->typingDesk.typing.heldTypingKeys.size(), 1u);
    EXPECT_TRUE (w->keyPressed (typed ('z')));
    EXPECT_EQ (w->headerBar.statusLabel.getText(), "KEYS octave: A = C2  (Z/X moves it)");

    EXPECT_TRUE (w->keyPressed (juce::KeyPress ('P', juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_EQ (w->headerBar.statusLabel.getText(), "PANIC: every note released (typing, guides, live input)");
    EXPECT_TRUE (w->typingDesk.typing.typingOn);
    EXPECT_TRUE (w->headerBar.keysButton.getToggleState());
    EXPECT_TRUE (w->typingDesk.typing.heldTypingKeys.empty());

    // The KEYS button is the same toggle.
    w->headerBar.keysButton.triggerClick();
    pump (20);
    EXPECT_FALSE (w->typingDesk.typing.typingOn);
    EXPECT_EQ (w->headerBar.statusLabel.getText(), "musical typing off");
}

// The scale keys as X delivers them (the key of the shifted symbol: '+',
// '_' with a control code for its text, ')'), through the window's key path.
TEST_F (WindowFixture, TheScaleKeysScaleTheWholeProgram)
{
    auto w = openWindow();
    const int ctrlShift = juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier;
    const juce::KeyPress up ('+', ctrlShift, '+'), down ('_', ctrlShift, 0x1f), reset (')', ctrlShift, ')');
    EXPECT_TRUE (w->keyPressed (up));
    EXPECT_NEAR (w->programMenus.uiScale, 1.1, 1e-9);
    EXPECT_EQ (w->headerBar.statusLabel.getText(), "UI scale 110% (whole program - View menu or ctrl+shift+= / -)");
    EXPECT_TRUE (w->keyPressed (up));
    EXPECT_NEAR (w->programMenus.uiScale, 1.2, 1e-9);
    EXPECT_TRUE (w->keyPressed (down));
    EXPECT_NEAR (w->programMenus.uiScale, 1.1, 1e-9);
    EXPECT_TRUE (w->keyPressed (reset));
    EXPECT_DOUBLE_EQ (w->programMenus.uiScale, 1.0);
    EXPECT_FLOAT_EQ (juce::Desktop::getInstance().getGlobalScaleFactor(), 1.0f);
}

TEST_F (WindowFixture, PicturesOfTheKeyHelp)
{
    auto w = openWindow();
    for (auto [width, height, name] : { std::tuple { 800, 600, "keyhelp_window_800x600.png" },
                                        std::tuple { 1920, 1080, "keyhelp_window_1920x1080.png" } })
    {
        w->setSize (width, height);
        pump (30);
        w->keyHelp.open();
        pump (200); // the fade-in is over
        w->helpOpenedAt = 0;
        const auto image = shoot (*w, name);
        EXPECT_TRUE (image.isValid());
        w->keyHelp.close();
    }

    // After a dialect change the help shows the new keys (the shipped file, in the scratch project).
    const auto shipped = root.getChildFile ("app/keymaps");
    shipped.createDirectory();
    ASSERT_TRUE (sourceRoot().getChildFile ("app/keymaps/fl.json").copyFileTo (shipped.getChildFile ("fl.json")));
    const auto userFile = studio::userKeymapFile();
    const auto status = studio::setKeymapDialect (w->studio.commandTable, userFile, studio::shippedKeymapFolder(), "fl", {});
    EXPECT_EQ (status, "keymap dialect -> fl (your own rebinds still win; '?' re-inked)");
    EXPECT_EQ (w->studio.commandTable.find ("view.score")->keyText, "F7");
    w->setSize (1400, 900);
    w->keyHelp.open();
    w->helpOpenedAt = 0;
    shoot (*w, "keyhelp_window_fl.png");
    w->keyHelp.close();
}

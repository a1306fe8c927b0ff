// The window's key path: the three shortcuts that act even in a text box, the
// prompt history on the prompt box, the window's own steps (one Escape does
// one thing) ending in the command table's walk; the conditions only the
// window can test. The rules and the three shortcuts' listener are
// commands/KeyPath; musical typing binds itself (commands/TypingDesk), the
// owners register their own keys and bind their own steps.
#include "mainwindow/MainComponent.h"
#include "live/LiveDesk.h"
#include "commands/KeyHelpOverlay.h"
#include "commands/TypingMenu.h"

using namespace mivodaw;


void MainComponent::wireKeys()
{
    promptBox.addKeyListener (&promptHistKeys);
    for (auto* c : std::initializer_list<juce::Component*> { this, &promptBox })
        c->addKeyListener (&globalKeys);
    setWantsKeyboardFocus (true);

    agentLink.rememberPrompt = [this] (const juce::String& ask) { rememberPrompt (ask); };

    typingDesk.bind (headerBar.keysButton); // musical typing (commands/TypingDesk)
    commands::bindTypingMenu (actions, typingDesk, studio.commandTable, headerBar.keysButton); // the KEYS button's options menu

    // The conditions the table's records list.
    auto& table = studio.commandTable;
    using studio::CommandCondition;
    table.setConditionTest (CommandCondition::promptUnfocused, [this] { return ! promptBox.hasKeyboardFocus (true); });
    table.setConditionTest (CommandCondition::liveGridShown, [this] { return liveGrid.isVisible(); });

    viewKeys.registerKeys(); // the score, factory, chart and mix-dock keys (commands/ViewKeys)

    // The scene keys (while the live grid shows) and the voice mic's two
    // commands, a click of the mic as the mouse gives it.
    live::registerLiveKeys (table, actions, roomLog);
    producerDesk.registerKeys (table);

    programMenus.registerKeys (*this); // the UI scale's keys and the colour-safe switch (commands/ProgramMenus)

    // The key path's steps (commands/KeyPath runs them in its order): the
    // owners bind theirs, the window what only it has.
    auto& s = keySteps;
    keyHelp.bindKeySteps (s);
    handSelection.bindKeySteps (s);
    live::bindLearnKeys (s, actions, livePlay);
    s.veilShown = [this] { return frostVeil.isVisible(); };
    s.closeVeil = [this] { faceWindows.closeFaceWindow(); };
    s.typing = [this] (const juce::KeyPress& k) { return actions.typingKey && actions.typingKey (k); };
    s.promptFocused = [this] { return promptBox.hasKeyboardFocus (true); };
    s.rollShown = [this] { return viewState.roll.shown; };
    s.backToSong = [this] { backToSong(); };
    s.walk = [this] (const juce::KeyPress& k) { return studio.commandTable.keyPressed (k); };
}

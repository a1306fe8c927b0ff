// The menu bar and the key path. The window is the menu bar's model (the six
// names, each menu built from the command table at its opening by
// commands/MenuBar); the owners register their items, keys and sub-menus in
// the order the menus and the key walk keep. The window puts the three
// shortcuts that act even in a text box and the prompt history on itself and
// on the prompt box; the key path's steps are bound by their owners
// (commands/KeyPath runs them in its order: one Escape does one thing).
#include "mainwindow/MainComponent.h"
#include "commands/KeyPath.h"
#include "lanes/LaneMenuItems.h"
#include "live/LiveDesk.h"
#include "commands/MenuBar.h"
#include "studio/KeyMap.h"

using namespace mivodaw;

juce::StringArray MainComponent::getMenuBarNames()
{
    return studio::CommandTable::menuNames;
}

juce::PopupMenu MainComponent::getMenuForIndex (int menuIndex, const juce::String&)
{
    return commands::buildMenu (studio.commandTable, menuIndex);
}

void MainComponent::wireKeys()
{
    promptBox.addKeyListener (&promptHistKeys);
    for (auto* c : std::initializer_list<juce::Component*> { this, &promptBox })
        c->addKeyListener (&globalKeys);
    setWantsKeyboardFocus (true);

    promptHistoryDesk.bindRemember (agentLink.rememberPrompt);
    typingDesk.bind (headerBar.keysButton); // musical typing and the KEYS button's options menu (commands/TypingDesk)

    auto& table = studio.commandTable;
    viewKeys.registerKeys(); // the score, factory, chart and mix-dock keys (commands/ViewKeys)
    live::registerLiveKeys (table, actions, roomLog, liveGrid); // the scene keys while the grid shows, the room log
    producerDesk.registerKeys (table); // the voice mic's two commands
    // The UI scale's keys, the colour-safe switch, the songs' list, reveals, quit, crash log, about, the
    // audio and MIDI settings (commands/ProgramMenus); a dialog it opens closes with the window.
    programMenus.bind (*this, paths, [this] (juce::Component& dialog) { dialogs.keep (dialog); });

    auto& s = keySteps;
    keyHelp.bind (s); // its steps and its two View items (commands/KeyHelpDesk)
    handSelection.bindKeySteps (s);
    live::bindLearnKeys (s, actions, livePlay);
    typingDesk.bindKeySteps (s);
    commands::bindServiceSteps (s, studio, actions, frostVeil, promptBox); // the veil, the prompt, the roll, the table's walk
}

void MainComponent::mouseDown (const juce::MouseEvent& e)
{
    trackMenus.canvasClick (e, views.dropZoneRect, pianoRoll.isVisible() || views.mixerPanel.isVisible() || liveGrid.isVisible());
}

void MainComponent::wireMenus()
{
    trackMenus.bind (actions); // the lanes' sound menu; the Sounds rail's count and its opening on a track
    trackDesk.bindMenus (trackMenus.edits);
    trackMenus.bindAddButton (headerBar.addTrackButton);
    auto& table = studio.commandTable;
    // The items on the selected lane, each lane's sound menu and rack button, the engine's rebuild (lanes/LaneMenuItems).
    lanes::bindLaneMenuItems (laneStack, studio, actions, { commands::deleteTrackCaption, commands::loopRegionUsable });

    // File.
    headerBar.registerCommands (table, browserDesk.soundsRailCaption());
    exportMenu.registerCommands (table);

    // Edit.
    trackMenus.registerCommands (table);
    rackDesk.registerCommands (table);
    // The palette's prompt side is the producer's desk's, a panel of its own the palette does not see.
    paletteDesk.bind (actions);
    commands::registerMenuCommands (table, [this] { paletteDesk.open(); }, headerBar.snapBox,
                                    studio.statusLine.setter());

    // View.
    viewKeys.registerMenus(); // the pages' ticks (commands/ViewKeys)

    // Agent.
    producerDesk.registerCommands (table); // the producer's items and the connectors' (chat/ProducerDesk)
    takeDesk.bindMenuItems();
    browserDesk.registerCommands (table);

    // Settings.
    studio::registerKeymapMenu (table, studio.statusLine.logger(), studio.statusLine.setter()); // the header follows the status line itself
}

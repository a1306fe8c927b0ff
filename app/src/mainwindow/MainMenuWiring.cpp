// The menu bar: the window is its model (the six names, each menu built from
// the command table at its opening by commands/MenuBar), and here every item
// of the table gets its action, enabled and tick tests and changing caption,
// and every dynamic sub-menu its list provider.
#include "mainwindow/MainComponent.h"
#include "lanes/LaneMenuItems.h"
#include "live/LiveDesk.h"
#include "roll/TuneBindings.h"
#include "agentlink/Importers.h"
#include "agentlink/Personas.h"
#include "audioengine/Edit.h"
#include "audioengine/Engine.h"
#include "audioengine/DeviceManager.h"
#include "commands/MenuBar.h"
#include "commands/PopupMenus.h"
#include "audioengine/PluginManager.h"
#include "studio/ConsoleActions.h"
#include "studio/PluginRescanItem.h"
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

void MainComponent::mouseDown (const juce::MouseEvent& e)
{
    const auto area = views.dropZoneRect;
    if (pianoRoll.isVisible() || views.mixerPanel.isVisible() || liveGrid.isVisible() || area.getWidth() <= 0 || area.getHeight() <= 0
        || ! area.contains (e.getPosition()))
        return;
    if (! e.mods.isRightButtonDown())
        return addTrackMenu();
    trackMenus.canvasMenu().showMenuAsync (juce::PopupMenu::Options());
}

void MainComponent::wireMenus()
{
    trackMenus.soundCount = [this] { return browser::thousands (presetBrowser.soundCount()); };
    trackMenus.browseSounds = [this] (int track) { browsePresetsAction (track); };
    trackDesk.bindMenus (trackMenus.edits);
    headerBar.addTrackButton.onClick = [this] { addTrackMenu(); };
    exportMenu.exportMaster = [this] { exportMaster(); };
    auto& table = studio.commandTable;
    studio::addDefaultMenus (table);
    // The items on the selected lane, each lane's sound menu and rack button, the engine's rebuild (lanes/LaneMenuItems).
    lanes::bindLaneMenuItems (laneStack, studio, { commands::deleteTrackCaption, commands::loopRegionUsable,
                                                   [this] (int t) { return buildSoundMenu (t); }, [this] (int t) { openRack (t); } });

    // File.
    headerBar.registerCommands (table, [this] { return "Sounds Rail (" + browser::thousands (presetBrowser.soundCount()) + " sounds)"; });
    programMenus.registerFileItems (paths); // the songs' list, reveals, quit, crash log, about (commands/ProgramMenus)
    exportMenu.registerCommands (table);

    // Edit.
    trackMenus.registerCommands (table);
    rackDesk.registerCommands (table);
    roll::registerTuneMenu (table, tunePanel, studio, actions, [this] { resized(); });
    paletteDesk.bind ({ [this] (const juce::String& text) { producerDesk.setPromptText (text); },
                        [this] { mentionMode = false; mentionHits.clear(); }, [this] { updatePalette(); },
                        [this] { voiceLedger.reset ({}); } });
    commands::registerMenuCommands (table, [this] { paletteDesk.open(); }, headerBar.snapBox,
                                    [this] (const juce::String& text) { setStatus (text); });

    // View.
    viewKeys.registerMenus(); // the pages' ticks (commands/ViewKeys)
    // The jam's own switch (the JAM button's operation); ticked while a jam is armed or runs.
    live::registerJamMenu (table, actions, jamSession);
    keyHelp.registerMenus(); // every gesture, the gesture map (commands/KeyHelpDesk)

    // Agent.
    producerDesk.registerCommands (table); // the producer's items and the connectors' (chat/ProducerDesk)
    takeDesk.bindMenuItems();
    browserDesk.registerCommands (table);

    // Settings.
    programMenus.registerMenus (*this, [this] (juce::Component& dialog) { dialogs.keep (dialog); }); // commands/ProgramMenus
    studio::registerKeymapMenu (table, [this] (const juce::String& line) { logLine (line); },
                                [this] (const juce::String& text) { setStatus (text); repaint(); });
    live::registerSyncMenus (table, livePlay, studio, [this] { repaint(); });
    studio::bindPluginRescan (studio);
}

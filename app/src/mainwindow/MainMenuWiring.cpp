// The menu bar: the window is its model (the six names, each menu built from
// the command table at its opening by commands/MenuBar), and here every item
// of the table gets its action, enabled and tick tests and changing caption,
// and every dynamic sub-menu its list provider.
#include "mainwindow/MainComponent.h"
#include "live/LiveDesk.h"
#include "roll/TuneBindings.h"
#include "agentlink/Importers.h"
#include "agentlink/PluginJobs.h"
#include "agentlink/Personas.h"
#include "audioengine/Edit.h"
#include "audioengine/Engine.h"
#include "audioengine/DeviceManager.h"
#include "commands/MenuBar.h"
#include "commands/PopupMenus.h"
#include "audioengine/PluginManager.h"
#include "studio/ConsoleActions.h"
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

int MainComponent::selectedTrackIndex() const
{
    const auto t = laneBinder.selection.selectedTrack;
    return juce::isPositiveAndBelow (t, (int) session.song.tracks.size()) ? t : -1;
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
    const auto openRack = [this] (int target) { this->openRack (target); };
    // Each lane's "Change sound" sub-menu is the sound menu of its track, and
    // its rack button opens the rack on its track.
    auto laneHooks = std::move (laneBinder.bindEditHooks);
    laneBinder.bindEditHooks = [this, laneHooks, openRack] (TrackLane& lane, int track)
    {
        if (laneHooks)
            laneHooks (lane, track);
        lane.fillSoundMenu = [this, track] (juce::PopupMenu& menu) { menu = buildSoundMenu (track); };
        lane.onOpenRack = [openRack, track] { openRack (track); };
    };
    trackMenus.soundCount = [this] { return browser::thousands (presetBrowser.soundCount()); };
    trackMenus.browseSounds = [this] (int track) { browsePresetsAction (track); };
    trackDesk.bindMenus (trackMenus.edits);
    headerBar.addTrackButton.onClick = [this] { addTrackMenu(); };
    exportMenu.exportMaster = [this] { exportMaster(); };
    auto& table = studio.commandTable;
    studio::addDefaultMenus (table);
    const auto bind = [&table] (const char* id, std::function<void()> action, std::function<bool()> enabled = {},
                                std::function<bool()> ticked = {}, std::function<juce::String()> caption = {})
    {
        const bool known = table.bindMenu (id, std::move (action), std::move (enabled), std::move (ticked), std::move (caption));
        jassert (known);
        juce::ignoreUnused (known);
    };
    const auto trackSelected = [this] { return selectedTrackIndex() >= 0; };
    const auto onSelectedLane = [this] (std::function<void()> TrackLane::*callback)
    {
        return [this, callback]
        {
            const auto t = selectedTrackIndex();
            if (t >= 0 && t < lanes.size() && (lanes[t]->*callback))
                (lanes[t]->*callback)();
        };
    };

    // File.
    headerBar.registerCommands (table, [this] { return "Sounds Rail (" + browser::thousands (presetBrowser.soundCount()) + " sounds)"; });
    programMenus.registerFileItems (paths); // the songs' list, reveals, quit, crash log, about (commands/ProgramMenus)
    exportMenu.registerCommands (table);

    // Edit.
    trackMenus.registerCommands (table);
    bind ("edit.deleteTrack", onSelectedLane (&TrackLane::onDeleteTrack), trackSelected, {}, [this]
    {
        const auto t = selectedTrackIndex();
        return commands::deleteTrackCaption (t >= 0 ? session.song.tracks[(size_t) t].name : juce::String());
    });
    const auto rollAllowed = [this] { return selectedTrackIndex() >= 0 && ! takeStand.hasPendingTake; };
    bind ("edit.pianoRoll", onSelectedLane (&TrackLane::onOpenRoll), rollAllowed);
    rackDesk.registerCommands (table);
    roll::registerTuneMenu (table, tunePanel, studio, actions, [this] { resized(); });
    const auto regionUsable = [this] { return commands::loopRegionUsable (engineLink.loopStart, engineLink.loopEnd); };
    bind ("edit.duplicateRegion", onSelectedLane (&TrackLane::onDuplicateLoopBars), regionUsable);
    bind ("edit.clearRegion", onSelectedLane (&TrackLane::onClearLoopNotes), regionUsable);
    table.setListProvider ("snapGrid", [this] { return commands::snapGridLines (headerBar.snapBox); });
    paletteDesk.bind ({ [this] (const juce::String& text) { producerDesk.setPromptText (text); },
                        [this] { mentionMode = false; mentionHits.clear(); }, [this] { updatePalette(); },
                        [this] { voiceLedger.reset ({}); } });
    commands::registerMenuCommands (table, [this] { paletteDesk.open(); }, headerBar.snapBox,
                                    [this] (const juce::String& text) { setStatus (text); });

    // View.
    viewKeys.registerMenus(); // the pages' ticks (commands/ViewKeys)
    bind ("view.menuPianoRoll", onSelectedLane (&TrackLane::onOpenRoll), rollAllowed, [this] { return pianoRoll.isVisible(); });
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
    bind ("settings.rescan", [this] { startPluginRescan (agentLink.tools.connectors, paths.root); });
    bind ("settings.rebuild", [this]
    {
        rebuildEngine (session.song);
        rebuildLanes();
        setStatus ("engine rebuilt");
    });
}

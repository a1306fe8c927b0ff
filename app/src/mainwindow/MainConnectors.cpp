// Connectors: the bay's picks, the importers' chooser and the stems choice,
// the exports that run as connector jobs, and the runner's step on the pulse.
#include "mainwindow/MainComponent.h"
#include "agentlink/Importers.h"
#include "base/FileOpener.h"

using namespace mivodaw;

// Sends each connector pick through dispatchConnector to a file chooser and import, an export job
// made from a prepared song file, or the master export. Imports and export jobs go to the one
// runner in agentLink.tools.connectors, while the master export keeps its own process, output and
// running flag in agentLink. wireConnectors points the bay, the buttons and the actions here and
// fills the runner's hooks; the media tools take copies of two of those, so they are set
// afterwards. connectorJobStep then moves the work on, tick by tick.
void MainComponent::wireConnectors()
{
    auto& h = agentLink.tools.connectors.hooks;
    h.logLine = [this] (const juce::String& line) { logLine (line); };
    h.showStatus = [this] (const juce::String& text) { setStatus (text); };
    h.notify = [this] (int level, const juce::String& text) { notify (level, text); };
    h.openSongHasTracks = [this] { return session.songName.isNotEmpty() && ! session.song.tracks.empty(); };
    h.openSong = [this] (const juce::File& f) { session.loadSong (f); };
    h.reveal = [] (const juce::File& f) { return base::fileOpener().reveal (f); };

    auto& media = agentLink.tools.media;
    media.showStatus = h.showStatus;
    media.notify = h.notify;

    actions.runConnector = [this] (const juce::String& id) { runConnectorAction (id); };
    studio.agentHooks.onStemsImport = [this] { actions.importStemsButtonAction(); }; // the empty chat's BRING A SONG

    connectorBay.setVisible (false);
    connectorBay.onClose = [this] { connectorBay.setVisible (false); };
    connectorBay.onPick = [this] (const juce::String& id) { runConnectorAction (id); };
    connectButton.onClick = [this] { openConnectorBay(); };
    exportButton.onClick = [this] { actions.exportButtonAction(); }; // the export menu (MainMenuWiring.cpp)
}

void MainComponent::openConnectorBay()
{
    // Set at each opening, because nothing here updates the bay's name while it is open.
    connectorBay.songName = session.songName;
    fadeInOverlay (connectorBay);
}

void MainComponent::runConnectorAction (const juce::String& id)
{
    // Hidden before the dispatch, so the bay goes away even for an id that leads to no action.
    connectorBay.setVisible (false);
    const auto d = dispatchConnector (id);
    auto& runner = agentLink.tools.connectors;
    switch (d.action)
    {
        case ConnectorAction::chooseAndImport:
            // This case reads through d.row, so dispatchConnector has to set it for
            // chooseAndImport; the export cases don't touch it.
            chooseAndImport (d.row->chooserTitle, d.row->patterns, d.row->tool);
            break;
        case ConnectorAction::exportTool:
        {
            // The plan is built on the song file that prepareExport returns, not on
            // session.songFile, and the scratch that came with it is handed to the job.
            const auto source = session.prepareExport();
            startExportJob (runner, exporterPlan (paths.root, session.songName, source.songFile, d.tool, d.extension, d.subcommand),
                            source.scratch);
            break;
        }
        case ConnectorAction::exportMidi:
        {
            const auto source = session.prepareExport();
            startExportJob (runner, midiExportPlan (paths.root, session.songName, source.songFile), source.scratch);
            break;
        }
        case ConnectorAction::exportMaster:
            exportMaster();
            break;
        case ConnectorAction::none:
            break;
    }
}

void MainComponent::exportMaster()
{
    // One master export at a time: this is the same flag startMasterExport is given below, and a
    // second request returns before the song is saved.
    if (agentLink.exportRunning)
        return;
    // After a failed save the copy of the song as it is in the window is what is exported.
    const bool saved = session.saveSongAndJournal();
    const auto plan = planMasterExport (paths.root, session.song, session.songName, session.songFile, engineLink.mutedTracks,
                                        engineLink.soloedTracks, ! saved);
    // The button is disabled only when the export really started; a start that returns false
    // leaves it ready for another try.
    if (startMasterExport (plan, { agentLink.exportProcess, agentLink.drainC, agentLink.exportRunning, agentLink.exportScratchFile,
                                   &agentLink.exportOutput, &agentLink.exportOutputStamp },
                           [this] (const juce::String& l) { logLine (l); }))
        exportButton.setEnabled (false);
}

void MainComponent::chooseAndImport (const juce::String& title, const juce::String& patterns, const juce::String& tool)
{
    // Kept in a member because launchAsync returns at once and the chooser has to outlive the open
    // dialog.
    fileChooser = std::make_unique<juce::FileChooser> (title, juce::File::getSpecialLocation (juce::File::userHomeDirectory), patterns, true);
    juce::Component::SafePointer<MainComponent> safe (this);
    auto done = [safe, tool] (const juce::File& chosen)
    {
        // The answer can come after the window is gone, hence the SafePointer; a cancelled dialog
        // gives an empty File, which imports nothing.
        if (safe != nullptr && chosen != juce::File())
            safe->runImport (tool, chosen);
    };
    // When this hook is set it replaces the dialog and ends in the same callback, but it gets only
    // the title, not the patterns.
    if (chooseImportFile)
        return chooseImportFile (title, std::move (done));
    fileChooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                              [done] (const juce::FileChooser& chooser) { done (chooser.getResult()); });
}

void MainComponent::runImport (const juce::String& tool, const juce::File& chosen)
{
    auto& runner = agentLink.tools.connectors;
    // Only the stems tool asks a question first; any other tool starts as soon as a file is
    // chosen.
    if (tool != "stems_import.py")
    {
        startImport (runner, importPlan (paths.root, tool, chosen));
        return;
    }

    juce::PopupMenu menu;
    menu.addSectionHeader ("INSTRUMENTS FOR THIS CONVERSION");
    menu.addItem (1, "RE-RECORDED - every note re-performed by our own instruments");
    menu.addItem (2, "THE RECORD'S OWN - kits sliced from the song itself (A/B reference)");
    juce::Component::SafePointer<MainComponent> safe (this);
    // In the middle of the window (aimed at the whole window it would open under it).
    const auto centre = localPointToGlobal (getLocalBounds().getCentre());
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetScreenArea ({ centre.x, centre.y, 1, 1 }), [safe, tool, chosen] (int result)
    {
        // JUCE reports 0 when the menu is dismissed, so no import starts then. Item 2 gives
        // recordsOwn and item 1 gives reRecorded.
        if (safe == nullptr || result == 0)
            return;
        const auto choice = result == 2 ? StemsChoice::recordsOwn : StemsChoice::reRecorded;
        // The runner is reached again through safe, as the menu answers after runImport has
        // returned.
        startImport (safe->agentLink.tools.connectors, importPlan (safe->paths.root, tool, chosen, {}, choice));
    });
}

void MainComponent::connectorJobStep (int m)
{
    if (agentLink.connectorRunning())
    {
        // Progress is read on every third tick: m = 0, 3, 6 and so on.
        if (m % 3 == 0)
            agentLink.pollImportProgress();
        // While a job runs the header paints the job where the status line was.
        if (statusLabel.getText().isNotEmpty())
        {
            // Once emptied, the label fails the test above on later ticks, so the repaint happens
            // once per status text and not on each tick.
            statusLabel.setText ({}, juce::dontSendNotification);
            // Without the strip, the label's area grows by 6 pixels on each side: 200 x 20 becomes
            // 212 x 32.
            repaint (layout.statusInStrip ? layout.headerInfoRect : statusLabel.getBounds().expanded (6));
        }
    }
    // Outside the test above, so the job is also polled on a tick where it no longer counts as
    // running.
    agentLink.pollConnectorJob();
}

// Song sessions: the song box opens the picker over a frosted picture of the
// window; "+ NEW" and the rail's projects open songs (the song lists are the
// browser's desk's, browser/BrowserDesk); dropped files and finished imports
// are the imports' desk's (editing/ImportDesk, lent the window's edit context
// here); the hear strip hears the open song. Bindings only:
// the rules are the browser's, the editing commands' and the session's.
#include "mainwindow/MainComponent.h"
#include "agentlink/ExchangeFolder.h"
#include "base/Env.h"
#include "bridge/ProgramEngine.h"
#include "browser/SongPicker.h"
#include "commands/KeyHelpOverlay.h"
#include "mainwindow/MainEditContext.h"
#include "studio/AgentRowRules.h"
#include "studio/PreviewRules.h"
#include "theme/UiClock.h"
#include <cstdio>
#include <future>

using namespace mivodaw;

void MainComponent::wireSongSessions()
{
    // The song box never drops its own menu: it opens the picker.
    songPickBox.onOpen = [this] { actions.openSongPickerAction(); };
    actions.toggleSongPicker = [this] { openSongPicker(); };

    actions.selectedTrack = [this] { return rollTrackIndex; };
    // The imports' desk sets a track's source and joins a finished import;
    // the window lends it its edit context, the tempo probe, the scroll and the stage.
    importDesk.seams.editContext = [this] { return windowEditContext (*this); };
    importDesk.seams.importAudio = [this] (const juce::File& file, int lane, double beat)
    {
        if (dropJobs != nullptr)
            dropJobs->importAudio (file, lane, beat);
    };
    importDesk.seams.syncHorizontalScroll = [this] { syncHorizontalScroll(); };
    importDesk.seams.leaveStage = [this] { setAgentMode (false); };
    importDesk.bind();

    auto& hooks = session.hooks;
    hooks.restoreGenre = [this] (const juce::String& genre, const juce::String& source)
    {
        auto& box = headerBar.toolbar.genreBox;
        std::vector<studio::GenreItem> items;
        for (int i = 0; i < box.getNumItems(); ++i)
            items.push_back ({ box.getItemId (i), box.getItemText (i) });
        if (const int id = studio::genreItemIdFor (items, genre); id > 0)
            box.setSelectedId (id, juce::dontSendNotification);
        else
            box.setText (genre, juce::dontSendNotification);
        actions.genreSource = source;
    };
    hooks.findMasterRender = [this] { hearSongRender(); };
    hooks.reloadHistory = [this]
    {
        if (viewState.historyOpen)
            loadHistory();
    };

    auto& connectors = agentLink.tools.connectors.hooks;
    // A finished plug-in rescan: the engine reads the scanned list again and
    // the browser's lists follow it.
    connectors.reloadPlugins = [this]
    {
        if (auto* engine = engineLink.getEngine())
            mivodaw::loadScannedPluginList (*engine);
        actions.refreshCrateRail();
    };

    actions.refreshCrateRail(); // the rail's lists, once
}

//==============================================================================
void MainComponent::openSongPicker()
{
    if (songPicker != nullptr)
        return closeSongPicker();

    // The folder is listed on a worker while the window, as it is, is
    // frosted here before the picker covers it: the two take about as long.
    auto listing = std::async (std::launch::async, [folder = paths.songsFolder()] { return browser::songPickerEntries (folder); });
    commands::frostPictureOf (*this, overlayFrost);

    auto picker = std::make_unique<SongPicker> (listing.get(), session.songName);
    auto& p = *picker;
    p.backdrop = overlayFrost.frost.isValid() ? &overlayFrost.frost : nullptr;
    p.onPick = [this] (const juce::String& name)
    {
        closeSongPicker(); // picking the open song only closes
        actions.songPickedAction (name);
    };
    p.onClose = [this] { closePickerAction(); };
    addAndMakeVisible (p);
    p.setBounds (getLocalBounds());
    p.anchor = getLocalArea (songPickBox.getParentComponent(), songPickBox.getBounds());
    p.resized();
    songPicker = std::move (picker);

    p.toFront (true);
    if (p.isShowing())
        p.search.grabKeyboardFocus();
    p.setAlpha (0.0f);
    juce::Desktop::getInstance().getAnimator().animateComponent (&p, p.getBounds(), 1.0f, 150, false, 1.0, 0.0);
    layoutGhostPanes();
}

//==============================================================================
void MainComponent::hearSongRender()
{
    const auto render = studio::findMasterRender (paths.root, session.songName, session.songFile, base::envIsSet ("MIVODAW_SNAPSHOT"));
    if (session.songName.isNotEmpty())
        takeStand.hearStripSource = 0; // the strip hears the song, not a take
    hearStrip.reset (session.songName);
    switch (render.kind)
    {
        case studio::MasterRender::Kind::audio:
            hearStrip.request (render.file, session.songName, paths.root, session.song.bpm);
            break;
        case studio::MasterRender::Kind::renderFirst:
            hearStrip.requestRender (render.file, session.songName, paths.root, session.song.bpm);
            break;
        case studio::MasterRender::Kind::none:
            break;
    }
}

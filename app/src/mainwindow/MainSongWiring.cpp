// Song sessions: the song box opens the picker (browser/SongPickerSeat) over
// a frosted picture of the window, the window's overlay close and its ghost
// panes lent here; the song lists are the browser's desk's (browser/BrowserDesk),
// the imports the imports' desk's (editing/ImportDesk, lent the window's
// scroll and stage here), the genre restored the header's, the hear strip's song the
// ears' (ears/EarsBindings). Bindings only.
#include "mainwindow/MainComponent.h"
#include "commands/KeyHelpOverlay.h"
#include "ears/EarsBindings.h"

using namespace mivodaw;

void MainComponent::wireSongSessions()
{
    // The song box's picker (browser/SongPickerSeat) over the window's frosted picture.
    songPickerSeat.bind ({ this, [this] { commands::frostPictureOf (*this, overlayFrost); },
                           [this] { return overlayFrost.frost.isValid() ? &overlayFrost.frost : nullptr; },
                           [this] (std::unique_ptr<juce::Component> overlay) { return dismissOverlay (std::move (overlay)); },
                           [this] { layoutGhostPanes(); } });

    actions.selectedTrack = [this] { return rollTrackIndex; };
    // The imports' desk sets a track's source and joins a finished import;
    // the window lends it the scroll and the stage.
    importDesk.seams.syncHorizontalScroll = [this] { syncHorizontalScroll(); };
    importDesk.seams.leaveStage = [this] { setAgentMode (false); };
    importDesk.bind();

    auto& hooks = session.hooks;
    headerBar.bindGenreRestore();
    ears::bindSongRender (hearStrip, studio, paths.root);
    hooks.reloadHistory = [this]
    {
        if (viewState.historyOpen)
            loadHistory();
    };
}

//==============================================================================
void MainComponent::hearSongRender() { ears::hearSongRender (hearStrip, studio, paths.root); }

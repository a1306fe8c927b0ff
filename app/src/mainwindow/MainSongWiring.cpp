// Song sessions: the song box opens the picker (browser/SongPicker lists the
// songs and opens the pick) over a frosted picture of the window, seated and
// faded in here; the song lists are the browser's desk's (browser/BrowserDesk),
// the imports the imports' desk's (editing/ImportDesk, lent the window's
// scroll and stage here), the genre restored the header's, the hear strip's song the
// ears' (ears/EarsBindings). Bindings only.
#include "mainwindow/MainComponent.h"
#include "browser/SongPicker.h"
#include "commands/KeyHelpOverlay.h"
#include "ears/EarsBindings.h"

using namespace mivodaw;

void MainComponent::wireSongSessions()
{
    actions.toggleSongPicker = [this] { openSongPicker(); };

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

    actions.refreshCrateRail(); // the rail's lists, once
}

//==============================================================================
void MainComponent::openSongPicker()
{
    if (songPicker != nullptr)
        return closeSongPicker();

    // The folder is listed on a worker while the window, as it is, is
    // frosted before the picker covers it.
    auto picker = browser::pickerForSongs (paths.songsFolder(), session.songName, actions, [this] { closeSongPicker(); },
                                           [this] { commands::frostPictureOf (*this, overlayFrost); });
    auto& p = *picker;
    p.backdrop = overlayFrost.frost.isValid() ? &overlayFrost.frost : nullptr;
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
void MainComponent::hearSongRender() { ears::hearSongRender (hearStrip, studio, paths.root); }

// The song sessions and the library seated in the window. The song box
// opens the picker (browser/SongPickerSeat) over a frosted picture of the
// window, the window's overlay close lent there; the imports are the
// imports' desk's (editing/ImportDesk, lent the window's stage), the genre
// restored the header's, the hear strip's song the ears'
// (ears/EarsBindings). The browser's desk binds itself, from the window's
// constructor (browser/BrowserDesk).
#include "mainwindow/MainComponent.h"
#include "ears/EarsBindings.h"

using namespace mivodaw;

void MainComponent::wireSongSessions()
{
    // The song box's picker (browser/SongPickerSeat) over the window's frosted picture.
    songPickerSeat.bind ({ this, [this] (std::unique_ptr<juce::Component> overlay) { return dismissOverlay (std::move (overlay)); } });

    // The imports' desk sets a track's source and joins a finished import;
    // the window lends it the stage.
    importDesk.seams.leaveStage = [this] { setAgentMode (false); };
    importDesk.bind();

    headerBar.bindGenreRestore();
    ears::bindSongRender (hearStrip, studio, paths.root);
}

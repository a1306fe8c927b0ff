// The song box and the rail's open song: both follow the name the session
// gives each time it puts a song in place (or keeps the one it had after a
// refused open); the box's own pick goes to the window's operations.
#include "browser/BrowserDesk.h"
#include "browser/BrowserRail.h"
#include "browser/SongPickBox.h"

namespace mivodaw::browser
{
void BrowserDesk::bindSongName (std::function<void (const juce::String&)> showElsewhere)
{
    context.session().hooks.showSongName = [this, elsewhere = std::move (showElsewhere)] (const juce::String& name)
    {
        songBox.showSong (name);
        if (rail.model.currentSong != name)
        {
            rail.model.currentSong = name;
            rail.content.repaint();
        }
        if (elsewhere)
            elsewhere (name);
    };
}

void BrowserDesk::bindSongBox()
{
    songBox.onChange = [this] { actions.songPickedAction (songBox.getText()); };
    // The box never drops its own menu: it opens the picker.
    songBox.onOpen = [this] { actions.openSongPickerAction(); };
}
} // namespace mivodaw::browser

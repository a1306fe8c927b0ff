/*
 * Opens the song picker over the window and closes it again, one toggle doing both. bind comes
 * first: until it supplies a window, toggle opens nothing. The state is `shown`, which owns the
 * picker while it is up and is null while closed; close hands it to the window's dismiss, or
 * deletes it when there is none.
 */
#include "browser/SongPickerSeat.h"
#include "browser/SongPickBox.h"
#include "studio/SongSession.h"
#include "theme/FrostPicture.h"

namespace mivodaw::browser
{
SongPickerSeat::SongPickerSeat (studio::PanelContext& ctx, studio::WindowActions& a, base::ProjectPaths p, SongPickBox& box)
    : context (ctx), actions (a), paths (std::move (p)), songBox (box)
{
}

void SongPickerSeat::bind (PickerSeams s)
{
    seams = std::move (s);
    actions.toggleSongPicker = [this] { toggle(); };
}

void SongPickerSeat::toggle()
{
    if (shown != nullptr)
        return close();
    if (seams.window == nullptr)
        return;
    auto& window = *seams.window;

    // The folder is listed on a worker while the window, as it is, is
    // frosted before the picker covers it.
    auto made = pickerForSongs (paths.songsFolder(), context.session().songName, actions, [this] { close(); },
                                [this, &window] { theme::frostPictureOf (window, frost); });
    auto& p = *made;
    p.backdrop = frost.frost.isValid() ? &frost.frost : nullptr;
    p.onClose = [this] { close(); };
    window.addAndMakeVisible (p);
    p.setBounds (window.getLocalBounds());
    p.anchor = window.getLocalArea (songBox.getParentComponent(), songBox.getBounds());
    p.resized();
    shown = std::move (made);

    p.toFront (true);
    if (p.isShowing())
        p.search.grabKeyboardFocus();
    p.setAlpha (0.0f);
    juce::Desktop::getInstance().getAnimator().animateComponent (&p, p.getBounds(), 1.0f, 150, false, 1.0, 0.0);
    studio::WindowActions::PanelLinks::call (actions.panelLinks.ghostPanes); // the panes under the picker follow
}

void SongPickerSeat::close()
{
    // dismiss takes the pointer by value, so shown is null after the call whatever it returns, and
    // the next toggle opens a new picker.
    if (seams.dismiss)
        seams.dismiss (std::move (shown));
    else
        shown.reset();
}
} // namespace mivodaw::browser

#pragma once
// The song picker as the song box opens it: over a frosted picture of the
// window, its panel hanging under the song box, the search focused, faded in
// over 150 ms; the box's second click, Escape, a click outside or a pick
// closes it. The window seats it (its overlay close); the take desk's ghost
// panes follow the picker's coming through the operations' `panelLinks`; the
// seat frosts the window's picture itself, opens, closes and binds the song
// box's toggle.
// Message thread.
#include "base/ProjectPaths.h"
#include "browser/SongPicker.h"
#include "studio/PanelContext.h"
#include "studio/WindowActions.h"
#include "theme/Backdrops.h"

class SongPickBox;

namespace mivodaw::browser
{
// What the picker asks of the window that seats it.
struct PickerSeams
{
    juce::Component* window = nullptr;                              // the picker covers it
    std::function<bool (std::unique_ptr<juce::Component>)> dismiss; // the window's overlay close
};

class SongPickerSeat
{
public:
    SongPickerSeat (studio::PanelContext&, studio::WindowActions&, base::ProjectPaths, SongPickBox&);

    // The window's seams; the song box's toggle opens and closes the picker from here on.
    void bind (PickerSeams);
    // Opens the picker, or closes it when it is up.
    void toggle();
    // Closes it (nothing when it is not up).
    void close();
    SongPicker* picker() const { return dynamic_cast<SongPicker*> (shown.get()); }

    theme::FrostImages frost;               // the window's picture frosted anew as the picker opens (its backdrop)
    std::unique_ptr<juce::Component> shown; // null while closed

private:
    studio::PanelContext& context;
    studio::WindowActions& actions;
    const base::ProjectPaths paths;
    SongPickBox& songBox;
    PickerSeams seams;

    JUCE_DECLARE_NON_COPYABLE (SongPickerSeat)
};
} // namespace mivodaw::browser

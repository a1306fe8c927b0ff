#pragma once
// The song box of the toolbar: it shows the open song's name and holds the
// songs folder's names as its items (the song lists' scan), but a click never
// drops its own menu down: it asks for the song picker (`onOpen`).
#include "studio/PanelContext.h"
#include <juce_gui_basics/juce_gui_basics.h>

class SongPickBox : public juce::ComboBox
{
public:
    explicit SongPickBox (mivodaw::studio::PanelContext&);
    ~SongPickBox() override;

    // The open song's name, without a change notification.
    void showSong (const juce::String& name);

    // The items again: ids 1, 2, 3 ... in the order given, none selected,
    // no change notification.
    void setSongs (const juce::StringArray& names);

    std::function<void()> onOpen;
    void showPopup() override;

private:
    mivodaw::studio::PanelContext& context;

    JUCE_DECLARE_NON_COPYABLE (SongPickBox)
};

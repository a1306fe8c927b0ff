#pragma once
// The song box of the toolbar. A stub until the browser issue builds it: it
// shows the open song's name.
#include "studio/PanelContext.h"
#include <juce_gui_basics/juce_gui_basics.h>

class SongPickBox : public juce::ComboBox
{
public:
    explicit SongPickBox (mivodaw::studio::PanelContext&);
    ~SongPickBox() override;

    // The open song's name, without a change notification.
    void showSong (const juce::String& name);

private:
    mivodaw::studio::PanelContext& context;

    JUCE_DECLARE_NON_COPYABLE (SongPickBox)
};

#pragma once
// The settings plate ("THE ROOM") bound to the command table: its rows are
// recorded from the Settings menu's own build, so the plate and the menu
// never disagree and a row runs the menu item's own action; the header's
// keycap opens it with fresh rows, and a plate that was hidden fades in over
// 150 ms (the connector bay opens through the same fade); its close hides
// it. Message thread.
#include "commands/MenuBar.h"
#include "commands/SettingsVault.h"
#include "studio/PanelContext.h"
#include <juce_gui_basics/juce_gui_basics.h>
#include <vector>

namespace mivodaw::commands
{
class SettingsDesk
{
public:
    SettingsDesk (studio::PanelContext&, SettingsVault&);

    // The plate's rows and close, and the keycap that opens it (styled as a keycap, hidden until the layout seats it).
    void bind (juce::Button& keycap);

    // The plate's rows, recorded from the Settings menu's build.
    std::vector<RoomRow> rows();
    // The Settings menu's item captions, as the bar shows them.
    juce::StringArray menuRows();

    // The keycap's click: fresh rows, the plate shown over the window.
    void open();
    // An overlay shown in front with the keys; from hidden it fades in over 150 ms.
    void fadeIn (juce::Component& overlay);
    int fadeCount = 0; // overlays faded in (the settings plate, the connector bay)

private:
    studio::PanelContext& context;
    SettingsVault& vault;
};
} // namespace mivodaw::commands

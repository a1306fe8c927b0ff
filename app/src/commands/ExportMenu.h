#pragma once
// The export menu over the services: the header's export button and the
// File menu's "every format" item open it; each pick goes to its export:
// the master mix (the producer's render, `panelLinks.exportMaster`), the stems, the FL
// project and the suitcase pack (studio/ExportJobs), and the connectors'
// own exports (MIDI, ALS, DAWproject, RPP) by their ids through the
// window's connector runner. Also the File menu's master and MIDI items.
// Message thread.
#include "commands/PopupMenus.h"
#include "studio/Studio.h"
#include "studio/WindowActions.h"
#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>
#include <memory>

namespace mivodaw::commands
{
class ExportMenu
{
public:
    ExportMenu (studio::Studio&, studio::WindowActions&);

    // "file.exportMaster" (held back while one runs), "file.exportMidi",
    // "file.everyFormat" and the header's export button.
    void registerCommands (studio::CommandTable&);

    void show();
    void pick (ExportPick);

private:
    studio::Studio& studio;
    studio::WindowActions& actions;
    std::shared_ptr<bool> alive = std::make_shared<bool> (true); // the async menu's hold on this

    void runConnector (const juce::String& id);
    JUCE_DECLARE_NON_COPYABLE (ExportMenu)
};
} // namespace mivodaw::commands

/*
 * Offers the exports both as menu commands and as a popup menu, with either route ending in pick.
 * From there a choice goes to the panel link for the master, to a studio job, or to a connector by
 * its id. registerCommands also publishes show through the window actions, so other code can open
 * the menu without knowing this class.
 */
#include "commands/ExportMenu.h"
#include "studio/ExportJobs.h"

namespace mivodaw::commands
{
// Both are kept for later use by the commands and the menu, so they must outlive this object.
ExportMenu::ExportMenu (studio::Studio& s, studio::WindowActions& a) : studio (s), actions (a) {}

void ExportMenu::registerCommands (studio::CommandTable& table)
{
    const auto bind = [&table] (const char* id, std::function<void()> action, std::function<bool()> enabled = {})
    {
        // The call stands outside jassert because release builds don't evaluate the assertion's
        // argument, and the command would then never be bound.
        const bool known = table.bindMenu (id, std::move (action), std::move (enabled));
        jassert (known);
        juce::ignoreUnused (known);
    };
    // The test reads exportRunning each time it is asked, not once at registration.
    bind ("file.exportMaster", [this] { pick (ExportPick::masterWav); }, [this] { return ! studio.agent.exportRunning; });
    bind ("file.exportMidi", [this] { pick (ExportPick::midi); });
    bind ("file.everyFormat", [this] { show(); });
    actions.exportMenu = [this] { show(); };
}

void ExportMenu::show()
{
    // The menu is asynchronous, so the choice arrives after show has returned. The callback tests
    // this weak reference before it uses this, and drops the choice once alive is gone.
    std::weak_ptr<bool> held = alive;
    buildExportMenu (studio.agent.exportRunning, [this, held] (ExportPick p) {
        if (! held.expired())
            pick (p);
    }).showMenuAsync (juce::PopupMenu::Options());
}

void ExportMenu::runConnector (const juce::String& id)
{
    // Calling an empty std::function throws, so without a connector runner the choice does
    // nothing.
    if (actions.runConnector)
        actions.runConnector (id);
}

void ExportMenu::pick (ExportPick p)
{
    using P = ExportPick;
    switch (p)
    {
        case P::masterWav:
            studio::WindowActions::PanelLinks::call (actions.panelLinks.exportMaster);
            return;
        case P::stems:
            return studio::exportStemsJob (studio);
        case P::midi:
            return runConnector ("out_midi");
        case P::als:
            return runConnector ("out_als");
        case P::flp:
            return studio::exportFlpJob (studio);
        case P::dawproject:
            return runConnector ("out_dawproject");
        case P::rpp:
            return runConnector ("out_rpp");
        case P::suitcase:
            return studio::exportSuitcaseJob (studio);
    }
}
} // namespace mivodaw::commands

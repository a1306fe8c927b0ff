// The export menu over a bare studio (no window): the File menu's master
// item renders through the producer's link and is held back while a master
// export runs, its MIDI item and the menu's connector picks reach the
// window's connector runner by their ids, and the header's export button
// opens the menu.
#include "commands/ExportMenu.h"
#include "../studio/BareStudioFixture.h"

namespace mivodaw::test
{
namespace
{
struct ExportMenuFixture : BareStudioFixture
{
    commands::ExportMenu menu { studio, actions };
    int masters = 0;
    juce::StringArray connectors;

    ExportMenuFixture()
    {
        studio::addDefaultMenus (studio.commandTable);
        actions.panelLinks.exportMaster = [this] { ++masters; };
        actions.runConnector = [this] (const juce::String& id) { connectors.add (id); };
        menu.registerCommands (studio.commandTable);
    }
    const studio::MenuEntry& entry (const char* id)
    {
        const auto* e = studio.commandTable.findMenuEntry (id);
        EXPECT_NE (e, nullptr) << id;
        static const studio::MenuEntry none;
        return e != nullptr ? *e : none;
    }
};
} // namespace

TEST_F (ExportMenuFixture, TheFileItemsRenderTheMasterAndRunTheMidiConnector)
{
    const auto& master = entry ("file.exportMaster");
    ASSERT_TRUE (master.action && master.enabled);
    EXPECT_TRUE (master.enabled());
    studio.agent.exportRunning = true;
    EXPECT_FALSE (master.enabled()); // held back while one runs
    studio.agent.exportRunning = false;
    master.action();
    EXPECT_EQ (masters, 1);

    const auto& midi = entry ("file.exportMidi");
    ASSERT_TRUE (midi.action);
    midi.action();
    EXPECT_EQ (connectors.joinIntoString ("|"), "out_midi");
}

TEST_F (ExportMenuFixture, EachConnectorPickRunsItsConnector)
{
    using P = commands::ExportPick;
    struct Case { P pick; const char* connector; int masters; };
    const Case cases[] = {
        { P::midi, "out_midi", 0 }, { P::als, "out_als", 0 }, { P::dawproject, "out_dawproject", 0 },
        { P::rpp, "out_rpp", 0 },   { P::masterWav, "", 1 },
    };
    for (const auto& c : cases)
    {
        connectors.clear();
        masters = 0;
        menu.pick (c.pick);
        EXPECT_EQ (connectors.joinIntoString ("|"), c.connector) << (int) c.pick;
        EXPECT_EQ (masters, c.masters) << (int) c.pick;
    }
}

TEST_F (ExportMenuFixture, TheExportButtonAndTheEveryFormatItemOpenTheMenu)
{
    juce::PopupMenu::dismissAllActiveMenus();
    actions.exportButtonAction();
    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus()); // a menu was up
    juce::MessageManager::getInstance()->runDispatchLoopUntil (30); // the dismissed menu's window goes
    const auto& every = entry ("file.everyFormat");
    ASSERT_TRUE (every.action);
    every.action();
    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus());
    juce::MessageManager::getInstance()->runDispatchLoopUntil (30); // the dismissed menu's window goes
    EXPECT_EQ (masters, 0);
    EXPECT_TRUE (connectors.isEmpty()); // opening picks nothing
}
} // namespace mivodaw::test

// The producer's desk, its commands and pulse duties: the Agent menu's
// items of the producer (the console, stop, the personas, the mock and real
// producer, the Loop Lab, the key and the account, the crash log), the
// connectors' items, the voice mic's two commands, the inline ask; the routing answers and
// the tray's pins on the pulse.
#include "chat/ProducerDesk.h"
#include "base/FileOpener.h"
#include "studio/ConsoleActions.h"

namespace mivodaw::chat
{
void ProducerDesk::registerCommands (studio::CommandTable& table)
{
    const auto bind = [&table] (const char* id, std::function<void()> action, std::function<bool()> enabled = {},
                                std::function<bool()> ticked = {})
    {
        const bool known = table.bindMenu (id, std::move (action), std::move (enabled), std::move (ticked));
        jassert (known);
        juce::ignoreUnused (known);
    };
    auto& agent = studio.agent;
    bind ("agent.console", [this] { showAgentConsole(); });
    bind ("agent.stopRun", [&agent] { studio::stopRunMenuAction (agent.exchangeDir); }, [this] { return studio.agentHooks.run.busy; });
    table.setListProvider ("personas", [this]
    {
        std::vector<studio::MenuLine> lines;
        // A broken, missing or outsized file gives an empty sub-menu (the console says why).
        for (const auto& p : readPersonas (studio.paths.below ("agent/personas.json"), studio.paths.root))
        {
            studio::MenuLine line;
            line.caption = personaMenuText (p);
            line.ticked = p.key == studio.agent.requests.persona;
            line.action = [this, p]
            {
                studio.agent.requests.persona = p.key;
                studio.logLine (personaPickedLine (p.label));
            };
            lines.push_back (std::move (line));
        }
        return lines;
    });
    bind ("agent.mock", [&agent] { agent.sidecar.restart (true); }, {}, [&agent] { return agent.mockAgent; });
    // The Lab button's item: flips the button quietly, then its own click action does the work.
    juce::Component::SafePointer<juce::Button> lab (controls.labButton);
    bind ("agent.loopLab", [lab]
    {
        if (lab == nullptr)
            return;
        lab->setToggleState (! lab->getToggleState(), juce::dontSendNotification);
        if (lab->onClick)
            lab->onClick();
    }, {}, [lab] { return lab != nullptr && lab->getToggleState(); });
    bind ("agent.apiKey", [this] { promptForKey(); });
    bind ("agent.account", [this] { showAcctMenu (nullptr); }); // at the Acct button
    bind ("agent.restart", [&agent] { agent.sidecar.restart (false); });
    // A viewer that is not there (or a path that is not) is said in one line
    // naming the path, shown whole in the transcript.
    const auto crashLog = studio.paths.below ("agent/ipc/sidecar_crash.log");
    bind ("agent.crashLog", [this, crashLog]
    {
        const auto line = base::fileOpener().revealOrSay (crashLog);
        if (line.isEmpty())
            return;
        studio.logLine ("ERROR: " + line);
        studio.statusLine.set (line);
    }, [crashLog] { return crashLog.existsAsFile(); });

    // Connectors: each item is the connector bay's pick of the same id.
    for (const char* id : { "in_als", "in_flp", "in_dawproject", "in_rpp", "in_midi", "in_audio", "in_rekordbox", "out_als",
                            "out_dawproject", "out_rpp", "out_midi" })
        bind ((juce::String ("connectors.") + id).toRawUTF8(), [this, connector = juce::String (id)] { runConnectorAction (connector); });
}

void ProducerDesk::registerKeys (studio::CommandTable& table)
{
    // A click of the mic as the mouse gives it.
    for (const char* id : { "voice.talk", "agent.voice" })
        table.bind (id, [this]
        {
            if (micButton != nullptr)
                micButton->triggerClick();
        });
    table.bind ("ask.inline", [this] { askAboutSelectedNotes(); });
}

//==============================================================================
void ProducerDesk::addParsePreview (studio::Pulse& pulse)
{
    pulse.add ("parse preview", studio::Pulse::every (5), [this] (juce::uint32)
    {
        if (studio.agent.parsePreviewOn)
            studio.agent.pollParsePreview();
    });
}

void ProducerDesk::addPinsDuty (studio::Pulse& pulse)
{
    pulse.add ("pins", studio::Pulse::every (3), [this] (juce::uint32) { studio.agent.refreshPins(); });
}
} // namespace mivodaw::chat

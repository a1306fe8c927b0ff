#pragma once
// The producer's side of the chat as one desk over the services: the live
// take cards' pulse, and the connectors (the bay's picks, the importers'
// chooser and the stems choice, the exports run as connector jobs and the
// runner's step on the pulse). The window builds it with the studio and the
// panels it drives, fills the few seams that are the window's own (its
// header's buttons, its overlay fade, where a menu opens), and asks it for
// its pulse duties at their place in the pulse's order. Message thread.
#include "chat/ConnectorBay.h"
#include "studio/HookRules.h"
#include "studio/Pulse.h"
#include "studio/Studio.h"
#include "studio/WindowActions.h"

namespace mivodaw::chat
{
// What the connectors ask of the window beside the services.
struct ConnectorSeams
{
    juce::Button* connectButton = nullptr; // opens the bay
    juce::Button* exportButton = nullptr;  // the export menu; disabled while a master export runs
    std::function<void (juce::Component&)> fadeIn;   // the window's overlay fade (over 150 ms)
    std::function<juce::Rectangle<int>()> menuArea;  // where on the screen the stems choice opens
    std::function<void()> jobShownInHeader;          // a job runs: the header paints it where the status line was
};

class ProducerDesk
{
public:
    ProducerDesk (studio::Studio&, studio::WindowActions&, const studio::CardIndex<juce::Component>& chatCards, ConnectorBay&);

    // "chat cards": the live cards in the transcript pulse and their glows fade.
    void addCardPulse (studio::Pulse&);

    //==============================================================================
    // Connectors: the bay's picks, the runner's hooks to the status line and
    // the song session, the header's Connect and export buttons.
    void bindConnectors (ConnectorSeams);
    // The bay over the window with the song's name, faded in.
    void openConnectorBay();
    // Hides the bay, then runs the connector row of the id.
    void runConnectorAction (const juce::String& connectorId);
    // The master WAV with the live mutes baked in; nothing while one runs.
    void exportMaster();
    void chooseAndImport (const juce::String& title, const juce::String& patterns, const juce::String& tool);
    // Shows an importer's chooser (its title) and hands back the file chosen
    // (none when cancelled); empty: the chooser's own dialog. Tests stand in for it.
    std::function<void (const juce::String& title, std::function<void (const juce::File&)> done)> chooseImportFile;
    // The importer on a chosen file; the stems importer asks first which instruments play it.
    void runImport (const juce::String& tool, const juce::File& chosen);
    std::unique_ptr<juce::FileChooser> fileChooser;
    // "connector job": the running job's progress and its end.
    void addConnectorJob (studio::Pulse&);

private:
    studio::Studio& studio;
    studio::WindowActions& actions;
    const studio::CardIndex<juce::Component>& chatCards;
    ConnectorBay& connectorBay;
    ConnectorSeams connectors;

    JUCE_DECLARE_WEAK_REFERENCEABLE (ProducerDesk)
    JUCE_DECLARE_NON_COPYABLE (ProducerDesk)
};
} // namespace mivodaw::chat

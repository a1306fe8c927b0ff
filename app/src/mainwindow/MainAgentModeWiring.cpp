// The action rails' producers: the agent's receipts and the stage's
// selection (through the rail sinks the editing wiring calls), the ears'
// readings and the record band on the second rail, the verdict freezing
// every live card and the song on show refreshing them.
#include "mainwindow/MainComponent.h"
#include "browser/RailToggles.h"
#include "studio/SelectionOps.h"
#include "rack/InspectorBindings.h"

using namespace mivodaw;

void MainComponent::wireAgentMode()
{
    stageRails.bind(); // the rail card desk's cards on the two rails (chat/StageRails)

    // The ears' reading of a mix or a take on the second rail (the producer's desk).
    producerDesk.bindRailReadings (actionRailB);
    producerDesk.bindCandidates(); // the producer's which-track question, a card in the transcript

    // Attachments (the producer's desk): the song's inbox shown as chips, pins.
    laneBinder.windowSteps.refreshAttachTray = [this] { producerDesk.refreshAttachTray(); };

    // The hand selection: a lane header press and the device port.
    handSelection.bind();
    laneBinder.notesToggled = [this] { producerDesk.blockToggled(); };
    producerDesk.bindSelectionContext(); // what the producer sees of it with every ask and in the pins

    // The view and selection commands.
    auto& commands = studio.commandTable;
    commands.bind ("view.agentMode", [this] { agentModeKeyAction(); });
    rack::bindInspectorToggle (inspectorPanel, studio, { [this] (int track) { pointTrack (track, false); }, [this] { resized(); repaint(); } });

    // The verdict freezes every live card of both rails (after the chat's own cards).
    if (takeReview != nullptr)
        stageRails.settleAfter (takeReview->hooks.stampCards);
}

//==============================================================================
// The agent-first view: the lanes step back behind the veil, the prompt box
// takes the keys and the rails show the selection.
void MainComponent::setAgentMode (bool on)
{
    if (on == viewState.stageShown)
        return;
    if (! on)
        return flushPendingLayout(); // the lanes come back; the pulse fades the veil out
    for (auto* lane : lanes)
        lane->setVisible (false);
    stageVeil.setVisible (true);
    showStageVeil (true); // the Agent button on, the rails' selection cards, the layout
    stageRails.showStage();
    if (promptBox.isShowing())
        promptBox.grabKeyboardFocus();
    resized();
    repaint();
}

void MainComponent::browsePresetsAction (int track) { browser::browsePresets (headerBar.presetRailButton, studio, track, [this] (int t) { pointTrack (t, false); }); }

bool MainComponent::canCopyBlockCheck()
{
    const auto* focused = juce::Component::getCurrentlyFocusedComponent();
    const bool promptFocus = focused != nullptr && (focused == &promptBox || promptBox.isParentOf (focused));
    return studio::canCopyBlock (promptFocus, viewState.roll.shown, laneBinder.selection.blockEmpty());
}

// Taking the window down. A pending edit is written first (song and
// journal; a write that fails says so on stderr), then everything that
// points into the engine lets go, the sidecar this window launched is
// stopped (only a child of this process running this root's sidecar is
// signalled), the job processes are killed and their drains stopped, and the
// window leaves the framework's services. Member destruction then stops the
// remaining threads and destroys the edit before the engine.
#include "mainwindow/MainComponent.h"
#include "base/Threads.h"
#include "studio/SongClosing.h"

using namespace mivodaw;

void MainComponent::shutdownInOrder()
{
    MIVODAW_ASSERT_MESSAGE_THREAD;
    pulseRefreshes.reset();
    stopTimer();
    producerDesk.unbindTranscript(); // lines after this point are recorded, not shown

    studio::saveBeforeClosing (session); // the last second of edits is not lost

    factoryPanel.rememberPotStates();
    deviceRow.rememberPotStates();
    inspectorPanel.forgetEngine();

    juce::Desktop::getInstance().removeFocusChangeListener (this);
    removeMouseListener (&modalitySpy);
    menuBar.setModel (nullptr);

    // The callbacks go before the engine's device manager does, so no MIDI
    // thread calls into a half-destroyed window.
    midiPorts.detachAll();
    midiListConnection.reset();
    engineLink.linkEvents = {}; // the session's calls reach the window no more
    // The preview leaves the device (its own teardown order) before the
    // device manager goes.
    actions.previewPlayer.reset();

    laneStack.releaseEngine();
    faceWindows.leaveEngine();
    rackFollowsEngine.leave();
    // The stand lives as long as the studio; its listeners reach panels that go first.
    takeDesk.unbind();

    agentLink.shutdown();

    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    setLookAndFeel (nullptr);
    juce::Logger::setCurrentLogger (nullptr);
    unhookServices();
}

void MainComponent::unhookServices()
{
    listening.clear();
    session.hooks = {};
    studio.agentHooks.clearSeams();
    engineLink.onPlayStateChanged = {};
    for (auto* poll : { &agentLink.candidatesPoll, &agentLink.parsePreviewPoll, &agentLink.pinsRefresh, &agentLink.jamPoll,
                        &agentLink.runStarted })
        *poll = {};
    agentLink.askOptions = {};
    agentLink.switchModel = {};
    agentLink.rememberPrompt = {};
    agentLink.sidecar.showOffline = {};
    studio.cardMaker() = {};
}

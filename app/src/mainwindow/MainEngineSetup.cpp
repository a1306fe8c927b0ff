// The second phase of construction: the engine with the program's behaviour,
// plug-in types and scanned plug-in list, the agent's mock switch, the
// start-up notices, and the audio device (healed, buffer size, last good
// output, probe, status line).
#include "mainwindow/MainComponent.h"
#include "host/AudioDeviceCare.h"
#include "base/ActivitySink.h"
#include "base/Env.h"
#include "base/Threads.h"
#include "base/UiSettings.h"
#include <cstdio>
#include <cstdlib>

using namespace mivodaw;

void MainComponent::setupEngine()
{
    MIVODAW_ASSERT_MESSAGE_THREAD;
    engineLink.createEngine (paths, true);
    faceWindows.followEngine(); // no face outlives the plug-ins it shows
    rackFollowsEngine.follow();

    agentLink.mockAgent = base::envText ("MIVODAW_MOCK", "0") == "1";

    // The metronome's settings as ui.json has them; they follow the edit
    // through every rebuild.
    engineLink.click = studio::readMetronomeSettings();

    AudioDeviceCare::Hooks hooks;
    hooks.logLine = [] (const juce::String& line) { mivodaw::logLine (line); };
    hooks.addActivity = [] (const juce::String& text) { activitySink().addLine (4, text); };
    deviceCare = std::make_unique<AudioDeviceCare> (*engineLink.getDeviceManager(), hooks);
}

void MainComponent::postStartupNotices()
{
    activitySink().addLine (1, mainwindow::readyNotice);
    chatPanel.headerNote = mainwindow::knowledgeStatusText (paths.below ("skills/registry.json").loadFileAsString());

    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    if (mainwindow::loginNoticeDue (home, paths.root, base::envText ("ANTHROPIC_API_KEY")))
        activitySink().addLine (1, mainwindow::loginNotice);

    if (base::envIsSet ("MIVODAW_FIRST_RUN"))
        activitySink().addLine (1, mainwindow::welcomeNotice());
}

void MainComponent::healDeadAudioOutput()
{
    if (deviceCare != nullptr)
        deviceCare->healDeadAudioOutput();
}

void MainComponent::settleAudioDevice()
{
    auto& manager = *engineLink.getDeviceManager();
    healDeadAudioOutput();

    const auto bufferText = base::envIsSet ("MIVODAW_BUFFER") ? std::optional<juce::String> (base::envText ("MIVODAW_BUFFER"))
                                                              : std::nullopt;
    if (const auto size = mainwindow::bufferSizeRequest (bufferText))
    {
        auto setup = manager.getAudioDeviceSetup();
        setup.bufferSize = *size;
        manager.setAudioDeviceSetup (setup, true); // a refused size leaves the device as it was
    }

    deviceCare->rememberLastGoodOutput();

    const auto setup = manager.getAudioDeviceSetup();
    if (base::envIsSet ("MIVODAW_AUDIO_PROBE"))
    {
        std::printf ("%s\n", mainwindow::audioProbeLine (manager.getCurrentAudioDevice() != nullptr,
                                                         setup.outputDeviceName).toRawUTF8());
        std::fflush (stdout);
        std::_Exit (0);
    }

    studio.statusLine.set ("audio " + juce::String ((juce::int64) setup.sampleRate) + " Hz / " + juce::String (setup.bufferSize) + " samples");
}

// Live play's bindings: what the MIDI inputs' tasks, the controller actions,
// MIDI learn, the pad notes and the outside clocks reach of the window; the
// MIDI inputs attached at start, with the engine's device list watched for
// the hot-plug check; the face window's close and the typing menu. The rules
// are live/'s and commands/TypingMenu's.
#include "mainwindow/MainComponent.h"
#include "base/Env.h"
#include "commands/TypingMenu.h"
#include "lanes/grid/GridModel.h"
#include "studio/HookRules.h"

using namespace mivodaw;

namespace
{
// Forwards the engine's MIDI device-list changes while registered.
struct MidiListWatcher : public juce::ChangeListener
{
    explicit MidiListWatcher (std::function<void()> f) : onChange (std::move (f)) {}
    void changeListenerCallback (juce::ChangeBroadcaster*) override { onChange(); }
    std::function<void()> onChange;
};
} // namespace

void MainComponent::wireLivePlay()
{
    auto& live = livePlay;
    live.ports = &midiPorts;
    live.status = studio.statusLine.setter();
    live.selectedTrack = [this] { return rollTrackIndex; };
    live.later = [this] (int ms, std::function<void()> task) { later (ms, std::move (task)); };
    live.hotplugTrace = [] { return base::envIsSet ("MIVODAW_HOTPLUG_E2E"); };
    live.learn.highlight = [this] (int strip, bool pan)
    {
        for (auto* desk : { &views.mixerPanel, &views.mixDockPanel })
        {
            desk->learnStrip = strip;
            desk->learnPan = pan;
            desk->repaint();
        }
    };

    auto& c = live.controllers;
    c.toggleRecord = [this] { headerBar.recButton.setToggleState (! headerBar.recButton.getToggleState(), juce::sendNotificationSync); };
    c.toggleLoop = [this] { headerBar.loopButton.setToggleState (! headerBar.loopButton.getToggleState(), juce::sendNotificationSync); };
    c.toggleJam = [this] { actions.jamButtonAction(); };
    c.nextJamVibe = [this]
    {
        auto& box = headerBar.toolbar.jamVibeBox;
        if (const int next = live::nextItemIndex (box.getSelectedItemIndex(), box.getNumItems()); next >= 0)
            box.setSelectedItemIndex (next, juce::sendNotificationAsync);
    };
    c.stepScene = [this] (int step) { actions.launchSceneAction (lanes::grid::steppedScene (liveGrid.currentScene, step, liveGrid.sceneCount())); };

    auto& p = live.pads;
    p.sceneCount = [this] { return liveGrid.sceneCount(); };
    p.launchScene = [this] (int scene) { actions.launchSceneAction (scene); };
    p.stopAll = [this] { liveGrid.stopAll(); };
    p.refreshPadLights = [this] { laneBinder.refreshPadLights (liveGrid.song, engineLink.getEdit()); };
    p.status = live.status;

    auto& sync = live.sync;
    sync.status = live.status;
    sync.refreshReadouts = [this] { refreshSongReadouts(); };
    sync.post = [safe = juce::Component::SafePointer<MainComponent> (this)] (std::function<void()> task)
    {
        juce::MessageManager::callAsync ([safe, task = std::move (task)]
        {
            if (safe != nullptr)
                task();
        });
    };
    auto& link = engineLink.linkEvents;
    link.tempo = [this] (double bpm) { livePlay.sync.linkTempo (bpm); };
    link.position = [this] (double beats) { livePlay.sync.linkPosition (beats); };
    link.startStop = [this] (bool playing) { livePlay.sync.linkStartStop (playing); };
    link.peersChanged = [this] { livePlay.sync.linkPeersChanged(); };

    actions.syncSource = [this] (int source)
    {
        livePlay.sync.setSource (source);
        repaint();
    };
    actions.learnArm = [this] (int track, bool pan) { livePlay.armMidiLearn (track, pan); };
    actions.learnPending = [this] { return livePlay.learn.pending (session.song); };
    actions.typingMenu = [this] { showTypingMenu(); };
    actions.closeFaceWindow = [this] { closeFaceWindow(); };
}

void MainComponent::connectMidiInputs()
{
    livePlay.loadProfiles (paths.below ("agent/controller_profiles.json"), paths.root);
    livePlay.connectInputs();
    laneBinder.detectControllers (audio::DeviceManager::systemMidiOutputs()); // the pad controller, once the inputs are attached

    // JUCE 7 announces no MIDI device changes: the engine's device manager
    // polls the system's list and broadcasts what changed, and the check
    // hears it until the registration is reset.
    if (auto* engine = engineLink.getEngine())
    {
        auto& devices = engine->getDeviceManager();
        auto watcher = std::make_shared<MidiListWatcher> ([this] { livePlay.checkMidiHotplug(); });
        devices.addChangeListener (watcher.get());
        devices.setMidiDevicePolling (1000);
        midiListConnection = base::ScopeGuard ([&devices, watcher]
        {
            devices.setMidiDevicePolling (0);
            devices.removeChangeListener (watcher.get());
        });
    }
    livePlay.checkMidiHotplug();
}

void MainComponent::dispatchControllerAction (const juce::String& action, float value)
{
    livePlay.dispatchControllerAction (action, value);
}

void MainComponent::closeFaceWindow() { faceWindows.closeFaceWindow(); }

void MainComponent::showTypingMenu()
{
    commands::TypingMenuActions a;
    a.setOctave = [this] (int note) { setTypingOctaveAction (note); };
    a.setVelocity = [this] (int velocity) { setTypingVelocityAction (velocity); };
    a.capture = [this] { studio.commandTable.run ("record.capture"); };
    a.panic = [this] { panic(); };
    if (const auto* roomLog = studio.commandTable.find ("record.roomlog"); roomLog != nullptr && ! roomLog->waiting)
        a.roomLog = [this] { studio.commandTable.run ("record.roomlog"); };
    const auto items = commands::typingMenuItems (typing.typingOctave, typing.typingVelocity, a);
    commands::typingPopupMenu (items).showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&headerBar.keysButton));
}

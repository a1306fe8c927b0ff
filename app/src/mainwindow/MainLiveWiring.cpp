// Live play seated in the window: what the MIDI inputs' tasks, the
// controller actions and MIDI learn reach of the window's own (live/LiveDesk
// binds the rest); the MIDI inputs attached at start (live/LivePlay), with
// the pad controller found among the outputs; the face window's close and
// the typing menu. The rules are live/'s and commands/TypingMenu's.
#include "mainwindow/MainComponent.h"
#include "commands/TypingMenu.h"
#include "lanes/grid/GridModel.h"
#include "live/LiveDesk.h"

using namespace mivodaw;

void MainComponent::wireLivePlay()
{
    live::bindLivePlay (livePlay, midiPorts, studio, actions, *this);
    // What only the window has: the mixer desks' learn highlight, the
    // header's record, loop and vibe controls, and the live grid's scene
    // step and stop.
    auto& live = livePlay;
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
    c.nextJamVibe = [this]
    {
        auto& box = headerBar.toolbar.jamVibeBox;
        if (const int next = live::nextItemIndex (box.getSelectedItemIndex(), box.getNumItems()); next >= 0)
            box.setSelectedItemIndex (next, juce::sendNotificationAsync);
    };
    c.stepScene = [this] (int step) { actions.launchSceneAction (lanes::grid::steppedScene (liveGrid.currentScene, step, liveGrid.sceneCount())); };

    auto& p = live.pads;
    p.stopAll = [this] { liveGrid.stopAll(); };

    actions.typingMenu = [this] { showTypingMenu(); };
    actions.closeFaceWindow = [this] { closeFaceWindow(); };
}

void MainComponent::connectMidiInputs()
{
    // The pad controller is found among the outputs once the inputs are attached.
    midiListConnection = livePlay.connectAtStart (paths, [this] (const juce::Array<juce::MidiDeviceInfo>& outputs)
    {
        laneBinder.detectControllers (outputs);
    });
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
    const auto items = commands::typingMenuItems (typingDesk.typing.typingOctave, typingDesk.typing.typingVelocity, a);
    commands::typingPopupMenu (items).showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&headerBar.keysButton));
}

// Live play seated in the window: live/LiveDesk binds it to the services
// (the header, the grid and the desks fill what it reaches of theirs through
// the window's operations); the MIDI inputs attached at start (live/LivePlay), with
// the pad controller found among the outputs; the typing menu. The rules are live/'s and commands/TypingMenu's.
#include "mainwindow/MainComponent.h"
#include "commands/TypingMenu.h"
#include "live/LiveDesk.h"

using namespace mivodaw;

void MainComponent::wireLivePlay()
{
    live::bindLivePlay (livePlay, midiPorts, studio, actions, *this);
    actions.typingMenu = [this] { showTypingMenu(); };
}

void MainComponent::connectMidiInputs()
{
    // The pad controller is found among the outputs once the inputs are attached.
    midiListConnection = livePlay.connectAtStart (paths, [this] (const juce::Array<juce::MidiDeviceInfo>& outputs)
    {
        laneBinder.detectControllers (outputs);
    });
}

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

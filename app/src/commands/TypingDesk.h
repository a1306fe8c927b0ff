#pragma once
// Musical typing bound to the services: the computer keys play the target
// lane's live input in the live edit (commands/MusicalTyping has the rules),
// the played notes go into the ring the capture reads, and the KEYS button
// shows the switch. It registers its two commands (the switch and the panic)
// and gives the window's actions the key path's typing steps. Message thread.
#include "commands/MusicalTyping.h"
#include "studio/PanelContext.h"
#include "studio/WindowActions.h"
#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>
#include <memory>

namespace mivodaw::commands
{
class TypingDesk
{
public:
    TypingDesk (studio::PanelContext&, studio::WindowActions&);
    ~TypingDesk();

    // `targetOf`: the song track the keys play (what only the window
    // knows: the roll's track while it has it, else the selected lane);
    // `keysButton`: the header's KEYS button. Binds "keys.typing" and "transport.panic".
    void bind (std::function<int()> targetOf, juce::Button& keysButton);

    // The switch (its status line names the target lane) and the panic.
    void toggle();
    void panic();
    int targetTrack() const { return target ? target() : 0; }
    // The typing menu's items, kept to the ranges the C/V and Z/X keys keep:
    // the velocity the keys play, and the note the A key plays (the KEYS
    // button shows it). No message.
    void setVelocity (int velocity);
    void setOctave (int baseNote);

    MusicalTyping typing;

private:
    studio::PanelContext& context;
    studio::WindowActions& actions;
    std::function<int()> target;
    juce::Component::SafePointer<juce::Button> keys;
    std::unique_ptr<LiveNotes> output;
};
} // namespace mivodaw::commands

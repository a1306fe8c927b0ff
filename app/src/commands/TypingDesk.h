#pragma once
// Musical typing bound to the services: the computer keys play the target
// lane's live input in the live edit (commands/MusicalTyping has the rules),
// the played notes go into the ring the capture reads, and the KEYS button
// shows the switch. It registers its two commands (the switch and the panic)
// and the KEYS button's options menu, gives the window's actions the key
// path's typing steps, and binds its own step of the window's key path.
// Message thread.
#include "commands/MusicalTyping.h"
#include "studio/KeySteps.h"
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

    // `keysButton`: the header's KEYS button (its right click opens the
    // typing menu at it). Binds "keys.typing" and "transport.panic".
    void bind (juce::Button& keysButton);
    // The key path's typing step: the typing keys play while typing is on.
    void bindKeySteps (studio::WindowKeySteps&);

    // The switch (its status line names the target lane) and the panic.
    void toggle();
    void panic();
    // The track the keys play: the roll's while it shows one of the song's
    // tracks (the view's RollOnShow; a roll on a take layer shows none: the
    // selected lane plays), else the selected lane, kept within the song's
    // tracks (0 with none).
    int targetTrack() const;
    // The typing menu's items, kept to the ranges the C/V and Z/X keys keep:
    // the velocity the keys play, and the note the A key plays (the KEYS
    // button shows it). No message.
    void setVelocity (int velocity);
    void setOctave (int baseNote);
    // A key went up or down: the held typing notes whose keys are up end;
    // true when one did (the window's key-state handler takes the event then).
    bool releaseKeysUp();

    MusicalTyping typing;

private:
    studio::PanelContext& context;
    studio::WindowActions& actions;
    juce::Component::SafePointer<juce::Button> keys;
    std::unique_ptr<LiveNotes> output;
};
} // namespace mivodaw::commands

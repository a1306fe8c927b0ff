#pragma once
// Live play's message-thread side: what the MIDI inputs' posted tasks do, the
// inputs attached at start and followed as they are plugged in and out, the
// controller profiles, MIDI learn, the pad notes and the outside clocks.
//
//  - A note from an input lands in the played-note history (and, while a
//    live jam runs, in its human-notes file); every note-on no profile
//    claimed is also offered to the pads (a note 36..51 may launch a scene).
//  - A profile's action is dispatched (live/ControllerActions.h).
//  - An unclaimed control change completes a pending learn, else drives the
//    bindings learned for its number.
//  - Hot-plug: a keyboard plugged in while the program runs is enabled, given
//    the hub, monitored and routed to the selected track at once, and said
//    so in the chat ("<device> plugged in - live on <track>") and the status
//    line; an unplugged one is detached.
//
// The window fills the hooks (each may be empty) and the ports. Message thread.
#include "live/ControllerActions.h"
#include "live/ControllerProfiles.h"
#include "live/Hotplug.h"
#include "live/MidiInputHub.h"
#include "live/MidiLearn.h"
#include "live/PadScenes.h"
#include "live/PlayedNotes.h"
#include "live/SyncControl.h"
#include "base/ProjectPaths.h"
#include "base/ScopeGuard.h"
#include "studio/PanelContext.h"

namespace mivodaw::live
{
class LivePlay : public LiveInputTargets
{
public:
    // The window the hub's tasks and the delayed re-attaches check for.
    LivePlay (studio::PanelContext&, juce::Component& window);
    ~LivePlay() override;

    studio::PanelContext& context;
    ControllerProfiles profiles;
    MidiInputHub hub;
    MidiLearn learn;
    SyncControl sync;
    HotplugWatch hotplug;
    JamNotes jam;
    ControllerTargets controllers;
    PadSceneTargets pads;

    // The system's inputs (the window's SystemMidiPorts; a stand-in in tests).
    MidiInputPorts* ports = nullptr;

    std::function<void (const juce::String&)> status;      // the status line, then the transport display
    std::function<int()> selectedTrack;                      // the window's rollTrackIndex (any value)
    std::function<void (int ms, std::function<void()>)> later; // once after a delay, dropped when the window has gone
    // The trace mode's switch (MIVODAW_HOTPLUG_E2E), read at each plug-in.
    std::function<bool()> hotplugTrace;

    // Once, before any input is attached: the profiles and the hub's lists.
    void loadProfiles (const juce::File&, const juce::File& root = {});

    // The inputs at start, in this order: the project's controller profiles
    // (agent/controller_profiles.json), every input attached, `attached` told
    // the system's MIDI outputs (the pad controller is found among them), the
    // engine's device list watched for the hot-plug check for as long as the
    // returned guard lives, then the first check.
    base::ScopeGuard connectAtStart (const base::ProjectPaths&, const std::function<void (const juce::Array<juce::MidiDeviceInfo>&)>& attached);

    // Start-up: every available input enabled and attached, then the first
    // check (which only records the list).
    void connectInputs();
    // The hot-plug check (the device list changed, or every 60th tick).
    void checkMidiHotplug();

    void dispatchControllerAction (const juce::String& action, float value);

    // MIDI learn's menu and keys. The edits are one undo step each, saved at once.
    void armMidiLearn (int track, bool pan);
    bool cancelLearn(); // Escape: true when a learn was pending
    void forgetBinding (int index);
    void forgetAllBindings();
    std::vector<studio::MenuLine> bindingsMenu();

    // The posted tasks (LiveInputTargets).
    void clockInTempo (double bpm) override { sync.clockInTempo (bpm); }
    void clockInStartStop (bool start) override { sync.clockInStartStop (start); }
    void padToScene (int note) override;
    void controllerMessage (const juce::String& action, float value) override { dispatchControllerAction (action, value); }
    void midiLearned (int controller, float value) override;
    void liveNoteOff (int note) override;
    void recordLiveNote (int note, float velocity) override;

private:
    void plugIn (const juce::MidiDeviceInfo&);
    void reattach (const juce::MidiDeviceInfo&);
    void say (const juce::String& text) const;
    void commitBindings (Song, const juce::String& label, const juce::String& statusText);
    TransportNow transportNow() const;
};
} // namespace mivodaw::live

#pragma once
// Pad lights: one note-on per live-grid scene to a recognised pad
// controller (channel 1, note 36 + scene), velocity 19 while a clip of the
// scene plays, 13 when some track has a filled slot in it, 0 otherwise. The
// controller is reached through PadOutput, a seam tests record.
#include "bridge/BridgeRoutines.h"
#include "song/Song.h"
#include <juce_audio_devices/juce_audio_devices.h>
#include <functional>

namespace mivodaw::lanes
{
struct PadOutput
{
    virtual ~PadOutput() = default;
    virtual void sendMessageNow (const juce::MidiMessage&) = 0;
};

// 4, or with a grid song the most of 4, its scene names and its tracks'
// slot counts; at most 64 scenes are lit.
int padSceneCount (const Song* gridSong);

// A recognised controller's MIDI output (opened by the controller detection).
struct MidiPadOutput : PadOutput
{
    explicit MidiPadOutput (std::unique_ptr<juce::MidiOutput> o) : output (std::move (o)) {}
    void sendMessageNow (const juce::MidiMessage& m) override
    {
        if (output != nullptr)
            output->sendMessageNow (m);
    }
    std::unique_ptr<juce::MidiOutput> output;
};

// Controller detection: the first MIDI output whose lower-cased name holds
// "launchpad", "apc", "push", "midimix" or "pad" and that opens. An output
// that does not open is passed over. Runs once at start: a controller
// plugged in later gets no lights until the next start.
bool isPadControllerName (const juce::String& outputName);
using PadOpener = std::function<std::unique_ptr<PadOutput> (const juce::MidiDeviceInfo&)>;
std::unique_ptr<PadOutput> openPadController (const juce::Array<juce::MidiDeviceInfo>& outputs, const PadOpener&);
// The system's output by its identifier; null when it does not open.
std::unique_ptr<PadOutput> openMidiPadOutput (const juce::MidiDeviceInfo&);

// Whether the engine plays a clip of track j's slot s.
using SlotPlaying = std::function<bool (int track, int scene)>;

// The edit's answer: audio track j's clip slot s holds a clip whose launch
// handle reports playing. Never true without an edit or for indices it lacks.
SlotPlaying slotsPlayingIn (audio::Edit*);

// The velocities of every lit scene, in scene order.
std::vector<int> padVelocities (const Song& song, const Song* gridSong, const SlotPlaying&);

// Sends them at once; nothing without an output.
void refreshPadLights (PadOutput*, const Song& song, const Song* gridSong, const SlotPlaying&);
} // namespace mivodaw::lanes

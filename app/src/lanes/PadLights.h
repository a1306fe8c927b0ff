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

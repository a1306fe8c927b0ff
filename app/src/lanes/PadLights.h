#pragma once
// Pad lights: one note-on per live-grid scene to a recognised pad
// controller (channel 1, note 36 + scene), velocity 19 while a clip of the
// scene plays, 13 when some track has a filled slot in it, 0 otherwise. The
// controller is reached through PadOutput, a seam tests record.
#include "song/Song.h"
#include <juce_audio_basics/juce_audio_basics.h>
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

// Whether the engine plays a clip of track j's slot s.
using SlotPlaying = std::function<bool (int track, int scene)>;

// The velocities of every lit scene, in scene order.
std::vector<int> padVelocities (const Song& song, const Song* gridSong, const SlotPlaying&);

// Sends them at once; nothing without an output.
void refreshPadLights (PadOutput*, const Song& song, const Song* gridSong, const SlotPlaying&);
} // namespace mivodaw::lanes

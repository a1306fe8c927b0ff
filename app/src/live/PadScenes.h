#pragma once
// A note from a MIDI pad controller launches a scene of the live grid: notes
// 36 to 50 launch scenes 0 to 14 (within the grid's scene count), note 51 is
// the stop pad and stops every clip. Nothing happens while the song names no
// scene; the status says which scene a pad launched. Message thread.
#include "song/Song.h"
#include <functional>

namespace mivodaw::live
{
struct PadSceneTargets
{
    std::function<int()> sceneCount;          // the grid's, at least 4
    std::function<void (int scene)> launchScene; // relights the pads itself
    std::function<void()> stopAll;
    std::function<void()> refreshPadLights;
    std::function<void (const juce::String&)> status;
};

constexpr int stopPadNote = 51;

// What the pad did: 0 nothing, 1 launched a scene, 2 stopped everything.
int padToScene (int note, const Song& song, const PadSceneTargets&);

// "midi pad -> scene " + the song's scene name at min(scene, names - 1).
juce::String padSceneStatus (const Song& song, int scene);
} // namespace mivodaw::live

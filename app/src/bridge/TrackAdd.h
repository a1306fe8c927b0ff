#pragma once
// The edit delta's track-add step: engine tracks for song tracks appended
// after the last one, built the way the edit builder builds a track without
// audio clips, automation or launcher slots (name, instrument, effects,
// sends, fader and pan law, the note clip, mute).
#include "audioengine/AudioEngine.h"
#include "song/Song.h"

namespace mivodaw
{
// Inserts engine tracks for song tracks firstIndex.. (in order, each after
// the one before, the first after `preceding`). False when the engine
// refused a track (the later ones are then not added).
bool trackAddStep (audio::Edit&, const Song&, size_t firstIndex, audio::Track* preceding);
} // namespace mivodaw

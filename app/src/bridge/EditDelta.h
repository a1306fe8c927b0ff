#pragma once
// Brings a running edit from the song it reflects to another song in place,
// or changes nothing. The delta first decides: it compares the two songs as
// JSON trees, queues one action per engine change, removes every handled
// property from both trees, and creates every plug-in and clip it will put
// in (instruments, chain plug-ins, note clips) while deciding. Only when the
// trees are then equal does it run the actions. Anything it cannot apply in
// place is refused, and the caller rebuilds the edit with buildEdit. While
// the song has modulators, changes that replace, rename, add or remove what
// they address (classes "name", "srcswap", "fxshape", "trackadd",
// "trackremove") are refused too: only a rebuild wires modulators.
//
// Change classes of a successful delta, joined with "+" in order of first
// use: "name", "mix", "notes", "srcswap", "srcparam", "fxparam", "fxshape",
// "send", "autocurve", "trackadd", "trackremove"; "noop" when nothing in the
// engine had to change.
#include "audioengine/AudioEngine.h"
#include "song/Song.h"

namespace mivodaw
{
// True: the edit now reflects `target` (changeClasses, when given, receives
// the classes). False: the edit was not changed and the caller rebuilds
// (changeClasses keeps its value), unless rebuildRequired is set: then an
// engine step failed after the actions had started, the edit is partly
// changed, and the caller must rebuild whatever it is doing (also while the
// transport plays). Message thread.
bool applyEditDelta (audio::Edit&, const Song& current, const Song& target, juce::String* changeClasses,
                     bool allowTrackCountChange, bool* rebuildRequired = nullptr);
} // namespace mivodaw

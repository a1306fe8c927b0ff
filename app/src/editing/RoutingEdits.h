#pragma once
// The routing side of the song: return buses born and deleted, sends
// patched and pulled, the mixer's send edits and the rack's chain edits
// taken note of, an effect's bypass, a group trimmed like a VCA fader; and
// the modulators (an LFO on a track parameter, a track or bus ducking under
// another track) added and removed. Message thread.
#include "editing/EditContext.h"

namespace mivodaw::editing
{
// The mixer's new-return-bus menu: "verb", "space", "delay", "drive" come
// with their effect, "empty" is a bare "bus", any other text names a bare
// bus. The name gets 2, 3 .. while a bus has it.
void addReturnBus (EditContext&, const juce::String& kind);
juce::String freeBusName (const Song&, const juce::String& base);

// The bus goes with every send to it; the bus rows' mute and solo marks after it move up.
void deleteBus (EditContext&, int bus);

// A level above -99 dB leaves one post-fader send to the bus at the end;
// -99 or below pulls every send to it.
void patchSend (EditContext&, int track, const juce::String& bus, double levelDb);

// The mixer changed a send in the song (its own undo step): saved, the engine along.
void sendChanged (EditContext&);

void setFxBypass (EditContext&, int track, int effect, bool bypass);

// The rack changed a chain (it took the undo step before the change, so one
// undo restores the chain): saved, the engine rebuilt, "[ui] <target> chain -> <n> fx".
void chainChanged (EditContext&, const juce::String& targetName, int effectCount);

// One step of the group bar's trim: the group's gain within -24..+24 dB,
// no undo step of its own, the save countdown armed when the gesture ends
// (trimEnded). The gain it now has; none when no group has the name.
std::optional<double> trimGroup (EditContext&, const juce::String& group, double deltaDb);
void trimEnded (EditContext&);

// Modulators: stand guard, one undo step, saved, the engine marked stale,
// the lanes rebuilt (their modulator counts), a status text.
void addLfo (EditContext&, int track, const juce::String& parameter, const juce::String& sync, double depth);
void addTrackDucking (EditContext&, int track, const juce::String& sourceTrack);
void addBusDucking (EditContext&, int bus, const juce::String& sourceTrack);
// Removes the modulator a menu captured: the one at `index` when it is
// still that modulator (the same kind, target, source, sync and depth),
// else the first such one; nothing when none is left, so a second remove
// from a menu built before the first never takes another modulator.
void removeModulator (EditContext&, size_t index, const SongModulator& captured);
} // namespace mivodaw::editing

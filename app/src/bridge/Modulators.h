#pragma once
// The song's modulators wired into an edit as engine modifiers: an LFO on the
// target's own track, or an envelope follower hosted on the track it listens
// to, assigned to one parameter of a track or a bus.
//   target: "tracks.<name>.<param>" or "buses.<id>.<param>" (the track grammar
//   of Automation.h without the send form); a follower's source is a track
//   name or "bus:<id>".
#include "bridge/Automation.h"
#include <map>

namespace mivodaw
{
// What a modulator can reach on one engine track.
struct ModulationTarget
{
    audio::AudioTrack* track = nullptr;
    audio::VolumeAndPanPlugin* volume = nullptr;
    audio::Plugin* instrument = nullptr; // none for a bus
    PluginSlots effects;
};

// Keyed by track name, or "bus:" and the bus id (a later track of the same name wins).
using ModulationTargets = std::map<juce::String, ModulationTarget>;

struct ParsedModulatorTarget
{
    bool valid = false;
    juce::String key;         // the table key
    juce::String paramTarget; // the parameter target after the name
};

ParsedModulatorTarget parseModulatorTarget (const juce::String& target);

// The LFO rate in Hz before clamping: rateHz, or with a sync like "1/8" the
// song tempo's quarter notes per second x (8 / 4).
double lfoRateHz (const SongModulator&, double songBpm);

struct FollowerSettings
{
    float attackMs, releaseMs, depth;
};

FollowerSettings followerSettingsFor (const SongModulator&);

// Wires every modulator of the song (skipping those that name nothing).
void buildModulators (audio::Edit&, const Song&, const ModulationTargets&, juce::StringArray* problems = nullptr);
} // namespace mivodaw

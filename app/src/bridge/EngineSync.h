#pragma once
// The engine-facing operations of the main window's song synchronisation, as
// plain functions: the delta-or-rebuild decision, replacing the live edit,
// pushing the window's mute and solo sets, binding MIDI controllers to
// parameters, and the effect names for the FX rack. Message thread.
#include "audioengine/AudioEngine.h"
#include "song/Song.h"
#include <set>

namespace mivodaw
{
// MIVODAW_NO_DELTA set to any value (even "0"): every change rebuilds.
bool isDeltaDisabled();

// Applies the difference between the song the edit reflects and `target` in
// place. False when there is no edit, the delta is disabled, or it refused;
// `rebuildRequired` (when given) is set when the edit was left partly
// changed and must be rebuilt even while the transport plays. With
// MIVODAW_PERF set, prints "PERF delta ms=%.2f class=%s tracks=%d".
bool applySongDelta (audio::Edit*, const Song& engineSong, const Song& target, bool allowTrackCountChange,
                     juce::String* changeClasses = nullptr, bool* rebuildRequired = nullptr);

// Builds a new edit from the song and only then destroys the old one (for a
// moment both exist). With MIVODAW_PERF set, prints "PERF buildEdit ms=%.1f tracks=%d".
void rebuildEdit (audio::Engine&, std::unique_ptr<audio::Edit>& edit, const Song&);

// Mutes and solos every audio track (song tracks and buses) by its index.
void applyMuteSoloToEdit (audio::Edit&, const std::set<int>& muteSet, const std::set<int>& soloSet);

// The parameter a track name and a parameter text reach: the first parameter
// (in plug-in order, then parameter order) whose display name contains the
// text ignoring case; for the track "master" on the master chain, then on the
// master fader (which the engine keeps apart from the chain); else on the
// engine tracks of the song tracks of that exact name, in track order (song
// track i is engine audio track i). Null when none has one.
audio::AutomatableParameter* findTrackParameter (audio::Edit&, const Song&, const juce::String& trackName, const juce::String& paramText);

// Controller number -> the parameter it drives, from the song's MIDI map in
// map order (findTrackParameter's search; a negative number binds nothing).
std::vector<std::pair<int, audio::AutomatableParameter*>> bindControllers (audio::Edit&, const Song&);

// The names of the scanned plug-ins that are not instruments, in list order,
// duplicates kept.
juce::StringArray knownEffectPluginNames (audio::Engine&);
// Every scanned plug-in's name, instruments too, in list order.
juce::StringArray knownPluginTypeNames (audio::Engine&);
} // namespace mivodaw

#pragma once
// A whole song turned into a new engine edit: tempo and time signatures, the
// master chain (the master effects, then a "level" meter and the "earsTap"),
// one engine audio track per song track (instrument, effects, pre-fader
// sends, fader, meter, post-fader sends; automation, notes, audio clips,
// launcher slots), then one per bus ("auxreturn", effects, fader), the
// modulators and the song's own automation. The builder never changes the
// song and skips whatever it cannot honour.
//
// Layout the edit delta relies on: audio track i is song track i; audio
// track (number of song tracks + j) is bus j. Buses are numbered from 1 in
// list order; of two buses with one id the later number wins.
#include "audioengine/AudioEngine.h"
#include "bridge/Automation.h"
#include "bridge/SampleKit.h"
#include "song/Song.h"
#include <map>

namespace mivodaw
{
// The new edit, owned by the caller. Message thread. When `problems` is
// given it collects one line per thing skipped (a track without instrument,
// an unknown send bus, an unknown automation target, a modulator that names
// nothing, a missing audio file); the builder itself prints nothing except
// under its debug switches.
std::unique_ptr<audio::Edit> buildEdit (audio::Engine&, const Song&, juce::StringArray* problems = nullptr);

// Bus id -> bus number (position + 1; a repeated id keeps the later number).
std::map<juce::String, int> busNumbers (const Song&);

// Writes the retuner's key and grid for the track that carries it.
void configureRetuner (audio::Plugin& retuner, const Song&, const juce::String& trackName);

// Places a song track's sends in its chain: pre-fader sends at `position`
// onwards (which moves on), post-fader sends at the end. Answers one entry
// per song send (null where the bus is unknown).
PluginSlots insertTrackSends (audio::Edit&, audio::AudioTrack&, const SongTrack&,
                              const std::map<juce::String, int>& busNumbers, int& position,
                              juce::StringArray* problems = nullptr);

// What building a song track's chain made: the instrument (none when the
// source gave none), one entry per effect entry and per send (null where
// nothing was made), and the kit note map of a sample kit.
struct BuiltTrack
{
    audio::Plugin* instrument = nullptr;
    PluginSlots effects, sends;
    KitNoteMap kitNotes;
};

// Names a fresh engine track after the song track and builds its chain:
// instrument, effects (a retuner gets its key and grid), sends, fader. The
// builder and the delta's track-add step both use it, so an added track is
// laid out exactly as a rebuilt one. The optional timers add milliseconds.
BuiltTrack buildTrackChain (audio::Edit&, const Song&, const SongTrack&, audio::AudioTrack&,
                            const std::map<juce::String, int>& busNumbers, juce::StringArray* problems = nullptr,
                            double* sourceMs = nullptr, double* fxMs = nullptr);

// One MIDI clip of the track's notes spanning 0..clipEndSeconds (none
// without notes).
void insertTrackNotes (audio::AudioTrack&, const Song&, const SongTrack&, const KitNoteMap*, double clipEndSeconds);

// Sets a track's fader from the song (own gain plus group trims), its pan
// and the pan-law choice.
void applyTrackFader (audio::AudioTrack&, const Song&, const SongTrack&);
} // namespace mivodaw

#pragma once
// A song track's sound source turned into the instrument at the head of its
// engine track. Kinds (exact, case-sensitive):
//   "audio"     no instrument (the track plays its clips)
//   "spectral"  spectral voice ("spectralVoice"), "capture" = the reference
//   "faust"     Faust instrument ("faustInstrument"): "dsp", "voices", "oneshot",
//               a light DSP build, then the track's parameters by name
//   "sample"    the engine's sampler ("sampler") loaded with the kit
//   "sfz"       SFZ instrument ("sfzInstrument"): the resolved program file,
//               its gain (or the track's "gainDb"), "voices", controllers
//   "vst3"      hosted plug-in ("vst") found by name in the scanned list,
//               guarded by the quarantine and flight markers
#include "audioengine/AudioEngine.h"
#include "bridge/SampleKit.h"
#include "song/Song.h"

namespace mivodaw
{
// Gives the track its instrument (inserted at position 0). Answers an empty
// text on success (including "audio", which has no instrument) or a one-line
// reason why the track has none. Message thread.
juce::String createSourcePlugin (audio::Engine&, audio::Edit&, audio::AudioTrack&, const SongTrack&, KitNoteMap* kitNotes);

// Makes (but does not insert) the Faust instrument of a source: "dsp",
// "voices" and "oneshot", a DSP build (light unless MIVODAW_LIGHT_PREPARE is
// "0"), then every source parameter by name. Null when none could be made.
audio::Plugin::Ptr makeFaustInstrument (audio::Edit&, const SongTrack& source);
} // namespace mivodaw

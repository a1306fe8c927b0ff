#pragma once
// Song effect entries (track, bus and master chains) turned into engine
// plug-ins. The plug-in is created through the edit's plug-in cache and
// configured from the entry, but not inserted: the caller places it in the
// chain and disables it when the entry is bypassed.
//
// Dispatch, first match wins (exact, case-sensitive):
//   id "vst3:<name>"  hosted VST3 effect found by name in the scanned list ("vst")
//   id "nam:<file>"   amp-model slot ("namCapture")
//   id "clap:<file>"  CLAP host ("clapHost")
//   id "fx_retune"    retuner ("mivoRetune")
//   type "eq"         the engine's four-band equaliser ("4bandEq")
//   type "comp"       the engine's compressor ("compressor")
//   anything else     Faust effect named by the id ("faustFx")
#include "audioengine/AudioEngine.h"
#include "base/ProjectPaths.h"
#include "song/Song.h"

namespace mivodaw
{
// The Faust effects a chain entry can name, as the rack offers them: every
// built-in effect design in the registry's order, then the project's
// instruments/fx_*.dsp sources whose name no built-in design takes (the
// factory builds the built-in design for a shared name).
juce::StringArray faustEffectChoices (const base::ProjectPaths&);

// The engine type name an entry becomes.
juce::String fxPluginTypeFor (const SongFx&);

// The new plug-in, or null when the cache made none, or (VST3) no scanned
// plug-in matched or it is quarantined. Reports nothing. Message thread.
audio::Plugin::Ptr createFxPlugin (audio::Edit&, const SongFx&);

// The first scanned plug-in whose name contains the reference ignoring case
// (an empty reference picks the first); false when none does.
bool findScannedPlugin (audio::Engine&, const juce::String& reference, juce::PluginDescription& result);

// Loads a preset file (absolute, or relative to the project root) into a
// hosted plug-in's processor, whole; a missing or unreadable file does nothing.
void loadHostedPreset (audio::Plugin&, const juce::String& presetPath);

} // namespace mivodaw

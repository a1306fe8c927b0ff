#pragma once
// Helpers the factories share for writing parameters and finding SFZ
// programs.
#include "audioengine/Plugin.h"
#include "song/Song.h"
#include <juce_audio_processors/juce_audio_processors.h>

namespace mivodaw
{
// Sets the plug-in's engine parameter whose id equals paramID exactly (with
// notification); an unknown id does nothing.
void setPluginParameter (audio::Plugin*, const char* paramID, float value);

// Writes a song's parameter map into a hosted processor whose parameter names
// the song does not know exactly: each name, lower-cased and stripped to
// a-z0-9, matches the first parameter whose name (stripped the same way)
// equals or contains it; the value goes through the parameter's text
// conversion, and is taken as an already normalised value (clamped to 0..1)
// when that conversion answers exactly 0 for a non-zero number.
void applyPluginParams (juce::AudioProcessor*, const ParamMap& params);

// An "sfz" source reference to a program file and its gain (dB): a name
// ending in ".sfz" (any case) is a file (absolute, or under the library
// folder, <root>/library/sfz); any other text is a program of the library's
// installed.json (re-read when the file changes). False
// when no existing file results; gainDb is then untouched, and also when the
// program names no gain for a file reference.
bool resolveSfzProgram (const juce::File& library, const juce::String& reference, juce::String& path, float& gainDb);
} // namespace mivodaw

#pragma once
// The few calls the bridge makes on particular plug-in classes (the program's
// own Faust, SFZ and retune plug-ins, the engine's sampler and hosted
// plug-ins), in one place. Each does nothing for a plug-in of another class.
// Everything else the bridge does through the engine's common plug-in
// interface: state properties (which the plug-ins' cached values follow) and
// parameters by id.
#include "audioengine/Plugin.h"
#include "bridge/SampleKit.h"
#include "song/Song.h"
#include <juce_audio_processors/juce_audio_processors.h>

namespace mivodaw
{
// A state property, written (through the plug-in's undo manager) only when it
// differs from what the plug-in holds.
void setPluginProperty (audio::Plugin&, const juce::Identifier& name, const juce::var& value);

// Faust instrument and effect: whether a DSP is built, building it, and the
// parameter write by name (stored, written into the zones and into the
// engine parameter of that label).
bool faustPluginHasDsp (audio::Plugin*);
void rebuildFaustDsp (audio::Plugin*, bool light);
void setFaustParameterByName (audio::Plugin*, const juce::String& name, float value);
// The design a Faust instrument or effect runs; empty for another class.
juce::String faustDesignName (audio::Plugin*);

// Retuner: rebuilds its grid cells and scale mask from its "grid", "keyRoot"
// and "keyMinor" properties at once.
void refreshRetuneGridAndScale (audio::Plugin*);

// SFZ instrument: replaces its controller-parameter map and re-sends the
// controllers to a loaded synth.
void setSfzControllerParams (audio::Plugin*, const ParamMap& params);

// Hosted plug-in: its processor, or null.
juce::AudioProcessor* hostedProcessorOf (audio::Plugin*);

// Sampler: loads a kit (see SampleKit.h); nothing for another class.
void loadSampleKitInto (audio::Plugin* sampler, const juce::String& kitName, KitNoteMap* noteMap);
} // namespace mivodaw

#pragma once
// Sound edits on one track: the tune lab's LIVE switch (a live pitch
// corrector at the end of the selected track's chain) and a new track that
// plays a plug-in preset. Message thread.
#include "editing/EditContext.h"

namespace mivodaw::editing
{
// The track's sound source from a catalogue item: the kind by its category,
// the item name as the reference, the old source's parameters dropped. One
// undo step even for the same source, written at once, the engine rebuilt
// from the edited song. "[ui] <track> source -> <name>".
void setTrackSource (EditContext&, int track, const juce::String& category, const juce::String& itemName);

// The preset browser's "use this source": the selected track plays the
// preset's source ("vst3" a plug-in, anything else a Faust design), as a
// source change. Refused while a take is pending; nothing without a
// selected track.
void useSourceOnSelected (EditContext&, const juce::String& kind, const juce::String& reference);

// Every "fx_retune" entry leaves the selected track's chain; switched on, one
// with the given amount and retune time goes at the end. One undo step, the
// song written at once and the engine rebuilt (the retuner's chord grid
// follows the arrangement). Nothing without tracks.
void setLiveRetune (EditContext&, bool on, double amount, double retuneMs);

// A track playing the plug-in with the preset: the placeholder note so it
// sounds, selected. Refused while a take waits on the stand. The preset's
// own loading is `applyPreset`'s (may be empty). False when refused.
bool addPresetTrack (EditContext&, const juce::String& pluginRef, const juce::String& presetName,
                     const std::function<void (int track, const juce::String& pluginRef, const juce::String& preset)>& applyPreset = {});
} // namespace mivodaw::editing

#pragma once
// Automation lanes of a song (on tracks, buses and the song itself) turned
// into points of engine parameter curves, and the target grammar that names
// a parameter:
//   track, bus:  "gainDb", "pan", "fx[<i>].<param>"
//   track only:  "sends[<i>].gainDb", "source.<param>"
//   song:        "masterGainDb", "master[<i>].<param>" (exact parameter id)
// Tests are exact and case-sensitive; an index is the leading integer after
// the bracket. A lane that names nothing is skipped.
#include "audioengine/AudioEngine.h"
#include "song/Song.h"

namespace mivodaw
{
using PluginSlots = std::vector<audio::Plugin::Ptr>; // one entry per chain entry, null where none was made

// The parameter whose id equals the name; else the first whose display name
// contains it ignoring case; else none.
audio::AutomatableParameter* findPluginParam (audio::Plugin*, const juce::String& name);

// The track grammar without the send form. isDb is set only for "gainDb".
audio::AutomatableParameter* resolveAutomationTarget (const juce::String& target, audio::VolumeAndPanPlugin* volume,
                                                      audio::Plugin* instrument, const PluginSlots& effects, bool& isDb);

// The edit delta's variant: "fx[" targets while the effects are not known
// answer none with handled false; everything else resolves as above with
// handled true. The send form resolves against the given send plug-ins (one
// per song send, null where none was made).
audio::AutomatableParameter* resolveDeltaTrackTarget (const juce::String& target, audio::VolumeAndPanPlugin* volume,
                                                      audio::Plugin* instrument, const PluginSlots& effects,
                                                      bool effectsKnown, const PluginSlots* sends,
                                                      bool& isDb, bool& handled);

// The send form: the gain parameter of send-list entry i, or none.
audio::AutomatableParameter* resolveSendTarget (const juce::String& target, const PluginSlots& sends);

// The value a lane point gives the parameter (dB to fader position for gains).
float automationValue (double v, bool isDb);

// Writes every point of the lane into the parameter's curve (no clearing).
void writeAutomationPoints (audio::Edit&, const Song&, audio::AutomatableParameter&, const SongAuto& lane, bool isDb);

// The three owners' lanes, as the edit builder writes them. Unknown targets
// are added to `unknown` when it is given.
void writeTrackAutomation (audio::Edit&, const Song&, const SongTrack&, audio::VolumeAndPanPlugin*, audio::Plugin* instrument,
                           const PluginSlots& effects, const PluginSlots& sends, juce::StringArray* unknown = nullptr);
void writeBusAutomation (audio::Edit&, const Song&, const SongBus&, audio::VolumeAndPanPlugin*, const PluginSlots& effects,
                         juce::StringArray* unknown = nullptr);
void writeSongAutomation (audio::Edit&, const Song&, const std::vector<audio::Plugin::Ptr>& createdMasterEffects,
                          juce::StringArray* unknown = nullptr);

// The bracket index of a target after its prefix ("fx[2].cutoff" with
// prefix "fx[" gives 2), and the parameter name after the first "].".
int targetIndex (const juce::String& target, const juce::String& prefix);
juce::String targetParamName (const juce::String& target);
} // namespace mivodaw

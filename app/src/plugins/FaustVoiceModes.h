#pragma once
// How a Faust instrument plays its design: the voice modes read from the
// design's metadata and name, the size of the voice pool, and the seed and
// warm-up that keep the voices' noise sources out of step.
#include "FaustVisitors.h"
#include <juce_core/juce_core.h>
#include <cstdint>

namespace mivodaw::plugins
{
struct VoiceModes
{
    bool oneShot = false;
    bool mono = false;
    bool choke = false;
    bool legato = false;
};

// The environment switches the modes honour, read at each rebuild.
struct VoiceModeSwitches
{
    bool oneShotOff = false; // MIVODAW_ONESHOT is "0"
    bool monoOff = false;    // MIVODAW_MONO is "0"
    bool legatoOff = false;  // MIVODAW_LEGATO is "0"

    static VoiceModeSwitches fromEnvironment();
};

// The flags step of a build. designName is the plug-in's design name (any
// case); hasGate tells whether the design has a "gate" control;
// oneShotOverride is -1 (follow the design), 0 (off) or 1 (on).
VoiceModes readVoiceModes (const FaustMetaCapture& meta, const juce::String& designName, bool hasGate,
                           int oneShotOverride, const VoiceModeSwitches& switches);

// Slots in all (prototype included), 1..32: the voices property when 1 or
// more (at most 32), else MIVODAW_NVOICES read as a base-10 integer and
// clamped to 1..32 when set (nvoicesEnv non-null), else 12.
int resolveVoiceCount (int voiceCountProperty, const char* nvoicesEnv);

// The decorrelation seed: FNV-1a of "<track index>|<design name>".
std::uint32_t noiseSeed (int trackIndex, const juce::String& designName);

// Samples a slot's warm-up runs: 997 v + ((s x 0x9E3779B1 + 0x9E37 (v + 1))
// mod 2^32, low 12 bits) + 64, for warm-up index v (0 = the prototype).
int warmUpLength (int warmUpIndex, std::uint32_t seed);
} // namespace mivodaw::plugins

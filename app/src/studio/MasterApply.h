#pragma once
// The auto-master's answer put into the song as one step: an undo snapshot
// of the song as it was, the master chain replaced by the answer's "master"
// (read by the song file's master rule, at most 16 entries: what the engine
// holds on the master) and the master gain set from "masterGainDb" (a value
// that is not a finite number is 0, others are kept within -60..+12 dB),
// saved at once, the engine rebuilt from the song on show, the lanes
// rebuilt. Message thread.
#include "studio/SongSession.h"

namespace mivodaw::studio
{
inline constexpr int maxMasterEntries = 16;
inline constexpr double minMasterGainDb = -60.0, maxMasterGainDb = 12.0;

struct AutoMasterApplied
{
    // One "[ui] " line naming what the song's rules changed in the answer; empty when nothing.
    juce::String correction;
    bool applied = false; // the take guard let it in
};
AutoMasterApplied applyAutoMaster (SongSession&, const juce::var& answer);
} // namespace mivodaw::studio

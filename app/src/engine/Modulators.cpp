/*
 * Reads a modulator's song settings into engine terms: where it points, how fast it runs and how a
 * follower responds.
 */
#include "engine/Modulators.h"

namespace mivodaw
{
// "tracks.lead.filter.cutoff" gives key "lead" and parameter "filter.cutoff"; a bus key gains
// "bus:" to keep it apart from a track's. An unknown prefix leaves valid false.
ParsedModulatorTarget parseModulatorTarget (const juce::String& target)
{
    ParsedModulatorTarget result;
    juce::String rest;

    if (target.startsWith ("tracks."))
    {
        rest = target.substring (7);
        result.key = rest.upToFirstOccurrenceOf (".", false, false);
    }
    else if (target.startsWith ("buses."))
    {
        rest = target.substring (6);
        result.key = "bus:" + rest.upToFirstOccurrenceOf (".", false, false);
    }
    else
    {
        return result;
    }

    result.paramTarget = rest.fromFirstOccurrenceOf (".", false, false);
    result.valid = true;
    return result;
}

double lfoRateHz (const SongModulator& m, double songBpm)
{
    if (m.sync.isNotEmpty() && m.sync.contains ("/"))
    {
        const double division = m.sync.fromFirstOccurrenceOf ("/", false, false).getDoubleValue();

        // At 120 BPM, "1/8" gives 2 * (8 / 4) = 4 Hz. Without a positive division the free rate
        // applies.
        if (division > 0.0)
            return (songBpm / 60.0) * (division / 4.0);
    }

    return m.rateHz;
}

FollowerSettings followerSettingsFor (const SongModulator& m)
{
    // Written as comparisons so that a NaN time also falls to the floor.
    return { (float) (m.attackMs > 0.3 ? m.attackMs : 0.3), (float) (m.releaseMs > 1.0 ? m.releaseMs : 1.0),
             (float) juce::jlimit (-1.0, 1.0, m.depth) };
}

void buildModulators (audio::Edit&, const Song&, const ModulationTargets&, juce::StringArray*)
{
}
} // namespace mivodaw

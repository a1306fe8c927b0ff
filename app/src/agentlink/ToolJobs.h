#pragma once
// The window's tool jobs in one place: the connector runner (on the agent
// link's connector process and its drain), dropped media decoding, the two
// analysis jobs, the chord vote, the preset probe, the candidate chips' poll and
// the master check and auto-master. The window
// wires their hooks; the pulse polls them. Message thread.
#include "agentlink/AnalysisJobs.h"
#include "agentlink/ChordVote.h"
#include "agentlink/ConnectorJob.h"
#include "agentlink/DescribeJob.h"
#include "agentlink/HunkJobs.h" // the hunk review's residual tool jobs
#include "agentlink/ImportProgress.h"
#include "agentlink/MasterJobs.h"
#include "agentlink/MediaDecode.h"
#include "agentlink/PluginJobs.h"

namespace mivodaw
{
struct ToolJobs
{
    ToolJobs (base::ChildProcess& connectorProcess, PipeDrain& connectorDrain) : connectors (connectorProcess, connectorDrain) {}

    ConnectorRunner connectors;
    MediaDecoder media;
    BaseEars baseEars;
    EnergyJob energy;
    ChordVote chordVote;
    PresetProbe probe;
    PresetJob presets;
    DescribeJob describe;
    CandidatePoll candidates;
    MasterJobs master;

    JUCE_DECLARE_NON_COPYABLE (ToolJobs)
};
} // namespace mivodaw

#pragma once
// Two small file polls of the pulse: the agent's question which track the
// user means (candidates.json, shown as chips once per change) and the
// progress of a running connector job (import_progress.json when it is fresh,
// else the job's own console output). Message thread.
#include <juce_core/juce_core.h>
#include <optional>
#include <vector>

namespace mivodaw
{
struct ConnectorJob;
class ConnectorRunner;

struct CandidateOption
{
    juce::String track, why;
    double score = 0;
};

struct Candidates
{
    juce::String query;
    std::vector<CandidateOption> options;
};

class CandidatePoll
{
public:
    juce::int64 lastCandidatesTime = 0;

    // Reads the file once per change. Chips for the open song come back (and
    // the file is deleted); another song's file, a file without options, or
    // one that is not a JSON object stays where it is. The last says
    // "[ui] candidates.json is not JSON - ignored" through `logLine` once.
    std::optional<Candidates> poll (const juce::File& file, const juce::String& songName,
                                    const std::function<void (const juce::String&)>& logLine = {});
};

// Step 1 of the progress poll: a record at most 2 s older than the job's
// start sets the stage (upper case), progress (clamped; a negative pct
// leaves it) and detail. False when the file is missing, broken or old.
bool applyProgressRecord (ConnectorJob&, const juce::File& progressFile);

// Steps 2 to 7: the stage from the last keyword in the output's tail.
void applyOutputStage (ConnectorJob&, const juce::String& outputTail);

// Every third tick while a job runs.
void pollImportProgress (ConnectorRunner&, const juce::File& exchangeDir);
} // namespace mivodaw

#pragma once
// The residual tool's two jobs, hunk residuals and the null test
// (tools/hunk_residual.py): each a child process polled from the message
// thread, its output drained while it runs and read whole once it ended. The
// job file and the null render live in the user's private temporary folder,
// never in the shared one, where another user could plant a link or swap the
// audio between the write and the read. Message thread.
#include "agentlink/PipeDrain.h"
#include "base/ChildProcess.h"
#include <juce_core/juce_core.h>

namespace mivodaw
{
// ~/.cache/mivodaw/tmp, created 0700 (and narrowed to 0700 when it was wider);
// an invalid file when it cannot be made, is not a folder or is not ours.
juce::File hunkToolTempFolder();

// The object after the first `marker` on its line; void when the marker is
// missing or the rest of the line is not a JSON object within the tool limits.
juce::var hunkToolAnswer (const juce::String& output, const juce::String& marker);

class HunkToolJob
{
public:
    ~HunkToolJob();

    base::ChildProcess process;
    PipeDrain drain;
    bool running = false;

    // The interpreter, the project's tools/hunk_residual.py and `args`; true
    // (and running) when the process started.
    bool start (const juce::File& projectRoot, const juce::StringArray& args);

    bool stillRunning() { return running && process.isRunning(); }

    // A job that ended: running cleared, its whole output.
    juce::String finish();
};
} // namespace mivodaw

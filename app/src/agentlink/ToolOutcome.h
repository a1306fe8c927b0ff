#pragma once
// The job judge of base/ToolOutcome.h for the agent link's jobs, and the
// words a job's refusal names it by.
#include "base/ToolOutcome.h"

namespace mivodaw
{
using base::missingToolReason;
using base::outputStamp;
using base::toolFailureReason;

// The words for a job by its tool, as its refusal names it ("MusicXML
// export", "Ableton Live import"); the tool's name without ".py" and the
// direction for a tool this table does not know.
juce::String exportJobName (const juce::String& tool);
juce::String importJobName (const juce::String& tool);
} // namespace mivodaw

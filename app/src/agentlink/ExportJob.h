#pragma once
// How the window judges a finished render/export job from its exit code and
// its output.
#include <juce_core/juce_core.h>

namespace mivodaw
{
struct ExportVerdict
{
    bool failed = false;
    juce::String detail; // for a failure: at most 200 characters, never empty
};

// Failed when the exit code is not 0, the output holds "EXPORT FAILED" or
// "render failed", or the export wrote no output (`wroteOutput` false). The
// detail is the text after the last "EXPORT FAILED:" (the whole output when
// there is none), trimmed; when empty, the last line of the trimmed output;
// when that is empty too, "no output from the exporter" (for a missing
// output with nothing said: "the exporter ended without writing its file").
ExportVerdict judgeExport (int exitCode, const juce::String& output, bool wroteOutput = true);

// The activity line of a failed export.
juce::String exportFailedLine (int exitCode, const juce::String& detail);
} // namespace mivodaw

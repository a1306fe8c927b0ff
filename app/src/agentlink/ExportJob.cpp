/*
 * Turns a finished export's exit code and output into a verdict with a short reason, and words the
 * activity line for a failure.
 */
#include "agentlink/ExportJob.h"

namespace mivodaw
{
ExportVerdict judgeExport (int exitCode, const juce::String& output, bool wroteOutput)
{
    ExportVerdict v;
    v.failed = exitCode != 0 || output.contains ("EXPORT FAILED") || output.contains ("render failed") || ! wroteOutput;
    if (! v.failed)
        return v;

    const int at = output.lastIndexOf ("EXPORT FAILED:");
    auto detail = (at >= 0 ? output.substring (at + (int) std::strlen ("EXPORT FAILED:")) : output).trim();

    // Nothing followed the marker, or the output was blank. For "step 1\nEXPORT FAILED:" the last
    // line, "EXPORT FAILED:", becomes the detail.
    if (detail.isEmpty())
    {
        const auto trimmed = output.trim();
        detail = trimmed.fromLastOccurrenceOf ("\n", false, false).trim();
    }

    if (detail.isEmpty())
        detail = wroteOutput ? "no output from the exporter" : "the exporter ended without writing its file";

    v.detail = detail.substring (0, 200);
    return v;
}

juce::String exportFailedLine (int exitCode, const juce::String& detail)
{
    return "[ui] EXPORT FAILED (rc " + juce::String (exitCode) + "): " + detail
           + " - the previous master on disk was NOT replaced";
}
} // namespace mivodaw

/*
 * Prepares and runs one pitch-correction job as a child process. The free functions choose the
 * source, derive both output paths from its stem and the style, and build the argument list; the
 * job itself takes just that list and the two paths. After start() the owner has to keep calling
 * poll() until it stops answering `running`, because the time limit is enforced and the output
 * gathered there.
 */
#include "agentlink/TuneJob.h"

namespace mivodaw
{
juce::String tuneSourceText (const SongAudioClip& clip)
{
    if (clip.tuning.isObject())
        if (const auto source = clip.tuning.getProperty ("source", {}); source.isString() && source.toString().isNotEmpty())
            return source.toString();
    return clip.file;
}

juce::File tuneSourceFile (const juce::File& projectRoot, const juce::String& sourceText)
{
    if (sourceText.startsWith ("/"))
        return juce::File (sourceText);
    // Dropping just the "~" keeps the slash: "~/a.wav" becomes the home path plus "/a.wav".
    if (sourceText.startsWith ("~"))
        return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getFullPathName() + sourceText.substring (1);
    return projectRoot.getChildFile (sourceText);
}

juce::String tuneStem (const juce::File& source)
{
    return source.getFileNameWithoutExtension().toLowerCase().retainCharacters ("abcdefghijklmnopqrstuvwxyz0123456789_");
}

juce::File tunedAudioFile (const juce::File& root, const juce::String& stem, const juce::String& style)
{
    return root.getChildFile ("songs").getChildFile ("_tuned_" + stem + "_" + style + ".wav");
}

juce::File tuneReportFile (const juce::File& root, const juce::String& stem, const juce::String& style)
{
    return root.getChildFile ("songs").getChildFile ("_tuned_" + stem + "_" + style + ".report.json");
}

juce::StringArray tuneArguments (const TuneRequest& r)
{
    juce::StringArray a { r.python,
                          r.projectRoot.getChildFile ("tools/retune.py").getFullPathName(),
                          r.source.getFullPathName(),
                          r.tuned.getFullPathName(),
                          "--song",
                          r.songFile.getFullPathName(),
                          "--track",
                          r.trackName,
                          "--style",
                          r.style,
                          "--strength",
                          juce::String (r.strength, 2),
                          "--report",
                          r.report.getFullPathName() };
    if (r.wetEars)
        a.addArray ({ "--f0", "fcpe" });
    if (r.guideTrack.isNotEmpty())
        a.addArray ({ "--guide-track", r.guideTrack });
    // An unusable region is left out without an error. A loop from 1.5 to 4 is passed as "1.500"
    // and "4.000".
    if (r.region && r.regionEnd > r.regionStart && r.regionStart >= 0.0)
        a.addArray ({ "--region", juce::String (r.regionStart, 3), juce::String (r.regionEnd, 3) });
    return a;
}

TuneJob::~TuneJob()
{
    // The process is held by reference, so its owner must outlive this job.
    process.kill();
    drain.release (2000);
}

bool TuneJob::start (const juce::StringArray& argv, const juce::File& tuned, const juce::File& report, juce::uint32 now)
{
    if (running)
        return false;
    // Old files of the same source and style are not this run's result.
    for (const auto& f : { tuned, report })
        if (f.exists() && (f.isDirectory() || ! f.deleteFile()))
            return false;
    // The previous run's reader thread has to be done before the process object it reads from is
    // started again.
    drain.stopThread (2000);
    if (! process.start (argv))
        return false;
    drain.attach (process);
    tunedFile = tuned;
    reportFile = report;
    output.clear();
    startedMs = now;
    running = true;
    return true;
}

TuneJob::Poll TuneJob::poll (juce::uint32 now)
{
    // Meant for a job in progress: once a final answer was given, a further call returns failed,
    // even after a run that succeeded.
    if (! running)
        return Poll::failed;
    bool killed = false;
    if (process.isRunning())
    {
        // The unsigned difference stays right when the millisecond counter wraps: a start at
        // 0xFFFFFF00 and a now of 0x100 give 512.
        if (now - startedMs < limitMs)
            return Poll::running;
        process.kill();
        killed = true;
    }
    running = false;
    output = drain.takeText (4000);
    output += process.readAll (500);
    if (killed)
    {
        output << "\nkilled after " << (int) (limitMs / 60000) << " minutes";
        return Poll::failed;
    }
    exitCode = process.exitCode();
    return exitCode == 0 && tunedFile.existsAsFile() && reportFile.existsAsFile() ? Poll::succeeded : Poll::failed;
}
} // namespace mivodaw

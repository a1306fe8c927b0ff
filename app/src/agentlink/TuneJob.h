#pragma once
// The tune job: tools/retune.py renders a pitch-corrected copy of a track's
// first audio clip against the song's harmony and writes a report of every
// note it moved. One job at a time, on the agent link's tune process, its
// output collected by its own drain while the window polls every 500 ms.
// The job has succeeded when the tool has ended and both of its files
// exist; both are deleted before a run, so a run that writes nothing never
// counts old files as its own. A job still running after 15 minutes is
// killed and fails. Message thread (the drain reads on its own thread).
#include "agentlink/PipeDrain.h"
#include "song/Song.h"

namespace mivodaw
{
// The text a clip is tuned from: the "source" of its tuning record when the
// record is an object that holds one (tuning again starts from the untuned
// recording), else the clip's file.
juce::String tuneSourceText (const SongAudioClip& clip);

// The source file: a text that begins with "/" or "~" as it is, any other
// under the project root.
juce::File tuneSourceFile (const juce::File& projectRoot, const juce::String& sourceText);

// The source's name without its extension, lower-cased, keeping a-z, 0-9 and "_".
juce::String tuneStem (const juce::File& source);

// songs/_tuned_<stem>_<style>.wav and .report.json under the project root.
juce::File tunedAudioFile (const juce::File& projectRoot, const juce::String& stem, const juce::String& style);
juce::File tuneReportFile (const juce::File& projectRoot, const juce::String& stem, const juce::String& style);

struct TuneRequest
{
    juce::String python;
    juce::File projectRoot, source, tuned, report, songFile;
    juce::String trackName, style, guideTrack;
    double strength = 0.85;
    bool wetEars = false;
    bool region = false; // only with a loop whose end is after its start and whose start is at least 0
    double regionStart = 0.0, regionEnd = 0.0;
};

// The tool's argument vector, one item per argument, in the tool's order:
// interpreter, tool, source, tuned, --song, --track, --style, --strength
// (two decimals), --report, then --f0 fcpe, --guide-track, --region (three
// decimals each) when asked for.
juce::StringArray tuneArguments (const TuneRequest&);

class TuneJob
{
public:
    static constexpr int pollMs = 500;
    static constexpr juce::uint32 limitMs = 15u * 60u * 1000u;

    explicit TuneJob (base::ChildProcess& process) : process (process) {}
    ~TuneJob();

    // Deletes both output files, starts the tool and attaches the drain.
    // False when a file cannot be deleted or no process could be made.
    bool start (const juce::StringArray& argv, const juce::File& tuned, const juce::File& report, juce::uint32 now);

    enum class Poll
    {
        running,   // poll again in 500 ms
        succeeded, // exit 0 and both files are there
        failed     // the tool ended without both files (or was killed past its limit): see `output`
    };
    Poll poll (juce::uint32 now);

    bool running = false;
    juce::File tunedFile, reportFile;
    juce::String output; // the finished job's output, the drain's text first
    int exitCode = 0;    // the finished job's exit code (a job that wrote its files but exited non-zero failed)
    juce::uint32 startedMs = 0;

    base::ChildProcess& process;
    PipeDrain drain;

    JUCE_DECLARE_NON_COPYABLE (TuneJob)
};
} // namespace mivodaw

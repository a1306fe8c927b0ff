/*
 * Runs the microphone-following tool as a child process during a jam. The seat's callbacks start,
 * stop or toggle it, and poll() notices when it has ended by itself, logs why and turns MIC off. A
 * set micTakeFile marks a session as open: poll() uses it to tell a tool that has finished from
 * one that was never started, and stop() clears it.
 */
#include "AudioEar.h"
#include "base/ToolOutcome.h"
#include "base/ActivitySink.h"
#include "base/ProjectPaths.h"

namespace mivodaw::ears
{
// Gives the tool 12 seconds beyond the expected length, at least 22, or an hour when the length is
// zero or less. So 60 gives 72, 10 gives 22 and 0 gives 3600.
double audioEarLimit (double seconds)
{
    if (seconds > 10.0)
        return seconds + 12.0;
    return seconds > 0.0 ? 22.0 : 3600.0;
}

juce::StringArray audioEarCommand (const juce::File& root, const juce::File& micTake, const JamEarFacts& jam, double offsetBeat)
{
    return { base::pythonFor (root),
             root.getChildFile ("tools/audio_follow.py").getFullPathName(),
             micTake.getFullPathName(),
             "--record", "default",
             "--bpm", juce::String (jam.bpm, 2),
             "--offset-beat", juce::String (offsetBeat, 3),
             "--out", jam.humanFile.getFullPathName(),
             "--max-sec", juce::String (audioEarLimit (jam.expectedSeconds), 1) };
}

AudioEar::AudioEar (studio::PanelContext& c, const juce::File& projectRoot) : context (c), root (projectRoot)
{
    seat.start = [this] (double offsetBeat) { start (offsetBeat); };
    seat.stop = [this] { stop(); };
    seat.toggle = [this] (bool on) { toggle (on); };
}

void AudioEar::start (double offsetBeat)
{
    // There is one ear process and one take path, so an earlier run must end before either is
    // reused.
    stop();
    micTakeFile = root.getChildFile ("songs/.jamlive_ipc/mic_take.wav");
    micTakeFile.deleteFile();
    const auto jam = seat.facts ? seat.facts() : JamEarFacts {};
    lastCommand = audioEarCommand (root, micTakeFile, jam, offsetBeat);
    auto& link = context.agentLink();
    auto& process = link.earJob;
    // Set before start() because stop() ends the whole process group, not just the tool.
    process.ownGroup = true;
    process.environment = { "MIVODAW_ROOT=" + root.getFullPathName() };
    const auto missing = base::missingToolReason (lastCommand);
    // A program that could not be run at all ends at once with 127.
    if (missing.isNotEmpty() || ! process.start (lastCommand) || (! process.isRunning() && process.exitCode() == 127))
    {
        context.logLine ("ERROR: the audio ear would not start"
                         + (missing.isNotEmpty() ? " - it " + missing : juce::String (" (is arecord installed?)")) + " - MIC is off");
        // Cleared so that poll() does not report this failed start a second time.
        micTakeFile = juce::File();
        if (seat.micOff)
            seat.micOff();
        return;
    }
    link.drainEar.attach (process);
    activitySink().addLine (3, "the band hears the room - mic ear on", { "ears", "audio ear", "", "" });
}

void AudioEar::stop()
{
    auto& link = context.agentLink();
    auto& process = link.earJob;
    // A tool that ended by itself is no longer running but still has its take file set, so the
    // clean-up below goes ahead; it is skipped only when both are clear.
    if (! process.isRunning() && micTakeFile == juce::File())
        return;
    // The tool and the recorder it started share the ear's group.
    process.endGroup (2000);
    process.kill();
    link.drainEar.release (4000);
    micTakeFile = juce::File();
}

juce::String AudioEar::endedLine (int exitCode, const juce::String& output)
{
    if (exitCode == 0)
        return "[ui] the audio ear's recording time is up - MIC is off";
    return "ERROR: the audio ear stopped: " + base::toolFailureReason (exitCode, output, "audio_follow.py") + " - MIC is off";
}

void AudioEar::poll()
{
    auto& link = context.agentLink();
    auto& process = link.earJob;
    if (micTakeFile == juce::File() || process.isRunning())
        return;
    // The output and exit code are read before stop(), which releases the drain.
    const auto output = link.drainEar.takeText (2000) + process.readAll (200);
    context.logLine (endedLine (process.exitCode(), output));
    stop(); // the sweep of whatever the tool left behind
    if (seat.micOff)
        seat.micOff();
}

void AudioEar::toggle (bool on)
{
    const auto jam = seat.facts ? seat.facts() : JamEarFacts {};
    // Without a running jam the switch does nothing, in either direction.
    if (! jam.running)
        return;
    if (! on)
    {
        stop();
        return;
    }
    if (context.agentLink().earJob.isRunning() || jam.firstPhraseMs == 0)
        return; // the first phrase starts it
    const auto now = nowMs ? nowMs() : juce::Time::getMillisecondCounter();
    // Turns the time since the first phrase into beats: 1500 ms at 120 bpm gives 1.5 * 120 / 60 =
    // 3. The int32 cast keeps the difference right when the 32-bit millisecond counter wraps, and
    // makes it negative for a phrase still ahead.
    start ((double) (juce::int32) (now - jam.firstPhraseMs) / 1000.0 * jam.bpm / 60.0);
}
} // namespace mivodaw::ears

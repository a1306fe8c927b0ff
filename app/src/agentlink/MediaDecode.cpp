/*
 * Turns a dropped media file into a background ffmpeg run. The source's path and modification time
 * fix the target's name, the target fixes the work file's name, and source and work file go into
 * the child's argument vector. decodeMedia() checks every place to be written, turns down a second
 * job for the same target, starts the child and appends a DropJob to `jobs`. It does not wait for
 * the child, and the target itself is not written here.
 */
#include "agentlink/MediaDecode.h"
#include "base/RootWrites.h"

namespace mivodaw
{
// Only the readable part of the name: "My Song (1).mp3" gives "mysong1". Sources that shrink to
// the same base are told apart by the hash decodedTargetFor() appends.
juce::String decodedBaseName (const juce::File& source)
{
    juce::String base;
    for (auto c : source.getFileNameWithoutExtension().toLowerCase())
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-')
            base << juce::String::charToString (c);
    return base.isEmpty() ? juce::String ("audio") : base;
}

juce::uint32 textHash32 (const juce::String& text)
{
    // Unsigned arithmetic wraps on overflow, so a text of any length is defined: "ab" gives 31 *
    // 97 + 98 = 3105.
    juce::uint32 h = 0;
    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
        h = 31u * h + (juce::uint32) *p;
    return h;
}

juce::File decodedTargetFor (const juce::File& root, const juce::File& source)
{
    // The time is hashed along with the path, so a source edited in place gets a new name rather
    // than that of its earlier decode.
    const auto ms = source.getLastModificationTime().toMilliseconds();
    const auto hash = textHash32 (source.getFullPathName() + juce::String (ms));
    return root.getChildFile ("songs/media")
        .getChildFile (decodedBaseName (source) + "_" + juce::String::toHexString ((juce::int64) hash) + ".wav");
}

juce::File decodeWorkFile (const juce::File& target)
{
    // The name must still end in .wav, because ffmpeg picks the output format from the extension.
    return target.getSiblingFile (target.getFileNameWithoutExtension() + ".part.wav");
}

juce::StringArray ffmpegDecodeCommand (const juce::File& source, const juce::File& work,
                                       const std::function<bool (const juce::File&)>& existsIn)
{
    auto exists = existsIn ? existsIn : [] (const juce::File& f) { return f.existsAsFile(); };
    juce::StringArray argv;
    juce::String program;
    for (auto* p : { "/usr/bin/ffmpeg", "/usr/local/bin/ffmpeg", "/opt/homebrew/bin/ffmpeg" })
        if (exists (juce::File (p)))
        {
            program = p;
            break;
        }
    // env searches PATH, which covers an ffmpeg installed outside the three fixed places.
    if (program.isEmpty() && exists (juce::File ("/usr/bin/env")))
    {
        argv.add ("/usr/bin/env");
        program = "ffmpeg";
    }
    argv.add (program);
    argv.addArray ({ "-loglevel", "error", "-nostats", "-y", "-i", source.getFullPathName(), "-ar", "44100", "-ac", "2",
                     work.getFullPathName() });
    return argv;
}

void MediaDecoder::decodeMedia (const juce::File& root, const Song& song, const juce::File& source, int trackIndex, double beat)
{
    const auto target = decodedTargetFor (root, source);
    // The decoder writes where it is told: a media folder linked out of the
    // root is refused before it starts, and the drop is not placed.
    auto refused = base::rootWriteRefusal (target.getParentDirectory(), true);
    for (const auto& file : { decodeWorkFile (target), target })
        if (refused.isEmpty())
            refused = base::rootWriteRefusal (file);
    // The folder is made only after all three paths have passed, and `refused` keeps the first
    // reason found.
    if (refused.isEmpty() && target.getParentDirectory().createDirectory().failed())
        refused = "its folder " + target.getParentDirectory().getFullPathName() + " could not be made";
    if (refused.isNotEmpty())
    {
        if (notify)
            notify (2, "can't import " + source.getFileName() + ": " + refused);
        return;
    }

    // Two jobs with one target would also share one work file, and both children would write it.
    for (auto& j : jobs)
        if (j.target == target)
        {
            if (showStatus)
                showStatus ("already decoding " + source.getFileName() + " ...");
            return;
        }

    DropJob job;
    job.process = std::make_unique<base::ChildProcess>();
    job.source = source;
    job.target = target;
    job.part = decodeWorkFile (target);
    job.trackName = trackIndex >= 0 && trackIndex < (int) song.tracks.size() ? song.tracks[(size_t) trackIndex].name : juce::String();
    job.beat = beat;
    job.started = nowMs ? nowMs() : juce::Time::getMillisecondCounter();
    job.kind = 0;
    // A work file left by an earlier run must not pass for this run's output.
    job.part.deleteFile();

    // Neither output is read: both go to the null device.
    if (! job.process->start (ffmpegDecodeCommand (source, job.part, exists), base::ChildProcess::Output::nullDevice))
    {
        if (notify)
            notify (2, "can't start ffmpeg for " + source.getFileName());
        return;
    }

    jobs.push_back (std::move (job));
    if (startDropClock)
        startDropClock();
    if (showStatus)
        showStatus ("decoding " + source.getFileName() + " in the background - keep playing");
}
} // namespace mivodaw

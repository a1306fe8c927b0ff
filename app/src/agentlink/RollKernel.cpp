/*
 * Hands a song to the outside kernel as a temporary file and writes the starts and velocities it
 * answers back into one track. runRollKernel stages the song, runs the script, deletes the staged
 * file and checks the answer, in that order. The song and its undo history stay untouched until an
 * answer with a "notes" array has arrived, so a failure before that leaves only a status text.
 */
#include "agentlink/RollKernel.h"
#include "agentlink/ExchangeFolder.h"
#include "agentlink/ToolJson.h"
#include "base/CommandRunner.h"
#include "song/SongFile.h"
#include <fcntl.h>
#include <unistd.h>

namespace mivodaw
{
juce::File stageKernelSong (const juce::File& folder, const juce::String& text)
{
    juce::Random random;
    for (int attempt = 0; attempt < 8; ++attempt)
    {
        const auto file = folder.getChildFile ("mivodaw_" + juce::String::toHexString (random.nextInt64()) + "_roll_kernel.json");
        // O_EXCL makes the call fail when the name is taken, which is the one error worth another
        // random name, up to eight in all. Any other error, such as a missing folder, would come
        // back for each name, so it ends the search at once.
        const int fd = ::open (file.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0)
        {
            if (errno == EEXIST)
                continue;
            return {};
        }
        const auto* bytes = text.toRawUTF8();
        const auto size = text.getNumBytesAsUTF8();
        size_t done = 0;
        // One write may take fewer bytes than asked, so the loop goes on from where the last one
        // stopped.
        while (done < size)
        {
            const auto n = ::write (fd, bytes + done, size - done);
            if (n <= 0)
                break;
            done += (size_t) n;
        }
        const bool ok = done == size && ::close (fd) == 0;
        if (! ok)
        {
            file.deleteFile();
            return {};
        }
        return file;
    }
    return {};
}

RollKernelResult runRollKernel (const juce::File& root, Song& song, const juce::String& kernel, int trackIndex,
                                const std::vector<int>& noteIndices, const juce::String& parameter,
                                const std::function<void()>& pushUndo, int waitMs, const juce::File& stagingFolder)
{
    RollKernelResult r;
    // Nothing to do is not an error: changed stays -1 and the status stays empty.
    if (trackIndex < 0 || trackIndex >= (int) song.tracks.size() || noteIndices.empty())
        return r;

    const auto staged = stageKernelSong (stagingFolder, songToText (song));
    if (staged == juce::File())
    {
        r.status = kernel + ": could not stage the song for the kernel";
        return r;
    }

    juce::StringArray argv { pythonExe (root), root.getChildFile ("tools/roll_kernel.py").getFullPathName(), kernel,
                             staged.getFullPathName(), juce::String (trackIndex), parameter };
    for (auto i : noteIndices)
        argv.add (juce::String (i));

    // Read while it runs (a talkative kernel is not a timeout), killed past the wait.
    const auto run = systemCommandRunner()->run (argv, waitMs, false);
    const bool timedOut = ! run.finished;
    // Output of a run that did not finish is dropped, so half an answer is never parsed.
    const auto output = run.finished ? run.output : juce::String();
    // Deleted only after the run, since the kernel reads it, and before the answer is judged, so
    // the returns below leave no file behind.
    staged.deleteFile();

    const auto answer = parseToolJson (output);
    const auto notesVar = answer.getProperty ("notes", {});
    const auto* notes = notesVar.getArray();
    if (! isJsonObject (answer) || notes == nullptr)
    {
        // The kernel's own words win when it sent an object: {"error": "bad grid"} puts "bad grid"
        // between the brackets.
        juce::String reason = timedOut ? "timeout" : "no output";
        if (isJsonObject (answer))
            reason = answer.hasProperty ("error") ? answer["error"].toString() : juce::String ("no output");
        r.status = kernel + ": the producer's kernel did not answer (" + reason + ")";
        return r;
    }

    // The undo step is taken once the answer is accepted, even when its list of notes is empty.
    if (pushUndo)
        pushUndo();
    auto& trackNotes = song.tracks[(size_t) trackIndex].notes;
    r.changed = 0;
    for (auto& entry : *notes)
    {
        // An entry whose index is missing, not a number or outside the track is skipped, and the
        // rest still apply. Entries with a usable index are counted: for a track of 10 notes,
        // indices 0, 4 and 99 give changed = 2.
        const auto iv = entry.getProperty ("i", -1);
        const int i = iv.isInt() || iv.isInt64() || iv.isDouble() ? (int) iv : -1;
        if (i < 0 || i >= (int) trackNotes.size())
            continue;
        auto& n = trackNotes[(size_t) i];
        if (entry.hasProperty ("start"))
            n.start = (double) entry["start"];
        if (entry.hasProperty ("vel"))
            n.vel = (double) entry["vel"];
        ++r.changed;
    }
    return r;
}
} // namespace mivodaw

// The slices of the take sent for transcription and their results.
#include "agentlink/ExchangeFolder.h"
#include "base/OutsideValues.h"
#include "agentlink/ToolJson.h"
#include "agentlink/VoiceEar.h"
#include "base/CommandRunner.h"
#include "base/Json.h"
#include "base/WholeFile.h"
#include <juce_events/juce_events.h>

namespace mivodaw
{
namespace
{
// Copies bytes [start, end) of the take into a slice file written whole: a
// stale slice of an earlier run is replaced, never appended to, and a take
// that ends before `end` (truncated under us) gives no slice at all.
bool copyRange (const juce::File& from, const juce::File& to, std::int64_t start, std::int64_t end)
{
    // Refuses a range that is negative or runs backwards before the destination is opened, so a
    // bad call leaves the slice path untouched.
    juce::FileInputStream in (from);
    if (! in.openedOk() || start < 0 || end < start || ! in.setPosition (start))
        return false;
    base::WholeFileWriter writer (to);
    if (! writer.openedOk())
        return false;
    juce::HeapBlock<char> buffer (65536);
    // The remainder shrinks by what was really read, so a short read only costs another pass:
    // 150000 bytes take at least three, of 65536, 65536 and 18928. An empty range skips the loop
    // and commits an empty file.
    for (auto left = end - start; left > 0;)
    {
        const int got = in.read (buffer.get(), (int) std::min<std::int64_t> (left, 65536));
        if (got <= 0 || ! writer.getStream()->write (buffer.get(), (size_t) got))
            return false;
        left -= got;
    }
    return writer.commit().wasOk();
}

bool writeWhole (const juce::File& f, const juce::String& text)
{
    return writeFileWhole (f, text.toRawUTF8(), text.getNumBytesAsUTF8());
}

juce::var readAnswer (const juce::File& f)
{
    return base::parseJsonFile (f, toolJsonLimits (1 << 20));
}
} // namespace

// Cuts one slice, asks the transcription server for it through a request file, and starts the job
// that waits for the answer. The id counts up with each call and travels as "gen", which is how
// runSliceJob recognises its own answer.
void VoiceEar::sendSlice (std::int64_t start, std::int64_t end, bool final)
{
    const int id = ++sliceCounter;
    if (final)
    {
        // Raised as soon as the final slice is sent, so an interim result still on its way has a
        // lower id and handleResult no longer shows it.
        shownId = std::max (shownId, id);
        if (onCommit)
            onCommit (id);
    }

    const auto slice = ipcDir.getChildFile ("voice_utt_" + juce::String (id) + ".raw");
    slice.deleteFile();
    if (! copyRange (takeFile, slice, start, end))
    {
        // Only a final slice is worth a message. The return comes before the bookkeeping below, so
        // no pending count is left waiting for a result.
        if (final)
            say ("[voice] could not slice the take (disk?)");
        return;
    }

    auto* request = new juce::DynamicObject();
    request->setProperty ("raw", slice.getFullPathName());
    request->setProperty ("rate", 16000);
    request->setProperty ("gen", id);
    request->setProperty ("beam", final ? 5 : 1);
    const auto text = juce::JSON::toString (juce::var (request), true);
    writeWhole (ipcDir.getChildFile ("voice_req.json.tmp"), text);
    writeWhole (ipcDir.getChildFile ("voice_req.json"), text);

    // Counted before the job is launched; handleResult takes both marks back when the result
    // arrives.
    inFlightId = id;
    lastSendMs = nowMs();
    ++pendingSlices;
    changed();

    // The job carries its own copies of the ids and paths, and the generation as it is now, so a
    // result can later be recognised as belonging to an earlier generation.
    SliceJob job { id, generation.load(), final, slice, root, ipcDir };
    std::weak_ptr<bool> weak = alive;
    launchJob ([job, weak, this]
    {
        const auto result = runSliceJob (job);
        juce::MessageManager::callAsync ([weak, result, this]
        {
            // Checked on the message thread just before the object is used: if the token is gone
            // or false, the result is dropped.
            if (auto a = weak.lock(); a != nullptr && *a)
                handleResult (result);
        });
    });
}

// Polls for the server's answer and, for a final slice only, falls back to running the script
// once. An interim slice without an answer comes back with ok false and no error, which
// handleResult passes over silently.
VoiceEar::SliceResult VoiceEar::runSliceJob (const SliceJob& job, int finalWait, int interimWait)
{
    SliceResult r { job.id, job.generation, job.final, false, {}, {} };
    const auto answer = job.ipcDir.getChildFile ("voice_res.json");
    const auto limit = (juce::uint32) (job.final ? finalWait : interimWait);
    // Elapsed time is an unsigned difference, so it survives the counter's wrap: from 4294967290
    // to 10 is 16 ms.
    const auto began = juce::Time::getMillisecondCounter();
    bool answered = false;

    while (! answered && juce::Time::getMillisecondCounter() - began < limit)
    {
        if (answer.existsAsFile())
        {
            const auto doc = readAnswer (answer);
            // An answer that does not parse to an object, such as one caught half written, is
            // simply read again at the next poll.
            if (isJsonObject (doc))
            {
                // For job 7, an answer with gen 6 is left alone and polling goes on, 7 is taken,
                // and 8 ends the wait.
                const int g = base::outsideInt (doc.getProperty ("gen", -1), -1);
                if (g == job.id)
                {
                    answer.deleteFile();
                    const auto error = doc.getProperty ("error", {}).toString();
                    // An error from the server still counts as an answer, so the one-shot run is
                    // not tried after it. Interim errors are swallowed.
                    if (error.isNotEmpty())
                        r.error = job.final ? "[voice] " + error : juce::String();
                    else
                        r.text = doc.getProperty ("text", {}).toString().trim(), r.ok = true;
                    answered = true;
                    break;
                }
                if (g > job.id)
                    break; // the server moved on to a newer request
            }
        }
        juce::Thread::sleep (job.final ? 100 : 60);
    }

    if (! answered && job.final)
    {
        // The whole run, read included, within the one-shot wait.
        const auto run = systemCommandRunner()->run ({ pythonExe (job.root), job.root.getChildFile ("tools/voice_dictate.py").getFullPathName(),
                                                       "--raw", job.slice.getFullPathName() },
                                                     oneShotWaitMs, false);
        if (! run.started)
        {
            r.error = "[voice] could not run voice_dictate.py";
        }
        else
        {
            const auto& output = run.output;
            juce::String last;
            // Keeps the last line that opens with a brace, so log output printed before the result
            // is ignored.
            for (auto& line : juce::StringArray::fromLines (output))
                if (line.trimStart().startsWithChar ('{'))
                    last = line.trim();
            const auto doc = parseToolJson (last.isEmpty() ? juce::String ("-") : last);
            if (! isJsonObject (doc))
                r.error = "[voice] transcriber said nothing parseable";
            else if (const auto e = doc.getProperty ("error", {}).toString(); e.isNotEmpty())
                r.error = "[voice] " + e;
            else
                r.text = doc.getProperty ("text", {}).toString().trim(), r.ok = true;
        }
    }

    // Every way out of the polling and the fallback passes here, so the slice and its WAV sibling
    // do not pile up in the folder.
    job.slice.deleteFile();
    job.slice.withFileExtension ("wav").deleteFile();
    return r;
}

void VoiceEar::handleResult (const SliceResult& r)
{
    // Tested before the counters, so a late result of an earlier generation cannot lower the count
    // of the current one.
    if (r.generation != generation.load())
        return;
    pendingSlices = std::max (0, pendingSlices - 1);
    // A newer slice may have been sent meanwhile; its mark must stay.
    if (inFlightId == r.id)
        inFlightId = -1;
    if (r.error.isNotEmpty())
        say (r.error);

    if (r.final)
    {
        // Called for a failed final slice too, with empty text, so the listener can close that id.
        if (onWords)
            onWords (r.id, r.ok ? r.text : juce::String());
    }
    else if (r.ok && r.id > shownId)
    {
        // Partials only move forward: once 5 is shown, a late 4 is dropped. An empty text also
        // advances the mark, though it is not passed on.
        shownId = r.id;
        if (r.text.isNotEmpty() && onPartial)
            onPartial (r.text);
    }

    // With voice off, the timer runs on until the last pending slice is accounted for.
    if (! voiceOn && pendingSlices <= 0)
        timer (false);
    changed();
}
} // namespace mivodaw

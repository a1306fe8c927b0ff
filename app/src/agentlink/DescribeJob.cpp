/*
 * Sends a text to a long-running helper process through one file in the exchange folder and reads
 * the answer from another by polling. request starts the child if it is not running and writes the
 * text under a new sequence number; the caller hands that number to poll, which accepts an answer
 * only if it carries the same one. The child serves later requests too and is killed with this
 * object.
 */
#include "agentlink/DescribeJob.h"
#include "base/RootWrites.h"
#include "agentlink/ExchangeFolder.h"
#include "base/Env.h"
#include "base/Json.h"

namespace mivodaw
{
DescribeJob::~DescribeJob() { process.kill(); }

DescribeJob::Request DescribeJob::request (const juce::File& root, const juce::File& exchange, const juce::String& text)
{
    Request r;
    if (base::envIsSet ("MIVODAW_NO_SIDECAR"))
        return r;
    if (base::envSaysOff ("MIVODAW_DESCRIBE"))
    {
        r.status = "describe is off (MIVODAW_DESCRIBE=0)";
        return r;
    }
    if (! process.isRunning())
    {
        // Deleted before the start, so that an answer left by an earlier child cannot match a
        // number used again, and the new child's own answer is not removed.
        exchange.getChildFile ("describe_out.json").deleteFile();
        // An interpreter that cannot be executed shows as a child that ended
        // at once with 127: that service never started either.
        if (! process.start ({ pythonExe (root), root.getChildFile ("tools/clap_serve.py").getFullPathName(), exchange.getFullPathName() },
                             base::ChildProcess::Output::nullDevice, {}, false)
            || (! process.isRunning() && process.exitCode() == 127))
        {
            r.status = "describe needs python - could not start the ears";
            return r;
        }
    }
    if (! base::makeFolderInRoot (exchange))
    {
        r.status = "describe could not write its request - " + exchange.getFullPathName() + " cannot be written";
        return r;
    }
    auto* req = new juce::DynamicObject();
    // The number goes up before the write, so even a request that fails here makes polls for older
    // ones end as abandoned.
    req->setProperty ("seq", ++seq);
    req->setProperty ("text", text);
    req->setProperty ("k", 24);
    if (! base::replaceTextInRoot (exchange.getChildFile ("describe_req.json"), juce::JSON::toString (juce::var (req), true) + "\n"))
    {
        r.status = "describe could not write its request";
        return r;
    }
    r.sent = true;
    r.seq = seq;
    r.status = "listening for '" + text + "'...";
    return r;
}

DescribeJob::Poll DescribeJob::poll (const juce::File& exchange, const juce::String& text, int forSeq, int attempt) const
{
    Poll p;
    if (forSeq != seq)
    {
        p.state = Poll::State::abandoned;
        return p;
    }
    base::JsonLimits limits;
    limits.maxBytes = maxAnswerBytes;
    juce::Result result = juce::Result::ok();
    const auto answer = base::parseJsonFile (exchange.getChildFile ("describe_out.json"), limits, result);
    const auto seqVar = answer.getProperty ("seq", -1);
    // A "seq" held as a string is refused rather than converted, and a missing one becomes -1.
    const bool mine = answer.isObject() && (seqVar.isInt() || seqVar.isInt64() || seqVar.isDouble()) && (int) seqVar == forSeq;
    if (mine && answer.getProperty ("phase", {}).toString() == "ready")
    {
        const auto available = answer.getProperty ("available", false);
        // Only a real JSON true counts; the number 1 or the string "true" is reported as
        // unavailable.
        if (! (available.isBool() && (bool) available))
        {
            const auto reason = answer.getProperty ("reason", "?");
            p.state = Poll::State::over;
            p.status = "describe unavailable: " + (reason.isString() ? reason.toString() : juce::String ("?"));
            return p;
        }
        p.state = Poll::State::ready;
        p.answer = answer;
        return p;
    }
    // Tested after the file was read, so an answer that arrives by the last poll is still taken.
    if (attempt >= lastPoll)
    {
        p.state = Poll::State::over;
        p.status = "the ears did not answer (see ipc/describe.log)";
        return p;
    }
    if (mine && attempt == hintPoll)
        p.status = "listening for '" + text + "'... (first ask wakes the ears, ~20 s)";
    return p;
}
} // namespace mivodaw

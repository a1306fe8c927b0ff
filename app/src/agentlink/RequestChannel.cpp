/*
 * Passes JSON requests to the producer through files in an exchange folder and decides what
 * happens while an earlier request is unread. writeRequest writes at once when the channel is
 * free; otherwise a verdict goes to queuedVerdict and other requests to waiting, which
 * retryVerdict and flushWaiting work off on the `later` timer. Asks not yet made into requests sit
 * in queuedAsk until flushQueuedAsk can give them to sendAsk or has to return them to the prompt
 * box. Everything shares the counter, the run flag and the hooks that show state to the user.
 */
#include "agentlink/RequestChannel.h"
#include "base/RootWrites.h"
#include "base/Json.h"
#include "base/OutsideValues.h"
#include "base/OwnerOnly.h"
#include "base/ProducerFile.h"
#include "base/WholeFile.h"
#include <cstring>
#include <utility>

namespace mivodaw
{
juce::String jsonStringInside (const juce::String& text)
{
    // Only the outer quotes go; the escapes stay, so a"b becomes a\"b.
    const auto quoted = jsonString (text);
    return quoted.substring (1, quoted.length() - 1);
}

juce::String jsonString (const juce::String& text)
{
    return juce::JSON::toString (juce::var (text), true);
}

juce::String requestEnvelope (int id, const juce::String& type, const juce::String& conv,
                              const juce::String& persona, const juce::String& fields, const juce::String& song)
{
    juce::String t;
    t << "{\"id\": " << id << ", \"type\": \"" << type << "\", \"conv\": " << jsonString (conv) << ", ";
    if (persona != "default")
        t << "\"persona\": " << jsonString (persona) << ", ";
    // `fields` is raw JSON and must end with its own comma, since the song follows directly:
    // "text": "hi", is a valid value. The type is inserted unescaped too, so it has to be a plain
    // word.
    t << fields << " \"song\": \"" << jsonStringInside (song) << "\"}";
    return t;
}

juce::String writeExchangeFile (const juce::File& file, const juce::String& text)
{
    // Existing CRLF pairs are folded to LF first; otherwise "a\r\n" would come out as "a\r\r\n".
    const auto crlf = text.replace ("\r\n", "\n").replace ("\n", "\r\n");
    base::WholeFileWriter writer (file);
    if (! writer.openedOk())
        return writer.getOpenError().isNotEmpty() ? writer.getOpenError() : juce::String ("cannot create it");

    const auto* utf8 = crlf.toRawUTF8();
    // The mode is set on the temporary file, before commit puts it under its final name.
    if (! writer.getStream()->write (utf8, std::strlen (utf8)) || ! base::makeOwnerOnlyFile (writer.getTemporaryFile()))
    {
        writer.abandon();
        return "the write failed";
    }
    const auto result = writer.commit();
    return result.wasOk() ? juce::String() : result.getErrorMessage();
}

RequestChannel::RequestChannel (AgentHooks& h) : hooks (h) {}

bool RequestChannel::writeNow (const juce::String& text, const juce::String& askText)
{
    const auto error = writeExchangeFile (requestFile(), text);
    if (error.isEmpty())
        return true;

    hooks.logLine ("ERROR: could not write request.json - " + error);
    // Text here marks a user's ask: the button is reset and the words return to the box so they
    // are not lost.
    if (askText.isNotEmpty())
    {
        resetSendButton();
        hooks.setPromptText (askText);
    }
    return false;
}

bool RequestChannel::writeRequest (const juce::String& type, const juce::String& fields, const juce::String& askText)
{
    if (startProducer)
        startProducer();

    // The number is used up even when the request is then refused or fails, so ids rise but may
    // have gaps.
    const int id = ++requestCounter;
    const auto text = requestEnvelope (id, type, conversationId, persona, fields, songName);
    // Capturing `type` by reference works because the lambda is called only before this method
    // returns. onSent also fires for requests that were merely queued.
    const auto sent = [this, id, &type] (bool written) {
        if (written && onSent)
            onSent (id, type);
        return written;
    };

    if (type == "accept" || type == "reject")
    {
        if (! channelBusy())
            return sent (writeNow (text, {}));

        // Read before the assignment below. A newer verdict replaces the queued one, and the timer
        // already set for the first will carry it, so no second chain starts.
        const bool retrying = queuedVerdict.isNotEmpty();
        queuedVerdict = text;
        hooks.showStatus ("agent is mid-run - your " + type + " is queued (the take is safe)");
        if (! retrying && later)
            later (retryMs, [this] { retryVerdict(); });
        return sent (true);
    }

    // Other requests are refused here, not queued, so none can overtake the verdict.
    if (queuedVerdict.isNotEmpty())
    {
        hooks.showStatus ("hold on - your verdict is still queued (the agent is mid-run)");
        return false;
    }

    // An unread request is never replaced: this one waits behind it.
    if (channelBusy() || ! waiting.empty())
    {
        // Joining the line even when the channel has just become free keeps requests in the order
        // they were made.
        waiting.push_back ({ text, askText, 0 });
        if (! waitingScheduled && later)
        {
            waitingScheduled = true;
            later (retryMs, [this] { flushWaiting(); });
        }
        return sent (true);
    }

    if (! writeNow (text, askText))
        return false;
    // Remembers id and text so takeBackUnreadAsk can recognise this ask in the file.
    if (askText.isNotEmpty())
        unreadAsk = { id, askText };
    return sent (true);
}

void RequestChannel::retryVerdict()
{
    if (queuedVerdict.isEmpty())
        return;

    if (channelBusy())
    {
        if (later)
            later (retryMs, [this] { retryVerdict(); });
        return;
    }

    const auto text = std::move (queuedVerdict);
    // An empty queuedVerdict is what says none is queued, so it is cleared explicitly after the
    // move.
    queuedVerdict = {};
    if (writeNow (text, {}))
        hooks.showStatus ("verdict sent to the agent");
}

void RequestChannel::flushWaiting()
{
    // This timer has fired, so the flag drops first; the end of the method sets it again if
    // entries remain.
    waitingScheduled = false;
    if (waiting.empty())
        return;

    // One entry goes out per call, as the next has to wait until this one is read.
    if (! channelBusy())
    {
        auto next = std::move (waiting.front());
        waiting.pop_front();
        writeNow (next.text, next.askText);
    }
    else if (++waiting.front().tries > maxAskTries)
    {
        // Tries are counted for the front entry alone, so the one behind it starts from zero when
        // it moves up.
        const auto dropped = std::move (waiting.front());
        waiting.pop_front();
        hooks.logLine ("[ui] gave up on a waiting request - the producer never took the one before it");
        if (dropped.askText.isNotEmpty())
        {
            resetSendButton();
            hooks.setPromptText (dropped.askText);
        }
    }

    if (! waiting.empty() && later)
    {
        waitingScheduled = true;
        later (retryMs, [this] { flushWaiting(); });
    }
}

void RequestChannel::startRun()
{
    runActive = true;
    // -1 means the run's id is not known yet; requestStop then writes "1" in place of an id.
    runId = -1;
    hooks.showRunning (true);
}

void RequestChannel::resetSendButton()
{
    runActive = false;
    hooks.showRunning (false);
    // Removes a stop request left in the folder, so it does not lie there when the next run
    // starts.
    exchangeDir.getChildFile ("cancel").deleteFile();
}

void RequestChannel::requestStop()
{
    if (const auto error = writeExchangeFile (exchangeDir.getChildFile ("cancel"), runId >= 0 ? juce::String (runId) : "1");
        error.isNotEmpty())
        hooks.logLine ("ERROR: could not write cancel - " + error);
    hooks.logLine ("[ui] stop requested...");
}

void RequestChannel::scheduleFlush()
{
    if (later)
        later (retryMs, [this] { flushQueuedAsk(); });
}

// Replaces an ask that already waits and restarts its count. queuedForProducer selects the
// messages flushQueuedAsk shows later.
void RequestChannel::queueAsk (const juce::String& text)
{
    queuedAsk = text;
    queuedAskTries = 0;
    queuedForProducer = false;
    scheduleFlush();
}

void RequestChannel::holdForProducer (const juce::String& text)
{
    // Holding the same text again is not reported as a drop.
    if (queuedAsk.isNotEmpty() && queuedAsk != text)
        hooks.logLine ("[ui] dropped your earlier waiting ask: " + queuedAsk);
    queuedAsk = text;
    queuedAskTries = 0;
    queuedForProducer = true;
    scheduleFlush();
}

void RequestChannel::takeBackUnreadAsk()
{
    if (unreadAsk.id < 0 || ! channelBusy())
        return;

    const auto request = requestFile();
    const auto withdrawn = request.getSiblingFile ("request.json.withdrawn");
    withdrawn.deleteFile();
    // The move is the claim: once it succeeds the request no longer lies under the name the
    // producer reads, and its failure ends the attempt. An old withdrawn file is deleted first to
    // free the name.
    if (! base::moveInRoot (request, withdrawn)) // the producer took it meanwhile: it runs there
        return;
    // The exchange folder is the producer's too: only a plain file is read
    // back (a link or a pipe put under the name is not this window's ask).
    juce::var parsed;
    juce::MemoryBlock bytes;
    if (auto opened = base::ProducerFile::open (withdrawn, exchangeDir, (juce::int64) base::JsonLimits().maxBytes);
        opened.isOpen() && opened.readAll (bytes))
    {
        juce::Result result = juce::Result::ok();
        parsed = base::parseJson (static_cast<const char*> (bytes.getData()), bytes.getSize(), base::JsonLimits(), result);
    }
    // Compares ids because the file may hold a different request by now. The fallback -1 cannot
    // match, since unreadAsk.id is at least 0 here.
    if (! parsed.isObject() || ! base::isJsonNumber (parsed["id"]) || base::outsideInt (parsed["id"], -1) != unreadAsk.id)
    {
        base::moveInRoot (withdrawn, request); // another request: it stays the producer's
        return;
    }
    withdrawn.deleteFile();

    const auto text = unreadAsk.text;
    // Forgotten once withdrawn, so a second call returns at the top.
    unreadAsk = {};
    // A later ask already waiting keeps its place; the withdrawn one is only logged, so its words
    // can still be found.
    if (queuedAsk.isNotEmpty())
    {
        hooks.logLine ("[ui] dropped your earlier ask (the producer never read it): " + text);
        queuedForProducer = true;
        return;
    }
    hooks.logLine ("[ui] your ask waits for the producer: " + text);
    holdForProducer (text);
}

void RequestChannel::flushQueuedAsk()
{
    if (queuedAsk.isEmpty())
        return;

    // Without a producerDown callback the producer counts as up.
    const bool down = producerDown && producerDown();
    if (queuedVerdict.isEmpty() && ! runActive && ! channelBusy() && waiting.empty() && ! down)
    {
        const auto text = std::move (queuedAsk);
        // Emptied before sendAsk runs, so an ask queued from inside that callback is not wiped
        // here.
        queuedAsk = {};
        queuedAskTries = 0;
        if (std::exchange (queuedForProducer, false))
            hooks.logLine ("[ui] the producer is back - your waiting ask goes out now: " + text);
        hooks.setPromptText (text);
        if (sendAsk)
            sendAsk (text);
        return;
    }

    // With a limit of N, check N + 1 gives up and returns the words to the box.
    if (++queuedAskTries > maxAskTries)
    {
        hooks.setPromptText (queuedAsk);
        if (queuedForProducer)
            hooks.logLine ("[ui] the producer never came back - your ask is back in the box: " + queuedAsk);
        queuedAsk = {};
        queuedAskTries = 0;
        // std::exchange picks the message and clears the flag in one step, so the flag must stay
        // untouched until here.
        hooks.showStatus (std::exchange (queuedForProducer, false) ? "your ask is back in the box - the producer never came back"
                                                                    : "your queued ask is back in the box - the lane never cleared");
        return;
    }

    scheduleFlush();
}

void RequestChannel::answerLane (const juce::String& lane, double nowSeconds)
{
    auto* o = new juce::DynamicObject();
    o->setProperty ("song", songName);
    o->setProperty ("track", lane);
    o->setProperty ("t", nowSeconds);
    // Written whether or not a run is active. The var takes a counted reference to the object, so
    // it needs no delete.
    if (const auto error = writeExchangeFile (exchangeDir.getChildFile ("answer.json"), juce::JSON::toString (juce::var (o)));
        error.isNotEmpty())
        hooks.logLine ("ERROR: could not write answer.json - " + error);

    const auto ask = "the '" + lane + "' lane is the one I mean " + juce::String (juce::CharPointer_UTF8 ("\xe2\x80\x94"))
                     + " continue.";
    if (runActive)
    {
        // During a run the sentence is kept instead of sent; a second answer replaces the first.
        pendingAnswer = ask;
        hooks.logLine ("[ui] answer noted: '" + lane + "' - it rides the next ask when this run ends");
        return;
    }
    hooks.setPromptText (ask);
    if (sendAsk)
        sendAsk (ask);
}
} // namespace mivodaw

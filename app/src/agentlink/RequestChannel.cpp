#include "agentlink/RequestChannel.h"
#include "base/OwnerOnly.h"
#include "base/WholeFile.h"
#include <cstring>

namespace mivodaw
{
juce::String jsonStringInside (const juce::String& text)
{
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
    t << fields << " \"song\": \"" << jsonStringInside (song) << "\"}";
    return t;
}

juce::String writeExchangeFile (const juce::File& file, const juce::String& text)
{
    const auto crlf = text.replace ("\r\n", "\n").replace ("\n", "\r\n");
    base::WholeFileWriter writer (file);
    if (! writer.openedOk())
        return writer.getOpenError().isNotEmpty() ? writer.getOpenError() : juce::String ("cannot create it");

    const auto* utf8 = crlf.toRawUTF8();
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

    const auto text = requestEnvelope (++requestCounter, type, conversationId, persona, fields, songName);
    const auto sent = [this, &type] (bool written) {
        if (written && onSent)
            onSent (requestCounter, type);
        return written;
    };

    if (type == "accept" || type == "reject")
    {
        if (! channelBusy())
            return sent (writeNow (text, {}));

        const bool retrying = queuedVerdict.isNotEmpty();
        queuedVerdict = text;
        hooks.showStatus ("agent is mid-run - your " + type + " is queued (the take is safe)");
        if (! retrying && later)
            later (retryMs, [this] { retryVerdict(); });
        return sent (true);
    }

    if (queuedVerdict.isNotEmpty())
    {
        hooks.showStatus ("hold on - your verdict is still queued (the agent is mid-run)");
        return false;
    }

    // An unread request is never replaced: this one waits behind it.
    if (channelBusy() || ! waiting.empty())
    {
        waiting.push_back ({ text, askText, 0 });
        if (! waitingScheduled && later)
        {
            waitingScheduled = true;
            later (retryMs, [this] { flushWaiting(); });
        }
        return sent (true);
    }

    return sent (writeNow (text, askText));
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
    queuedVerdict = {};
    if (writeNow (text, {}))
        hooks.showStatus ("verdict sent to the agent");
}

void RequestChannel::flushWaiting()
{
    waitingScheduled = false;
    if (waiting.empty())
        return;

    if (! channelBusy())
    {
        auto next = std::move (waiting.front());
        waiting.pop_front();
        writeNow (next.text, next.askText);
    }
    else if (++waiting.front().tries > maxAskTries)
    {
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
    runId = -1;
    hooks.showRunning (true);
}

void RequestChannel::resetSendButton()
{
    runActive = false;
    hooks.showRunning (false);
    exchangeDir.getChildFile ("cancel").deleteFile();
}

void RequestChannel::requestStop()
{
    if (const auto error = writeExchangeFile (exchangeDir.getChildFile ("cancel"), runId >= 0 ? juce::String (runId) : "1");
        error.isNotEmpty())
        hooks.logLine ("ERROR: could not write cancel - " + error);
    hooks.logLine ("[ui] stop requested...");
}

void RequestChannel::queueAsk (const juce::String& text)
{
    queuedAsk = text;
    queuedAskTries = 0;
    if (later)
        later (retryMs, [this] { flushQueuedAsk(); });
}

void RequestChannel::flushQueuedAsk()
{
    if (queuedAsk.isEmpty())
        return;

    if (queuedVerdict.isEmpty() && ! runActive && ! channelBusy() && waiting.empty())
    {
        const auto text = std::move (queuedAsk);
        queuedAsk = {};
        queuedAskTries = 0;
        hooks.setPromptText (text);
        if (sendAsk)
            sendAsk (text);
        return;
    }

    if (++queuedAskTries > maxAskTries)
    {
        hooks.setPromptText (queuedAsk);
        queuedAsk = {};
        queuedAskTries = 0;
        hooks.showStatus ("your queued ask is back in the box - the lane never cleared");
        return;
    }

    if (later)
        later (retryMs, [this] { flushQueuedAsk(); });
}

void RequestChannel::answerLane (const juce::String& lane, double nowSeconds)
{
    auto* o = new juce::DynamicObject();
    o->setProperty ("song", songName);
    o->setProperty ("track", lane);
    o->setProperty ("t", nowSeconds);
    if (const auto error = writeExchangeFile (exchangeDir.getChildFile ("answer.json"), juce::JSON::toString (juce::var (o)));
        error.isNotEmpty())
        hooks.logLine ("ERROR: could not write answer.json - " + error);

    const auto ask = "the '" + lane + "' lane is the one I mean " + juce::String (juce::CharPointer_UTF8 ("\xe2\x80\x94"))
                     + " continue.";
    if (runActive)
    {
        pendingAnswer = ask;
        hooks.logLine ("[ui] answer noted: '" + lane + "' - it rides the next ask when this run ends");
        return;
    }
    hooks.setPromptText (ask);
    if (sendAsk)
        sendAsk (ask);
}
} // namespace mivodaw

/*
 * Joins each status text with the held line, keeps the result and broadcasts it, while notices
 * branch by level into that same path or into a card plus a transcript line.
 */
#include "studio/StatusLine.h"
#include "agentlink/ConnectorJob.h"
#include "base/ActivitySink.h"

namespace mivodaw::studio
{
juce::String statusLineText (const juce::String& text, const juce::String& held)
{
    // The contains test keeps the held line from doubling: with "A" held, "A  |  B" passes through
    // as it is.
    if (held.isEmpty() || text.isEmpty() || text.contains (held))
        return text;
    return held + "  |  " + text;
}

void StatusLine::set (const juce::String& text)
{
    shown = statusLineText (text, held);
    listeners.broadcast ({ StatusNotice::Kind::status, shown, {}, {} });
}

void StatusLine::notify (int level, const juce::String& text, const juce::String& actionLabel, std::function<void()> action)
{
    if (level < 2)
    {
        // A status has no button, so actionLabel and action are dropped here.
        set (noticeStatusText (level, text));
        return;
    }
    listeners.broadcast ({ StatusNotice::Kind::card, text, actionLabel, std::move (action) });
    log ("[error] " + text);
}

void StatusLine::log (const juce::String& line) const { mivodaw::logLine (line); }

std::function<void (const juce::String&)> StatusLine::setter()
{
    // The hook may outlive this object; the weak reference then reads null and the call does
    // nothing.
    return [weak = juce::WeakReference<StatusLine> (this)] (const juce::String& text)
    {
        if (auto* line = weak.get())
            line->set (text);
    };
}

std::function<void (int, const juce::String&)> StatusLine::notifier()
{
    return [weak = juce::WeakReference<StatusLine> (this)] (int level, const juce::String& text)
    {
        if (auto* line = weak.get())
            line->notify (level, text);
    };
}

std::function<void (const juce::String&)> StatusLine::logger()
{
    return [] (const juce::String& line) { mivodaw::logLine (line); };
}
} // namespace mivodaw::studio

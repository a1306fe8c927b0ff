#include "base/ActivitySink.h"
#include <juce_events/juce_events.h>
#include <cstdio>

namespace mivodaw
{
namespace
{
constexpr size_t maxRecorded = 2000;

bool onMessageThread()
{
    auto* mm = juce::MessageManager::getInstanceWithoutCreating();
    return mm != nullptr && mm->isThisTheMessageThread();
}
} // namespace

void ActivitySink::addLine (int role, const juce::String& text, const juce::StringArray& extras)
{
    deliver ({ role, text, extras, false });
}

void ActivitySink::logLine (const juce::String& line)
{
    deliver ({ activityRole, line, {}, true });
}

void ActivitySink::deliver (Line line)
{
    AddLineTarget add;
    LogLineTarget log;
    {
        std::lock_guard<std::mutex> g (lock);
        add = addTarget;
        log = logTarget;
        const bool hasTarget = line.viaLogLine ? (log != nullptr) : (add != nullptr);
        if (! hasTarget)
        {
            std::printf ("%s\n", line.text.toRawUTF8());
            std::fflush (stdout);
            lines.push_back (std::move (line));
            if (lines.size() > maxRecorded)
                lines.erase (lines.begin(), lines.begin() + (std::ptrdiff_t) (lines.size() - maxRecorded));
            return;
        }
    }

    if (! onMessageThread())
    {
        juce::MessageManager::callAsync ([this, line] { deliver (line); });
        return;
    }

    if (line.viaLogLine)
        log (line.text);
    else
        add (line.role, line.text, line.extras);
}

void ActivitySink::setTargets (AddLineTarget addLineTarget, LogLineTarget logLineTarget)
{
    std::lock_guard<std::mutex> g (lock);
    addTarget = std::move (addLineTarget);
    logTarget = std::move (logLineTarget);
}

std::vector<ActivitySink::Line> ActivitySink::recorded() const
{
    std::lock_guard<std::mutex> g (lock);
    return lines;
}

juce::StringArray ActivitySink::recordedTexts() const
{
    juce::StringArray out;
    for (auto& l : recorded())
        out.add (l.text);
    return out;
}

void ActivitySink::clearRecorded()
{
    std::lock_guard<std::mutex> g (lock);
    lines.clear();
}

ActivitySink& activitySink()
{
    static ActivitySink sink;
    return sink;
}

void logLine (const juce::String& line) { activitySink().logLine (line); }
} // namespace mivodaw

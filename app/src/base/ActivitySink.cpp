/*
 * Takes activity lines from callers on different threads, keeps a bounded record of them and
 * passes each one on to an installed target or to standard output. The two public entry points
 * build a Line and share deliver, whose viaLogLine flag picks between the two targets. The mutex
 * guards the record, its running byte count and the targets, and is released before a target is
 * called.
 */
#include "base/ActivitySink.h"
#include <juce_events/juce_events.h>
#include <cstdio>

namespace mivodaw
{
namespace
{
constexpr size_t maxRecorded = 2000;
constexpr size_t maxRecordedBytes = size_t (4) << 20; // the newest lines that fit, however long each is

// recordedBytes is a running sum of these sizes, so a line must measure the same when it is
// dropped as when it was added.
size_t bytesOf (const ActivitySink::Line& l)
{
    size_t n = l.text.getNumBytesAsUTF8() + sizeof (ActivitySink::Line);
    for (const auto& e : l.extras)
        n += e.getNumBytesAsUTF8();
    return n;
}

bool onMessageThread()
{
    // Before a message manager exists the answer is false, and asking does not create one.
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
    // Every line is recorded once, here; the target (when there is one) gets
    // it on the message thread, else it is printed.
    auto targetFor = [this] (const Line& l, AddLineTarget& add, LogLineTarget& log)
    {
        // The targets are copied out under the lock and called after it is released, so a target
        // that logs a line itself does not deadlock.
        std::lock_guard<std::mutex> g (lock);
        add = addTarget;
        log = logTarget;
        return l.viaLogLine ? (log != nullptr) : (add != nullptr);
    };
    auto print = [] (const Line& l)
    {
        std::printf ("%s\n", l.text.toRawUTF8());
        std::fflush (stdout);
    };
    auto send = [] (const Line& l, const AddLineTarget& add, const LogLineTarget& log)
    {
        if (l.viaLogLine)
            log (l.text);
        else
            add (l.role, l.text, l.extras);
    };

    {
        std::lock_guard<std::mutex> g (lock);
        lines.push_back (line);
        recordedBytes += bytesOf (lines.back());
        size_t drop = lines.size() > maxRecorded ? lines.size() - maxRecorded : 0;
        for (size_t i = 0; i < drop; ++i)
            recordedBytes -= bytesOf (lines[i]);
        // The newest line stays even when it alone exceeds the byte limit, because drop stops one
        // short of the end.
        while (recordedBytes > maxRecordedBytes && drop + 1 < lines.size())
            recordedBytes -= bytesOf (lines[drop++]);
        if (drop > 0)
            lines.erase (lines.begin(), lines.begin() + (std::ptrdiff_t) drop);
    }

    AddLineTarget add;
    LogLineTarget log;
    if (! targetFor (line, add, log))
    {
        print (line);
        return;
    }

    if (! onMessageThread())
    {
        // The targets are looked up again when the posted call runs, since setTargets may have
        // replaced or emptied them meanwhile; without one the line is printed.
        juce::MessageManager::callAsync ([this, line, targetFor, print, send]
        {
            AddLineTarget a;
            LogLineTarget l;
            if (targetFor (line, a, l))
                send (line, a, l);
            else
                print (line);
        });
        return;
    }
    send (line, add, log);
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
    recordedBytes = 0;
}

ActivitySink& activitySink()
{
    static ActivitySink sink;
    return sink;
}

void logLine (const juce::String& line) { activitySink().logLine (line); }
} // namespace mivodaw

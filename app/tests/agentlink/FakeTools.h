#pragma once
// A fixture project root with fake tools: small Python scripts under tools/
// that record their arguments (one JSON array per line in calls.jsonl under
// the root) and then do what the test wrote into them.
#include "TestSupport.h"
#include <juce_core/juce_core.h>
#include <functional>

namespace mivodaw::test
{
// An argument list from texts of mixed kinds.
inline juce::StringArray argList (std::initializer_list<juce::String> items)
{
    juce::StringArray a;
    for (auto& i : items)
        a.add (i);
    return a;
}

struct FakeRoot
{
    juce::File root = makeTempFolder ("root");

    FakeRoot()
    {
        root.getChildFile ("tools").createDirectory();
        root.getChildFile ("songs").createDirectory();
        root.getChildFile ("agent/ipc").createDirectory();
    }

    juce::File tool (const juce::String& name) const { return root.getChildFile ("tools").getChildFile (name); }

    // tools/<name>: records sys.argv[1:], then runs `body` (Python, may be empty).
    juce::File writeTool (const juce::String& name, const juce::String& body) const
    {
        auto f = tool (name);
        f.replaceWithText ("import json, os, sys, time\n"
                           "with open(" + juce::JSON::toString (root.getChildFile ("calls.jsonl").getFullPathName())
                           + ", 'a') as c:\n    c.write(json.dumps([" + juce::JSON::toString (name) + "] + sys.argv[1:]) + '\\n')\n"
                           + body + "\n");
        return f;
    }

    // Every recorded call, oldest first, each as its argument list (tool name first).
    juce::Array<juce::StringArray> calls() const
    {
        juce::Array<juce::StringArray> out;
        for (auto& line : juce::StringArray::fromLines (root.getChildFile ("calls.jsonl").loadFileAsString()))
            if (line.isNotEmpty())
            {
                juce::StringArray args;
                const auto parsed = juce::JSON::parse (line);
                if (auto* a = parsed.getArray())
                    for (auto& v : *a)
                        args.add (v.toString());
                out.add (args);
            }
        return out;
    }
};

// Waits (polling) until `done` holds or the time is up; true when it held.
inline bool waitUntil (std::function<bool()> done, int timeoutMs = 10000, int stepMs = 5)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    while (! done())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;
        juce::Thread::sleep (stepMs);
    }
    return true;
}
} // namespace mivodaw::test

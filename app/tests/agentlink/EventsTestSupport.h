#pragma once
// A scratch project with an events file in its exchange folder and the event
// handlers of the open song "demo" tailing it, their hooks recorded.
#include "TestSupport.h"
#include "agentlink/AgentEvents.h"
#include "agentlink/RecordingHooks.h"
#include <gtest/gtest.h>
#include <string>

namespace mivodaw::test
{
struct EventsFileFixture : ::testing::Test
{
    juce::File root = makeTempFolder ("events");
    juce::File file = root.getChildFile ("ipc/events.jsonl");
    RecordingHooks hooks;
    AgentEvents events { hooks };

    void SetUp() override
    {
        root.getChildFile ("songs").createDirectory();
        file.getParentDirectory().createDirectory();
        file.create();
        events.projectRoot = root;
        events.songName = "demo";
        events.tail.placeAtEnd (file);
    }
};
} // namespace mivodaw::test

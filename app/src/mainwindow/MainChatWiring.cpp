// The chat panel as the program's transcript: the activity sink's lines and
// the agent link's chat entries reach it on the message thread.
#include "base/ActivitySink.h"
#include "mainwindow/MainComponent.h"
#include "studio/ChatSink.h"

using namespace mivodaw;

void MainComponent::wireChat()
{
    studio::setChatSink (&chatPanel);
    activitySink().setTargets ([this] (int kind, const juce::String& text, const juce::StringArray& items)
                               { chatPanel.addLine (kind, text, items); },
                               [this] (const juce::String& line) { chatPanel.logLine (line); });
}

void MainComponent::unwireChat()
{
    activitySink().setTargets ({}, {});
    if (studio::chatSink() == &chatPanel)
        studio::setChatSink (nullptr);
}

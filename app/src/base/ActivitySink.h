#pragma once
// The way into the activity transcript (the chat panel's list of activity
// lines). Every line is recorded (tests read them); until the chat panel
// installs its targets lines are also printed on standard output, after that
// they go to the panel.
#include <juce_core/juce_core.h>
#include <functional>
#include <mutex>
#include <vector>

namespace mivodaw
{
class ActivitySink
{
public:
    // The transcript role of an activity line.
    static constexpr int activityRole = 4;

    struct Line
    {
        int role = activityRole;
        juce::String text;
        juce::StringArray extras;
        bool viaLogLine = false; // came through logLine (routed by prefix in the chat)
    };

    // ChatPanel::addLine form: one entry with role, text and extra strings.
    using AddLineTarget = std::function<void (int role, const juce::String& text, const juce::StringArray& extras)>;
    // MainComponent::logLine form: one line that the chat classifies by its prefix.
    using LogLineTarget = std::function<void (const juce::String& line)>;

    // One entry, handed over whole (a multi-line text stays one entry).
    void addLine (int role, const juce::String& text, const juce::StringArray& extras = {});

    // One activity line such as "[ui] ..." or "[box] ...".
    void logLine (const juce::String& line);

    // The chat panel installs itself here; empty targets go back to record and print.
    // Targets are called on the message thread only (calls from other threads are posted).
    void setTargets (AddLineTarget addLineTarget, LogLineTarget logLineTarget);

    // Lines seen, oldest first (at most the newest 2000, and only as many of
    // them as fit in 4 MB).
    std::vector<Line> recorded() const;
    juce::StringArray recordedTexts() const;
    void clearRecorded();

private:
    void deliver (Line line);

    mutable std::mutex lock;
    std::vector<Line> lines;
    size_t recordedBytes = 0;
    AddLineTarget addTarget;
    LogLineTarget logTarget;
};

// The program's one activity sink.
ActivitySink& activitySink();

// Shorthand for activitySink().logLine (line).
void logLine (const juce::String& line);
} // namespace mivodaw

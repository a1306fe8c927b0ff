#pragma once
// Small services around the engine's audio device manager: healing a dead
// output, following the PipeWire graph's sample rate, finding the capture
// source for the voice recorder and the buffer-size entries. Outside
// programs (pactl) are reached through a command runner; the device only
// through the juce::AudioDeviceManager.
#include <juce_audio_devices/juce_audio_devices.h>
#include "base/CommandRunner.h"
#include <functional>
#include <memory>

namespace mivodaw
{
// Candidate outputs for healing, in the order tried: the last good output
// (when not empty), then every name containing "pipewire", then "default"
// (both ignoring case), then every name; no repeats.
juce::StringArray healCandidates (const juce::String& lastGoodOut, const juce::StringArray& outputNames);

// The rate in "pactl info" output: the last piece ending in "Hz" on lines
// holding "Default Sample Specification"; 0 when there is none.
int parseGraphRate (const juce::String& pactlInfoOutput);

// What MIVODAW_RATE asks for: 0 = rate following off; > 0 = that rate at
// once; < 0 = ask the sound server.
int graphRateRequest();

constexpr int minGraphRate = 22050;
constexpr int maxGraphRate = 192000;

// The capture source for the voice recorder: pactl's default source unless it
// is a monitor of an output, else the first non-monitor source of the short
// list; empty when there is none or pactl cannot run.
juce::String findCaptureSource (CommandRunner& runner, const juce::String& pactlPath = "/usr/bin/pactl");
juce::String findCaptureSource();

// Captions of the "Audio Buffer Size" submenu.
struct BufferMenuEntry
{
    int samples;
    juce::String caption;
    bool ticked;
};
std::vector<BufferMenuEntry> audioBufferMenuEntries (int currentBufferSize);

class AudioDeviceCare
{
public:
    // Every hook left empty takes the program's own: the activity sink for
    // the two kinds of lines, ui.json for the last good output, a detached
    // thread for the pactl probe.
    struct Hooks
    {
        // "[ui] ..." activity lines (MainComponent::logLine).
        std::function<void (const juce::String&)> logLine;
        // Whole activity entries with role 4 (ChatPanel::addLine).
        std::function<void (const juce::String&)> addActivity;
        // The "lastGoodAudioOut" setting.
        std::function<juce::String()> lastGoodOutput;
        // Runs a job off the message thread.
        std::function<void (std::function<void()>)> launch;
    };

    AudioDeviceCare (juce::AudioDeviceManager& manager,
                     Hooks hooks,
                     std::shared_ptr<CommandRunner> runner = systemCommandRunner(),
                     juce::String pactlPath = "/usr/bin/pactl");
    ~AudioDeviceCare();

    // After the device set-up: stores the current output's name as
    // "lastGoodAudioOut" when the manager has a device whose set-up names one.
    void rememberLastGoodOutput();

    // When the device has no output, re-opens the first candidate that opens
    // and reports it; returns the device it healed to, or empty.
    juce::String healDeadAudioOutput();

    // At start-up: run the device at the PipeWire graph's rate (MIVODAW_RATE
    // overrides; nothing in snapshot mode).
    void healDeviceRateToGraph();

    // Applies rate r when the output is PipeWire's, differs and is offered;
    // true when it changed the rate.
    bool applyGraphRate (int rate);

    // The sound server's graph rate (blocking; 0 when unknown).
    int probeGraphRate() const;

    // Applies buffer size n and reports what the device actually runs at.
    void setAudioBuffer (int samples);

    juce::AudioDeviceManager& getManager() noexcept { return manager; }

private:
    juce::AudioDeviceManager& manager;
    Hooks hooks;
    std::shared_ptr<CommandRunner> runner;
    juce::String pactlPath;

    JUCE_DECLARE_WEAK_REFERENCEABLE (AudioDeviceCare)
    JUCE_DECLARE_NON_COPYABLE (AudioDeviceCare)
};
} // namespace mivodaw

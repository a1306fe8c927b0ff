#pragma once
// Jobs on behalf of the plug-in world: the rescan (the renderer's
// "scan-plugins" as a connector job that reloads the known plug-in list once
// it has written it) and the preset audition's probe (a tool that renders a preset to a
// file, polled every 250 ms, its output drained while it runs, the file it
// names on its last line played). Message thread.
#include "agentlink/PipeDrain.h"
#include "base/ChildProcess.h"
#include <juce_core/juce_core.h>
#include <map>

namespace mivodaw
{
class ConnectorRunner;

// Renderer, "scan-plugins"; title "plugin scan"; the known plug-in list
// (app/plugins_cache.xml) is what it promises, reloaded once it is written.
bool startPluginRescan (ConnectorRunner&, const juce::File& projectRoot);
juce::StringArray pluginRescanCommand (const juce::File& projectRoot);

// The audio file a finished probe names: its output's last line, else the
// whole output, as a path (a relative one against the current folder); an
// empty file when neither exists as a file.
juce::File probeOutputFile (const juce::String& output);

// The family's preset tool for a plug-in name (case-sensitive words, first
// hit wins): TAL, Odin, Effects, else Surge.
juce::String presetScriptFor (const juce::String& plugin);

// A preset tool's answer: its output from the first "{" parsed as JSON.
struct PresetAnswer
{
    bool ok = false;
    juce::String preset;                 // instrument plug-ins: the track's preset
    std::map<juce::String, float> params; // ... and its parameters, replacing all
    juce::String fxPreset;               // the effects plug-in: the appended effect's preset
};
PresetAnswer parsePresetAnswer (const juce::String& output);

// The preset job: the family's tool with "get" and the preset name, polled
// every 120 ms (the 252nd check, 30,240 ms after the start, kills a tool
// that still runs), its output drained while it runs. One job at a time.
class PresetJob
{
public:
    static constexpr int pollMs = 120, lastAttempt = 251;
    ~PresetJob();

    base::ChildProcess presetProc;
    PipeDrain presetDrain;
    int presetSerial = 0;
    int presetTrack = -1;
    juce::String presetPlugin, presetName;

    enum class Start
    {
        busy,    // "still loading the previous preset..."
        failed,  // "preset tool failed to start"
        started  // "loading '<name>'..."
    };
    Start start (const juce::File& projectRoot, int track, const juce::String& plugin, const juce::String& name);

    struct Poll
    {
        enum class State
        {
            stale,    // a newer job: the chain ends
            running,  // poll again with attempt + 1
            timedOut, // "preset load timed out: <name>"
            ended     // `output` holds everything the tool wrote
        } state = State::stale;
        juce::String output;
    };
    Poll poll (int serial, int attempt);
};

class PresetProbe
{
public:
    static constexpr int pollMs = 250;

    ~PresetProbe();

    base::ChildProcess process;
    PipeDrain drain;
    juce::String label;   // plug-in, "|", preset name
    int generation = 0;

    // Kills a probe that still runs, stores the label, starts the
    // interpreter with tools/preset_probe.py, the plug-in and the preset
    // name, and raises the generation; answers the status text
    // "auditioning '<preset>'...".
    juce::String start (const juce::File& projectRoot, const juce::String& plugin, const juce::String& preset);

    struct Poll
    {
        enum class State
        {
            stale,   // a newer audition owns the probe: stop polling
            running, // poll again in 250 ms
            heard,   // play `file`; the status line shows `status`
            failed   // the error card "audition failed"
        } state = State::stale;
        juce::File file;
        juce::String status;
    };
    Poll poll (int forGeneration);
};
} // namespace mivodaw

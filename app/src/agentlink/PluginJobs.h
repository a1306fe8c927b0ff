#pragma once
// Jobs on behalf of the plug-in world: the rescan (the renderer's
// "scan-plugins" as a connector job that reloads the known plug-in list when
// it ends) and the preset audition's probe (a tool that renders a preset to a
// file, polled every 250 ms, its output drained while it runs, the file it
// names on its last line played). Message thread.
#include "agentlink/PipeDrain.h"
#include "base/ChildProcess.h"
#include <juce_core/juce_core.h>

namespace mivodaw
{
class ConnectorRunner;

// Renderer, "scan-plugins"; title "plugin scan"; reloads the list afterwards.
bool startPluginRescan (ConnectorRunner&, const juce::File& projectRoot);
juce::StringArray pluginRescanCommand (const juce::File& projectRoot);

// The audio file a finished probe names: its output's last line, else the
// whole output, as a path (a relative one against the current folder); an
// empty file when neither exists as a file.
juce::File probeOutputFile (const juce::String& output);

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

#include "agentlink/PluginJobs.h"
#include "agentlink/ConnectorJob.h"
#include "agentlink/ExchangeFolder.h"
#include "agentlink/SongExports.h"

namespace mivodaw
{
juce::StringArray pluginRescanCommand (const juce::File& root)
{
    return { rendererProgram (root).getFullPathName(), "scan-plugins" };
}

bool startPluginRescan (ConnectorRunner& runner, const juce::File& root)
{
    return runner.start (pluginRescanCommand (root), "plugin scan", {}, {}, true);
}

juce::File probeOutputFile (const juce::String& outputIn)
{
    const auto output = outputIn.trim();
    auto asFile = [] (const juce::String& text)
    {
        return text.isEmpty() ? juce::File() : juce::File::getCurrentWorkingDirectory().getChildFile (text);
    };
    auto candidate = asFile (output.fromLastOccurrenceOf ("\n", false, false).trim());
    if (output.isNotEmpty() && ! candidate.existsAsFile())
        candidate = asFile (output);
    return candidate.existsAsFile() ? candidate : juce::File();
}

PresetProbe::~PresetProbe()
{
    process.kill();
    drain.release (2000);
}

juce::String PresetProbe::start (const juce::File& root, const juce::String& plugin, const juce::String& preset)
{
    process.kill();
    drain.stopThread (2000);
    label = plugin + "|" + preset;
    if (process.start ({ pythonExe (root), root.getChildFile ("tools/preset_probe.py").getFullPathName(), plugin, preset }))
        drain.attach (process);
    ++generation;
    return "auditioning '" + preset + "'...";
}

PresetProbe::Poll PresetProbe::poll (int forGeneration)
{
    Poll p;
    if (forGeneration != generation)
        return p;
    if (process.isRunning())
    {
        p.state = Poll::State::running;
        return p;
    }

    auto output = drain.takeText (2000);
    output += process.readAll (1000);
    p.file = probeOutputFile (output);
    if (p.file == juce::File())
    {
        p.state = Poll::State::failed;
        return p;
    }
    p.state = Poll::State::heard;
    p.status = "hearing '" + label.fromFirstOccurrenceOf ("|", false, false) + "' - double-click to keep it";
    return p;
}
} // namespace mivodaw

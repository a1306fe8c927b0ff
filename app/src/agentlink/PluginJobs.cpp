/*
 * Launches outside tools for plug-in work and turns their printed text into results. The rescan is
 * handed to the connector runner, while PresetJob and PresetProbe each own a child process and a
 * drain for its output. Callers start a job, then poll with the serial or generation that was
 * current, so a chain left over from an earlier job gets a stale answer. The two treat overlap
 * differently: PresetJob refuses a start while its tool runs, PresetProbe kills the old one and
 * takes over.
 */
#include "agentlink/PluginJobs.h"
#include "agentlink/ConnectorJob.h"
#include "agentlink/ExchangeFolder.h"
#include "agentlink/SongExports.h"
#include "base/Json.h"

namespace mivodaw
{
juce::StringArray pluginRescanCommand (const juce::File& root)
{
    return { rendererProgram (root).getFullPathName(), "scan-plugins" };
}

bool startPluginRescan (ConnectorRunner& runner, const juce::File& root)
{
    // The scan promises the known plug-in list, which it writes whole every time.
    ConnectorRunner::JobRequest request;
    request.args = pluginRescanCommand (root);
    request.title = request.what = "plugin scan";
    request.promised = root.getChildFile ("app/plugins_cache.xml");
    request.reloadPluginsAfter = true;
    return runner.start (request);
}

juce::File probeOutputFile (const juce::String& outputIn)
{
    const auto output = outputIn.trim();
    // Empty text must become an empty File, since getChildFile with an empty path would name the
    // working folder itself. An absolute path replaces the folder.
    auto asFile = [] (const juce::String& text)
    {
        return text.isEmpty() ? juce::File() : juce::File::getCurrentWorkingDirectory().getChildFile (text);
    };
    // The output is trimmed first, so a closing newline does not make the last line empty:
    // "loading\n/tmp/a.wav\n" gives "/tmp/a.wav".
    auto candidate = asFile (output.fromLastOccurrenceOf ("\n", false, false).trim());
    if (output.isNotEmpty() && ! candidate.existsAsFile())
        candidate = asFile (output);
    return candidate.existsAsFile() ? candidate : juce::File();
}

juce::String presetScriptFor (const juce::String& plugin)
{
    if (plugin.contains ("TAL"))
        return "tal_presets.py";
    if (plugin.contains ("Odin"))
        return "odin_presets.py";
    if (plugin.contains ("Effects"))
        return "surgefx_presets.py";
    return "surge_presets.py";
}

PresetAnswer parsePresetAnswer (const juce::String& output)
{
    PresetAnswer a;
    // Anything the tool prints ahead of its JSON is skipped; output without a brace leaves ok
    // false.
    const int brace = output.indexOfChar ('{');
    if (brace < 0)
        return a;
    base::JsonLimits limits;
    limits.maxBytes = std::size_t (4) << 20;
    const auto doc = base::parseJson (output.substring (brace), limits);
    if (! doc.isObject() || doc.isArray())
        return a;
    // Set before the fields are read: an object lacking them still counts as an answer, with empty
    // values.
    a.ok = true;
    const auto preset = doc.getProperty ("preset", {});
    a.preset = preset.isVoid() ? juce::String() : preset.toString();
    if (auto* params = doc.getProperty ("params", {}).getDynamicObject())
        for (const auto& p : params->getProperties())
            a.params[p.name.toString()] = (float) (double) p.value;
    const auto fx = doc.getProperty ("use_as_fx", {});
    const auto fxPreset = fx.getProperty ("preset", {});
    a.fxPreset = fxPreset.isString() ? fxPreset.toString() : juce::String();
    return a;
}

PresetJob::~PresetJob()
{
    presetProc.kill();
    presetDrain.release (2000);
}

PresetJob::Start PresetJob::start (const juce::File& root, int track, const juce::String& plugin, const juce::String& name)
{
    // Tested before any field changes, so a refused call leaves the running job's track, names and
    // serial alone.
    if (presetProc.isRunning())
        return Start::busy;
    const auto script = root.getChildFile ("tools").getChildFile (presetScriptFor (plugin));
    if (! presetProc.start ({ pythonExe (root), script.getFullPathName(), "get", name }))
        return Start::failed;
    presetDrain.attach (presetProc);
    presetTrack = track;
    presetPlugin = plugin;
    presetName = name;
    // Raised only once the tool has started, so a failed start does not make the previous job's
    // polls stale.
    ++presetSerial;
    return Start::started;
}

PresetJob::Poll PresetJob::poll (int serial, int attempt)
{
    Poll p;
    if (serial != presetSerial)
        return p;
    if (presetProc.isRunning())
    {
        if (attempt < lastAttempt)
        {
            p.state = Poll::State::running;
            return p;
        }
        presetProc.kill();
        // The text is taken but not handed on: a timed-out poll has an empty output.
        presetDrain.takeText (4000);
        p.state = Poll::State::timedOut;
        return p;
    }
    // Drained text comes first and the remainder of the pipe after it, which keeps the order the
    // tool wrote in.
    p.output = presetDrain.takeText (4000);
    p.output += presetProc.readAll (1000);
    p.state = Poll::State::ended;
    return p;
}

PresetProbe::~PresetProbe()
{
    process.kill();
    drain.release (2000);
}

juce::String PresetProbe::start (const juce::File& root, const juce::String& plugin, const juce::String& preset)
{
    // The old process and the drain's thread are stopped before both objects are used again for
    // the new probe.
    process.kill();
    drain.stopThread (2000);
    label = plugin + "|" + preset;
    if (process.start ({ pythonExe (root), root.getChildFile ("tools/preset_probe.py").getFullPathName(), plugin, preset }))
        drain.attach (process);
    // Raised even when the start failed, so polls for the earlier audition end in either case.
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
    // Success rests on the named file existing; the exit code is not consulted.
    if (p.file == juce::File())
    {
        p.state = Poll::State::failed;
        return p;
    }
    p.state = Poll::State::heard;
    // Cutting at the first "|" keeps a preset name that holds one itself: "Surge|A|B" shows "A|B".
    p.status = "hearing '" + label.fromFirstOccurrenceOf ("|", false, false) + "' - double-click to keep it";
    return p;
}
} // namespace mivodaw

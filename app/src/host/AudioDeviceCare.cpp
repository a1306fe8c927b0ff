/*
 * Keeps a juce::AudioDeviceManager on a working output, sample rate and buffer size, and asks
 * pactl for the graph rate and a capture source. The free functions make the choices (candidate
 * order, parsing, menu entries), and AudioDeviceCare applies them to the manager. Its changes
 * start from the manager's present set-up and alter just the fields concerned, so the rest carries
 * over. When no rate is forced, pactl runs in a launched job, and the result returns to the
 * message thread before the manager is touched.
 */
#include "host/AudioDeviceCare.h"
#include "base/Env.h"
#include "base/UiKeys.h"
#include "base/UiSettings.h"
#include "base/ActivitySink.h"
#include <cmath>
#include <cstdlib>
#include <thread>

namespace mivodaw
{
juce::StringArray healCandidates (const juce::String& lastGoodOut, const juce::StringArray& outputNames)
{
    juce::StringArray out;
    auto add = [&] (const juce::String& name)
    {
        // Case counts in this comparison, so two names that differ only in case both stay in the
        // list.
        if (! out.contains (name, false))
            out.add (name);
    };
    if (lastGoodOut.isNotEmpty())
        add (lastGoodOut);
    if (outputNames.isEmpty())
        return out;
    for (auto& n : outputNames)
        if (n.containsIgnoreCase ("pipewire"))
            add (n);
    for (auto& n : outputNames)
        if (n.containsIgnoreCase ("default"))
            add (n);
    // The last pass fills in what the earlier ones left. With last good "USB" and names HDMI,
    // default, pipewire, USB the result is USB, pipewire, default, HDMI.
    for (auto& n : outputNames)
        add (n);
    return out;
}

int parseGraphRate (const juce::String& output)
{
    int rate = 0;
    for (auto& line : juce::StringArray::fromLines (output))
    {
        if (! line.contains ("Default Sample Specification"))
            continue;
        // A line ending in "s32le 2ch 48000Hz" splits into pieces of which only "48000Hz" matches;
        // without its last two characters it reads as 48000.
        for (auto& piece : juce::StringArray::fromTokens (line, " ", {}))
            if (piece.endsWith ("Hz"))
                rate = piece.dropLastCharacters (2).getIntValue();
    }
    return rate;
}

int graphRateRequest()
{
    const auto value = base::envLong ("MIVODAW_RATE");
    if (! value)
        return -1;
    const long n = *value;
    // The cap is applied while the value is still a long, so a huge number cannot wrap in the cast
    // to int. 48000 stays 48000, 0 stays 0 and -5 becomes -1.
    return n > 0 ? (int) std::min<long> (n, 1 << 30) : (n == 0 ? 0 : -1);
}

juce::String findCaptureSource (CommandRunner& runner, const juce::String& pactlPath)
{
    // Standard output only: an error message on standard error is not a source name.
    auto first = runner.run ({ pactlPath, "get-default-source" }, 500, false);
    // If pactl cannot start, the second command is not tried. A command that starts but prints
    // nothing usable goes on to the list.
    if (! first.started)
        return {};
    const auto name = first.output.trim();
    if (name.isNotEmpty() && ! name.endsWith (".monitor"))
        return name;

    auto list = runner.run ({ pactlPath, "list", "short", "sources" }, 500, false);
    for (auto& line : juce::StringArray::fromLines (list.output))
    {
        // Columns may be parted by tabs or spaces, and runs of them leave empty pieces; once those
        // are gone, piece 1 is the source name.
        auto pieces = juce::StringArray::fromTokens (line, " \t", {});
        pieces.removeEmptyStrings();
        if (pieces.size() >= 2 && ! pieces[1].endsWith (".monitor"))
            return pieces[1];
    }
    return {};
}

juce::String findCaptureSource()
{
    return findCaptureSource (*systemCommandRunner());
}

std::vector<BufferMenuEntry> audioBufferMenuEntries (int currentBufferSize)
{
    std::vector<BufferMenuEntry> entries;
    // The tick needs an exact match, so a device running at 480 samples ticks no entry.
    for (const int n : { 128, 256, 512, 1024, 2048 })
        entries.push_back ({ n, juce::String (n) + " samples" + (n >= 1024 ? "  (battery-safe)" : ""), n == currentBufferSize });
    return entries;
}

// ---------------------------------------------------------------------------
AudioDeviceCare::AudioDeviceCare (juce::AudioDeviceManager& m, Hooks h, std::shared_ptr<CommandRunner> r, juce::String path)
    : manager (m), hooks (std::move (h)), runner (std::move (r)), pactlPath (std::move (path))
{
    // Empty hooks are filled here because the methods call them unchecked, and calling an empty
    // std::function throws.
    if (! hooks.logLine)
        hooks.logLine = [] (const juce::String& line) { logLine (line); };
    if (! hooks.addActivity)
        hooks.addActivity = [] (const juce::String& text) { activitySink().addLine (ActivitySink::activityRole, text, {}); };
    if (! hooks.lastGoodOutput)
        hooks.lastGoodOutput = [] { return uiText ("lastGoodAudioOut"); };
    // A plain detached thread. The framework's one-off thread deletes itself
    // when its job ends, and a job that ends before the launching call has
    // let go of the thread's own start lock frees that lock under it.
    if (! hooks.launch)
        hooks.launch = [] (std::function<void()> job) { std::thread (std::move (job)).detach(); };
}

void AudioDeviceCare::rememberLastGoodOutput()
{
    // Without an open device the set-up may still name an output, and storing that name would
    // replace one that worked.
    if (manager.getCurrentAudioDevice() == nullptr)
        return;
    const auto name = manager.getAudioDeviceSetup().outputDeviceName;
    if (name.isNotEmpty())
        setUiSetting ("lastGoodAudioOut", name);
}

AudioDeviceCare::~AudioDeviceCare() = default;

juce::String AudioDeviceCare::healDeadAudioOutput()
{
    if (manager.getCurrentAudioDevice() != nullptr && manager.getAudioDeviceSetup().outputDeviceName.isNotEmpty())
        return {};

    juce::StringArray names;
    if (auto* type = manager.getCurrentDeviceTypeObject())
    {
        // JUCE needs a scan before device names are asked for; it also picks up outputs plugged in
        // or removed since the last one.
        type->scanForDevices();
        names = type->getDeviceNames (false);
    }

    const auto lastGood = hooks.lastGoodOutput();
    for (auto& candidate : healCandidates (lastGood, names))
    {
        // The last good output heads the candidates even when it is unplugged, so names absent
        // from the fresh scan are skipped.
        if (! names.contains (candidate, false))
            continue;
        auto setup = manager.getAudioDeviceSetup();
        setup.outputDeviceName = candidate;
        // The dead device's channel selection need not fit the new one, so the default channels
        // are used.
        setup.useDefaultOutputChannels = true;
        const auto error = manager.setAudioDeviceSetup (setup, true);
        // An empty error alone is not enough: the manager must also hold a device, otherwise the
        // next candidate is tried.
        if (error.isEmpty() && manager.getCurrentAudioDevice() != nullptr)
        {
            hooks.addActivity ("audio output was dead (device unplugged / save-time storm) - healed to '" + candidate + "'");
            return candidate;
        }
    }
    return {};
}

void AudioDeviceCare::healDeviceRateToGraph()
{
    if (base::envIsSet ("MIVODAW_SNAPSHOT"))
        return;

    const int request = graphRateRequest();
    if (request == 0)
        return;
    if (request > 0)
    {
        // A forced rate skips pactl but still has to pass the checks in applyGraphRate().
        applyGraphRate (request);
        return;
    }

    // The job may outlive this object while pactl runs, so it holds its own copies of the runner
    // and path. The weak reference is looked up only in the posted call on the message thread.
    juce::WeakReference<AudioDeviceCare> self (this);
    hooks.launch ([self, r = runner, path = pactlPath]
    {
        const auto out = r->run ({ path, "info" }, 1500, true);
        if (! out.started)
            return;
        const int rate = parseGraphRate (out.output);
        if (rate > 0)
            juce::MessageManager::callAsync ([self, rate]
            {
                if (auto* care = self.get())
                    care->applyGraphRate (rate);
            });
    });
}

int AudioDeviceCare::probeGraphRate() const
{
    const auto out = runner->run ({ pactlPath, "info" }, 1500, true);
    return out.started ? parseGraphRate (out.output) : 0;
}

bool AudioDeviceCare::applyGraphRate (int rate)
{
    if (rate < minGraphRate || rate > maxGraphRate)
        return false;
    auto* device = manager.getCurrentAudioDevice();
    if (device == nullptr)
        return false;

    auto setup = manager.getAudioDeviceSetup();
    // The device rate is a double; rounding it to whole Hz lets it be compared with the int. An
    // equal rate ends here, so the device is not reopened for nothing.
    const auto oldRate = std::lround (setup.sampleRate);
    if (! setup.outputDeviceName.containsIgnoreCase ("pipewire") || rate == oldRate)
        return false;
    if (! device->getAvailableSampleRates().contains ((double) rate))
        return false;

    setup.sampleRate = rate;
    // A non-empty string is the manager's error; then no rate line is logged.
    if (manager.setAudioDeviceSetup (setup, true).isNotEmpty())
        return false;
    hooks.logLine ("[ui] device rate " + juce::String (oldRate) + " -> " + juce::String (rate)
                       + " (PipeWire graph rate - resampler off)");
    return true;
}

void AudioDeviceCare::setAudioBuffer (int samples)
{
    auto setup = manager.getAudioDeviceSetup();
    setup.bufferSize = samples;
    manager.setAudioDeviceSetup (setup, true);

    // The manager can answer without an error and still choose another size,
    // so the line says what the device actually runs at.
    auto* device = manager.getCurrentAudioDevice();
    // The size stays 0 without a device. If 128 is asked for and the device runs at 1024, the line
    // says that 128 was refused and 1024 kept.
    const int actual = device != nullptr ? device->getCurrentBufferSizeSamples() : 0;
    if (device != nullptr && actual == samples)
        hooks.logLine ("[ui] audio buffer -> " + juce::String (samples) + " samples");
    else
        hooks.logLine ("[ui] audio buffer " + juce::String (samples) + " refused - device kept " + juce::String (actual) + " samples");
}
} // namespace mivodaw

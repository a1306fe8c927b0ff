// The engine link's live-play side: the transport started in place or from
// the top (the live grid, MIDI start, the Link session), nudged by a Link beat
// adjustment, the playback context the inputs live in, the engine's MIDI
// outputs that send clock, a song auditioned in place of the open one, and
// the MIDI device list watched for the inputs' hot-plug check.
#include "studio/EngineLink.h"
#include "base/Threads.h"

namespace mivodaw::studio
{
namespace
{
// Forwards the device manager's changes while registered.
struct MidiListWatcher : public juce::ChangeListener
{
    explicit MidiListWatcher (std::function<void()> f) : onChange (std::move (f)) {}
    void changeListenerCallback (juce::ChangeBroadcaster*) override { onChange(); }
    std::function<void()> onChange;
};
} // namespace

base::ScopeGuard EngineLink::watchMidiDevices (std::function<void()> changed)
{
    MIVODAW_ASSERT_MESSAGE_THREAD;
    if (engine == nullptr)
        return {};
    auto& devices = engine->getDeviceManager();
    auto watcher = std::make_shared<MidiListWatcher> (std::move (changed));
    devices.addChangeListener (watcher.get());
    devices.setMidiDevicePolling (1000);
    return base::ScopeGuard ([&devices, watcher]
    {
        devices.setMidiDevicePolling (0);
        devices.removeChangeListener (watcher.get());
    });
}

juce::Array<juce::MidiDeviceInfo> EngineLink::systemMidiOutputs() { return audio::DeviceManager::systemMidiOutputs(); }

void EngineLink::playInPlace()
{
    MIVODAW_ASSERT_MESSAGE_THREAD;
    if (edit == nullptr || isPlaying())
        return;
    edit->getTransport().play (false);
    if (onPlayStateChanged)
        onPlayStateChanged (true);
}

void EngineLink::playFromStart()
{
    MIVODAW_ASSERT_MESSAGE_THREAD;
    if (edit == nullptr || isPlaying())
        return;
    auto& transport = edit->getTransport();
    transport.setPosition (0.0);
    transport.play (false);
    if (onPlayStateChanged)
        onPlayStateChanged (true);
}

void EngineLink::auditionSong (const Song& song, double beats)
{
    MIVODAW_ASSERT_MESSAGE_THREAD;
    if (isPlaying())
        stopPlayback();
    rebuildEngine (song);
    if (edit == nullptr)
        return;
    auto& transport = edit->getTransport();
    transport.ensureContextAllocated();
    const double end = edit->tempoSequence.toTime (songToEngineBeats (song, beats));
    transport.setLoopRange ({ 0.0, end });
    transport.setLooping (end > 0.0);
    transport.setPosition (0.0);
    transport.play (false);
    if (onPlayStateChanged)
        onPlayStateChanged (true);
}

void EngineLink::nudgeBeats (double adjustment)
{
    MIVODAW_ASSERT_MESSAGE_THREAD;
    if (edit == nullptr)
        return;
    auto& transport = edit->getTransport();
    const double beats = std::max (0.0, edit->tempoSequence.toBeats (transport.getPosition()) + adjustment);
    transport.setPosition (edit->tempoSequence.toTime (beats));
}

void EngineLink::ensureContextAllocated()
{
    MIVODAW_ASSERT_MESSAGE_THREAD;
    if (edit != nullptr)
        edit->getTransport().ensureContextAllocated (false);
}

juce::Array<audio::MidiOutputDevice*> EngineLink::midiOutputs() const
{
    juce::Array<audio::MidiOutputDevice*> outputs;
    if (engine == nullptr)
        return outputs;
    auto& devices = engine->getDeviceManager();
    for (int i = 0; i < devices.getNumMidiOutDevices(); ++i)
        if (auto* out = devices.getMidiOutDevice (i))
            outputs.add (out);
    return outputs;
}

bool EngineLink::anyOutputSendsClock() const
{
    // Asked by the window's pulse: walks the devices without a list.
    if (engine == nullptr)
        return false;
    auto& devices = engine->getDeviceManager();
    for (int i = 0; i < devices.getNumMidiOutDevices(); ++i)
        if (auto* out = devices.getMidiOutDevice (i); out != nullptr && out->isEnabled() && out->isSendingClock())
            return true;
    return false;
}
} // namespace mivodaw::studio

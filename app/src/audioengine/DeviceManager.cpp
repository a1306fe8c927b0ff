/*
 * Runs the audio device callback, which renders up to 16 playback contexts a block, and keeps the
 * lists of wave and MIDI devices around it. Each block drains the MIDI inputs once and hands the
 * same events to every context. The message thread owns the devices and publishes them through
 * atomics, pointer first and count second, for the audio thread and the MIDI output thread to
 * read. A context leaves by having its slot cleared and then waiting for running passes. MIDI
 * output has its own thread, which sleeps on a doorbell between due messages.
 */
#include "DeviceManager.h"
#include <unistd.h>
#include "base/JackQuiet.h"
#include "base/Threads.h"
#include "base/Env.h"
#include "EditPlaybackContext.h"
#include "Engine.h"
#include "NullAudioDevice.h"
#include <cstdlib>

namespace mivodaw::audio
{
// Compares the system's MIDI identifiers with those of the last scan and rescans only on a
// difference. juce::Timer calls back on the message thread, which rescanMidiDeviceList() requires.
struct DeviceManager::PollTimer : public juce::Timer
{
    explicit PollTimer (DeviceManager& d) : owner (d) {}

    void timerCallback() override
    {
        juce::StringArray ids;

        for (auto& d : systemMidiInputs())
            ids.add ("in:" + d.identifier);

        for (auto& d : systemMidiOutputs())
            ids.add ("out:" + d.identifier);

        // The comparison is by order as well as content, so this list must be built just as
        // rescanMidiDeviceList() builds lastPolledMidi: inputs first, then outputs, with the same
        // prefixes. A mismatch would cause a rescan at every tick.
        if (ids != owner.lastPolledMidi)
            owner.rescanMidiDeviceList();
    }

    DeviceManager& owner;
};

DeviceManager::DeviceManager (Engine& e) : engine (e)
{
    for (auto& c : contexts)
        c.store (nullptr);

    for (auto& d : waveIns)
        d.store (nullptr);

    for (auto& d : midiIns)
        d.store (nullptr);

    for (auto& d : midiOuts)
        d.store (nullptr);

    // Sized here so that draining MIDI in the audio callback needs no allocation; the size is also
    // the most events one block can carry.
    callbackMidi.resize (2048);
    passSlot = engine.getReclaimer().acquireSlot();
    // Started last, since the loop reads the output slots and the bell at once.
    midiOutputThread = std::thread ([this] { midiOutputLoop(); });
}

DeviceManager::~DeviceManager()
{
    // The timer goes first, so no rescan runs during the teardown. The callback is removed before
    // its reclaimer slot is released, and the output thread is joined here, while the devices it
    // reads still exist: the owned arrays are destroyed only after this body.
    pollTimer.reset();
    closeDevices();
    outputThreadShouldExit.store (true);
    midiOutputBell.ring();

    if (midiOutputThread.joinable())
        midiOutputThread.join();

    engine.getReclaimer().releaseSlot (passSlot);
}

//==============================================================================
WaveInputDevice* DeviceManager::getWaveInDevice (int i) const noexcept
{
    // An index that is negative or not below the count gives null. Since the count is stored after
    // the slot it covers, a reader that sees the new count also finds the device there.
    return juce::isPositiveAndBelow (i, numWaveIns.load()) ? waveIns[(size_t) i].load() : nullptr;
}

MidiInputDevice* DeviceManager::getMidiInDevice (int i) const noexcept
{
    return juce::isPositiveAndBelow (i, numMidiIns.load()) ? midiIns[(size_t) i].load() : nullptr;
}

MidiOutputDevice* DeviceManager::getMidiOutDevice (int i) const noexcept
{
    return juce::isPositiveAndBelow (i, numMidiOuts.load()) ? midiOuts[(size_t) i].load() : nullptr;
}

juce::Array<MidiInputDevice*> DeviceManager::getMidiInDevices() const
{
    MIVODAW_ASSERT_MESSAGE_THREAD;

    juce::Array<MidiInputDevice*> result;

    for (int i = 0; i < getNumMidiInDevices(); ++i)
        result.add (getMidiInDevice (i));

    return result;
}

juce::Array<InputDevice*> DeviceManager::getAllInputDevices() const
{
    MIVODAW_ASSERT_MESSAGE_THREAD;

    juce::Array<InputDevice*> result;

    for (int i = 0; i < getNumWaveInDevices(); ++i)
        result.add (getWaveInDevice (i));

    for (int i = 0; i < getNumMidiInDevices(); ++i)
        result.add (getMidiInDevice (i));

    return result;
}

namespace
{
bool hasMidiSequencer()
{
   #if JUCE_LINUX
    return ::access ("/dev/snd/seq", F_OK) == 0; // asked every 2 s by the hot-plug check: no path object made
   #else
    return true;
   #endif
}
} // namespace

juce::Array<juce::MidiDeviceInfo> DeviceManager::systemMidiInputs()
{
    return hasMidiSequencer() ? juce::MidiInput::getAvailableDevices() : juce::Array<juce::MidiDeviceInfo>();
}

juce::Array<juce::MidiDeviceInfo> DeviceManager::systemMidiOutputs()
{
    return hasMidiSequencer() ? juce::MidiOutput::getAvailableDevices() : juce::Array<juce::MidiDeviceInfo>();
}

// Devices are matched by identifier, not by name or position. An input that was seen before keeps
// its object and index when it returns, and only its availability changes, so pointers to it stay
// valid.
void DeviceManager::rescanMidiDeviceList()
{
    MIVODAW_ASSERT_MESSAGE_THREAD;

    bool changed = false;
    lastPolledMidi.clear();
    const auto inputs = systemMidiInputs();
    const auto outputs = systemMidiOutputs();

    for (auto& d : inputs)
        lastPolledMidi.add ("in:" + d.identifier);

    for (auto& d : outputs)
        lastPolledMidi.add ("out:" + d.identifier);

    for (auto* existing : ownedMidiIns)
    {
        if (existing->getDeviceType() != InputDevice::physicalMidiDevice)
            continue;

        bool present = false;

        for (auto& d : inputs)
            present = present || d.identifier == existing->getIdentifier();

        if (present != existing->isAvailable())
        {
            existing->available.store (present);
            existing->openOrClose();
            changed = true;
        }
    }

    for (auto& d : inputs)
    {
        bool known = false;

        for (auto* existing : ownedMidiIns)
            known = known || existing->getIdentifier() == d.identifier;

        if (! known && ownedMidiIns.size() < maxDevicesOfAKind)
        {
            // The constructor's argument is evaluated before add() runs, so the device's index is
            // the old size: with 3 inputs the new one gets index 3, which is its own slot, and the
            // count then becomes 4.
            auto* dev = ownedMidiIns.add (new MidiInputDevice (d.name, d.identifier, ownedMidiIns.size()));
            midiIns[(size_t) dev->getIndex()].store (dev);
            numMidiIns.store (ownedMidiIns.size());
            changed = true;
        }
    }

    for (auto& d : outputs)
    {
        bool known = false;

        for (auto* existing : ownedMidiOuts)
            known = known || existing->getIdentifier() == d.identifier;

        if (! known && ownedMidiOuts.size() < maxDevicesOfAKind)
        {
            addMidiOutputDevice (std::make_unique<MidiOutputDevice> (d.name, d.identifier));
            changed = true;
        }
    }

    if (changed)
        sendChangeMessage();
}

void DeviceManager::setMidiDevicePolling (int intervalMs)
{
    MIVODAW_ASSERT_MESSAGE_THREAD;

    if (intervalMs <= 0)
    {
        pollTimer.reset();
        return;
    }

    if (pollTimer == nullptr)
        pollTimer = std::make_unique<PollTimer> (*this);

    pollTimer->startTimer (intervalMs);
}

MidiInputDevice* DeviceManager::createVirtualMidiDevice (const juce::String& name)
{
    MIVODAW_ASSERT_MESSAGE_THREAD;

    if (ownedMidiIns.size() >= maxDevicesOfAKind)
        return nullptr;

    auto* dev = ownedMidiIns.add (new MidiInputDevice (name, {}, ownedMidiIns.size()));
    midiIns[(size_t) dev->getIndex()].store (dev);
    numMidiIns.store (ownedMidiIns.size());
    sendChangeMessage();
    return dev;
}

// Takes ownership in every case: an output refused because the list is full is destroyed with the
// argument.
MidiOutputDevice* DeviceManager::addMidiOutputDevice (std::unique_ptr<MidiOutputDevice> d)
{
    MIVODAW_ASSERT_MESSAGE_THREAD;

    if (d == nullptr || ownedMidiOuts.size() >= maxDevicesOfAKind)
        return nullptr;

    auto* dev = ownedMidiOuts.add (d.release());
    // The bell is attached before the device is published, so a message queued on it can wake the
    // output thread from the start.
    dev->setDoorbell (&midiOutputBell);
    midiOuts[(size_t) (ownedMidiOuts.size() - 1)].store (dev);
    numMidiOuts.store (ownedMidiOuts.size());
    sendChangeMessage();
    return dev;
}

// Channel numbers here count only the active inputs, which is how JUCE packs the callback's input
// array. With inputs 0, 2 and 3 active, the first pair is channels 0 and 1 of that array (device
// inputs 0 and 2), and the last is the single channel 2.
void DeviceManager::refreshWaveInputs()
{
    auto* device = deviceManager.getCurrentAudioDevice();
    juce::StringArray names;

    if (device != nullptr)
    {
        const auto all = device->getInputChannelNames();
        const auto active = device->getActiveInputChannels();

        for (int ch = 0; ch < all.size(); ++ch)
            if (active[ch])
                names.add (all[ch]);
    }

    // Stereo pairs of the active inputs, then a last single one.
    int index = 0;

    for (int ch = 0; ch < names.size(); ch += 2, ++index)
    {
        const int num = juce::jmin (2, names.size() - ch);
        const auto name = num == 2 ? names[ch] + " + " + names[ch + 1] : names[ch];

        if (index < ownedWaveIns.size())
        {
            ownedWaveIns[index]->setChannels (ch, num);
        }
        else if (ownedWaveIns.size() < maxDevicesOfAKind)
        {
            auto* dev = ownedWaveIns.add (new WaveInputDevice (name, index, ch, num));
            waveIns[(size_t) index].store (dev);
            numWaveIns.store (ownedWaveIns.size());
        }
    }

    sendChangeMessage();
}

// Empties every input's queue, places each event in the block and sorts the result. Offsets count
// from one block before the callback: at 48000 Hz with 480 samples, a message 4 ms old falls at
// (0.010 - 0.004) x 48000 = 288. Earlier times clamp to 0 and later ones to 479; a time of 0 or
// less means the first sample.
int DeviceManager::drainMidiInputs (MidiInputEvent* dest, int capacity, double callbackTime, int numSamples, double sr) noexcept
{
    int count = 0;
    const double blockStart = callbackTime - numSamples / sr;

    for (int i = 0; i < numMidiIns.load (std::memory_order_acquire); ++i)
    {
        auto* dev = midiIns[(size_t) i].load (std::memory_order_acquire);

        if (dev == nullptr)
            continue;

        MidiInputEvent e;

        while (dev->popEvent (e))
        {
            // Popping goes on when dest is full, so that the queues are emptied and stale messages
            // do not turn up in a later block.
            if (count >= capacity)
                continue; // dropped: the block holds all it can

            // Messages that arrived during the last block period keep their
            // spacing, one block later.
            e.sampleOffset = e.time <= 0.0 ? 0
                                           : juce::jlimit (0, juce::jmax (0, numSamples - 1), (int) std::llround ((e.time - blockStart) * sr));
            dest[count++] = e;
        }
    }

    // In time order (a stable insertion sort; a block holds few messages).
    for (int i = 1; i < count; ++i)
        for (int j = i; j > 0 && dest[j].sampleOffset < dest[j - 1].sampleOffset; --j)
            std::swap (dest[j], dest[j - 1]);

    return count;
}

void DeviceManager::midiOutputLoop()
{
    // (The kernel keeps the first 15 characters of a thread's name.)
    juce::Thread::setCurrentThreadName ("mivo midi out");

    // Sleeps until the next queued message is due, or, with none queued,
    // until the audio thread queues one (clock ticks are queued messages too).
    while (! outputThreadShouldExit.load())
    {
        // Taken before the queues are scanned, so that a message queued after the scan rings a
        // bell the sleep can still notice, instead of waiting for the next ring.
        const auto ticket = midiOutputBell.prepareToSleep();
        const double now = juce::Time::getMillisecondCounterHiRes() * 0.001;
        double next = 0.0;

        for (int i = 0; i < numMidiOuts.load(); ++i)
            if (auto* out = midiOuts[(size_t) i].load())
                if (const double due = out->sendDueMessages (now); due > 0.0)
                    next = next > 0.0 ? juce::jmin (next, due) : due;

        if (outputThreadShouldExit.load())
        {
            midiOutputBell.stayAwake();
            break;
        }

        // A due time of 0 or less stands for nothing queued. With a message due in 2.5 ms the
        // sleep is 2500000 ns; one already due gets 1 ns, so the timed wait is never given zero or
        // a negative span.
        if (next <= 0.0)
            midiOutputBell.sleep (ticket);
        else
            midiOutputBell.sleep (ticket, juce::jmax ((std::int64_t) 1, (std::int64_t) ((next - now) * 1.0e9)));
    }
}

void DeviceManager::initialise (int numInputChannels, int numOutputChannels)
{
    MIVODAW_ASSERT_MESSAGE_THREAD;

    if (base::envIsSet ("MIVODAW_NULL_AUDIO") && ! base::envSaysOff ("MIVODAW_NULL_AUDIO"))
    {
        initialiseWithNullDevice();
        return;
    }

    base::quietenJackProbe(); // no JACK server is the usual case: scan for one without noise
    deviceManager.getAvailableDeviceTypes(); // the platform's types first, so they are preferred

    if (! nullTypeAdded)
    {
        deviceManager.addAudioDeviceType (std::make_unique<NullAudioIODeviceType>());
        nullTypeAdded = true;
    }
    deviceManager.initialiseWithDefaultDevices (numInputChannels, numOutputChannels);

    auto* device = deviceManager.getCurrentAudioDevice();

    // No sound card, or an unpaced pseudo-device: use the null device.
    if (device == nullptr || (device->getTypeName() == "ALSA" && device->getName().containsIgnoreCase ("null")))
        openNullDevice (44100.0, 512);
    else
        refreshWaveInputs();

    rescanMidiDeviceList();

    // The callback is added last: if a device is open, JUCE calls audioDeviceAboutToStart() at
    // this point, and that sets the rate and block size for the contexts.
    if (! callbackAdded)
    {
        deviceManager.addAudioCallback (this);
        callbackAdded = true;
    }
}

bool DeviceManager::initialiseWithNullDevice (double rate, int size)
{
    MIVODAW_ASSERT_MESSAGE_THREAD;

    // Adding only the null type keeps the platform's types (and their device
    // scans) out of the way.
    if (! nullTypeAdded)
    {
        deviceManager.addAudioDeviceType (std::make_unique<NullAudioIODeviceType>());
        nullTypeAdded = true;
    }

    openNullDevice (rate, size);

    if (! callbackAdded)
    {
        deviceManager.addAudioCallback (this);
        callbackAdded = true;
    }

    return deviceManager.getCurrentAudioDevice() != nullptr;
}

void DeviceManager::openNullDevice (double rate, int size)
{
    deviceManager.setCurrentAudioDeviceType (NullAudioIODeviceType::typeName, true);

    juce::AudioDeviceManager::AudioDeviceSetup setup;
    setup.outputDeviceName = NullAudioIODevice::deviceName;
    setup.inputDeviceName = NullAudioIODevice::deviceName;
    setup.sampleRate = rate;
    setup.bufferSize = size;
    // With the defaults left on, JUCE would replace the channel masks set below with its own.
    setup.useDefaultInputChannels = false;
    setup.useDefaultOutputChannels = false;
    setup.inputChannels.clear();
    setup.inputChannels.setRange (0, 2, true); // silent, but recordable like a sound card's
    setup.outputChannels.setRange (0, 2, true);
    deviceManager.setAudioDeviceSetup (setup, true);
    refreshWaveInputs();
}

void DeviceManager::closeDevices()
{
    MIVODAW_ASSERT_MESSAGE_THREAD;

    if (callbackAdded)
    {
        deviceManager.removeAudioCallback (this);
        callbackAdded = false;
    }

    deviceManager.closeAudioDevice();
}

bool DeviceManager::isUsingNullDevice() const
{
    auto* d = deviceManager.getCurrentAudioDevice();
    return d != nullptr && d->getTypeName() == NullAudioIODeviceType::typeName;
}

juce::String DeviceManager::getCurrentDeviceName() const
{
    auto* d = deviceManager.getCurrentAudioDevice();
    return d != nullptr ? d->getName() : juce::String();
}

void DeviceManager::addContext (EditPlaybackContext* c)
{
    MIVODAW_ASSERT_MESSAGE_THREAD;

    // A context in two slots would be rendered twice in each block, so adding it again does
    // nothing.
    for (auto& slot : contexts)
        if (slot.load() == c)
            return;

    for (auto& slot : contexts)
    {
        EditPlaybackContext* expected = nullptr;

        // The exchange claims a slot only if it is still empty. The context is then told the
        // current rate and block size, as the device may have started long before.
        if (slot.compare_exchange_strong (expected, c))
        {
            c->deviceSettingsChanged (sampleRate.load(), blockSize.load());
            return;
        }
    }

    jassertfalse; // too many edits playing at once
}

// The slot is cleared before the wait: passes that start afterwards cannot find the context, and
// the wait covers those that may have loaded it already. Waiting first would leave a gap for a new
// pass to pick it up.
void DeviceManager::removeContext (EditPlaybackContext* c)
{
    MIVODAW_ASSERT_MESSAGE_THREAD;

    for (auto& slot : contexts)
    {
        EditPlaybackContext* expected = c;
        slot.compare_exchange_strong (expected, nullptr);
    }

    engine.getReclaimer().waitForRunningPasses();
}

void DeviceManager::audioDeviceAboutToStart (juce::AudioIODevice* device)
{
    callbackRunning.store (true);

    // A rate of 0 would break the division in drainMidiInputs(), so a device that reports none
    // counts as 44100 Hz.
    sampleRate.store (device->getCurrentSampleRate() > 0.0 ? device->getCurrentSampleRate() : 44100.0);
    blockSize.store (device->getCurrentBufferSizeSamples() > 0 ? device->getCurrentBufferSizeSamples() : 512);
    outputLatency.store (juce::jmax (0, device->getOutputLatencyInSamples()));
    // Recording latency is the round trip: 256 samples out and 128 in give 384. Negative reports
    // count as 0.
    recordLatency.store (juce::jmax (0, device->getOutputLatencyInSamples()) + juce::jmax (0, device->getInputLatencyInSamples()));

    for (auto& slot : contexts)
        if (auto* c = slot.load())
            c->deviceSettingsChanged (sampleRate.load(), blockSize.load());
}

void DeviceManager::audioDeviceIOCallbackWithContext (const float* const* inputs, int numInputs,
                                                      float* const* outputs, int numOutputs, int numSamples,
                                                      const juce::AudioIODeviceCallbackContext&)
{
    // Marks this block as a running pass for removeContext() to wait on, so it must begin before
    // any slot is loaded and outlive the last use of a context.
    ScopedRenderPass pass (engine.getReclaimer(), passSlot);
    ScopedRealtimeScope scope;
    juce::ScopedNoDenormals noDenormals;

    for (int ch = 0; ch < numOutputs; ++ch)
        if (outputs[ch] != nullptr)
            juce::FloatVectorOperations::clear (outputs[ch], numSamples);

    InputBlock in;
    in.audio = inputs;
    in.numAudioChannels = numInputs;
    in.callbackTime = juce::Time::getMillisecondCounterHiRes() * 0.001;
    in.numMidi = drainMidiInputs (callbackMidi.data(), (int) callbackMidi.size(), in.callbackTime, numSamples, sampleRate.load());
    in.midi = callbackMidi.data();
    in.recordLatencySamples = recordLatency.load (std::memory_order_relaxed);
    in.outputLatencySamples = outputLatency.load (std::memory_order_relaxed);

    // Whether every edit rested through the block: a device without
    // hardware may then doze (the null device asks on this thread).
    bool rested = in.numMidi == 0;
    for (auto& slot : contexts)
        if (auto* c = slot.load (std::memory_order_acquire))
        {
            c->processBlock (outputs, numOutputs, numSamples, true, &in);
            // Every context is processed even after one is found busy; only the question whether
            // it rests is skipped then.
            rested = rested && c->isResting();
        }
    noteBlockRested (rested);
}
} // namespace mivodaw::audio

#include "DeviceManager.h"
#include "EditPlaybackContext.h"
#include "Engine.h"
#include "NullAudioDevice.h"
#include <cstdlib>

namespace mivodaw::audio
{
DeviceManager::DeviceManager (Engine& e) : engine (e)
{
    for (auto& c : contexts)
        c.store (nullptr);

    passSlot = engine.getReclaimer().acquireSlot();
}

DeviceManager::~DeviceManager()
{
    closeDevices();
    engine.getReclaimer().releaseSlot (passSlot);
}

void DeviceManager::initialise (int numInputChannels, int numOutputChannels)
{
    const char* forceNull = std::getenv ("MIVODAW_NULL_AUDIO");

    if (forceNull != nullptr && juce::String (forceNull) != "0")
    {
        initialiseWithNullDevice();
        return;
    }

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

    if (! callbackAdded)
    {
        deviceManager.addAudioCallback (this);
        callbackAdded = true;
    }
}

bool DeviceManager::initialiseWithNullDevice (double rate, int size)
{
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
    setup.inputDeviceName = {};
    setup.sampleRate = rate;
    setup.bufferSize = size;
    setup.useDefaultInputChannels = false;
    setup.useDefaultOutputChannels = false;
    setup.inputChannels.clear();
    setup.outputChannels.setRange (0, 2, true);
    deviceManager.setAudioDeviceSetup (setup, true);
}

void DeviceManager::closeDevices()
{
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
    for (auto& slot : contexts)
        if (slot.load() == c)
            return;

    for (auto& slot : contexts)
    {
        EditPlaybackContext* expected = nullptr;

        if (slot.compare_exchange_strong (expected, c))
        {
            c->deviceSettingsChanged (sampleRate.load(), blockSize.load());
            return;
        }
    }

    jassertfalse; // too many edits playing at once
}

void DeviceManager::removeContext (EditPlaybackContext* c)
{
    for (auto& slot : contexts)
    {
        EditPlaybackContext* expected = c;
        slot.compare_exchange_strong (expected, nullptr);
    }

    engine.getReclaimer().waitForRunningPasses();
}

void DeviceManager::audioDeviceAboutToStart (juce::AudioIODevice* device)
{
    sampleRate.store (device->getCurrentSampleRate() > 0.0 ? device->getCurrentSampleRate() : 44100.0);
    blockSize.store (device->getCurrentBufferSizeSamples() > 0 ? device->getCurrentBufferSizeSamples() : 512);

    for (auto& slot : contexts)
        if (auto* c = slot.load())
            c->deviceSettingsChanged (sampleRate.load(), blockSize.load());
}

void DeviceManager::audioDeviceIOCallbackWithContext (const float* const*, int,
                                                      float* const* outputs, int numOutputs, int numSamples,
                                                      const juce::AudioIODeviceCallbackContext&)
{
    ScopedRenderPass pass (engine.getReclaimer(), passSlot);
    ScopedRealtimeScope scope;
    juce::ScopedNoDenormals noDenormals;

    for (int ch = 0; ch < numOutputs; ++ch)
        if (outputs[ch] != nullptr)
            juce::FloatVectorOperations::clear (outputs[ch], numSamples);

    for (auto& slot : contexts)
        if (auto* c = slot.load (std::memory_order_acquire))
            c->processBlock (outputs, numOutputs, numSamples, true);
}
} // namespace mivodaw::audio

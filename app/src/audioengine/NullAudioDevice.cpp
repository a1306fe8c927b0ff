#include "NullAudioDevice.h"
#include "Realtime.h"
#include <cmath>
#include <pthread.h>

namespace mivodaw::audio
{
NullAudioIODevice::NullAudioIODevice() : juce::AudioIODevice (deviceName, NullAudioIODeviceType::typeName) {}

NullAudioIODevice::~NullAudioIODevice()
{
    stop();
    close();
}

juce::String NullAudioIODevice::open (const juce::BigInteger& in, const juce::BigInteger& out, double rate, int size)
{
    close();
    inputs = in;
    inputs.setRange (2, inputs.getHighestBit() + 1, false);
    outputs = out;
    outputs.setRange (2, outputs.getHighestBit() + 1, false);
    sampleRate = rate > 0.0 ? rate : 44100.0;
    bufferSize = size > 0 ? size : getDefaultBufferSize();
    inputBuffer.setSize (juce::jmax (1, inputs.countNumberOfSetBits()), bufferSize);
    inputBuffer.clear();
    outputBuffer.setSize (juce::jmax (1, outputs.countNumberOfSetBits()), bufferSize);
    opened = true;
    return {};
}

void NullAudioIODevice::close()
{
    stop();
    opened = false;
}

void NullAudioIODevice::start (juce::AudioIODeviceCallback* cb)
{
    if (! opened || cb == nullptr)
        return;

    stop();
    cb->audioDeviceAboutToStart (this);
    callback = cb;
    shouldStop.store (false);
    thread = std::make_unique<std::thread> ([this] { run(); });

    // Real-time priority when the process may have it; otherwise normal.
    sched_param p {};
    p.sched_priority = 80;
    pthread_setschedparam (thread->native_handle(), SCHED_FIFO, &p);
}

void NullAudioIODevice::stop()
{
    if (thread != nullptr)
    {
        shouldStop.store (true);
        wakeDozingDevices(); // a dozing thread looks at once
        thread->join();
        thread.reset();
    }

    if (auto* cb = callback)
    {
        callback = nullptr;
        cb->audioDeviceStopped();
    }
}

void NullAudioIODevice::run()
{
    juce::Thread::setCurrentThreadName ("mivo null audio");

    using clock = std::chrono::steady_clock;
    const auto period = std::chrono::duration_cast<clock::duration> (std::chrono::duration<double> (bufferSize / sampleRate));
    auto deadline = clock::now();
    auto dozedUntil = clock::time_point::min(); // the deadlines up to here were slept through on purpose

    const int numIn = inputs.countNumberOfSetBits();
    const int numOut = outputs.countNumberOfSetBits();
    std::array<const float*, 2> inPtrs { inputBuffer.getReadPointer (0), inputBuffer.getReadPointer (inputBuffer.getNumChannels() > 1 ? 1 : 0) };
    std::array<float*, 2> outPtrs { outputBuffer.getWritePointer (0), outputBuffer.getWritePointer (outputBuffer.getNumChannels() > 1 ? 1 : 0) };

    while (! shouldStop.load())
    {
        const auto seen = liveChangeCount().load (std::memory_order_seq_cst);
        juce::AudioIODeviceCallbackContext context;
        callback->audioDeviceIOCallbackWithContext (inPtrs.data(), numIn, outPtrs.data(), numOut, bufferSize, context);
        const bool rested = takeBlockRested() && isSilent (outputBuffer, numOut, bufferSize);

        deadline += period;
        const auto now = clock::now();

        if (now > deadline)
        {
            // The block took longer than its period: an underrun, as a sound
            // card would report it. Start the schedule again from now. Blocks
            // a doze owes are no underrun: they run at once, back to back.
            if (deadline > dozedUntil)
            {
                xruns.fetch_add (1);
                deadline = now;
            }
        }
        else if (const int dozeBlocks = dozeBlocksFor (dozeSeconds.load(), bufferSize, sampleRate); rested && dozeBlocks > 1)
        {
            // Everything rests and nothing sounds: sleep through the next
            // periods, as a card with a longer buffer would, unless a live
            // change (a note, a knob, play) comes first. The periods slept
            // through are then worked off at once.
            dozedUntil = deadline + (dozeBlocks - 1) * period;
            dozes.fetch_add (1);
            dozeUntilChange (seen, std::chrono::duration_cast<std::chrono::nanoseconds> (dozedUntil.time_since_epoch()).count());
        }
        else
        {
            std::this_thread::sleep_until (deadline);
        }
    }
}

int NullAudioIODevice::dozeBlocksFor (double seconds, int blockSize, double rate) noexcept
{
    const double blockSeconds = rate > 0.0 ? blockSize / rate : 0.0;
    return blockSeconds > 0.0 && seconds > 0.0 ? (int) juce::jlimit (1.0, 1.0e6, std::round (seconds / blockSeconds)) : 1;
}

bool NullAudioIODevice::isSilent (const juce::AudioBuffer<float>& b, int numChannels, int numSamples) noexcept
{
    for (int ch = 0; ch < juce::jmin (numChannels, b.getNumChannels()); ++ch)
    {
        const auto* d = b.getReadPointer (ch);
        for (int i = 0; i < numSamples; ++i)
            if (d[i] != 0.0f)
                return false;
    }
    return true;
}

juce::AudioIODevice* NullAudioIODeviceType::createDevice (const juce::String& outputName, const juce::String& inputName)
{
    if (outputName == NullAudioIODevice::deviceName || inputName == NullAudioIODevice::deviceName
        || (outputName.isEmpty() && inputName.isEmpty()))
        return new NullAudioIODevice();

    return nullptr;
}
} // namespace mivodaw::audio

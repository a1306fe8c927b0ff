#include "NullAudioDevice.h"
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

    const int numIn = inputs.countNumberOfSetBits();
    const int numOut = outputs.countNumberOfSetBits();
    std::array<const float*, 2> inPtrs { inputBuffer.getReadPointer (0), inputBuffer.getReadPointer (inputBuffer.getNumChannels() > 1 ? 1 : 0) };
    std::array<float*, 2> outPtrs { outputBuffer.getWritePointer (0), outputBuffer.getWritePointer (outputBuffer.getNumChannels() > 1 ? 1 : 0) };

    while (! shouldStop.load())
    {
        juce::AudioIODeviceCallbackContext context;
        callback->audioDeviceIOCallbackWithContext (inPtrs.data(), numIn, outPtrs.data(), numOut, bufferSize, context);

        deadline += period;
        const auto now = clock::now();

        if (now > deadline)
        {
            // The block took longer than its period: an underrun, as a sound
            // card would report it. Start the schedule again from now.
            xruns.fetch_add (1);
            deadline = now;
        }
        else
        {
            std::this_thread::sleep_until (deadline);
        }
    }
}

juce::AudioIODevice* NullAudioIODeviceType::createDevice (const juce::String& outputName, const juce::String& inputName)
{
    if (outputName == NullAudioIODevice::deviceName || inputName == NullAudioIODevice::deviceName
        || (outputName.isEmpty() && inputName.isEmpty()))
        return new NullAudioIODevice();

    return nullptr;
}
} // namespace mivodaw::audio

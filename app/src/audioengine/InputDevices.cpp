/*
 * Moves MIDI and audio between the system's devices and the audio thread. Incoming short MIDI
 * messages are queued for the audio callback, and outgoing ones are queued with a time until the
 * output thread sends them. AudioRecorder takes audio blocks into a FIFO that a background thread
 * empties into a WAV file, and finish() drains the rest and puts the file in place. Locks guard
 * the system output and the file writer, but neither queueMessage() nor AudioRecorder::write()
 * takes them.
 */
#include "InputDevices.h"
#include "base/Threads.h"

namespace mivodaw::audio
{
InputDevice::InputDevice (const juce::String& n, DeviceType t, int i) : name (n), type (t), index (i) {}

void InputDevice::setEnabled (bool b)
{
    enabled.store (b);
}

//==============================================================================
WaveInputDevice::WaveInputDevice (const juce::String& n, int i, int first, int num)
    : InputDevice (n, waveDevice, i), firstChannel (first), numChannels (num)
{
}

void WaveInputDevice::setChannels (int first, int num) noexcept
{
    firstChannel.store (first);
    numChannels.store (num);
}

//==============================================================================
MidiInputDevice::MidiInputDevice (const juce::String& n, const juce::String& id, int i)
    : InputDevice (n, id.isEmpty() ? virtualMidiDevice : physicalMidiDevice, i), identifier (id)
{
}

// Stopping the input before deleting it ends the callbacks into this object while its queue still
// exists.
MidiInputDevice::~MidiInputDevice()
{
    if (input != nullptr)
        input->stop();

    input.reset();
}

void MidiInputDevice::setEnabled (bool b)
{
    // The flag must be set first, because openOrClose() reads it to decide what is wanted.
    InputDevice::setEnabled (b);
    openOrClose();
}

// Brings the system input in line with the enabled and available flags. Calling it again without a
// change does nothing, and if opening fails, input stays null and the next call tries again.
// Virtual devices have nothing to open.
void MidiInputDevice::openOrClose()
{
    if (type != physicalMidiDevice)
        return;

    const bool wanted = isEnabled() && isAvailable();

    if (wanted && input == nullptr)
    {
        input = juce::MidiInput::openDevice (identifier, this);

        if (input != nullptr)
            input->start();
    }
    else if (! wanted && input != nullptr)
    {
        input->stop();
        input.reset();
    }
}

void MidiInputDevice::handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage& m)
{
    if (! isEnabled())
        return;

    const int size = m.getRawDataSize();

    // The event holds three bytes, so this check also keeps the copy below within bounds.
    if (size <= 0 || size > 3)
        return; // sysex and longer messages are not routed

    MidiInputEvent e;
    std::memcpy (e.bytes, m.getRawData(), (size_t) size);
    e.size = (juce::uint8) size;
    e.device = index;
    e.time = m.getTimeStamp();
    queue.push (e);
    noteLiveChange(); // a resting edit renders the next block
}

bool MidiInputDevice::popEvent (MidiInputEvent& e) noexcept
{
    return queue.pop (e);
}

//==============================================================================
MidiOutputDevice::MidiOutputDevice (const juce::String& n, const juce::String& id) : name (n), identifier (id) {}

MidiOutputDevice::~MidiOutputDevice()
{
    const std::lock_guard<std::mutex> sl (outputLock);
    output.reset();
}

void MidiOutputDevice::setEnabled (bool b)
{
    enabled.store (b);

    // A device without an identifier has no system output to open; for it the flag alone decides
    // whether queueMessage() accepts messages.
    if (identifier.isEmpty())
        return;

    // The output thread may be inside deliver() with this same output, so it must not be replaced
    // or deleted without the lock.
    const std::lock_guard<std::mutex> sl (outputLock);

    if (b && output == nullptr)
        output = juce::MidiOutput::openDevice (identifier);
    else if (! b)
        output.reset();
}

bool MidiOutputDevice::queueMessage (const juce::MidiMessage& m, double time) noexcept
{
    const int size = m.getRawDataSize();

    // False therefore also means that the device is disabled or the message is longer than three
    // bytes, not just that the queue is full.
    if (size <= 0 || size > 3 || ! isEnabled())
        return false;

    Timed t;
    std::memcpy (t.bytes, m.getRawData(), (size_t) size);
    t.size = (juce::uint8) size;
    t.time = time;

    if (! queue.push (t))
        return false;

    // The bell rings after the push, so the thread it wakes finds the message already in the
    // queue.
    if (auto* bell = doorbell.load (std::memory_order_relaxed))
        bell->ring();

    return true;
}

double MidiOutputDevice::sendDueMessages (double now)
{
    for (;;)
    {
        // A message taken from the queue too early waits in pending, as it cannot be put back.
        // Only the output thread may call this, since pending has no lock.
        if (! hasPending)
            hasPending = queue.pop (pending);

        if (! hasPending)
            return 0.0;

        // At now = 10.0 with messages for 9.9 and 10.2 queued, the first is sent, the second stays
        // in pending and 10.2 is returned. Messages leave in queue order, so a waiting one also
        // holds back those behind it.
        if (pending.time > now)
            return pending.time;

        deliver (juce::MidiMessage (pending.bytes, pending.size, pending.time));
        hasPending = false;
    }
}

void MidiOutputDevice::deliver (const juce::MidiMessage& m)
{
    const std::lock_guard<std::mutex> sl (outputLock);

    // The output is null when the device is disabled or could not be opened; the message is then
    // dropped.
    if (output != nullptr)
        output->sendMessageNow (m);
}

//==============================================================================
AudioRecorder::AudioRecorder (BackgroundAudioIO& backgroundIO, const juce::File& f, int numChannels, double sampleRate,
                              const juce::StringPairArray& metadata)
    : io (backgroundIO), file (f), wholeFile (f, base::WholeFileWriter::TemporaryName::part),
      fifoBuffer (numChannels, juce::roundToInt (sampleRate * 10.0)),
      chunk (numChannels, 8192),
      fifo (juce::roundToInt (sampleRate * 10.0))
{
    fifoBuffer.clear();
    // The audio thread writes through these: an AudioBuffer's own write
    // calls mark it not clear each time, a flag the disk thread reads while
    // it copies the ready samples out.
    for (int ch = 0; ch < fifoBuffer.getNumChannels(); ++ch)
        fifoChannels.push_back (fifoBuffer.getWritePointer (ch));

    // On this early return, as on the one below, writer stays null and the recorder is never
    // registered, so finish() abandons the file instead of committing it.
    if (! wholeFile.openedOk())
    {
        openResult = juce::Result::fail (wholeFile.getOpenError());
        return;
    }

    auto stream = wholeFile.releaseStream();
    juce::WavAudioFormat wav;
    // The stream is lent as a raw pointer until the writer exists. If none is created, the
    // unique_ptr still owns the stream and deletes it.
    writer.reset (wav.createWriterFor (stream.get(), sampleRate, (unsigned int) numChannels, 24, metadata, 0));

    if (writer == nullptr)
    {
        openResult = juce::Result::fail ("cannot create a WAV writer for " + file.getFullPathName());
        return;
    }

    stream.release(); // the audio writer owns it now
    registered = true;
    // Registration comes last, because the background thread may call serviceBackgroundIO() as
    // soon as it knows this client.
    io.addClient (this);
}

AudioRecorder::~AudioRecorder()
{
    finish();
}

bool AudioRecorder::write (const float* const* data, int numChannels, int numSamples) noexcept
{
    int start1, size1, start2, size2;
    fifo.prepareToWrite (numSamples, start1, size1, start2, size2);

    // A block is stored whole or not at all. Without finishedWrite() the FIFO stays unchanged, and
    // the lost samples are not added to numRecorded.
    if (size1 + size2 < numSamples)
    {
        dropped.fetch_add (1);
        return false;
    }

    for (int ch = 0; ch < (int) fifoChannels.size(); ++ch)
    {
        // When the source has fewer channels than the file, its last channel fills the remaining
        // ones.
        const float* src = data[juce::jmin (ch, numChannels - 1)];

        if (size1 > 0)
            juce::FloatVectorOperations::copy (fifoChannels[(size_t) ch] + start1, src, size1);

        // The free space may wrap round the end of the buffer. With 480000 samples in all and the
        // write position at 479900, a block of 256 puts 100 at the end and 156 at the start.
        if (size2 > 0)
            juce::FloatVectorOperations::copy (fifoChannels[(size_t) ch] + start2, src + size1, size2);
    }

    // Only now does the reader see the samples, so the copying above has to be complete.
    fifo.finishedWrite (size1 + size2);
    numRecorded.fetch_add (numSamples, std::memory_order_relaxed);

    // Wakes the disk thread once more than an eighth of the FIFO is waiting: 60000 samples, or
    // 1.25 s, at 48000 Hz.
    if (fifo.getNumReady() > fifo.getTotalSize() / 8)
        io.wake();

    return true;
}

// Writes at most one chunk and answers whether more is waiting. With 20000 samples ready,
// successive calls write 8192, 8192 and 3616, and the last returns false. The lock keeps the
// background thread and finish() from using the writer together.
bool AudioRecorder::writePending()
{
    const std::lock_guard<std::mutex> sl (writeLock);

    if (writer == nullptr)
        return false;

    const int ready = juce::jmin (fifo.getNumReady(), chunk.getNumSamples());

    if (ready <= 0)
        return false;

    int start1, size1, start2, size2;
    fifo.prepareToRead (ready, start1, size1, start2, size2);

    for (int ch = 0; ch < chunk.getNumChannels(); ++ch)
    {
        if (size1 > 0)
            chunk.copyFrom (ch, 0, fifoBuffer.getReadPointer (ch, start1), size1);

        if (size2 > 0)
            chunk.copyFrom (ch, size1, fifoBuffer.getReadPointer (ch, start2), size2);
    }

    writer->writeFromAudioSampleBuffer (chunk, 0, size1 + size2);
    // The space is given back to the audio thread only after its samples have been copied out.
    fifo.finishedRead (size1 + size2);
    return fifo.getNumReady() > 0;
}

bool AudioRecorder::serviceBackgroundIO()
{
    return writePending();
}

// Safe to repeat: the destructor calls it again, and by then the flags and the null writer leave
// nothing to do. The audio thread must have stopped calling write(), since samples arriving after
// the drain never reach the file.
juce::File AudioRecorder::finish()
{
    MIVODAW_ASSERT_MESSAGE_THREAD;

    if (registered)
    {
        // Leaving the background service first means that only this thread drains the FIFO from
        // here on.
        io.removeClient (this);
        registered = false;
    }

    while (writePending())
    {
    }

    bool wasWriting;

    {
        const std::lock_guard<std::mutex> sl (writeLock);
        wasWriting = writer != nullptr;
        // The writer must be gone before commit(), so that the complete, closed file is what gets
        // renamed.
        writer.reset(); // flushes and closes the file
    }

    if (! finished)
    {
        finished = true;

        if (! wasWriting || wholeFile.commit().failed())
            wholeFile.abandon();
    }

    return file;
}
} // namespace mivodaw::audio

/*
 * Runs one edit's playback graph for the audio device or for a caller that renders by hand. The
 * message thread builds graphs and swaps them in through an atomic pointer; replaced ones go to
 * the engine's reclaimer, since a pass may still be using them. Play, seek and loop requests are
 * left in atomics, and processBlock takes them over through applyRequests before it renders. It
 * then cuts the block into chunks at the graph's block size and the loop end, and publishes the
 * heard position and play state for the message thread to read. While stopped and quiet for long
 * enough, blocks skip the graph altogether.
 */
#include "EditPlaybackContext.h"
#include "base/Threads.h"
#include "DeviceManager.h"
#include "Edit.h"
#include "Engine.h"
#include "StretchProxy.h"
#include "Track.h"
#include "TransportControl.h"
#include "WorkerPool.h"

namespace mivodaw::audio
{
EditPlaybackContext::EditPlaybackContext (Edit& e, bool attachToDevice)
    : edit (e), deviceManager (e.engine.getDeviceManager()), attached (attachToDevice)
{
    sampleRate = deviceManager.getSampleRate();
    blockSize = deviceManager.getBlockSize();
    deviceRate.store (sampleRate);

    for (auto& i : midiInstances)
        i.store (nullptr);

    for (auto& i : waveInstances)
        i.store (nullptr);

    // Sized once here, so that renderManually can drain MIDI into it without allocating inside its
    // realtime scope.
    manualMidi.resize (2048);
    compileNow();

    // Comes last: the device may call in as soon as the context is added, and by then the slots
    // are null and a graph is in place.
    if (attached)
        deviceManager.addContext (this);
}

// The order matters. No rebuild may follow, then the device lets go, then tap and graph become
// null so that a new pass finds neither. Only after the running passes have ended can the graph be
// deleted directly instead of being retired.
EditPlaybackContext::~EditPlaybackContext()
{
    cancelPendingUpdate();

    if (attached)
        deviceManager.removeContext (this);

    auto& reclaimer = edit.engine.getReclaimer();
    tap.store (nullptr);
    auto* g = graph.exchange (nullptr);
    reclaimer.waitForRunningPasses();
    delete g;

    if (manualSlot >= 0)
        reclaimer.releaseSlot (manualSlot);
}

// Calls made before the message loop gets to the update collapse into one rebuild.
void EditPlaybackContext::markDirty()
{
    triggerAsyncUpdate();
}

void EditPlaybackContext::handleAsyncUpdate()
{
    compileNow();
}

void EditPlaybackContext::compileNow()
{
    MIVODAW_ASSERT_MESSAGE_THREAD;

    // This build already takes in whatever the pending update was for, so leaving it queued would
    // only build the same graph twice.
    cancelPendingUpdate();

    GraphBuildOptions o;
    o.sampleRate = sampleRate;
    o.blockSize = blockSize;
    o.rendering = false;
    o.numThreads = edit.engine.getEngineBehaviour().getNumberOfCPUsToUseForAudio();
    // The delay lines belong to the context and are lent to each build, so they outlive the graph
    // being replaced.
    o.delayLines = &delayLines;
    o.context = this;

    auto fresh = PlaybackGraph::build (edit, o);
    latencySamples.store (fresh->getLatencySamples());

    auto* old = graph.exchange (fresh.release(), std::memory_order_acq_rel);
    ++numBuilds;
    noteLiveChange(); // a dozing device takes the new graph at once

    // Retired rather than deleted, because the audio thread may have loaded the old pointer just
    // before the exchange and still be processing with it.
    if (old != nullptr)
        edit.engine.getReclaimer().retireObject (old);

    edit.engine.collectGarbage();
}

std::uint64_t EditPlaybackContext::getGraphSerial() const noexcept
{
    auto* g = graph.load();
    return g != nullptr ? g->getSerial() : 0;
}

// Settings of zero or less are ignored. The new rate is published first: if a 44100 Hz graph meets
// a 48000 Hz device, processBlock puts out silence until the rebuilt graph arrives. A new block
// size alone causes no such gap, since blocks are cut to the graph's own size.
void EditPlaybackContext::deviceSettingsChanged (double newRate, int newBlockSize)
{
    if (newRate <= 0.0 || newBlockSize <= 0)
        return;

    deviceRate.store (newRate);

    if (newRate == sampleRate && newBlockSize == blockSize)
        return;

    sampleRate = newRate;
    blockSize = newBlockSize;

    // compileNow must run on the message thread, so a call from another thread only schedules it.
    if (juce::MessageManager::existsAndIsCurrentThread())
        compileNow();
    else
        triggerAsyncUpdate();
}

void EditPlaybackContext::setSuspended (bool s)
{
    suspended.store (s);
    noteLiveChange();

    // Once this returns, blocks that began before the flag was set have finished, so the caller
    // can change what they were using.
    if (s)
        edit.engine.getReclaimer().waitForRunningPasses();
}

void EditPlaybackContext::requestPlay (bool shouldPlay)
{
    MIVODAW_ASSERT_MESSAGE_THREAD;

    // This is a wish, not an event: applyRequests compares it with the current state, so play
    // followed by stop between two blocks has no effect.
    playRequested.store (shouldPlay, std::memory_order_release);
    noteLiveChange(); // heard from the next block, however long the device dozed
}

void EditPlaybackContext::requestSeek (double seconds)
{
    MIVODAW_ASSERT_MESSAGE_THREAD;

    requestSeekAllowingNegative (juce::jmax (0.0, seconds));
}

// Negative targets let playback begin before the song's start, as a count-in may need. The target
// is stored before the serial is released, so whoever acquires the new serial also sees the
// target. Counting up, rather than comparing positions, makes a seek to the same place count too.
void EditPlaybackContext::requestSeekAllowingNegative (double seconds)
{
    pendingPosition = seconds;
    seekTarget.store (pendingPosition, std::memory_order_relaxed);
    seekSerial.fetch_add (1, std::memory_order_release);
    noteLiveChange();
}

void EditPlaybackContext::requestLoop (TimeRange range, bool shouldLoop)
{
    MIVODAW_ASSERT_MESSAGE_THREAD;

    loopStartRequest.store (range.getStart(), std::memory_order_relaxed);
    loopEndRequest.store (range.getEnd(), std::memory_order_relaxed);
    loopingRequest.store (shouldLoop, std::memory_order_relaxed);
    loopSerial.fetch_add (1, std::memory_order_release);
    noteLiveChange();
}

double EditPlaybackContext::getPosition() const noexcept
{
    // Until the audio side has applied the latest seek, the target itself is the answer; otherwise
    // the position would briefly jump back to the old place.
    if (appliedSeekSerial.load (std::memory_order_acquire) != seekSerial.load (std::memory_order_acquire))
        return pendingPosition;

    return heardPosition.load (std::memory_order_acquire);
}

// True while suspended, and between a request to play and the end of the first block that plays,
// when audioPlaying is set.
bool EditPlaybackContext::PlayHead::isHeld() const noexcept
{
    return context.suspended.load() || (context.playRequested.load() && ! context.audioPlaying.load());
}

void EditPlaybackContext::setOutputTap (OutputTap* t)
{
    MIVODAW_ASSERT_MESSAGE_THREAD;

    tap.store (t);

    // After a null tap has been set and this returns, no pass is still calling the previous tap,
    // so its owner may destroy it. Replacing one tap directly with another does not wait.
    if (t == nullptr)
        edit.engine.getReclaimer().waitForRunningPasses();
}

//==============================================================================
void EditPlaybackContext::applyRequests (double sr) noexcept
{
    // Positions are counted in samples, so a new rate must rescale them to keep their time: sample
    // 88200 at 44100 Hz is 2 s and becomes 96000 at 48000 Hz. With no earlier rate there is
    // nothing to convert.
    if (positionRate != sr)
    {
        if (positionRate > 0.0)
        {
            const double ratio = sr / positionRate;
            position = (std::int64_t) std::llround ((double) position * ratio);
            playStart = (std::int64_t) std::llround ((double) playStart * ratio);
            loopStart = (std::int64_t) std::llround ((double) loopStart * ratio);
            loopEnd = (std::int64_t) std::llround ((double) loopEnd * ratio);
        }

        positionRate = sr;
        contiguous = false;
    }

    const int latency = latencySamples.load (std::memory_order_relaxed);

    const auto seek = seekSerial.load (std::memory_order_acquire);

    // Several seeks between two blocks collapse into the last one. The play start moves along,
    // because stopping and latency compensation never go back beyond it.
    if (seek != seenSeekSerial)
    {
        seenSeekSerial = seek;
        position = timeToSample (seekTarget.load (std::memory_order_relaxed), sr);
        playStart = position;
        contiguous = false;

        if (playing)
            releaseNext = true;

        // The position is published before the serial, so a getPosition that sees the seek as
        // applied cannot read a position from before it.
        heardPosition.store ((double) position / sr, std::memory_order_release);
        appliedSeekSerial.store (seek, std::memory_order_release);
    }

    const auto loop = loopSerial.load (std::memory_order_acquire);

    if (loop != seenLoopSerial)
    {
        const double a = loopStartRequest.load (std::memory_order_relaxed);
        const double b = loopEndRequest.load (std::memory_order_relaxed);
        const bool on = loopingRequest.load (std::memory_order_relaxed);

        // If the serial moved while the three values were read, they may mix two requests. The old
        // loop then stays in force and the next block tries again.
        if (loopSerial.load (std::memory_order_acquire) == loop) // not torn by a newer request
        {
            seenLoopSerial = loop;
            loopStart = timeToSample (a, sr);
            loopEnd = timeToSample (b, sr);
            looping = on;
        }
    }

    recorder.takeRequests();

    const bool wantPlay = playRequested.load (std::memory_order_acquire);

    if (wantPlay != playing)
    {
        if (wantPlay)
        {
            playing = true;
            playStart = position;
        }
        else
        {
            playing = false;
            releaseNext = true;
            // The graph runs ahead of what is heard by its latency, so stopping goes back to the
            // heard place: at sample 48000 with a latency of 512, to 47488, but not before the
            // point where playing began.
            position = juce::jmax (playStart, position - latency);
        }

        contiguous = false;
    }
}

// Sends the clock for the chunk that starts at the current position, offset samples into the
// device block. It must be called before the position advances and while contiguous still
// describes this chunk.
void EditPlaybackContext::sendMidiClock (const DeviceManager::InputBlock* in, int offset, int chunk, const TempoTable& tempo) noexcept
{
    const int numOutputs = deviceManager.getNumMidiOutDevices();
    bool any = false;

    for (int i = 0; i < numOutputs; ++i)
        if (auto* out = deviceManager.getMidiOutDevice (i); out != nullptr && out->isEnabled() && out->isSendingClock())
            any = true;

    if (! any)
    {
        // Forgetting the running clock makes an output that is enabled during playback get a song
        // position and a start or continue first.
        clockRunning = false;
        return;
    }

    const double sr = positionRate;
    const double base = (in != nullptr ? in->callbackTime : juce::Time::getMillisecondCounterHiRes() * 0.001);
    const int latency = (in != nullptr ? in->outputLatencySamples : 0) + latencySamples.load (std::memory_order_relaxed);
    // Example: offset 128, an event 64 samples into the chunk and a latency of 512 give 704
    // samples, about 14.7 ms after the callback time at 48000 Hz.
    auto timeOf = [&] (std::int64_t sample) { return base + (double) (offset + (sample - position) + latency) / sr; };

    auto sendToAll = [&] (const juce::MidiMessage& m, double t)
    {
        for (int i = 0; i < numOutputs; ++i)
            if (auto* out = deviceManager.getMidiOutDevice (i); out != nullptr && out->isEnabled() && out->isSendingClock())
                out->queueMessage (m, t);
    };

    if (! playing)
    {
        if (clockRunning)
            sendToAll (juce::MidiMessage::midiStop(), timeOf (position));

        clockRunning = false;
        return;
    }

    const double q0 = tempo.toQuarterNotes ((double) position / sr);
    const double q1 = tempo.toQuarterNotes ((double) (position + chunk) / sr);

    // A start, or a jump: say where the song is, then go on from there.
    if (! clockRunning || ! contiguous)
    {
        if (clockRunning)
            sendToAll (juce::MidiMessage::midiStop(), timeOf (position));

        // The song position pointer counts sixteenths, so quarter note 2.5 gives 10. The small
        // addition stops a value just below a whole number from losing a sixteenth. Positions
        // before zero give 0 and so a start, not a continue.
        const int sixteenths = (int) std::floor (juce::jmax (0.0, q0) * 4.0 + 1.0e-6);
        sendToAll (juce::MidiMessage::songPositionPointer (sixteenths), timeOf (position));
        sendToAll (sixteenths == 0 ? juce::MidiMessage::midiStart() : juce::MidiMessage::midiContinue(), timeOf (position));
        clockRunning = true;
    }

    // 24 clocks per quarter note.
    for (double k = std::ceil (q0 * 24.0 - 1.0e-9); k < q1 * 24.0; k += 1.0)
    {
        // From quarter note 1.0 to 1.1, k takes 24, 25 and 26. A clock exactly at the end belongs
        // to the next chunk, so none is sent twice; the tiny tolerance keeps one that rounding
        // puts just after the start.
        const auto sample = timeToSample (tempo.quarterNotesToTime (k / 24.0), sr);
        sendToAll (juce::MidiMessage::midiClock(), timeOf (juce::jlimit (position, position + chunk - 1, sample)));
    }
}

// Jumping back breaks continuity: clip notes still sounding must be released, and the next pass
// must work out its start beat afresh.
void EditPlaybackContext::wrapLoop() noexcept
{
    position = loopStart;
    releaseNext = true;
    contiguous = false;
    recorder.loopWrapped (loopEnd);
}

void EditPlaybackContext::writeToOutputs (const juce::AudioBuffer<float>& out, float* const* outputs, int numChannels,
                                          int offset, int numSamples, bool addToOutput) noexcept
{
    for (int ch = 0; ch < numChannels; ++ch)
    {
        auto* dest = outputs[ch];

        if (dest == nullptr)
            continue;

        dest += offset;

        if (out.hasBeenCleared())
        {
            if (! addToOutput)
                juce::FloatVectorOperations::clear (dest, numSamples);
        }
        else if (addToOutput)
        {
            // The first output takes the graph's first channel and all further outputs take its
            // second.
            juce::FloatVectorOperations::add (dest, out.getReadPointer (juce::jmin (ch, 1)), numSamples);
        }
        else
        {
            juce::FloatVectorOperations::copy (dest, out.getReadPointer (juce::jmin (ch, 1)), numSamples);
        }
    }
}

void EditPlaybackContext::processBlock (float* const* outputs, int numChannels, int numSamples, bool addToOutput,
                                        const DeviceManager::InputBlock* input) noexcept
{
    auto* g = graph.load (std::memory_order_acquire);

    // Requests are not applied on this path, so a play or seek waits until the graph can run. With
    // addToOutput the buffer is left alone, since it holds audio from elsewhere.
    if (g == nullptr || suspended.load (std::memory_order_relaxed) || g->getSampleRate() != deviceRate.load (std::memory_order_relaxed))
    {
        if (! addToOutput)
            for (int ch = 0; ch < numChannels; ++ch)
                if (outputs[ch] != nullptr)
                    juce::FloatVectorOperations::clear (outputs[ch], numSamples);

        return;
    }

    const double sr = g->getSampleRate();
    applyRequests (sr);
    // The stretch proxies are made in the order this playhead reaches them.
    edit.engine.getAudioFileManager().getStretchProxies().notePlayhead ((double) position / sr);

    // Keep the workers looking for the next batch in step with the device
    // while playing; let them sleep once playback stops.
    if (g->getNumThreads() > 1)
    {
        if (playing)
            edit.engine.getWorkerPool().notePacedBlock ((double) numSamples / sr);
        else if (wasPacing)
            edit.engine.getWorkerPool().endPacing();

        // Remembering the last state makes endPacing run once when playback stops, not on each
        // stopped block.
        wasPacing = playing;
    }

    const auto& tempo = edit.tempoSequence.getTable();

    if (restThisBlock (*g, input))
    {
        if (! addToOutput)
            for (int ch = 0; ch < numChannels; ++ch)
                if (outputs[ch] != nullptr)
                    juce::FloatVectorOperations::clear (outputs[ch], numSamples);

        sendMidiClock (input, 0, numSamples, tempo);
        heardPosition.store ((double) position / sr, std::memory_order_release);
        audioPlaying.store (false, std::memory_order_release);
        return;
    }

    auto* currentTap = tap.load (std::memory_order_acquire);
    int done = 0;

    while (done < numSamples)
    {
        int chunk = juce::jmin (numSamples - done, g->getBlockSize());

        if (playing && looping && loopEnd > loopStart)
        {
            // A seek or a new loop can leave the position past the loop end. Without this wrap the
            // chunk length would be zero or negative and the loop over the block would not
            // advance.
            if (position >= loopEnd)
                wrapLoop();

            // With 512 samples to fill, a graph block of 256 and the loop end 100 samples away,
            // the chunks are 100, 256 and 156.
            chunk = (int) juce::jmin ((std::int64_t) chunk, loopEnd - position);
        }

        PassInfo pass;
        pass.startSample = position;
        pass.numSamples = chunk;
        pass.playing = playing;
        pass.contiguous = contiguous;
        pass.releaseClipNotes = releaseNext;
        pass.tempo = &tempo;
        // Continuing from the last end beat leaves no gap or overlap between passes. The range
        // lies half a sample early, so a time that rounds to sample 480 falls in the chunk
        // starting at 480, not in the one before.
        pass.startBeat = (contiguous && playing) ? lastEndBeat : tempo.toBeats (((double) position - 0.5) / sr);
        // The range must not run backwards, even if the tempo changed since the last end beat was
        // computed.
        pass.endBeat = juce::jmax (pass.startBeat, tempo.toBeats (((double) (position + chunk) - 0.5) / sr));
        pass.input = input;
        pass.inputOffset = done;
        // A chunk across the recording start is both recording and count-in: from 0 to 512 with
        // the start at 300, both flags are true.
        pass.recording = playing && recorder.isArmed() && position + chunk > recorder.getStartSample();
        pass.countIn = playing && recorder.isArmed() && position < recorder.getStartSample();

        if (playing && recorder.isArmed())
            recorder.recordChunk (input, done, chunk, position, latencySamples.load (std::memory_order_relaxed));

        sendMidiClock (input, done, chunk, tempo);
        g->process (pass);
        const auto& out = g->getOutput();

        if (currentTap != nullptr)
            currentTap->chunkRendered (out, chunk, position, playing);

        writeToOutputs (out, outputs, numChannels, done, chunk, addToOutput);
        noteOutputLevel (out, chunk);
        lastEndBeat = pass.endBeat;
        // Cleared before the wrap below, which may set it again for the next chunk; the other
        // order would lose that release.
        releaseNext = false;

        if (playing)
        {
            position += chunk;
            contiguous = true;

            if (looping && loopEnd > loopStart && position >= loopEnd)
                wrapLoop();
        }
        else
        {
            contiguous = false;
        }

        done += chunk;
    }

    const int latency = latencySamples.load (std::memory_order_relaxed);
    const auto heard = playing ? juce::jmax (playStart, position - latency) : position;
    heardPosition.store ((double) heard / sr, std::memory_order_release);
    audioPlaying.store (playing, std::memory_order_release);
}

// Decides whether the graph can be skipped. Playing, a pending release, another graph, a live
// change, an armed recorder, incoming MIDI or a graph that may not rest wakes it and restarts the
// quiet count. With 0.5 s required at 48000 Hz, 24000 quiet samples must pass first; the count
// then stands still, so the rest lasts until something wakes it.
bool EditPlaybackContext::restThisBlock (PlaybackGraph& g, const DeviceManager::InputBlock* input) noexcept
{
    const auto changes = liveChangeCount().load (std::memory_order_acquire);
    const bool prompted = playing || releaseNext || &g != restGraph || changes != restChanges || ! g.mayRest()
                          || recorder.isArmed() || (input != nullptr && input->numMidi > 0);
    restGraph = &g;
    restChanges = changes;

    if (prompted)
    {
        quietSamples = 0;
        resting.store (false, std::memory_order_relaxed);
        return false;
    }

    const auto quietNeeded = (std::int64_t) (juce::jmax (0.0, quietSecondsBeforeRest.load (std::memory_order_relaxed)) * g.getSampleRate());
    const bool rest = quietSamples >= quietNeeded;
    resting.store (rest, std::memory_order_relaxed);
    return rest;
}

// Counts uninterrupted quiet while stopped. One louder chunk starts the count again, so a ringing
// tail is rendered to its end before the graph rests.
void EditPlaybackContext::noteOutputLevel (const juce::AudioBuffer<float>& out, int numSamples) noexcept
{
    if (playing)
    {
        quietSamples = 0;
        return;
    }

    bool quiet = true;

    if (! out.hasBeenCleared())
        for (int ch = 0; ch < out.getNumChannels() && quiet; ++ch)
            quiet = out.getMagnitude (ch, 0, numSamples) <= 1.0e-6f; // -120 dBFS

    quietSamples = quiet ? quietSamples + numSamples : 0;
}

void EditPlaybackContext::renderManually (juce::AudioBuffer<float>& out, int startSample, int numSamples,
                                          const juce::AudioBuffer<float>* input)
{
    auto& reclaimer = edit.engine.getReclaimer();

    // Taken on the first manual render and kept until the destructor gives it back.
    if (manualSlot < 0)
        manualSlot = reclaimer.acquireSlot();

    std::array<float*, 16> channels {};
    const int numChannels = juce::jmin ((int) channels.size(), out.getNumChannels());

    for (int ch = 0; ch < numChannels; ++ch)
        channels[(size_t) ch] = out.getWritePointer (ch, startSample);

    // Registers this render with the reclaimer, so that retired graphs are kept and waiting
    // callers wait for it as they do for a device block.
    ScopedRenderPass pass (reclaimer, manualSlot);
    ScopedRealtimeScope scope;
    juce::ScopedNoDenormals noDenormals;

    DeviceManager::InputBlock in;
    std::array<const float*, 16> inputs {};

    if (input != nullptr)
    {
        in.numAudioChannels = juce::jmin ((int) inputs.size(), input->getNumChannels());

        // startSample applies to the output only; the input is read from its first sample.
        for (int ch = 0; ch < in.numAudioChannels; ++ch)
            inputs[(size_t) ch] = input->getReadPointer (ch);

        in.audio = inputs.data();
    }

    in.callbackTime = juce::Time::getMillisecondCounterHiRes() * 0.001;

    // With a device callback running, the MIDI inputs are not drained here, so the two do not take
    // events from each other.
    if (! deviceManager.isCallbackRunning())
    {
        in.numMidi = deviceManager.drainMidiInputs (manualMidi.data(), (int) manualMidi.size(), in.callbackTime,
                                                    numSamples, deviceRate.load());
        in.midi = manualMidi.data();
    }

    processBlock (channels.data(), numChannels, numSamples, false, &in);
}

//==============================================================================
juce::Array<InputDeviceInstance*> EditPlaybackContext::getAllInputs()
{
    // Makes an instance the first time a device is seen, so repeated calls add no duplicates.
    // Disabled devices get one too but are left out of the result.
    for (auto* device : deviceManager.getAllInputDevices())
    {
        if (device == nullptr || getInputFor (*device) != nullptr)
            continue;

        auto* instance = instances.add (new InputDeviceInstance (*device, *this));
        auto& slots = device->isMidi() ? midiInstances : waveInstances;

        // The instance is published only once fully constructed, for readers on the audio side. A
        // device whose index exceeds the slots still has its instance, but no slot.
        if (juce::isPositiveAndBelow (device->getIndex(), (int) slots.size()))
            slots[(size_t) device->getIndex()].store (instance, std::memory_order_release);
    }

    juce::Array<InputDeviceInstance*> result;

    for (auto* i : instances)
        if (i->getInputDevice().isEnabled())
            result.add (i);

    return result;
}

InputDeviceInstance* EditPlaybackContext::getInputFor (const InputDevice& device) const
{
    for (auto* i : instances)
        if (&i->getInputDevice() == &device)
            return i;

    return nullptr;
}

bool EditPlaybackContext::startRecording (double punchIn, std::optional<double> playFrom, bool allowNoInputs)
{
    MIVODAW_ASSERT_MESSAGE_THREAD;

    // Comes first, so that if the recorder refuses, the transport is left untouched.
    if (! recorder.start (getAllInputs(), punchIn, sampleRate, allowNoInputs))
        return false;

    // Sought before playing; the other way round, a block in between could start playing from the
    // old position.
    if (playFrom)
        requestSeekAllowingNegative (*playFrom);

    requestPlay (true);
    return true;
}
} // namespace mivodaw::audio

#include "EditPlaybackContext.h"
#include "DeviceManager.h"
#include "Edit.h"
#include "Engine.h"
#include "AudioFileUtils.h"
#include "Track.h"
#include "TransportControl.h"
#include "WaveAudioClip.h"
#include <map>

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

    manualMidi.resize (2048);
    silence.setSize (2, 1 << 16);
    silence.clear();
    compileNow();

    if (attached)
        deviceManager.addContext (this);
}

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
    cancelPendingUpdate();

    GraphBuildOptions o;
    o.sampleRate = sampleRate;
    o.blockSize = blockSize;
    o.rendering = false;
    o.numThreads = edit.engine.getEngineBehaviour().getNumberOfCPUsToUseForAudio();
    o.delayLines = &delayLines;
    o.context = this;

    auto fresh = PlaybackGraph::build (edit, o);
    latencySamples.store (fresh->getLatencySamples());

    auto* old = graph.exchange (fresh.release(), std::memory_order_acq_rel);
    ++numBuilds;

    if (old != nullptr)
        edit.engine.getReclaimer().retireObject (old);

    edit.engine.collectGarbage();
}

std::uint64_t EditPlaybackContext::getGraphSerial() const noexcept
{
    auto* g = graph.load();
    return g != nullptr ? g->getSerial() : 0;
}

void EditPlaybackContext::deviceSettingsChanged (double newRate, int newBlockSize)
{
    if (newRate <= 0.0 || newBlockSize <= 0)
        return;

    deviceRate.store (newRate);

    if (newRate == sampleRate && newBlockSize == blockSize)
        return;

    sampleRate = newRate;
    blockSize = newBlockSize;

    if (juce::MessageManager::existsAndIsCurrentThread())
        compileNow();
    else
        triggerAsyncUpdate();
}

void EditPlaybackContext::setSuspended (bool s)
{
    suspended.store (s);

    if (s)
        edit.engine.getReclaimer().waitForRunningPasses();
}

void EditPlaybackContext::requestPlay (bool shouldPlay)
{
    playRequested.store (shouldPlay, std::memory_order_release);
}

void EditPlaybackContext::requestSeek (double seconds)
{
    requestSeekAllowingNegative (juce::jmax (0.0, seconds));
}

void EditPlaybackContext::requestSeekAllowingNegative (double seconds)
{
    pendingPosition = seconds;
    seekTarget.store (pendingPosition, std::memory_order_relaxed);
    seekSerial.fetch_add (1, std::memory_order_release);
}

void EditPlaybackContext::requestLoop (TimeRange range, bool shouldLoop)
{
    loopStartRequest.store (range.getStart(), std::memory_order_relaxed);
    loopEndRequest.store (range.getEnd(), std::memory_order_relaxed);
    loopingRequest.store (shouldLoop, std::memory_order_relaxed);
    loopSerial.fetch_add (1, std::memory_order_release);
}

double EditPlaybackContext::getPosition() const noexcept
{
    if (appliedSeekSerial.load (std::memory_order_acquire) != seekSerial.load (std::memory_order_acquire))
        return pendingPosition;

    return heardPosition.load (std::memory_order_acquire);
}

bool EditPlaybackContext::PlayHead::isHeld() const noexcept
{
    return context.suspended.load() || (context.playRequested.load() && ! context.audioPlaying.load());
}

void EditPlaybackContext::setOutputTap (OutputTap* t)
{
    tap.store (t);

    if (t == nullptr)
        edit.engine.getReclaimer().waitForRunningPasses();
}

//==============================================================================
void EditPlaybackContext::applyRequests (double sr) noexcept
{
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

    if (seek != seenSeekSerial)
    {
        seenSeekSerial = seek;
        position = timeToSample (seekTarget.load (std::memory_order_relaxed), sr);
        playStart = position;
        contiguous = false;

        if (playing)
            releaseNext = true;

        heardPosition.store ((double) position / sr, std::memory_order_release);
        appliedSeekSerial.store (seek, std::memory_order_release);
    }

    const auto loop = loopSerial.load (std::memory_order_acquire);

    if (loop != seenLoopSerial)
    {
        const double a = loopStartRequest.load (std::memory_order_relaxed);
        const double b = loopEndRequest.load (std::memory_order_relaxed);
        const bool on = loopingRequest.load (std::memory_order_relaxed);

        if (loopSerial.load (std::memory_order_acquire) == loop) // not torn by a newer request
        {
            seenLoopSerial = loop;
            loopStart = timeToSample (a, sr);
            loopEnd = timeToSample (b, sr);
            looping = on;
        }
    }

    const auto record = recordSerial.load (std::memory_order_acquire);

    if (record != seenRecordSerial)
    {
        seenRecordSerial = record;
        recordArmed = recordRequested.load (std::memory_order_acquire);
        recordStart = recordStartRequest.load (std::memory_order_relaxed);
        recordPass = 0;
        recordPasses.store (recordArmed ? 1 : 0);
    }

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
            position = juce::jmax (playStart, position - latency);
        }

        contiguous = false;
    }
}

void EditPlaybackContext::recordChunk (const DeviceManager::InputBlock* in, int offset, int chunk) noexcept
{
    const std::int64_t from = juce::jmax (position, recordStart);
    const std::int64_t to = position + chunk;

    if (from >= to)
        return;

    // What the player heard when playing lagged by the graph and the device.
    const int latency = (in != nullptr ? in->recordLatencySamples : 0) + latencySamples.load (std::memory_order_relaxed);

    // MIDI: the events of this chunk, at their samples.
    if (in != nullptr)
    {
        for (int i = 0; i < in->numMidi; ++i)
        {
            const auto& e = in->midi[i];
            const std::int64_t sample = position + (e.sampleOffset - offset);

            if (e.sampleOffset < offset || e.sampleOffset >= offset + chunk || sample < recordStart)
                continue;

            auto* instance = midiInstances[(size_t) juce::jlimit (0, (int) midiInstances.size() - 1, e.device)].load (std::memory_order_acquire);

            if (instance == nullptr || ! instance->recordingNow.load (std::memory_order_relaxed))
                continue;

            const int n = instance->numRecordedMidi.load (std::memory_order_relaxed);

            if (n >= (int) instance->recordedMidi.size())
                continue;

            auto& r = instance->recordedMidi[(size_t) n];
            r.sample = sample - latency;
            std::memcpy (r.bytes, e.bytes, 3);
            r.size = e.size;
            r.pass = recordPass;
            instance->numRecordedMidi.store (n + 1, std::memory_order_release);
        }
    }

    // Audio: the inputs from the punch-in on (silence when there are none).
    const int skip = (int) (from - position);
    const int count = (int) (to - from);

    for (auto& slot : waveInstances)
    {
        auto* instance = slot.load (std::memory_order_acquire);

        if (instance == nullptr || ! instance->recordingNow.load (std::memory_order_relaxed) || instance->recorder == nullptr)
            continue;

        auto* wave = dynamic_cast<WaveInputDevice*> (&instance->getInputDevice());
        const float* channels[2] = { silence.getReadPointer (0), silence.getReadPointer (1) };

        if (wave != nullptr && in != nullptr && in->audio != nullptr)
        {
            for (int ch = 0; ch < 2; ++ch)
            {
                const int source = wave->getFirstChannel() + juce::jmin (ch, wave->getNumChannels() - 1);

                if (source < in->numAudioChannels && in->audio[source] != nullptr)
                    channels[ch] = in->audio[source] + offset + skip;
            }
        }

        if (instance->recorder->getNumSamplesRecorded() == 0)
            instance->audioRecordStart.store (from - latency, std::memory_order_relaxed);

        instance->recorder->write (channels, 2, juce::jmin (count, silence.getNumSamples()));
    }

    recordedEnd.store (to, std::memory_order_release);
}

void EditPlaybackContext::sendMidiClock (const DeviceManager::InputBlock* in, int offset, int chunk, const TempoTable& tempo) noexcept
{
    const int numOutputs = deviceManager.getNumMidiOutDevices();
    bool any = false;

    for (int i = 0; i < numOutputs; ++i)
        if (auto* out = deviceManager.getMidiOutDevice (i); out != nullptr && out->isEnabled() && out->isSendingClock())
            any = true;

    if (! any)
    {
        clockRunning = false;
        return;
    }

    const double sr = positionRate;
    const double base = (in != nullptr ? in->callbackTime : juce::Time::getMillisecondCounterHiRes() * 0.001);
    const int latency = (in != nullptr ? in->outputLatencySamples : 0) + latencySamples.load (std::memory_order_relaxed);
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

        const int sixteenths = (int) std::floor (juce::jmax (0.0, q0) * 4.0 + 1.0e-6);
        sendToAll (juce::MidiMessage::songPositionPointer (sixteenths), timeOf (position));
        sendToAll (sixteenths == 0 ? juce::MidiMessage::midiStart() : juce::MidiMessage::midiContinue(), timeOf (position));
        clockRunning = true;
    }

    // 24 clocks per quarter note.
    for (double k = std::ceil (q0 * 24.0 - 1.0e-9); k < q1 * 24.0; k += 1.0)
    {
        const auto sample = timeToSample (tempo.quarterNotesToTime (k / 24.0), sr);
        sendToAll (juce::MidiMessage::midiClock(), timeOf (juce::jlimit (position, position + chunk - 1, sample)));
    }
}

void EditPlaybackContext::processBlock (float* const* outputs, int numChannels, int numSamples, bool addToOutput,
                                        const DeviceManager::InputBlock* input) noexcept
{
    auto* g = graph.load (std::memory_order_acquire);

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

    const auto& tempo = edit.tempoSequence.getTable();
    auto* currentTap = tap.load (std::memory_order_acquire);
    int done = 0;

    while (done < numSamples)
    {
        int chunk = juce::jmin (numSamples - done, g->getBlockSize());

        if (playing && looping && loopEnd > loopStart)
        {
            if (position >= loopEnd)
            {
                position = loopStart;
                releaseNext = true;
                contiguous = false;

                if (recordArmed && recordStart < loopEnd)
                    recordPasses.store (++recordPass + 1);
            }

            chunk = (int) juce::jmin ((std::int64_t) chunk, loopEnd - position);
        }

        PassInfo pass;
        pass.startSample = position;
        pass.numSamples = chunk;
        pass.playing = playing;
        pass.contiguous = contiguous;
        pass.releaseClipNotes = releaseNext;
        pass.tempo = &tempo;
        pass.startBeat = (contiguous && playing) ? lastEndBeat : tempo.toBeats (((double) position - 0.5) / sr);
        pass.endBeat = juce::jmax (pass.startBeat, tempo.toBeats (((double) (position + chunk) - 0.5) / sr));
        pass.input = input;
        pass.inputOffset = done;
        pass.recording = playing && recordArmed && position + chunk > recordStart;
        pass.countIn = playing && recordArmed && position < recordStart;

        if (playing && recordArmed)
            recordChunk (input, done, chunk);

        sendMidiClock (input, done, chunk, tempo);
        g->process (pass);
        const auto& out = g->getOutput();

        if (currentTap != nullptr)
            currentTap->chunkRendered (out, chunk, position, playing);

        for (int ch = 0; ch < numChannels; ++ch)
        {
            auto* dest = outputs[ch];

            if (dest == nullptr)
                continue;

            dest += done;

            if (out.hasBeenCleared())
            {
                if (! addToOutput)
                    juce::FloatVectorOperations::clear (dest, chunk);
            }
            else if (addToOutput)
            {
                juce::FloatVectorOperations::add (dest, out.getReadPointer (juce::jmin (ch, 1)), chunk);
            }
            else
            {
                juce::FloatVectorOperations::copy (dest, out.getReadPointer (juce::jmin (ch, 1)), chunk);
            }
        }

        lastEndBeat = pass.endBeat;
        releaseNext = false;

        if (playing)
        {
            position += chunk;
            contiguous = true;

            if (looping && loopEnd > loopStart && position >= loopEnd)
            {
                position = loopStart;
                releaseNext = true;
                contiguous = false;

                if (recordArmed && recordStart < loopEnd)
                    recordPasses.store (++recordPass + 1);
            }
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

void EditPlaybackContext::renderManually (juce::AudioBuffer<float>& out, int startSample, int numSamples,
                                          const juce::AudioBuffer<float>* input)
{
    auto& reclaimer = edit.engine.getReclaimer();

    if (manualSlot < 0)
        manualSlot = reclaimer.acquireSlot();

    std::array<float*, 16> channels {};
    const int numChannels = juce::jmin ((int) channels.size(), out.getNumChannels());

    for (int ch = 0; ch < numChannels; ++ch)
        channels[(size_t) ch] = out.getWritePointer (ch, startSample);

    ScopedRenderPass pass (reclaimer, manualSlot);
    ScopedRealtimeScope scope;
    juce::ScopedNoDenormals noDenormals;

    DeviceManager::InputBlock in;
    std::array<const float*, 16> inputs {};

    if (input != nullptr)
    {
        in.numAudioChannels = juce::jmin ((int) inputs.size(), input->getNumChannels());

        for (int ch = 0; ch < in.numAudioChannels; ++ch)
            inputs[(size_t) ch] = input->getReadPointer (ch);

        in.audio = inputs.data();
    }

    in.callbackTime = juce::Time::getMillisecondCounterHiRes() * 0.001;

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
    for (auto* device : deviceManager.getAllInputDevices())
    {
        if (device == nullptr || getInputFor (*device) != nullptr)
            continue;

        auto* instance = instances.add (new InputDeviceInstance (*device, *this));
        auto& slots = device->isMidi() ? midiInstances : waveInstances;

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

juce::File EditPlaybackContext::getRecordingsFolder() const
{
    auto folder = edit.engine.getEngineBehaviour().getDefaultFolderForAudioRecordings();

    if (folder == juce::File())
        folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("mivodaw-recordings");

    folder.createDirectory();
    return folder;
}

bool EditPlaybackContext::startRecording (double punchIn, std::optional<double> playFrom, bool allowNoInputs)
{
    bool anyArmed = false;
    const double sr = sampleRate;

    for (auto* instance : getAllInputs())
    {
        if (! instance->isRecordingEnabled())
            continue;

        anyArmed = true;
        instance->numRecordedMidi.store (0);

        if (instance->getInputDevice().isMidi())
        {
            instance->recordedMidi.resize ((size_t) InputDeviceInstance::maxRecordedEvents);
        }
        else
        {
            // A file for the take, named after the first armed track.
            juce::String name = "recording";

            for (auto id : instance->getTargets())
                if (instance->isRecordingEnabled (id))
                    for (auto* t : getAudioTracks (edit))
                        if (t->itemID == id && t->getName().isNotEmpty())
                            name = t->getName();

            name = juce::File::createLegalFileName (name.replace (":", "_")) + "_take";
            auto file = getRecordingsFolder().getNonexistentChildFile (name, ".wav", false);
            auto part = file.getSiblingFile (file.getFileName() + ".part");
            juce::StringPairArray metadata;
            AudioFileUtils::addBWAVStartToMetadata (metadata, timeToSample (punchIn, sr));

            std::unique_ptr<juce::AudioFormatWriter> writer;

            if (auto stream = part.createOutputStream())
            {
                juce::WavAudioFormat wav;
                writer.reset (wav.createWriterFor (stream.get(), sr, 2, 24, metadata, 0));

                if (writer != nullptr)
                    stream.release();
            }

            if (writer == nullptr)
            {
                std::fprintf (stderr, "[rec] cannot write %s\n", part.getFullPathName().toRawUTF8());
                continue;
            }

            instance->recorder = std::make_unique<AudioRecorder> (edit.engine.getBackgroundIO(), writer.release(), part, file, 2, sr);
        }

        instance->recordingNow.store (true);
    }

    if (! anyArmed && ! allowNoInputs)
        return false;

    recordSampleRate = sr;
    recordLooping = edit.getTransport().isLooping();
    recordLoop = edit.getTransport().getLoopRange();
    recordedEnd.store (timeToSample (punchIn, sr));
    recordStartRequest.store (timeToSample (punchIn, sr));
    recordRequested.store (true);
    recordSerial.fetch_add (1, std::memory_order_release);

    if (playFrom)
        requestSeekAllowingNegative (*playFrom);

    requestPlay (true);
    return true;
}

void EditPlaybackContext::stopRecording (bool discard)
{
    if (! recordRequested.load())
        return;

    recordRequested.store (false);
    recordSerial.fetch_add (1, std::memory_order_release);

    // Nothing records any more once the passes running now have ended.
    for (auto* instance : instances)
        instance->recordingNow.store (false);

    edit.engine.getReclaimer().waitForRunningPasses();

    for (auto* instance : instances)
    {
        if (instance->getInputDevice().isMidi())
            finishMidiRecording (*instance, discard);
        else
            finishAudioRecording (*instance, discard);
    }
}

void EditPlaybackContext::finishMidiRecording (InputDeviceInstance& instance, bool discard)
{
    const int n = instance.numRecordedMidi.exchange (0);

    if (discard || n <= 0)
        return;

    const double sr = recordSampleRate;
    const auto& tempo = edit.tempoSequence;
    const auto end = recordedEnd.load();
    const bool looped = recordLooping && recordLoop.getLength() > 0.0;
    const TimeRange range = looped ? recordLoop : TimeRange (sampleToTime (recordStartRequest.load(), sr), sampleToTime (end, sr));

    if (range.isEmpty())
        return;

    struct Note
    {
        int channel, pitch, velocity;
        double start, end; // seconds
    };

    // The notes of each pass (held notes end with their pass).
    std::map<int, std::vector<Note>> passes;
    std::map<int, std::vector<std::pair<double, std::pair<int, int>>>> controllers; // pass -> (time, (cc, value))

    for (int i = 0; i < n; ++i)
    {
        const auto& e = instance.recordedMidi[(size_t) i];
        juce::MidiMessage m (e.bytes, (int) e.size, 0.0);
        const double t = sampleToTime (e.sample, sr);
        auto& notes = passes[e.pass];

        if (m.isNoteOn())
        {
            notes.push_back ({ m.getChannel(), m.getNoteNumber(), m.getVelocity(), t, -1.0 });
        }
        else if (m.isNoteOff())
        {
            for (auto it = notes.rbegin(); it != notes.rend(); ++it)
            {
                if (it->end < 0.0 && it->pitch == m.getNoteNumber() && it->channel == m.getChannel())
                {
                    it->end = t;
                    break;
                }
            }
        }
        else if (m.isController())
        {
            controllers[e.pass].push_back ({ t, { m.getControllerNumber(), m.getControllerValue() } });
        }
    }

    const int numPasses = passes.empty() ? 0 : passes.rbegin()->first + 1;
    const double clipStartBeat = tempo.toBeats (range.getStart());

    auto fill = [&] (juce::ValueTree seq, const std::vector<Note>& notes, const std::vector<std::pair<double, std::pair<int, int>>>& ccs)
    {
        for (auto& c : ccs)
        {
            juce::ValueTree control ("CONTROL");
            control.setProperty ("b", tempo.toBeats (c.first) - clipStartBeat, nullptr);
            control.setProperty ("type", c.second.first, nullptr);
            control.setProperty ("val", c.second.second << 7, nullptr);
            seq.addChild (control, -1, nullptr);
        }

        for (auto& note : notes)
        {
            const double noteEnd = note.end >= 0.0 ? note.end : range.getEnd();
            juce::ValueTree nt ("NOTE");
            nt.setProperty ("p", note.pitch, nullptr);
            nt.setProperty ("b", tempo.toBeats (note.start) - clipStartBeat, nullptr);
            nt.setProperty ("l", juce::jmax (0.0, tempo.toBeats (juce::jmin (noteEnd, range.getEnd())) - tempo.toBeats (note.start)), nullptr);
            nt.setProperty ("v", juce::jlimit (1, 127, note.velocity), nullptr);
            nt.setProperty ("c", 0, nullptr);
            seq.addChild (nt, -1, nullptr);
        }
    };

    auto* midiDevice = dynamic_cast<MidiInputDevice*> (&instance.getInputDevice());
    const bool merge = ! looped || midiDevice == nullptr || midiDevice->isMergingRecordings();

    for (auto id : instance.getTargets())
    {
        if (! instance.isRecordingEnabled (id))
            continue;

        for (auto* track : getAudioTracks (edit))
        {
            if (track->itemID != id)
                continue;

            auto clip = track->insertMIDIClip (juce::String ("Recording"), range);

            if (clip == nullptr)
                continue;

            std::vector<juce::ValueTree> takes;

            if (merge)
            {
                juce::ValueTree seq ("SEQUENCE");
                std::vector<Note> all;
                std::vector<std::pair<double, std::pair<int, int>>> ccs;

                for (auto& [p, notes] : passes)
                    all.insert (all.end(), notes.begin(), notes.end());

                for (auto& [p, c] : controllers)
                    ccs.insert (ccs.end(), c.begin(), c.end());

                fill (seq, all, ccs);
                takes.push_back (seq);
            }
            else
            {
                for (int p = 0; p < numPasses; ++p)
                {
                    juce::ValueTree seq ("SEQUENCE");
                    fill (seq, passes[p], controllers[p]);
                    takes.push_back (seq);
                }
            }

            clip->setTakes (takes);

            if (looped)
                clip->setLoopRangeBeats ({ 0.0, tempo.toBeats (range.getEnd()) - clipStartBeat });
        }
    }
}

void EditPlaybackContext::finishAudioRecording (InputDeviceInstance& instance, bool discard)
{
    if (instance.recorder == nullptr)
        return;

    const auto numSamples = instance.recorder->getNumSamplesRecorded();
    const auto start = instance.audioRecordStart.load();
    auto file = instance.recorder->finish();
    instance.recorder.reset();

    if (discard || numSamples <= 0 || ! file.existsAsFile())
    {
        file.deleteFile();
        return;
    }

    const double sr = recordSampleRate;
    const double startTime = juce::jmax (0.0, sampleToTime (start, sr));
    const double length = (double) numSamples / sr;

    for (auto id : instance.getTargets())
    {
        if (! instance.isRecordingEnabled (id))
            continue;

        for (auto* track : getAudioTracks (edit))
            if (track->itemID == id)
                track->insertWaveClip (file.getFileNameWithoutExtension(), file, { { startTime, startTime + length }, 0.0 });
    }
}
} // namespace mivodaw::audio

/*
 * Captures armed MIDI and audio inputs on the audio thread and turns them into clips on the
 * message thread. A start prepares each input's storage, sets the plain fields and atomics, and
 * then raises a serial number; the audio thread notices the new serial, copies the request into
 * its own state and records chunk by chunk. A stop withdraws the request, waits until no running
 * pass can touch the instances, and only then reads the buffers and closes the files. Positions
 * stay edit samples during capture and become seconds, and for MIDI beats, when the clips are
 * built.
 */
#include "TakeRecorder.h"
#include "base/RootWrites.h"
#include "base/Threads.h"
#include "AudioFileUtils.h"
#include "Edit.h"
#include "Engine.h"
#include "MidiClip.h"
#include "Track.h"
#include "TransportControl.h"
#include "WaveAudioClip.h"
#include <map>

namespace mivodaw::audio
{
TakeRecorder::TakeRecorder (Edit& e, const juce::OwnedArray<InputDeviceInstance>& i,
                            const InstanceSlots& midiSlots, const InstanceSlots& waveSlots)
    : edit (e), instances (i), midiInstances (midiSlots), waveInstances (waveSlots)
{
    // Allocated here so that the audio thread never has to. Its 65536 frames are also the most
    // recordChunk writes in one call.
    silence.setSize (2, 1 << 16);
    silence.clear();
}

//==============================================================================
juce::File TakeRecorder::getRecordingsFolder() const
{
    auto folder = edit.engine.getEngineBehaviour().getDefaultFolderForAudioRecordings();

    // With no folder set, takes go to a folder of their own under the system's temporary
    // directory.
    if (folder == juce::File())
        folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("mivodaw-recordings");

    base::makeFolderInRoot (folder); // refused: the recorder's own writer says why
    return folder;
}

bool TakeRecorder::start (const juce::Array<InputDeviceInstance*>& inputs, double punchIn, double sr, bool allowNoInputs)
{
    MIVODAW_ASSERT_MESSAGE_THREAD;

    bool anyArmed = false;

    for (auto* instance : inputs)
    {
        if (! instance->isRecordingEnabled())
            continue;

        anyArmed = true;
        instance->numRecordedMidi.store (0);

        if (instance->getInputDevice().isMidi())
        {
            // The vector gets its full size now because recordMidi fills it by index and must not
            // allocate; numRecordedMidi tells how many entries hold events.
            instance->recordedMidi.resize ((size_t) InputDeviceInstance::maxRecordedEvents);
        }
        else if (! armAudioInput (*instance, punchIn, sr))
        {
            continue;
        }

        // Set only once the buffer or the recorder is in place, since the audio thread uses
        // neither until this flag is true.
        instance->recordingNow.store (true);
    }

    // With allowNoInputs the request still goes out, so loop passes are counted and recordedEnd
    // advances although nothing is captured.
    if (! anyArmed && ! allowNoInputs)
        return false;

    sampleRate = sr;
    looping = edit.getTransport().isLooping();
    loop = edit.getTransport().getLoopRange();
    // Both begin at the punch-in, so a stop before any chunk was recorded leaves finishMidi an
    // empty range rather than the end of an earlier recording.
    recordedEnd.store (timeToSample (punchIn, sr));
    startRequest.store (timeToSample (punchIn, sr));
    requested.store (true);
    // The release pairs with the acquire load in takeRequests: an audio thread that sees the new
    // serial also sees the request and start stored above. Raising it earlier could pair a new
    // serial with an old start.
    serial.fetch_add (1, std::memory_order_release);
    noteLiveChange();
    return true;
}

// A file for the take, named after the first armed track.
bool TakeRecorder::armAudioInput (InputDeviceInstance& instance, double punchIn, double sr)
{
    juce::String name = "recording";

    for (auto id : instance.getTargets())
        if (instance.isRecordingEnabled (id))
            for (auto* t : getAudioTracks (edit))
                if (t->itemID == id && t->getName().isNotEmpty())
                    name = t->getName();

    // The colon is replaced first because createLegalFileName would simply drop it: "A: B" gives
    // "A_ B_take".
    name = juce::File::createLegalFileName (name.replace (":", "_")) + "_take";
    // Picks a file name not yet in use, so a new take never overwrites an earlier one.
    auto file = getRecordingsFolder().getNonexistentChildFile (name, ".wav", false);
    juce::StringPairArray metadata;
    AudioFileUtils::addBWAVStartToMetadata (metadata, timeToSample (punchIn, sr));
    auto recorder = std::make_unique<AudioRecorder> (edit.engine.getBackgroundIO(), file, 2, sr, metadata);

    // On failure the instance gets no recorder, and start leaves its recordingNow flag unset, so
    // the other inputs can still record.
    if (const auto& opened = recorder->getOpenResult(); opened.failed())
    {
        std::fprintf (stderr, "[rec] %s\n", opened.getErrorMessage().toRawUTF8());
        return false;
    }

    instance.recorder = std::move (recorder);
    return true;
}

void TakeRecorder::stop (bool discard)
{
    MIVODAW_ASSERT_MESSAGE_THREAD;

    if (! requested.load())
        return;

    requested.store (false);
    serial.fetch_add (1, std::memory_order_release);
    noteLiveChange();

    // Nothing records any more once the passes running now have ended.
    for (auto* instance : instances)
        instance->recordingNow.store (false);

    // What follows empties the MIDI buffers and destroys the recorders. A pass that read
    // recordingNow as true before it was cleared may still be writing to them, hence the wait.
    edit.engine.getReclaimer().waitForRunningPasses();

    for (auto* instance : instances)
    {
        if (instance->getInputDevice().isMidi())
            finishMidi (*instance, discard);
        else
            finishAudio (*instance, discard);
    }
}

//==============================================================================
void TakeRecorder::takeRequests() noexcept
{
    // One serial covers starts and stops alike. Several requests between two blocks are taken as
    // one, and the newest values win.
    const auto s = serial.load (std::memory_order_acquire);

    if (s == seenSerial)
        return;

    seenSerial = s;
    armed = requested.load (std::memory_order_acquire);
    startSample = startRequest.load (std::memory_order_relaxed);
    // pass is the zero-based index stamped on MIDI events, while passes is the count shown to
    // other threads: 1 as soon as recording is armed, 0 when it is not.
    pass = 0;
    passes.store (armed ? 1 : 0);
}

void TakeRecorder::loopWrapped (std::int64_t loopEnd) noexcept
{
    // Wraps count only when the punch-in lies before the loop end. The first wrap makes pass 1 and
    // passes 2.
    if (armed && startSample < loopEnd)
        passes.store (++pass + 1);
}

void TakeRecorder::recordChunk (const DeviceManager::InputBlock* in, int offset, int chunk,
                                std::int64_t position, int graphLatency) noexcept
{
    // Trims the chunk to the punch-in. With position 1000, chunk 512 and startSample 1200, from is
    // 1200 and to is 1512, so 200 frames are skipped and 312 written. A chunk wholly before the
    // punch-in records nothing.
    const std::int64_t from = juce::jmax (position, startSample);
    const std::int64_t to = position + chunk;

    if (from >= to)
        return;

    // What the player heard when playing lagged by the graph and the device.
    const int latency = (in != nullptr ? in->recordLatencySamples : 0) + graphLatency;

    if (in != nullptr)
        recordMidi (*in, offset, chunk, position, latency);

    // Audio: the inputs from the punch-in on (silence when there are none).
    const int skip = (int) (from - position);
    const int count = (int) (to - from);

    for (auto& slot : waveInstances)
    {
        auto* instance = slot.load (std::memory_order_acquire);

        if (instance == nullptr || ! instance->recordingNow.load (std::memory_order_relaxed) || instance->recorder == nullptr)
            continue;

        auto* wave = dynamic_cast<WaveInputDevice*> (&instance->getInputDevice());
        // Silence is the default for each channel, so a missing device or channel still writes its
        // frames and the file stays in step with the edit.
        const float* channels[2] = { silence.getReadPointer (0), silence.getReadPointer (1) };

        if (wave != nullptr && in != nullptr && in->audio != nullptr)
        {
            for (int ch = 0; ch < 2; ++ch)
            {
                // A one-channel input feeds both sides of the file, since jmin holds the index at
                // 0; a stereo input starting at channel 2 reads channels 2 and 3.
                const int source = wave->getFirstChannel() + juce::jmin (ch, wave->getNumChannels() - 1);

                if (source < in->numAudioChannels && in->audio[source] != nullptr)
                    channels[ch] = in->audio[source] + offset + skip;
            }
        }

        // Noted while the file is still empty, as the edit position of its first frame. A punch-in
        // at 96000 with a latency of 600 gives 95400.
        if (instance->recorder->getNumSamplesRecorded() == 0)
            instance->audioRecordStart.store (from - latency, std::memory_order_relaxed);

        instance->recorder->write (channels, 2, juce::jmin (count, silence.getNumSamples()));
    }

    recordedEnd.store (to, std::memory_order_release);
}

// MIDI: the events of this chunk, at their samples.
void TakeRecorder::recordMidi (const DeviceManager::InputBlock& in, int offset, int chunk, std::int64_t position, int latency) noexcept
{
    for (int i = 0; i < in.numMidi; ++i)
    {
        const auto& e = in.midi[i];
        // Event offsets count from the start of the device block, not the chunk: with offset 256
        // and position 10000, an event at 300 lands on sample 10044. The punch-in test uses this
        // time, before latency is taken off.
        const std::int64_t sample = position + (e.sampleOffset - offset);

        if (e.sampleOffset < offset || e.sampleOffset >= offset + chunk || sample < startSample)
            continue;

        auto* instance = midiInstances[(size_t) juce::jlimit (0, (int) midiInstances.size() - 1, e.device)].load (std::memory_order_acquire);

        if (instance == nullptr || ! instance->recordingNow.load (std::memory_order_relaxed))
            continue;

        const int n = instance->numRecordedMidi.load (std::memory_order_relaxed);

        // A full buffer drops further events, as growing it here would allocate on the audio
        // thread.
        if (n >= (int) instance->recordedMidi.size())
            continue;

        auto& r = instance->recordedMidi[(size_t) n];
        r.sample = sample - latency;
        std::memcpy (r.bytes, e.bytes, 3);
        r.size = e.size;
        r.pass = pass;
        // Stored after the entry is filled, so a thread that reads the new count also finds the
        // complete event.
        instance->numRecordedMidi.store (n + 1, std::memory_order_release);
    }
}

//==============================================================================
namespace
{
struct RecordedNote
{
    int channel, pitch, velocity;
    double start, end; // seconds; end < 0 while held
};

struct RecordedController
{
    double time;
    int number, value;
};

// What one loop pass (or the whole recording) played.
struct RecordedPass
{
    std::vector<RecordedNote> notes;
    std::vector<RecordedController> controllers;
};

// Pairs note-ons with note-offs separately for each pass. A note held across the loop end has its
// note-off in the next pass, finds no partner there, and so keeps its end of -1 for takeOf to
// close.
std::map<int, RecordedPass> passesOf (const InputDeviceInstance& instance, int numEvents, double sampleRate)
{
    std::map<int, RecordedPass> passes;

    for (int i = 0; i < numEvents; ++i)
    {
        const auto& e = instance.recordedMidi[(size_t) i];
        juce::MidiMessage m (e.bytes, (int) e.size, 0.0);
        const double t = sampleToTime (e.sample, sampleRate);
        auto& p = passes[e.pass];

        if (m.isNoteOn())
        {
            p.notes.push_back ({ m.getChannel(), m.getNoteNumber(), m.getVelocity(), t, -1.0 });
        }
        else if (m.isNoteOff())
        {
            // Searches backwards, so a note-off ends the latest held note of that pitch and
            // channel. JUCE also reports a note-on with velocity 0 as a note-off.
            for (auto it = p.notes.rbegin(); it != p.notes.rend(); ++it)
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
            p.controllers.push_back ({ t, m.getControllerNumber(), m.getControllerValue() });
        }
    }

    return passes;
}

// The take of a pass in clip beats: its controllers, then its notes (a note
// still held ends with the recorded range).
juce::ValueTree takeOf (const RecordedPass& p, const TempoSequence& tempo, TimeRange range, int midiChannel)
{
    const double clipStartBeat = tempo.toBeats (range.getStart());
    auto seq = makeMidiSequenceState (midiChannel);

    // Controller values are shifted up by seven bits, so 64 is stored as 8192 and 127 as 16256.
    // Controllers have no length.
    for (const auto& c : p.controllers)
        appendMidiItem (seq, { true, c.number, tempo.toBeats (c.time) - clipStartBeat, 0.0, c.value << 7 });

    for (const auto& note : p.notes)
    {
        const double noteEnd = juce::jmin (note.end >= 0.0 ? note.end : range.getEnd(), range.getEnd());
        appendMidiItem (seq, { false, note.pitch, tempo.toBeats (note.start) - clipStartBeat,
                               tempo.toBeats (noteEnd) - tempo.toBeats (note.start), note.velocity });
    }

    return seq;
}
} // namespace

void TakeRecorder::finishMidi (InputDeviceInstance& instance, bool discard)
{
    const int n = instance.numRecordedMidi.exchange (0);

    if (discard || n <= 0)
        return;

    const auto& tempo = edit.tempoSequence;
    const auto end = recordedEnd.load();
    const bool looped = looping && loop.getLength() > 0.0;
    // A looped recording takes the whole loop as its clip, wherever the punch-in was; otherwise
    // the clip runs from the punch-in to the last recorded sample.
    const TimeRange range = looped ? loop : TimeRange (sampleToTime (startRequest.load(), sampleRate), sampleToTime (end, sampleRate));

    if (range.isEmpty())
        return;

    auto recorded = passesOf (instance, n, sampleRate);
    // The map is ordered, so its last key is the highest pass with events. Events in passes 0 and
    // 2 give three takes, the middle one empty, which keeps take numbers equal to pass numbers.
    const int numPasses = recorded.empty() ? 0 : recorded.rbegin()->first + 1;
    auto* midiDevice = dynamic_cast<MidiInputDevice*> (&instance.getInputDevice());
    const bool merge = ! looped || midiDevice == nullptr || midiDevice->isMergingRecordings();

    // Merged: every pass in one take, the notes of all passes first.
    RecordedPass all;

    // Event times are edit positions, which jump back at each wrap, so the passes overlay one
    // another within the loop.
    if (merge)
    {
        for (auto& [p, r] : recorded)
            all.notes.insert (all.notes.end(), r.notes.begin(), r.notes.end());

        for (auto& [p, r] : recorded)
            all.controllers.insert (all.controllers.end(), r.controllers.begin(), r.controllers.end());
    }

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

            const int channel = clip->getSequence().getMidiChannel();
            std::vector<juce::ValueTree> takes;

            if (merge)
                takes.push_back (takeOf (all, tempo, range, channel));
            else
                for (int p = 0; p < numPasses; ++p)
                    takes.push_back (takeOf (recorded[p], tempo, range, channel));

            clip->setTakes (takes);

            if (looped)
                clip->setLoopRangeBeats ({ 0.0, tempo.toBeats (range.getEnd()) - tempo.toBeats (range.getStart()) });
        }
    }
}

void TakeRecorder::finishAudio (InputDeviceInstance& instance, bool discard)
{
    if (instance.recorder == nullptr)
        return;

    // Read before the recorder is finished and destroyed, because the clip's length comes from
    // this count.
    const auto numSamples = instance.recorder->getNumSamplesRecorded();
    const auto start = instance.audioRecordStart.load();
    auto file = instance.recorder->finish();
    instance.recorder.reset();

    if (discard || numSamples <= 0 || ! file.existsAsFile())
    {
        file.deleteFile();
        return;
    }

    const double startTime = juce::jmax (0.0, sampleToTime (start, sampleRate));
    // 96000 samples at 48000 Hz make a clip of 2 seconds.
    const double length = (double) numSamples / sampleRate;

    // Every armed target track gets its own clip, all of them playing the same file.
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

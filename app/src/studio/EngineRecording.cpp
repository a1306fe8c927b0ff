// The engine link's recording side: arming the engine's inputs at a lane's
// engine track, recording and stopping the transport, and reading what the
// engine put on the track back as plain captured clips.
#include "studio/EngineLink.h"
#include "base/Threads.h"

namespace mivodaw::studio
{
namespace
{
// The track at a position in the edit's audio track list. A missing edit and an index below zero
// or past the end both give null, so callers test one pointer for both cases.
audio::AudioTrack* audioTrackAt (audio::Edit* edit, int index)
{
    if (edit == nullptr)
        return nullptr;
    const auto tracks = audio::getAudioTracks (*edit);
    return juce::isPositiveAndBelow (index, tracks.size()) ? tracks[index] : nullptr;
}

// Start and length stay in the beats the list itself uses; nothing is shifted to the clip's place
// on the timeline. An empty list gives an empty pass, not a missing one.
std::vector<CapturedNote> notesOf (const audio::MidiList& list)
{
    std::vector<CapturedNote> notes;
    for (const auto& n : list.getNotes())
        notes.push_back ({ n.getStartBeat(), n.getLengthBeats(), n.getNoteNumber(), n.getVelocity() });
    return notes;
}
} // namespace

// The plain overload runs first because it rescans the device list; the merge flag is then set on
// the inputs listed after that. With merging off, the passes of a loop recording can come back as
// separate takes, which capturedMidiClips reads one by one.
int EngineLink::enableMidiInputs (bool keepPassesApart)
{
    MIVODAW_ASSERT_MESSAGE_THREAD;
    const int count = enableMidiInputs();
    if (engine != nullptr)
        for (auto* in : engine->getDeviceManager().getMidiInDevices())
            in->setMergeRecordings (! keepPassesApart);
    return count;
}

// Enables and monitors the listed MIDI inputs. The result is the length of the list read after the
// rescan call, not a count of inputs that opened successfully.
int EngineLink::enableMidiInputs()
{
    MIVODAW_ASSERT_MESSAGE_THREAD;
    if (engine == nullptr)
        return 0;
    auto& devices = engine->getDeviceManager();
    devices.rescanMidiDeviceList();
    const auto inputs = devices.getMidiInDevices();
    for (auto* in : inputs)
    {
        in->setEnabled (true);
        in->setMonitorMode (audio::InputDevice::MonitorMode::on);
    }
    return inputs.size();
}

// Counts only the devices actually returned, so the result can be lower than waveInputCount(),
// which passes on the engine's own number.
int EngineLink::enableWaveInputs()
{
    MIVODAW_ASSERT_MESSAGE_THREAD;
    if (engine == nullptr)
        return 0;
    auto& devices = engine->getDeviceManager();
    int count = 0;
    for (int i = 0; i < devices.getNumWaveInDevices(); ++i)
        if (auto* in = devices.getWaveInDevice (i))
        {
            in->setEnabled (true);
            in->setMonitorMode (audio::InputDevice::MonitorMode::on);
            ++count;
        }
    return count;
}

int EngineLink::waveInputCount() const { return engine != nullptr ? engine->getDeviceManager().getNumWaveInDevices() : 0; }

int EngineLink::armInputsAt (int audioTrack, bool wave)
{
    MIVODAW_ASSERT_MESSAGE_THREAD;
    return targetInputsAt (audioTrack, wave, true);
}

// Targets without arming. Passing false skips the record enable; it does not switch recording off
// for an input armed earlier.
int EngineLink::routeMidiInputsTo (int audioTrack)
{
    MIVODAW_ASSERT_MESSAGE_THREAD;
    return targetInputsAt (audioTrack, false, false);
}

// Every input instance of the kind (wave, else MIDI) targeted at the track,
// and armed there when asked; an input refusing the target is not counted.
int EngineLink::targetInputsAt (int audioTrack, bool wave, bool arm)
{
    auto* track = audioTrackAt (edit.get(), audioTrack);
    if (track == nullptr)
        return 0;
    // The input instances belong to the playback context, so it has to exist before
    // getAllInputDevices() is walked; without it the loop could find nothing to target.
    edit->getTransport().ensureContextAllocated (false);
    int count = 0;
    for (auto* in : edit->getAllInputDevices())
    {
        const auto type = in->getInputDevice().getDeviceType();
        const bool wanted = wave ? type == audio::InputDevice::waveDevice
                                 : (type == audio::InputDevice::physicalMidiDevice || type == audio::InputDevice::virtualMidiDevice);
        // The kind is tested first, so an input of the other kind is never moved to this track. A
        // refused target skips the arming as well as the count.
        if (! wanted || ! in->setTarget (track->itemID, true, &edit->getUndoManager(), 0).wasOk())
            continue;
        if (arm)
            in->setRecordingEnabled (track->itemID, true);
        ++count;
    }
    return count;
}

int EngineLink::audioTrackCount() const
{
    return edit != nullptr ? audio::getAudioTracks (*edit).size() : 0;
}

// Clips of every kind are counted, matching the unfiltered list that `fromClip` indexes in the two
// capture readers: with a count of 3, passing 3 skips the first three clips, whatever their kind.
int EngineLink::clipCountAt (int audioTrack) const
{
    auto* track = audioTrackAt (edit.get(), audioTrack);
    return track != nullptr ? track->getNumClips() : 0;
}

// The position is set before recording starts, so a refused start still leaves the playhead moved.
// The play-state callback fires only on success.
bool EngineLink::startRecordingAt (double seconds)
{
    MIVODAW_ASSERT_MESSAGE_THREAD;
    if (edit == nullptr)
        return false;
    auto& transport = edit->getTransport();
    transport.setPosition (seconds);
    // The second argument allows recording with no input armed, so true means that the transport
    // started, not that an input is being captured.
    const bool started = transport.record (false, true);
    if (started && onPlayStateChanged)
        onPlayStateChanged (true);
    return started;
}

bool EngineLink::isRecording() const
{
    return edit != nullptr && edit->getTransport().isRecording();
}

void EngineLink::stopRecording()
{
    MIVODAW_ASSERT_MESSAGE_THREAD;
    if (edit == nullptr)
        return;
    // The first argument keeps the recorded material instead of discarding it; the capture readers
    // depend on that.
    edit->getTransport().stop (false, false, true);
    if (onPlayStateChanged)
        onPlayStateChanged (false);
}

// Reads the MIDI clips from index `fromClip` on. A negative index counts as 0 and one past the end
// gives an empty result.
std::vector<CapturedMidiClip> EngineLink::capturedMidiClips (int audioTrack, int fromClip) const
{
    std::vector<CapturedMidiClip> captured;
    auto* track = audioTrackAt (edit.get(), audioTrack);
    if (track == nullptr)
        return captured;
    const auto clips = track->getClips();
    for (int i = juce::jmax (0, fromClip); i < clips.size(); ++i)
    {
        // Other clip kinds are passed over but still use up an index, so the result's positions
        // are not clip indexes.
        auto* midi = dynamic_cast<audio::MidiClip*> (clips[i]);
        if (midi == nullptr)
            continue;
        CapturedMidiClip c;
        // The clip's start is a time and is converted through the tempo sequence: at a steady 120
        // BPM in 4/4, a start at 2 s becomes beat 4.
        c.startEngineBeats = edit->tempoSequence.toBeats (midi->getPosition().getStart());
        // Each pass of a loop recording is a take of its own; otherwise the
        // clip's sequence is the one pass.
        if (const int takes = midi->getNumTakes (false); takes >= 2)
            for (int t = 0; t < takes; ++t)
                c.passes.push_back (notesOf (midi->getTakeSequence (t)));
        else
            c.passes.push_back (notesOf (midi->getSequence()));
        captured.push_back (std::move (c));
    }
    return captured;
}

// One entry per wave clip, with the same `fromClip` rules as the MIDI reader. Takes are not split
// here, and both ends go through secondsToBeats rather than directly through the tempo sequence.
std::vector<CapturedAudioClip> EngineLink::capturedAudioClips (int audioTrack, int fromClip) const
{
    std::vector<CapturedAudioClip> captured;
    auto* track = audioTrackAt (edit.get(), audioTrack);
    if (track == nullptr)
        return captured;
    const auto clips = track->getClips();
    for (int i = juce::jmax (0, fromClip); i < clips.size(); ++i)
        if (auto* wave = dynamic_cast<audio::WaveAudioClip*> (clips[i]))
        {
            const auto position = wave->getPosition();
            captured.push_back ({ wave->getOriginalFile(), secondsToBeats (position.getStart()), secondsToBeats (position.getEnd()) });
        }
    return captured;
}
} // namespace mivodaw::studio

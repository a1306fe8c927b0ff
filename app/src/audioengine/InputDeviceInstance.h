#pragma once
// An input device as one playing edit uses it: which tracks it feeds and
// where it records. Message thread, except where noted.
//
//   for (auto* in : edit.getAllInputDevices())
//       if (in->getInputDevice().isMidi())
//           if (in->setTarget (track->itemID, true, &edit.getUndoManager(), 0).wasOk())
//               in->setRecordingEnabled (track->itemID, true);
//   edit.getTransport().record (false);
//   ...
//   edit.getTransport().stop (false, false);   // the new clips are on the track now
//
// A target track hears the input live when the device's monitor mode is "on",
// or "automatic" and the instance records into that track. MIDI reaches the
// track's plug-ins in the block it arrives in; audio is added to the track's
// signal where clips play.
#include "InputDevices.h"
#include "EngineTypes.h"
#include <juce_data_structures/juce_data_structures.h>

namespace mivodaw::audio
{
class InputDeviceInstance
{
public:
    InputDeviceInstance (InputDevice&, EditPlaybackContext&);
    ~InputDeviceInstance();

    InputDevice& owner;
    EditPlaybackContext& context;
    InputDevice& getInputDevice() const noexcept { return owner; }

    // Routes the input to a track (with moveToTrack, it leaves its other
    // tracks). Refused while the instance is recording. index: the target's
    // place among the instance's targets.
    juce::Result setTarget (EditItemID trackID, bool moveToTrack, juce::UndoManager*, int index = 0);
    juce::Result removeTarget (EditItemID trackID);
    juce::Array<EditItemID> getTargets() const;

    // Arms (or disarms) recording into a target track.
    void setRecordingEnabled (EditItemID trackID, bool);
    bool isRecordingEnabled (EditItemID trackID) const;
    bool isRecordingEnabled() const; // into any target

    // Whether a recording is running for this instance (any thread).
    bool isRecording() const noexcept;

    // Whether a target track hears the input live.
    bool isLivePlayEnabled (EditItemID trackID) const;

    //==============================================================================
    // The recording (engine internal).
    struct RecordedEvent
    {
        std::int64_t sample = 0;
        juce::uint8 bytes[3] {};
        juce::uint8 size = 0;
        int pass = 0;
    };

    static constexpr int maxRecordedEvents = 1 << 16;
    std::vector<RecordedEvent> recordedMidi; // sized before recording starts; the audio thread fills it
    std::atomic<int> numRecordedMidi { 0 };
    std::unique_ptr<AudioRecorder> recorder;
    std::atomic<bool> recordingNow { false };
    std::atomic<std::int64_t> audioRecordStart { 0 };

private:
    struct Target
    {
        EditItemID trackID = 0;
        bool recordEnabled = false;
    };

    juce::Array<Target> targets;

    JUCE_DECLARE_NON_COPYABLE (InputDeviceInstance)
};
} // namespace mivodaw::audio

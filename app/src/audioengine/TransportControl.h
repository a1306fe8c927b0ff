#pragma once
// Play, stop, position and looping of an edit. Message thread.
//
// A new edit stands stopped at 0. Seeking never starts or stops play. The
// playback context (what the device renders) is created by
// ensureContextAllocated, and implicitly by play, live MIDI and guide notes.
#include "EngineTypes.h"
#include <memory>

namespace mivodaw::audio
{
class TransportControl
{
public:
    explicit TransportControl (Edit&);
    ~TransportControl();

    Edit& edit;

    // Creates the playback context (and compiles the graph) when there is
    // none, or anew when alwaysReallocate is true.
    void ensureContextAllocated (bool alwaysReallocate = false);
    void freePlaybackContext();
    EditPlaybackContext* getCurrentPlaybackContext() const noexcept { return context.get(); }

    // Whether new contexts are rendered by the device callback (the default)
    // or only by EditPlaybackContext::renderManually (tests, tools).
    void setContextAttachedToDevice (bool shouldAttach) noexcept { attachToDevice = shouldAttach; }

    void play (bool justSendMMCIfEnabled);
    // Stops play; a running recording ends and its clips are on their tracks
    // when this returns (unless discarded).
    void stop (bool discardRecordings, bool clearDevices, bool canSendMMCStop = true);
    bool isPlaying() const noexcept { return playing; }

    // Records from the current position into the tracks the armed inputs
    // target (InputDeviceInstance.h), after the edit's count-in (or at once,
    // punching in, when the transport already plays). False (and nothing
    // starts) when no input is armed, unless that is allowed.
    bool record (bool justSendMMCIfEnabled, bool allowRecordingIfNoInputsArmed = false);
    bool isRecording() const noexcept;

    void setPosition (double seconds);
    double getPosition() const noexcept;

    void setLoopRange (TimeRange);
    TimeRange getLoopRange() const noexcept { return loopRange; }
    void setLooping (bool);
    bool isLooping() const noexcept { return looping; }

private:
    std::unique_ptr<EditPlaybackContext> context;
    bool attachToDevice = true;
    bool playing = false, looping = false;
    double position = 0.0;
    TimeRange loopRange;

    JUCE_DECLARE_NON_COPYABLE (TransportControl)
};
} // namespace mivodaw::audio

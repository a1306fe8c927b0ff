/*
 * Keeps the list of tracks that one input device feeds in one edit, with an arm flag for each.
 * Changes to targets or arming mark the edit's graph dirty, so that playback is rebuilt with the
 * new routing. Targets stay fixed while recordingNow is set, but the arm flags can still change.
 * Whether a track hears the input live is worked out from the device's enabled flag and monitor
 * mode together with this list.
 */
#include "InputDeviceInstance.h"
#include "base/Threads.h"
#include "Edit.h"
#include "EditPlaybackContext.h"

namespace mivodaw::audio
{
InputDeviceInstance::InputDeviceInstance (InputDevice& d, EditPlaybackContext& c) : owner (d), context (c) {}
InputDeviceInstance::~InputDeviceInstance() = default;

// Adding a track that is already a target keeps its place and its arm flag, and index is then
// ignored. The undo manager is unused, so routing changes are not undoable.
juce::Result InputDeviceInstance::setTarget (EditItemID trackID, bool moveToTrack, juce::UndoManager*, int index)
{
    MIVODAW_ASSERT_MESSAGE_THREAD;

    if (isRecording())
        return juce::Result::fail ("cannot change the target of an input while it records");

    if (trackID == 0)
        return juce::Result::fail ("no track");

    bool found = false;

    for (auto& t : targets)
        found = found || t.trackID == trackID;

    if (moveToTrack)
    {
        // Walking backwards keeps the remaining indices valid while entries are removed. The
        // requested track is spared so that it stays armed if it was.
        for (int i = targets.size(); --i >= 0;)
            if (targets.getReference (i).trackID != trackID)
                targets.remove (i);
    }

    // A new target starts disarmed. The index is clamped to the list as it is now: with two
    // targets, 5 becomes 2 and appends.
    if (! found)
        targets.insert (juce::jlimit (0, targets.size(), index), { trackID, false });

    context.edit.markGraphDirty();
    return juce::Result::ok();
}

juce::Result InputDeviceInstance::removeTarget (EditItemID trackID)
{
    MIVODAW_ASSERT_MESSAGE_THREAD;

    if (isRecording())
        return juce::Result::fail ("cannot change the target of an input while it records");

    for (int i = targets.size(); --i >= 0;)
        if (targets.getReference (i).trackID == trackID)
            targets.remove (i);

    context.edit.markGraphDirty();
    return juce::Result::ok();
}

juce::Array<EditItemID> InputDeviceInstance::getTargets() const
{
    MIVODAW_ASSERT_MESSAGE_THREAD;

    juce::Array<EditItemID> result;

    for (auto& t : targets)
        result.add (t.trackID);

    return result;
}

// A track that is not a target is ignored; it has to be added with setTarget() before it can be
// armed.
void InputDeviceInstance::setRecordingEnabled (EditItemID trackID, bool shouldRecord)
{
    MIVODAW_ASSERT_MESSAGE_THREAD;

    for (auto& t : targets)
        if (t.trackID == trackID)
            t.recordEnabled = shouldRecord;

    context.edit.markGraphDirty();
}

bool InputDeviceInstance::isRecordingEnabled (EditItemID trackID) const
{
    for (auto& t : targets)
        if (t.trackID == trackID)
            return t.recordEnabled;

    return false;
}

bool InputDeviceInstance::isRecordingEnabled() const
{
    for (auto& t : targets)
        if (t.recordEnabled)
            return true;

    return false;
}

bool InputDeviceInstance::isRecording() const noexcept
{
    return recordingNow.load();
}

// A disabled device is never heard, whatever its mode. In automatic mode arming alone is enough;
// no recording has to be running.
bool InputDeviceInstance::isLivePlayEnabled (EditItemID trackID) const
{
    if (! owner.isEnabled())
        return false;

    switch (owner.getMonitorMode())
    {
        case InputDevice::MonitorMode::on:        return getTargets().contains (trackID);
        case InputDevice::MonitorMode::automatic: return isRecordingEnabled (trackID);
        case InputDevice::MonitorMode::off:
        default:                                  return false;
    }
}
} // namespace mivodaw::audio

#pragma once
// The room log: the master tap keeps the last minute of whatever played;
// one command asks it to write that minute as songs/takes/<song>_room.wav
// (then "(2)", "(3)", ... beside it), checks every 250 ms for at most five
// seconds whether the tap's writer has finished, and says where the file is.
// Message thread; the tap writes on its own thread.
#include <juce_core/juce_core.h>
#include <functional>

namespace mivodaw::live
{
// What the room log needs of the master tap (the window binds the engine's
// tap; tests a fake).
struct RoomTap
{
    virtual ~RoomTap() = default;
    virtual double sampleRate() = 0;
    virtual juce::int64 roomValid() = 0; // interleaved stereo samples held
    // Sets the file and the length, the state to 1 (writing) and wakes the writer.
    virtual void requestDump (const juce::File&, double seconds) = 0;
    virtual int dumpStatus() = 0; // 0 idle, 1 writing, 2 written, 3 failed
};

class RoomLog
{
public:
    static constexpr int retryMs = 250;
    static constexpr int lastAttempt = 20;

    std::function<RoomTap*()> findTap;                            // null without an edit or a tap
    std::function<void (int ms, std::function<void()>)> later;    // dropped once the window has gone
    std::function<void (const juce::String&)> status;             // the status line
    std::function<juce::String()> songName;
    juce::File root;

    // "record.roomlog" and the typing menu's item.
    void save();
    // One check of a save under way (attempt 0 right after the request).
    void poll (const juce::File& target, int attempt);

private:
    void say (const juce::String&) const;
};
} // namespace mivodaw::live

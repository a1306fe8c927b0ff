#pragma once
// A block's MIDI for the program's instruments: short messages with their time
// in the block, kept in a list whose room is reserved before playback, ordered
// stably by sample offset without allocating.
#include <juce_audio_basics/juce_audio_basics.h>
#include <cstdint>
#include <vector>

namespace mivodaw::plugins
{
struct TimedEvent
{
    double seconds = 0.0;    // time from the block start, as the engine stamps it
    int sampleOffset = 0;    // set by TimedEventList::assignOffsets
    std::uint8_t bytes[3] {}; // status, data 1, data 2
    std::uint8_t size = 0;

    int status() const noexcept { return bytes[0] & 0xf0; }
    int data1() const noexcept { return bytes[1]; }
    int data2() const noexcept { return bytes[2]; }
    bool isNoteOn() const noexcept { return status() == 0x90 && data2() > 0; }
    bool isNoteOff() const noexcept { return status() == 0x80 || (status() == 0x90 && data2() == 0); }
    bool isController() const noexcept { return status() == 0xb0; }
    bool isPitchWheel() const noexcept { return status() == 0xe0; }
    bool isChannelPressure() const noexcept { return status() == 0xd0; }
    bool isAftertouch() const noexcept { return status() == 0xa0; }
    int pitchWheelValue() const noexcept { return data1() | (data2() << 7); }
};

// Rounds seconds x rate to the nearest sample (halves away from zero) and
// clamps it to 0..maxOffset.
int sampleOffsetFor (double seconds, double sampleRate, int maxOffset) noexcept;

// The velocity of a note-on: 7-bit / 127, or with a pending 14-bit low part
// (vel7 x 128 + lsb) / 16383.
float plainVelocity (int velocity7) noexcept;
float fineVelocity (int velocity7, int lsb) noexcept;

class TimedEventList
{
public:
    // Off the audio thread.
    void reserve (int capacity);
    int capacity() const noexcept { return static_cast<int> (events.capacity()); }

    // Audio thread.
    void clear() noexcept { events.clear(); }

    // Adds one message; system-exclusive and meta messages are ignored. When
    // the reserved room is used up the message is dropped and counted, never
    // allocated for.
    void add (const juce::MidiMessage& message, double secondsFromBlockStart) noexcept;
    void addBytes (const std::uint8_t* data, int size, double secondsFromBlockStart) noexcept;

    // Sets every event's offset (sampleAccurate false puts all at 0), then
    // (when sortByOffset) orders the list by offset keeping the arrival order
    // of equal offsets.
    void assignOffsets (double sampleRate, int maxOffset, bool sampleAccurate, bool sortByOffset = true) noexcept;

    int size() const noexcept { return static_cast<int> (events.size()); }
    const TimedEvent& operator[] (int i) const noexcept { return events[static_cast<size_t> (i)]; }
    const TimedEvent* begin() const noexcept { return events.data(); }
    const TimedEvent* end() const noexcept { return events.data() + events.size(); }

    // Messages dropped because the list was full, since construction.
    std::int64_t droppedCount() const noexcept { return dropped; }

private:
    std::vector<TimedEvent> events;
    std::int64_t dropped = 0;
};
} // namespace mivodaw::plugins

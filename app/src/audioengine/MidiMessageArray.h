#pragma once
// The MIDI of one block, as plug-ins receive it: messages time-stamped in
// seconds from the start of the block, in time order. The array's capacity is
// reserved when the playback graph is built, so adding to it never allocates;
// when it is full it refuses new messages, keeping some room that only
// note-offs may use, so a note-off is never dropped.
#include <juce_audio_basics/juce_audio_basics.h>
#include <cstdint>
#include <vector>

namespace mivodaw::audio
{
class MidiMessageArray
{
public:
    using MPESourceID = std::uint64_t;

    struct MidiMessageWithSource : public juce::MidiMessage
    {
        MidiMessageWithSource() = default;
        MidiMessageWithSource (const juce::MidiMessage& m, MPESourceID s) : juce::MidiMessage (m), mpeSourceID (s) {}

        MPESourceID mpeSourceID = 0;
        std::uint32_t order = 0; // insertion order, keeps equal time stamps stable
    };

    static constexpr int noteOffReserve = 2048;

    MidiMessageArray() = default;

    // When a graph is built (message thread, or an offline render's thread):
    // makes room for this many messages (plus the note-off reserve).
    void reserve (int numMessages);
    int getCapacity() const noexcept { return (int) events.capacity(); }

    // Real-time safe from here on.
    void clear() noexcept { events.clear(); nextOrder = 0; }
    bool isEmpty() const noexcept { return events.empty(); }
    int size() const noexcept { return (int) events.size(); }

    const MidiMessageWithSource& operator[] (int index) const noexcept { return events[(size_t) index]; }
    MidiMessageWithSource& operator[] (int index) noexcept { return events[(size_t) index]; }

    auto begin() noexcept { return events.begin(); }
    auto end() noexcept { return events.end(); }
    auto begin() const noexcept { return events.begin(); }
    auto end() const noexcept { return events.end(); }

    // Adds a message at the given time in seconds from the block start.
    // Returns false when there is no room.
    bool addMidiMessage (const juce::MidiMessage& message, double timeStampSeconds, MPESourceID source = 0) noexcept;

    // Sorts by time stamp, keeping insertion order for equal stamps.
    void sortByTimestamp() noexcept;

    int getNumDropped() const noexcept { return numDropped; }

private:
    std::vector<MidiMessageWithSource> events;
    std::uint32_t nextOrder = 0;
    int numDropped = 0;
};
} // namespace mivodaw::audio

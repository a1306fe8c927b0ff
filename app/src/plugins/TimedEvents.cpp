/*
 * Collects a block's short MIDI messages in reserved storage, then turns their times into sample
 * offsets and sorts by them. Room has to be reserved before messages are added, and offsets mean
 * nothing until assignOffsets has run.
 */
#include "TimedEvents.h"
#include <cmath>

namespace mivodaw::plugins
{
int sampleOffsetFor (double seconds, double sampleRate, int maxOffset) noexcept
{
    const double v = std::round (seconds * sampleRate); // std::round rounds halves away from zero
    // Written as a negated test so that NaN also lands on 0.
    if (! (v > 0.0))
        return 0;
    // Compared as doubles before the cast, because converting a double too large for an int is
    // undefined.
    if (v >= static_cast<double> (maxOffset))
        return juce::jmax (0, maxOffset);
    return static_cast<int> (v);
}

float plainVelocity (int velocity7) noexcept { return static_cast<float> (velocity7) / 127.0f; }

float fineVelocity (int velocity7, int lsb) noexcept
{
    // Velocity 100 with low part 64 gives 12864 / 16383, about 0.785; 127 with 127 gives exactly
    // 1.
    return static_cast<float> ((velocity7 << 7) | (lsb & 0x7f)) / 16383.0f;
}

void TimedEventList::reserve (int n) { events.reserve (static_cast<size_t> (juce::jmax (1, n))); }

void TimedEventList::add (const juce::MidiMessage& m, double seconds) noexcept
{
    addBytes (m.getRawData(), m.getRawDataSize(), seconds);
}

void TimedEventList::addBytes (const std::uint8_t* data, int size, double seconds) noexcept
{
    if (data == nullptr || size < 1 || size > 3 || data[0] < 0x80 || data[0] >= 0xf0)
        return;
    // Keeps push_back below within the reserved capacity, so it cannot reallocate.
    if (events.size() >= events.capacity())
    {
        ++dropped;
        return;
    }
    TimedEvent e;
    e.seconds = seconds;
    e.size = static_cast<std::uint8_t> (size);
    for (int i = 0; i < size; ++i)
        e.bytes[i] = data[i];
    events.push_back (e);
}

void TimedEventList::assignOffsets (double sampleRate, int maxOffset, bool sampleAccurate, bool sortByOffset) noexcept
{
    for (auto& e : events)
        e.sampleOffset = sampleAccurate ? sampleOffsetFor (e.seconds, sampleRate, maxOffset) : 0;
    if (! sortByOffset)
        return;

    // Insertion sort: stable, allocation-free, and linear for the usual,
    // already ordered block.
    for (size_t i = 1; i < events.size(); ++i)
    {
        const TimedEvent e = events[i];
        size_t j = i;
        // Strictly greater, so events with equal offsets never pass each other.
        while (j > 0 && events[j - 1].sampleOffset > e.sampleOffset)
        {
            events[j] = events[j - 1];
            --j;
        }
        events[j] = e;
    }
}
} // namespace mivodaw::plugins

/*
 * Fills a list whose room is set aside beforehand with one block's messages, then puts them in
 * time order; numbers handed out on adding settle ties.
 */
#include "MidiMessageArray.h"
#include <algorithm>

namespace mivodaw::audio
{
void MidiMessageArray::reserve (int numMessages)
{
    events.reserve ((size_t) juce::jmax (0, numMessages) + (size_t) noteOffReserve);
}

bool MidiMessageArray::addMidiMessage (const juce::MidiMessage& message, double timeStampSeconds, MPESourceID source) noexcept
{
    const auto cap = events.capacity();
    const bool isOff = message.isNoteOff (true);

    // With a capacity of exactly 2148, other messages are refused from size 100 on, note-offs only
    // at 2148. A note-on of velocity 0 counts as a note-off.
    if (events.size() >= cap || (! isOff && events.size() + (size_t) noteOffReserve >= cap))
    {
        ++numDropped;
        return false;
    }

    events.emplace_back (message, source);
    auto& e = events.back();
    e.setTimeStamp (timeStampSeconds);
    e.order = nextOrder++;
    return true;
}

void MidiMessageArray::sortByTimestamp() noexcept
{
    bool sorted = true;

    for (size_t i = 1; i < events.size(); ++i)
    {
        if (events[i].getTimeStamp() < events[i - 1].getTimeStamp())
        {
            sorted = false;
            break;
        }
    }

    if (sorted)
        return;

    // std::sort does not keep the order of equal elements, so the insertion number has to decide.
    std::sort (events.begin(), events.end(), [] (const MidiMessageWithSource& a, const MidiMessageWithSource& b)
    {
        if (a.getTimeStamp() != b.getTimeStamp())
            return a.getTimeStamp() < b.getTimeStamp();

        return a.order < b.order;
    });
}
} // namespace mivodaw::audio

#pragma once
// The notes played lately, on the computer keyboard or a MIDI controller,
// whether or not anything was armed: the newest 4,096 note-ons and
// note-offs, oldest first. The live input and the musical typing append
// (on the message thread); capture reads it and remembers how far it took.
#include <deque>

namespace mivodaw::studio
{
struct PlayedEvent
{
    double timeMs = 0.0;   // the high-resolution millisecond clock
    double songBeat = 0.0; // where the song was, valid while rolling
    bool rolling = false;  // the transport was playing
    int note = 60;
    float velocity = 0.8f; // 0..1
    bool isNoteOn = true;
};

class PlayedRing
{
public:
    static constexpr size_t capacity = 4096;

    void append (const PlayedEvent& e)
    {
        events.push_back (e);
        while (events.size() > capacity)
            events.pop_front();
    }

    std::deque<PlayedEvent> events;
    // The newest note-on a capture took (ms); nothing at or before it is taken again.
    double capturedUpTo = 0.0;
};
} // namespace mivodaw::studio

/*
 * Turns the bytes of a MIDI file into song notes in one pass over its tracks. Each early return
 * leaves the outcome at its default, unreadable; the last step tells notes from noNotes.
 */
#include "song/MidiNotes.h"
#include <juce_audio_basics/juce_audio_basics.h>

namespace mivodaw
{
MidiFileNotes notesFromMidiFile (const void* bytes, std::size_t size, double dropBeat)
{
    MidiFileNotes result;
    if (bytes == nullptr || size == 0 || size > maxMidiFileBytes)
        return result;

    // False means the stream reads the caller's bytes in place, so they must stay valid until this
    // function returns.
    juce::MemoryInputStream in (bytes, size, false);
    juce::MidiFile midi;
    if (! midi.readFrom (in, true))
        return result;

    const int ticksPerQuarter = midi.getTimeFormat();
    if (ticksPerQuarter <= 0) // SMPTE frames: no beats to place the notes by
        return result;

    const double perTick = 1.0 / ticksPerQuarter;
    for (int t = 0; t < midi.getNumTracks(); ++t)
    {
        const auto& track = *midi.getTrack (t);
        for (int i = 0; i < track.getNumEvents(); ++i)
        {
            const auto* event = track.getEventPointer (i);
            const auto& m = event->message;
            if (! m.isNoteOn()) // a note-on of velocity 0 is a note-off
                continue;

            SongNote n;
            // At 480 ticks per quarter, tick 720 dropped at beat 4 starts at 720 / 480 + 4 = 5.5.
            n.start = m.getTimeStamp() * perTick + dropBeat;
            const double end = event->noteOffObject != nullptr ? event->noteOffObject->message.getTimeStamp() * perTick + dropBeat
                                                               : n.start + 0.25;
            n.len = end - n.start;
            // Written as a negation so that a NaN length also becomes 0.05.
            if (! (n.len > 0.05))
                n.len = 0.05;
            n.pitch = m.getNoteNumber();
            n.vel = juce::jlimit (0.05, 1.0, m.getVelocity() / 127.0);
            n.chance = 1.0;
            result.notes.push_back (n);
        }
    }
    result.outcome = result.notes.empty() ? MidiFileNotes::Outcome::noNotes : MidiFileNotes::Outcome::notes;
    return result;
}
} // namespace mivodaw

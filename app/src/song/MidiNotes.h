#pragma once
// A Standard MIDI File dropped on the arrangement, read as song notes: every
// note-on of every track, in file order, placed from the drop beat. Pure: the
// caller reads the file and decides where the notes go.
#include "song/Song.h"

namespace mivodaw
{
// The largest MIDI file taken, in bytes; a larger one is not read.
constexpr std::size_t maxMidiFileBytes = std::size_t (16) << 20;

struct MidiFileNotes
{
    enum class Outcome
    {
        notes,      // `notes` holds at least one note
        unreadable, // not a MIDI file, cut short, over the size limit, or timed in SMPTE frames
        noNotes     // a readable file without a sounding note-on
    };
    Outcome outcome = Outcome::unreadable;
    std::vector<SongNote> notes;
};

// The notes of the file's bytes (juce::MidiFile with note-off matching: a
// note sounded again before its note-off ends where it sounds again): start
// = tick / ticks per quarter + dropBeat; end = its note-off, else start +
// 0.25; lengths of 0.05 beats or less become 0.05; velocity / 127 held to
// 0.05..1; chance 1, no origin.
MidiFileNotes notesFromMidiFile (const void* bytes, std::size_t size, double dropBeat);
inline MidiFileNotes notesFromMidiFile (const juce::MemoryBlock& bytes, double dropBeat)
{
    return notesFromMidiFile (bytes.getData(), bytes.getSize(), dropBeat);
}
} // namespace mivodaw

#pragma once
// Standard MIDI files made in memory for the drop tests: notes at ticks, the
// bytes of a whole file, and hand-made broken ones.
#include <juce_audio_basics/juce_audio_basics.h>
#include <vector>

namespace mivodaw::test
{
struct MidiEvent
{
    int tick = 0;
    int note = 60;
    int velocity = 100; // 0: a note-off
    int channel = 1;
};

// A type-1 file with one track of the events (and a tempo event at tick 0).
inline juce::MemoryBlock midiFileBytes (const std::vector<MidiEvent>& events, int ticksPerQuarter = 480)
{
    juce::MidiMessageSequence track;
    track.addEvent (juce::MidiMessage::tempoMetaEvent (500000), 0.0);
    for (const auto& e : events)
        track.addEvent (e.velocity > 0 ? juce::MidiMessage::noteOn (e.channel, e.note, (juce::uint8) e.velocity)
                                       : juce::MidiMessage::noteOff (e.channel, e.note),
                        (double) e.tick);
    juce::MidiFile midi;
    if (ticksPerQuarter > 0)
        midi.setTicksPerQuarterNote (ticksPerQuarter);
    else
        midi.setSmpteTimeFormat (25, 40);
    midi.addTrack (track);
    juce::MemoryOutputStream out;
    midi.writeTo (out, 1);
    return out.getMemoryBlock();
}

// One note: on at `from`, off at `to` (none when `to` is negative).
inline juce::MemoryBlock oneNoteFile (int from, int to, int velocity = 100, int ticksPerQuarter = 480)
{
    std::vector<MidiEvent> events { { from, 60, velocity } };
    if (to >= 0)
        events.push_back ({ to, 60, 0 });
    return midiFileBytes (events, ticksPerQuarter);
}

// A header of one track whose track chunk claims `claimedBytes` but holds a
// few bytes only.
inline juce::MemoryBlock lyingChunkFile (juce::uint32 claimedBytes)
{
    juce::MemoryOutputStream out;
    out.write ("MThd", 4);
    out.writeIntBigEndian (6);
    out.writeShortBigEndian (0);
    out.writeShortBigEndian (1);
    out.writeShortBigEndian (480);
    out.write ("MTrk", 4);
    out.writeIntBigEndian ((int) claimedBytes);
    const unsigned char body[] { 0x00, 0x90, 0x3c, 0x64, 0x60, 0x80, 0x3c, 0x00, 0x00, 0xff, 0x2f, 0x00 };
    out.write (body, sizeof (body));
    return out.getMemoryBlock();
}
} // namespace mivodaw::test

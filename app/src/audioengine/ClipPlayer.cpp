/*
 * Keeps one owner per channel and note, where 0 means silent, and turns changes of owner into
 * note-on and note-off messages. Writes to the table go through setOwner, which keeps numActive
 * equal to the count of owned entries, so the release methods can return early when nothing
 * sounds.
 */
#include "ClipPlayer.h"

namespace mivodaw::audio
{
void NoteTracker::setOwner (size_t i, std::uint64_t owner) noexcept
{
    // Only a change between 0 and non-zero counts; a handover from one owner to another leaves
    // numActive as it is.
    if (owners[i] == 0 && owner != 0)
        ++numActive;
    else if (owners[i] != 0 && owner == 0)
        --numActive;

    owners[i] = owner;
}

void NoteTracker::noteOn (MidiMessageArray& midi, int midiChannel, int note, juce::uint8 velocity, double time, std::uint64_t owner) noexcept
{
    const auto i = index (midiChannel, note);

    if (owners[i] != 0)
    {
        midi.addMidiMessage (juce::MidiMessage::noteOff (midiChannel, note), time);
        setOwner (i, 0);
    }

    // Ownership is recorded only if the note-on was accepted, so a rejected one leaves the entry
    // at 0.
    if (midi.addMidiMessage (juce::MidiMessage::noteOn (midiChannel, note, velocity), time))
        setOwner (i, owner);
}

void NoteTracker::noteOff (MidiMessageArray& midi, int midiChannel, int note, double time, std::uint64_t owner) noexcept
{
    const auto i = index (midiChannel, note);

    // A note since retriggered by another owner is left sounding.
    if (owners[i] == owner && owner != 0)
    {
        midi.addMidiMessage (juce::MidiMessage::noteOff (midiChannel, note), time);
        setOwner (i, 0);
    }
}

void NoteTracker::observeLiveMessage (const juce::MidiMessage& m) noexcept
{
    // JUCE reports a note-on with velocity 0 as a note-off by default.
    if (m.isNoteOn())
    {
        setOwner (index (m.getChannel(), m.getNoteNumber()), liveOwner);
    }
    else if (m.isNoteOff())
    {
        setOwner (index (m.getChannel(), m.getNoteNumber()), 0);
    }
    else if (m.isAllNotesOff() || m.isAllSoundOff())
    {
        for (int n = 0; n < 128; ++n)
            setOwner (index (m.getChannel(), n), 0);
    }
}

void NoteTracker::releaseAllOwnedBy (MidiMessageArray& midi, std::uint64_t owner, double time) noexcept
{
    if (numActive == 0 || owner == 0)
        return;

    for (size_t i = 0; i < owners.size(); ++i)
    {
        if (owners[i] == owner)
        {
            // Reverses index(): entry 188 gives channel 188 / 128 + 1 = 2, note 60.
            midi.addMidiMessage (juce::MidiMessage::noteOff ((int) (i / 128) + 1, (int) (i % 128)), time);
            setOwner (i, 0);
        }
    }
}

void NoteTracker::releaseAllClipNotes (MidiMessageArray& midi, double time) noexcept
{
    if (numActive == 0)
        return;

    for (size_t i = 0; i < owners.size(); ++i)
    {
        if (owners[i] != 0 && owners[i] != liveOwner)
        {
            midi.addMidiMessage (juce::MidiMessage::noteOff ((int) (i / 128) + 1, (int) (i % 128)), time);
            setOwner (i, 0);
        }
    }
}
} // namespace mivodaw::audio

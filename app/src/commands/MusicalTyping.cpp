/*
 * Turns letter keys into live note-ons and, when the keys go up, into the matching note-offs. The
 * map of held keys joins the two halves: a press stores the note and track it used, and every
 * release reads them from there. Events for the ring are written beside the live messages, so they
 * are kept even when there is no track to sound them.
 */
#include "commands/MusicalTyping.h"

namespace mivodaw::commands
{
// A letter's place is its distance in semitones from A's note: 'a' is 0, 'w' 1, 'k' 12 and ';' 16.
// The order must not change.
const juce::String MusicalTyping::noteLetters { "awsedftgyhujkolp;" };

juce::String MusicalTyping::helpTail()
{
    return "  |  A-row plays, W/E/T/Y/U blacks, Z/X octave, C/V velocity, shift+R captures  (M off)";
}

juce::String typingNoteName (int note)
{
    static const char* names[] { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    // For 61 the remainder 1 gives C# and 61 / 12 - 1 gives 4, so "C#4".
    return juce::String (names[((note % 12) + 12) % 12]) + juce::String (note / 12 - 1);
}

juce::String MusicalTyping::toggle (const juce::String& laneName)
{
    typingOn = ! typingOn;
    if (! typingOn)
    {
        releaseAll();
        return "musical typing off";
    }
    return "KEYS ON -> " + laneName + helpTail();
}

bool MusicalTyping::keyPressed (const juce::KeyPress& key, int targetTrack, const std::function<void (const juce::String&)>& status)
{
    const auto mods = key.getModifiers();
    if (! typingOn || mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown())
        return false;

    const auto c = juce::CharacterFunctions::toLowerCase (key.getTextCharacter());
    const auto say = [&status] (const juce::String& text) { if (status) status (text); };
    if (c == 'z' || c == 'x')
    {
        typingOctave = juce::jlimit (12, 96, typingOctave + (c == 'z' ? -12 : 12));
        say ("KEYS octave: A = " + typingNoteName (typingOctave) + "  (Z/X moves it)");
        return true;
    }
    if (c == 'c' || c == 'v')
    {
        // From 100, V gives 112, 124 and then 127; C from there gives 115, not 124. A press at the
        // limit is still consumed.
        typingVelocity = juce::jlimit (12, 127, typingVelocity + (c == 'c' ? -12 : 12));
        say ("KEYS velocity: " + juce::String (typingVelocity) + " / 127  (C/V moves it)");
        return true;
    }

    const int offset = c != 0 ? noteLetters.indexOfChar (c) : -1;
    if (offset < 0)
        return false;
    const int note = typingOctave + offset;
    // At the highest octave ';' plays 96 + 16 = 112, so this matters only if the public octave
    // field was set higher from outside.
    if (note > 127)
        return false;
    const int code = key.getKeyCode();
    if (heldTypingKeys.count (code) != 0)
        return true; // the key repeats while held: no new note

    // Storing the note itself keeps the release right after an octave change: hold A at 48, press
    // X, let go, and the note-off is still for 48.
    heldTypingKeys[code] = { note, targetTrack };
    if (output != nullptr && juce::isPositiveAndBelow (targetTrack, output->audioTrackCount()))
        output->inject (targetTrack, juce::MidiMessage::noteOn (1, note, (juce::uint8) typingVelocity));
    appendEvent (note, juce::jlimit (0.05f, 1.0f, (float) typingVelocity / 127.0f), true);
    if (repaintKeys)
        repaintKeys();
    return true;
}

bool MusicalTyping::releaseKeysUp (const std::function<bool (int)>& isDown)
{
    bool released = false;
    for (auto it = heldTypingKeys.begin(); it != heldTypingKeys.end();)
    {
        if (isDown && isDown (it->first))
        {
            ++it;
            continue;
        }
        // Copied first, because erasing the entry ends the life of what the iterator points to.
        // Without an `isDown` function every key counts as up.
        const auto code = it->first;
        const auto noteAndTrack = it->second;
        it = heldTypingKeys.erase (it);
        release (code, noteAndTrack);
        appendEvent (noteAndTrack.first, 0.8f, false);
        released = true;
    }
    if (released && repaintKeys)
        repaintKeys();
    return released;
}

juce::String MusicalTyping::panic()
{
    releaseAll();

    if (output != nullptr)
        for (int t = 0; t < output->audioTrackCount(); ++t)
        {
            // Runs for every track and channel, so it also reaches notes the held-key map knows
            // nothing about.
            output->guideNotesOff (t);
            for (int channel = 1; channel <= 16; ++channel)
                output->inject (t, juce::MidiMessage::allNotesOff (channel));
        }
    return "PANIC: every note released (typing, guides, live input)";
}

void MusicalTyping::releaseAll()
{
    const auto held = heldTypingKeys;
    for (const auto& [code, noteAndTrack] : held)
        release (code, noteAndTrack);
    heldTypingKeys.clear();
    if (repaintKeys)
        repaintKeys();
}

void MusicalTyping::release (int, std::pair<int, int> noteAndTrack)
{
    const auto [note, track] = noteAndTrack;
    // The track count is tested again because the tracks may have changed since the note-on.
    if (output != nullptr && juce::isPositiveAndBelow (track, output->audioTrackCount()))
        output->inject (track, juce::MidiMessage::noteOff (1, note, (juce::uint8) 0));
}

void MusicalTyping::appendEvent (int note, float velocity, bool on)
{
    if (playedRing == nullptr)
        return;
    studio::PlayedEvent e;
    e.timeMs = nowMs ? nowMs() : 0.0;
    e.note = note;
    e.velocity = velocity;
    e.isNoteOn = on;
    double beat = 0.0;
    if (transportBeat && transportBeat (beat))
    {
        e.songBeat = beat;
        // A beat below zero is stored but not marked as rolling. When the transport gives no beat,
        // both fields keep their defaults.
        e.rolling = beat >= 0.0;
    }
    playedRing->append (e);
}
} // namespace mivodaw::commands

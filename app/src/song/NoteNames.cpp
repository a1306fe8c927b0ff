/*
 * Turns typed text into a MIDI note number, either from plain digits or from a letter, an optional
 * accidental and an octave.
 */
#include "song/NoteNames.h"

namespace mivodaw
{
int parseNoteNumber (const juce::String& text)
{
    const auto t = text.trim();
    if (t.isEmpty())
        return -1;
    if (t.containsOnly ("0123456789"))
    {
        // With leading zeros gone, the length measures magnitude: "007" gives 7, and a long row of
        // digits gives 127 without overflowing an int.
        const auto digits = t.trimCharactersAtStart ("0");
        return digits.length() > 3 ? 127 : juce::jlimit (0, 127, digits.getIntValue());
    }

    static constexpr int semitones[] = { 9, 11, 0, 2, 4, 5, 7 }; // A B C D E F G
    const auto letter = juce::CharacterFunctions::toUpperCase (t[0]);
    if (letter < 'A' || letter > 'G')
        return -1;
    int s = semitones[letter - 'A'];
    int octaveFrom = 1;
    if (t[1] == '#')
    {
        s = (s + 1) % 12;
        octaveFrom = 2;
    }
    else if ((t[1] == 'b' || t[1] == 'B') && t.substring (2).trim().isNotEmpty())
    {
        // Adding 11 is one semitone down modulo 12: Cb4 gives 11 + 12 * 5 = 71.
        s = (s + 11) % 12;
        octaveFrom = 2;
    }
    const auto octave = t.substring (octaveFrom).trim();
    if (octave.isEmpty() || ! octave.containsOnly ("-0123456789"))
        return -1;
    const auto o = octave.getLargeIntValue();
    return (int) juce::jlimit<juce::int64> (0, 127, s + 12 * (juce::jlimit<juce::int64> (-1000, 1000, o) + 1));
}
} // namespace mivodaw

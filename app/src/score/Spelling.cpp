/*
 * Sorts tracks into drum voices by the words they contain, and turns key texts and pitches into
 * staff notation. parseScoreKey yields the fifths, mode and tonic letter that spellPitch expects;
 * spellPitch measures a pitch from the tonic, picks a scale step from a table and adds the key
 * signature's own alteration. Nothing here keeps state between calls.
 */
#include "score/Spelling.h"

namespace mivodaw
{
namespace
{
bool containsAnyWord (const juce::String& text, std::initializer_list<const char*> words)
{
    for (const char* w : words)
        if (text.contains (w))
            return true;
    return false;
}

constexpr int naturalPitchClass[] { 0, 2, 4, 5, 7, 9, 11 };
// Places on the circle of fifths with C at 0, so D major has 2 sharps and F major, at -1, one
// flat.
constexpr int naturalFifths[] { 0, 2, 4, -1, 1, 3, 5 };
// Letters in the order of sharps (F C G D A E B) and of flats (B E A D G C F).
constexpr int sharpOrder[] { 3, 0, 4, 1, 5, 2, 6 };
constexpr int flatOrder[] { 6, 2, 5, 1, 4, 0, 3 };

struct StepAlteration
{
    int step, alteration;
};
// Indexed by semitones above the tonic: letters to climb, then the alteration relative to the key
// signature, not to the natural note.
constexpr StepAlteration majorSteps[12] { { 0, 0 }, { 1, -1 }, { 1, 0 }, { 2, -1 }, { 2, 0 }, { 3, 0 },
                                          { 3, 1 }, { 4, 0 },  { 5, -1 }, { 5, 0 }, { 6, -1 }, { 6, 0 } };
constexpr StepAlteration minorSteps[12] { { 0, 0 }, { 1, -1 }, { 1, 0 }, { 2, 0 }, { 2, 1 }, { 3, 0 },
                                          { 3, 1 }, { 4, 0 },  { 5, 0 },  { 5, 1 }, { 6, 0 }, { 6, 1 } };
} // namespace

// The first matching group wins, and words also match inside longer ones, so the order of the
// tests decides the result.
int drumVoiceOf (const SongTrack& track)
{
    // Trimmed, so that a track named "BD" with no reference or preset is the text "bd".
    const auto text = (track.name + " " + track.sourceRef + " " + track.preset).toLowerCase().trim();
    if (containsAnyWord (text, { "vox", "vocal", "voice", "choir", "lead", "bass", "pad", "key", "pluck", "chord", "arp", "piano",
                             "organ", "guitar", "string", "brass", "flute", "bell", "sax", "synth", "melody", "sketch" }))
        return 12;
    if (containsAnyWord (text, { "kick", "bd_" }) || text == "bd")
        return 0;
    if (containsAnyWord (text, { "snare", "rim" }))
        return 1;
    if (text.contains ("clap"))
        return 2;
    // Must precede the plain hat test, since "openhat" contains "hat"; "floor" precedes "tom" for
    // the same reason.
    if (containsAnyWord (text, { "openhat", "open_hat", "ohat" }))
        return 4;
    if (containsAnyWord (text, { "hat", "hh" }))
        return 3;
    if (text.contains ("ride"))
        return 6;
    if (containsAnyWord (text, { "crash", "cym", "china", "splash" }))
        return 7;
    if (text.contains ("floor"))
        return 10;
    if (text.contains ("tom"))
        return 9;
    if (containsAnyWord (text, { "shaker", "tamb", "guira", "cabasa", "maraca", "noise" }))
        return 11;
    if (containsAnyWord (text, { "conga", "bongo", "darbuka", "dhol", "tabla", "djembe", "timbale", "block", "cowbell", "perc", "drum" }))
        return 9;
    return 12;
}

// Positions count half staff spaces up from the bottom line (0) to the top line (8), so -1 hangs
// just below the staff and 9 sits just above it.
DrumPlace drumPlaceOf (int voice)
{
    switch (voice)
    {
        case 0: return { 1, 0 };
        case 1: return { 5, 0 };
        case 2: return { 5, 1 };
        case 3: return { 9, 1 };
        case 4: return { 9, 2 };
        case 5: return { -1, 0 };
        case 6: return { 8, 1 };  // cymbals are written with cross heads
        case 7: return { 11, 1 };
        case 8: return { 7, 0 };
        case 9: return { 6, 0 };
        case 10: return { 3, 0 };
        default: return { 9, 1 };
    }
}

ScoreKey parseScoreKey (const juce::String& keyText)
{
    ScoreKey k;
    const auto text = keyText.trim();
    const auto first = text.isEmpty() ? juce::juce_wchar (0) : juce::CharacterFunctions::toUpperCase (text[0]);
    if (first < 'A' || first > 'G')
    {
        k.text = "C";
        return k;
    }
    k.text = text;
    k.tonic = (int) ((first - 'A' + 5) % 7); // A..G -> 5, 6, 0, 1, 2, 3, 4
    int accidentals = 0, i = 1;
    for (; i < text.length() && (text[i] == '#' || text[i] == 'b'); ++i)
        accidentals += text[i] == '#' ? 1 : -1;
    const auto rest = text.substring (i).trim().toLowerCase();
    k.minor = rest.startsWith ("min") || rest == "m" || rest.startsWith ("m ") || rest.startsWith ("aeol") || rest.startsWith ("dor");
    // Clamped before it can overflow: a text of thousands of sharps is still seven.
    const int acc = juce::jlimit (-100, 100, accidentals);
    // F#m gives 7 - 1 - 3 = 3 sharps; G# major comes to 8 and is held at 7.
    k.fifths = juce::jlimit (-7, 7, 7 * acc + naturalFifths[k.tonic] - (k.minor ? 3 : 0));
    return k;
}

int keySignatureAlteration (int letter, int fifths)
{
    for (int i = 0; i < std::min (7, std::abs (fifths)); ++i)
        if ((fifths > 0 ? sharpOrder[i] : flatOrder[i]) == letter)
            return fifths > 0 ? 1 : -1;
    return 0;
}

// Pitch 66 in G major (fifths 1, tonic letter 4) is 11 semitones above a G, so step 6 leads to
// letter 3, F; the signature raises it, giving F sharp in octave 4, step 31.
SpelledPitch spellPitch (int pitch, int fifths, bool minor, int tonicLetter)
{
    tonicLetter = ((tonicLetter % 7) + 7) % 7;
    const int tonicClass = naturalPitchClass[tonicLetter] + keySignatureAlteration (tonicLetter, fifths);
    // The second modulo is needed because % keeps the sign: pitch 0 over A gives -9, then 3.
    const int interval = (((pitch - tonicClass) % 12) + 12) % 12;
    const auto sa = (minor ? minorSteps : majorSteps)[interval];
    SpelledPitch p;
    p.letter = (tonicLetter + sa.step) % 7;
    p.alteration = juce::jlimit (-2, 2, sa.alteration + keySignatureAlteration (p.letter, fifths));
    // The accidental is taken off first, so the octave follows the letter: pitch 60 spelled B
    // sharp in C sharp major is (60 - 1 - 11) / 12 - 1 = 3, not 4.
    p.octave = (int) std::round ((double) (pitch - p.alteration - naturalPitchClass[p.letter]) / 12.0) - 1;
    p.step = p.letter + 7 * p.octave;
    return p;
}
} // namespace mivodaw

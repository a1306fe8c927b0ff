#include "song/ChordSymbols.h"
#include <algorithm>
#include <initializer_list>

namespace mivodaw
{
namespace
{
struct QualityRow
{
    std::initializer_list<const char*> words;
    std::initializer_list<int> intervals; // semitones above the root
};

// First row whose word the (lower-cased) quality starts with; the last row
// takes everything else, the empty quality included.
const QualityRow qualityTable[] = {
    { { "m7b5" }, { 0, 3, 6, 10 } },          // half-diminished seventh
    { { "dim7" }, { 0, 3, 6, 9 } },           // diminished seventh
    { { "dim" }, { 0, 3, 6 } },               // diminished triad
    { { "aug" }, { 0, 4, 8 } },               // augmented triad
    { { "sus2" }, { 0, 2, 7 } },              // suspended second
    { { "sus" }, { 0, 5, 7 } },               // suspended fourth
    { { "maj9" }, { 0, 4, 7, 11, 2 } },       // major ninth
    { { "maj7" }, { 0, 4, 7, 11 } },          // major seventh
    { { "maj" }, { 0, 4, 7 } },               // major triad (maj, maj13, ...)
    { { "madd9" }, { 0, 3, 7, 2 } },          // minor added ninth
    { { "m9", "min9" }, { 0, 3, 7, 10, 2 } }, // minor ninth
    { { "m7", "min7" }, { 0, 3, 7, 10 } },    // minor seventh
    { { "m6", "min6" }, { 0, 3, 7, 9 } },     // minor sixth
    { { "m", "min" }, { 0, 3, 7 } },          // minor triad
    { { "add9" }, { 0, 4, 7, 2 } },           // major added ninth
    { { "9" }, { 0, 4, 7, 10, 2 } },          // dominant ninth
    { { "7" }, { 0, 4, 7, 10 } },             // dominant seventh
    { { "6" }, { 0, 4, 7, 9 } },              // major sixth
    { { "5" }, { 0, 7 } },                    // power chord
    { {}, { 0, 4, 7 } },                      // major triad
};

// An upper-case "M" opening the quality means major ("CM7", "CM"), unless it
// begins "min" or "maj" written in any case ("CMin7", "CMIN", "CMaj7").
juce::String normaliseQuality (juce::String q)
{
    q = q.removeCharacters (" \t\r\n()");
    if (q.startsWithChar ('M'))
    {
        const auto next = q.substring (1, 3).toLowerCase();
        if (next != "in" && next != "aj")
            q = "maj" + q.substring (1);
    }
    return q.toLowerCase();
}
} // namespace

bool parseChordSymbol (const juce::String& symbol, int& root, int& pitchMask)
{
    const auto s = symbol.trim();
    if (s.isEmpty())
        return false;

    int r = 0;
    switch (juce::CharacterFunctions::toUpperCase (s[0]))
    {
        case 'A': r = 9; break;
        case 'B': r = 11; break;
        case 'C': r = 0; break;
        case 'D': r = 2; break;
        case 'E': r = 4; break;
        case 'F': r = 5; break;
        case 'G': r = 7; break;
        default: return false;
    }

    int pos = 1;
    for (; pos < s.length(); ++pos)
    {
        if (s[pos] == '#')
            r = (r + 1) % 12;
        else if (s[pos] == 'b')
            r = (r + 11) % 12;
        else
            break;
    }

    const auto quality = normaliseQuality (s.substring (pos).trim());
    for (const auto& row : qualityTable)
    {
        const bool matches = row.words.size() == 0
            || std::any_of (row.words.begin(), row.words.end(), [&] (const char* w) { return quality.startsWith (w); });
        if (! matches)
            continue;

        int mask = 0;
        for (int interval : row.intervals)
            mask |= 1 << ((r + interval) % 12);
        root = r;
        pitchMask = mask;
        return true;
    }
    return false; // not reached: the last row matches everything
}
} // namespace mivodaw

/*
 * Reads a key text from left to right, root letter, then one accidental, then mode, and fills the
 * scale's mask from the matching interval row.
 */
#include "song/KeyScale.h"

namespace mivodaw
{
SongScale scaleFromKey (const juce::String& keyText)
{
    SongScale scale;
    const auto key = keyText.trim();
    if (key.isEmpty())
        return scale;
    static constexpr int letterRoots[] = { 9, 11, 0, 2, 4, 5, 7 }; // A .. G
    const auto letter = juce::CharacterFunctions::toUpperCase (key[0]);
    if (letter < 'A' || letter > 'G')
        return scale;
    int root = letterRoots[letter - 'A'];
    int rest = 1;
    if (key.length() > 1 && key[1] == '#')
        root = (root + 1) % 12, rest = 2;
    else if (key.length() > 1 && key[1] == 'b')
        root = (root + 11) % 12, rest = 2;
    const auto mode = key.substring (rest).trim().toLowerCase();
    static constexpr int major[] = { 0, 2, 4, 5, 7, 9, 11 }, minor[] = { 0, 2, 3, 5, 7, 8, 10 };
    scale.minor = mode.startsWith ("m") && ! mode.startsWith ("maj");
    // "F#m" has root 6, so the mask holds 6, 8, 9, 11, 1, 2 and 4.
    for (int interval : scale.minor ? minor : major)
        scale.mask[(size_t) ((root + interval) % 12)] = true;
    scale.root = root;
    scale.known = true;
    return scale;
}
} // namespace mivodaw

/*
 * Recognises drum parts by plain substring search, so "Open Hats 2" matches through "hat".
 */
#include "song/DrumNames.h"

namespace mivodaw
{
bool isDrumName (const juce::String& text)
{
    // Keep these in lower case: they are compared with lower-cased text.
    static const char* const words[] = { "kick", "snare", "hat",    "hihat",   "clap",  "perc",  "808",
                                         "tom",  "rim",   "ride",   "crash",   "cymbal", "shaker", "tamb",
                                         "cowbell", "clave", "drum", "kit",    "conga", "bongo" };
    const auto lower = text.toLowerCase();
    for (const char* w : words)
        if (lower.contains (w))
            return true;
    return false;
}
} // namespace mivodaw

#pragma once
// The scale a song's key text names, the one rule every view of the key
// uses (the piano roll, the chat's cards, opening the roll). The text is
// trimmed; its first letter A..G (either case) is the root, a "#" or "b"
// right after it raises or lowers it; the rest, trimmed and lower-cased,
// starting with "m" but not "maj" gives natural minor, anything else major.
// A text that does not start with A..G names no scale.
#include <juce_core/juce_core.h>
#include <array>

namespace mivodaw
{
struct SongScale
{
    bool known = false;           // the key named a root
    int root = 0;                 // pitch class 0..11 (C = 0)
    bool minor = false;
    std::array<bool, 12> mask {}; // the seven pitch classes of the scale
};

// "Am" root 9 minor, "F#m" 6 minor, "Bb" 10 major, "Cmaj7" major, "maj" none.
SongScale scaleFromKey (const juce::String& key);
} // namespace mivodaw

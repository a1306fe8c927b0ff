/*
 * Converts section starts from bars to beats, finds the section at a beat and builds one chord
 * line per section. The chord lines use the converted starts, and chordLinesKey hashes those
 * starts with the chords, so a caller can notice a change without building the lines. A section
 * lasts until the next one in the list starts.
 */
#include "song/SongSections.h"
#include <cstring>

namespace mivodaw
{
std::vector<double> sectionStartBeats (const Song& song)
{
    std::vector<double> starts;
    sectionStartBeatsInto (song, starts);
    return starts;
}

void sectionStartBeatsInto (const Song& song, std::vector<double>& starts)
{
    starts.clear();
    for (const auto& s : song.sections)
        starts.push_back (song.barToBeat (s.startBar));
}

std::uint64_t chordLinesKey (const Song& song, const std::vector<double>& starts)
{
    std::uint64_t h = 14695981039346656037ull;
    auto mix = [&h] (std::uint64_t v) { h = (h ^ v) * 1099511628211ull; };
    auto bits = [] (double d) { std::uint64_t u; std::memcpy (&u, &d, sizeof (u)); return u; };
    for (const auto& c : song.chords)
    {
        mix (bits (song.barToBeat (c.bar - 1.0)));
        mix ((std::uint64_t) c.chord.hashCode64());
    }
    // Marks where the chords end and the starts begin.
    mix (0x5eull);
    for (const auto s : starts)
        mix (bits (s));
    return h;
}

[[gnu::hot]] int currentSectionIndex (const Song& song, double beat)
{
    if (beat < 0.0)
        return -1;
    const double bar = song.beatToBar (beat);
    const auto& s = song.sections;
    for (size_t i = 0; i < s.size(); ++i)
    {
        const double next = i + 1 < s.size() ? s[i + 1].startBar : 1.0e9;
        // With starts at bars 0 and 8, bar 8 gives index 1. Of two sections sharing a start, the
        // later wins.
        if (s[i].startBar <= bar && next > bar)
            return (int) i;
    }
    return -1;
}

juce::StringArray sectionChordLines (const Song& song)
{
    const auto starts = sectionStartBeats (song);
    juce::StringArray lines;
    for (size_t i = 0; i < starts.size(); ++i)
    {
        // Both ends shift by the same small amount, so a chord rounded to just under beat 16 still
        // belongs to the section starting there.
        const double from = starts[i] - 1.0e-6, to = (i + 1 < starts.size() ? starts[i + 1] : 1.0e18) - 1.0e-6;
        juce::StringArray names;
        for (const auto& c : song.chords)
        {
            // Chord bars count from 1, section bars from 0.
            const double beat = song.barToBeat (c.bar - 1.0);
            // Only the last name is compared: C C G C gives "C G C".
            if (beat < from || beat >= to || (! names.isEmpty() && names[names.size() - 1] == c.chord))
                continue;
            names.add (c.chord);
            if (names.size() == 4)
                break;
        }
        // Added even when empty, so line i stays with section i.
        lines.add (names.joinIntoString (" "));
    }
    return lines;
}
} // namespace mivodaw

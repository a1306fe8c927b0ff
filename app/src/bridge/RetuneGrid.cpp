/*
 * Turns a song into a comma-separated row of pitch-class masks, one per half-beat cell. The first
 * pass adds up how long and how strongly each pitch class sounds in a cell, the second lays the
 * declared chords over the cells they span. The text pass then takes the declared mask if it is
 * not 0 and otherwise derives one from the energies.
 */
#include "bridge/RetuneGrid.h"
#include "base/Env.h"
#include "bridge/BridgeRoutines.h"
#include <algorithm>
#include <array>
#include <cmath>

namespace mivodaw
{
namespace
{
bool soundsLikeDrums (const SongTrack& track)
{
    const auto text = (track.sourceRef + " " + track.name).toLowerCase();

    for (const char* word : { "kick", "snare", "clap", "hat", "perc", "ride", "crash", "shak", "cym", "tom" })
        if (text.contains (word))
            return true;

    return false;
}
} // namespace

juce::String buildRetuneGrid (const Song& song, const juce::String& retuneTrackName)
{
    const double lengthBeats = songLengthInBeats (song);
    // Two cells per beat, rounded up, plus 8: a song of 16.25 beats gives 33 + 8 = 41.
    const int numCells = juce::jmax (0, (int) std::ceil (2.0 * lengthBeats)) + 8;

    std::vector<std::array<double, 12>> energy ((size_t) numCells, std::array<double, 12> {});
    std::vector<int> declared ((size_t) numCells, 0);

    for (const auto& track : song.tracks)
    {
        if (track.name == retuneTrackName || soundsLikeDrums (track))
            continue;

        for (const auto& note : track.notes)
        {
            // Notes below 48 count double, and the velocity floor of 0.1 keeps very quiet notes in
            // the sum.
            const double weight = (note.pitch < 48 ? 2.0 : 1.0) * (note.vel > 0.1 ? note.vel : 0.1);
            // A note at beat 0.75 lasting 1 beat has first 1 and last 4, so cells 1, 2 and 3 gain
            // overlaps of 0.25, 0.5 and 0.25.
            const int first = juce::jmax (0, (int) (2.0 * note.start));
            const double end = note.start + note.len;
            const int last = (int) juce::jmin ((double) numCells, std::ceil (2.0 * end));
            // The second modulo keeps negative pitches in 0..11: -1 becomes 11.
            const int pitchClass = ((note.pitch % 12) + 12) % 12;

            for (int c = first; c < last; ++c)
            {
                const double overlap = juce::jmin ((c + 1) / 2.0, end) - juce::jmax (c / 2.0, note.start);

                if (overlap > 0.0)
                    energy[(size_t) c][(size_t) pitchClass] += overlap * weight;
            }
        }
    }

    int numDeclared = 0;

    if (! song.chords.empty())
    {
        auto chords = song.chords;
        std::stable_sort (chords.begin(), chords.end(), [] (const SongChord& a, const SongChord& b) { return a.bar < b.bar; });

        for (size_t k = 0; k < chords.size(); ++k)
        {
            // Bars count from 1 and hold 8 cells, so bar 3 starts at cell 16. Starts round down
            // and ends round up, so a cell split between two chords is written twice and the later
            // chord keeps it.
            auto from = (double) (juce::int64) ((chords[k].bar - 1.0) * 4.0 * 2.0);
            auto to = k + 1 < chords.size() ? std::ceil ((chords[k + 1].bar - 1.0) * 4.0 * 2.0) : (double) numCells;
            const int a = (int) juce::jlimit (0.0, (double) numCells, from);
            const int b = (int) juce::jlimit (0.0, (double) numCells, to);

            for (int c = a; c < b; ++c)
                declared[(size_t) c] = chords[k].pitchMask;
        }
    }

    juce::String text;
    text.preallocateBytes ((size_t) numCells * 4);

    for (int c = 0; c < numCells; ++c)
    {
        int mask = declared[(size_t) c];

        if (mask != 0)
        {
            ++numDeclared;
        }
        else
        {
            const auto& e = energy[(size_t) c];
            const double z = juce::jmax (0.0, *std::max_element (e.begin(), e.end()));

            // Classes with at least a quarter of the strongest energy pass: 2.0, 0.6 and 0.4 give
            // a threshold of 0.5 and keep the first two.
            if (z > 0.0)
                for (int k = 0; k < 12; ++k)
                    if (e[(size_t) k] >= z / 4.0)
                        mask |= 1 << k;
        }

        if (c > 0)
            text << ",";

        text << mask;
    }

    if (base::envIsSet ("MIVODAW_RETUNE_GRID_DEBUG"))
        std::fprintf (stderr, "[retunegrid] %s cells=%d declared=%d first8=%s\n", retuneTrackName.toRawUTF8(), numCells,
                      numDeclared, text.substring (0, 40).toRawUTF8());

    return text;
}
} // namespace mivodaw

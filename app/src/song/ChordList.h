#pragma once
// The chord track as the ruler draws it: one (beat, symbol) entry at each
// chord change of a "chords" array ({"bar" from 1, "chord"}), a repeat of the
// chord before it collapsing into it; the hand-entered chord a harmony edit
// appends; and the one-entry signatures of an effect chain. Plain functions.
#include "song/Song.h"
#include <functional>
#include <set>

namespace mivodaw
{
struct ChordAt
{
    double beat = 0.0;
    juce::String chord;
    bool operator== (const ChordAt&) const = default;
};

// Elements without a symbol are skipped, a missing "bar" counts as bar 1;
// anything but an array gives no chords.
std::vector<ChordAt> readChordList (const juce::var& chords, const std::function<double (double bar)>& barToBeat);

// The song's own chords (its "chords" key as the file gave it, else its
// typed list), bars through the song's meter map.
std::vector<ChordAt> readChords (const Song& song);

// Each entry of the chain as a one-entry chain's signature; equal entries give one element.
std::set<juce::String> fxEntrySignatures (const std::vector<SongFx>& chain);
} // namespace mivodaw

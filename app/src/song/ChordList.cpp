/*
 * Turns a song's chords into beat positions for display, and an effect chain into a set of
 * signatures. Both sources of chords, the file's list and the typed one, pass through
 * readChordList, so the same skipping and collapsing applies to either.
 */
#include "song/ChordList.h"
#include "song/SongChanges.h"

namespace mivodaw
{
std::vector<ChordAt> readChordList (const juce::var& chords, const std::function<double (double)>& barToBeat)
{
    std::vector<ChordAt> list;
    const auto* items = chords.getArray();
    if (items == nullptr)
        return list;
    for (const auto& e : *items)
    {
        const auto symbol = e.getProperty ("chord", {});
        const auto chord = symbol.isVoid() ? juce::String() : symbol.toString();
        if (chord.isEmpty())
            continue;
        const auto barValue = e.getProperty ("bar", {});
        // A bar that is not a number, text such as "3" included, also counts as bar 1.
        const double bar = barValue.isDouble() || barValue.isInt() || barValue.isInt64() ? (double) barValue : 1.0;
        // Compares with the last entry kept, in list order: C, C, G, C gives C, G, C.
        if (! list.empty() && list.back().chord == chord)
            continue; // a repeat belongs to the chord before it
        list.push_back ({ barToBeat (bar - 1.0), chord });
    }
    return list;
}

std::vector<ChordAt> readChords (const Song& song)
{
    const auto toBeat = [&song] (double bar) { return song.barToBeat (bar); };
    const auto key = song.extra.getProperty ("chords", {});
    // An empty array still wins over the typed list.
    if (key.isArray())
        return readChordList (key, toBeat);
    juce::Array<juce::var> typed;
    for (const auto& c : song.chords)
    {
        auto* o = new juce::DynamicObject();
        o->setProperty ("bar", c.bar);
        o->setProperty ("chord", c.chord);
        typed.add (juce::var (o));
    }
    return readChordList (typed, toBeat);
}

std::set<juce::String> fxEntrySignatures (const std::vector<SongFx>& chain)
{
    std::set<juce::String> signatures;
    for (const auto& entry : chain)
        signatures.insert (fxChainSignature ({ entry }));
    return signatures;
}
} // namespace mivodaw

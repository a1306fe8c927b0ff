/*
 * Small stateless helpers that turn switch text, lane heights and meter points into the numbers
 * and lines the rigs use, plus one that deletes files in a journal folder.
 */
#include "rigs/RigArithmetic.h"
#include <cmath>

namespace mivodaw
{
juce::StringArray rigTokens (const juce::String& value) { return juce::StringArray::fromTokens (value, ",", ""); }

int rigInt (const juce::String& token) { return token.trim().getIntValue(); }

double rigDouble (const juce::String& token) { return token.trim().getDoubleValue(); }

juce::String laneFoldProbe (const std::vector<ProbedFamily>& families, const std::set<juce::String>& folded,
                            const std::vector<int>& laneHeights)
{
    juce::String text = "groups=" + juce::String ((int) families.size());
    for (const auto& f : families)
        text << " " << f.name << ":" << f.members << (folded.count (f.name) > 0 ? "(folded)" : "");
    int shown = 0;
    for (int h : laneHeights)
        shown += h > 0 ? 1 : 0;
    text << " lanes=" << (int) laneHeights.size() << " vis=" << shown << " hidden=" << ((int) laneHeights.size() - shown);
    return text;
}

double rigBarLength (const Song& song, double bar)
{
    double beats = 4.0;
    // There is no break: the last matching point wins, which relies on the map being in bar order.
    // With 3/4 at bar 4, bar 3 gives 4 beats and bar 4 gives 3.
    for (const auto& p : song.meterMap)
        if (p.bar <= bar + 1e-9 && p.den > 0)
            beats = 4.0 * p.num / p.den;
    return beats;
}

int placementBars (const Song& song)
{
    const double target = std::max (0.0, song.barToBeat (song.lengthBars) + 32.0);
    // The 1e-9 keeps a target that lands on a bar line from rounding up: 16.0000000001 gives 16,
    // not 17.
    return (int) std::ceil (song.beatToBar (target) - 1e-9);
}

void deleteRigJournal (const juce::File& journalFolder, const juce::String& rigName)
{
    if (! journalFolder.isDirectory())
        return;
    for (const auto& entry : juce::RangedDirectoryIterator (journalFolder, false, rigName + "-*.json", juce::File::findFiles))
        entry.getFile().deleteFile();
}
} // namespace mivodaw

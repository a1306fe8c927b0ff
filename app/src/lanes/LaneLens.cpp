#include "lanes/LaneLens.h"

namespace mivodaw::lanes
{
juce::String familyWord (const juce::String& trackName)
{
    const auto n = trackName.toLowerCase();
    if (n.contains ("sketch"))
        return "sketches";
    if (n.contains ("spectral"))
        return "spectral";
    for (const char* w : { "kick", "snare", "hat", "clap", "perc", "cymbal", "tom", "ride", "crash", "rim", "shaker", "conga", "bongo",
                           "cowbell", "tamb", "clave", "808" })
        if (n.contains (w))
            return "kit";
    for (const char* w : { "vocal", "vox", "choir", "adlib" })
        if (n.contains (w))
            return "vocals";
    return {};
}

std::vector<studio::LaneFamily> laneFamiliesFor (const Song& song)
{
    std::vector<studio::LaneFamily> families;
    const int n = (int) song.tracks.size();
    if (! song.groups.empty())
    {
        // A group's family is the first run of its member lanes.
        for (const auto& g : song.groups)
        {
            const auto member = [&] (int lane) { return g.tracks.contains (song.tracks[(size_t) lane].name); };
            int first = 0;
            while (first < n && ! member (first))
                ++first;
            if (first == n)
                continue;
            int count = 0;
            while (first + count < n && member (first + count))
                ++count;
            families.push_back ({ g.name, first, count });
        }
        return families;
    }
    if (n <= 12)
        return families;
    for (int lane = 0; lane < n;)
    {
        const auto word = familyWord (song.tracks[(size_t) lane].name);
        int count = 1;
        while (word.isNotEmpty() && lane + count < n && familyWord (song.tracks[(size_t) (lane + count)].name) == word)
            ++count;
        if (word.isNotEmpty() && count >= 2)
            families.push_back ({ word, lane, count });
        lane += count;
    }
    return families;
}

namespace
{
bool anyLane (const studio::LaneFamily& f, const std::function<bool (int)>& test)
{
    for (int lane = f.firstLane; lane < f.firstLane + f.laneCount; ++lane)
        if (test (lane))
            return true;
    return false;
}
} // namespace

LensResult setLens (LensState& s, const juce::String& kind, const std::vector<studio::LaneFamily>& families, const LaneTest& touched,
                    const LaneName& trackName)
{
    if (families.empty())
        return { -1, noFamiliesText };
    if (s.lensKind.isEmpty())
        s.savedFolds = s.folds;
    s.lensKind = kind;
    s.folds.clear();
    int open = 0;
    for (const auto& f : families)
    {
        bool passes = false;
        if (kind == "touched")
            passes = touched && anyLane (f, touched);
        else if (kind == "low")
            passes = anyLane (f, [&] (int lane) {
                const auto name = trackName ? trackName (lane).toLowerCase() : juce::String();
                for (const char* w : { "kick", "bass", "sub", "808", "low" })
                    if (name.contains (w))
                        return true;
                return false;
            });
        if (passes)
            ++open;
        else
            s.folds.insert (f.key);
    }
    return { open, "LENS: " + juce::String (kind == "touched" ? "what the take touched" : "the low end") + " - " + juce::String (open) + " of "
                       + juce::String ((int) families.size()) + " families shown (View > Lens off brings your folds back)" };
}

std::optional<juce::String> lensOff (LensState& s)
{
    if (s.lensKind.isEmpty())
        return std::nullopt;
    s.folds = s.savedFolds;
    s.lensKind = {};
    return juce::String ("lens off - your folds are back");
}

std::vector<bool> hiddenLanes (const std::vector<studio::LaneFamily>& families, const std::set<juce::String>& folds, int laneCount,
                               const LaneTest& touched)
{
    std::vector<bool> hidden ((size_t) juce::jmax (0, laneCount), false);
    for (const auto& f : families)
    {
        if (folds.count (f.key) == 0 || (touched && anyLane (f, touched)))
            continue;
        for (int lane = f.firstLane; lane < f.firstLane + f.laneCount; ++lane)
            if (juce::isPositiveAndBelow (lane, laneCount))
                hidden[(size_t) lane] = true;
    }
    return hidden;
}
} // namespace mivodaw::lanes

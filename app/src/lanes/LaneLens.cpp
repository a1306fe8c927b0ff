/*
 * Groups adjacent lanes into named families and decides which lanes the folds hide.
 * laneFamiliesFor builds the families with runsOf and numbers the repeated names; those names are
 * the keys held in the folds. setLens and lensOff rewrite the folds in LensState, and hiddenLanes
 * turns families and folds into one flag per lane. Families and folds have to come from the same
 * naming, since a fold whose key matches no family has no effect.
 */
#include "lanes/LaneLens.h"
#include <map>

namespace mivodaw::lanes
{
juce::String familyWord (const juce::String& trackName)
{
    const auto n = trackName.toLowerCase();
    // The order of the tests decides names that fit several words: "Kick Sketch" is a sketch, and
    // "Spectral Snare" is spectral, not kit.
    if (n.contains ("sketch"))
        return "sketches";
    if (n.startsWith ("spectral"))
        return "spectral";
    // The kit words come before the vocal words: "Vocal Hat" is a kit piece.
    for (const char* w : { "kick", "snare", "hat", "clap", "perc", "cymbal", "tom", "ride", "crash", "rim", "shaker", "conga", "bongo",
                           "cowbell", "tamb", "clave", "808" })
        if (n.contains (w))
            return "kit";
    for (const char* w : { "vocal", "vox", "choir", "adlib" })
        if (n.contains (w))
            return "vocals";
    return {};
}

namespace
{
// Runs of two or more adjacent lanes with the same non-empty key.
std::vector<studio::LaneFamily> runsOf (int lanes, const std::function<juce::String (int)>& keyOf)
{
    // A lane with an empty key ends a run and is stepped over alone. Keys kit, kit, empty, kit,
    // kit give two runs of two, at lanes 0 and 3, both still named kit.
    std::vector<studio::LaneFamily> families;
    for (int lane = 0; lane < lanes;)
    {
        const auto key = keyOf (lane);
        int count = 1;
        while (key.isNotEmpty() && lane + count < lanes && keyOf (lane + count) == key)
            ++count;
        if (key.isNotEmpty() && count >= 2)
            families.push_back ({ key, lane, count });
        lane += count;
    }
    return families;
}
} // namespace

void numberRepeatedFamilies (std::vector<studio::LaneFamily>& families)
{
    // Has to run front to back, because earlier names may already carry their number. For three
    // runs named kit, the third finds "kit" and "kit 2", whose part before the blank is "kit", so
    // it becomes "kit 3". Folds are kept by name, so the numbers let repeated families fold apart.
    for (size_t k = 1; k < families.size(); ++k)
    {
        const auto name = families[k].key;
        int d = 1;
        for (size_t j = 0; j < k; ++j)
        {
            const auto& earlier = families[j].key;
            if (earlier == name || earlier.upToLastOccurrenceOf (" ", false, false) == name)
                ++d;
        }
        if (d > 1)
            families[k].key = name + " " + juce::String (d);
    }
}

std::vector<studio::LaneFamily> laneFamiliesFor (const Song& song, int laneCount)
{
    const int tracks = (int) song.tracks.size();
    const int lanes = std::max (0, laneCount);
    // Lane i shows track i; the rows after the tracks (return buses, take layers) have none.
    const auto track = [&] (int lane) { return lane < tracks ? &song.tracks[(size_t) lane] : nullptr; };
    std::vector<studio::LaneFamily> families;
    // Stored groups replace the name words altogether: a song with groups gets no word families,
    // even when no group forms a run.
    if (! song.groups.empty())
    {
        // A track listed by several groups belongs to the last of them.
        std::map<juce::String, juce::String> groupOf;
        for (const auto& g : song.groups)
            for (const auto& name : g.tracks)
                groupOf[name] = g.name;
        // Membership goes by track name, so tracks of the same name fall into the same group. Rows
        // past the tracks get an empty key and end a run.
        families = runsOf (lanes, [&] (int lane) {
            const auto* t = track (lane);
            if (t == nullptr)
                return juce::String();
            const auto it = groupOf.find (t->name);
            return it != groupOf.end() ? it->second : juce::String();
        });
    }
    else if (lanes > 12)
        families = runsOf (lanes, [&] (int lane) {
            const auto* t = track (lane);
            return t == nullptr || t->sourceKind == "bus" ? juce::String() : familyWord (t->name);
        });
    numberRepeatedFamilies (families);
    return families;
}

std::vector<studio::LaneFamily> laneFamiliesFor (const Song& song)
{
    return laneFamiliesFor (song, (int) (song.tracks.size() + song.buses.size()));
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
    // Returns before the state is touched, so the folds and a lens already on stay as they were.
    if (families.empty())
        return { -1, noFamiliesText };
    // Saved only when no lens is on. Going straight from "touched" to "low" would otherwise store
    // the first lens's folds over the user's own.
    if (s.lensKind.isEmpty())
        s.savedFolds = s.folds;
    s.lensKind = kind;
    s.folds.clear();
    int open = 0;
    for (const auto& f : families)
    {
        bool passes = false;
        // Without a touched test no family passes, and all of them fold.
        if (kind == "touched")
            passes = touched && anyLane (f, touched);
        else if (kind == "low")
            passes = anyLane (f, [&] (int lane) {
                // A lane without a name matches none of the words; one matching lane is enough to
                // keep the whole family open.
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
    // Replaces the folds outright, so folds changed while the lens was on are lost.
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
        // One touched lane keeps its whole family in view, and the fold itself stays stored, so
        // the family hides again once the test no longer reports a touched lane.
        if (folds.count (f.key) == 0 || (touched && anyLane (f, touched)))
            continue;
        // The families may reach past laneCount when they were built for more lanes; those lanes
        // are skipped rather than written out of bounds.
        for (int lane = f.firstLane; lane < f.firstLane + f.laneCount; ++lane)
            if (juce::isPositiveAndBelow (lane, laneCount))
                hidden[(size_t) lane] = true;
    }
    return hidden;
}
} // namespace mivodaw::lanes

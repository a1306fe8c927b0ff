// Lane families from groups and from name runs, the lens and its saved
// folds, the lanes the folds hide, and the lane scale's limits.
#include "lanes/LaneLens.h"
#include "studio/HeaderRules.h"
#include <gtest/gtest.h>

using namespace mivodaw;
using namespace mivodaw::lanes;

namespace
{
Song lensSong (const juce::StringArray& names)
{
    Song s;
    for (const auto& n : names)
    {
        SongTrack t;
        t.name = n;
        s.tracks.push_back (t);
    }
    return s;
}

// Sixteen lanes in four families: kit, vocals, sketches, spectral.
Song sixteen()
{
    return lensSong ({ "Kick", "Snare", "Hats", "Bass", "Lead Vocal", "Vox Double", "Choir", "Pad", "Sketch 1", "Sketch 2",
                     "Keys", "Spectral A", "Spectral B", "Strings", "Sub Bass", "FX" });
}

std::vector<juce::String> keys (const std::vector<studio::LaneFamily>& f)
{
    std::vector<juce::String> k;
    for (const auto& x : f)
        k.push_back (x.key + ":" + juce::String (x.firstLane) + "+" + juce::String (x.laneCount));
    return k;
}
} // namespace

TEST (LaneLens, FamiliesFromGroupsOrFromRunsPastTwelveLanes)
{
    auto twelve = lensSong ({ "Kick", "Snare", "Hats", "Vox 1", "Vox 2", "Pad", "a", "b", "c", "d", "e", "f" });
    EXPECT_TRUE (laneFamiliesFor (twelve).empty()) << "the fold lives past 12 lanes";
    EXPECT_EQ (keys (laneFamiliesFor (sixteen())), (std::vector<juce::String> { "kit:0+3", "vocals:4+3", "sketches:8+2", "spectral:11+2" }));

    // A single lane of a word makes no family; the song's groups win at any size.
    auto grouped = lensSong ({ "Kick", "Bass", "Keys", "Pad" });
    grouped.groups.push_back ({ "Low", { "Kick", "Bass" }, {}, 0.0 });
    grouped.groups.push_back ({ "Gone", { "Nobody" }, {}, 0.0 });
    EXPECT_EQ (keys (laneFamiliesFor (grouped)), (std::vector<juce::String> { "Low:0+2" }));

    EXPECT_EQ (familyWord ("808 Boom"), "kit");
    EXPECT_EQ (familyWord ("ADLIB hook"), "vocals");
    EXPECT_EQ (familyWord ("Piano"), "");
}

TEST (LaneLens, TouchedLowAndOffKeepTheUsersFolds)
{
    const auto s = sixteen();
    const auto families = laneFamiliesFor (s);
    const auto name = [&] (int lane) { return s.tracks[(size_t) lane].name; };
    LensState lens;
    lens.folds = { "sketches" };

    // The take changes one lane of the vocals only.
    const auto touched = [] (int lane) { return lane == 5; };
    auto r = setLens (lens, "touched", families, touched, name);
    EXPECT_EQ (r.open, 1);
    EXPECT_EQ (r.status, "LENS: what the take touched - 1 of 4 families shown (View > Lens off brings your folds back)");
    EXPECT_EQ (lens.folds, (std::set<juce::String> { "kit", "sketches", "spectral" }));

    // A second lens keeps the first one's saved folds.
    r = setLens (lens, "low", families, touched, name);
    EXPECT_EQ (r.open, 1); // the kit has the kick
    EXPECT_EQ (r.status, "LENS: the low end - 1 of 4 families shown (View > Lens off brings your folds back)");
    EXPECT_EQ (lensOff (lens), juce::String ("lens off - your folds are back"));
    EXPECT_EQ (lens.folds, (std::set<juce::String> { "sketches" }));
    EXPECT_TRUE (lens.lensKind.isEmpty());
    EXPECT_FALSE (lensOff (lens).has_value());

    // Without families: -1 and the 12-lane message, nothing changed.
    const auto none = setLens (lens, "low", {}, touched, name);
    EXPECT_EQ (none.open, -1);
    EXPECT_EQ (none.status, noFamiliesText);
    EXPECT_TRUE (lens.lensKind.isEmpty());
    EXPECT_EQ (lens.folds, (std::set<juce::String> { "sketches" }));
}

TEST (LaneLens, ATouchedLaneKeepsItsFoldedFamilyOpen)
{
    const auto families = laneFamiliesFor (sixteen());
    const auto hidden = hiddenLanes (families, { "kit", "vocals" }, 16, [] (int lane) { return lane == 6; });
    std::vector<bool> expected (16, false);
    expected[0] = expected[1] = expected[2] = true; // the kit is folded and untouched
    EXPECT_EQ (hidden, expected);
    // Both badges on the folded, touched family.
    const auto b = studio::familyBadges (families[1], {}, {}, { "kit", "vocals" }, 16, [] (int lane) { return lane == 6; });
    EXPECT_TRUE (b.folded);
    EXPECT_TRUE (b.touched);

    EXPECT_NEAR (studio::tallerRowScale (3.0), 3.2, 1e-9);
    EXPECT_NEAR (studio::shorterRowScale (0.6), 0.55, 1e-9);
}

TEST (LaneLens, TheFamilyRulesAtTheirEdges)
{
    const auto filler = [] (int n) {
        juce::StringArray names;
        for (int i = 0; i < n; ++i)
            names.add ("Keys " + juce::String (i));
        return names;
    };
    struct Case
    {
        const char* what;
        juce::StringArray names;
        std::vector<juce::String> families;
    };
    auto kitWords = juce::StringArray { "808 Bass", "Vocal Hat", "Sketch Vox", "Sketch 2", "Spectral Pad", "Spectral Pad 2", "Pad Spectral",
                                        "Lead" };
    kitWords.addArray (filler (5));
    auto twoRuns = juce::StringArray { "Kick", "Snare", "Bass", "Hat", "Clap", "Pad", "Tom" };
    twoRuns.addArray (filler (6));
    auto single = juce::StringArray { "Bass", "Kick", "Pad" };
    single.addArray (filler (10));
    const Case cases[] {
        { "kit words before vocal words; sketch first; spectral only at the start", kitWords,
          { "kit:0+2", "sketches:2+2", "spectral:4+2" } },
        { "two kit runs: kit and kit 2; a single lane none", twoRuns, { "kit:0+2", "kit 2:3+2" } },
        { "a single kit lane between others", single, {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (keys (laneFamiliesFor (lensSong (c.names))), c.families);
    }

    // 12 lanes: none; 12 tracks and a bus row make 13 lanes: families.
    auto twelve = lensSong ({ "Kick", "Snare", "a", "b", "c", "d", "e", "f", "g", "h", "i", "j" });
    EXPECT_TRUE (laneFamiliesFor (twelve, 12).empty());
    EXPECT_EQ (keys (laneFamiliesFor (twelve, 13)), (std::vector<juce::String> { "kit:0+2" }));

    // A bus track ends a run and never joins one.
    auto withBus = lensSong ({ "Kick", "Snare", "Hat Bus", "Hat", "a", "b", "c", "d", "e", "f", "g", "h", "i" });
    withBus.tracks[2].sourceKind = "bus";
    EXPECT_EQ (keys (laneFamiliesFor (withBus)), (std::vector<juce::String> { "kit:0+2" }));

    // Stored groups: runs of adjacent members, numbered; the later group wins a track.
    auto grouped = lensSong ({ "A", "B", "C", "D", "E", "F" });
    grouped.groups.push_back ({ "G", { "A", "B", "D", "E", "Missing", "A" }, {}, -2.0 });
    grouped.groups.push_back ({ "H", { "E", "F" }, {}, 1.0 });
    EXPECT_EQ (keys (laneFamiliesFor (grouped)), (std::vector<juce::String> { "G:0+2", "H:4+2" }));
    grouped.groups.pop_back();
    EXPECT_EQ (keys (laneFamiliesFor (grouped)), (std::vector<juce::String> { "G:0+2", "G 2:3+2" }));

    // 200 groups with 1,000-character names over 400 lanes.
    juce::StringArray many;
    for (int i = 0; i < 400; ++i)
        many.add ("T" + juce::String (i));
    auto big = lensSong (many);
    for (int k = 0; k < 200; ++k)
        big.groups.push_back ({ juce::String::repeatedString ("g", 1000) + juce::String (k % 3), { "T" + juce::String (2 * k), "T" + juce::String (2 * k + 1) }, {}, 0.0 });
    const auto families = laneFamiliesFor (big, 464);
    EXPECT_EQ (families.size(), 200u);
    EXPECT_TRUE (families[3].key.endsWith (" 2"));
}

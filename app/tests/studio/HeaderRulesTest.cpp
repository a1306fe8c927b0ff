// The rules behind the header, rail and panel hooks: snap, the producer
// model, lane heights, Loop Lab pairs, pad pages, track colours, lanes of the
// buses, the live deck's stepping, the scope feed, the factory's texts, the
// runway, scene counts and the chat's card lists.
#include "StudioTestSupport.h"
#include "base/ActivitySink.h"
#include "studio/HeaderRules.h"
#include "studio/HookRules.h"
#include "theme/Palette.h"
#include <limits>

using namespace mivodaw;
using namespace mivodaw::studio;

// Ids count from 1 and list indexes from 0, so an id is its index plus one. Ids below the list
// give 0 beats (-3 gives 0.0) and ids above it give the finest step (99 gives 0.125).
TEST (HeaderRules, SnapIdsGiveBeatsAndTheKnobMirrorsTheBox)
{
    const std::pair<int, double> cases[] { { 0, 0.0 }, { 1, 0.0 }, { 2, 4.0 }, { 3, 1.0 }, { 4, 0.5 }, { 5, 0.25 }, { 6, 0.125 }, { 99, 0.125 }, { -3, 0.0 } };
    for (auto [id, beats] : cases)
        EXPECT_DOUBLE_EQ (snapBeatsForId (id), beats) << id;

    EXPECT_EQ (snapItems[defaultSnapId - 1], "snap: 1/16");
    // Knob 4 asks for "snap: 1/16" (index 4); the same index asks for nothing.
    EXPECT_EQ (snapIndexForKnob (4.0, 1), 4);
    EXPECT_EQ (snapItems[*snapIndexForKnob (4.0, 1)], "snap: 1/16");
    // The whole path from knob to beats: knob 4.0 gives index 4, plus one is id 5, and id 5 is
    // 0.25 beats, a sixteenth note when a beat is a quarter.
    EXPECT_DOUBLE_EQ (snapBeatsForId (*snapIndexForKnob (4.0, 1) + 1), 0.25);
    // 4.2 rounds to index 4, which is already chosen, so there is no value; knob and box would
    // otherwise keep answering each other.
    EXPECT_FALSE (snapIndexForKnob (4.2, 4).has_value());
    // Values outside the list are clamped to its ends: 9.0 gives the last index, 5, and -2.0 gives
    // 0. NaN has no nearest index and gives none.
    EXPECT_EQ (snapIndexForKnob (9.0, 0), 5);
    EXPECT_EQ (snapIndexForKnob (-2.0, 3), 0);
    EXPECT_FALSE (snapIndexForKnob (std::numeric_limits<double>::quiet_NaN(), 0).has_value());
}

TEST (HeaderRules, ModelChoiceRestoreAndTheOlderMarker)
{
    const auto choices = defaultModelChoices();
    ASSERT_EQ (choices.size(), 8u);
    EXPECT_EQ (choices[0].label, "AUTO");
    EXPECT_TRUE (choices[0].id.isEmpty());
    // Item ids count from 1, so id 2 is choices[1] and id 8 is the last of the eight. Ids 0 and 9
    // fall outside and give no value, which differs from the empty id of AUTO.
    EXPECT_EQ (modelForItemId (choices, 2), "claude-fable-5");
    EXPECT_EQ (modelForItemId (choices, 8), "x-ai/grok-4.3");
    EXPECT_FALSE (modelForItemId (choices, 0).has_value());
    EXPECT_FALSE (modelForItemId (choices, 9).has_value());

    // A saved choice, once trimmed, wins over the marker and leaves it in place. With a missing or
    // blank choice the marker decides and is removed, so it takes effect once. An oversized choice
    // file counts as no choice.
    struct Case
    {
        const char* name;
        std::optional<juce::String> choice;
        bool marker;
        juce::String expected;
        bool markerAfter;
    };
    const Case cases[] {
        { "nothing", std::nullopt, false, "", false },
        { "blanks", juce::String ("   \n "), false, "", false },
        { "blanks and marker", juce::String ("  "), true, "claude-fable-5", false },
        { "no file and marker", std::nullopt, true, "claude-fable-5", false },
        { "a choice keeps the marker", juce::String (" claude-opus-5\n"), true, "claude-opus-5", true },
        { "huge file", juce::String::repeatedString ("x", 100000), false, "", false },
    };
    for (const auto& c : cases)
    {
        // A new folder for each case, so a marker left by one cannot decide the next.
        const auto folder = test::makeTempFolder ("model");
        if (c.choice)
            folder.getChildFile ("model_choice").replaceWithText (*c.choice);
        if (c.marker)
            folder.getChildFile ("fable_mode").replaceWithText ("1");
        EXPECT_EQ (restoreModelChoice (folder), c.expected) << c.name;
        EXPECT_EQ (folder.getChildFile ("fable_mode").exists(), c.markerAfter) << c.name;
    }
}

TEST (HeaderRules, LaneHeightsAreClampedAndBadFilesGiveNone)
{
    const auto folder = test::makeTempFolder ("lanes");
    const auto file = folder.getChildFile ("lane_heights.json");

    // Bad entries are dropped one by one and the rest of the file still counts. Numbers are cut to
    // whole ones (80.7 gives 80) and held to 22..320. 1e300 does not fit an int, so it has to be
    // clamped before it is converted.
    file.replaceWithText (R"({"Bass": 5, "Keys": 1000, "Lead": 64, "Pad": "tall", "Drums": [1], "Vox": 80.7, "Huge": 1e300})");
    const auto heights = readLaneHeights (file);
    EXPECT_EQ (heights.at ("Bass"), 22);
    EXPECT_EQ (heights.at ("Keys"), 320);
    EXPECT_EQ (heights.at ("Lead"), 64);
    EXPECT_EQ (heights.at ("Vox"), 80);
    EXPECT_EQ (heights.at ("Huge"), 320);
    EXPECT_EQ (heights.count ("Pad"), 0u);
    EXPECT_EQ (heights.count ("Drums"), 0u);

    // Here the whole text is broken or is not an object, so the result is an empty map.
    for (const char* text : { "", "{", "[1, 2]", "42", "null", "{\"a\": }" })
    {
        file.replaceWithText (text);
        EXPECT_TRUE (readLaneHeights (file).empty()) << text;
    }
    EXPECT_TRUE (readLaneHeights (folder.getChildFile ("missing.json")).empty());

    // A file far past any lane list is refused before it is read.
    juce::MemoryOutputStream big;
    // Builds well-formed JSON of roughly 1.27 million characters, closed by an entry without a
    // comma. As the syntax is good, the empty result comes from the size alone.
    big << "{";
    for (int i = 0; i < 80000; ++i)
        big << "\"lane" << i << "\": 40,";
    big << "\"end\": 40}";
    file.replaceWithText (big.toString());
    EXPECT_TRUE (readLaneHeights (file).empty());
}

TEST (HeaderRules, RowScaleStepsStayWithinTheirRange)
{
    // A step multiplies or divides by 1.12, and 1 / 1.12 is 0.892857. The result is then held to
    // 0.55..3.2: 3.1 * 1.12 would be 3.472, and 0.56 / 1.12 would be 0.5.
    EXPECT_NEAR (tallerRowScale (1.0), 1.12, 1e-12);
    EXPECT_NEAR (shorterRowScale (1.0), 0.892857, 1e-12);
    EXPECT_DOUBLE_EQ (tallerRowScale (3.1), 3.2);
    EXPECT_DOUBLE_EQ (shorterRowScale (0.56), 0.55);
}

TEST (HeaderRules, LabChipPairsAndPadPages)
{
    ASSERT_EQ (labChipCaptions.size(), 7);
    EXPECT_EQ (labChipPartner ("denser"), "sparser");
    EXPECT_EQ (labChipPartner ("sparser"), "denser");
    EXPECT_EQ (labChipPartner ("drums only"), "melody only");
    EXPECT_EQ (labChipPartner ("melody only"), "drums only");
    // These chips have no opposite, and an empty string says so.
    for (const char* none : { "same key", "same sounds", "6 variations to scenes" })
        EXPECT_TRUE (labChipPartner (none).isEmpty());

    // 17 scenes: pages 0..2, both ends clamped.
    EXPECT_EQ (lastPadPage (17), 2);
    EXPECT_EQ (nextPadPage (2, 17), 2);
    EXPECT_EQ (previousPadPage (0, 17), 0);
    EXPECT_EQ (nextPadPage (0, 17), 1);
    EXPECT_EQ (previousPadPage (2, 17), 1);
    EXPECT_EQ (previousPadPage (9, 17), 1); // a page past the end counts as the last
    // The page is clamped before the step: -4 counts as page 0, so the next one is 1.
    EXPECT_EQ (nextPadPage (-4, 17), 1);
    EXPECT_EQ (lastPadPage (0), 0);
    EXPECT_EQ (nextPadPage (0, 0), 0);
    EXPECT_EQ (lastPadPage (8), 0);
    EXPECT_EQ (lastPadPage (9), 1);
}

//==============================================================================
TEST (HookRules, TrackColoursPastTheLastTrackAndTheAccent)
{
    auto song = test::smallSong (3);
    song.tracks[1].color = "#102030";
    // hookTrackColour still gives a colour for an index past the last track, while
    // trackColourOrAccent falls back to the accent there and for -1. A track's own "#102030" comes
    // back fully opaque.
    EXPECT_EQ (hookTrackColour (song, 12).getARGB(), 0xfff8b48au);
    EXPECT_EQ (hookTrackColour (song, 3).getARGB(), 0xffe8837bu);
    EXPECT_EQ (hookTrackColour (song, 1).getARGB(), 0xff102030u);
    EXPECT_EQ (trackColourOrAccent (song, 1).getARGB(), 0xff102030u);
    for (int i : { -1, 3, 12 })
        EXPECT_EQ (trackColourOrAccent (song, i), theme::accent) << i;
}

TEST (HookRules, LaneLevelsAndBusLanes)
{
    const std::vector<float> levels { -6.0f, -12.0f, -18.0f };
    EXPECT_FLOAT_EQ (laneLevelDb (levels, 1), -12.0f);
    // An index outside the levels reads as -100 dB, so a lane without a meter value looks silent.
    for (int i : { -1, 3, 7 })
        EXPECT_FLOAT_EQ (laneLevelDb (levels, i), -100.0f) << i;

    // Five lanes, two of them return buses: bus 0 is lane 3.
    EXPECT_EQ (busLaneIndex (0, 2, 5), 3);
    EXPECT_EQ (busLaneIndex (1, 2, 5), 4);
    EXPECT_FALSE (busLaneIndex (2, 2, 5).has_value());
    EXPECT_FALSE (busLaneIndex (-1, 2, 5).has_value());
    // Two buses cannot fit in one lane; the sum would be -1, so there is no value.
    EXPECT_FALSE (busLaneIndex (0, 2, 1).has_value());
}

TEST (HookRules, LiveDeckSteppingAndSync)
{
    // Three tracks, track 2 selected: +1 opens track 0; none selected, -1 the last.
    EXPECT_EQ (steppedSelection (3, 2, 1), 0);
    EXPECT_EQ (steppedSelection (3, -1, -1), 2);
    EXPECT_EQ (steppedSelection (3, 0, -1), 2);
    EXPECT_EQ (steppedSelection (3, 1, 1), 2);
    EXPECT_FALSE (steppedSelection (0, 0, 1).has_value());
    EXPECT_FALSE (isSelection (3, -1));
    EXPECT_FALSE (isSelection (3, 3));
    EXPECT_TRUE (isSelection (3, 2));

    // When both flags are set the first one wins and gives 1; the second counts only when the
    // first is off.
    EXPECT_EQ (syncSourceFor (true, true), 1);
    EXPECT_EQ (syncSourceFor (false, true), 2);
    EXPECT_EQ (syncSourceFor (false, false), 0);
}

TEST (HookRules, ScopeFeedWrapsAndCaps)
{
    // Each sample holds its own slot number, so a copied value tells where it came from. Floats
    // hold whole numbers exactly up to 2^24, well above this size.
    const int ringSize = 1 << 20;
    std::vector<float> ring ((size_t) ringSize);
    for (int i = 0; i < ringSize; ++i)
        ring[(size_t) i] = (float) i;

    // The ring holds no negative value, so a -1 that remains marks a slot that was not written.
    // 300000 frames need 600000 samples, which the ring has, so it is the cap that shortens the
    // copy.
    std::vector<float> l (300000, -1.0f), r (300000, -1.0f);
    EXPECT_EQ (copyScopeFrames (ring.data(), ringSize, 1000, 300000, l.data(), r.data()), maxScopeFrames);
    EXPECT_FLOAT_EQ (l[(size_t) maxScopeFrames], -1.0f); // nothing past the cap

    // Four frames ending at slot 2: they start 6 slots back, across the ring's end.
    EXPECT_EQ (copyScopeFrames (ring.data(), ringSize, 2, 4, l.data(), r.data()), 4);
    EXPECT_FLOAT_EQ (l[0], (float) (ringSize - 6));
    EXPECT_FLOAT_EQ (r[0], (float) (ringSize - 5));
    EXPECT_FLOAT_EQ (l[3], 0.0f);
    EXPECT_FLOAT_EQ (r[3], 1.0f);

    // An odd ring: a frame on the last slot takes its right sample from slot 0.
    const float small[] { 10, 11, 12, 13, 14 };
    // The frame starts at 1 - 2 = -1, which is slot 4 (14). The right sample needs its own wrap to
    // reach slot 0 (10).
    EXPECT_EQ (copyScopeFrames (small, 5, 1, 1, l.data(), r.data()), 1);
    EXPECT_FLOAT_EQ (l[0], 14.0f);
    EXPECT_FLOAT_EQ (r[0], 10.0f);

    // A fresh mark on the output: a zero or negative count and a null ring must return 0 and leave
    // the buffers untouched.
    l[0] = -7.0f;
    for (int count : { 0, -5 })
        EXPECT_EQ (copyScopeFrames (ring.data(), ringSize, 10, count, l.data(), r.data()), 0);
    EXPECT_EQ (copyScopeFrames (nullptr, 0, 0, 10, l.data(), r.data()), 0);
    EXPECT_FLOAT_EQ (l[0], -7.0f);
}

TEST (HookRules, FactoryTextsRunwayAndScenes)
{
    Song song;
    song.bpm = 128;
    song.key = "A minor";
    EXPECT_EQ (factoryTitleText (song, "demo"), "MIVO CORE  -  demo  -  128 BPM  -  A minor");
    song.key = {};
    // An empty key drops its separator too, and an empty name becomes "untitled". A whole tempo is
    // shown without decimals.
    EXPECT_EQ (factoryTitleText (song, ""), "MIVO CORE  -  untitled  -  128 BPM");
    song.bpm = 120.5;
    EXPECT_EQ (factoryTitleText (song, "x"), "MIVO CORE  -  x  -  120.5 BPM");

    EXPECT_EQ (loudnessText (-14.04), "-14.0 LUFS");
    EXPECT_EQ (loudnessText (0.0), "--");
    // The reading counts as a level only below -0.5, so -0.5 itself shows dashes while -0.51
    // passes and is rounded to -0.5.
    EXPECT_EQ (loudnessText (-0.5), "--");
    EXPECT_EQ (loudnessText (-0.51), "-0.5 LUFS");

    // The runway starts one beat before the target but never before 0: 9.0 gives 8.0, and 0.5
    // would give -0.5. The status text names the target, not the start.
    EXPECT_DOUBLE_EQ (runwayBeat (0.5), 0.0);
    EXPECT_DOUBLE_EQ (runwayBeat (9.0), 8.0);
    EXPECT_EQ (runwayStatusText (0.5), "-> b0.5 (one beat of runway)");

    // The count is the largest of 4, the number of scene names and the longest slot list of a
    // track. Here 2 slots stay at 4, six names give 6, and nine slots on the other track give 9.
    EXPECT_EQ (sceneCountFor (nullptr), 4);
    auto s = test::smallSong (2);
    s.tracks[0].slots.resize (2);
    EXPECT_EQ (sceneCountFor (&s), 4);
    s.scenes = { "a", "b", "c", "d", "e", "f" };
    EXPECT_EQ (sceneCountFor (&s), 6);
    s.tracks[1].slots.resize (9);
    EXPECT_EQ (sceneCountFor (&s), 9);
}

TEST (HookRules, AForgottenCardLeavesEveryList)
{
    int a = 0, b = 0;
    CardIndex<int> cards;
    cards.midiCards = { &a, &b };
    // One card sits under two keys, so forgetting it has to remove every matching entry, not just
    // the first found.
    cards.cardsByKey = { { "k1", &a }, { "k2", &b }, { "k3", &a } };
    cards.rackCards = { &a };
    cards.currentRackCard = &a;

    cards.forget (&a);
    EXPECT_EQ (cards.midiCards, std::vector<int*> { &b });
    EXPECT_EQ (cards.cardsByKey.size(), 1u);
    EXPECT_TRUE (cards.rackCards.empty());
    EXPECT_EQ (cards.currentRackCard, nullptr);

    const auto before = cards.cardsByKey;
    // Forgetting a card that is already gone changes nothing, so a repeated call does no harm.
    cards.forget (&a);
    EXPECT_EQ (cards.midiCards, std::vector<int*> { &b });
    EXPECT_EQ (cards.cardsByKey, before);
}

TEST (HeaderRules, LaneHeightsAreWrittenWholeAndABadFileIsKept)
{
    const auto folder = test::makeTempFolder ("lanes_write");
    const auto file = folder.getChildFile ("settings/lane_heights.json"); // the folder is made
    // The quotes in the second name have to be escaped on writing for the map to read back equal.
    const std::map<juce::String, int> heights { { "Bass", 40 }, { "Lead \"A\"", 320 } };
    ASSERT_TRUE (writeLaneHeights (file, heights));
    const auto text = file.loadFileAsString();
    EXPECT_FALSE (text.containsAnyOf ("\r\n")) << text;
    EXPECT_EQ (readLaneHeights (file), heights);
    EXPECT_EQ (folder.getChildFile ("settings").getNumberOfChildFiles (juce::File::findFiles, "*"), 1); // no temporary left

    // Whatever the file held that is not a heights object is kept aside, with
    // one line, beside the copies kept before (none is replaced).
    const std::pair<const char*, const char*> bads[] = { { "{ \"Bass\": 4", "lane_heights.json.broken" },
                                                         { "[1, 2]", "lane_heights.json2.broken" },
                                                         { "not json", "lane_heights.json3.broken" } };
    for (const auto& [bad, aside] : bads)
    {
        // Replaces the good file written by the previous pass, so each pass meets one bad file and
        // must pick the next free name. The number goes before ".broken".
        file.replaceWithText (bad);
        activitySink().clearRecorded();
        ASSERT_TRUE (writeLaneHeights (file, { { "Keys", 60 } })) << bad;
        EXPECT_EQ (file.getSiblingFile (aside).loadFileAsString(), bad);
        EXPECT_EQ (readLaneHeights (file), (std::map<juce::String, int> { { "Keys", 60 } }));
        const auto lines = activitySink().recordedTexts();
        ASSERT_EQ (lines.size(), 1) << bad;
        EXPECT_TRUE (lines[0].startsWith ("[ui] lane heights file ")) << lines[0];
        EXPECT_TRUE (lines[0].contains (juce::String ("kept it as ") + aside)) << lines[0];
    }
    // Checked after all three passes: the later copies have not overwritten the first.
    EXPECT_EQ (file.getSiblingFile ("lane_heights.json.broken").loadFileAsString(), "{ \"Bass\": 4");

    // A file that is good JSON is simply replaced; an empty map writes "{}",
    // and so does a lane without a name.
    ASSERT_TRUE (writeLaneHeights (file, {}));
    EXPECT_EQ (file.loadFileAsString().trim(), "{}");
    // An entry with an empty name is left out, not written under an empty key.
    ASSERT_TRUE (writeLaneHeights (file, { { "", 50 } }));
    EXPECT_EQ (file.loadFileAsString().trim(), "{}");

    // The folder cannot be made (a file is in its way): one line, false, nothing else touched.
    const auto blocker = folder.getChildFile ("blocked");
    // A plain file stands where the parent folder would have to be, so creating the folder fails.
    blocker.replaceWithText ("x");
    activitySink().clearRecorded();
    EXPECT_FALSE (writeLaneHeights (blocker.getChildFile ("lane_heights.json"), heights));
    ASSERT_EQ (activitySink().recordedTexts().size(), 1);
    EXPECT_TRUE (activitySink().recordedTexts()[0].startsWith ("[ui] lane heights not saved: "));
    EXPECT_EQ (blocker.loadFileAsString(), "x");
}

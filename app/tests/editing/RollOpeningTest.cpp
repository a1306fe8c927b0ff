// Opening the piano roll: the scale from the key, the drum layout, the
// guard and the one undo step.
#include "EditingTestSupport.h"
#include "editing/RollOpening.h"

using namespace mivodaw;
using namespace mivodaw::editing;

namespace
{
// The scale's pitch classes by name, sharps.
juce::StringArray pitchNames (const RollScale& s)
{
    static const char* names[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    juce::StringArray out;
    for (int pc = 0; pc < 12; ++pc)
        if (s.mask[(size_t) pc])
            out.add (names[pc]);
    return out;
}

struct RollFixture : test::EditingFixture
{
};
} // namespace

TEST (RollScale, FromTheKeyText)
{
    struct Case { const char* key; bool on; int root; const char* notes; };
    const Case cases[] = {
        { "Dm", true, 2, "C D E F G A A#" },
        { "Am", true, 9, "C D E F G A B" },
        { "F#m", true, 6, "C# D E F# G# A B" },
        { "Bb", true, 10, "C D D# F G A A#" },
        { "C major", true, 0, "C D E F G A B" },
        { "Cmaj7", true, 0, "C D E F G A B" },
        { " e minor ", true, 4, "C D E F# G A B" },
        { "BB", true, 11, "C# D# E F# G# A# B" }, // only a lower-case b flattens
        { "H", false, 0, "" },
        { "", false, 0, "" },
        { "  ", false, 0, "" },
    };
    for (const auto& c : cases)
    {
        const auto s = scaleFromKey (c.key);
        EXPECT_EQ (s.on, c.on) << c.key;
        EXPECT_EQ (s.root, c.root) << c.key;
        EXPECT_EQ (pitchNames (s).joinIntoString (" "), c.notes) << c.key;
    }
}

TEST (RollScale, DrumLayoutReadsTheSourceNotTheName)
{
    struct Case { const char* name; const char* kind; const char* ref; bool drum; };
    const Case cases[] = {
        { "Beat", "sample", "Studio KIT 04", true },
        { "Loop", "audio", "drum_loop.wav", false },
        { "Kick", "faust", "test_sine", false },
        { "Perc", "sfz", "808_bass", true },
        { "Keys", "faust", "piano", false },
    };
    for (const auto& c : cases)
    {
        SongTrack t;
        t.name = c.name;
        t.sourceKind = c.kind;
        t.sourceRef = c.ref;
        EXPECT_EQ (usesDrumLayout (t), c.drum) << c.name;
    }
}

TEST_F (RollFixture, OpeningATrackIsOneUndoStepAndWaitsForAPendingTake)
{
    auto s = test::namedTracks ({ "Keys", "Beat" });
    s.key = "Dm";
    s.tracks[1].sourceRef = "kit";
    open (s);
    activitySink().clearRecorded();
    auto r = openRollOnTrack (ctx, 1, false);
    EXPECT_TRUE (r.opened);
    EXPECT_TRUE (r.drumLayout);
    EXPECT_EQ (r.backText, "< Beat");
    EXPECT_EQ (r.scale.root, 2);
    EXPECT_EQ (undoDepth(), 1u);

    studio.takeStand().hasPendingTake = true;
    r = openRollOnTrack (ctx, 0, false);
    EXPECT_FALSE (r.opened);
    EXPECT_EQ (undoDepth(), 1u);
    EXPECT_TRUE (activitySink().recordedTexts().contains ("[ui] resolve the take before editing"));
    EXPECT_TRUE (openRollOnTrack (ctx, 0, true).opened); // the self-test's force
    EXPECT_EQ (undoDepth(), 2u);
}

TEST_F (RollFixture, ATakeLayerOpensReadOnlyWithoutAnUndoStep)
{
    open (test::namedTracks ({ "Keys" }));
    auto take = test::namedTracks ({ "Keys", "Strings" });
    take.key = "Am";
    const auto r = openRollOnTakeLayer (take, 1);
    EXPECT_TRUE (r.opened);
    EXPECT_EQ (r.backText, "< Strings (take)");
    EXPECT_EQ (r.scale.root, 9);
    EXPECT_EQ (undoDepth(), 0u);
    EXPECT_FALSE (openRollOnTakeLayer (take, 2).opened);
    EXPECT_FALSE (openRollOnTakeLayer (take, -1).opened);
}

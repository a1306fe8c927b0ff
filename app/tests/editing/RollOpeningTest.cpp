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
    // Walks from C upwards whatever the root is, which is why the expected note lists below start
    // at C or C# and not at the scale's root.
    for (int pc = 0; pc < 12; ++pc)
        if (s.mask[(size_t) pc])
            out.add (names[pc]);
    return out;
}

// Adds nothing; it names the suite for the tests that need an open session, apart from the plain
// RollScale ones.
struct RollFixture : test::EditingFixture
{
};
} // namespace

TEST (RollScale, FromTheKeyText)
{
    struct Case { const char* key; bool on; int root; const char* notes; };
    // An m after the root means minor, but not as the start of maj, so Cmaj7 is major. Bb is B
    // lowered by one, 11 to 10. In BB the second letter is ignored and the root stays 11. Spaces
    // around the text and a lower-case root letter are accepted. An unreadable key gives root 0
    // and an empty mask, so root alone cannot tell it from C.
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
        EXPECT_EQ (s.known, c.on) << c.key;
        EXPECT_EQ (s.root, c.root) << c.key;
        EXPECT_EQ (pitchNames (s).joinIntoString (" "), c.notes) << c.key;
    }
}

TEST (RollScale, DrumLayoutReadsTheSourceNotTheName)
{
    struct Case { const char* name; const char* kind; const char* ref; bool drum; };
    // The reference is matched without regard to case, as KIT shows, but an audio track is refused
    // even when its reference says drum. Kick has a drum's name and a plain source, so it gets no
    // drum layout.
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

TEST_F (RollFixture, OpeningATrackTakesNoUndoStepAndWaitsForAPendingTake)
{
    auto s = test::namedTracks ({ "Keys", "Beat" });
    s.key = "Dm";
    // This reference is what gives the track its drum layout; the name Beat plays no part.
    s.tracks[1].sourceRef = "kit";
    open (s);
    activitySink().clearRecorded();
    // The last argument is the force flag: false respects a pending take, true opens in spite of
    // it.
    auto r = openRollOnTrack (ctx, 1, false);
    EXPECT_TRUE (r.opened);
    EXPECT_TRUE (r.drumLayout);
    EXPECT_EQ (r.backText, "< Beat");
    EXPECT_EQ (r.scale.root, 2);
    EXPECT_EQ (undoDepth(), 0u) << "opening changes nothing";

    studio.takeStand().hasPendingTake = true;
    r = openRollOnTrack (ctx, 0, false);
    EXPECT_FALSE (r.opened);
    EXPECT_EQ (undoDepth(), 0u);
    EXPECT_TRUE (activitySink().recordedTexts().contains ("[ui] resolve the take before editing"));
    EXPECT_TRUE (openRollOnTrack (ctx, 0, true).opened); // the self-test's force
    EXPECT_EQ (undoDepth(), 0u);
}

TEST_F (RollFixture, ATakeLayerOpensReadOnlyWithoutAnUndoStep)
{
    open (test::namedTracks ({ "Keys" }));
    auto take = test::namedTracks ({ "Keys", "Strings" });
    take.key = "Am";
    // Takes the take's song and no ctx. The scale therefore comes from the take's key, Am with
    // root 9, and not from the song that is open.
    const auto r = openRollOnTakeLayer (take, 1);
    EXPECT_TRUE (r.opened);
    EXPECT_EQ (r.backText, "< Strings (take)");
    EXPECT_EQ (r.scale.root, 9);
    EXPECT_EQ (undoDepth(), 0u);
    // The take has layers 0 and 1, so 2 and -1 are the first indices outside on either side.
    EXPECT_FALSE (openRollOnTakeLayer (take, 2).opened);
    EXPECT_FALSE (openRollOnTakeLayer (take, -1).opened);
}

TEST (RollScale, ACardTitleLeadsToATrackOrALayer)
{
    Song song, take;
    for (const char* name : { "Bass", "Keys", "Bass" })
    {
        SongTrack t;
        t.name = name;
        song.tracks.push_back (t);
        // The take repeats the song's three tracks at 0 to 2, so its own layers, Strings and the
        // second Keys, follow at 3 and 4.
        take.tracks.push_back (t);
    }
    SongTrack layer;
    layer.name = "Strings";
    take.tracks.push_back (layer);
    // push_back has copied the layer, so the struct can be renamed and added again without
    // changing Strings.
    layer.name = "Keys"; // a layer named like a song track: the song's wins
    take.tracks.push_back (layer);

    struct Case { const char* what; int index; const char* name; bool live; bool withTake; int songTrack, takeLayer; };
    // The result is a song track, a take layer or neither, with -1 for each one not hit. The index
    // counts only when the name is empty: 7 for Bass is out of range yet finds track 0, and Gone
    // at index 0 finds nothing. Without a name index 3 gives nothing, although the take has a
    // layer there.
    const Case cases[] = {
        { "frozen: the first song track of the name", 7, "Bass", false, true, 0, -1 },
        { "live: the song track before the layer", 4, "Keys", true, true, 1, -1 },
        { "live: a layer only the take has", 0, "Strings", true, true, -1, 3 },
        { "frozen: never a layer", 3, "Strings", false, true, -1, -1 },
        { "live: no take on show, no layer", 3, "Strings", true, false, -1, -1 },
        { "live: no name, the song track at the index", 2, "", true, true, 2, -1 },
        { "live: no name, an index past the song", 3, "", true, true, -1, -1 },
        { "frozen: no name", 1, "", false, true, -1, -1 },
        { "live: a retired track", 0, "Gone", true, true, -1, -1 },
    };
    for (const auto& c : cases)
    {
        // A null take means that no take is on show, so the search ends with the song's tracks.
        const auto t = cardRollTarget (song, c.withTake ? &take : nullptr, c.index, c.name, c.live);
        EXPECT_EQ (t.songTrack, c.songTrack) << c.what;
        EXPECT_EQ (t.takeLayer, c.takeLayer) << c.what;
    }
}

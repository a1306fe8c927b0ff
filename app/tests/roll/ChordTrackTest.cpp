// The chord track: repeats collapse, bars follow the meter map, a missing bar
// is bar 1, entries without a symbol and every non-array are nothing; the
// hand-entered chord lands in both lists; briefs mark only sections with
// text; one signature per distinct effect entry.
#include "roll/RollTestSupport.h"
#include "agentlink/SectionBriefs.h"
#include "song/ChordList.h"
#include "song/ChartEdits.h"
#include <gtest/gtest.h>

using namespace mivodaw;

namespace
{
// Checks how chords reach the roll: from a song's JSON, from its typed list, or from a vote when
// the song has none. Readers turn bars, counted from 1, into beats and give a list of changes that
// the tests compare whole. The same song data also feeds the hand-entry, brief and
// effect-signature checks.
juce::var chordsJson (const char* text) { return juce::JSON::parse (juce::String (text)); }
} // namespace

TEST (ChordTrack, ReadingAChordList)
{
    Song fourFour;
    // Bar positions are turned into beats by the caller's function, so the reader itself needs no
    // meter. In 4/4 bar 3 becomes (3 - 1) * 4 = 8.
    const auto beats = [&fourFour] (double bar) { return fourFour.barToBeat (bar); };
    struct Case
    {
        const char* json;
        std::vector<ChordAt> want;
    };
    // Only a repeat of the chord just before is dropped: C, G, C keeps all three. A bar that is
    // not a number counts as bar 1, like a missing one.
    const Case cases[] {
        { R"([{"bar":1,"chord":"Am"},{"bar":2,"chord":"Am"},{"bar":3,"chord":"F"}])", { { 0.0, "Am" }, { 8.0, "F" } } },
        { R"([{"chord":"C"},{"bar":2,"chord":""},{"bar":3},{"bar":4,"chord":"G"}])", { { 0.0, "C" }, { 12.0, "G" } } },
        { R"([{"bar":1,"chord":"C"},{"bar":2,"chord":"G"},{"bar":3,"chord":"C"}])", { { 0.0, "C" }, { 4.0, "G" }, { 8.0, "C" } } },
        { R"([1, "x", null, {"bar":"two","chord":"Dm"}])", { { 0.0, "Dm" } } },
        { R"({"bar":1,"chord":"C"})", {} },
        { R"("C")", {} },
    };
    for (const auto& c : cases)
        EXPECT_EQ (readChordList (chordsJson (c.json), beats), c.want) << c.json;

    Song waltz;
    waltz.meterMap = { { 0.0, 3, 4 } };
    // Two bars of three beats come before bar 3, so it starts at beat 6, where 4/4 would give 8.
    const auto list = readChordList (chordsJson (R"([{"bar":3,"chord":"D"}])"), [&waltz] (double bar) { return waltz.barToBeat (bar); });
    ASSERT_EQ (list.size(), 1u);
    EXPECT_EQ (list[0].beat, 6.0) << "bar 3 of a 3/4 song";

    // 100,000 chords read in one pass.
    juce::Array<juce::var> many;
    // The symbols alternate so that no entry collapses into the one before, and the count coming
    // out equals the count going in.
    for (int i = 0; i < 100000; ++i)
    {
        auto* o = new juce::DynamicObject();
        o->setProperty ("bar", i + 1);
        o->setProperty ("chord", i % 2 == 0 ? "C" : "G");
        many.add (juce::var (o));
    }
    EXPECT_EQ (readChordList (many, beats).size(), 100000u);
}

TEST (ChordTrack, TheSongsChordsAHandEntryBriefsAndSignatures)
{
    Song song; // the file's keys as the song reader keeps them
    song.extra = juce::JSON::parse (R"({"chords":[{"bar":1,"chord":"Am"},{"bar":2,"chord":"Am"},{"bar":3,"chord":"F"}],
        "briefs":[{"section":"verse","text":"  "},{"section":"chorus","text":"keep the hats sparse"},{"text":"no section"}]})");
    EXPECT_EQ (readChords (song), (std::vector<ChordAt> { { 0.0, "Am" }, { 8.0, "F" } }));
    // The verse is left out because its text is only spaces. A brief without a section still
    // counts, under an empty name.
    EXPECT_EQ (briefedSections (song), juce::StringArray ({ "chorus", "" }));

    Song typed; // made in code: the typed list
    typed.chords = { { 1.0, 9, 0, "Am" }, { 5.0, 5, 0, "F" } };
    // The fifth bar starts at (5 - 1) * 4 = 16.
    EXPECT_EQ (readChords (typed), (std::vector<ChordAt> { { 0.0, "Am" }, { 16.0, "F" } }));

    juce::Array<juce::var> built;
    Song edited;
    appendChordEntry (edited, built, "Dm7", 3);
    ASSERT_EQ (edited.chords.size(), 1u);
    EXPECT_EQ (edited.chords[0].bar, 3.0);
    EXPECT_EQ (edited.chords[0].chord, "Dm7");
    // The root is worked out from the symbol: D lies two semitones above C.
    EXPECT_EQ (edited.chords[0].root, 2);
    ASSERT_EQ (built.size(), 1);
    EXPECT_EQ (juce::JSON::toString (built[0], true), R"({"bar": 3.0, "chord": "Dm7", "conf": 0.9})");

    SongFx a, b, c;
    a.id = b.id = c.id = "fx_eq";
    a.type = b.type = c.type = "faustfx";
    a.params["low"] = 1.0f;
    b.params["low"] = 1.0f;
    c.params["low"] = 2.0f;
    EXPECT_EQ (fxEntrySignatures ({ a, b }).size(), 1u) << "equal entries give one";
    EXPECT_EQ (fxEntrySignatures ({ a, c }).size(), 2u) << "a parameter tells them apart";
    EXPECT_TRUE (fxEntrySignatures ({}).empty());
}

TEST (ChordTrack, TheRollShowsTheVoteForASongWithoutChords)
{
    auto song = test::rollSong (8, { {} });
    song.chords.clear();
    // The roll gets only a pointer to this list, so the list has to outlive its use there.
    std::vector<SongChord> voted { { 1.0, 9, 0x211, "Am" }, { 3.0, 5, 0x221, "F" } };
    test::TestRoll roll;
    roll.bind (song);
    EXPECT_TRUE (roll.songChords().empty());
    roll.votedChords = [&voted] { return &voted; };
    ASSERT_EQ (roll.songChords().size(), 2u);
    ASSERT_NE (roll.chordAt (9.0), nullptr);
    // F starts in bar 3, at beat 8, and so covers beat 9.
    EXPECT_EQ (roll.chordAt (9.0)->chord, "F");
    song.chords = { { 1.0, 0, 0x91, "C" } }; // the song's own chords come first
    // The C from bar 1 lasts until another chord, so it reaches beat 9. The roll sees the edited
    // song without being bound again.
    EXPECT_EQ (roll.chordAt (9.0)->chord, "C");
    // A callback may be set and still have no vote to give; a null list has to read as no chords.
    roll.votedChords = [] { return static_cast<const std::vector<SongChord>*> (nullptr); };
    song.chords.clear();
    EXPECT_EQ (roll.chordAt (9.0), nullptr);
}

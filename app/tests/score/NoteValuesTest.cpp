// How lengths are written: the placement rules of notes and rests in 4/4,
// 6/8, 7/8 and 3/4 bars and on triplet beats, the splitting of spans that
// do not fit (and of spans no value can write), the rest event, the note
// key of the take marks and the reader of lyric entries.
#include "ScoreTestSupport.h"
#include "score/NoteValues.h"

using namespace mivodaw;

namespace
{
BarContext context (int num, int den, std::vector<std::uint8_t> triplets = {})
{
    ScoreBar bar;
    bar.numerator = num;
    bar.denominator = den;
    bar.length = num * 4.0 / den;
    bar.beatGroups = beatGroupsOf (num, den);
    return barContextOf (bar, triplets);
}

juce::String pieces (const std::vector<std::pair<double, double>>& out)
{
    juce::StringArray words;
    for (auto [s, l] : out)
        words.add (juce::String (s, 4) + "+" + juce::String (l, 4));
    return words.joinIntoString (" ");
}
} // namespace

TEST (ScorePlacement, NotesAndRestsFitWhereOneValueCanWriteThem)
{
    struct Case
    {
        int num, den;
        bool rest;
        double a, b;
        bool fits;
    };
    const Case cases[] = {
        { 4, 4, false, 1.5, 1.0, true },     // a quarter may start on any sixteenth in 4/4
        { 4, 4, false, 1.25, 1.0, true },
        { 4, 4, false, 1.1, 1.0, false },
        { 4, 4, false, 3.5, 1.0, false },    // it must end inside the bar
        { 4, 4, false, 1.0, 2.0, true },     // a half on a whole beat
        { 4, 4, false, 0.5, 2.0, false },
        { 4, 4, false, 0.0, 2.5, false },    // no value is 2.5 beats
        { 4, 4, false, 0.0, 4.0, true },
        { 6, 8, false, 0.5, 1.0, true },     // inside the first dotted-quarter group
        { 6, 8, false, 1.0, 1.0, false },    // it crosses the group boundary at 1.5
        { 6, 8, false, 1.5, 1.5, true },     // a whole group from a boundary
        { 7, 8, false, 0.0, 1.5, true },     // 7/8: the first group, 1.5
        { 7, 8, true, 0.0, 1.5, true },
        { 4, 4, true, 0.5, 1.0, false },     // a quarter rest is held by no one group
        { 4, 4, true, 0.0, 1.5, false },     // dotted rests never fit in quarter meters
        { 4, 4, true, 1.0, 2.0, false },     // a half rest only at 0 or 2
        { 4, 4, true, 2.0, 2.0, true },
        { 4, 4, true, 0.5, 0.5, true },
        { 4, 4, true, 0.25, 0.5, false },
        { 3, 4, true, 0.0, 3.0, true },      // the whole bar
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.num) + "/" + juce::String (c.den) + (c.rest ? " rest " : " note ") + juce::String (c.a) + "+"
                      + juce::String (c.b));
        const auto ctx = context (c.num, c.den);
        EXPECT_EQ ((c.rest ? restFits (ctx, c.a, c.b) : noteFits (ctx, c.a, c.b)).fits, c.fits);
    }
}

TEST (ScorePlacement, TripletBeatsTakeThirdsAndSixthsAndNoPieceCrossesThem)
{
    const auto ctx = context (4, 4, { 0, 1, 0, 0, 0 }); // beat 1 is a triplet beat
    EXPECT_TRUE (noteFits (ctx, 1.0, 1.0 / 3.0).fits);
    EXPECT_TRUE (noteFits (ctx, 1.0 + 1.0 / 3.0, 2.0 / 3.0).fits);
    EXPECT_FALSE (noteFits (ctx, 1.0 + 1.0 / 6.0, 2.0 / 3.0).fits); // a triplet quarter on a sixth
    EXPECT_TRUE (noteFits (ctx, 1.0 + 1.0 / 6.0, 1.0 / 6.0).fits);
    EXPECT_FALSE (noteFits (ctx, 1.5, 2.0 / 3.0).fits);              // past the beat's end
    EXPECT_TRUE (restFits (ctx, 1.0 + 1.0 / 6.0, 2.0 / 3.0).fits);   // rests go by sixths
    EXPECT_TRUE (noteFits (ctx, 1.0 + 1.0 / 6.0, 1.0 / 3.0).fits);   // notes shorter than half a beat too
}

TEST (ScorePlacement, SpansAreCutAtTheBestPointsAndUnwritableOnesVanish)
{
    const auto fourFour = context (4, 4);
    struct Case
    {
        const char* name;
        bool restRule;
        double b, c;
        const char* expected;
    };
    const Case cases[] = {
        { "a rest gap 0.5..1.5 splits at the beat", true, 0.5, 1.5, "0.5000+0.5000 1.0000+0.5000" },
        { "2.5 beats split at the middle of the bar", false, 0.0, 2.5, "0.0000+2.0000 2.0000+0.5000" },
        { "a dotted rest of 1.5 is a quarter and an eighth", true, 0.0, 1.5, "0.0000+1.0000 1.0000+0.5000" },
        { "a twelfth of a beat halves until nothing is left", false, 0.25, 0.25 + 1.0 / 12.0, "" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        std::vector<std::pair<double, double>> out;
        splitNote (fourFour, c.restRule, 1, out, c.b, c.c);
        EXPECT_EQ (pieces (out), juce::String (c.expected));
    }
    // Past depth 24 a span is taken whole.
    std::vector<std::pair<double, double>> deep;
    splitNote (fourFour, false, 25, deep, 0.0, 2.5);
    EXPECT_EQ (pieces (deep), "0.0000+2.5000");
}

TEST (ScorePlacement, TheRestEventTakesItsValueAndTheWholeBarRestAnyMeter)
{
    ScoreBar bar;
    bar.start = 4.0;
    bar.numerator = 3;
    bar.length = 3.0;
    const std::vector<std::uint8_t> flags { 0, 0, 0, 0, 0, 1, 0 };
    std::vector<ScoreEvent> events;
    const RestSink first { 0, bar, flags, events }, second { 1, bar, flags, events };
    scoreAddEvent (first, 0.0, 3.0);                 // the whole 3/4 bar: a whole rest
    scoreAddEvent (second, 0.0, 3.0);                // not in the second voice
    scoreAddEvent (first, 1.0, 1.0 / 3.0);           // beat 5 is a triplet beat
    scoreAddEvent (first, 2.0, 0.3);                 // in no table: a plain quarter
    ASSERT_EQ (events.size(), 4u);
    EXPECT_TRUE (events[0].wholeBarRest);
    EXPECT_EQ (events[0].value, 1);
    EXPECT_FALSE (events[1].wholeBarRest);
    EXPECT_EQ (events[1].value, 2);
    EXPECT_EQ (events[1].dots, 1);
    EXPECT_TRUE (events[2].triplet);
    EXPECT_EQ (events[2].value, 8);
    EXPECT_FALSE (events[3].triplet);
    EXPECT_EQ (events[3].value, 4);
    for (const auto& e : events)
    {
        EXPECT_TRUE (e.rest);
        EXPECT_TRUE (e.heads.empty());
        EXPECT_EQ (e.beamGroup, -1);
        EXPECT_FALSE (e.tieToNext || e.tieFromPrevious);
    }
}

TEST (ScorePlacement, TheNoteKeyAndTheLyricEntriesReader)
{
    SongNote n;
    n.start = 2.3456;
    n.pitch = 64;
    n.len = 0.5;
    n.vel = 0.8;
    EXPECT_EQ (scoreNoteKey (n), "2346:64:500:80");

    struct Case
    {
        const char* json;
        const char* expected;
    };
    const Case cases[] = {
        { R"([{"beat": 1, "text": "la"}, {"beat": "2.5", "text": "di"}])", "1:la 2.5:di" },
        { R"([{"beat": 1}, {"text": "x"}, 7, "word", null, [1], {"beat": 3, "text": 4}])", "3:4" },
        { R"({"beat": 1, "text": "not an array"})", "" },
        { R"("lyrics")", "" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.json);
        std::vector<LyricItem> items;
        readLyricEntries (items, juce::JSON::parse (c.json));
        juce::StringArray words;
        for (const auto& i : items)
            words.add (juce::String (i.beat) + ":" + i.text);
        EXPECT_EQ (words.joinIntoString (" "), juce::String (c.expected));
    }
}

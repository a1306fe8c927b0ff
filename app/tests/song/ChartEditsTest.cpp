// The lyric of a bar and the chords of a span as the chart writes them: where
// they land, what stays, the two chord places agreeing, the notices, and
// texts no one means to type.
#include "SongTestSupport.h"
#include "song/ChartEdits.h"

namespace mivodaw::test
{
namespace
{
// Comparing this text also checks the order of entries and keys, and whether a beat is stored as 8
// or as 8.0.
juce::String lyricsOf (const Song& s) { return juce::JSON::toString (s.extra.getProperty ("lyrics", {}), true); }

// Whole bars print without decimals, 3.0 as "3" and 3.5 as "3.5", so integer and floating-point
// bars in the stored list look alike.
juce::String barText (double bar) { return bar == std::floor (bar) ? juce::String ((int) bar) : juce::String (bar); }

// "bar:chord" of the stored list and of the typed one.
juce::String storedChords (const Song& s)
{
    // A missing property or one that is not a list gives an empty text.
    juce::StringArray out;
    if (auto* list = s.extra.getProperty ("chords", {}).getArray())
        for (const auto& c : *list)
            out.add (barText ((double) c.getProperty ("bar", {})) + ":" + c.getProperty ("chord", {}).toString());
    return out.joinIntoString (" ");
}
// It uses the same form as storedChords, so one expected text can serve both lists.
juce::String typedChords (const Song& s)
{
    juce::StringArray out;
    for (const auto& c : s.chords)
        out.add (barText (c.bar) + ":" + c.chord);
    return out.joinIntoString (" ");
}

// Only the pass-through data is filled in. The typed chord list stays empty, and a test that needs
// it has to build it.
Song songWith (const char* extraJson, double lengthBars = 16.0)
{
    Song s;
    s.lengthBars = lengthBars;
    s.extra = juce::JSON::parse (extraJson);
    return s;
}
} // namespace

TEST (ChartEdits, ALyricReplacesEveryEntryOfItsBar)
{
    struct Case
    {
        const char* what;
        const char* extra;
        int bar;
        const char* text;
        const char* lyrics; // compact JSON after the edit
        const char* notice;
    };
    // The bar passed in counts from 0 and the one in the notice from 1: bar 2 starts at beat 8 in
    // 4/4 and is reported as bar 3. A beat just under a bar line belongs to the next bar, so
    // 3.9999995 is cleared with bar 1 while 7.9999995 stays. Data of the wrong type is replaced by
    // a proper list, and clearing leaves an empty list behind.
    const Case cases[] = {
        { "a new bar", "{}", 2, "la la", R"([{"beat": 8.0, "text": "la la"}])", "lyrics, bar 3: la la" },
        { "blanks around", "{}", 0, "  hey \t", R"([{"beat": 0.0, "text": "hey"}])", "lyrics, bar 1: hey" },
        { "blank clears both of the bar", R"({"lyrics": [{"beat": 4, "text": "a"}, {"beat": 5.5, "text": "b"}, {"beat": 9, "text": "c"}]})", 1, "   ",
          R"([{"beat": 9, "text": "c"}])", "lyrics, bar 2: (cleared)" },
        { "the boundaries", R"({"lyrics": [{"beat": 7.9999995, "text": "next"}, {"beat": 3.9999995, "text": "this"}]})", 1, "",
          R"([{"beat": 7.9999995, "text": "next"}])", "lyrics, bar 2: (cleared)" },
        { "no beat stays and sorts first", R"({"lyrics": [{"beat": 6, "text": "x"}, {"text": "loose", "who": "agent"}]})", 0, "go",
          R"([{"text": "loose", "who": "agent"}, {"beat": 0.0, "text": "go"}, {"beat": 6, "text": "x"}])", "lyrics, bar 1: go" },
        { "lyrics of a wrong type", R"({"lyrics": "words"})", 1, "new", R"([{"beat": 4.0, "text": "new"}])", "lyrics, bar 2: new" },
        { "cleared to an empty list", R"({"lyrics": {"beat": 0}})", 1, "", "[]", "lyrics, bar 2: (cleared)" },
        { "metadata that is a list", "[1, 2]", 0, "a", R"([{"beat": 0.0, "text": "a"}])", "lyrics, bar 1: a" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto s = songWith (c.extra);
        const auto notice = applyLyricEdit (s, c.bar, c.text);
        ASSERT_TRUE (notice.has_value());
        EXPECT_EQ (*notice, c.notice);
        // The expected text is parsed and written again, so spacing cannot cause a difference,
        // while new beats still have to be floating-point numbers.
        EXPECT_EQ (lyricsOf (s), juce::JSON::toString (juce::JSON::parse (c.lyrics), true));
    }

    // A 3/4 meter from bar 0: bar index 2 spans 6 to 9.
    auto s = songWith (R"({"lyrics": [{"beat": 8.5, "text": "old"}, {"beat": 9, "text": "kept"}]})");
    s.meterMap = { { 0.0, 3, 4 } };
    // The entry at 8.5 is inside the bar and is replaced; the one at 9 opens the next bar and
    // stays. Counted in 4/4, the bar would have started at beat 8.
    applyLyricEdit (s, 2, "new");
    EXPECT_EQ (lyricsOf (s), juce::JSON::toString (juce::JSON::parse (R"([{"beat": 6.0, "text": "new"}, {"beat": 9, "text": "kept"}])"), true));

    // A negative bar changes nothing.
    auto untouched = songWith (R"({"lyrics": [{"beat": 0, "text": "a"}]})");
    const auto before = lyricsOf (untouched);
    EXPECT_FALSE (applyLyricEdit (untouched, -1, "x").has_value());
    EXPECT_EQ (lyricsOf (untouched), before);
}

TEST (ChartEdits, AnEditLeavesEveryEarlierCopyOfTheSongAlone)
{
    auto s = songWith (R"({"lyrics": [{"beat": 0, "text": "a"}], "chords": [{"bar": 1, "chord": "C"}], "briefs": [{"section": "v", "text": "t"}]})");
    // The mask 0x91 has bits 0, 4 and 7 set, the notes C, E and G.
    s.chords = { { 1.0, 0, 0x91, "C" } };
    const auto copy = s; // an undo snapshot shares the pass-through object
    // Copying a song copies only the reference to this object. The edits must therefore put a new
    // object in place, because writing into the old one would change the copy as well.
    applyLyricEdit (s, 0, "b");
    applyHarmonyEdit (s, 1, 1, "Am");
    EXPECT_EQ (lyricsOf (copy), juce::JSON::toString (juce::JSON::parse (R"([{"beat": 0, "text": "a"}])"), true));
    EXPECT_EQ (storedChords (copy), "1:C");
    EXPECT_EQ (storedChords (s), "1:Am");
    // Properties the edits do not touch have to be carried over into the new object.
    EXPECT_EQ (juce::JSON::toString (s.extra.getProperty ("briefs", {}), true), juce::JSON::toString (copy.extra.getProperty ("briefs", {}), true));
}

TEST (ChartEdits, ChordTextsReadPlainOrBarWise)
{
    struct Case
    {
        const char* text;
        bool barWise;
        const char* pieces;
    };
    // Bars, commas, dashes and blanks all separate, and runs of them give no empty pieces. A lone
    // dot is kept as a piece and switches the text to bar-wise reading.
    const Case cases[] = {
        { "Am | F | C | G", false, "Am,F,C,G" },
        { "C, G", false, "C,G" },
        { "C-G-Am-F", false, "C,G,Am,F" },
        { "Dm . G C", true, "Dm,.,G,C" },
        { "C7 . ", true, "C7,." },
        { " | , - ", false, "" },
        { ". . .", true, ".,.,." },
        { "", false, "" },
        { "   ", false, "" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        const auto p = parseChordPieces (c.text);
        EXPECT_EQ (p.barWise, c.barWise);
        EXPECT_EQ (p.pieces.joinIntoString (","), c.pieces);
    }
}

TEST (ChartEdits, ChordsReplaceTheirSpanInBothPlaces)
{
    struct Case
    {
        const char* what;
        const char* extra;
        // Both bars count from 1 and both belong to the span, unlike the bar of a lyric edit,
        // which counts from 0.
        int first, last;
        const char* text;
        const char* stored; // "bar:chord" in stored order
        const char* notice;
    };
    // Plain chords are spread evenly: the piece with index i of n goes i * bars / n bars after the
    // first, rounded down. Two chords over four bars land on bars 1 and 3; four over two bars land
    // on 1, 1, 2 and 2. Bar-wise text gives each piece one bar, where a dot writes nothing and
    // pieces beyond the last bar are dropped, though the notice still repeats them.
    const Case cases[] = {
        { "one a bar", "{}", 1, 4, "Am | F | C | G", "1:Am 2:F 3:C 4:G", "harmony, bars 1-4: Am F C G" },
        { "spread", "{}", 1, 4, "C, G", "1:C 3:G", "harmony, bars 1-4: C G" },
        { "more than bars", "{}", 1, 2, "C-G-Am-F", "1:C 1:G 2:Am 2:F", "harmony, bars 1-2: C G Am F" },
        { "bar-wise", "{}", 5, 8, "Dm . G C", "5:Dm 7:G 8:C", "harmony, bars 5-8 (bar-wise): Dm . G C" },
        { "bar-wise past the span", "{}", 5, 6, "Dm . G C", "5:Dm", "harmony, bars 5-6 (bar-wise): Dm . G C" },
        { "cleared", R"({"chords": [{"bar": 3, "chord": "C"}, {"bar": 3.5, "chord": "G"}, {"bar": 4, "chord": "F"}]})", 3, 3, "  ", "4:F",
          "harmony, bars 3-3: (cleared)" },
        { "4.5 goes, 5 stays", R"({"chords": [{"bar": 5, "chord": "G"}, {"bar": 4.5, "chord": "F"}]})", 4, 4, "Am", "4:Am 5:G",
          "harmony, bars 4-4: Am" },
        { "others' entries keep their keys", R"({"chords": [{"bar": 9, "chord": "E", "by": "vote"}]})", 1, 1, "D", "1:D 9:E",
          "harmony, bars 1-1: D" },
        { "chords of a wrong type", R"({"chords": "C G"})", 1, 2, "C G", "1:C G", "harmony, bars 1-2: C G" },
        { "only dots", R"({"chords": [{"bar": 2, "chord": "C"}]})", 1, 3, ". . .", "", "harmony, bars 1-3 (bar-wise): . . ." },
    };
    // The span reaches up to the start of the bar after its last one, so an edit of bar 4 removes
    // 4.5 and keeps 5. What remains is sorted by bar together with the new entries.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Root 0 and mask 1 are only fillers here, since the comparison below looks at bar and
        // chord name.
        auto s = songWith (c.extra);
        // The typed list as the reader would have made it.
        if (auto* list = s.extra.getProperty ("chords", {}).getArray())
            for (const auto& e : *list)
                s.chords.push_back ({ (double) e.getProperty ("bar", 1.0), 0, 1, e.getProperty ("chord", {}).toString() });
        const auto notice = applyHarmonyEdit (s, c.first, c.last, c.text);
        ASSERT_TRUE (notice.has_value());
        EXPECT_EQ (*notice, c.notice);
        EXPECT_EQ (storedChords (s), c.stored);
        EXPECT_EQ (typedChords (s), c.stored); // both places agree
    }

    // The entries this edit writes: bar, chord, conf 0.9, in that order.
    auto s = songWith (R"({"chords": [{"bar": 9, "chord": "E", "by": "vote"}]})");
    applyHarmonyEdit (s, 1, 1, "Dm7");
    const auto stored = s.extra.getProperty ("chords", {});
    EXPECT_EQ (joined (keysOf (stored[0])), "bar,chord,conf");
    EXPECT_DOUBLE_EQ ((double) stored[0].getProperty ("conf", 0.0), 0.9);
    // The older entry keeps its own keys and gains no "conf".
    EXPECT_EQ (joined (keysOf (stored[1])), "bar,chord,by");
    ASSERT_EQ (s.chords.size(), 1u); // the typed list knows only readable chords (E came from nowhere here)
    EXPECT_EQ (s.chords[0].chord, "Dm7");
    EXPECT_EQ (s.chords[0].root, 2);
    EXPECT_NE (s.chords[0].pitchMask, 0);

    // Empty spans change nothing.
    for (auto [first, last] : { std::pair { 0, 4 }, std::pair { -3, 2 }, std::pair { 5, 4 } })
    {
        // A span that starts before bar 1 is refused whole, not cut down to its valid part: 0 to 4
        // leaves even bars 1 to 4 untouched.
        auto t = songWith (R"({"chords": [{"bar": 1, "chord": "C"}]})");
        EXPECT_FALSE (applyHarmonyEdit (t, first, last, "G").has_value());
        EXPECT_EQ (storedChords (t), "1:C");
    }
}

TEST (ChartEdits, TextsNoOneMeansToTypeAreKeptAndSaidInOneLine)
{
    // A lyric of 100,000 characters is kept whole; its notice is one short line.
    const auto huge = juce::String::repeatedString ("la ", 33333) + "x";
    // The text is 33,333 times three characters plus one, which makes 100,000.
    auto s = songWith ("{}");
    const auto notice = applyLyricEdit (s, 0, huge);
    ASSERT_TRUE (notice.has_value());
    EXPECT_EQ (s.extra.getProperty ("lyrics", {})[0].getProperty ("text", {}).toString(), huge.trim());
    const auto line = noticeLine (*notice);
    // The limit includes the three dots at the end.
    EXPECT_LE (line.length(), 163);
    EXPECT_TRUE (line.endsWith ("..."));
    EXPECT_TRUE (line.startsWith ("lyrics, bar 1: la la"));

    // Control characters: kept in the song (the file escapes them), blanks in the line.
    const juce::String controls = juce::String ("oh") + juce::String::charToString (1) + "\nno" + juce::String::charToString (0x7f);
    // The lyric of bar 0 from above is still in the song, so this one is stored second and is read
    // back at index 1.
    applyLyricEdit (s, 1, controls);
    EXPECT_EQ (s.extra.getProperty ("lyrics", {})[1].getProperty ("text", {}).toString(), controls);
    // Each control character becomes one blank: two between the words, for character 1 and the
    // line break, and one at the end.
    EXPECT_EQ (noticeLine ("lyrics, bar 2: " + controls), "lyrics, bar 2: oh  no ");
    const auto text = juce::JSON::toString (s.extra, true);
    EXPECT_EQ (juce::JSON::toString (juce::JSON::parse (text), true), text); // reads back as written

    // 50,000 chords typed into four bars: all kept, in order, one short line.
    const auto many = juce::String::repeatedString ("C | ", 50000);
    auto t = songWith ("{}");
    const auto chordNotice = applyHarmonyEdit (t, 1, 4, many);
    ASSERT_TRUE (chordNotice.has_value());
    // Each bar gets 12,500 chords, and the separator at the end of the text adds no empty one.
    EXPECT_EQ (t.extra.getProperty ("chords", {}).size(), 50000);
    EXPECT_EQ (t.chords.size(), 50000u);
    EXPECT_DOUBLE_EQ (t.chords.back().bar, 4.0);
    EXPECT_LE (noticeLine (*chordNotice).length(), 163);

    // Unknown chord names are stored as typed; the typed list holds what a
    // reload of the file would hold.
    auto u = songWith ("{}");
    applyHarmonyEdit (u, 1, 2, "H7 | Am | ???");
    // Three pieces over two bars give the offsets 0, 0.67 and 1.33, rounded down to bars 1, 1 and
    // 2. The unreadable names still take their share of the span.
    EXPECT_EQ (storedChords (u), "1:H7 1:Am 2:???");
    EXPECT_EQ (typedChords (u), "1:Am");
}
} // namespace mivodaw::test

// Standing briefs on song sections, kept in the song file.
#include "agentlink/SectionBriefs.h"
#include "song/SongFile.h"
#include "TestSupport.h"
#include <gtest/gtest.h>

using namespace mivodaw;

namespace
{
// Checks how briefs are set, cleared, looked up and listed in the "briefs" array of a song's extra
// data, and that they survive a save and a load. This helper reads the raw array as section=text,
// so the tests see order, blanks and duplicates that sectionBrief() and briefedSections() would
// hide. A missing or malformed array gives an empty list. Setting a brief drops the section's old
// entries and appends the new one, while lookup answers from the first match, so hand-edited files
// with duplicates behave differently until the next set.
juce::StringArray entries (const Song& song)
{
    juce::StringArray out;
    if (auto* a = song.extra.getProperty ("briefs", {}).getArray())
        for (const auto& b : *a)
            out.add (b["section"].toString() + "=" + b["text"].toString());
    return out;
}

Song oneTrackSong()
{
    Song s;
    SongTrack t;
    t.name = "Bass";
    s.tracks.push_back (t);
    return s;
}
} // namespace

TEST (SectionBriefsTest, SetMovesToTheEndAndClearsOnBlanks)
{
    auto song = oneTrackSong();
    EXPECT_EQ (setSectionBrief (song, "chorus", "keep the hats sparse"), "standing brief on 'chorus' - rides every ask");
    setSectionBrief (song, "verse", "  dry vocal  ");
    // The same text again still moves chorus behind verse, because the old entry is removed and a
    // new one appended.
    setSectionBrief (song, "chorus", "keep the hats sparse");
    EXPECT_EQ (entries (song), juce::StringArray ({ "verse=dry vocal", "chorus=keep the hats sparse" }));
    EXPECT_EQ (sectionBrief (song, "verse"), "dry vocal");

    // A text that is blank once trimmed removes the entry, and the returned message says so.
    EXPECT_EQ (setSectionBrief (song, "verse", "  "), "standing brief cleared on 'verse'");
    EXPECT_EQ (entries (song), juce::StringArray ("chorus=keep the hats sparse"));
    EXPECT_EQ (briefedSections (song), juce::StringArray ("chorus"));

    // Hand-edited duplicates all go with the next set; blank texts never mark a section.
    song.extra = juce::JSON::parse (R"({"briefs": [{"section": "bridge", "text": "a"}, {"section": "outro", "text": "  "},
                                                   {"section": "bridge", "text": "b"}], "chords": []})");
    // Two entries for bridge give one name, and outro is left out because its text is blank.
    EXPECT_EQ (briefedSections (song), juce::StringArray ("bridge"));
    // Both bridge entries give way to one at the end. The blank outro entry stays, since a set
    // touches just its own section.
    setSectionBrief (song, "bridge", "c");
    EXPECT_EQ (entries (song), juce::StringArray ({ "outro=  ", "bridge=c" }));
    // Other keys in the extra data must outlive a change to the briefs.
    EXPECT_TRUE (song.extra.hasProperty ("chords"));

    // Extras that are not an object, or "briefs" that is not an array, start afresh.
    song.extra = juce::var ("junk");
    setSectionBrief (song, "intro", "x");
    EXPECT_EQ (entries (song), juce::StringArray ("intro=x"));
    song.extra = juce::JSON::parse (R"({"briefs": 7})");
    setSectionBrief (song, "intro", "y");
    EXPECT_EQ (entries (song), juce::StringArray ("intro=y"));
}

TEST (SectionBriefsTest, TheSongFileKeepsThemAndAnEmptyListAfterTheLastClear)
{
    const auto file = test::makeTempFolder ("songs").getChildFile ("s.json");
    auto song = oneTrackSong();
    ASSERT_TRUE (saveSong (song, file));
    // A song that never had a brief gets no key at all, unlike one whose last brief was cleared,
    // which keeps an empty array.
    EXPECT_FALSE (file.loadFileAsString().contains ("\"briefs\""));

    setSectionBrief (song, "chorus", "keep the hats sparse");
    ASSERT_TRUE (saveSong (song, file));
    Song read;
    ASSERT_TRUE (loadSong (file, read));
    EXPECT_EQ (entries (read), juce::StringArray ("chorus=keep the hats sparse"));

    setSectionBrief (read, "chorus", "");
    ASSERT_TRUE (saveSong (read, file));
    Song again;
    ASSERT_TRUE (loadSong (file, again));
    // getArray() returns null for anything but an array, so this has to stop the test before the
    // next line dereferences it.
    ASSERT_TRUE (again.extra.getProperty ("briefs", {}).isArray());
    EXPECT_EQ (again.extra.getProperty ("briefs", {}).getArray()->size(), 0);
}

TEST (SectionBriefsTest, SectionsSortByStartBar)
{
    std::vector<SongSection> sections { { "chorus", 9 }, { "intro", 1 }, { "verse", 5 } };
    // Sorts in place by the number, not the name: 9, 1, 5 becomes 1, 5, 9.
    sortSectionsByStart (sections);
    EXPECT_EQ (sections[0].name, "intro");
    EXPECT_EQ (sections[1].name, "verse");
    EXPECT_EQ (sections[2].name, "chorus");
}

TEST (SectionBriefsTest, TheFirstEntryOfASectionAnswersAndNamesMatchExactly)
{
    auto song = oneTrackSong();
    // The bare 7 is no object and has to be passed over without disturbing the entries after it.
    song.extra = juce::JSON::parse (R"({"briefs": [7, {"section": "verse", "text": ""}, {"section": "verse", "text": "loud"},
                                                   {"section": "Chorus", "text": "  "}, {"section": "chorus", "text": "wide"},
                                                   {"text": "nameless"}, {"section": "bridge"}]})");
    struct Case
    {
        const char* section;
        const char* brief;
    };
    const Case cases[] = {
        { "verse", "" },     // the first entry wins, even empty
        { "Chorus", "  " },  // blanks read back as they are
        { "chorus", "wide" }, // case matters
        { "CHORUS", "" },
        { "bridge", "" },    // no text reads as empty
        { "outro", "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (sectionBrief (song, c.section), c.brief) << c.section;
    // The ruler marks a section when any of its entries has words; blanks mark
    // nothing; an entry without a section name reads as the name "".
    EXPECT_EQ (briefedSections (song).joinIntoString ("|"), "verse|chorus|");

    // A single object in place of the array is not taken as one brief: both readers treat it as
    // none.
    song.extra = juce::JSON::parse (R"({"briefs": {"section": "verse", "text": "x"}})");
    EXPECT_EQ (sectionBrief (song, "verse"), "");
    EXPECT_TRUE (briefedSections (song).isEmpty());
}

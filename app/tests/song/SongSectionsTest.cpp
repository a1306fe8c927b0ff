// The song's sections: their start beats, the section holding a beat and
// each section's chord line.
#include "song/SongSections.h"
#include <gtest/gtest.h>

using namespace mivodaw;

TEST (SongSections, StartsTheSectionAtABeatAndTheChordLines)
{
    mivodaw::Song s;
    s.lengthBars = 16;
    s.sections = { { "intro", 0.0 }, { "verse", 4.0 }, { "drop", 8.0 } };
    // Sections start at bars 0, 4 and 8, counted from zero; at four beats a bar that is 0, 16 and
    // 32.
    EXPECT_EQ (sectionStartBeats (s), (std::vector<double> { 0.0, 16.0, 32.0 }));
    EXPECT_EQ (currentSectionIndex (s, -1.0), -1);
    EXPECT_EQ (currentSectionIndex (s, 0.0), 0);
    EXPECT_EQ (currentSectionIndex (s, 15.9), 0);
    EXPECT_EQ (currentSectionIndex (s, 16.0), 1);
    // The last section has no end: beat 999 lies past the song's 16 bars and still belongs to it.
    EXPECT_EQ (currentSectionIndex (s, 999.0), 2);

    auto chord = [] (double bar, const char* name) { return mivodaw::SongChord { bar, 0, 0, name }; };
    // Chord bars count from one, so bar 5 opens the verse. The repeated Am appears once, and the G
    // at 8.5 is the verse's fifth chord.
    s.chords = { chord (1, "Am"), chord (2, "Am"), chord (3, "F"), chord (4, "C"), chord (5, "G"), chord (6, "Em"),
                 chord (7, "F"), chord (8, "C"), chord (8.5, "G"), chord (9, "Dm") };
    const auto lines = sectionChordLines (s);
    ASSERT_EQ (lines.size(), 3);
    EXPECT_EQ (lines[0], "Am F C");
    EXPECT_EQ (lines[1], "G Em F C"); // at most four
    EXPECT_EQ (lines[2], "Dm");
}

// Typed notes: numbers, names with sharps and flats, octaves, and the texts
// that are no note.
#include "song/NoteNames.h"
#include <gtest/gtest.h>

TEST (NoteNames, NumbersAndNamesWithTheirOctaves)
{
    const std::pair<const char*, int> cases[] = {
        { "C4", 60 },  { "A4", 69 },   { "c-1", 0 },   { "G9", 127 },  { "G#9", 127 }, { "200", 127 }, { "B#4", 60 },
        { "Cb4", 71 }, { "Bb", -1 },   { "Bb3", 58 },  { "H3", -1 },   { "C 4", 60 },  { "C4x", -1 },  { "64", 64 },
        { " 0 ", 0 },  { "", -1 },     { "   ", -1 },  { "f#2", 42 },  { "EB2", 39 },  { "C-2", 0 },   { "C", -1 },
        { "C#", -1 },  { "00060", 60 }, { "99999999999999999999", 127 }, { "C99999999999", 127 }, { "-5", -1 },
    };
    for (const auto& [text, number] : cases)
        EXPECT_EQ (mivodaw::parseNoteNumber (text), number) << "\"" << text << "\"";
}

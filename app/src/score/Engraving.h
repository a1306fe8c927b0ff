#pragma once
// The engraving: a song and a few page options made into the written score
// (ScoreRecords.h). One staff per melodic track and per drum track (or one
// merged "DRUMS" kit staff, always last), bars along the meter map (at most
// 512), two voices per bar, notes quantised (triplet-aware in AUTO) and
// written as values with ties, rests filling the voices, then accidentals,
// seconds, beams, stems, onset columns, accents, dynamics, hairpins and the
// crossed heads of the notes a take removes. Pure: it reads the song and
// the options only and never fails on song content. Message thread.
#include "score/ScoreRecords.h"

namespace mivodaw
{
EngravedScore engraveSong (const Song& song, const EngraveOptions& options);

// The beat groups of a meter: 6/8 two of 1.5, 7/8 1.5 + 1 + 1, 4/4 four of 1.
std::vector<double> beatGroupsOf (int numerator, int denominator);

// A staff name that carries lyrics: "vocal", "vox", "voice" or "sing" in it.
bool isVocalName (const juce::String& name);

// The dynamic level of a loudness (velocity 0..1): 0 pp below 0.3 .. 5 ff from 0.86.
int dynamicLevelOf (double loudness);
} // namespace mivodaw

#pragma once
// The producer's review records of a proposal, read for the deck: the newest
// gap record of the proposal in eval/frontier_gap.jsonl (how many of its
// factors are in band, its blockers, one line per factor) and the newest
// court round in telemetry/court_rounds.jsonl (round, problems before and
// after, what remains). Only the files' tails are read (131072 and 65536
// bytes), so their growth never slows the scan; only the newest record of
// the proposal counts. Broken lines are skipped. Plain functions.
#include "studio/TakeReadouts.h"
#include <juce_core/juce_core.h>

namespace mivodaw::takes
{
inline constexpr int gapTailBytes = 131072, courtTailBytes = 65536;

using studio::GapRecord;

// True when the newest record naming `proposalId`'s file (its text holds
// "/<id>.json\"" and "\"song\"") with a "verdict" object has a judged count
// above 0; `out` holds what that record says either way.
bool readFrontierGap (const juce::File& file, const juce::String& proposalId, GapRecord& out);

using studio::CourtRound;

// True when the newest object holding "\"prop\": \"<id>\"" has a round above 0.
bool readCourtRound (const juce::File& file, const juce::String& proposalId, CourtRound& out);

// A factor's value as the deck lists it: "-" when missing, "yes" or "no", a
// fraction with two decimals, anything else as its plain text.
juce::String factorValueText (const juce::var& object);

// The take's proposal id: "_prop_" + the song's name.
inline juce::String proposalId (const juce::String& songName) { return "_prop_" + songName; }
} // namespace mivodaw::takes

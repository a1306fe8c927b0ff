#pragma once
// Hand receipts: the line the program appends to receipts.jsonl in the
// exchange folder for every hand edit that moves, adds or removes musical
// material (so the agent's picture of the song follows the user), and the
// program's two readers of that file: the action-rail cards built from the
// agent's receipts and the factory panel's touched-pot keys.
//
// The agent appends to the same file at any time, so a line is appended
// with O_APPEND in one write: neither side can overwrite the other's line.
// Message thread.
#include "song/Song.h"
#include <juce_core/juce_core.h>
#include <set>
#include <vector>

namespace mivodaw
{
// The single-line text of a hand receipt ("ts", "song", "tool", "fields",
// "track_wild", "summary", "origin" in that order; "ts" is seconds since the
// epoch to two decimals, from `nowMs`). No line end.
juce::String handReceiptLine (juce::int64 nowMs, const juce::String& songName, const juce::String& tool,
                              const juce::StringArray& trackNames, const juce::String& summary);

// Appends one whole line (a "\n" is added) to the file, creating it when
// missing. False when it could not be opened or written whole.
bool appendReceiptLine (const juce::File& receipts, const juce::String& line);

// The hand receipt of an edit, appended to `receipts`. The first failed
// append of a run reports one "[ui] " line; the edit itself stands.
bool writeHandReceipt (const juce::File& receipts, const juce::String& songName, const juce::String& tool,
                       const juce::StringArray& trackNames, const juce::String& summary);
// Forgets that the failure was reported (tests).
void resetHandReceiptWarning();

//==============================================================================
// Cards from the agent's receipts.

// The action-rail card kinds, numbered as the rails number them.
enum class ReceiptCardKind { fx = 0, sound = 1, mix = 2, sends = 3, motion = 4, master = 5, buses = 6, ears = 7, band = 8 };

struct ReceiptCard
{
    ReceiptCardKind kind = ReceiptCardKind::mix;
    juce::String title;    // the receipt's tool
    juce::String name;     // a track name, "buses" or "master"
    juce::String subtitle; // the receipt's summary
};

struct ReceiptCards
{
    bool applies = false;          // an agent receipt of the open song
    juce::String tool;
    juce::StringArray touchedTracks; // for the plan ticks, first-seen order
    std::vector<ReceiptCard> trackCards; // the first rail
    std::vector<ReceiptCard> songCards;  // the second rail
};

// What one parsed receipt shows: nothing unless it is an object whose
// "origin" is not "hand" and whose "song" is the open song. Only its first
// maxReceiptFields "fields" count; its tool and summary are cut and escaped
// as every outside text is.
constexpr int maxReceiptFields = 256;
ReceiptCards cardsFromReceipt (const juce::var& receipt, const juce::String& songName);

// The stage's "selected" cards for the first rail: one per selected track
// index that names a track, in ascending order; SOUND "selected voice" for a
// track without effects, FX "selected rack" for one with.
std::vector<ReceiptCard> selectionCards (const Song&, const std::set<int>& selectedTracks);

//==============================================================================
// Pots the agent touched.

struct TouchedPots
{
    std::set<juce::String> keys; // track name, "|", parameter name
    int skippedLines = 0;        // lines of the song that did not read as an object
};

// The keys the agent's receipts of this song name, read from the last 64 KiB
// of the file (older receipts no longer mark pots). Empty when the file or
// the name is missing.
// `handEdits` reads the user's own hand receipts instead (the pots the user
// set by hand), in the same way.
TouchedPots collectTouchedPots (const juce::File& receipts, const juce::String& songName, bool handEdits = false);
} // namespace mivodaw

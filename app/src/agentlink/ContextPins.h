#pragma once
// What the producer will see with the next ask, as pins: automatic ones that
// follow the selection and manual ones the user made (an "@" mention, a drop
// on the context tray). A pin is key + "|" + label; a key may carry a track
// index after "#" ("track#3"), which picks the chip's colour and is ignored
// when pins are compared. Plain functions; message thread.
#include "agentlink/AskContext.h"
#include <optional>

namespace mivodaw
{
// The rack's target as the pins name it: "" without a song, "MASTER",
// "bus:<id>" ("bus:?" for a bus index that is not valid), the track's name
// ("?" for a track index that is not valid).
juce::String rackTargetLabel (const Song& song, const UiSelection& ui);

// The automatic pins, in order: the focus (roll track or notes, the block's
// notes, the selected tracks with the current one first), the loop range in
// bars of the song being heard, the rail row, the master chain, the rack
// slot, the live grid slot. Track indices that are not valid are skipped.
juce::StringArray automaticPins (const Song& song, const Song& heard, const UiSelection& ui, int currentTrack);

// (key up to "|", cut at "#") + "|" + label: "track#3|Bass" -> "track|Bass".
juce::String pinNormalForm (const juce::String& pin);

// Every manual pin prefixed "pin:", then the automatic pins whose normal form
// no manual pin has (exact comparison).
juce::StringArray mergedPins (const juce::StringArray& manual, const juce::StringArray& automatic);

// "[pins] merged=" + the list joined by " ; " (the MIVODAW_SNAP_PINS line).
juce::String pinsSnapLine (const juce::StringArray& merged);

// Appends a manual pin unless it is held already; true when it was added.
bool addManualPin (juce::StringArray& manual, const juce::String& pin);

// Removes manual pin `index`; false (and nothing) for an index out of range.
bool unpinManual (juce::StringArray& manual, int index);

// Completing an "@" mention: the prompt's last "@" must start a word (start
// of text or white space before it) and be the word being typed (no white
// space after it). Answers the new prompt (text before "@" + "@" + name + " ")
// and the pin by the candidate's kind: "section" -> "bars|name (detail)",
// "bus" -> "fx|name", "master" -> "master|master chain", else "track|name".
struct MentionPin
{
    juce::String prompt, pin;
};
std::optional<MentionPin> completeMention (const juce::String& prompt, const juce::String& kind, const juce::String& name,
                                           const juce::String& detail);

// The targets an "@" word may name, for a query (the text after the last
// "@", trimmed): every track (detail its source reference, else its source
// kind), every section ("bars " + start bar + 1 + "-" + the next section's
// start bar or the song's length, whole bars), every return bus ("return"),
// the master ("the master chain"). A target matches when the query is empty
// or its name or kind contains it, ignoring case. At most the first 8.
struct MentionTarget
{
    juce::String kind, name, detail;
};
std::vector<MentionTarget> findMentionTargets (const Song& song, const juce::String& query);

// The query of a prompt whose last word is an "@" word (the "@" starts the
// text or follows white space, and no white space follows it); none otherwise.
std::optional<juce::String> mentionQuery (const juce::String& prompt);

// A drag dropped on the tray, its description split into lines: "CTX" with
// three lines or more gives (line 1, line 2), "GROOVES" ("groove", line 1),
// anything else ("lib", line 1). Fewer than two lines: nothing.
struct PinDrop
{
    juce::String key, value;
};
std::optional<PinDrop> pinForDrop (const juce::String& description);

// One entry of the tray's list taken apart: manual ("pin:" prefix), key
// without its "#index", the track index (-1 without one), the label.
struct PinChip
{
    bool manual = false;
    juce::String key, label;
    int trackIndex = -1;
};
PinChip parsePinChip (const juce::String& shown);
} // namespace mivodaw

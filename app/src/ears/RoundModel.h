#pragma once
// What the blind round strip knows without being a component: which round
// is pending (the rounds folder's mapping files, the takes in songs/ and the
// ledger of rulings), the strip's painted boxes and click areas, the ledger
// tool's argument vector and the line its answer leaves on the status line.
//
// A round is a mapping file "<id>.mapping.json" naming the round's letters
// and one take "songs/_<id>_<letter>.wav" per letter. The ledger is JSON
// Lines appended by tools/ear_ledger.py; a round is decided once its text
// holds "pair": "<id>" (the key, a colon, one space, the id). Message thread.
#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>
#include <array>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace mivodaw::ears
{
// The verdict kinds in the order of their buttons.
enum RoundVerdict
{
    verdictAllFar = 0,
    verdictWinnerGood = 1,
    verdictPrefer = 2
};
const char* roundVerdictText (int kind);

// The rounds folder and the ledger: MIVODAW_EAR_ROUNDS and MIVODAW_EAR_LEDGER
// when set (read on every call; a relative value resolves against the working
// folder), else telemetry/ear_rounds and telemetry/ear_verdicts.jsonl under the root.
struct RoundPlaces
{
    juce::File roundsFolder, ledger;
};
RoundPlaces roundPlaces (const juce::File& root);

// root/songs/_<id>_<letter>.wav
juce::File roundTakeFile (const juce::File& root, const juce::String& id, const juce::String& letter);

// A letter that names a file inside songs/: no "/", "\" or "..".
bool roundLetterStaysInSongs (const juce::String& letter);

// The ledger read once, for the rounds asked about: those of them whose
// "pair": "<id>" its text holds. A missing ledger decides nothing; a value
// longer than a file name is no round's.
struct LedgerPairs
{
    std::unordered_set<std::string> ids; // the asked ids the ledger names
    bool decides (const juce::String& id) const;
};
LedgerPairs readLedgerPairs (const juce::File& ledger, const juce::StringArray& askedIds);

struct PendingRound
{
    juce::String id;           // empty: none pending
    juce::StringArray letters; // sorted, case-sensitive
};

// The oldest (by its mapping file's modification time) complete round the
// ledger does not name. Mapping files that are not JSON objects with a
// "letters" object, rounds without letters, with a take missing or with a
// letter that would lead out of songs/ are skipped.
PendingRound pendingRound (const juce::File& root, const RoundPlaces& places);

// What a refresh reads, by status alone: the rounds folder, songs/ and the
// ledger (each one's device, inode, size and modification time), and the
// newest of those times. The rounds and their takes are added as new files
// and the ledger is appended to, so equal stamps mean nothing a refresh
// reads has changed, once the newest time lies well before the earlier
// stamp was taken (a folder's time is coarser than a second tick apart).
struct RoundStamp
{
    std::array<long long, 15> fields {}; // five for each of the three
    long long newestNs = 0;
    bool operator== (const RoundStamp& o) const { return fields == o.fields; }
};
RoundStamp roundStamp (const juce::File& root, const RoundPlaces& places);

// The interpreter for the project's tools: root/.venv/bin/python when it is
// a file, else "python3".
juce::String roundToolPython (const juce::File& root);

// The ledger tool's arguments, each whole: interpreter, tool, "verdict",
// "--round" id, "--winner" pick ("none" without a crown), "--words" as typed
// (may be empty), then "--rejected" (all far), "--accepted" (winner good) or
// nothing (prefer).
juce::StringArray engraveArguments (const juce::String& python, const juce::File& root, const juce::String& id,
                                    const juce::String& pick, int verdictKind, const juce::String& words);

// What the status line shows once the tool ended: the trimmed output's last
// line; with no output "round engraved", or, when the tool failed (a non-zero
// exit code), "ruling NOT engraved - the ledger tool ended with code <n>".
juce::String engraveAnswerLine (const juce::String& output, int exitCode = 0);

// The strip's geometry for local bounds and a number of letters: what the
// painter draws and where a click lands. Every width is the least of its own
// and what is left, so a narrow strip shrinks its cells and buttons.
struct RoundSpan
{
    int start = 0, end = 0;         // the click area [start, end)
    juce::Rectangle<int> box;       // what is painted
    bool contains (int px) const { return px >= start && px < end; }
};

struct RoundLayout
{
    int W = 0, H = 0;
    juce::Rectangle<int> card;
    juce::Rectangle<int> title, idText; // "HIS EAR" and the round id
    std::vector<RoundSpan> cells;       // one per letter
    RoundSpan verdicts[3];
    RoundSpan engrave;
    juce::Rectangle<int> words;         // the words editor
    int clickTop = 0, clickBottom = 0;  // clicks count for y in [top, bottom)
};
RoundLayout layoutRound (juce::Rectangle<int> bounds, int letterCount);

// Inside a letter cell, the parts left to right: the play mark, the letter and the star.
struct RoundCellParts
{
    juce::Rectangle<int> play, letter, star;
};
RoundCellParts roundCellParts (juce::Rectangle<int> box);

struct RoundHit
{
    enum Kind
    {
        none,
        play,
        crown,
        verdict,
        engrave
    };
    Kind kind = none;
    int index = -1;
};
// The first area holding the point: the letter cells (their rightmost 20
// pixels crown, the rest plays), then the verdict buttons, then ENGRAVE.
RoundHit hitRound (const RoundLayout& layout, int px, int py);
} // namespace mivodaw::ears

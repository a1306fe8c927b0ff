#pragma once
// The hands self-test: in one run and a fixed order, what a user's hands do
// to the program (drops, block moves, the key map, the piano roll, the
// prompt history, the chat's folds, undo, clip and section commands, the
// palette, the model selector, the view switch, the inline ask, note chance,
// key-map dialects) is checked to land as designed. One "[hands] PASS " or
// "[hands] FAIL " line per check, a summary, verdict.json in the test folder.
// The run works on the open song, but every save it causes goes to a scratch
// file: the song is opened again from its own file at the end, unchanged.
#include "song/Song.h"
#include <functional>

class MainComponent;

namespace mivodaw
{
namespace roll { class RollModel; }

struct HandsTally
{
    int passed = 0, failed = 0;
    std::function<void (const juce::String&)> write; // one line (standard output by default)

    // Counts the check and writes "[hands] PASS <text>" or "[hands] FAIL <text>".
    void report (bool ok, const juce::String& text);
    // "[hands] <passed>/<total> passed".
    juce::String summary() const;
};

// The lines of the exchange folder's receipts.jsonl (0 for an empty or blank text).
int receiptLineCount (const juce::String& text);

// {"pass": <p>, "fail": <f>}
juce::String handsVerdictText (int passed, int failed);

// The roll's vertical scroll range: 0 in its drum or compact layout, else
// max(0, rows x row height (6..40 px) - (height - min(height, top band))).
double rollVerticalRange (const roll::RollModel&);

// The note-chance rows: notes at chance 1 and 0 under 200 seeds, and how
// many of 200 notes at chance 0.5 play.
struct ChanceRows
{
    bool fullAlwaysPlays = false, zeroNeverPlays = false;
    int halfKept = 0; // of 200 notes at chance 0.5
};
ChanceRows measureNoteChance();

// The four typed-value parses of the number row, stopping at the first miss.
bool unitValueRowPasses();

// The models list the account-cache row parses (its whitespace included).
extern const char* const handsModelsCache;

// The pass tests with more to them than one comparison: THE BLOCK's starts
// before and after a move (sorted; none before fails), the fade-in set to 1
// and then clamped to the clip, and the knife at beat 10 of a clip at 8 of
// 4 beats (two pieces of 2 beats on the one file, the tail 1 s further in).
bool blockMovedUnderHand (const std::vector<double>& before, const std::vector<double>& after, double beats);
bool fadeInRowPasses (double firstDistance, double clampedFadeIn, double clipLength);
bool knifeRowPasses (const std::vector<SongAudioClip>& clips, size_t countBefore, const juce::String& file);

// The bass track (the last named "bass", 1 without) and the kick track (the
// last named "kick", 0 without).
int handsTrackNamed (const Song&, const char* name, int fallback);

// The groups of checks, in their run order, after the receipts were counted.
void runHandsDrops (MainComponent&, const juce::File& folder, HandsTally&, int receiptsAtStart);
void runHandsRoll (MainComponent&, HandsTally&);
void runHandsChatAndEdits (MainComponent&, HandsTally&);
void runHandsPaletteAndDialects (MainComponent&, HandsTally&);

// The whole run on the window: redirected saves, every group, the summary,
// the verdict file, the song opened again from its own file.
void handsSelfTest (MainComponent&, const juce::File& folder);
} // namespace mivodaw

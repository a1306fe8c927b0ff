#pragma once
// The pieces of an ask's request besides its text: the model, the skeleton
// seed, the genre, and the loop lab's text and seed bars. The window hands
// its current choices over as one `AskOptions` value. Plain functions.
#include "song/Song.h"
#include <utility>
#include <vector>

namespace mivodaw
{
struct AskOptions
{
    juce::String modelChoice;                                    // empty: automatic
    std::vector<std::pair<juce::String, juce::String>> modelList; // (label, id) offered by the chooser
    bool skeletonSeed = false;
    juce::String genreText, genreSource;                         // the genre box; "user" or "agent"
    bool loopLabOn = false;
    juce::StringArray loopChips;                                 // labels of the chips toggled on, in order
    double loopStart = 0.0, loopEnd = 0.0;                       // the selected range, song beats
    std::vector<SongMeterPoint> heardMeters;                     // the meter map of the song being heard
};

constexpr const char* fableModel = "claude-fable-5";

// `"model": "<id>", ` (+ `"effort": "max", ` for the top model); empty when automatic.
juce::String modelFragment (const juce::String& modelChoice);

// `"seed_skeleton": true, ` or empty.
juce::String seedPiece (bool skeletonSeed);

// `"genre_pref": "<genre>", "genre_src": "user", ` or empty ("(auto)" counts as none).
juce::String genreFragment (const juce::String& genreText, const juce::String& genreSource);

// The loop lab's text: the ask, then ". HARD CONSTRAINTS: " and the chips
// joined by "; " and " (every variation must respect these)." when any is on.
juce::String loopText (const juce::String& ask, const juce::StringArray& chips);

// `, "seedBars": [<start>, <end>]` in bars (two decimals) over the meter map,
// when 0 <= start < end; else empty.
juce::String seedBarsPiece (double startBeat, double endBeat, const std::vector<SongMeterPoint>& meters);

// "agent working..." or "agent working (<label>)...", the label of the chosen
// model in the list (its id when not listed).
juce::String workingStatus (const juce::String& modelChoice,
                            const std::vector<std::pair<juce::String, juce::String>>& modelList);
} // namespace mivodaw

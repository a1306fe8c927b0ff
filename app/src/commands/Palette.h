#pragma once
// The command palette's rules: the "/" query's tokens, the ranking over the
// key commands and the menu corpus, the letters a row highlights, where the
// palette sits over the prompt box and what running a hit does. Plain
// functions; the window shows the rows (PaletteDrop) and runs the actions.
#include "studio/CommandTable.h"
#include <juce_gui_basics/juce_gui_basics.h>
#include <vector>

namespace mivodaw::commands
{
// The query's words: the text without its leading "/" characters, trimmed,
// lower-cased, split at spaces.
juce::StringArray paletteTokens (const juce::String& text);

// The best records for a "/" query, best first, at most `limit`: the key
// commands, then the corpus, hidden records and those without help left
// out. Every word must occur in the lower-cased help + " " + id (3 points
// when the help starts with it, else 1; an empty query scores 1); an
// available record scores 2 more. Equal scores keep the corpus order.
std::vector<studio::Command> rankPaletteHits (const juce::String& text, const std::vector<studio::Command>& keyCommands,
                                              const std::vector<studio::Command>& corpus, int limit = 8);

// The key commands the header counts: listed ones with an id.
int paletteVerbCount (const std::vector<studio::Command>& keyCommands);

// For each word, the range of its first occurrence in the lower-cased label.
std::vector<juce::Range<int>> paletteMatchedRanges (const juce::String& label, const juce::StringArray& tokens);

// The palette's bounds over a prompt box: at least 330 wide, right-aligned
// with the box but never closer than 4 px to the window's edges, 4 px above it.
juce::Rectangle<int> palettePlacement (juce::Rectangle<int> promptBox, int windowWidth, int rowCount);

// The palette's opacity while it fades in: 0 when it appears, rising
// evenly to 1 over 100 ms, then 1 for good (a clock read before the start
// counts as done).
float paletteOpacity (juce::uint32 shownAtMs, juce::uint32 nowMs);
constexpr juce::uint32 paletteFadeMs = 100;

// What running a hit does: an unavailable one only says so.
struct PaletteRun
{
    bool runs = false;
    juce::String status;  // the status line
    juce::String logLine; // the activity line ("[palette] " + help); empty when it does not run
};
PaletteRun paletteRunFor (const studio::Command&);

// The status line for a "/" query without a match.
juce::String noPaletteMatch (const juce::String& text);
} // namespace mivodaw::commands

#pragma once
// The plain texts of the prompt, console and chronicle rigs: the palette's
// query tokens, the console's running clock and the chronicle's role counts.
#include <juce_core/juce_core.h>
#include <vector>

namespace mivodaw
{
// The palette rig's queries: the value split at ",", each token trimmed (an
// empty token stays, as the bare "/" query).
juce::StringArray paletteRigQueries (const juce::String& value);

// The console's pill for a run `elapsedMs` old ("COMPOSING  m:ss"), "IDLE"
// when nothing composes.
juce::String consolePillText (bool composing, juce::uint32 elapsedMs);

// The chronicle line: "[chronicle] stage=<stage> song=<song> user=<n> agent=<n>
// status=<n>", counting transcript kinds 0, 1 and 4.
juce::String chronicleLine (const juce::String& stage, const juce::String& song, const std::vector<int>& entryKinds);
} // namespace mivodaw

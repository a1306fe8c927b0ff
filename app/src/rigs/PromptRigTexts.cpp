/*
 * Builds the strings the rigs print or feed in, keeping them apart from the window so they depend
 * only on their arguments. The exception is the voice line, which also looks in the exchange
 * folder on disk.
 */
#include "rigs/PromptRigTexts.h"
#include <algorithm>

namespace mivodaw
{
juce::StringArray paletteRigQueries (const juce::String& value)
{
    juce::StringArray queries;
    queries.addTokens (value, ",", {});
    // Splitting an empty text gives no tokens, so the single empty query is added by hand. "mix,
    // ,kick" gives "mix", "" and "kick".
    if (value.isEmpty())
        queries.add ({});
    for (auto& q : queries)
        q = q.trim();
    return queries;
}

juce::String consolePillText (bool composing, juce::uint32 elapsedMs)
{
    if (! composing)
        return "IDLE";
    // Whole seconds, rounded down: 125900 ms reads 2:05. Minutes never roll into hours, so 3725 s
    // reads 62:05.
    const auto s = elapsedMs / 1000u;
    return "COMPOSING  " + juce::String (s / 60u) + ":" + juce::String (s % 60u).paddedLeft ('0', 2);
}

juce::String chronicleLine (const juce::String& stage, const juce::String& song, const std::vector<int>& entryKinds)
{
    // Entries of other kinds appear in none of the counts.
    const auto count = [&entryKinds] (int kind) { return (int) std::count (entryKinds.begin(), entryKinds.end(), kind); };
    return "[chronicle] stage=" + stage + " song=" + song + " user=" + juce::String (count (0)) + " agent="
           + juce::String (count (1)) + " status=" + juce::String (count (4));
}

juce::String voiceStateText (const VoiceProbe& p, const juce::File& exchangeDir)
{
    // Either file name gives 1.
    const int request = exchangeDir.getChildFile ("request.json").existsAsFile()           ? 1
                        : exchangeDir.getChildFile ("request.json.working").existsAsFile() ? 1
                                                                                           : 0;
    return "mode=" + juce::String ((int) p.mode) + " busy=" + juce::String ((int) p.busy) + " partials=" + juce::String (p.partials)
           + " folds=" + juce::String (p.folds) + " finals=" + juce::String (p.finals) + " rebases=" + juce::String (p.rebases)
           + " realtime=" + juce::String ((int) p.realtime) + " prompt=\"" + p.prompt + "\" request=" + juce::String (request);
}
} // namespace mivodaw

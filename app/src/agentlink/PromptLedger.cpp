/*
 * Picks the prompt box's texts and height, and merges dictated words with typed ones. A ledger
 * callback first runs sync against the box, then changes the partial or the utterances, and finish
 * composes the text and remembers it as lastWritten. The caller has to put the returned text into
 * the box, because the next sync takes a difference as an outside change. An utterance usually
 * passes through interim, committed and finalWords, the last two linked by its id.
 */
#include "agentlink/PromptLedger.h"

namespace mivodaw
{
juce::String promptPlaceholder (const PromptMode& m, const std::function<bool (const juce::String&)>& fits)
{
    // Texts are listed longest first. The last is returned even when it does not fit, and without
    // a `fits` function the first wins.
    auto firstFitting = [&fits] (std::initializer_list<const char*> texts)
    {
        const char* last = nullptr;
        for (auto* t : texts)
        {
            last = t;
            if (! fits || fits (t))
                return juce::String (t);
        }
        return juce::String (last);
    };
    if (m.voiceOn && m.vadState == 2)
        return "hearing you...";
    if (m.voiceOn && m.vadState == 1)
        return firstFitting ({ "voice mode - just talk; your words land here; Send is yours", "voice mode - just talk" });
    // With voice on and vadState 0 this line is passed over, and the Loop Lab or plain text shows.
    if (! m.voiceOn && m.pendingSlices > 0)
        return "transcribing your words...";
    if (m.loopLab)
        return firstFitting ({ "describe the loop you want (chips below constrain; drag a loop region to seed from it)...",
                               "describe the loop you want..." });
    return firstFitting ({ "talkback - tell the producer what to change   (/ = command palette)", "tell the producer what you want",
                           "ask the producer..." });
}

juce::String loopLabStatus (bool labOn)
{
    return labOn ? "LOOP LAB armed - your next prompt generates 4 loop variations" : "loop lab off - prompts edit the song again";
}

// A text height of 20 gives 50, 30 gives 52 and 40 gives 58.
int promptBoxHeight (int textHeight) noexcept { return juce::jlimit (50, 58, textHeight + 22); }

juce::String voiceWordsLogLine (const juce::String& words)
{
    return "[voice] \"" + words.substring (0, 90) + (words.length() > 90 ? "..." : "") + "\"";
}

juce::String VoiceLedger::compose() const
{
    juce::StringArray parts;
    if (base.isNotEmpty())
        parts.add (base);
    // Empty parts are skipped so no double spaces arise: "make it", "louder" and the partial "now"
    // give "make it louder now".
    for (const auto& u : utterances)
        if (u.second.isNotEmpty())
            parts.add (u.second);
    if (partial.isNotEmpty())
        parts.add (partial);
    return parts.joinIntoString (" ");
}

bool VoiceLedger::sync (const juce::String& boxText, bool voiceOn)
{
    if (boxText == lastWritten)
        return false;
    ++voiceRebases;
    // Must be read before the clearing below, or the answer would be false for any box.
    const bool heldWords = ! utterances.empty() || partial.isNotEmpty();
    const bool nowEmpty = boxText.trim().isEmpty();
    // The whole box text becomes the base, so dictated words still in it now count as typed.
    base = boxText.trim();
    utterances.clear();
    partial.clear();
    return heldWords && nowEmpty && voiceOn;
}

VoiceLedger::Write VoiceLedger::finish (bool startsFresh)
{
    lastWritten = compose();
    return { lastWritten, startsFresh };
}

VoiceLedger::Write VoiceLedger::interim (const juce::String& boxText, bool voiceOn, const juce::String& words)
{
    const bool fresh = sync (boxText, voiceOn);
    // Interim words replace the previous ones rather than adding to them.
    partial = words;
    if (words.isNotEmpty())
        ++voicePartials;
    return finish (fresh);
}

VoiceLedger::Write VoiceLedger::committed (const juce::String& boxText, bool voiceOn, juce::uint32 id)
{
    const bool fresh = sync (boxText, voiceOn);
    // The interim words stand in until finalWords brings the same id. Even an empty entry holds
    // the utterance's place in the order.
    utterances.emplace_back (id, partial);
    partial.clear();
    ++voiceFolds;
    return finish (fresh);
}

VoiceLedger::Write VoiceLedger::finalWords (const juce::String& boxText, bool voiceOn, juce::uint32 id, const juce::String& words)
{
    const bool fresh = sync (boxText, voiceOn);
    // Empty final words change nothing, so the interim ones stay.
    if (words.isNotEmpty())
    {
        ++voiceFinals;
        bool found = false;
        for (auto& u : utterances)
            if (u.first == id && ! found)
            {
                u.second = words;
                found = true;
            }
        // An id the ledger does not hold, as after a rebase, goes to the end.
        if (! found)
            utterances.emplace_back (id, words);
    }
    return finish (fresh);
}

void VoiceLedger::reset (const juce::String& boxText)
{
    utterances.clear();
    partial.clear();
    base.clear();
    // Recorded as if the ledger had written it, so the next sync sees no outside change.
    lastWritten = boxText;
}
} // namespace mivodaw

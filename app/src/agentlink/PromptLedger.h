#pragma once
// The prompt box's modes and the dictation word ledger. The box serves a
// plain ask, a Loop Lab ask and voice mode; its placeholder says which. The
// ledger lets dictated words and typed words share the box: the box's text
// is always the base (typed words dictation keeps), each finished
// utterance's words and the interim words of the one being spoken, joined
// by single spaces. When the box holds anything but what the ledger last
// wrote, someone else changed it and the ledger starts afresh from it.
// Plain code; message thread.
#include <juce_core/juce_core.h>
#include <functional>
#include <utility>
#include <vector>

namespace mivodaw
{
struct PromptMode
{
    bool voiceOn = false;
    int vadState = 0;      // 1 listening, 2 inside an utterance
    int pendingSlices = 0; // dictated slices not answered yet
    bool loopLab = false;
};

// The placeholder for the mode; `fits` says whether a text fits the box
// (measured in the plain 13.5 px font against the box's width - 18).
juce::String promptPlaceholder (const PromptMode&, const std::function<bool (const juce::String&)>& fits);

// The status line when the Lab button changed.
juce::String loopLabStatus (bool labOn);

// The box's height for a text height: + 22, within 50..58.
int promptBoxHeight (int textHeight) noexcept;

// The activity line for final words: the first 90 characters, "..." when longer.
juce::String voiceWordsLogLine (const juce::String& words);

class VoiceLedger
{
public:
    std::vector<std::pair<juce::uint32, juce::String>> utterances;
    juce::String base, partial, lastWritten;

    // What dictation did this run (never reset): interim words shown,
    // utterances folded in, final words landed, and the times the box was
    // changed from outside so the ledger rebased on it.
    int voicePartials = 0, voiceFolds = 0, voiceFinals = 0, voiceRebases = 0;

    // Each callback first syncs with the box's current text (`boxText`) and
    // answers the text to write back. `startsFresh` is set when the box was
    // emptied from outside while the ledger held words and voice mode is on
    // (the caller logs the notice).
    struct Write
    {
        juce::String text;
        bool startsFresh = false;
    };
    Write interim (const juce::String& boxText, bool voiceOn, const juce::String& words);
    Write committed (const juce::String& boxText, bool voiceOn, juce::uint32 id);
    Write finalWords (const juce::String& boxText, bool voiceOn, juce::uint32 id, const juce::String& words);

    // After an ask was sent (the box is now `boxText`, empty).
    void reset (const juce::String& boxText);

    juce::String compose() const;

    static constexpr const char* freshNotice = "[voice] the prompt was cleared from outside - the word ledger starts fresh";

private:
    bool sync (const juce::String& boxText, bool voiceOn);
    Write finish (bool startsFresh);
};
} // namespace mivodaw

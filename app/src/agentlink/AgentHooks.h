#pragma once
// What the agent link needs of the rest of the window: the transcript, the
// status line, the chat's entries, the take stand, the song reload and the
// Send button. The studio implements it over its services; tests record the
// calls. Every call arrives on the message thread.
#include <juce_core/juce_core.h>

namespace mivodaw
{
class AgentHooks
{
public:
    virtual ~AgentHooks() = default;

    // One transcript line, classified by its prefix ("[ui] ", "ERROR: ", ...).
    virtual void logLine (const juce::String& line) = 0;

    // The window's one-line status label (set without a change notification).
    virtual void showStatus (const juce::String& text) = 0;

    // A chat entry of the given role with its extra fields (4 a note, 5 an
    // error; an error's field "retryable" offers the last ask again).
    virtual void addChatEntry (int role, const juce::String& text, const juce::StringArray& fields) = 0;

    // A streaming preview of the take: the song file that holds it (inside
    // the songs folder).
    virtual void showTakePreview (const juce::File& previewFile) = 0;

    // The finished take lands on the stand: its song file and the event's
    // "surgical" value (void when missing).
    virtual void loadTake (const juce::File& takeFile, const juce::var& surgical) = 0;

    // The producer merged a kept take into the song file: reload the song
    // from disk, clear the take and summarise the merge.
    virtual void takeMerged() = 0;

    // A run ended: a streaming preview is withdrawn (the stand keeps a take
    // that has landed).
    virtual void runEnded() = 0;

    // The Send button reads "Send" (false) or "Stop" (true).
    virtual void showRunning (bool running) = 0;

    // An error arrived while a KEEP was in flight: the take's buttons come
    // back; the take stays on the stand.
    virtual void releaseKeep() = 0;

    // Puts text into the prompt box without a change notification.
    virtual void setPromptText (const juce::String& text) = 0;

    // The chat shows the agent at work (a verb or make request went out).
    virtual void setAgentWorking() = 0;

    // The newest variants card records the label the user picked.
    virtual void markVariantPicked (const juce::String& label) = 0;

    // The kept jam take was sent: its button goes away (the window lays out again).
    virtual void keptJamCleared() = 0;

    // The empty chat's "BRING A SONG" card: choose a song to import as stems.
    virtual void openStemsImport() = 0;

    // One new line of receipts.jsonl, parsed (void when it does not parse):
    // the chat's cards and plan ticks.
    virtual void cardsFromReceipt (const juce::var& receipt) = 0;

    // The text of the track colour (eight hex digits, alpha first) of the
    // first track of that name in the song on show; empty when none.
    virtual juce::String trackColourText (const juce::String& trackName) = 0;

    // The genre chooser's text, and following the genre the agent chose
    // (the item of that name, else the text; the source becomes "agent"; the
    // song's genre is stored).
    virtual juce::String genreBoxText() = 0;
    virtual void followAgentGenre (const juce::String& genre) = 0;

    // The chat's live streaming entry (replaced, shown as thinking when flagged).
    virtual void setStreamingText (const juce::String& text, bool thinking) = 0;

    // The loop lab's variations on offer (audition cards).
    virtual void showLoopItems (const juce::StringArray& items) = 0;

    // Whether a take is pending or streaming.
    virtual bool takeOnShow() = 0;

    // The review readouts (AgentEvents::readouts) changed: the deck repaints.
    virtual void reviewReadoutsChanged() = 0;

    // A card on the action rail: kind, tag, title and the event it shows.
    virtual void raiseRailCard (int kind, const juce::String& tag, const juce::String& title, const juce::var& event) = 0;

    // An event kind whose handler lives in a panel not built yet (genre,
    // analysis, courts, loops, ...): handed over whole.
    virtual void otherEvent (const juce::String& kind, const juce::var& event) = 0;
};
} // namespace mivodaw

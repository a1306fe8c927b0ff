#pragma once
// The agent link's hooks over the studio's services: transcript and chat
// entries through the activity sink, the take stand for previews and takes,
// the song session for the merge. What only a panel can show (the status
// line, the Send button, the prompt box, the KEEP buttons, the kinds whose
// panels come later) goes to the seams below, which the window fills.
// Message thread.
#include "agentlink/AgentHooks.h"
#include "studio/AgentRun.h"
#include "studio/ProducerSongs.h"
#include <functional>

namespace mivodaw::studio
{
class SongSession;
class TakeStand;

class StudioAgentHooks : public AgentHooks
{
public:
    StudioAgentHooks (SongSession&, TakeStand&);

    // The producer's run as it shows: set before the seams below hear of it.
    AgentRun run;

    std::function<void (bool running)> onRunning;
    std::function<void (const juce::String&)> onPromptText;
    std::function<void()> onKeepReleased;
    std::function<void (const juce::String& kind, const juce::var& event)> onOtherEvent;
    std::function<void()> onTakeChanged; // lanes, deck and roll follow the stand
    std::function<void()> onMerged;                              // the ghost glass shows the merged notes
    std::function<void()> onAgentWorking;                        // the chat panel
    std::function<void (const juce::String&)> onVariantPicked;  // the chat panel's variants card
    std::function<void()> onKeptJamCleared;                      // the window's layout
    std::function<void()> onStemsImport;                         // the importer's file chooser
    std::function<void (const juce::var&)> onReceipt;            // the chat's cards and plan ticks
    std::function<juce::String()> genreBoxTextSource;            // the genre chooser
    std::function<void (const juce::String&)> onAgentGenre;      // the genre chooser follows the agent
    std::function<void (const juce::String&, bool)> onStreamingText; // the chat's live entry
    std::function<void (const juce::StringArray&)> onLoopItems;  // the loop lab's cards
    std::function<void()> onReviewReadouts;                      // the proposal deck repaints
    std::function<void (int, const juce::String&, const juce::String&, const juce::var&)> onRailCard; // the action rail
    // Empties every seam above (the window that filled them is going).
    void clearSeams();

    void logLine (const juce::String& line) override;
    void showStatus (const juce::String& text) override;
    void addChatEntry (int role, const juce::String& text, const juce::StringArray& fields) override;
    void showTakePreview (const juce::File& previewFile) override;
    void loadTake (const juce::File& takeFile, const juce::var& surgical) override;
    void takeMerged() override;
    void runEnded() override;
    void showRunning (bool running) override;
    void releaseKeep() override;
    void setPromptText (const juce::String& text) override;
    void setAgentWorking() override;
    void markVariantPicked (const juce::String& label) override;
    void keptJamCleared() override;
    void openStemsImport() override;
    void cardsFromReceipt (const juce::var& receipt) override;
    juce::String trackColourText (const juce::String& trackName) override;
    juce::String genreBoxText() override;
    void followAgentGenre (const juce::String& genre) override;
    void setStreamingText (const juce::String& text, bool thinking) override;
    void showLoopItems (const juce::StringArray& items) override;
    bool takeOnShow() override;
    void reviewReadoutsChanged() override;
    void raiseRailCard (int kind, const juce::String& tag, const juce::String& title, const juce::var& event) override;
    void otherEvent (const juce::String& kind, const juce::var& event) override;

    // A large preview is being read on the worker.
    bool readingPreview() const noexcept { return previewReader.reading(); }

    // The levels a take or ears card shows of the rendered take.
    static constexpr int takeLevelCount = 170;

private:
    void showTakeLevels();
    void previewRead (ProducerSong read);

    ProducerSongReader previewReader; // a large preview is parsed off the message thread
    juce::String lastPreviewRefusal;

    SongSession& session;
    TakeStand& stand;
};
} // namespace mivodaw::studio

#pragma once
// Records every call of the agent link's hooks, for the tests to read.
#include "agentlink/AgentHooks.h"
#include "agentlink/SongFiles.h"
#include "song/Song.h"
#include <map>

namespace mivodaw::test
{
struct RecordingHooks : AgentHooks
{
    juce::StringArray log, status, chat, previews, takes, other, picked, receipts;
    int merged = 0, ended = 0, running = -1, keeps = 0, working = 0, jamCleared = 0, stemsImports = 0;
    juce::String prompt;
    juce::String genreBox { "(auto)" };
    juce::StringArray genres, streaming, loops, cards;
    std::map<juce::String, juce::String> colours; // track name -> colour text
    bool takeShown = false;
    int readoutsChanged = 0;

    void logLine (const juce::String& l) override { log.add (l); }
    void showStatus (const juce::String& t) override { status.add (t); }
    void addChatEntry (int role, const juce::String& t, const juce::StringArray& f) override
    {
        chat.add (juce::String (role) + ":" + t + (f.isEmpty() ? "" : " [" + f.joinIntoString (",") + "]"));
    }
    void showTakePreview (const juce::File& f) override { previews.add (f.getFullPathName()); }
    // The take stand's answer to a take, when a test has a stand: whether the
    // file read as a song (then the take is on it).
    std::function<void (bool landed)> standSays;
    void loadTake (const juce::File& f, const juce::var&) override
    {
        takes.add (f.getFullPathName());
        if (standSays)
        {
            Song take;
            standSays (readTakeSong (f, take));
        }
    }
    void takeMerged() override { ++merged; }
    void runEnded() override { ++ended; }
    void showRunning (bool r) override { running = r ? 1 : 0; }
    void releaseKeep() override { ++keeps; }
    void setPromptText (const juce::String& t) override { prompt = t; }
    void setAgentWorking() override { ++working; }
    void markVariantPicked (const juce::String& l) override { picked.add (l); }
    void keptJamCleared() override { ++jamCleared; }
    void openStemsImport() override { ++stemsImports; }
    void cardsFromReceipt (const juce::var& r) override { receipts.add (juce::JSON::toString (r, true)); }
    juce::String trackColourText (const juce::String& n) override { return colours.count (n) ? colours[n] : juce::String(); }
    juce::String genreBoxText() override { return genreBox; }
    void followAgentGenre (const juce::String& g) override { genres.add (g); genreBox = g; }
    void setStreamingText (const juce::String& t, bool th) override { streaming.add ((th ? "thinking:" : "") + t); }
    void showLoopItems (const juce::StringArray& i) override { loops = i; }
    bool takeOnShow() override { return takeShown; }
    void reviewReadoutsChanged() override { ++readoutsChanged; }
    void raiseRailCard (int k, const juce::String& tag, const juce::String& title, const juce::var&) override
    {
        cards.add (juce::String (k) + ":" + tag + ":" + title);
    }
    void otherEvent (const juce::String& kind, const juce::var&) override { other.add (kind); }
};
} // namespace mivodaw::test

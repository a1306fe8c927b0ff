/*
 * Turns the agent link's calls into changes of the take stand, the song session and the chat, then
 * tells the panels through the optional seams. A streamed preview fills the stand first, a
 * finished take replaces it, and a merge or the end of the run clears it. When the stand has
 * actions set, the take review behind them does the clearing and the code here returns early. The
 * stand is changed before a seam is called, so that a panel reading it from there finds the new
 * state. An empty seam is skipped.
 */
#include "studio/StudioAgentHooks.h"
#include "agentlink/TakeMerge.h"
#include "base/ActivitySink.h"
#include "song/SongFile.h"
#include "studio/ChatSink.h"
#include "studio/SongSession.h"
#include "studio/TakeStand.h"
#include "theme/TrackColour.h"
#include "theme/UiClock.h"

namespace mivodaw::studio
{
StudioAgentHooks::StudioAgentHooks (SongSession& s, TakeStand& t) : session (s), stand (t) {}

// Has to name each seam the header declares: one left out would keep calling into a window that is
// gone. Afterwards the calls do nothing at the seam, genreBoxText gives an empty string and
// streaming text goes to the chat directly.
void StudioAgentHooks::clearSeams()
{
    onRunning = {};
    onPromptText = {};
    onKeepReleased = {};
    onOtherEvent = {};
    onTakeChanged = {};
    onMerged = {};
    onAgentWorking = {};
    onVariantPicked = {};
    onKeptJamCleared = {};
    onStemsImport = {};
    onReceipt = {};
    genreBoxTextSource = {};
    onAgentGenre = {};
    onStreamingText = {};
    onLoopItems = {};
    onReviewReadouts = {};
    onRailCard = {};
}

void StudioAgentHooks::logLine (const juce::String& line) { mivodaw::logLine (line); }

void StudioAgentHooks::showStatus (const juce::String& text)
{
    session.setStatus (text);
}

void StudioAgentHooks::addChatEntry (int role, const juce::String& text, const juce::StringArray& fields)
{
    chatAddLine (role, text, fields);
    if (role == 5)
        chatSetBusy (false); // an error ends the run
    // Comes after chatAddLine so that the entry just added is there to receive the levels.
    if (role == 7)
        showTakeLevels();
}

void StudioAgentHooks::showTakeLevels()
{
    // The newest take and ears cards draw the rendered take's waveform; with
    // no readable render they keep what they had.
    const auto file = currentTakeRender (session.takeAudioFile().getParentDirectory(), session.songName);
    if (! file.existsAsFile())
        return;
    const auto levels = audioPeakEnvelope (file, takeLevelCount);
    if (levels.empty())
        return;
    chatEntryLevels (6, levels);
    chatEntryLevels (7, levels);
}

void StudioAgentHooks::showTakePreview (const juce::File& previewFile)
{
    // A larger preview is read off the message thread; a newer one replaces
    // it, and the finished take, once it landed, makes it stale.
    const auto song = session.songName;
    // The reader either hands the result back at once, handled below, or calls the lambda later.
    // By then another song may be open or the finished take may have landed, so the lambda checks
    // both and drops a preview that no longer fits.
    auto now = previewReader.read (previewFile, previewFile.getParentDirectory(), maxPreviewBytes, [this, song] (ProducerSong read)
    {
        if (session.songName == song && ! stand.hasPendingTake)
            previewRead (std::move (read));
    });
    if (now.has_value())
        previewRead (std::move (*now));
}

void StudioAgentHooks::previewRead (ProducerSong read)
{
    if (! read.ok)
    {
        // One that is not there or not a song yet is skipped quietly (the
        // next preview tries again); a refusal says why, once in a row.
        if (read.refused && read.refusal != lastPreviewRefusal)
            mivodaw::logLine ("[ui] refused a take preview: " + read.refusal);
        // Remembered so that the same refusal on three previews in a row is logged once. A preview
        // that is merely unreadable leaves it alone, while a good one empties it, and the next
        // refusal is logged again.
        if (read.refused)
            lastPreviewRefusal = read.refusal;
        return;
    }
    lastPreviewRefusal = {};
    stand.takeSong = std::move (read.song);
    stand.takeStreaming = true;
    stand.takeSwapPending = true; // listen live swaps it in at the next bar line
    // With a finished take pending, its change list is left as it is.
    if (! stand.hasPendingTake)
        stand.takeChanges = describeSongChanges (session.song, stand.takeSong);
    if (onTakeChanged)
        onTakeChanged();
}

void StudioAgentHooks::loadTake (const juce::File& takeFile, const juce::var& surgical)
{
    stand.takeVerification = surgical;
    // When the session has its own loader, it gets only the file's name without the extension, and
    // the stand's song and flags are not touched here.
    if (session.hooks.loadTake)
    {
        session.hooks.loadTake (takeFile.getFileNameWithoutExtension());
        return;
    }

    Song take;
    // Read into a local first, so a bad file leaves the stand's song and its flags as they were.
    if (! readTakeFile (takeFile, take))
    {
        mivodaw::logLine ("[ui] bad take file");
        return;
    }
    stand.takeSong = std::move (take);
    stand.hasPendingTake = true;
    stand.takeStreaming = false;
    if (onTakeChanged)
        onTakeChanged();
}

void StudioAgentHooks::takeMerged()
{
    // What the take changes is known before the reload; the merged notes glow.
    const auto changes = stand.hasPendingTake || stand.takeStreaming ? describeSongChanges (session.song, stand.takeSong)
                                                                     : SongChanges {};
    // Compared with the song as it was before the merge, so this must stay ahead of both the
    // review's takeAccepted and the reload below. With no take on the stand the changes are empty.
    stand.mergedNotes = mergedNoteKeys (changes, session.song, stand.takeSong);
    stand.mergedAtMs = theme::nowMs();
    if (onMerged)
        onMerged();
    stand.tell (StandNotice::Kind::merged);

    // takeAccepted takes over from here; going on would reload the song and clear the stand a
    // second time.
    if (stand.actions != nullptr) // the take review: records, reload, clear
    {
        stand.actions->takeAccepted();
        return;
    }

    session.reloadSongFromDisk();
    // Pairs the changes worked out before the reload with the song as reloaded. It needs nothing
    // from the stand, which is emptied next.
    mivodaw::logLine (mergeSummaryLine (changes, session.song));
    stand.hasPendingTake = false;
    stand.takeStreaming = false;
    stand.auditioningTake = false;
    stand.listeningTake = false;
    stand.takeSong = {};
    if (onTakeChanged)
        onTakeChanged();
}

void StudioAgentHooks::runEnded()
{
    if (stand.actions != nullptr) // the take review withdraws a streamed take
    {
        stand.actions->interimWithdrawn();
        return;
    }

    // Only a take that was still streaming is withdrawn; a finished one stays pending after the
    // run for the user to decide on. Clearing the flag is enough to make takeOnShow false, even
    // though takeSong keeps its notes.
    if (stand.takeStreaming && ! stand.hasPendingTake)
    {
        stand.takeStreaming = false;
        if (onTakeChanged)
            onTakeChanged();
    }
}

void StudioAgentHooks::showRunning (bool running)
{
    chatSetBusy (running);
    if (stand.actions != nullptr)
        stand.actions->runChanged();
    run.shown (running, (int) theme::nowMs());
    if (onRunning)
        onRunning (running);
}

void StudioAgentHooks::releaseKeep()
{
    if (stand.actions != nullptr)
        stand.actions->keepReleased();

    if (onKeepReleased)
        onKeepReleased();
}

void StudioAgentHooks::setPromptText (const juce::String& text)
{
    if (onPromptText)
        onPromptText (text);
}

void StudioAgentHooks::setAgentWorking()
{
    chatSetBusy (true); // the instant requests: a run without a typed ask
    if (onAgentWorking)
        onAgentWorking();
}

void StudioAgentHooks::markVariantPicked (const juce::String& label)
{
    chatMarkVariantPicked (label);
    if (onVariantPicked)
        onVariantPicked (label);
}

void StudioAgentHooks::keptJamCleared()
{
    if (onKeptJamCleared)
        onKeptJamCleared();
}

void StudioAgentHooks::openStemsImport()
{
    if (onStemsImport)
        onStemsImport();
}

void StudioAgentHooks::cardsFromReceipt (const juce::var& receipt)
{
    if (onReceipt)
        onReceipt (receipt);
}

juce::String StudioAgentHooks::trackColourText (const juce::String& trackName)
{
    // Looks in the take while one is shown, so a track that exists only there still gets its
    // colour. The index goes along to trackColour with the track's own colour value. Of two tracks
    // with the same name the first wins, and an unknown name gives an empty string.
    const auto& song = takeOnShow() ? stand.takeSong : session.song;
    for (size_t i = 0; i < song.tracks.size(); ++i)
        if (song.tracks[i].name == trackName)
            return mivodaw::trackColour (song.tracks[i].color, (int) i).toString();
    return {};
}

juce::String StudioAgentHooks::genreBoxText() { return genreBoxTextSource ? genreBoxTextSource() : juce::String(); }

void StudioAgentHooks::followAgentGenre (const juce::String& genre)
{
    if (onAgentGenre)
        onAgentGenre (genre);
}

void StudioAgentHooks::setStreamingText (const juce::String& text, bool thinking)
{
    // Either the seam or the chat gets the text, not both, or it would show twice.
    if (onStreamingText)
        onStreamingText (text, thinking);
    else
        chatStreamingText (text, thinking);
}

void StudioAgentHooks::showLoopItems (const juce::StringArray& items)
{
    if (onLoopItems)
        onLoopItems (items);
}

bool StudioAgentHooks::takeOnShow() { return stand.hasPendingTake || stand.takeStreaming; }

void StudioAgentHooks::reviewReadoutsChanged()
{
    if (onReviewReadouts)
        onReviewReadouts();
}

void StudioAgentHooks::raiseRailCard (int kind, const juce::String& tag, const juce::String& title, const juce::var& event)
{
    if (onRailCard)
        onRailCard (kind, tag, title, event);
}

void StudioAgentHooks::otherEvent (const juce::String& kind, const juce::var& event)
{
    // An analysis is not used up here: the review hears of it first, then onOtherEvent gets it
    // like the other kinds.
    if (kind == "analysis" && stand.actions != nullptr) // the take's measurement and level match
        stand.actions->analysisArrived (event);

    if (onOtherEvent)
        onOtherEvent (kind, event);
}
} // namespace mivodaw::studio

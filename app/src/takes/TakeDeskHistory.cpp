// The time machine on the take desk: opening and closing the history panel,
// loading git's rows off the message thread, the history tool's rows read in
// polls, a past version put on the stand as the take, and the way back to
// the working state (the panel's NOW row, or PASS on a staged version).
#include "takes/TakeDesk.h"
#include "base/Env.h"
#include "base/WholeFile.h"
#include "song/SongFile.h"
#include "takes/TakeReview.h"
#include <cstdio>

namespace mivodaw::takes
{
namespace
{
bool snapshotLoadsAtOnce()
{
    return base::envIsSet ("MIVODAW_SNAPSHOT") && ! base::envIsSet ("MIVODAW_SNAP_HISTORYASYNC");
}

bool writeWholeText (const juce::File& target, const juce::String& text)
{
    base::WholeFileWriter writer (target);
    // The bytes as stored at that version, line endings included.
    if (! writer.openedOk() || ! writer.getStream()->write (text.toRawUTF8(), text.getNumBytesAsUTF8()))
    {
        writer.abandon();
        return false;
    }
    return writer.commit().wasOk();
}
} // namespace

void TakeDesk::bindHistory()
{
    auto& a = actions.timeMachine;
    a.pane = [this] { historyPaneAction(); };
    a.pick = [this] (const juce::String& sha, const juce::String& path) { backToNowAction (sha, path); };
    a.scope = [this] (bool all) { historyToggledAction (all); };

    // PASS on a staged version goes back to the working state; the producer
    // never proposed it, so no reject is sent.
    if (review != nullptr)
        review->hooks.passStagedVersion = [this]
        {
            if (historyPreviewCommit.isEmpty())
                return false;
            backToNow();
            return true;
        };

    auto& session = context.session();
    // A proposal that lands takes the stand: the staged version is gone.
    auto landTake = session.hooks.loadTake;
    session.hooks.loadTake = [this, landTake] (const juce::String& stem)
    {
        if (historyPreviewCommit.isNotEmpty())
        {
            historyPreviewCommit.clear();
            historyPanel.setCurrentSha ({});
            const auto& song = context.session().songName;
            if (studio::isPlainSongName (song))
                songsFolder().getChildFile ("_prop_" + song + ".preview").deleteFile();
        }
        if (landTake)
            landTake (stem);
    };

    // Any clearing of the take ends the preview.
    auto& stand = context.takeStand();
    if (historyTakeListener != 0)
        stand.removeChangeListener (historyTakeListener);
    historyTakeListener = stand.addChangeListener ([this, &stand]
    {
        if (historyPreviewCommit.isNotEmpty() && ! stand.hasPendingTake)
        {
            historyPreviewCommit.clear();
            historyPanel.setCurrentSha ({});
        }
    });

    // Another song opened: the open panel shows its history.
    auto showName = session.hooks.showSongName;
    session.hooks.showSongName = [this, showName] (const juce::String& name)
    {
        if (showName)
            showName (name);
        if (context.view().historyOpen && name != historyPanel.model.songName)
            loadHistory();
    };
    // A song opened or joined: the open panel reads its rows again.
    session.hooks.reloadHistory = [this]
    {
        if (context.view().historyOpen)
            loadHistory();
    };
}

juce::StringArray TakeDesk::historyLaneNames() const
{
    juce::StringArray names;
    for (const auto& t : context.song().tracks)
        names.add (t.name);
    return names;
}

//==============================================================================
void TakeDesk::openHistoryPanel()
{
    context.view().setPanel (studio::Panel::history, true);
    if (seams.showHistoryButton)
        seams.showHistoryButton (true);
    loadHistory();
    relayout();
    if (historyPanel.isShowing())
        historyPanel.grabKeyboardFocus();
}

void TakeDesk::historyPaneAction()
{
    auto& view = context.view();
    view.setPanel (studio::Panel::history, seams.historyButtonOn && seams.historyButtonOn());
    if (view.historyOpen)
        loadHistory();
    relayout();
    if (view.historyOpen && historyPanel.isShowing())
        historyPanel.grabKeyboardFocus();
}

void TakeDesk::historyToggledAction (bool allSongs)
{
    historyAllSongs = allSongs;
    loadHistory();
}

void TakeDesk::timeMachineLaneAction (int trackIndex)
{
    const auto& song = context.song();
    if (! juce::isPositiveAndBelow (trackIndex, (int) song.tracks.size()))
        return;
    historyAllSongs = false;
    openHistoryPanel();
    auto& m = historyPanel.model;
    const auto& name = song.tracks[(size_t) trackIndex].name;
    m.laneFilter = m.laneNames.contains (name) ? name : juce::String();
    m.groupRowsByDay();
    m.scroll = 0.0f;
    historyPanel.repaint();
}

//==============================================================================
void TakeDesk::loadHistory()
{
    const auto args = historyGitArgs (context.session().songName, historyAllSongs);
    if (snapshotLoadsAtOnce())
    {
        applyHistoryLog (historyGit ? historyGit (args) : juce::String(), false);
        return;
    }
    const bool trace = base::envIsSet ("MIVODAW_SNAP_HISTORYASYNC");
    // The job runs its own copy of the runner: it touches nothing of the desk.
    historyLoader.runGit = [git = historyGit, trace] (const juce::StringArray& gitArgs)
    {
        const auto started = juce::Time::getMillisecondCounterHiRes();
        auto text = git ? git (gitArgs) : juce::String();
        if (trace)
        {
            std::printf ("[history] git ms=%.0f onMessageThread=%d\n", juce::Time::getMillisecondCounterHiRes() - started,
                         juce::MessageManager::existsAndIsCurrentThread() ? 1 : 0);
            std::fflush (stdout);
        }
        return text;
    };
    historyLoader.load (args, [weak = std::weak_ptr<bool> (alive), this] (const juce::String& text)
    {
        if (! weak.expired())
            applyHistoryLog (text, true);
    });
}

void TakeDesk::applyHistoryLog (const juce::String& gitText, bool async)
{
    const auto& song = context.session().songName;
    auto log = parseHistoryLog (gitText, song);
    const auto count = (int) log.rows.size();
    historyPanel.setRows (std::move (log.rows), song, historyAllSongs, log.summary, historyLaneNames());
    if (count == 0)
        status (emptyHistoryStatus (song)); // the header's status label follows the line itself
    else
        startHistoryStats();
    if (base::envIsSet ("MIVODAW_SNAP_HISTORYASYNC"))
    {
        std::printf ("[history] rows=%d async=%d\n", count, async ? 1 : 0);
        std::fflush (stdout);
    }
}

void TakeDesk::startHistoryStats()
{
    const auto& song = context.session().songName;
    if (historyAllSongs || historyTool.running() || song.isEmpty() || ! historyToolCommand)
        return;
    if (! historyTool.start (historyToolCommand (song), song, historyAllSongs))
        return; // the git rows stay
    historyLater (300, [this] { pollHistoryStats(); });
}

void TakeDesk::pollHistoryStats()
{
    if (! historyTool.running())
        return;
    if (! historyTool.poll (0))
    {
        historyLater (300, [this] { pollHistoryStats(); });
        return;
    }
    // A result started for another song or scope, or for a closed panel, is dropped.
    const auto& song = context.session().songName;
    if (historyTool.appliesTo (song, historyAllSongs, context.view().historyOpen))
        historyPanel.setRows (std::move (historyTool.rows), song, false, {}, historyLaneNames());
    historyTool.rows.clear();
}

//==============================================================================
void TakeDesk::previewHistoryCommit (const juce::String& sha, const juce::String& path)
{
    auto& stand = context.takeStand();
    PreviewGate gate;
    gate.takePending = stand.hasPendingTake;
    gate.previewOn = historyPreviewCommit.isNotEmpty();
    gate.runActive = context.agentLink().requests.runActive;
    gate.takeStreaming = stand.takeStreaming;
    if (const auto refusal = previewRefusal (gate); refusal.isNotEmpty())
        return status (refusal);

    const auto& song = context.session().songName;
    if (song.isEmpty() || review == nullptr)
        return;
    const auto file = historyVersionPath (root, path, song);
    juce::String text;
    if (file.isNotEmpty() && studio::isPlainSongName (song) && isReadableHistorySha (root, sha))
    {
        if (sha.startsWith ("journal"))
            text = root.getChildFile (sha).loadFileAsString();
        else if (historyGit)
            text = historyGit ({ "show", sha + ":" + file });
    }
    // Text that is no song would leave the stand as it was: refused the same way.
    if (text.trim().isEmpty() || ! parseSongText (text).isObject())
        return status (unreadableVersionStatus (sha));

    const auto songs = songsFolder();
    songs.getChildFile ("_prop_" + song + ".wav").deleteFile();
    if (! writeWholeText (songs.getChildFile ("_prop_" + song + ".json"), text))
        return status ("time machine: could not stage the preview");
    writeWholeText (songs.getChildFile ("_prop_" + song + ".preview"), sha);
    stand.takeVerification = juce::var();
    review->loadTake ("_prop_" + song);
    historyPreviewCommit = sha;

    auto& m = historyPanel.model;
    if (m.currentSha != sha)
    {
        historyPanel.setCurrentSha (sha);
        m.scrollToItem (m.itemOfSha (sha));
        historyPanel.repaint();
    }

    if (! stand.auditioningTake)
        review->setListenLive();
    auto& engine = context.engineLink();
    if (engine.getEdit() != nullptr && ! engine.isPlaying())
        engine.startPlayback();
    status (previewStatus (sha));
    context.logLine (previewLogLine (sha));
}

void TakeDesk::backToNowAction (const juce::String& sha, const juce::String& path)
{
    if (sha.isNotEmpty())
        previewHistoryCommit (sha, path);
    else if (historyPreviewCommit.isNotEmpty())
        backToNow();
}

void TakeDesk::backToNow()
{
    const auto& song = context.session().songName;
    if (studio::isPlainSongName (song))
    {
        const auto songs = songsFolder();
        songs.getChildFile ("_prop_" + song + ".json").deleteFile();
        songs.getChildFile ("_prop_" + song + ".preview").deleteFile();
    }
    auto& engine = context.engineLink();
    engine.stopPlayback();
    if (review != nullptr)
        review->clearTake();
    historyPreviewCommit.clear();
    historyPanel.setCurrentSha ({});
    engine.rebuildEngine (context.session().song);
    actions.laneDoors.rebuildLanes();
    status (backToNowStatus (song));
}
} // namespace mivodaw::takes

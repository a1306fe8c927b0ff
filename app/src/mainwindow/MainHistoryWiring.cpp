// The time machine's wiring: opening and closing the history panel, loading
// git's rows off the message thread, the history tool's rows read in polls,
// a past version put on the stand as the take, and the way back to the
// working state (the panel's NOW row, or PASS on a staged version).
#include "mainwindow/MainComponent.h"
#include "agentlink/ExchangeFolder.h"
#include "agentlink/SongFiles.h"
#include "base/Env.h"
#include "base/WholeFile.h"
#include "song/SongFile.h"
#include "takes/TakeReview.h"

namespace
{
using namespace mivodaw::takes;

// Snapshot runs load the history in one blocking call, so the rows are there when loadHistory
// returns. Setting MIVODAW_SNAP_HISTORYASYNC as well keeps such a run on the threaded path.
bool snapshotLoadsAtOnce()
{
    return mivodaw::base::envIsSet ("MIVODAW_SNAPSHOT") && ! mivodaw::base::envIsSet ("MIVODAW_SNAP_HISTORYASYNC");
}

// Returns true only if the file opened, every byte was written and the commit succeeded. The
// length is counted in UTF-8 bytes, not characters: "é" is one character but two bytes.
bool writeWholeText (const juce::File& target, const juce::String& text)
{
    mivodaw::base::WholeFileWriter writer (target);
    // The bytes as stored at that version, line endings included.
    if (! writer.openedOk() || ! writer.getStream()->write (text.toRawUTF8(), text.getNumBytesAsUTF8()))
    {
        writer.abandon();
        return false;
    }
    return writer.commit().wasOk();
}
} // namespace

void MainComponent::wireHistory()
{
    // The root is copied into the runners, so they need nothing from the window and historyGit can
    // be used on the loader's thread.
    const auto root = paths.root;
    historyGit = [root] (const juce::StringArray& args) { return mivodaw::runGit (root, args); };
    historyToolCommand = [root] (const juce::String& song)
    { return historyToolArgs (mivodaw::pythonExe (root), root, song); };
    historyLater = [this] (int ms, std::function<void()> f) { later (ms, std::move (f)); };

    auto& a = actions.timeMachine;
    a.pane = [this] { historyPaneAction(); };
    a.pick = [this] (const juce::String& sha, const juce::String& path) { backToNowAction (sha, path); };
    a.scope = [this] (bool all) { historyToggledAction (all); };

    // PASS on a staged version goes back to the working state; the producer
    // never proposed it, so no reject is sent.
    if (takeReview != nullptr)
        takeReview->hooks.passStagedVersion = [this]
        {
            // Returning false says no version is staged, which leaves PASS to the caller's
            // ordinary handling.
            if (historyPreviewCommit.isEmpty())
                return false;
            backToNow();
            return true;
        };

    // A proposal that lands takes the stand: the staged version is gone.
    auto landTake = session.hooks.loadTake;
    session.hooks.loadTake = [this, landTake] (const juce::String& stem)
    {
        // The preview's state and its marker file are cleared before the earlier hook loads the
        // proposal, so the new take is not mistaken for a staged version.
        if (historyPreviewCommit.isNotEmpty())
        {
            historyPreviewCommit.clear();
            historyPanel.setCurrentSha ({});
            if (mivodaw::studio::isPlainSongName (session.songName))
                paths.songsFolder().getChildFile ("_prop_" + session.songName + ".preview").deleteFile();
        }
        if (landTake)
            landTake (stem);
    };

    // Any clearing of the take ends the preview.
    historyTakeListener = takeStand.addChangeListener ([this]
    {
        // Both tests are needed: a staged version is itself a pending take, so changes while it
        // stands must not end the preview.
        if (historyPreviewCommit.isNotEmpty() && ! takeStand.hasPendingTake)
        {
            historyPreviewCommit.clear();
            historyPanel.setCurrentSha ({});
        }
    });

    // Another song opened: the open panel shows its history.
    auto showName = session.hooks.showSongName;
    session.hooks.showSongName = [this, showName] (const juce::String& name)
    {
        // The earlier hook runs first; the history reloads only if the panel is open and still
        // holds another song.
        if (showName)
            showName (name);
        if (viewState.historyOpen && name != historyPanel.model.songName)
            loadHistory();
    };
}

juce::StringArray MainComponent::historyLaneNames() const
{
    juce::StringArray names;
    for (const auto& t : session.song.tracks)
        names.add (t.name);
    return names;
}

//==============================================================================
void MainComponent::openHistoryPanel()
{
    viewState.setPanel (studio::Panel::history, true);
    // The toggle is set silently to match the open panel, because historyPaneAction takes its
    // state from this button.
    headerBar.historyButton.setToggleState (true, juce::dontSendNotification);
    loadHistory();
    resized();
    repaint();
    // JUCE expects a component to be showing before it grabs the focus, so this comes after the
    // layout and is tested.
    if (historyPanel.isShowing())
        historyPanel.grabKeyboardFocus();
}

void MainComponent::timeMachineMenuAction() { openHistoryPanel(); }

void MainComponent::historyPaneAction()
{
    // Here the button decides: its toggle opens or closes the panel, whereas openHistoryPanel
    // always opens it.
    viewState.setPanel (studio::Panel::history, headerBar.historyButton.getToggleState());
    if (viewState.historyOpen)
        loadHistory();
    resized();
    repaint();
    if (viewState.historyOpen && historyPanel.isShowing())
        historyPanel.grabKeyboardFocus();
}

void MainComponent::historyToggledAction (bool allSongs)
{
    historyAllSongs = allSongs;
    loadHistory();
}

void MainComponent::timeMachineLaneAction (int trackIndex)
{
    if (! juce::isPositiveAndBelow (trackIndex, (int) session.song.tracks.size()))
        return;
    // The scope has to be set before the panel opens, since opening starts a load that reads it.
    historyAllSongs = false;
    openHistoryPanel();
    auto& m = historyPanel.model;
    const auto& name = session.song.tracks[(size_t) trackIndex].name;
    // A lane name the panel does not list gives an empty filter.
    m.laneFilter = m.laneNames.contains (name) ? name : juce::String();
    // The rows are regrouped after the filter changes, and the scroll goes back to the top because
    // the old offset belonged to a different set of rows.
    m.groupRowsByDay();
    m.scroll = 0.0f;
    historyPanel.repaint();
}

//==============================================================================
void MainComponent::loadHistory()
{
    const auto args = historyGitArgs (session.songName, historyAllSongs);
    if (snapshotLoadsAtOnce())
    {
        applyHistoryLog (historyGit ? historyGit (args) : juce::String(), false);
        return;
    }
    const bool trace = mivodaw::base::envIsSet ("MIVODAW_SNAP_HISTORYASYNC");
    // The job runs its own copy of the runner: it touches nothing of the window.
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
    // The window may be gone when git finishes. The SafePointer is then null and the text is
    // dropped.
    juce::Component::SafePointer<MainComponent> safe (this);
    historyLoader.load (args, [safe] (const juce::String& text)
    {
        if (auto* w = safe.getComponent())
            w->applyHistoryLog (text, true);
    });
}

void MainComponent::applyHistoryLog (const juce::String& gitText, bool async)
{
    const auto& song = session.songName;
    auto log = parseHistoryLog (gitText, song);
    // The count is taken now because the rows are moved into the panel on the next line.
    const auto count = (int) log.rows.size();
    historyPanel.setRows (std::move (log.rows), song, historyAllSongs, log.summary, historyLaneNames());
    if (count == 0)
    {
        setStatus (emptyHistoryStatus (song));
        chatPanel.repaint();
    }
    else
        startHistoryStats();
    if (mivodaw::base::envIsSet ("MIVODAW_SNAP_HISTORYASYNC"))
    {
        std::printf ("[history] rows=%d async=%d\n", count, async ? 1 : 0);
        std::fflush (stdout);
    }
}

void MainComponent::startHistoryStats()
{
    // The tool runs for one song at a time and never beside a run already going. In the all-songs
    // scope the git rows stand alone.
    if (historyAllSongs || historyTool.running() || session.songName.isEmpty() || ! historyToolCommand)
        return;
    if (! historyTool.start (historyToolCommand (session.songName), session.songName, historyAllSongs))
        return; // the git rows stay
    historyLater (300, [this] { pollHistoryStats(); });
}

void MainComponent::pollHistoryStats()
{
    if (! historyTool.running())
        return;
    // A false result means the tool is still working, so another look is booked in 300 ms. Each
    // call books at most one, and the chain ends once the tool has finished.
    if (! historyTool.poll (0))
    {
        historyLater (300, [this] { pollHistoryStats(); });
        return;
    }
    // A result started for another song or scope, or for a closed panel, is dropped.
    if (historyTool.appliesTo (session.songName, historyAllSongs, viewState.historyOpen))
        historyPanel.setRows (std::move (historyTool.rows), session.songName, false, {}, historyLaneNames());
    historyTool.rows.clear();
}

//==============================================================================
void MainComponent::previewHistoryCommit (const juce::String& sha, const juce::String& path)
{
    // The gate gathers the facts that can forbid a preview; an empty refusal means it may go
    // ahead. This runs before any file is touched.
    PreviewGate gate;
    gate.takePending = takeStand.hasPendingTake;
    gate.previewOn = historyPreviewCommit.isNotEmpty();
    gate.runActive = agentLink.requests.runActive;
    gate.takeStreaming = takeStand.takeStreaming;
    if (const auto refusal = previewRefusal (gate); refusal.isNotEmpty())
        return setStatus (refusal);

    const auto& song = session.songName;
    if (song.isEmpty() || takeReview == nullptr)
        return;
    const auto root = paths.root;
    const auto file = historyVersionPath (root, path, song);
    juce::String text;
    // Path, song name and sha must all pass before anything is read, since they build file names
    // and the git argument. A sha starting with "journal" is a file under the root; any other is
    // read through git, so sha abc1234 with file songs/demo.json becomes "show
    // abc1234:songs/demo.json".
    if (file.isNotEmpty() && mivodaw::studio::isPlainSongName (song) && isReadableHistorySha (root, sha))
    {
        if (sha.startsWith ("journal"))
            text = root.getChildFile (sha).loadFileAsString();
        else if (historyGit)
            text = historyGit ({ "show", sha + ":" + file });
    }
    // Text that is no song would leave the stand as it was: refused the same way.
    if (text.trim().isEmpty() || ! mivodaw::parseSongText (text).isObject())
        return setStatus (unreadableVersionStatus (sha));

    const auto songs = paths.songsFolder();
    // The earlier render goes first, so old audio does not sit beside the new text. For a song
    // named demo the staged files are _prop_demo.json and _prop_demo.preview, and the take's stem
    // is _prop_demo.
    songs.getChildFile ("_prop_" + song + ".wav").deleteFile();
    if (! writeWholeText (songs.getChildFile ("_prop_" + song + ".json"), text))
        return setStatus ("time machine: could not stage the preview");
    writeWholeText (songs.getChildFile ("_prop_" + song + ".preview"), sha);
    // The stored verification belonged to the take before this one, so it is emptied ahead of the
    // load.
    takeStand.takeVerification = juce::var();
    takeReview->loadTake ("_prop_" + song);
    // Set after the load: the take listener wipes this sha whenever the stand reports a change
    // with no take pending.
    historyPreviewCommit = sha;

    auto& m = historyPanel.model;
    // When the panel already marks this row, its scroll position is left alone.
    if (m.currentSha != sha)
    {
        historyPanel.setCurrentSha (sha);
        m.scrollToItem (m.itemOfSha (sha));
        historyPanel.repaint();
    }

    if (! takeStand.auditioningTake)
        takeReview->setListenLive();
    // Playback needs a built edit, and one already running is not started again.
    if (engineLink.getEdit() != nullptr && ! engineLink.isPlaying())
        startPlayback();
    setStatus (previewStatus (sha));
    logLine (previewLogLine (sha));
}

void MainComponent::backToNowAction (const juce::String& sha, const juce::String& path)
{
    // An empty sha stands for the NOW row, which does something only while a version is staged.
    if (sha.isNotEmpty())
        previewHistoryCommit (sha, path);
    else if (historyPreviewCommit.isNotEmpty())
        backToNow();
}

void MainComponent::backToNow()
{
    const auto& song = session.songName;
    if (mivodaw::studio::isPlainSongName (song))
    {
        const auto songs = paths.songsFolder();
        songs.getChildFile ("_prop_" + song + ".json").deleteFile();
        songs.getChildFile ("_prop_" + song + ".preview").deleteFile();
    }
    // Playback stops before the take is cleared and the engine rebuilt from session.song, the
    // working state. Clearing the take can already end the preview through the listener; the two
    // resets below cover the case where it has not.
    stopPlayback();
    if (takeReview != nullptr)
        takeReview->clearTake();
    historyPreviewCommit.clear();
    historyPanel.setCurrentSha ({});
    engineLink.rebuildEngine (session.song);
    rebuildLanes();
    setStatus (backToNowStatus (song));
}

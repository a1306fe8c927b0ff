// The time machine in the whole window, over a real git repository in the
// scratch project: git's rows off the message thread (only the newest load
// shown), the history tool's rows read in polls (never in ALL SONGS, a late
// result dropped), a past version staged as the take and played, hopping
// versions, back to NOW, PASS without a reject, and the refusals that keep a
// picked version inside the project. Pictures go to MIVODAW_SHOT_DIR.
#include "MainWindowTestSupport.h"
#include "agentlink/SongFiles.h"
#include "takes/TakeReview.h"

using namespace mivodaw;
using test::shoot;

namespace
{
// The fixture commits three versions of the open song to a scratch repository, then replaces the
// time machine's threads and timer with queues that the tests drain by hand. A load goes from
// launch into background, from there through post into posted, and reaches the panel when the
// posted job runs; the tool's polling goes through polls. That lets a test stop between two
// stages, swap the order of results or switch views mid-load. SetUp must open the window first,
// because the song's name and the hooks come from it, and TearDown clears a staged take before the
// window goes.
struct HistoryWindow : test::WindowFixture
{
    std::unique_ptr<MainComponent> w;
    juce::String song;
    juce::StringArray shas;    // newest first
    juce::StringArray versions; // the song's text at each, newest first
    std::vector<std::function<void()>> background, posted, polls;

    void SetUp() override
    {
        w = openWindow();
        w->setSize (1400, 900);
        song = w->session.songName;
        ASSERT_TRUE (song.isNotEmpty());
        ASSERT_EQ (runGit (root, { "init", "-q" }), "");
        const auto file = root.getChildFile ("songs/" + song + ".json");
        const auto base = file.loadFileAsString();
        const char* subjects[] = { "accept proposal on " , "tweak | by hand", "accept proposal on " };
        for (int i = 0; i < 3; ++i)
        {
            // Only the first brace is replaced, so the commits differ in a single top-level
            // historyMark of 0, 1 or 2 and the rest of the song's text stays the same.
            const auto text = base.replaceFirstOccurrenceOf ("{", "{\"historyMark\": " + juce::String (i) + ", ");
            file.replaceWithText (text);
            runGit (root, { "add", "songs/" + song + ".json" });
            // The middle commit gets no song suffix: it stays "tweak | by hand", while the others
            // become accepts such as "accept proposal on X: take 0" for a song named X. The bar in
            // the subject checks that it survives the parsing of git's log.
            const auto subject = juce::String (subjects[i]) + (i != 1 ? song + ": take " + juce::String (i) : juce::String());
            // The identity is passed on the command line so that the commit does not depend on the
            // machine's git configuration.
            runGit (root, { "-c", "user.name=t", "-c", "user.email=t@x", "commit", "-q", "-m", subject });
            // Inserting at the front matches the order of git log: versions[0] ends up with mark 2
            // and versions[2] with mark 0, so one index addresses the same commit in shas and
            // versions.
            versions.insert (0, text);
        }
        file.replaceWithText (base); // the working state differs from every version
        for (const auto& line : juce::StringArray::fromLines (runGit (root, { "log", "--format=%h" })))
            if (line.trim().isNotEmpty())
                shas.add (line.trim());
        ASSERT_EQ (shas.size(), 3);

        // From here on no history job runs by itself; a load stays queued until the test runs it.
        w->takeDesk.historyLoader.launch = [this] (auto job) { background.push_back (std::move (job)); };
        w->takeDesk.historyLoader.post = [this] (auto job) { posted.push_back (std::move (job)); };
        // The requested delay is checked but not waited for, which keeps the polling under the
        // test's control.
        w->takeDesk.historyLater = [this] (int ms, std::function<void()> f)
        {
            EXPECT_EQ (ms, 300);
            polls.push_back (std::move (f));
        };
        w->takeDesk.historyToolCommand = {}; // no tool unless a test gives one
    }

    void TearDown() override
    {
        // The review may not exist if SetUp stopped early, so both pointers are tested before the
        // take is cleared.
        if (w != nullptr && w->takeDesk.ownReview != nullptr)
            w->takeDesk.ownReview->clearTake();
        w.reset();
    }

    void runJobs()
    {
        for (auto& j : background)
            j();
        background.clear();
        // The queue is moved out before its jobs run, so a job that posts again adds to a fresh
        // list and not to the one being walked; such a job waits for the next call.
        auto p = std::move (posted);
        posted.clear();
        for (auto& j : p)
            j();
    }

    // Polls the tool until it has ended (each poll schedules the next); the
    // pause only gives the child process the processor, nothing is timed.
    void runTool()
    {
        // The guard bounds a tool that never ends: 30000 rounds with a 2 ms pause are at least a
        // minute, after which the check below the loop fails because a poll is still queued.
        for (int guard = 0; ! polls.empty() && guard < 30000; ++guard)
        {
            // The poll is taken off the queue before it is called, since the call may push the
            // next one and move the vector's storage.
            auto f = std::move (polls.front());
            polls.erase (polls.begin());
            juce::Thread::sleep (2);
            f();
        }
        EXPECT_TRUE (polls.empty());
    }

    void openPanel()
    {
        // The button is toggled silently and the action called directly, so the panel's opening
        // does not hang on a click being delivered.
        w->headerBar.historyButton.setToggleState (true, juce::dontSendNotification);
        w->actions.historyPaneAction();
    }

    juce::StringArray fakeTool (const juce::String& body)
    {
        const auto script = test::makeTempFolder ("tool").getChildFile ("song_history.py");
        script.replaceWithText (body);
        // This is only the start of a command line; the caller appends the song's name as the
        // script's argument.
        return { "python3", script.getFullPathName() };
    }

    // All files of a staged take share this stem: .json is the song, .preview names the commit it
    // came from, and .wav is its render.
    juce::File prop (const char* ext) const { return root.getChildFile ("songs/_prop_" + song + ext); }
};
} // namespace

TEST_F (HistoryWindow, GitRowsArriveOffTheThreadAndOnlyTheNewestLoadShows)
{
    openPanel();
    EXPECT_TRUE (w->viewState.historyOpen);
    EXPECT_TRUE (w->historyPanel.isVisible());
    EXPECT_TRUE (w->historyPanel.model.rows.empty()) << "nothing applied before the job posts back";
    ASSERT_EQ (background.size(), 1u);

    // A second load (the scope pill) before the first finished: only it applies.
    w->historyPanel.onScope (true);
    EXPECT_TRUE (w->takeDesk.historyAllSongs);
    ASSERT_EQ (background.size(), 2u);
    // Both jobs finish their background half before either result is applied, which sets up the
    // overtaking below.
    for (auto& j : background)
        j();
    background.clear();
    ASSERT_EQ (posted.size(), 2u);
    // The newer result is applied first, so if the older one were accepted afterwards it would put
    // the single-song view back.
    posted[1]();
    posted[0](); // the older result arrives last and is dropped
    posted.clear();
    auto& m = w->historyPanel.model;
    EXPECT_TRUE (m.allSongs);
    ASSERT_EQ (m.rows.size(), 3u);
    EXPECT_EQ (m.rows[1].subject, "tweak | by hand");
    // Two of the three subjects are accepts, and all three commits concern the one song, hence 3,
    // 2 and 1.
    EXPECT_EQ (m.summary, "3 commits - 2 accepts - 1 songs - the whole DAW so far");
    shoot (*w, "history_window_all_songs.png");

    // Back in this song's view: the rows carry the song's lanes.
    w->historyPanel.onScope (false);
    // The return to the song's view is a load of its own, so the model changes only once its job
    // has been run and posted.
    runJobs();
    EXPECT_FALSE (m.allSongs);
    EXPECT_EQ (m.rows[0].kind, 0);
    EXPECT_EQ (m.rows[0].sha, shas[0]);
    EXPECT_EQ (m.laneNames, w->takeDesk.historyLaneNames());

    // Closing leaves the rows; git failing gives the empty status.
    w->historyPanel.onClose();
    EXPECT_FALSE (w->viewState.historyOpen);
    EXPECT_FALSE (w->headerBar.historyButton.getToggleState());
    // Empty output stands for git failing; the panel is then reopened to start a fresh load, and
    // the old rows must give way to none.
    w->takeDesk.historyGit = [] (const juce::StringArray&) { return juce::String(); };
    openPanel();
    runJobs();
    EXPECT_TRUE (m.rows.empty());
    EXPECT_EQ (w->headerBar.statusLabel.getText(), "time machine: no committed history for " + song + " yet - accepts land here");
    shoot (*w, "history_window_empty.png");
}

TEST_F (HistoryWindow, TheToolsRowsReplaceGitsOnlyForTheViewTheyWereStartedFor)
{
    // The strip carries two added notes, [1.5, 60] without a length and [1.5, 60, 0.5] with one,
    // so only the second can become a note.
    const auto line = "{\"sha\": \"" + shas[0] + "\", \"kind\": 0, \"added\": 2, \"removed\": 5, \"mass\": 7, "
                      "\"epoch\": 1700000000, \"touched\": [\"" + w->takeDesk.historyLaneNames()[0] + "\"], "
                      "\"strips\": [{\"n\": \"" + w->takeDesk.historyLaneNames()[0] + "\", \"g\": [\"0a0f\"], "
                      "\"a\": [[1.5, 60], [1.5, 60, 0.5]]}]}";
    // The script prints one line that is not JSON and the same row twice. Ending with two rows,
    // against git's three, shows both that the bad line is skipped and that the tool's rows
    // replace git's instead of joining them.
    const auto tool = fakeTool ("import sys\nprint('not json')\nprint('" + line + "')\nprint('" + line + "')\n");
    // The command is captured by value because the lambda stays in the window and is called again
    // by later loads.
    w->takeDesk.historyToolCommand = [tool] (const juce::String& s) { auto a = tool; a.add (s); return a; };

    openPanel();
    runJobs();
    auto& m = w->historyPanel.model;
    ASSERT_EQ (m.rows.size(), 3u);
    // Git's rows are shown first and have no statistics; the tool is still running at this point.
    EXPECT_FALSE (m.rows[0].hasStats);
    ASSERT_TRUE (w->takeDesk.historyTool.running());
    ASSERT_EQ (polls.size(), 1u);
    runTool();
    EXPECT_FALSE (w->takeDesk.historyTool.running());
    ASSERT_EQ (m.rows.size(), 2u);
    EXPECT_TRUE (m.rows[0].hasStats);
    ASSERT_EQ (m.rows[0].strips.size(), 1u);
    ASSERT_EQ (m.rows[0].strips[0].addedNotes.size(), 1u) << "the two-element note is skipped";
    EXPECT_FLOAT_EQ (m.rows[0].strips[0].addedNotes[0].length, 0.5f);
    shoot (*w, "history_window_tool_rows.png");

    // ALL SONGS never starts the tool.
    w->historyPanel.onScope (true);
    runJobs();
    EXPECT_FALSE (w->takeDesk.historyTool.running());
    EXPECT_TRUE (polls.empty());

    // A result that arrives after a switch to ALL SONGS is dropped.
    w->historyPanel.onScope (false);
    runJobs();
    ASSERT_TRUE (w->takeDesk.historyTool.running());
    w->historyPanel.onScope (true);
    // The git load for ALL SONGS is applied while the tool is still running, so the tool's result
    // then arrives for a view that has gone. Three rows without statistics mean it was dropped.
    runJobs();
    runTool();
    EXPECT_TRUE (m.allSongs);
    ASSERT_EQ (m.rows.size(), 3u);
    EXPECT_FALSE (m.rows[0].hasStats);
}

TEST_F (HistoryWindow, AVersionGoesOnTheStandAndBackToNowLeavesNothingBehind)
{
    openPanel();
    runJobs();
    // A render left from an earlier take would be heard as the picked version's, so staging has to
    // remove it; this file makes that visible.
    prop (".wav").replaceWithText ("old render");

    // The last sha is the oldest commit, whose text is versions[2] with mark 0. It differs from
    // the working file, so a staged copy of the current song would not pass.
    w->historyPanel.onPick (shas[2], {});
    EXPECT_EQ (w->takeDesk.historyPreviewCommit, shas[2]);
    EXPECT_EQ (prop (".json").loadFileAsString(), versions[2]);
    EXPECT_EQ (prop (".preview").loadFileAsString(), shas[2]);
    EXPECT_FALSE (prop (".wav").exists());
    EXPECT_TRUE (w->takeStand.hasPendingTake);
    EXPECT_TRUE (w->takeStand.auditioningTake);
    EXPECT_EQ (w->historyPanel.model.currentSha, shas[2]);
    EXPECT_EQ (w->headerBar.statusLabel.getText(), "TIME MACHINE: " + shas[2]
                                             + " on canvas + transport - KEEP = RESTORE (a new commit; history is never "
                                               "rewritten) - click another row to hop versions");
    EXPECT_TRUE (activitySink().recordedTexts().contains ("[ui] time machine: version " + shas[2] + " on the storyline, playing"));
    shoot (*w, "history_window_preview.png");

    // Hopping to another row stages that version directly.
    w->historyPanel.onPick (shas[0], {});
    // The stand already holds a take here, yet the pick is accepted: a staged version does not
    // count as a pending proposal, unlike the real take refused in the last test.
    EXPECT_EQ (w->takeDesk.historyPreviewCommit, shas[0]);
    EXPECT_EQ (prop (".json").loadFileAsString(), versions[0]);

    // NOW: both files go, the take leaves, the working state is heard.
    w->historyPanel.onPick ({}, {});
    EXPECT_TRUE (w->takeDesk.historyPreviewCommit.isEmpty());
    EXPECT_FALSE (prop (".json").exists());
    EXPECT_FALSE (prop (".preview").exists());
    EXPECT_FALSE (w->takeStand.hasPendingTake);
    EXPECT_TRUE (w->historyPanel.model.currentSha.isEmpty());
    EXPECT_FALSE (w->engineLink.isPlaying());
    EXPECT_EQ (w->headerBar.statusLabel.getText(), "back to NOW - the working state of " + song);

    // NOW with no preview does nothing.
    w->studio.statusLine.set ("untouched");
    // The marker text set just before would be overwritten by any status message, so finding it
    // unchanged shows that the pick returned without reporting.
    w->historyPanel.onPick ({}, {});
    EXPECT_EQ (w->headerBar.statusLabel.getText(), "untouched");
}

TEST_F (HistoryWindow, PassOnAStagedVersionSendsNoReject)
{
    openPanel();
    runJobs();
    w->historyPanel.onPick (shas[1], {});
    ASSERT_TRUE (w->takeStand.hasPendingTake);
    const auto request = w->agentLink.requests.requestFile();
    // Deleting the request file first means that a reject found later can only come from this
    // PASS.
    request.deleteFile();
    w->actions.passWithReasonAction ("not this one");
    // A missing file and a file without a reject both pass, since PASS on a version may leave no
    // request at all.
    EXPECT_FALSE (request.existsAsFile() && request.loadFileAsString().contains ("reject"));
    EXPECT_FALSE (w->takeStand.hasPendingTake);
    EXPECT_TRUE (w->takeDesk.historyPreviewCommit.isEmpty());
    EXPECT_FALSE (prop (".json").exists());
    EXPECT_FALSE (prop (".preview").exists());
    EXPECT_EQ (w->headerBar.statusLabel.getText(), "back to NOW - the working state of " + song);
}

TEST_F (HistoryWindow, AProposalThatLandsEndsThePreview)
{
    openPanel();
    runJobs();
    w->historyPanel.onPick (shas[1], {});
    ASSERT_EQ (w->takeDesk.historyPreviewCommit, shas[1]);
    auto take = w->session.song;
    // One decibel makes the proposal differ from the working song, so there is a change to review.
    take.masterGainDb += 1.0;
    // The proposal is written over the staged version's own .json, as both use the same name.
    // Loading it must drop the .preview mark but keep the .json, which now belongs to the new
    // take.
    ASSERT_TRUE (saveSong (take, prop (".json")));
    w->session.hooks.loadTake ("_prop_" + song);
    EXPECT_TRUE (w->takeDesk.historyPreviewCommit.isEmpty());
    EXPECT_FALSE (prop (".preview").exists());
    EXPECT_TRUE (w->takeStand.hasPendingTake);
    EXPECT_TRUE (w->historyPanel.model.currentSha.isEmpty());
}

TEST_F (HistoryWindow, PickedVersionsStayInsideTheProjectAndNeverLandOverATake)
{
    openPanel();
    runJobs();
    // The file beside the project holds a valid song, so a path that escaped would load
    // successfully and the refusal cannot be put down to a missing or broken file.
    const auto outside = root.getParentDirectory().getChildFile ("outside.json");
    outside.replaceWithText (versions[0]);
    // The folder has to exist for "journal/../../outside.json" to resolve: journal, up to the
    // project, up to its parent, then the outside file.
    root.getChildFile ("journal").createDirectory();

    // The cases cover option-like words, text that is not hexadecimal, paths given as the sha, and
    // a real sha paired with a path outside the project or with a project file that is no song.
    struct Case
    {
        juce::String sha, path;
    } cases[] = {
        { "-o", {} },
        { "--output=x", {} },
        { "xyz1", {} },
        { "journal/../../outside.json", {} },
        { "/etc/passwd", {} },
        { shas[0], "../outside.json" },
        { shas[0], "/etc/passwd" },
        { shas[0], "songs/../../outside.json" },
        { shas[0], "agent/sidecar.py" },
        { "abcdef1", {} }, // hexadecimal but no such commit
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.sha + " " + c.path);
        w->historyPanel.onPick (c.sha, c.path);
        EXPECT_EQ (w->headerBar.statusLabel.getText(), "time machine: could not read " + c.sha + " (file may not exist at that commit)");
        EXPECT_FALSE (prop (".json").exists());
        EXPECT_FALSE (w->takeStand.hasPendingTake);
    }

    // While the producer works, or a real take is on the stand: refused.
    const auto refusal = juce::String ("resolve the pending take first (KEEP/PASS), then time-travel");
    // The flag alone is enough for a refusal, with nothing on the stand; it is reset below so that
    // the next refusal can only come from the take.
    w->agentLink.requests.runActive = true;
    w->historyPanel.onPick (shas[0], {});
    EXPECT_EQ (w->headerBar.statusLabel.getText(), refusal);
    EXPECT_FALSE (prop (".json").exists());
    w->agentLink.requests.runActive = false;

    auto take = w->session.song;
    take.masterGainDb += 1.0;
    ASSERT_TRUE (saveSong (take, prop (".json")));
    // This take was loaded with no version picked, so it is a real proposal that a pick would
    // overwrite.
    w->takeDesk.ownReview->loadTake ("_prop_" + song);
    w->historyPanel.onPick (shas[0], {});
    EXPECT_EQ (w->headerBar.statusLabel.getText(), refusal);
    EXPECT_TRUE (w->takeDesk.historyPreviewCommit.isEmpty());
}

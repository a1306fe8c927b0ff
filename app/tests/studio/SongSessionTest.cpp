// The open song: undo stacks, the save countdown, the journal, recovery at
// open and the outside-change watch, on a studio without an engine.
#include "StudioTestSupport.h"
#include "ForkSupport.h"
#include "base/ActivitySink.h"
#include "song/SongSaving.h"
#include "base/UiSettings.h"
#include "studio/SongJournal.h"
#include "studio/UndoHistory.h"
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>

using namespace mivodaw;
using namespace mivodaw::studio;
using test::ScopedEnv;

namespace
{
// A snapshot told apart by its tempo.
SongSnapshot step (double bpm)
{
    Song s;
    s.bpm = bpm;
    return makeSongSnapshot (s);
}
} // namespace

TEST (UndoHistory, SixtySnapshotsAtMostAndRedoEmptiedByEveryPush)
{
    UndoHistory h;
    // 61 pushes, tempos 0 to 60, against a limit of 60: the oldest, tempo 0, falls out and 1 moves
    // to the front.
    for (int i = 0; i < 61; ++i)
        h.push (step (i));
    ASSERT_EQ (h.undoTexts.size(), 60u);
    EXPECT_EQ (h.undoTexts.front()->song().bpm, 1);

    auto current = step (1000);
    // current plays the live song, which sits in neither stack. A round takes the newest undo
    // entry and hands the song being left to undoDone, which puts it on redo. After 60 rounds redo
    // holds 1000, then 60 down to 2, and the live song is 1, so the limit covers both stacks
    // together without losing a step.
    for (int i = 0; i < 60; ++i)
    {
        auto s = h.nextUndo();
        ASSERT_NE (s, nullptr);
        h.undoDone (current);
        current = s;
        EXPECT_LE (h.undoTexts.size() + h.redoTexts.size(), 60u);
    }
    EXPECT_EQ (current->song().bpm, 1);
    EXPECT_EQ (h.nextUndo(), nullptr);
    EXPECT_EQ (h.redoTexts.size(), 60u);

    EXPECT_EQ (h.nextRedo()->song().bpm, 2);
    h.redoDone (current);
    EXPECT_EQ (h.undoTexts.back()->song().bpm, 1);
    h.push (step (-1));
    EXPECT_FALSE (h.canRedo());
}

TEST (UndoHistory, FiveSongsLeftKeepTheFourMostRecentStashes)
{
    UndoHistory h;
    const juce::StringArray names { "a", "b", "c", "d", "e", "f" };
    // Leaves a to e in turn, each with one snapshot of tempo 100 to 104. The stash has room for
    // four songs, so leaving e pushes out a, the one left longest ago.
    for (int i = 0; i + 1 < names.size(); ++i)
    {
        h.push (step (100 + i));
        h.switchSong (names[i], names[i + 1]);
        EXPECT_FALSE (h.canUndo());
    }
    EXPECT_EQ (h.undoStashOrder, (std::vector<juce::String> { "b", "c", "d", "e" }));

    h.switchSong ("f", "c"); // back to a stashed song: its stack returns
    ASSERT_EQ (h.undoTexts.size(), 1u);
    EXPECT_EQ (h.undoTexts[0]->song().bpm, 102);

    h.switchSong ("c", "a"); // the first one left was dropped
    EXPECT_FALSE (h.canUndo());

    h.push (step (1));
    h.switchSong ("a", "a"); // reopening the same song empties the stacks
    EXPECT_FALSE (h.canUndo());
}

TEST (SongJournal, OnlyTheSongsOwnEntriesCount)
{
    // An entry is the song's exact name, a dash, digits alone and ".json". Asked for demo,
    // "demo-2-1700000000000.json" leaves "2-1700000000000" as the stamp, and the second dash rules
    // it out; for demo-2 the same file leaves plain digits. Upper case in the name counts as
    // another song.
    struct Case
    {
        const char* file;
        const char* song;
        bool own;
    } cases[] = { { "demo-1700000000000.json", "demo", true },  { "demo-2-1700000000000.json", "demo", false },
                  { "demo-2-1700000000000.json", "demo-2", true }, { "demo-.json", "demo", false },
                  { "demo-17x.json", "demo", false },          { "demo-1700000000000.json.bak", "demo", false },
                  { "Demo-1700000000000.json", "demo", false } };
    for (const auto& c : cases)
        EXPECT_EQ (isJournalEntryOf (c.file, c.song), c.own) << c.file;
}

TEST (SongJournal, PruningKeepsTheFifteenNewestOfTheSongAndSparesOthers)
{
    const auto folder = test::makeTempFolder ("journal");
    // Stamps end in 10 to 29. Keeping 15 of 20 drops 10 to 14, so the list, oldest first, runs
    // from 15 to 29.
    for (int i = 0; i < 20; ++i)
    {
        folder.getChildFile ("demo-17000000000" + juce::String (10 + i) + ".json").replaceWithText ("x");
        folder.getChildFile ("demo-2-17000000000" + juce::String (10 + i) + ".json").replaceWithText ("y");
    }
    pruneJournal (folder, "demo", 15);
    const auto left = journalEntries (folder, "demo");
    ASSERT_EQ (left.size(), 15);
    EXPECT_EQ (left.getFirst().getFileName(), "demo-1700000000015.json");
    EXPECT_EQ (left.getLast().getFileName(), "demo-1700000000029.json");
    EXPECT_EQ (journalEntries (folder, "demo-2").size(), 20);
}

//==============================================================================
struct SessionFixture : ::testing::Test
{
    juce::File root = test::makeProjectRoot();
    ScopedEnv snapshot { "MIVODAW_SNAPSHOT", nullptr };
    test::FakeClock clock;
    std::unique_ptr<Studio> studio = std::make_unique<Studio> (base::ProjectPaths { root });
    SongSession& session = studio->songSession;
    juce::StringArray statuses;
    std::vector<std::pair<int, juce::String>> notices;
    studio::Connection heard = test::hearStatus (
        studio->statusLine, [this] (const juce::String& s) { statuses.add (s); },
        [this] (const juce::String& t) { notices.emplace_back (2, t); });

    SessionFixture() { activitySink().clearRecorded(); }

    juce::File writeSong (const juce::String& name, const Song& s)
    {
        const auto f = root.getChildFile ("songs/" + name + ".json");
        EXPECT_TRUE (saveSong (s, f));
        return f;
    }

    // Runs the 30 Hz countdown for n ticks; answers the ticks (1-based) that saved.
    std::vector<int> tick (int n)
    {
        std::vector<int> saves;
        for (int i = 1; i <= n; ++i)
        {
            // The clock moves by 33 ms per tick, about a thirtieth of a second, so that the
            // countdown and code that reads the clock see the same time pass; 30 ticks make 990
            // ms. A tick whose save fails answers false and is not listed.
            clock.advance (33);
            if (session.tickSaveCountdown())
                saves.push_back (i);
        }
        return saves;
    }
};

TEST_F (SessionFixture, EditsTwentyTicksApartGiveOneSaveThirtyTicksAfterTheSecond)
{
    ASSERT_TRUE (session.loadSong (writeSong ("demo", test::smallSong())));
    EXPECT_EQ (session.saveCountdown, -1);

    auto edited = session.song;
    edited.bpm = 121;
    session.commit (edited, "tempo");
    EXPECT_EQ (session.saveCountdown, 30);
    // After 20 ticks 10 are left, but the second commit arms the countdown at 30 again. The save
    // thus comes on tick 30 of the next run, 50 after the first edit, and the remaining ten ticks
    // find nothing to do.
    EXPECT_TRUE (tick (20).empty());

    edited.bpm = 122;
    session.commit (edited, "tempo");
    EXPECT_EQ (tick (40), std::vector<int> { 30 });
    EXPECT_EQ (session.saveCountdown, -1);

    Song onDisk;
    ASSERT_TRUE (loadSong (session.songFile, onDisk));
    EXPECT_EQ (onDisk.bpm, 122);
    EXPECT_EQ (journalEntries (session.journalFolder(), "demo").size(), 1);
    // Two edits share one save and one journal entry, yet remain two undo steps even under the
    // same label.
    EXPECT_EQ (session.history.undoTexts.size(), 2u);
    // The session must remember the time of its own write; otherwise the outside-change watch
    // would take this save for another window's.
    EXPECT_EQ (session.songFileTime, session.songFile.getLastModificationTime().toMilliseconds());
}

// Opening another song within a second of an edit: the edit is written to
// its own song first; a write that fails opens nothing and keeps it pending.
TEST_F (SessionFixture, OpeningAnotherSongWritesTheOpenSongsPendingEditFirst)
{
    const auto a = writeSong ("a", test::smallSong()), b = writeSong ("b", test::smallSong());
    ASSERT_TRUE (session.loadSong (a));
    auto edited = session.song;
    edited.bpm = 121;
    session.commit (edited, "tempo");
    ASSERT_EQ (session.saveCountdown, 30);
    // The 30 ticks are not waited out: loadSong writes a's edit itself before b takes its place.
    ASSERT_TRUE (session.loadSong (b));
    Song onDisk;
    ASSERT_TRUE (loadSong (a, onDisk));
    EXPECT_EQ (onDisk.bpm, 121);
    EXPECT_EQ (session.songName, "b");
    EXPECT_EQ (session.saveCountdown, -1);
    EXPECT_TRUE (tick (40).empty()) << "nothing left to save";

    // The edit cannot reach its file: b stays open with it.
    edited = session.song;
    edited.bpm = 133;
    session.commit (edited, "tempo");
    // With b read-only, the save that has to come before the switch fails, and loadSong gives up
    // before a replaces anything in the session.
    saving::setPermissions (b, 0444);
    EXPECT_FALSE (session.loadSong (a));
    EXPECT_EQ (session.songName, "b");
    EXPECT_EQ (session.song.bpm, 133);
    EXPECT_GE (session.saveCountdown, 0) << "still pending";
    ASSERT_FALSE (statuses.isEmpty());
    // The failure stays in front of the line until a save goes through.
    EXPECT_EQ (statuses[statuses.size() - 1], "could not save b.json: the file is read-only  |  a not opened: b's last edits are not saved yet");
    ASSERT_FALSE (notices.empty());
    EXPECT_TRUE (notices.back().second.startsWith ("could not save b.json")) << notices.back().second;
    saving::setPermissions (b, 0644);
    EXPECT_FALSE (tick (40).empty());
    ASSERT_TRUE (loadSong (b, onDisk));
    EXPECT_EQ (onDisk.bpm, 133);
}

TEST_F (SessionFixture, ALiveLevelChangeKeepsTheTrackRecordsTheLanesPointAt)
{
    ASSERT_TRUE (session.loadSong (writeSong ("demo", test::smallSong())));
    ASSERT_FALSE (session.song.tracks.empty());
    // The address is compared, not the contents: moving the whole track vector in would bring
    // equal values at another address and leave lane pointers dangling.
    const auto* first = &session.song.tracks.front();

    auto louder = session.song;
    louder.masterGainDb = -3.0;
    louder.tracks.front().params["gain"] = 0.5f;
    // With an equal track count the new values are written into the existing records. The change
    // skips the undo stack but still arms the countdown.
    session.replaceWithoutUndo (std::move (louder));
    EXPECT_EQ (&session.song.tracks.front(), first) << "a lane's track pointer must stay valid";
    EXPECT_EQ (session.song.masterGainDb, -3.0);
    EXPECT_EQ (first->params.at ("gain"), 0.5f);
    EXPECT_EQ (session.saveCountdown, 30);

    // A different track count is taken whole (the lanes are rebuilt for it).
    auto fewer = session.song;
    fewer.tracks.pop_back();
    const auto count = fewer.tracks.size();
    session.replaceWithoutUndo (std::move (fewer));
    EXPECT_EQ (session.song.tracks.size(), count);
}

TEST_F (SessionFixture, JournalEntryIsAByteCopyAndTwentySavesKeepFifteen)
{
    ASSERT_TRUE (session.loadSong (writeSong ("demo", test::smallSong())));
    // Twenty saves against a limit of fifteen, so the newest entry is the twentieth save and has
    // to match the song file as it stands now.
    for (int i = 0; i < 20; ++i)
    {
        session.song.bpm = 100 + i;
        ASSERT_TRUE (session.saveSongAndJournal());
        juce::Thread::sleep (2); // distinct stamps
    }
    const auto entries = journalEntries (session.journalFolder(), "demo");
    ASSERT_EQ (entries.size(), 15);
    EXPECT_EQ (entries.getLast().loadFileAsString(), session.songFile.loadFileAsString());
    EXPECT_TRUE (session.songFile.loadFileAsString().contains ("\r\n"));
}

TEST_F (SessionFixture, ASaveWithNoSongOpenWritesNothing)
{
    // Set by hand as if an edit were waiting. Without a song there is no path to write to, so the
    // save disarms the countdown instead of retrying, and says nothing.
    session.saveCountdown = 12;
    EXPECT_FALSE (session.saveSongAndJournal());
    EXPECT_EQ (session.saveCountdown, -1);
    EXPECT_FALSE (session.journalFolder().exists());
    EXPECT_TRUE (notices.empty());
}

// A save that does not reach the disk, three ways: the song's folder goes
// away under the window, its owner marks the file read-only, the disk is
// full. Each time the edit stays pending (the countdown armed again, the chip
// and the title with it), the failure is said once with the file and the
// reason, later retries stay quiet while an explicit save says it again, and
// once the cause is gone the next countdown writes the edit.
struct SaveFailure
{
    const char* name;
    const char* reason;                                          // "" : the folder's own path (see below)
    // heal has to undo exactly what fail did, because the same road then expects the pending edit
    // to reach the same path.
    std::function<void (const juce::File& songFile)> fail, heal; // fail after the song was written and opened
    bool inChild = false;                                        // needs its own mount table
};

// The road of one failure; answers what went wrong, empty when nothing did.
juce::StringArray saveFailureRoad (SessionFixture& f, const juce::File& songFile, const SaveFailure& how)
{
    // Findings are collected as text instead of through EXPECT because the road may run in a child
    // process, whose gtest failures the parent would not count. The text travels back through a
    // file.
    juce::StringArray problems;
    auto expect = [&problems] (bool ok, const juce::String& what) { if (! ok) problems.add (what); };
    auto& session = f.session;
    if (! saveSong (test::smallSong(), songFile) || ! session.loadSong (songFile))
        return { "the song could not be opened" };
    // The second phase speaks on the status line too, so it is finished and its words cleared away
    // before the counted lines begin.
    session.afterSongOpened();
    f.statuses.clear();
    f.notices.clear();
    const auto savedAt = session.lastSaveMs;

    // The cause is put in place after the song is open and before the edit, so the autosave is the
    // first write to meet it.
    how.fail (songFile);
    auto edited = session.song;
    edited.bpm = 99;
    session.commit (edited, "tempo");
    // Exactly 30 ticks: the save is tried on the last one, and the countdown read below is freshly
    // armed rather than partly run down.
    const auto saves = f.tick (30);
    const juce::String reason = *how.reason != 0 ? juce::String (how.reason)
                                                  : "its folder " + songFile.getParentDirectory().getFullPathName() + " does not exist";
    const auto line = "could not save " + songFile.getFileName() + ": " + reason;
    expect (saves.empty(), "a failed autosave counted as a save");
    expect (session.saveCountdown == 30, "the countdown is " + juce::String (session.saveCountdown) + ", not armed again");
    expect (session.lastSaveMs == savedAt, "the last-save time moved");
    expect (f.notices.size() == 1 && f.notices[0].first == 2 && f.notices[0].second == line,
            "the error card: " + (f.notices.empty() ? juce::String ("none") : f.notices.back().second));
    expect (f.statuses.size() == 1 && f.statuses[0] == line, "the status line: " + f.statuses.joinIntoString (" / "));
    expect (session.saveFailure == line, "the failure held: " + session.saveFailure);

    // The retry a second later fails as quietly as it should.
    expect (f.tick (30).empty() && session.saveCountdown == 30, "the retry did not stay pending");
    expect (f.notices.size() == 1 && f.statuses.size() == 1, "the retry said it again");
    // Asked for, the save says it every time.
    expect (! session.saveNow ("saved demo") && f.statuses.size() == 2 && f.statuses[1] == line,
            "an explicit save said: " + f.statuses.joinIntoString (" / "));

    how.heal (songFile);
    // Saving on tick 30 exactly also shows that the failed saveNow left the countdown at its full
    // length.
    expect (f.tick (30) == std::vector<int> { 30 }, "the countdown did not save once the cause was gone");
    expect (session.saveCountdown == -1 && session.saveFailure.isEmpty(), "still pending after the save");
    // Three lines in all: the autosave's failure, the explicit save's failure and this success.
    // The silent retry adds none.
    expect (f.statuses.size() == 3 && f.statuses[2] == "saved demo", "after the save: " + f.statuses.joinIntoString (" / "));
    expect (session.lastSaveMs > savedAt, "the last-save time stayed");
    Song onDisk;
    expect (loadSong (songFile, onDisk) && onDisk.bpm == 99, "the edit is not on disk");
    // Nothing half-written is left beside the song.
    for (const auto& left : songFile.getParentDirectory().findChildFiles (juce::File::findFiles, false, ".*"))
        expect (! saving::isTemporaryNameOf (left.getFileName(), songFile), "left behind: " + left.getFileName());
    return problems;
}

// Mounts a tmpfs of 16 KiB on the folder in a mount table of this process
// alone (a child's: the mount goes with it); without the rights for that,
// files this process writes are held to 64 bytes instead. Either way the
// disk looks full to the next song write.
struct FullDisk
{
    juce::File folder;
    bool mounted = false;
    rlimit kept {};

    explicit FullDisk (juce::File f) : folder (std::move (f))
    {
        folder.createDirectory();
        // Each step depends on the one before. unshare gives the process its own mount table,
        // making "/" private stops mounts from spreading to the parent's table, and only then is
        // the tmpfs mounted. The first failure ends the chain and leaves mounted false.
        mounted = ::unshare (CLONE_NEWNS) == 0 && ::mount ("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0
               && ::mount ("tmpfs", folder.getFullPathName().toRawUTF8(), "tmpfs", 0, "size=16k") == 0;
    }
    juce::File filler() const { return folder.getChildFile ("filler"); }
    void fill()
    {
        if (mounted)
        {
            juce::FileOutputStream out (filler());
            const juce::MemoryBlock block (1024, true);
            // flush pushes each block out of the stream's buffer, so a full disk shows in the
            // write or the status soon after it happens. With 1 KiB blocks on 16 KiB the loop ends
            // after some 16 rounds.
            while (out.write (block.getData(), block.getSize()) && out.getStatus().wasOk())
                out.flush();
            return;
        }
        ::signal (SIGXFSZ, SIG_IGN);
        ::getrlimit (RLIMIT_FSIZE, &kept);
        // Just the soft limit is lowered; the hard one stays, so an ordinary process may raise it
        // again in empty(). With SIGXFSZ ignored, a write past 64 bytes returns an error where the
        // signal would by default end the process.
        rlimit small = kept;
        small.rlim_cur = 64;
        ::setrlimit (RLIMIT_FSIZE, &small);
    }
    // Has to run before the child writes its report: under the file-size limit that file would be
    // held to 64 bytes as well.
    void empty()
    {
        if (mounted)
            filler().deleteFile();
        else
            ::setrlimit (RLIMIT_FSIZE, &kept);
    }
};

TEST_F (SessionFixture, AFailedSaveStaysPendingSaysSoOnceAndLandsWhenTheCauseIsGone)
{
    const auto songs = root.getChildFile ("songs");
    const auto moved = songs.getChildFile ("moved");
    // Null in the parent. The table's lambdas hold it by reference and reach through it once the
    // child has made the object.
    std::unique_ptr<FullDisk> disk;
    // The folder case moves the directory away rather than deleting it, so demo.json returns with
    // it and the healed save finds the file it opened.
    const SaveFailure failures[] {
        { "the folder goes away", "",
          [&] (const juce::File& f) { f.getParentDirectory().moveFileTo (songs.getChildFile ("away")); },
          [&] (const juce::File& f) { songs.getChildFile ("away").moveFileTo (f.getParentDirectory()); } },
        { "the file is marked read-only", "the file is read-only",
          [] (const juce::File& f) { saving::setPermissions (f, 0444); },
          [] (const juce::File& f) { saving::setPermissions (f, 0644); } },
        { "the disk is full", "the write did not complete (disk full?)",
          [&] (const juce::File&) { disk->fill(); }, [&] (const juce::File&) { disk->empty(); }, true },
    };
    for (const auto& how : failures)
    {
        SCOPED_TRACE (how.name);
        moved.deleteRecursively();
        const auto songFile = moved.getChildFile ("demo.json");
        moved.createDirectory();
        if (! how.inChild)
        {
            const auto problems = saveFailureRoad (*this, songFile, how);
            EXPECT_TRUE (problems.isEmpty()) << problems.joinIntoString ("\n");
            continue;
        }
        // Another mount table (or file-size limit) is the child's alone.
        const auto report = root.getChildFile ("road.txt");
        // The report lies in root and not in moved: a tmpfs on moved exists in the child's mount
        // table alone, and what is written there is invisible to the parent.
        const int status = test::runInChild ([&]
        {
            // Mounted before the road writes demo.json, since a mount over the folder afterwards
            // would hide the song.
            disk = std::make_unique<FullDisk> (moved);
            report.replaceWithText (saveFailureRoad (*this, songFile, how).joinIntoString ("\n"));
        });
        // Both checks are needed. A child that dies before writing leaves no report, and a missing
        // file also reads as an empty string.
        EXPECT_TRUE (test::exitedWith (status, 0));
        EXPECT_EQ (report.loadFileAsString(), "");
    }
}

// A file past the song's reach is not a broken file: it is refused with one
// line naming it and the value, the open song stays, and no journal copy is
// put in its place.
TEST_F (SessionFixture, ASongPastTheLimitIsRefusedAndNotReplacedFromTheJournal)
{
    ASSERT_TRUE (session.loadSong (writeSong ("demo", test::smallSong (3))));
    const auto far = root.getChildFile ("songs/far.json");
    ASSERT_TRUE (far.replaceWithText (R"({ "lengthBars": 1e9, "tracks": [ { "name": "A" } ] })"));
    saveSong (test::smallSong (1), session.journalFolder().getChildFile ("far-1700000000001.json"));
    const auto text = far.loadFileAsString();

    EXPECT_FALSE (session.loadSong (far));
    ASSERT_EQ (notices.size(), 1u);
    EXPECT_EQ (notices[0].second, "can't open far.json: lengthBars 1000000000 is past the limit of 100000 bars");
    EXPECT_EQ (session.songName, "demo");
    EXPECT_EQ (session.song.tracks.size(), 3u);
    EXPECT_EQ (far.loadFileAsString(), text);
}

TEST_F (SessionFixture, ASongBeyondTheLimitsIsNotSavedAndSaysWhy)
{
    const auto file = writeSong ("demo", test::smallSong());
    ASSERT_TRUE (session.loadSong (file));
    const auto before = file.loadFileAsString();
    session.song.tracks.resize ((size_t) maxSongTracks + 1);
    testing::internal::CaptureStderr();
    EXPECT_FALSE (session.saveSongAndJournal());
    testing::internal::GetCapturedStderr();

    // The edits stay in memory; the file on disk is the one that opens.
    ASSERT_EQ (notices.size(), 1u);
    EXPECT_EQ (notices[0].first, 2);
    EXPECT_EQ (notices[0].second, "could not save demo.json: it holds 10001 tracks, more than 10000 (the file would not open again)");
    EXPECT_EQ (file.loadFileAsString(), before);
    EXPECT_EQ (session.song.tracks.size(), (size_t) maxSongTracks + 1);
    // A refused save must not enter the journal either, where it would push out copies that can be
    // opened. A missing folder and an empty one both pass.
    EXPECT_FALSE (session.journalFolder().exists() && session.journalFolder().getNumberOfChildFiles (juce::File::findFiles) > 0);
}

TEST_F (SessionFixture, ABrokenFileIsRecoveredFromTheNewerOfTwoJournalEntries)
{
    const auto file = writeSong ("demo", test::smallSong());
    // Tempo and track count tell the copies apart: 90 with 1 track, 95 with 3. The demo-2 entry
    // has the highest stamp of the three, so picking by stamp without checking the name would open
    // 5 tracks.
    auto older = test::smallSong (1);
    older.bpm = 90;
    auto newer = test::smallSong (3);
    newer.bpm = 95;
    const auto journal = session.journalFolder();
    journal.createDirectory();
    saveSong (older, journal.getChildFile ("demo-1700000000001.json"));
    saveSong (newer, journal.getChildFile ("demo-1700000000002.json"));
    saveSong (test::smallSong (5), journal.getChildFile ("demo-2-1700000000009.json")); // another song's
    file.replaceWithText ("{ \"bpm\": 120, \"tracks\": [ {");

    ASSERT_TRUE (session.loadSong (file));
    EXPECT_EQ (session.song.bpm, 95);
    EXPECT_EQ (session.song.tracks.size(), 3u);
    Song repaired;
    ASSERT_TRUE (loadSong (file, repaired));
    EXPECT_EQ (repaired.bpm, 95);
    const auto lines = activitySink().recordedTexts();
    EXPECT_TRUE (lines.contains ("[ui] RECOVERED demo.json from journal demo-1700000000002.json")) << lines.joinIntoString ("\n");
    EXPECT_TRUE (lines.joinIntoString ("\n").contains ("crash journal (demo-1700000000002.json). Nothing was lost"));
}

TEST_F (SessionFixture, ABrokenNewestEntryFallsBackToTheNextOlder)
{
    const auto file = writeSong ("demo", test::smallSong());
    auto older = test::smallSong (1);
    older.bpm = 90;
    const auto journal = session.journalFolder();
    journal.createDirectory();
    saveSong (older, journal.getChildFile ("demo-1700000000001.json"));
    journal.getChildFile ("demo-1700000000002.json").replaceWithText ("not json");
    file.replaceWithText ("");
    ASSERT_TRUE (session.loadSong (file));
    EXPECT_EQ (session.song.bpm, 90);
}

TEST_F (SessionFixture, WithoutAJournalTheOpenSongStays)
{
    ASSERT_TRUE (session.loadSong (writeSong ("keep", test::smallSong())));
    const auto broken = root.getChildFile ("songs/broken.json");
    broken.replaceWithText ("[1, 2");
    juce::String shown;
    // Replaced after keep was opened, so shown is filled by the failed open alone: the session
    // puts the old name back on display.
    session.hooks.showSongName = [&] (const juce::String& n) { shown = n; };

    EXPECT_FALSE (session.loadSong (broken));
    ASSERT_EQ (notices.size(), 1u);
    EXPECT_EQ (notices[0], std::make_pair (2, juce::String ("failed to parse broken.json")));
    EXPECT_EQ (session.songName, "keep");
    EXPECT_EQ (shown, "keep");
    EXPECT_EQ (session.song.tracks.size(), 2u);
}

TEST_F (SessionFixture, OpeningRecordsTheLastSongUnlessScratchOrSnapshot)
{
    session.loadSong (writeSong ("first", test::smallSong()));
    EXPECT_EQ (getUiSetting ("lastSong"), "first");
    session.loadSong (writeSong ("_scratch", test::smallSong()));
    EXPECT_EQ (getUiSetting ("lastSong"), "first");
    {
        ScopedEnv s ("MIVODAW_SNAPSHOT", "1");
        session.loadSong (writeSong ("snapped", test::smallSong()));
    }
    EXPECT_EQ (getUiSetting ("lastSong"), "first");
}

TEST_F (SessionFixture, OpeningExtendsTheSongOverItsAudioAndWiresPhaseTwoOnce)
{
    auto s = test::smallSong();
    s.lengthBars = 8;
    SongAudioClip clip;
    clip.file = "x.wav";
    // The clip ends at beat 60 + 10 = 70. At four beats to the bar that is 17.5 bars, so the song
    // grows from 8 to 18, the next whole bar.
    clip.startBeat = 60;
    clip.lengthBeats = 10;
    s.tracks[0].audioClips.push_back (clip);
    ASSERT_TRUE (session.loadSong (writeSong ("long", s)));
    EXPECT_EQ (session.song.lengthBars, 18);
    EXPECT_EQ (statuses[statuses.size() - 1], "opening long - wiring 2 tracks...");
    EXPECT_TRUE (session.songOpenPhasePending);

    session.afterSongOpened();
    EXPECT_FALSE (session.songOpenPhasePending);
    EXPECT_EQ (statuses[statuses.size() - 1], "long  |  2 tracks");
    // The cleared flag makes a second call do nothing; a repeat would add a third status line.
    session.afterSongOpened();
    EXPECT_EQ (statuses.size(), 2);
}

TEST_F (SessionFixture, LeftoverTakesAreReconciledAtOpen)
{
    const auto songs = root.getChildFile ("songs");
    // Three leftovers follow, settled in the second phase of an open: a take equal to the song is
    // deleted with its render, a different one with a .preview beside it is deleted, and a
    // different one without it is handed to loadTake.
    const auto file = writeSong ("demo", test::smallSong());
    saveSong (test::smallSong(), songs.getChildFile ("_prop_demo.json")); // identical to the song
    songs.getChildFile ("_prop_demo.wav").replaceWithText ("w");
    session.loadSong (file);
    session.afterSongOpened();
    EXPECT_FALSE (songs.getChildFile ("_prop_demo.json").exists());
    EXPECT_FALSE (songs.getChildFile ("_prop_demo.wav").exists());
    EXPECT_TRUE (activitySink().recordedTexts().contains ("[ui] cleared a no-op leftover take (identical to the song)"));

    saveSong (test::smallSong (3), songs.getChildFile ("_prop_demo.json"));
    songs.getChildFile ("_prop_demo.preview").replaceWithText ("p");
    session.loadSong (file);
    session.afterSongOpened();
    EXPECT_FALSE (songs.getChildFile ("_prop_demo.json").exists());
    EXPECT_TRUE (activitySink().recordedTexts().contains ("[ui] cleared an orphaned time-machine preview"));

    juce::String loaded;
    session.hooks.loadTake = [&] (const juce::String& n) { loaded = n; };
    saveSong (test::smallSong (3), songs.getChildFile ("_prop_demo.json"));
    session.loadSong (file);
    session.afterSongOpened();
    EXPECT_EQ (loaded, "_prop_demo");
}

TEST_F (SessionFixture, UndoRedoRestoreTheSongAndSave)
{
    ASSERT_TRUE (session.loadSong (writeSong ("demo", test::smallSong())));
    auto s = session.song;
    s.bpm = 140;
    session.commit (s, "tempo");
    session.undo();
    EXPECT_EQ (session.song.bpm, 120);
    Song onDisk;
    loadSong (session.songFile, onDisk);
    EXPECT_EQ (onDisk.bpm, 120); // a restore saves at once
    session.redo();
    EXPECT_EQ (session.song.bpm, 140);
    session.undo();
    // The stack held one step, so the second undo finds it empty; that is logged and the song
    // stays at 120.
    session.undo();
    EXPECT_TRUE (activitySink().recordedTexts().contains ("[ui] nothing to undo"));
    EXPECT_FALSE (session.restoreSnapshot ("not a song"));
    EXPECT_EQ (session.song.bpm, 120);
}

TEST_F (SessionFixture, OutsideChangeDecisions)
{
    using O = SongSession::OutsideChange;
    struct Case
    {
        // Equal times mean none, and a known time of 0 means nothing has been recorded yet, so
        // record wins over all three flags. For 6 against 5, pending edits decide first (warn),
        // then busy or mouse (wait), and adopt is left when all are false.
        juce::int64 file, known;
        bool busy, mouse, pending;
        O expected;
    } cases[] = {
        { 5, 5, false, false, false, O::none },  { 5, 0, true, true, true, O::record },
        { 6, 5, false, false, false, O::adopt }, { 6, 5, false, false, true, O::warn },
        { 6, 5, true, false, false, O::wait },   { 6, 5, true, false, true, O::warn },
        { 6, 5, false, true, false, O::wait },   { 6, 5, false, true, true, O::warn },
    };
    for (const auto& c : cases)
        EXPECT_EQ (SongSession::decideOutsideChange (c.file, c.known, c.busy, c.mouse, c.pending), c.expected);
}

TEST_F (SessionFixture, AnOutsideSaveIsAdoptedWhenIdleAndWarnedOnceWithEditsPending)
{
    const auto file = writeSong ("demo", test::smallSong());
    session.loadSong (file);
    session.afterSongOpened();

    auto other = test::smallSong (4);
    saveSong (other, file);
    // Two writes in quick succession may carry the same file time; 5 seconds ahead makes the
    // change certain to be seen.
    file.setLastModificationTime (juce::Time (session.songFileTime + 5000));
    EXPECT_EQ (session.checkOutsideChange (true, false), SongSession::OutsideChange::wait); // playing: later
    EXPECT_EQ (session.checkOutsideChange (false, false), SongSession::OutsideChange::adopt);
    EXPECT_EQ (session.song.tracks.size(), 4u);
    // Adoption leaves one undo step behind, and the countdown stays off since the disk already
    // holds the adopted song.
    EXPECT_EQ (session.history.undoTexts.size(), 1u);
    EXPECT_EQ (session.saveCountdown, -1);
    EXPECT_EQ (statuses[statuses.size() - 1], "synced from another window");

    // From here an edit counts as pending, which turns the same kind of outside save from adopt
    // into warn.
    session.markSongEditedAction();
    saveSong (test::smallSong (1), file);
    file.setLastModificationTime (juce::Time (session.songFileTime + 5000));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (session.checkOutsideChange (false, false), SongSession::OutsideChange::warn);
    // Three checks answered warn, but the line may be logged once; syncWarned is cleared again by
    // the save below.
    int warnings = 0;
    for (const auto& l : activitySink().recordedTexts())
        warnings += l.startsWith ("[sync] 'demo' changed in another window") ? 1 : 0;
    EXPECT_EQ (warnings, 1);
    EXPECT_EQ (session.song.tracks.size(), 4u);

    // The next local save wins and clears the warning.
    session.saveSongAndJournal();
    EXPECT_FALSE (session.syncWarned);
    EXPECT_EQ (session.checkOutsideChange (false, false), SongSession::OutsideChange::none);
    Song onDisk;
    loadSong (file, onDisk);
    EXPECT_EQ (onDisk.tracks.size(), 4u);
}

// A song is never lost: a damaged song file opens from its newest readable
// journal copy and keeps its damaged bytes beside it; one song's journal
// never touches another's; a journal that cannot be written is said once.
// Also what an open restores besides the song: the genre, the hear strip's
// sound, the history rows and the chord vote.
#include "StudioTestSupport.h"
#include "base/ActivitySink.h"
#include "base/UiSettings.h"
#include "song/SongFile.h"
#include "studio/AgentRowRules.h"
#include "studio/PreviewRules.h"
#include "studio/SongJournal.h"
#include <unistd.h>

using namespace mivodaw;
using namespace mivodaw::studio;
using test::ScopedEnv;

namespace
{
// Puts a Studio on a project root of its own and records what a load says and does: error texts in
// notices, hook calls in events. Members are set up in the order declared, so the root and the
// environment entry are in place before the Studio is built, and cards, declared last, is torn
// down before the notices its callback appends to.
struct RecoveryFixture : ::testing::Test
{
    juce::File root = test::makeProjectRoot();
    ScopedEnv snapshot { "MIVODAW_SNAPSHOT", nullptr };
    test::FakeClock clock;
    std::unique_ptr<Studio> studio = std::make_unique<Studio> (base::ProjectPaths { root });
    SongSession& session = studio->songSession;
    std::vector<std::pair<int, juce::String>> notices;
    juce::StringArray events; // the hooks in the order they ran
    studio::Connection cards = test::hearStatus (studio->statusLine, {}, [this] (const juce::String& t) { notices.emplace_back (2, t); });

    RecoveryFixture()
    {
        // The sink and the settings file are reached through free functions, not through this
        // studio, so lines or settings left by an earlier test would otherwise count as results of
        // this one.
        activitySink().clearRecorded();
        uiSettingsFile().deleteFile();
        // Emptying the sink at this moment makes order visible: a recovery line recorded before
        // the name is shown is wiped, and the contains() checks on it fail.
        session.hooks.showSongName = [this] (const juce::String& n)
        {
            events.add ("name " + n);
            activitySink().clearRecorded(); // the conversation replayed: the transcript starts again
        };
    }
    ~RecoveryFixture() override { uiSettingsFile().deleteFile(); }

    juce::File songs() const { return root.getChildFile ("songs"); }
    juce::File writeSong (const juce::String& name, const Song& s)
    {
        const auto f = songs().getChildFile (name + ".json");
        EXPECT_TRUE (saveSong (s, f));
        return f;
    }
    // Tempo and track count serve as marks of origin: 95 with 2 tracks comes from the journal, 77
    // with 3 is the song that was open, 64 or 65 with 5 belongs to another journal name, 111 sits
    // in the truncated file.
    static Song songAt (double bpm, int tracks = 1)
    {
        auto s = test::smallSong (tracks);
        s.bpm = bpm;
        return s;
    }
};

// A few kilobytes from the start and the end, and the size: enough to tell
// a sparse file of half a gigabyte by.
juce::String fingerprint (const juce::File& f)
{
    juce::FileInputStream in (f);
    if (! in.openedOk())
        return "missing";
    juce::MemoryBlock head, tail;
    in.readIntoMemoryBlock (head, 4096);
    // Clamped at 0 for files shorter than 4096 bytes: the 3000-byte binary would give -1096, so
    // head and tail both hold the whole file. With 100000 brackets the tail starts at 95904, and
    // what lies between the two blocks is not compared.
    in.setPosition (std::max<juce::int64> (0, in.getTotalLength() - 4096));
    in.readIntoMemoryBlock (tail, 4096);
    return juce::String (f.getSize()) + ":" + head.toBase64Encoding() + ":" + tail.toBase64Encoding();
}
} // namespace

// Each way a file breaks, against each state of the journal.
TEST_F (RecoveryFixture, ADamagedSongOpensFromItsNewestReadableCopyAndKeepsItsBytes)
{
    struct Damage
    {
        const char* what;
        std::function<void (const juce::File&)> make;
    };
    // The causes differ in how far a reader gets: the array is well-formed JSON with the wrong
    // type at the top, the brackets nest 100000 deep, the truncated text is a real song without
    // its last 40 characters.
    const Damage damages[] {
        { "truncated", [] (const juce::File& f) { f.replaceWithText (songToText (songAt (111)).dropLastCharacters (40)); } },
        { "0 bytes", [] (const juce::File& f) { f.replaceWithText (""); } },
        { "binary", [] (const juce::File& f)
          {
              juce::MemoryBlock b (3000);
              juce::Random rng (3);
              for (size_t i = 0; i < b.getSize(); ++i)
                  b[i] = (char) rng.nextInt (256);
              f.replaceWithData (b.getData(), b.getSize());
          } },
        { "a JSON array", [] (const juce::File& f) { f.replaceWithText ("[{\"bpm\": 120, \"tracks\": [{\"name\": \"A\"}]}]"); } },
        { "100,000 [", [] (const juce::File& f) { f.replaceWithText (juce::String::repeatedString ("[", 100000)); } },
        { "over the size limit", [] (const juce::File& f)
          {
              // truncate beyond the end lengthens the file with zeros that take no disk blocks
              // where the file system supports sparse files, so one byte past the limit costs
              // almost nothing to make. The ASSERT leaves the lambda, not the test.
              f.replaceWithText ("{\"tracks\": [");
              ASSERT_EQ (::truncate (f.getFullPathName().toRawUTF8(), (off_t) maxSongFileBytes + 1), 0);
          } },
    };
    enum class Journal { none, oneGood, newestBroken, onlyOtherSongs };
    const Journal journals[] { Journal::none, Journal::oneGood, Journal::newestBroken, Journal::onlyOtherSongs };

    for (const auto& damage : damages)
        for (const auto journal : journals)
        {
            SCOPED_TRACE (damage.what + juce::String (" / journal ") + juce::String ((int) journal));
            auto folder = session.journalFolder();
            folder.deleteRecursively();
            folder.createDirectory();
            // This earlier copy has two jobs: a recovery must replace it with the new damaged
            // bytes, a refused open must leave its text as it is.
            songs().getChildFile ("demo.json.broken").replaceWithText ("an older damaged copy");
            const auto open = writeSong ("keep", songAt (77, 3));
            ASSERT_TRUE (session.loadSong (open));
            // Opening keep has already recorded its own name event; without this the exact
            // comparisons below would see two songs.
            notices.clear();
            events.clear();

            switch (journal)
            {
                case Journal::none:
                    break;
                case Journal::oneGood:
                    saveSong (songAt (95, 2), folder.getChildFile ("demo-1700000000001.json"));
                    break;
                // The entry with the higher stamp breaks off early, so recovery has to step back
                // to stamp 1700000000001 and its tempo of 95.
                case Journal::newestBroken:
                    saveSong (songAt (95, 2), folder.getChildFile ("demo-1700000000001.json"));
                    folder.getChildFile ("demo-1700000000002.json").replaceWithText ("{\"bpm\": 9");
                    break;
                // Both files hold whole songs and begin with "demo-", but "2-1700000000003" and
                // "x" are not plain digit stamps. If either were accepted, the open would succeed
                // with 5 tracks.
                case Journal::onlyOtherSongs:
                    saveSong (songAt (64, 5), folder.getChildFile ("demo-2-1700000000003.json"));
                    saveSong (songAt (65, 5), folder.getChildFile ("demo-x.json"));
                    break;
            }
            const auto file = songs().getChildFile ("demo.json");
            damage.make (file);
            const auto damagedBytes = fingerprint (file);
            const auto broken = songs().getChildFile ("demo.json.broken");

            const bool recoverable = journal == Journal::oneGood || journal == Journal::newestBroken;
            EXPECT_EQ (session.loadSong (file), recoverable);
            if (recoverable)
            {
                EXPECT_EQ (session.songName, "demo");
                EXPECT_EQ (session.song.bpm, 95);
                Song repaired;
                ASSERT_TRUE (loadSong (file, repaired));
                EXPECT_EQ (songToText (repaired), songToText (songAt (95, 2)));
                EXPECT_EQ (fingerprint (broken), damagedBytes);
                EXPECT_TRUE (notices.empty());
                // Said after the song's conversation is shown, so it stays.
                EXPECT_EQ (events, juce::StringArray { "name demo" });
                const auto lines = activitySink().recordedTexts();
                EXPECT_TRUE (lines.contains ("[ui] RECOVERED demo.json from journal demo-1700000000001.json")) << lines.joinIntoString ("\n");
                EXPECT_TRUE (lines.contains ("[ui] the damaged file is kept as demo.json.broken"));
                EXPECT_TRUE (lines.contains ("Recovered your session from the crash journal (demo-1700000000001.json). Nothing was lost "
                                             "- the journal keeps your last 15 saves per song."));
            }
            else
            {
                EXPECT_EQ (notices, (std::vector<std::pair<int, juce::String>> { { 2, "failed to parse demo.json" } }));
                EXPECT_EQ (session.songName, "keep");
                EXPECT_EQ (session.song.bpm, 77);
                EXPECT_EQ (fingerprint (file), damagedBytes) << "nothing written";
                // No copy is set aside when there is nothing to restore from; otherwise the damage
                // would have overwritten this text.
                EXPECT_EQ (broken.loadFileAsString(), "an older damaged copy");
            }
            file.deleteFile();
            broken.deleteFile();
        }
}

// A song past the song's reach is a song, not damage: refused and left alone.
TEST_F (RecoveryFixture, ASongPastALimitIsNotTakenForDamage)
{
    const auto far = songs().getChildFile ("far.json");
    far.replaceWithText (R"({ "lengthBars": 1e9, "tracks": [ { "name": "A" } ] })");
    // The reason text decides: the same well-formed file is no damage when the reason names a
    // limit of the song, and is damage when no reason is given. Nesting is treated differently
    // below: 300 brackets against 256 allowed is a refusal, yet still damage.
    EXPECT_FALSE (isDamagedSongFile (far, "lengthBars 1000000000 is past the limit of 100000 bars"));
    EXPECT_TRUE (isDamagedSongFile (far, {}));
    const auto deep = songs().getChildFile ("deep.json");
    deep.replaceWithText (juce::String::repeatedString ("[", 300));
    EXPECT_TRUE (isDamagedSongFile (deep, "refused: nested deeper than 256"));
    EXPECT_FALSE (keepDamagedFile (songs().getChildFile ("none.json")).file.exists());
}

// The journal folder is a file: every save still lands, the journal's
// failure is said once for the song, and once more for another song.
TEST_F (RecoveryFixture, AJournalThatCannotBeWrittenIsSaidOncePerSongAndTheSaveStands)
{
    const auto file = writeSong ("demo", songAt (100));
    ASSERT_TRUE (session.loadSong (file));
    // A plain file now stands at the folder's path, so entries cannot be created beneath it while
    // songs/demo.json stays writable.
    session.journalFolder().deleteRecursively();
    ASSERT_TRUE (session.journalFolder().replaceWithText ("not a folder"));

    for (int i = 0; i < 3; ++i)
    {
        session.song.bpm = 101 + i;
        EXPECT_TRUE (session.saveSongAndJournal());
        Song onDisk;
        ASSERT_TRUE (loadSong (file, onDisk));
        EXPECT_EQ (onDisk.bpm, 101 + i);
    }
    const auto line = "ERROR: crash journal not written for demo - " + session.journalFolder().getFullPathName()
                      + " is a file, not a folder";
    auto lines = activitySink().recordedTexts();
    EXPECT_EQ (std::count (lines.begin(), lines.end(), line), 1) << lines.joinIntoString ("\n");
    // saveFailure speaks for the song file alone; a journal error must not set it, or the song
    // would look unsaved.
    EXPECT_TRUE (session.saveFailure.isEmpty());

    ASSERT_TRUE (session.loadSong (writeSong ("other", songAt (90))));
    session.saveSongAndJournal();
    lines = activitySink().recordedTexts();
    EXPECT_TRUE (lines.contains ("ERROR: crash journal not written for other - " + session.journalFolder().getFullPathName()
                                 + " is a file, not a folder"));
}

//==============================================================================
TEST (GenreRestore, TheStoredPreferenceSplitsAtItsLastBar)
{
    // Ids start at 1, so 0 is free to mean that no item matches. "Techno" is spelled with a
    // capital and still has to match the stored "techno".
    const std::vector<GenreItem> items { { 1, "(auto)" }, { 2, "house" }, { 3, "Techno" }, { 4, "dnb" } };
    struct Case
    {
        const char* stored;
        const char* genre;
        const char* source;
        int item;
    };
    // "a|b|user" is cut at the second bar, giving genre "a|b" and source "user"; text without a
    // bar, such as "dnb", fills both parts. When nothing stands before the bar the source is
    // dropped too and item 1 is chosen. A genre outside the list keeps its name and gets item 0.
    const Case cases[] {
        { "techno|user", "techno", "user", 3 },
        { "house|", "house", "", 2 },
        { "", "", "", 1 },
        { "|user", "", "", 1 },
        { "dnb", "dnb", "dnb", 4 },
        { "a|b|user", "a|b", "user", 0 },
        { "grime|user", "grime", "user", 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.stored);
        const auto pick = genreRestoreFor (c.stored);
        EXPECT_EQ (pick.genre, c.genre);
        EXPECT_EQ (pick.source, c.source);
        EXPECT_EQ (genreItemIdFor (items, pick.genre), c.item);
    }
}

TEST_F (RecoveryFixture, OpeningRestoresTheSongsGenreAndAnUnreadableOneIsTheDefault)
{
    juce::String genre = "unset", source = "unset";
    session.hooks.restoreGenre = [&] (const juce::String& g, const juce::String& s)
    {
        genre = g;
        source = s;
    };
    setUiSetting ("genreFor:demo", "techno|user");
    session.loadSong (writeSong ("demo", songAt (120)));
    EXPECT_EQ (genre, "techno");
    EXPECT_EQ (source, "user");

    // An array where a string belongs. The hook still has to run, since skipping it would leave
    // techno and user from the demo song in place.
    setUiValue ("genreFor:other", juce::var (juce::Array<juce::var> { 1, 2 }));
    session.loadSong (writeSong ("other", songAt (120)));
    EXPECT_EQ (genre, "");
    EXPECT_EQ (source, "");
}

//==============================================================================
TEST (MasterRender, TheMasterElseThePlainRenderElseTheSongToRenderFirst)
{
    const auto root = test::makeProjectRoot();
    const auto songs = root.getChildFile ("songs");
    const auto song = songs.getChildFile ("demo.json");
    saveSong (test::smallSong(), song);
    using K = MasterRender::Kind;

    // The files are added step by step from here on, so the answers show what outranks what: the
    // song to render gives way to the plain render, and that to the master.
    EXPECT_EQ (findMasterRender (root, "demo", song, false).kind, K::renderFirst);
    EXPECT_EQ (findMasterRender (root, "demo", song, false).file, song);
    EXPECT_EQ (findMasterRender (root, "demo", song, true).kind, K::none) << "not in a snapshot run";
    EXPECT_EQ (findMasterRender (root, "demo", songs.getChildFile ("gone.json"), false).kind, K::none);
    EXPECT_EQ (findMasterRender (root, "", song, false).kind, K::none);

    songs.getChildFile ("demo.wav").replaceWithText ("w");
    EXPECT_EQ (findMasterRender (root, "demo", song, false).file, songs.getChildFile ("demo.wav"));
    songs.getChildFile ("demo_master.wav").replaceWithText ("m");
    const auto master = findMasterRender (root, "demo", song, true);
    EXPECT_EQ (master.kind, K::audio);
    EXPECT_EQ (master.file, songs.getChildFile ("demo_master.wav")) << "a render is heard in a snapshot run too";

    const auto scratch = songs.getChildFile ("_x.json");
    saveSong (test::smallSong(), scratch);
    EXPECT_EQ (findMasterRender (root, "_x", scratch, false).kind, K::none) << "a scratch song is not rendered";
    songs.getChildFile ("_x.wav").replaceWithText ("w");
    EXPECT_EQ (findMasterRender (root, "_x", scratch, false).kind, K::audio);
}

// An open and an adoption of an outside save each point the hear strip at the
// song and ask for the chord vote; the second phase reloads the history rows.
TEST_F (RecoveryFixture, OpenAndReloadCallTheHearStripTheChordVoteAndTheHistory)
{
    session.hooks.findMasterRender = [this] { events.add ("hear"); };
    session.hooks.refreshChords = [this] { events.add ("chords"); };
    session.hooks.reloadHistory = [this] { events.add ("history"); };
    session.loadSong (writeSong ("demo", songAt (120)));
    EXPECT_EQ (events, (juce::StringArray { "name demo", "hear" }));
    session.afterSongOpened();
    EXPECT_EQ (events, (juce::StringArray { "name demo", "hear", "history", "chords" }));
    events.clear();
    // demo.json changes behind the open session. The reload has to bring in 125 without announcing
    // the name or reloading the history, which the two-entry list confirms.
    writeSong ("demo", songAt (125));
    session.reloadSongFromDisk();
    EXPECT_EQ (session.song.bpm, 125);
    EXPECT_EQ (events, (juce::StringArray { "hear", "chords" }));
}

// Song names that look like patterns are names: a journal lists, prunes and
// recovers only its own song's entries.
TEST (SongJournal, NamesLikePatternsTouchOnlyTheirOwnEntries)
{
    const auto folder = test::makeTempFolder ("journal");
    const juce::StringArray names { "demo", "demo-2", "a*", "a?", "a[1]", "ab", "a1", "a*-2" };
    // 17 entries for each of 8 names share the folder, and a file's content is the name it was
    // made for, so a listed stranger gives itself away. Taken as a wildcard, "a*" would also cover
    // "a?", "a1" and "ab"; "a*-2" shares its prefix even when read literally.
    for (const auto& n : names)
        for (int i = 0; i < 17; ++i)
            folder.getChildFile (n + "-17000000000" + juce::String (10 + i) + ".json").replaceWithText (n);
    for (const auto& n : names)
    {
        SCOPED_TRACE (n);
        const auto own = journalEntries (folder, n);
        ASSERT_EQ (own.size(), 17);
        for (const auto& f : own)
            EXPECT_EQ (f.loadFileAsString(), n);
    }
    // Pruning deletes, so a pattern match here would cost other songs their entries: a* drops from
    // 17 to 15, the other seven names keep 17.
    EXPECT_TRUE (pruneJournal (folder, "a*", 15));
    for (const auto& n : names)
        EXPECT_EQ (journalEntries (folder, n).size(), n == "a*" ? 15 : 17) << n;
}

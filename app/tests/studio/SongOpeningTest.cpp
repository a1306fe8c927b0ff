// The song a start opens, over a studio without a window: which song is
// chosen (the switch, the last song, the demo), that it is opened whole (both
// phases) and said on the status line, the first run's welcome held past the
// second phase, a broken or missing start song costing one line with
// nothing lost, and a damaged one opened from its journal.
#include "BareStudioFixture.h"
#include "base/ActivitySink.h"
#include "base/UiSettings.h"
#include "studio/SongOpening.h"

namespace mivodaw::test
{
namespace
{
struct SongOpeningFixture : BareStudioFixture
{
    ScopedEnv songSwitch { "MIVODAW_SONG", nullptr };
    studio::SongSession& session = studio.songSession;
    juce::StringArray cards;
    studio::Connection heardCards = hearStatus (studio.statusLine, {}, [this] (const juce::String& t) { cards.add (t); });

    SongOpeningFixture()
    {
        activitySink().clearRecorded();
        studio.engine.createEngine (studio.paths, true);
    }

    juce::File songFile (const juce::String& name) const { return root.getChildFile ("songs/" + name + ".json"); }
    juce::File writeSong (const juce::String& name, int tracks)
    {
        const auto f = songFile (name);
        EXPECT_TRUE (saveSong (smallSong (tracks), f));
        return f;
    }

    // Runs the message loop until every message posted so far has run (the
    // song's second phase and what was posted after it).
    static bool drainPosted()
    {
        auto done = std::make_shared<bool> (false);
        juce::MessageManager::callAsync ([done] { *done = true; });
        const auto end = juce::Time::getMillisecondCounter() + 10000;
        while (! *done && juce::Time::getMillisecondCounter() < end)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
        return *done;
    }
};
} // namespace

TEST (SongOpening, SongOpenedAtStart)
{
    using namespace mivodaw::studio;
    const auto root = makeTempFolder ("root");
    const auto songs = root.getChildFile ("songs");
    songs.createDirectory();
    auto make = [&] (const char* n) { songs.getChildFile (juce::String (n) + ".json").replaceWithText ("{}"); };
    auto file = [&] (const char* n) { return songs.getChildFile (juce::String (n) + ".json"); };
    make ("demo_track");
    make ("v1_test");
    make ("mine");

    struct Case
    {
        bool snapshot;
        const char* last;
        std::optional<juce::String> songVar;
        const char* expected;
    } cases[] = {
        { false, "", std::nullopt, "demo_track" },
        { false, "mine", std::nullopt, "mine" },
        { true, "mine", std::nullopt, "demo_track" },     // snapshot mode ignores the last song
        { false, "deleted", std::nullopt, "demo_track" },
        { false, "mine", juce::String ("v1_test"), "v1_test" },
        { false, "mine", juce::String ("missing"), "v1_test" }, // a missing MIVODAW_SONG falls back
    };
    for (const auto& c : cases)
        EXPECT_EQ (chooseStartSong (root, c.snapshot, c.last, c.songVar), file (c.expected)) << c.expected;

    file ("demo_track").deleteFile();
    EXPECT_EQ (chooseStartSong (root, false, "deleted", std::nullopt), file ("v1_test"));
    file ("v1_test").deleteFile();
    EXPECT_EQ (chooseStartSong (root, false, "", std::nullopt), juce::File());

    EXPECT_TRUE (isFirstRun (false, "", false));
    EXPECT_FALSE (isFirstRun (false, "deleted", false)); // judged by the stored name alone
    EXPECT_FALSE (isFirstRun (false, "", true));
    EXPECT_FALSE (isFirstRun (true, "", false));
}

// Each start opens its song whole: the session holds it, the status line
// says it once the second phase has run, and ui.json remembers it.
TEST_F (SongOpeningFixture, TheStartsSongOpensWholeAndTheStatusLineSaysIt)
{
    writeSong ("demo_track", 2);
    writeSong ("mine", 3);

    struct Case
    {
        const char* last;      // ui.json's last song (empty: none)
        const char* songVar;   // MIVODAW_SONG (null: unset)
        const char* opened;
        int tracks;
    } cases[] = {
        { "mine", nullptr, "mine", 3 },
        { "mine", "demo_track", "demo_track", 2 }, // the switch wins
        { "deleted", nullptr, "demo_track", 2 },   // a last song whose file is gone
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.opened);
        setUiSetting ("lastSong", c.last);
        ScopedEnv song ("MIVODAW_SONG", c.songVar);
        statuses.clear();

        const auto start = studio::openStartSong (session, root, false);
        EXPECT_EQ (start.file, songFile (c.opened));
        EXPECT_TRUE (start.opened);
        EXPECT_FALSE (start.firstRun);
        EXPECT_EQ (session.songName, c.opened);
        EXPECT_EQ ((int) session.song.tracks.size(), c.tracks);
        EXPECT_TRUE (lastStatus().startsWith ("opening " + juce::String (c.opened))) << lastStatus();

        ASSERT_TRUE (drainPosted());
        EXPECT_FALSE (session.songOpenPhasePending);
        EXPECT_NE (studio.engine.getEdit(), nullptr);
        EXPECT_EQ (lastStatus(), juce::String (c.opened) + "  |  " + juce::String (c.tracks) + " tracks");
        EXPECT_EQ (getUiSetting ("lastSong"), c.opened);
    }
    EXPECT_TRUE (cards.isEmpty()) << cards.joinIntoString ("\n");
}

// A first run (nothing stored, no switch): the welcome holds the status line
// past the second phase, whose line goes to the transcript; once the user has
// acted, the phase's line stays.
TEST_F (SongOpeningFixture, TheFirstRunsWelcomeOutlastsTheOpeningUntilTheUserActs)
{
    writeSong ("demo_track", 2);
    for (const bool acted : { false, true })
    {
        SCOPED_TRACE (acted ? "the user acted" : "nobody acted");
        uiSettingsFile().deleteFile();
        activitySink().clearRecorded();

        const auto start = studio::openStartSong (session, root, false);
        ASSERT_TRUE (start.opened);
        EXPECT_TRUE (start.firstRun);
        studio::holdFirstRunWelcome (studio.statusLine, [acted] { return acted; });
        EXPECT_EQ (studio.statusLine.text(), studio::firstRunWelcome);

        ASSERT_TRUE (drainPosted());
        const auto opened = juce::String ("demo_track  |  2 tracks");
        const auto lines = activitySink().recordedTexts();
        EXPECT_TRUE (lines.contains ("first run: the prompt is loaded - press Enter and the generator builds a full editable track "
                                     "(no account, no keys). Every note it makes is yours to drag."))
            << lines.joinIntoString ("\n");
        EXPECT_EQ (studio.statusLine.text(), acted ? opened : juce::String (studio::firstRunWelcome));
        EXPECT_EQ (lines.contains (opened), ! acted) << "the phase's line goes to the transcript only while the welcome holds";
    }
}

// A broken start song opens nothing: one error card, the song that was open
// stays open as it was, the broken file keeps its bytes and ui.json its last
// song. A start with no song file at all opens nothing and says nothing.
TEST_F (SongOpeningFixture, ABrokenOrMissingStartSongCostsOneLineAndNothingElse)
{
    writeSong ("demo_track", 2);
    ASSERT_TRUE (studio::openStartSong (session, root, false).opened);
    ASSERT_TRUE (drainPosted());
    const auto before = songToText (session.song);

    songFile ("mine").replaceWithText ("{ broken");
    setUiSetting ("lastSong", "mine");
    cards.clear();
    activitySink().clearRecorded();
    const auto start = studio::openStartSong (session, root, false);
    EXPECT_EQ (start.file, songFile ("mine"));
    EXPECT_FALSE (start.opened);
    ASSERT_TRUE (drainPosted());
    EXPECT_EQ (cards, juce::StringArray ({ "failed to parse mine.json" }));
    int errorLines = 0;
    for (const auto& line : activitySink().recordedTexts())
        errorLines += line.startsWith ("[error] ") ? 1 : 0;
    EXPECT_EQ (errorLines, 1);
    EXPECT_EQ (session.songName, "demo_track");
    EXPECT_EQ (session.songFile, songFile ("demo_track"));
    EXPECT_EQ (songToText (session.song), before);
    EXPECT_EQ (songFile ("mine").loadFileAsString(), "{ broken");
    EXPECT_EQ (getUiSetting ("lastSong"), "mine");

    // No song anywhere: the switch names a missing song and neither fallback exists.
    for (const auto* name : { "demo_track", "mine" })
        songFile (name).deleteFile();
    ScopedEnv song ("MIVODAW_SONG", "nope");
    cards.clear();
    statuses.clear();
    const auto none = studio::openStartSong (session, root, false);
    EXPECT_EQ (none.file, juce::File());
    EXPECT_FALSE (none.opened);
    EXPECT_FALSE (none.firstRun);
    EXPECT_TRUE (cards.isEmpty());
    EXPECT_TRUE (statuses.isEmpty());
    EXPECT_EQ (session.songName, "demo_track");
}
// While the welcome holds the status line, what the start-up's own parts say
// (the real-time door's word, the master rack opened at start) goes to the
// transcript and the welcome stays; once another line shows, they say it there.
TEST_F (SongOpeningFixture, WhatIsSaidBesideTheWelcomeGoesToTheTranscript)
{
    struct Case
    {
        const char* shown; // the status line before
        bool throughAct;   // said by an act the welcome is kept through, else said beside it
        const char* said;
        const char* after; // the status line after
        bool logged;       // the word is in the transcript
    } cases[] = {
        { studio::firstRunWelcome, false, "[rt] 2 audio threads now realtime", studio::firstRunWelcome, true },
        { studio::firstRunWelcome, true, "rack: MASTER", studio::firstRunWelcome, true },
        { "demo_track  |  2 tracks", false, "[rt] 2 audio threads now realtime", "[rt] 2 audio threads now realtime", false },
        { "demo_track  |  2 tracks", true, "rack: MASTER", "rack: MASTER", false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.shown) + " / " + c.said);
        activitySink().clearRecorded();
        studio.statusLine.set (c.shown);
        if (c.throughAct)
            studio::keepWelcomeThrough (studio.statusLine, [&] { studio.statusLine.set (c.said); });
        else
            studio::sayBesideWelcome (studio.statusLine, c.said);
        EXPECT_EQ (studio.statusLine.text(), c.after);
        EXPECT_EQ (activitySink().recordedTexts().contains (c.said), c.logged);
    }
}
// The last song damaged since the last run, with a readable copy in its
// journal: the start opens the copy, says so in the transcript and keeps the
// damaged bytes beside it; the status line says the song once it is wired.
TEST_F (SongOpeningFixture, ADamagedLastSongOpensAtStartFromItsJournal)
{
    writeSong ("demo_track", 2);
    auto copy = smallSong (3);
    copy.bpm = 95.0;
    const auto journal = session.journalFolder();
    ASSERT_TRUE (journal.createDirectory());
    ASSERT_TRUE (saveSong (copy, journal.getChildFile ("mine-1700000000001.json")));
    songFile ("mine").replaceWithText ("{\"bpm\": 9");
    setUiSetting ("lastSong", "mine");
    activitySink().clearRecorded();

    const auto start = studio::openStartSong (session, root, false);
    EXPECT_EQ (start.file, songFile ("mine"));
    EXPECT_TRUE (start.opened);
    EXPECT_FALSE (start.firstRun);
    EXPECT_EQ (session.songName, "mine");
    EXPECT_EQ (session.song.bpm, 95.0);
    ASSERT_TRUE (drainPosted());
    EXPECT_EQ (lastStatus(), "mine  |  3 tracks");
    EXPECT_TRUE (cards.isEmpty()) << cards.joinIntoString ("\n");
    const auto lines = activitySink().recordedTexts();
    EXPECT_TRUE (lines.contains ("[ui] RECOVERED mine.json from journal mine-1700000000001.json")) << lines.joinIntoString ("\n");
    EXPECT_TRUE (lines.contains ("[ui] the damaged file is kept as mine.json.broken"));
    EXPECT_EQ (songFile ("mine").getSiblingFile ("mine.json.broken").loadFileAsString(), "{\"bpm\": 9");
    Song repaired;
    ASSERT_TRUE (loadSong (songFile ("mine"), repaired));
    EXPECT_EQ (songToText (repaired), songToText (copy));
}
} // namespace mivodaw::test

// The window's operations on whole songs: a new project from the starter
// song under the first free untitled name (and its first take, when asked
// for), a song picked by name, the rail's double-click, and the launcher
// seeded from the arrangement as one undo step.
#include "StudioTestSupport.h"
#include "base/ActivitySink.h"
#include "base/UiSettings.h"
#include "browser/NewProject.h"
#include "studio/WindowActions.h"

using namespace mivodaw;
using namespace mivodaw::studio;
using mivodaw::test::ScopedEnv;

namespace
{
// Drives WindowActions over a real Studio in a temporary project root, with the window's callbacks
// replaced by lambdas on fixture members. Member order matters: the environment overrides come
// before studio, so they are in force while it is built and until it is gone. root precedes
// everything whose initializer uses it, and heard follows statuses, so the listener is destroyed
// before the list it fills.
struct SongActionsFixture : ::testing::Test
{
    ScopedEnv nullAudio { "MIVODAW_NULL_AUDIO", "1" };
    ScopedEnv noSidecar { "MIVODAW_NO_SIDECAR", "1" };
    ScopedEnv snapshot { "MIVODAW_SNAPSHOT", nullptr };
    juce::File root = test::makeProjectRoot();
    juce::File exchange = root.getChildFile ("ipc");
    test::FakeClock clock;
    Studio studio { base::ProjectPaths { root } };
    WindowActions actions { studio };
    juce::StringArray statuses;
    Connection heard = test::hearStatus (studio.statusLine, [this] (const juce::String& s) { statuses.add (s); });
    int scans = 0;
    int genreId = 1;
    juce::String genreText = "(auto)";

    SongActionsFixture()
    {
        // The settings file outlives a single test, so it is removed before and after each one;
        // otherwise a birthOnNew stored by one test would still apply in the next.
        uiSettingsFile().deleteFile();
        activitySink().clearRecorded();
        studio.engine.createEngine (studio.paths, true);
        // The plan is made at each call, so it sees the songs folder as it is then, including
        // files a test has just written.
        actions.planNewProject = [this] { return browser::newProjectPlan (songs()); };
        actions.rescanSongs = [this] { ++scans; };
        exchange.createDirectory();
        studio.agent.projectRoot = root;
        studio.agent.requests.exchangeDir = exchange;
        studio.agent.requests.later = nullptr;
        // Both genre callbacks read the fixture's members when called, so a test can change the
        // genre between two projects without wiring them again.
        studio.agent.verbs.genreId = [this] { return genreId; };
        studio.agent.verbs.genreText = [this] { return genreText; };
    }
    ~SongActionsFixture() override { uiSettingsFile().deleteFile(); }

    juce::File songs() const { return root.getChildFile ("songs"); }
    // Takes the song through its file, so the session has a real path to save back to, and runs
    // the after-open step directly instead of waiting for the message loop. A failed ASSERT here
    // leaves only this helper; the calling test carries on.
    void openSong (const Song& s, const juce::String& name = "demo")
    {
        const auto f = songs().getChildFile (name + ".json");
        saveSong (s, f);
        ASSERT_TRUE (studio.songSession.loadSong (f));
        studio.songSession.afterSongOpened();
    }
    // Reads and consumes the request: the file is deleted, so a later call can only see a newer
    // one. With no file it returns a void var, for which isObject() is false.
    juce::var takeRequest()
    {
        const auto f = exchange.getChildFile ("request.json");
        if (! f.existsAsFile())
            return {};
        const auto text = f.loadFileAsString();
        f.deleteFile();
        return juce::JSON::parse (text);
    }
};
} // namespace

TEST_F (SongActionsFixture, ANewProjectTakesTheFirstFreeNameAndOpensTheStarterSong)
{
    saveSong (test::smallSong(), songs().getChildFile ("untitled_1.json"));
    // Names 1 and 3 are taken, so the expected 2 shows that the gap is filled, not that the
    // highest number is raised by one.
    saveSong (test::smallSong(), songs().getChildFile ("untitled_3.json"));
    actions.newProject();
    auto& session = studio.songSession;
    EXPECT_EQ (session.songName, "untitled_2");
    EXPECT_EQ (scans, 1);
    EXPECT_TRUE (activitySink().recordedTexts().contains ("[ui] new project: untitled_2 (4 starter voices, agent-ready)"));

    const auto& s = session.song;
    ASSERT_EQ (s.tracks.size(), 4u);
    const char* names[] { "kick", "hats", "bass", "keys" };
    const char* voices[] { "kick_punch", "hat_tight", "bass_warm", "pad_warm" };
    const double gains[] { -6, -12, -9, -12 };
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ (s.tracks[i].name, names[i]);
        EXPECT_EQ (s.tracks[i].sourceKind, "faust");
        EXPECT_EQ (s.tracks[i].sourceRef, voices[i]);
        EXPECT_EQ (s.tracks[i].gainDb, gains[i]);
        EXPECT_TRUE (s.tracks[i].notes.empty());
    }
    EXPECT_EQ (s.bpm, 120);
    EXPECT_EQ (s.lengthBars, 8);
    EXPECT_EQ (s.key, "A minor");
    EXPECT_EQ (s.masterGainDb, 0);
    EXPECT_EQ (s.swingGrid, "16th");
    ASSERT_EQ (s.master.size(), 1u);
    EXPECT_EQ (s.master[0].id, "fx_truepeak");
    EXPECT_FLOAT_EQ ((float) s.master[0].params.at ("ceiling"), -1.2f);

    // The starter text: one top-level key per line, CR LF line ends.
    const auto text = browser::starterSongText();
    // Once each CR LF pair is removed, any line feed left over would be a bare one.
    EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\n'));
    EXPECT_EQ (juce::StringArray::fromLines (text)[1], "  \"bpm\": 120,");
    EXPECT_FALSE (takeRequest().isObject()) << "no first take unless asked for";
}

TEST_F (SongActionsFixture, WithEveryNameTakenOrTheNameFilledMeanwhileNothingIsWritten)
{
    for (int n = 1; n <= 998; ++n)
        songs().getChildFile ("untitled_" + juce::String (n) + ".json").replaceWithText ("x");
    // Numbers start at 1, so 0 can stand for "none free". The files hold only "x", which is no
    // song, yet they count as taken.
    EXPECT_EQ (browser::freeUntitledNumber (songs()), 0);
    actions.newProject();
    EXPECT_TRUE (activitySink().recordedTexts().contains ("[ui] no free untitled_<n> name (1-998 are taken)"));
    EXPECT_EQ (songs().getChildFile ("untitled_1.json").loadFileAsString(), "x");
    EXPECT_EQ (songs().getNumberOfChildFiles (juce::File::findFiles), 998);

    // A plan whose file appeared after it was made: the song there is never replaced.
    NewProjectPlan plan { songs().getChildFile ("untitled_5.json"), browser::starterSongText(), {} };
    // The plan is built by hand for a name already in use, which gives the same state as a file
    // appearing between planning and writing.
    EXPECT_FALSE (actions.openNewProject (plan));
    EXPECT_EQ (plan.file.loadFileAsString(), "x");
    EXPECT_TRUE (activitySink().recordedTexts().contains ("ERROR: new project not written: untitled_5.json - untitled_5.json exists already"));
    EXPECT_TRUE (studio.songSession.songName.isEmpty());
}

TEST_F (SongActionsFixture, BirthOnNewAsksForAFirstTakeWithTheGenreOnlyOffAuto)
{
    struct Case
    {
        const char* what;
        juce::var birth;
        int genre;
        bool snapshotRun;
        bool sent;
        // Empty means the request must carry no genre property at all; rows that send nothing
        // never reach this check.
        const char* genreField;
    };
    const Case cases[] {
        { "off", juce::var(), 1, false, false, "" },
        { "true on (auto)", true, 1, false, true, "" },
        { "true on techno", true, 3, false, true, "techno" },
        { "a string is no boolean", "true", 3, false, false, "" },
        { "snapshot run", true, 3, true, false, "" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        setUiValue ("birthOnNew", c.birth);
        genreId = c.genre;
        genreText = c.genre > 1 ? "techno" : "(auto)";
        // Held by pointer so that only the snapshot row sets the variable; it is restored when the
        // round ends, also through the continue below.
        std::unique_ptr<ScopedEnv> snap;
        if (c.snapshotRun)
            snap = std::make_unique<ScopedEnv> ("MIVODAW_SNAPSHOT", "1");
        activitySink().clearRecorded();
        // The files of earlier rounds stay in the folder, so each round has to plan again to get a
        // name that is still free.
        ASSERT_TRUE (actions.openNewProject (browser::newProjectPlan (songs())));
        const auto request = takeRequest();
        EXPECT_EQ (request.isObject(), c.sent);
        if (! c.sent)
            continue;
        EXPECT_EQ (request["type"].toString(), "make_track");
        EXPECT_EQ (request["song"].toString(), studio.songSession.songName);
        EXPECT_EQ (request.hasProperty ("genre"), juce::String (c.genreField).isNotEmpty());
        // On the "(auto)" row the property is missing; reading it gives a void var whose text is
        // empty, so the same comparison holds there too.
        EXPECT_EQ (request["genre"].toString(), c.genreField);
        bool said = false;
        for (const auto& line : activitySink().recorded())
            said = said || (line.role == 4 && line.text == AgentVerbs::firstTakeLine);
        EXPECT_TRUE (said);
    }
}

//==============================================================================
TEST_F (SongActionsFixture, APickedOrDoubleClickedSongOpensUnlessItIsOpenOrGone)
{
    openSong (test::smallSong (2), "demo");
    saveSong (test::smallSong (3), songs().getChildFile ("other.json"));
    auto& session = studio.songSession;

    actions.songPickedAction ("demo"); // the open song: nothing
    EXPECT_EQ (session.songName, "demo");
    // A readable song really exists at this path, so the refusal below cannot be put down to a
    // missing file.
    saveSong (test::smallSong (3), root.getChildFile ("outside.json"));
    actions.songPickedAction ("../outside"); // a name never leads out of the songs folder
    actions.songPickedAction ("gone");
    EXPECT_EQ (session.songName, "demo");
    actions.songPickedAction ("other");
    EXPECT_EQ (session.songName, "other");

    struct Case
    {
        const char* item;
        const char* status;
    };
    for (const auto& c : { Case { "other", "other is already open" }, Case { "nowhere", "no such project: nowhere" },
                           Case { "../outside", "no such project: ../outside" } })
    {
        actions.railDoubleClickAction ("PROJECTS", c.item);
        // Indexing an empty StringArray yields an empty string, so a status that never came fails
        // the comparison instead of reading out of bounds.
        EXPECT_EQ (statuses[statuses.size() - 1], c.status);
    }
    actions.railDoubleClickAction ("PROJECTS", "demo");
    EXPECT_EQ (session.songName, "demo");

    // A sound goes to the selected track, or asks for one.
    std::vector<std::tuple<int, juce::String, juce::String>> assigned;
    actions.setTrackSource = [&] (int t, const juce::String& c, const juce::String& i) { assigned.emplace_back (t, c, i); };
    // The open song, demo, has two tracks: index 5 names none of them, while 1 is its second.
    int selected = 5;
    actions.selectedTrack = [&] { return selected; };
    actions.railDoubleClickAction ("KITS", "808");
    EXPECT_EQ (statuses[statuses.size() - 1], WindowActions::selectTrackForSoundText);
    selected = 1;
    actions.railDoubleClickAction ("KITS", "808");
    // Exactly one entry also proves that the first double-click, which only asked for a track,
    // assigned nothing.
    ASSERT_EQ (assigned.size(), 1u);
    EXPECT_EQ (assigned[0], std::make_tuple (1, juce::String ("KITS"), juce::String ("808")));
}

TEST_F (SongActionsFixture, SeedingIsOneUndoStepThatBringsTheOldGridBack)
{
    auto s = test::smallSong (2);
    s.lengthBars = 12;
    s.sections = { { "A", 0 }, { "B", 4 }, { "C", 8 } };
    // With four beats to a bar, the sections start at beats 0, 16 and 32. The first track's notes
    // at 0 and 16 fall in A and B, the second track's note at 33 falls in C: three filled slots in
    // all.
    s.tracks[0].notes = { { 0, 1, 60, 1, 1, {} }, { 16, 1, 60, 1, 1, {} } };
    s.tracks[1].notes = { { 33, 1, 60, 1, 1, {} } };
    // An existing scene and a filled slot give the seeding something to replace, and the undo
    // something to bring back.
    s.scenes = { "hand made" };
    SongSlot mine;
    mine.filled = true;
    mine.name = "mine";
    s.tracks[0].slots = { mine };
    openSong (s);
    int repaints = 0;
    actions.repaintLiveGrid = [&] { ++repaints; };
    auto& session = studio.songSession;

    actions.seedLauncher();
    EXPECT_EQ (statuses[statuses.size() - 1], "launcher seeded: 3 scenes from the song, 3 slots");
    EXPECT_EQ (session.song.scenes, (juce::StringArray { "A", "B", "C" }));
    EXPECT_EQ (repaints, 1);
    Song onDisk;
    ASSERT_TRUE (loadSong (session.songFile, onDisk));
    EXPECT_EQ (onDisk.scenes, session.song.scenes);
    // The file already holds the new scenes and no countdown is armed: seeding saves at once
    // instead of waiting for the delayed save.
    EXPECT_EQ (session.saveCountdown, -1);

    session.undo();
    EXPECT_EQ (session.song.scenes, juce::StringArray { "hand made" });
    ASSERT_EQ (session.song.tracks[0].slots.size(), 1u);
    EXPECT_EQ (session.song.tracks[0].slots[0].name, "mine");
    // One undo restored both scenes and slots and emptied the history, so seeding had added a
    // single step.
    EXPECT_FALSE (session.history.canUndo());

    // No tracks: nothing at all.
    Song empty;
    empty.scenes = { "kept" };
    // Assigned directly, not committed, so the trackless song adds no undo step of its own.
    session.song = empty;
    statuses.clear();
    actions.seedLauncher();
    EXPECT_EQ (session.song.scenes, juce::StringArray { "kept" });
    EXPECT_TRUE (statuses.isEmpty());
}
